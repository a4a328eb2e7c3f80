// The craft's frame step: timers, gauges, the movement of the frame and the booster
// gauge, in a fixed order; and the reset for a new map.
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ServerTimerList.h"
#include "units/SkillManager.h"
#include "world/CinemaTrack.h"
#include "world/TerrainQueries.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint8_t kKeyDelete = 0xD3;
constexpr float kWarpGateNearDistance = 500.0f;
float g_viewToggleTimer = 0.0f;   // the fourth shared key-repeat timer: the view toggle

}  // namespace

// The frame step of the application: without a host the craft has no keys, map or
// sockets to fly with and stays where it is; its child nodes still tick.
void CPlayerShip::Tick()
{
    if (host != nullptr)
        Tick(host->FrameSeconds());
    else
        CNodeBase::Tick();
}

void CPlayerShip::Tick(float dt)
{
    frameSeconds = dt;
    // The skill effects, the ground marker and the formation window's timer run even while
    // the craft is not placed.
    if (skillEffects != nullptr)
        skillEffects->Tick(dt);
    // The ground-aimed secondary modes keep their marker on the ground ahead.
    if (secondaryWeapon != nullptr && secondaryWeapon->mode == kModeGroundBombing)
        UpdateGroundTarget();
    else if (secondaryWeapon != nullptr && secondaryWeapon->mode == kModeGroundTilted)
        UpdateGroundTargetTilted();
    if (formation != nullptr)
        formation->TickWindowTimer(dt);
    if (moveState == -1)
        return;
    if (character.unitKind != 0)
        unitKind = character.unitKind;
    if (attackCountdown != nullptr)
        attackCountdown->Tick(dt);
    RefillGauges(dt);
    UpdateDamageLevel();
    AgeSavedWeaponTimers(dt);
    if (skills != nullptr)
        skills->Tick(dt);
    if (serverTimers)
        serverTimers->Tick(dt);
    SteerAwayFromMapEdge(dt);
    if (moveState == 5 && !IsAGear() && groundReached)
        StepLandedGrid(dt);
    if (character.mapIndex == 100)
        RunTrainingSweep();
    if (collisionDamageCooldown >= 0.0f)
        collisionDamageCooldown -= dt;
    if (unitRequestTimer >= 0.0f)
        unitRequestTimer -= dt;
    if (unitRequestTimer < 0.0f && unitRequestPending) {
        unitRequestPending = 0;
        unitRequestIndex = 0;
    }
    underWater = 0;
    previousPosition = Pos();
    TickKeyTimers(dt);
    UpdateMouseAim();
    if (moveState == 0 || skillPathFlag) {
        CheckWarpZone();
        CheckEventObjects();
    }
    // A path into a hangar has brought the craft to rest (or has arrived): the player
    // leaves it and walks.
    if (warpPathNextIndex != 0 && (static_cast<int>(speed - gravitySpeed) <= 0 || pathArrived == 1))
        SwitchToCharacterMode();
    if (specialMoveActive) {
        StepPathTrack(dt);
    } else if (IsAGear() && !airborne) {
        IntegrateMovement(dt);
    } else {
        UpdateFlightState(dt);
    }
    if (shotDownTimer >= 1.0f) {
        shotDownTimer += dt;
        if (shotDownTimer > 5.0f) {
            if (moveState == 2 || moveState == 3)
                shotDownTimer = 0.0f;
            else
                OnShotDown();
        }
    }
    UpdateBoosterGauge(dt);
    if (weaponTickOn)
        TickWeapons(dt);
    UpdateLockOn();
    UpdateModelAndCamera(dt);
    UpdateGroundEffects();
    nearMonsterCount = 0;
    ProbeObjectBelow();
    SyncPoseTime();
    CNodeBase::Tick();   // the craft's own child nodes
    balloonRoot.Tick();  // the two child lists: balloons over the craft, the name tag
    nameTagRoot.Tick();
    TickDummies();
    cellX = TileIndexOf(position[0]);
    cellZ = TileIndexOf(position[2]);
    UpdateStatusIcons();
    CheckRequiredEquipment(dt);
    UpdateWarpGateProximity();
    // What the camera and the scene read of the flight.
    thrustMode = throttleMode;
    landingManoeuvre = (moveState == 4 || moveState == 6) ? 1 : 0;
    // While a camera track runs, the craft drives the view and the camera's own step rests.
    cameraHold = cameraTrackActive == 1 ? 1 : 0;
}

// Where players may fight (a player-versus-player map, or while the attack countdown
// runs) the weapons hold back near a warp gate: the craft notes a gate within 500 units.
void CPlayerShip::UpdateWarpGateProximity()
{
    const bool countdown = attackCountdown != nullptr && attackCountdown->running != 0;
    const bool fighting = host != nullptr && (host->IsPkMap() || countdown);
    nearWarpGate = fighting && host->WarpGateWithin(Pos(), kWarpGateNearDistance) ? 1 : 0;
}

// The current values climb towards their targets; a gauge that moved is shown again while
// the status bar exists.
void CPlayerShip::RefillGauges(float dt)
{
    const bool bar = host != nullptr && host->HasStatusBar();
    using Gauge = IOwnCraftHost::Gauge;
    if (gaugeTargets[0] > character.hp) {
        character.hp = std::fmin(gaugeTargets[0], character.hp + dt * gaugeRates[0]);
        if (bar)
            host->SetStatusGauge(Gauge::Hp, character.hp, float(character.hpMax));
    }
    if (gaugeTargets[2] > character.ep) {
        character.ep = std::fmin(gaugeTargets[2], character.ep + dt * gaugeRates[2]);
        if (bar)
            host->SetStatusGauge(Gauge::Ep, character.ep, float(character.epMax));
    }
    if (static_cast<float>(character.sp) < gaugeTargets[1]) {
        float next = std::ceil(static_cast<float>(character.sp) + dt * gaugeRates[1]);
        if (next > gaugeTargets[1])
            next = gaugeTargets[1];
        if (next > 32767.0f)
            next = 32767.0f;
        character.sp = static_cast<int16_t>(next);
        if (bar)
            host->SetStatusGauge(Gauge::Sp, float(character.sp), float(character.spMax));
    }
    if (gaugeTargets[3] > character.dp) {
        character.dp = std::fmin(gaugeTargets[3], character.dp + dt * gaugeRates[3]);
        if (bar)
            host->SetStatusGauge(Gauge::Dp, character.dp, float(character.dpMax));
    }
}

void CPlayerShip::UpdateBoosterGauge(float dt)
{
    if (throttleMode == 2 && boosterHold == -1) {
        if (boosterRemaining > 0.0f) {
            boosterRemaining -= dt;
            if (boosterRemaining < 0.0f) {
                boosterRemaining = 0.0f;
                boosterReady = 0;
            }
            if (host != nullptr)
                host->SetBoosterGauge(boosterRemaining, boosterCapacity);
        }
    } else if (boosterCapacity > 0.0f && boosterRemaining < boosterCapacity) {
        // A full refill takes ten seconds; ready again at 90 %.
        boosterRemaining += dt * boosterCapacity * 0.1f;
        if (boosterRemaining / boosterCapacity >= 0.9f)
            boosterReady = 1;
        if (boosterRemaining > boosterCapacity)
            boosterRemaining = boosterCapacity;
        if (host != nullptr)
            host->SetBoosterGauge(boosterRemaining, boosterCapacity);
    }
    if (!boosterRearmed && speed - gravitySpeed <= cruiseSpeed)
        boosterRearmed = 1;
}

void CPlayerShip::TickKeyTimers(float dt)
{
    if (host == nullptr || !host->MainWindowActive())
        return;
    if (g_viewToggleTimer >= 0.0f)
        g_viewToggleTimer -= dt;
    if (keyRepeatTimer >= 0.0f)
        keyRepeatTimer -= dt;
    if (takeoffLock >= 0.0f)
        takeoffLock -= dt;
    if (!host->ReadKeys(keys) || moveState == 4)
        return;
    // Delete switches the view once a second, not while a window has the keyboard or the
    // tutorial runs; the person view is an option, so the options are saved with it.
    if (KeyHeld(kKeyDelete) && !host->InterfaceHoldsKeyboard() && !host->TutorialActive() &&
        g_viewToggleTimer <= 0.0f) {
        g_viewToggleTimer = 1.0f;
        if (airborne == 1) {
            host->CameraTogglePersonView();
            host->SaveOptions();
        }
    }
}

void CPlayerShip::ResetForMap()
{
    SetWorldMatrix(MatIdentity());
    buildingBelow = -1;   // the new map's buildings are asked afresh
    primaryTrigger = secondaryTrigger = middleButtonHeld = 0;
    keyUpHeld = keyDownHeld = keyLeftHeld = keyRightHeld = 0;
    SetState(0);
    speed = 0.0f;
    turnRate = 0.0f;
    lockOnTarget = candidateTarget = nullptr;
    objectCollisionOn = 1;
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    const int cellsX = t != nullptr ? t->tileCountX : 0, cellsZ = t != nullptr ? t->tileCountZ : 0;
    const Vec3 centre(cellsX * 20.0f + static_cast<float>(std::rand() % 100), position[1],
                      cellsZ * 20.0f + static_cast<float>(std::rand() % 100));
    SetDir(Vec3Normalize(centre - Pos(), Vec3(0, 0, 1)));
    SetUp(Vec3(0, 1, 0));
    worldUp = Vec3(0, 1, 0);
    side = Vec3Normalize(Vec3Cross(UpVec(), Dir()), Vec3(1, 0, 0));
    incomingShotWarning = incomingShotCount = 0;
    warpPathArmed = inputBlocked = 0;
    ResetRoll();
    cameraTrackActive = rollActive = manualStop = stopRelease = groundReached = 0;
    steerYaw = steerPitch = 0.0f;
    stopAllowed = 1;
    throttleMode = 1;
    if (character.mapIndex == 100) {
        SetPos(Vec3(2702.0f, 178.0f, 516.5f));
        SetDir(Vec3(1, 0, 0));
        side = Vec3Normalize(Vec3Cross(UpVec(), Dir()), Vec3(1, 0, 0));
    } else if (IsAGear()) {
        airborne = 1;
    }
    bankFactor = 0.0f;
    previousPosition = Pos();
    SetWorldMatrix(MatObjectWorld(Pos(), Dir(), UpVec()));
    if (host != nullptr)
        host->SetupCamera();
    cellX = TileIndexOf(position[0]);
    cellZ = TileIndexOf(position[2]);
    if (firstPersonOn) {
        if (host != nullptr)
            host->CameraTogglePersonView();
        firstPersonOn = 0;
    }
    // No path or camera track survives the map change.
    delete pathTrack;
    pathTrack = nullptr;
    delete cameraTrack;
    cameraTrack = nullptr;
    specialMoveActive = skillPathFlag = effectState = 0;
    RefreshEquipmentModels();
    if (formation != nullptr)
        formation->LeaveFormationFlight();
    RecalcEngineValues();
    cityWarFlag = 0;
    if (host != nullptr) {
        host->CloseAllPanels();
        host->CloseOpenBuilding();
        host->SetLastSentPosition(Pos());
    }
    shotDownTimer = 0.0f;
    warpPathActive = 0;
    groundTouch = 0;
}
