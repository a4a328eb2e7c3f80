/*
 * Lets the tutorial act on the running game: it places, steps and quiets the own craft, picks out
 * monsters, reads keys, plays sounds and reports screen facts. The methods look up the
 * application's objects at each call, and where one is missing they skip the work or return a
 * fallback value. Larger operations are built from smaller ones; a return to the course start
 * places the craft, steps it once and then clears its input. BindTutorial creates the host, gives
 * it to the tutorial and extends the main-interface hook so that each new interface draws the
 * lesson again.
 */
#include "core/hosts/GameAppTutorialHost.h"

#include "core/services/DebugTrace.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/KeyboardInput.h"
#include "core/services/SoundSystem.h"
#include "frontend/TutorialManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/TargetIndicator.h"
#include "interface/UiContext.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/EffectManager.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <memory>
#include <utility>

namespace
{
// The course start every lesson returns to, facing the course.
const Vec3 kCourseStart{5171.0f, 520.0f, 4200.0f};
// A level unit vector halfway between -x and +z: 0.707107 squared, taken twice, gives 1.
const Vec3 kCourseHeading{-0.707107f, 0.0f, 0.707107f};
// Lies in the low word of the 64-bit body condition, so it goes in the first argument of
// ChangeBodyCondition.
constexpr uint32_t kCruiseBody = 0x100;
constexpr int kCheckpointSound = 8;
constexpr int kClimbSound = 34;

Vec3 ToVec(const TutorialVec3& v) { return Vec3(v.x, v.y, v.z); }
TutorialVec3 FromVec(const Vec3& v) { return TutorialVec3{v.x, v.y, v.z}; }

// DirectInput scan codes of the virtual keys the lessons look at.
int ScanCodeOf(int virtualKey)
{
    // A key without a row gives -1, which KeyDown reports as not pressed. A lesson that looks at
    // another key needs its row here first.
    switch (virtualKey) {
    case 0x0D: return 0x1C;   // Enter
    case 0x1B: return 0x01;   // Escape
    case 0x20: return 0x39;   // Space
    case 0x41: return 0x1E;   // A
    case 0x42: return 0x30;   // B
    case 0x44: return 0x20;   // D
    case 0x53: return 0x1F;   // S
    default: return -1;
    }
}

// The first object of the list standing exactly there leaves the list.
void RemoveFirstAt(std::vector<CMapObject*>& list, const TutorialVec3& at)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        const CMapObject* o = *it;
        // The floats are compared exactly, so the caller must pass the object's own stored
        // position; a recomputed one that differs in the last bit would match nothing.
        if (o != nullptr && o->position.x == at.x && o->position.y == at.y && o->position.z == at.z) {
            // Erasing invalidates the iterator, so the function returns at once. A second object
            // at the same point stays in the list.
            list.erase(it);
            return;
        }
    }
}

// Owns the host, while the tutorial is given only a raw pointer to it; it must therefore live as
// long as the tutorial may call it.
std::unique_ptr<CGameAppTutorialHost> g_tutorialHost;
}  // namespace

// ---- The own ship ----

TutorialVec3 CGameAppTutorialHost::ShipPosition()
{
    return m_app.ship != nullptr ? FromVec(m_app.ship->Pos()) : TutorialVec3{};
}

TutorialVec3 CGameAppTutorialHost::ShipHeading()
{
    return m_app.ship != nullptr ? FromVec(m_app.ship->Dir()) : TutorialVec3{0.0f, 0.0f, 1.0f};
}

TutorialVec3 CGameAppTutorialHost::ShipSide()
{
    if (m_app.ship == nullptr)
        return TutorialVec3{1.0f, 0.0f, 0.0f};
    // Heading crossed with up, in that order; swapping the two would point to the other side. The
    // result has length 1 only while both are unit vectors at right angles.
    return FromVec(Vec3Cross(m_app.ship->Dir(), m_app.ship->UpVec()));
}

void CGameAppTutorialHost::PlaceShip(const TutorialVec3& position, const TutorialVec3& heading, const TutorialVec3& up)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    ship->SetPos(ToVec(position));
    ship->SetDir(ToVec(heading));
    // The travel direction is set along with the facing, otherwise the craft would face the new
    // way and keep its old travel heading. Speed and turn rates are not touched here.
    ship->travelHeading = ToVec(heading);
    ship->SetUp(ToVec(up));
}

void CGameAppTutorialHost::LandShipForOpening()
{
    CPlayerShip* ship = m_app.ship;
    // Done before the craft check, so the view leaves first person even when there is no craft.
    if (m_app.camera != nullptr)
        m_app.camera->firstPerson = 0;
    if (ship == nullptr)
        return;
    // Any bit of 0x0F00 selects this branch: a kind of 0x0100 ends in state 0 with airborne
    // cleared, while 0x0001 gives 0 under the mask and goes to state 5. StepShip splits the kinds
    // by the same test.
    if ((ship->character.unitKind & 0x0F00) != 0) {
        ship->airborne = 0;
        ship->ChangeBodyCondition(4, 0);
        ship->SetState(0);
    } else {
        ship->landedSpeedFlag = 1;
        ship->SetState(5);
    }
}

void CGameAppTutorialHost::StartOpeningClimb()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    ship->climbTimer = 2.0f;
    ship->SetState(6);
    PlaySoundAtShip(kClimbSound);
    ship->takeoffLock = 1.0f;
}

int CGameAppTutorialHost::ShipFlightState()
{
    // 0 is also the state LandShipForOpening gives some craft, so a caller cannot tell a missing
    // craft from that state.
    return m_app.ship != nullptr ? m_app.ship->moveState : 0;
}

void CGameAppTutorialHost::RunShipFullUpdate(float t)
{
    // The time passed in does not reach the craft, since RunShipFrame ignores it; t drives only
    // the effect caches below. The effects still run when there is no craft, unlike in StepShip.
    RunShipFrame(t);
    if (m_app.effectRoot != nullptr)
        m_app.effectRoot->Tick();
    if (m_app.effects != nullptr)
        m_app.effects->UpdateCaches(t);
}

void CGameAppTutorialHost::StepShip(float t)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    // Refreshes attitude, model and camera without the craft's full Tick, so a craft that was just
    // placed can be shown properly without running a whole frame of its own.
    if ((ship->character.unitKind & 0x0F00) != 0)
        ship->UpdateOrientationMatrix();
    else
        ship->ApplyTurnAndBank(t);
    ship->UpdateModelAndCamera(t);
    if (m_app.effectRoot != nullptr)
        m_app.effectRoot->Tick();
    if (m_app.effects != nullptr)
        m_app.effects->UpdateCaches(t);
}

void CGameAppTutorialHost::ResetShipToCourse(float t)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    PlaceShip(FromVec(kCourseStart), FromVec(kCourseHeading), TutorialVec3{0.0f, 1.0f, 0.0f});
    // Cleared before StepShip, whose turn-and-bank step would otherwise run with the rates left
    // from the earlier flight.
    ship->pitchRate = ship->yawRate = ship->turnRate = 0.0f;
    StepShip(t);
    // The 64-bit body condition 0x400000000: its high word's bit 2.
    ship->ChangeBodyCondition(0, 4);
    HoldShipSteady();
    // The craft ends at rest on the start point; SetBaseSpeed is what gives it a speed again.
    ship->speed = 0.0f;
}

void CGameAppTutorialHost::HoldShipSteady()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    // Nothing the player did before the page steers the craft while it shows.
    ship->primaryTrigger = ship->secondaryTrigger = 0;
    ship->keyUpHeld = ship->keyDownHeld = ship->keyLeftHeld = ship->keyRightHeld = 0;
    ship->steerYaw = ship->steerPitch = 0.0f;
    ClearShipRollInput();
}

void CGameAppTutorialHost::SetBaseSpeed(bool second)
{
    if (m_app.ship != nullptr)
        m_app.ship->speed = second ? m_app.ship->minSpeed : m_app.ship->cruiseSpeed;
}

void CGameAppTutorialHost::EnsureCruiseBody()
{
    // Tests just the one bit and leaves a craft that has it alone, so repeated calls do not
    // trigger the body change again.
    if (m_app.ship != nullptr && (m_app.ship->bodyCondition & kCruiseBody) == 0)
        m_app.ship->ChangeBodyCondition(kCruiseBody, 0);
}

void CGameAppTutorialHost::ClearShipStopWord()
{
    if (m_app.ship != nullptr)
        m_app.ship->manualStop = 0;
}

void CGameAppTutorialHost::UpdateFlightAttitude(float t)
{
    if (m_app.ship != nullptr)
        m_app.ship->UpdateFlightAttitude(t, 0);
}

void CGameAppTutorialHost::FollowTrack(uint32_t track)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    // The same field that the system menu reads through its effectState hook. It is set before the
    // attachment, so the track number is already in place when AttachEffectObject runs.
    ship->effectState = int32_t(track);
    ship->AttachEffectObject(int(track), 1);
}

bool CGameAppTutorialHost::ShipFollowsTrack()
{
    // Reads the craft's special-move flag, not the track number stored by FollowTrack.
    return m_app.ship != nullptr && m_app.ship->specialMoveActive != 0;
}

void CGameAppTutorialHost::PlaceEffectAhead(uint32_t effect)
{
    if (m_app.ship != nullptr)
        m_app.ship->PlaceEffectAhead(int(effect));
}

void CGameAppTutorialHost::ClearEffectObjects()
{
    if (m_app.ship != nullptr)
        m_app.ship->ClearEffectObjects();
}

bool CGameAppTutorialHost::ShipHasTarget()
{
    return m_app.ship != nullptr && m_app.ship->lockOnTarget != nullptr;
}

void CGameAppTutorialHost::ClearShipTarget()
{
    if (m_app.ship != nullptr)
        m_app.ship->lockOnTarget = nullptr;
}

// ---- The scene ----

void CGameAppTutorialHost::UpdateVisibleObjects()
{
    if (m_app.scene != nullptr)
        m_app.scene->UpdateVisibleObjects(0);
}

void CGameAppTutorialHost::ReactivateCheckpoints()
{
    if (m_app.tutorial != nullptr)
        m_app.tutorial->ReactivateCheckpoints();
}

int CGameAppTutorialHost::ActiveCheckpointCount()
{
    return m_app.tutorial != nullptr ? m_app.tutorial->ActiveCheckpointCount() : 0;
}

std::vector<uint16_t> CGameAppTutorialHost::SceneMonsterIndices()
{
    std::vector<uint16_t> indices;
    if (m_app.scene != nullptr)
        for (const auto& entry : m_app.scene->monsters)
            if (entry.second != nullptr)
                indices.push_back(entry.second->clientIndex);
    return indices;
}

// The units the scene draws this frame (those in view, and the own craft, which lies at
// no offset from itself): a monster out of view is not one the lesson can point at.
std::vector<TutorialVec3> CGameAppTutorialHost::SceneUnitPositions()
{
    std::vector<TutorialVec3> positions;
    if (m_app.scene != nullptr)
        for (const CNodeBase* unit : m_app.scene->unitDrawList)
            if (const float* p = unit != nullptr ? UnitPosition(unit) : nullptr)
                positions.push_back(TutorialVec3{p[0], p[1], p[2]});
    return positions;
}

void CGameAppTutorialHost::TargetFirstIdleMonster()
{
    if (m_app.scene == nullptr || m_app.ship == nullptr)
        return;
    // Takes the first monster in state 0 in the order of the scene's container, not the nearest
    // one. If none is in that state, the craft keeps the target it had.
    for (const auto& entry : m_app.scene->monsters)
        if (entry.second != nullptr && entry.second->state == 0) {
            m_app.ship->lockOnTarget = entry.second;
            break;
        }
    if (m_app.tutorial != nullptr)
        m_app.tutorial->targetPointStale = 0;
}

void CGameAppTutorialHost::TickTrainingMonsters()
{
    if (m_app.scene == nullptr)
        return;
    // The loop walks the scene's own container, so a Tick must not remove entries from it.
    for (const auto& entry : m_app.scene->monsters)
        if (entry.second != nullptr)
            entry.second->Tick();
}

void CGameAppTutorialHost::PointAtWorldPosition(const TutorialVec3& at)
{
    if (m_app.tutorial == nullptr)
        return;
    const float point[3] = {at.x, at.y, at.z};
    int x = 0, y = 0, depth = 0;
    m_app.WorldToScreen(point, ScreenWidth(), ScreenHeight(), &x, &y, &depth);
    m_app.tutorial->SetTargetScreenPos(x, y);
    m_app.tutorial->targetPointStale = 0;
}

// ---- The application ----

uint16_t CGameAppTutorialHost::OwnClientIndex()
{
    return m_app.ship != nullptr ? m_app.ship->clientIndex : 0;
}

void CGameAppTutorialHost::SendFieldMessage(uint16_t type, const void* body, int length)
{
    // The sign is tested before the cast, because a length of -1 would turn into a huge size_t.
    if (m_app.ownCraftHost != nullptr && length >= 0)
        m_app.ownCraftHost->WriteFieldMessage(type, body, size_t(length));
}

bool CGameAppTutorialHost::KeyDown(int virtualKey)
{
    const int code = ScanCodeOf(virtualKey);
    // DirectInput marks a held key with the high bit, 0x80. For virtual key 0x41 the code is 0x1E,
    // and that key's state is tested; an unknown key stops at the first condition, before -1 could
    // be used as an index.
    return code >= 0 && m_app.keyboard != nullptr && (m_app.keyboard->GetKeyState(code) & 0x80) != 0;
}

void CGameAppTutorialHost::FadeFromBlack()
{
    m_app.StartScreenFade(1, 3.0f, 0);
}

void CGameAppTutorialHost::PlaySoundAtShip(int sound)
{
    if (m_app.sound == nullptr)
        return;
    const Vec3 at = m_app.ship != nullptr ? m_app.ship->Pos() : Vec3();
    m_app.sound->PlaySound(sound, at.x, at.y, at.z, 0);
}

void CGameAppTutorialHost::StopSound(int sound)
{
    if (m_app.sound != nullptr)
        m_app.sound->StopSound(sound);
}

// ---- The manager's own ----

int CGameAppTutorialHost::ScreenWidth()
{
    return int(m_app.backBufferDesc.Width);
}

int CGameAppTutorialHost::ScreenHeight()
{
    return int(m_app.backBufferDesc.Height);
}

float CGameAppTutorialHost::ScreenFadeProgress()
{
    return m_app.GetScreenFadeProgress();
}

void CGameAppTutorialHost::MirrorPoint(int* x, int* y)
{
    // An interface root whose hook is not bound leaves the point as it was; calling an empty hook
    // would fail.
    if (m_app.interfaceRoot != nullptr && m_app.interfaceRoot->mirrorPoint)
        m_app.interfaceRoot->mirrorPoint(x, y);
}

void CGameAppTutorialHost::ClearShipMouseHeld()
{
    if (m_app.ship != nullptr)
        m_app.ship->primaryTrigger = m_app.ship->secondaryTrigger = 0;
}

void CGameAppTutorialHost::ClearShipRollInput()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    // Requests and remembered taps go together: clearing the requests alone would leave an earlier
    // tap standing.
    ship->rollRequestLeft = ship->rollRequestRight = 0;
    ship->rollTapLeft = ship->rollTapRight = 0;
}

void CGameAppTutorialHost::RunShipFrame(float)
{
    // The craft's own frame step reads the application's frame time itself.
    if (m_app.ship != nullptr)
        m_app.ship->Tick();
}

void CGameAppTutorialHost::ProbeShipTerrain()
{
    if (m_app.ship != nullptr)
        m_app.ship->ProbeTerrainAround();
}

int CGameAppTutorialHost::LeftPanelTop()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->left.y : 0;
}

int CGameAppTutorialHost::RightPanelTop()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->right.y : 0;
}

void CGameAppTutorialHost::CheckpointReached(const TutorialVec3& at)
{
    // Sounds at the checkpoint, not at the craft, and comes before the scene check, so it plays
    // without a scene too.
    if (m_app.sound != nullptr)
        m_app.sound->PlaySound(kCheckpointSound, at.x, at.y, at.z, 1);
    if (m_app.scene == nullptr)
        return;
    // Each of the three lists holds its own pointer to the object, so each is searched separately.
    // Only the pointers are removed; the object itself is not deleted here.
    RemoveFirstAt(m_app.scene->nearObjects, at);
    RemoveFirstAt(m_app.scene->visibleObjects, at);
    RemoveFirstAt(m_app.scene->collisionObjects, at);
}

std::string CGameAppTutorialHost::TextureFolder()
{
    return g_uiContext.textureFolder;
}

void CGameAppTutorialHost::Trace(const char* line)
{
    // The line is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    DbgOut("%s", line);
}

// The tutorial must exist before this call, or nothing is bound. Each call adds another layer
// around g_bindMainInterface, and a later plain assignment to that hook would drop the layer made
// here.
void BindTutorial(CGameApp& app)
{
    if (app.tutorial == nullptr)
        return;
    g_tutorialHost = std::make_unique<CGameAppTutorialHost>(app);
    app.tutorial->SetHost(g_tutorialHost.get());
    // The root empties its window table with each in-game interface it takes down: each new
    // one draws the lesson's highlight and overlay again.
    auto bindHud = std::move(g_bindMainInterface);
    g_bindMainInterface = [&app, bindHud](CMainInterface* hud) {
        // The binding that was there before runs first, so the earlier set-up of the interface is
        // kept and the drawing hook is added after it.
        if (bindHud)
            bindHud(hud);
        if (app.interfaceRoot == nullptr)
            return;
        app.interfaceRoot->windows.renderTutorial = [&app] {
            // Checked at each drawing, so the hook can stay registered while no lesson runs. The
            // highlight is drawn first and the overlay goes over it.
            if (app.tutorial != nullptr && app.tutorial->running == 1) {
                app.tutorial->RenderHighlight();
                app.tutorial->RenderOverlay();
            }
        };
    };
}
