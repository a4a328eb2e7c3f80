// The craft's movement states: flight, landing, landed, take-off climb, falling and dead;
// the keys that move between them, the throttle and its body-condition bits, and the
// answers of the field server that drive the landing and the take-off.
#include "core/services/ParamFactorRules.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/BodyConditionEffectSet.h"
#include "world/CinemaTrack.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint8_t kKeyA = 0x1E, kKeyD = 0x20, kKeyW = 0x11, kKeyS = 0x1F, kKeySpace = 0x39, kKeyC = 0x2E,
                  kKeyPad0 = 0x52, kKeyBackslash = 0x2B;
constexpr float kClearance = 7.087f;
constexpr uint64_t kBit42 = 1ull << 42, kBit43 = 1ull << 43;
constexpr uint32_t kRunOutBit = 0x400, kDyingBit = 0x1000, kDeadBit = 0x8;
// The conditions that show the craft's movement: landed, landing, the throttle group,
// stopped and take-off. Showing one of them replaces the others.
constexpr uint64_t kMovementGroup = 0x4 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | kBit42 | kBit43;
constexpr uint32_t kWarningColour = 0xFFB4FF;
constexpr float kDyingPoseTime = 186.0f;
// Farther than this from its next position a craft has been torn out of its slot.
constexpr float kFormationBreakDistance = 1000.0f;

}  // namespace

// The craft's word takes the new movement bits in place of the old ones; the model is shown
// only those bits, so the conditions it holds besides them are not started again.
void CPlayerShip::ShowThrottleBits(uint64_t bits)
{
    bodyCondition = (bodyCondition & ~kMovementGroup) | bits;
    ChangeBodyCondition(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

// The dying one-shot replaces the movement bits: its effects start once, here.
void CPlayerShip::ShowDying()
{
    bodyCondition = (bodyCondition & ~kMovementGroup) | kDyingBit;
    RestartControlledBodyCondition(kDyingBit, 0);
}

bool CPlayerShip::BoostRunOutFinished() const
{
    // Without a model, or when the model has no running run-out condition (it has none, or
    // it has already ended), there is nothing to wait for; neither when another pose has
    // taken the model over.
    if (effectSet == nullptr || effectSet->activeKeys.count(kRunOutBit) == 0)
        return true;
    if (effectSet->animationCondition != effectSet->FindCondition(kRunOutBit))
        return true;
    return GetAnimationTime() >= GetAnimationLength();
}

// The booster has ended: the engine turns at its normal rate again.
void CPlayerShip::RecalcBoosterTurnRate()
{
    if (const ItemInfo* engine = EquippedRecord(kEquipEngine))
        turnSpeed = CalcEngineTurnRate(*engine, paramFactor);
}

// B-Gears and I-Gears cruise and boost with their own sounds (362, 363), the others with
// 364 and 365. Without a throttle bit every flight sound stops.
void CPlayerShip::OwnFlightSounds(uint32_t low, bool flying)
{
    if (host == nullptr)
        return;
    if (!flying) {
        for (int sound : {364, 361, 362, 361})
            host->StopSound(sound);
        return;
    }
    const uint16_t kind = character.unitKind;
    const bool lightGear = (kind & 0x000F) != 0 || (kind & 0xF000) != 0;
    const Vec3 at = Pos();
    if ((low & 0x200) == 0) {
        host->StopSound(361);
        host->PlaySound(lightGear ? 362 : 364, &at);
    }
    if ((low & 0x400) != 0)
        host->PlaySound(lightGear ? 363 : 365, &at);
}

// The boost runs out: a new one waits until the speed has settled back to cruise.
void CPlayerShip::ShowBoostRunOut()
{
    ShowThrottleBits(kRunOutBit);
    boosterRearmed = 0;
}

int CPlayerShip::TutorialLessonNow() const
{
    return host != nullptr ? host->TutorialLesson() : -1;
}

bool CPlayerShip::TutorialReached(int lesson) const
{
    const int now = TutorialLessonNow();
    return now == -1 || now >= lesson;
}

bool CPlayerShip::BoosterAllowed()
{
    // The tutorial keeps the booster for its last lesson.
    const int lesson = TutorialLessonNow();
    if (lesson != -1 && lesson != 10)
        return false;
    if (character.ep == 0.0f || !boosterReady || !boosterRearmed)
        return false;
    const CharacterStatParts stats = {static_cast<int16_t>(character.totalStats.values[0]),
                                      static_cast<int16_t>(character.totalStats.values[1]),
                                      static_cast<int16_t>(character.totalStats.values[2]),
                                      static_cast<int16_t>(character.totalStats.values[3]),
                                      static_cast<int16_t>(character.totalStats.values[4]),
                                      static_cast<int16_t>(character.totalStats.values[5])};
    const float capacity = static_cast<float>(CarryCapacity(stats));
    const float weight = itemStore ? static_cast<float>(itemStore->TotalWeight()) : 0.0f;
    return capacity > 0.0f ? weight / capacity < 0.8f : weight <= 0.0f;
}

void CPlayerShip::UpdateFlightState(float dt)
{
    SendRollRequest(dt);
    if (skillMode == 2) {
        // The aiming skill's reduced step.
        UpdateOrientationMatrix();
        boostTimer = std::fmax(0.0f, boostTimer - dt);
        groundReached = 0;
        airborne = 1;
        throttleMode = 0;
        UpdateFlightAttitude(dt, 0);
        MoveByNext(dt);
        CollideWithTerrain(dt);
        CollideWithObjects(dt);
        LevelOut(dt, true);
        SyncThrottleCondition();
        ClampToMapBounds();
        ApplyBlockedCell(dt);
        if (moveState == 3 || moveState == 8 || landingPending || steerLock ||
            (host != nullptr && (host->TextEntryActive() || host->ChatMode()))) {
            yawInput = 0.0f;
            turnRate = 0.0f;
        }
        UpdateOrientationMatrix();
        return;
    }
    if (host != nullptr && host->IsFormationFlight()) {
        FlyInFormation(dt);
    } else {
        // Leading flying members: they hold their slots around this craft.
        if (formation != nullptr && formation->ownInFlight) {
            formation->UpdateFlightReference();
            formation->UpdateMemberFlightTargets();
        }
        SteerWithMouse(dt);
    }

    switch (moveState) {
    case 0: StepFlight(dt); break;
    case 1: StepScriptedPath(dt); break;
    case 2: StepFalling(dt); break;
    case 3:
        if (!(bodyCondition & kDeadBit)) {
            lockOnTarget = nullptr;
            throttleMode = -2;
            SyncAppConditionBits(0xE000);
            // Set here without a report; the dying condition runs on.
            SetModelBodyBits(kDeadBit, 0, 1);
        }
        break;
    case 4: StepLanding(dt); break;
    case 5: StepLanded(dt); break;
    case 6: StepClimb(dt); break;
    case 7:
        lockOnTarget = nullptr;
        SetState(8);
        break;
    case 8: lockOnTarget = nullptr; break;
    default: break;
    }

    ClampToMapBounds();
    if (host != nullptr && !host->MapHasTerrain() && moveState == 0) {
        travelHeading = Vec3Normalize(Pos() - previousPosition, travelHeading);
        CollideWithObjects(dt);
    }
    ApplyBlockedCell(dt);
    if (moveState == 3 || moveState == 8 || landingPending || steerLock ||
        (host != nullptr && (host->TextEntryActive() || host->ChatMode()))) {
        yawInput = 0.0f;
        turnRate = 0.0f;
    }
    ApplyTurnAndBank(dt);
}

// A member in formation flight: the formation takes the leader's pose, sets this craft on
// its slot and the other flying members on theirs; the mouse only nudges the heading. A
// craft torn away from its next position, or a slot the formation cannot fly (it has left
// formation flight), leaves the formation.
void CPlayerShip::FlyInFormation(float dt)
{
    if (formation != nullptr) {
        formation->UpdateFlightReference();
        formation->ComputeOwnFlightTarget();
        formation->UpdateMemberFlightTargets();
    }
    ApplyMouseSteering(dt);
    const bool slotLost = formation != nullptr && !formation->IsFormationFlight();
    if (slotLost || Vec3Length(Pos() - nextPosition) > kFormationBreakDistance)
        QuitFormationFlight();
}

void CPlayerShip::QuitFormationFlight()
{
    SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
    if (host != nullptr) {
        host->LeaveFormationFlight();
        host->AddSystemMessage("Out of formation flight.", kWarningColour, 0);
    }
    pitchRate = yawRate = 0.0f;
}

void CPlayerShip::StepFlight(float dt)
{
    boostTimer = std::fmax(0.0f, boostTimer - dt);
    landedSpeedFlag = 0;
    airborne = 1;
    const bool text = host != nullptr && host->TextEntryActive();
    const bool chat = host != nullptr && host->ChatMode();
    int turn = 0;
    bool steered = false;
    if (!text && !pathMoveActive && !chat && !manualStop && TutorialReached(4)) {
        throttleMode = 1;
        // The turn keys open with the tutorial's rolling lesson.
        const bool turns = TutorialReached(5);
        const bool right = turns && (KeyHeld(kKeyD) || keyRightHeld || rollRight);
        const bool left = turns && (KeyHeld(kKeyA) || keyLeftHeld || rollLeft);
        turn = (right ? 1 : 0) - (left ? 1 : 0);
        steered = right || left;
        if (KeyHeld(kKeyS) || keyDownHeld)
            throttleMode = 0;
        if (KeyHeld(kKeySpace)) {
            if (!rollActive && !stopRelease && BoosterAllowed()) {
                throttleMode = 2;
                boostTimer = 10.0f;
            }
            if (rollActive)
                steered = true;
        }
        if (rollActive)
            steered = true;
        if (steered && host != nullptr && host->IsFormationFlight())
            QuitFormationFlight();
    } else if (throttleMode != -1 && !stopRelease) {
        throttleMode = 0;
    }
    const int gameState = host != nullptr ? host->GameState() : 7;
    if (KeyHeld(kKeyW) && !text && gameState != 8) {
        if (manualStop && stopAllowed) {
            manualStop = 0;
            stopRelease = 1;
            throttleMode = 1;
            mouseSteerOff = 0;
            if (host != nullptr)
                host->CloseAllPanels();
        }
    } else if (manualStop) {
        throttleMode = -1;
    }
    // A quest help page stops the craft while the player reads it.
    if (host != nullptr && host->QuestHelpPageShown())
        throttleMode = -1;
    if (landingPending && throttleMode == 2)
        landingPending = 0;
    if ((host == nullptr || !host->IsFormationFlight()) && !landingPending) {
        UpdateFlightAttitude(dt, turn);
        MoveByNext(dt);
    }
    if (host != nullptr && host->CameraFreeLook())
        bankFactor = 0.0f;
    else if (throttleMode == -1)
        bankFactor = std::fmax(0.5f, bankFactor - dt * 0.5f);
    else
        bankFactor = 2.0f;
    CollideWithTerrain(dt);
    CollideWithObjects(dt);
    if (!text && throttleMode != 2 &&
        ((KeyHeld(kKeyC) && !rollActive) || KeyHeld(kKeyPad0) || KeyHeld(kKeyBackslash)) && gameState != 8 &&
        stopAllowed) {
        RequestLanding();
        ResetControlState();
    }
    if (chat)
        LevelOut(dt, true);
    if (character.ep <= 0.0f) {
        throttleMode = -1;
        OnShotDown();
    }
    SyncThrottleCondition();
}

// Landing and landed, the craft lets its lock-on go, except on another player's character,
// on a walking gear, and while it duels or fights a formation battle (relation word 1 or 2).
void CPlayerShip::DropLockOnOnGround()
{
    if (lockOnTarget == nullptr || IsAGear() || enemyFlags == 1 || enemyFlags == 2)
        return;
    if (host != nullptr && host->CharacterIndexOf(lockOnTarget) >= 0)
        return;
    lockOnTarget = nullptr;
}

void CPlayerShip::StepLanding(float dt)
{
    DropLockOnOnGround();
    throttleMode = 0;
    mouseSteerOff = 1;
    if (host != nullptr && host->CameraFirstPerson()) {
        host->CameraSetPersonView(false);
        firstPersonOn = 1;
    }
    if (!(bodyCondition & 0x40))
        ShowThrottleBits(0x40);
    if (landingPending) {
        const Vec3 before = Pos();
        if (StepLandingApproach(landingKind, dt))
            landingPending = 0;
        travelHeading = Vec3Normalize(Pos() - before, travelHeading);
    } else {
        bankFactor = std::fmax(0.0f, bankFactor - dt * 0.5f);
        LevelOut(dt, true);
        UpdateFlightAttitude(dt, 0);
        MoveByNext(dt);
        position[1] -= 15.0f * dt;
        float d = 100.0f;
        const float rest = RestSurfaceBelow(&d) + kClearance;
        if (position[1] <= rest || kClearance >= d) {
            position[1] = std::fmax(rest, position[1] + kClearance - d);
            SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
            SetState(5);
            cameraTrackActive = 0;
        }
    }
    if (host != nullptr && position[1] < host->WaterLevel() && IsPositionBlocked(Pos()))
        underWater = 1;
    const bool text = host != nullptr && host->TextEntryActive();
    if (KeyHeld(kKeySpace) && !warpPathActive && !text && !pathMoveActive && BoosterAllowed())
        throttleMode = 2;
    CollideWithObjects(dt);
    if (!warpPathActive && !text && !pathMoveActive && (keyUpHeld || KeyHeld(kKeySpace)) && takeoffLock <= 0.0f &&
        moveState == 4 && TutorialLessonNow() == -1) {
        TakeOffFromGround();
        return;
    }
    FollowCameraTrack(dt, true);
}

// The terrain (or water) height under the craft and, while map objects are tested, the
// distance to the nearest object straight below (100 when there is none).
float CPlayerShip::RestSurfaceBelow(float* objectDistance)
{
    *objectDistance = 100.0f;
    if (objectCollisionOn && host != nullptr) {
        const float hit = host->RayMapObjects(MapObjectRay::Any, Pos(), Vec3(0, -1, 0), nullptr);
        if (hit < kNoRayHit)
            *objectDistance = hit;
    }
    return GroundHeightAt(Pos());
}

void CPlayerShip::StepLanded(float dt)
{
    DropLockOnOnGround();
    throttleMode = -2;
    mouseSteerOff = 1;
    if (host != nullptr && host->CameraFirstPerson()) {
        host->CameraSetPersonView(false);
        firstPersonOn = 1;
    }
    if (!(bodyCondition & 0x4))
        ShowThrottleBits(0x4);
    bankFactor = std::fmax(0.0f, bankFactor - dt * 0.5f);
    LevelOut(dt, true);
    UpdateFlightAttitude(dt, 0);
    MoveByNext(dt);
    if (landedSpeedFlag)
        groundReached = 1;
    float d = 100.0f;
    const float g = RestSurfaceBelow(&d) + kClearance;
    const float t = position[1] + kClearance - d;
    if (g > t) {
        position[1] = g;
    } else {
        const float e = kClearance - d;
        if ((e >= -1.0f && e <= 1.0f) || e > 0.0f)
            position[1] += e;
        else
            position[1] = std::fmax(position[1] - 50.0f * dt, position[1] - d + kClearance);
    }
    const bool text = host != nullptr && host->TextEntryActive();
    if (KeyHeld(kKeySpace) && !warpPathActive && !text && !pathMoveActive && BoosterAllowed())
        throttleMode = 2;
    const uint16_t map = character.mapIndex;
    if (map != 2001 && map != 2002 && !text && !pathMoveActive && !warpPathActive &&
        (KeyHeld(kKeyC) || keyUpHeld || KeyHeld(kKeySpace))) {
        if (host != nullptr)
            host->CloseAllPanels();
        if (takeoffLock <= 0.0f && TutorialLessonNow() == -1) {
            TakeOffFromGround();
            return;
        }
    }
    if (!landedSpeedFlag)
        CollideWithObjects(dt);
    if (cameraTrackActive == 1) {
        if (speed <= 0.0f)
            cameraTrackActive = 0;
        else
            FollowCameraTrack(dt, true);
    }
}

void CPlayerShip::TakeOffFromGround()
{
    if (firstPersonOn && host != nullptr) {
        host->CameraTogglePersonView();
        firstPersonOn = 0;
    }
    SendMoveMessage(T_FC_MOVE_TAKEOFF, 0, 0);
    if (host != nullptr)
        host->CameraSetView(Pos() - Dir() * 10.0f, Dir(), 0.24153846f, 60.0f);
    takeoffLock = 2.0f;
    SetState(6);
    climbTimer = 1.0f;
    groundReached = 0;
}

void CPlayerShip::StepClimb(float dt)
{
    ResetRoll();
    mouseSteerOff = 0;
    cameraTrackActive = 0;
    if (!(bodyCondition & kBit43))
        ShowThrottleBits(kBit43);
    climbTimer -= dt;
    if (climbTimer <= 0.0f) {
        climbTimer = 0.0f;
        SetState(0);
    }
    const Vec3 before = Pos();
    position[1] += 30.0f * dt;
    SetPos(Pos() + Dir() * (30.0f * dt));
    travelHeading = Vec3Normalize(Pos() - before, travelHeading);
    CollideWithTerrain(dt);
    CollideWithObjects(dt);
}

void CPlayerShip::StepFalling(float dt)
{
    if (host != nullptr && host->IsFormationFlight())
        QuitFormationFlight();
    if (pathTrack != nullptr) {
        // The fall follows its path (1000001) from the key of this frame.
        pathTrack->dt = dt;
        pathTrack->Tick();
        CinemaKey key;
        pathTrack->GetCurrentKey(&key);
        SetPos(key.position);
        SetDir(Vec3Normalize(key.heading, Dir()));
        SetUp(Vec3Normalize(key.up, UpVec()));
        pathAimPoint = key.extra;
        SetWorldMatrix(MatObjectWorld(Pos(), Dir(), UpVec()));
    }
    travelHeading = Vec3Normalize(Pos() - previousPosition, travelHeading);
    if (position[1] < GroundHeightAt(Pos()) + 2.0f || TestCollisionRays(dt)) {
        SetState(3);
        if (host != nullptr)
            host->RaiseMoveSendCountdown(5.0f);
        if (!(bodyCondition & kDeadBit) && character.ep <= 0.0f) {
            SetState(14);
            if (host != nullptr) {
                const uint8_t packet[2] = {static_cast<uint8_t>(T_FC_CHARACTER_FALLING_BY_FUEL_ALLIN & 0xFF),
                                           static_cast<uint8_t>(T_FC_CHARACTER_FALLING_BY_FUEL_ALLIN >> 8)};
                host->WriteFieldPacket(packet, sizeof packet);
                host->AddSystemMessage("Crashed due to fuel loss.", 0xFFF6, 0);
            }
        } else {
            OfferRevival();
            ShowDying();
        }
    }
    if (host != nullptr && position[1] < host->WaterLevel() && IsPositionBlocked(Pos()))
        underWater = 1;
}

void CPlayerShip::OfferRevival()
{
    CItemInstance* item = itemStore ? itemStore->FindBestOptionItem() : nullptr;
    const int mapKind = host != nullptr ? host->MapKindNumber() : 0;
    const bool eventMap = mapKind >= 8000 && mapKind <= 8999;
    if (item != nullptr && host != nullptr) {
        const ItemInfo* info = item->GetRealInfo();
        const char* name = info != nullptr ? info->name : "";
        char text[160];
        if (deadNoRevival == 0 && !eventMap) {
            const float rate = info != nullptr ? info->maxValue : 0.0f;
            std::snprintf(text, sizeof text, "Do you want to use %.43s? The success rate is %.0f%%", name, rate);
            host->AddMessageBox(text, 77, static_cast<uint32_t>(item->uniqueNumber),
                                static_cast<uint32_t>(item->uniqueNumber >> 32));
            return;
        }
        if (eventMap) {
            std::snprintf(text, sizeof text, "You cannot use %.43s in an event map.", name);
            host->AddSystemMessage(text, 0xFFF6, 0);
        }
    }
    OfferReturnToCity();
}

void CPlayerShip::OnShotDown()
{
    // The HP the notice emptied stays empty: the refill no longer climbs towards the value
    // the gauge showed before (the fall takes seconds).
    gaugeTargets[0] = std::fmin(gaugeTargets[0], character.hp);
    speed = 0.0f;
    lockOnTarget = nullptr;
    candidateTarget = nullptr;
    reportedUp = Vec3(0, 1, 0);
    cameraTrackActive = 0;
    if (skills != nullptr)
        skills->CancelToggleSkills();
    if (BeginPathTrack(1000001) && moveState != 14) {
        specialMoveActive = 0;
        ClearLockOnMarks();
        SetState(2);
        if (host != nullptr)
            host->CloseAllPanels();
        return;
    }
    OfferRevival();
    SetState(3);
    if (host != nullptr)
        host->RaiseMoveSendCountdown(5.0f);
    ShowDying();
}

void CPlayerShip::SyncThrottleCondition()
{
    const uint64_t b = bodyCondition;
    switch (throttleMode) {
    case 0:
    case 1: {
        const uint32_t bit = throttleMode == 0 ? 0x80 : 0x100;
        if (b & 0x200) {
            if (throttleMode == 0)
                SendBodyConditionReport(0x401, 0);
            ShowBoostRunOut();
        } else if (!(b & kRunOutBit)) {
            if (!(b & bit)) {
                SendBodyConditionReport(bit | 1, 0);
                ShowThrottleBits(bit);
            }
        } else if (BoostRunOutFinished()) {
            // The slowing or cruise pose follows once the run-out has played.
            SendBodyConditionReport(bit | 1, 0);
            ShowThrottleBits(bit);
        }
        break;
    }
    case 2:
        if (!(b & 0x200)) {
            throttleMode = 1;
            if (keyRepeatTimer < 0.0f) {
                keyRepeatTimer = 0.2f;
                SendBodyConditionReport(0x201, 0);
            }
        }
        break;
    case -1:
        if (!(b & kBit42)) {
            SendBodyConditionReport(1, 0x400);
            ShowThrottleBits(kBit42);
        }
        break;
    default:
        break;
    }
}

void CPlayerShip::OnBodyConditionChanged(uint64_t bits)
{
    if (bits & kDeadBit) {
        if (!(bodyCondition & kDyingBit)) {
            SetModelBodyBits(kDyingBit, 0, 1);
            if (host != nullptr) {
                host->ChangeBodyCondition(0x2000, 0, false);
                host->ChangeBodyCondition(0x4000, 0, false);
                host->ChangeBodyCondition(0x8000, 0, true);
            }
            // The model's dying pose starts at its first frame.
            poseTime = kDyingPoseTime;
            if (effectSet != nullptr && effectSet->animationCondition != nullptr)
                effectSet->animationCondition->animationTime = kDyingPoseTime;
            if (moveState != 2 && moveState != 3 && shotDownTimer == 0.0f)
                shotDownTimer = 1.0f;
        }
        return;
    }
    if ((bits & 0x200) && !(bodyCondition & 0x200)) {
        airborne = 1;
        if (bodyCondition & 0x4) {
            throttleMode = 1;
            ShowThrottleBits(0x80);
            return;
        }
        throttleMode = 2;
        ShowThrottleBits(0x200);
        const ItemInfo* engine = EquippedRecord(kEquipEngine);
        if (engine != nullptr)
            turnSpeed = CalcEngineAltTurnRate(*engine, paramFactor);
        if (host != nullptr) {
            host->StartBoosterEffect();
            const Vec3 at = Pos();
            host->PlaySound(360, &at);
            host->PlaySound(361, &at);
        }
        return;
    }
    if (!(bits & 0x200) && (bodyCondition & 0x200)) {
        ShowBoostRunOut();
        return;
    }
    SetModelBodyBits(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32), 1);
}

void CPlayerShip::ResetControlState()
{
    throttleMode = 1;
    manualStop = 0;
    stopRelease = 0;
    mouseSteerOff = 0;
    steerLock = 0;
    steerLockCamera = 0;
    if (host != nullptr) {
        host->ClearChatMode();
        host->CloseAllPanels();
    }
}

void CPlayerShip::OnLandingOk(int16_t x, int16_t y, int16_t z)
{
    const int groundMode = ((character.unitKind >> 8) & 0x0F) != 0 && host != nullptr && host->MapHasTerrain() ? 0 : 1;
    if (!PlaceOnGround(groundMode)) {
        SetState(6);
        return;
    }
    nextPosition = Vec3(x, y, z);
    SetState(4);
    ShowThrottleBits(0x40);
    landingPending = 1;
    landingTimer = 4.0f;
    landingHeight = position[1] - landingSpot.y;
    landingKind = landingHeight < 200.0f ? 1 : 2;
    BeginCameraTrack(8000009);
    if (host != nullptr) {
        const Vec3 at = Pos();
        host->PlaySound(67, &at);
    }
}

void CPlayerShip::OnTakeOffOk(int16_t x, int16_t y, int16_t z)
{
    nextPosition = Vec3(x, y, z);
    SetState(6);
    landingPending = 0;
    climbTimer = 1.0f;
}
