/*
 * Keeps three or four preview units on a turning circle, together with the stage meshes, camera
 * and mouse picking. SetMode stores unitCount, and the unit array, index limit and angle step
 * follow from it. Keys, clicks and SelectSlot begin a turn through StartTurn and then write
 * selectedIndex, because StartTurn keeps the old index as the unit to unwind. TickBy glides the
 * camera, waits out the delay and turns the carousel, rewriting the unit matrices in place.
 * Preview effects point at those matrices, and attachments on mounts follow once RenderCreateUnits
 * or RenderSelectUnits recomputes the mount matrices.
 */
#include "frontend/CharacterSelectScene.h"

#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "handlers/CharacterRecords.h"
#include "interface/UiGeometry.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"

#include <cmath>
#include <cstring>

SelectSceneDeviceHooks g_selectSceneDevice;

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr uintptr_t kLeftArrow = 0x25;
constexpr uintptr_t kRightArrow = 0x27;

constexpr float kTwoPi = 6.2831855f;
// A third of a circle (2 pi / 3), the spacing of the three select slots.
constexpr float kSelectStep = 2.0943952f;
constexpr float kTurnDelay = 0.5f;
constexpr float kEyeSpeed = 120.0f;
constexpr float kFrozenFrame = 50.0f;      // dt x 120 above this: the frame is skipped
constexpr float kUnwindSpeed = 3.0f;
// Taken from the stand height 22.889, this puts the tops at height 14.
constexpr float kTopDrop = 8.889f;
constexpr float kPickRadius = 14.0f;
constexpr float kSelectPickDrop = 19.0f;
// A pick ray whose component across the pick plane is smaller than this runs nearly
// along the plane: its meeting point would lie absurdly far off (or not exist).
constexpr float kParallelRay = 1e-3f;

constexpr int kSoundSelect = 54;
constexpr int kSoundTurnStart = 57;
constexpr int kSoundTurnEnd = 56;

// kLookAt shares this x and y and lies 6.087 lower, so the camera stays centred on the place at
// the front.
const Vec3 kStandPoint(0.0f, -36.411f, 22.889f);
// The eye backs off to this point for a turn and returns to kEyeNear afterwards. The two are about
// 18.03 units apart, roughly 0.15 s at kEyeSpeed.
const Vec3 kEyeStart(0.0f, -105.536f, 65.844f);
const Vec3 kEyeNear(0.0f, -90.536f, 55.844f);
const Vec3 kLookAt(0.0f, -36.411f, 16.802f);
const Vec3 kUp(0.0f, 0.0f, 1.0f);
// In creation index order. GetSelectedGearMask computes the same values by shifting, so the two
// must agree.
const uint16_t kGearMasks[4] = {1, 16, 256, 4096};
const char* const kMountNames[4] = {"00000000.eff", "00000001.eff", "00000002.eff", "00000003.eff"};
// The condition key whose effect points are a body's mounts.
constexpr uint64_t kMountCondition = 32;

Mat4 RotationZ(float angle) { return MatRotationAxis(kUp, angle); }

// Every unit stands facing -Y, towards the camera.
Mat4 StandingMatrix()
{
    // The view matrix takes world space into the frame of a viewer at the stand point looking one
    // unit along -Y. Its inverse takes that frame to the world, so local Y is the unit's up and
    // row 3 holds its position.
    Mat4 inverse;
    MatInverse(MatLookAtLH(kStandPoint, Vec3(0.0f, -37.411f, 22.889f), kUp), &inverse);
    return inverse;
}

// Row 3 holds the translation in these matrices; the rotation rows are left as they are.
void SetTranslation(Mat4* m, const Vec3& p)
{
    m->m[3][0] = p.x;
    m->m[3][1] = p.y;
    m->m[3][2] = p.z;
}

// Exact comparison is enough for its use on eyeTarget, which is assigned whole copies of the eye
// constants.
bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The left-handed perspective projection the device uses.
Mat4 Perspective(float fov, float aspect, float zn, float zf)
{
    // The 1 in m[2][3] copies view depth into w, so after the divide depth is 0 at zn and 1 at zf.
    // With a field of view of pi / 4 and aspect 1.333, yScale is about 2.414 and the x scale about
    // 1.811; PickUnitAt divides by these two to undo the projection.
    Mat4 p{};
    const float yScale = 1.0f / std::tan(fov / 2.0f);
    p.m[0][0] = yScale / aspect;
    p.m[1][1] = yScale;
    p.m[2][2] = zf / (zf - zn);
    p.m[2][3] = 1.0f;
    p.m[3][2] = -zn * zf / (zf - zn);
    return p;
}

// Offsets count from 32, the place of the first gear byte, so offset 52 reads bytes 20 to 23. An
// offset below 32 would read before the array. The copy avoids any alignment demand on the byte
// array.
uint32_t GearWord(const CharacterSummary& s, int offset)
{
    uint32_t v;
    std::memcpy(&v, s.gear.bytes + (offset - 32), sizeof(v));
    return v;
}

}  // namespace

CEffectObject* CreateAttachedEffect(const Mat4* ownerMatrix, int32_t effectNumber, int32_t mode, uint64_t animationMask)
{
    // Tested before the allocation, so no node is made without a list to take it. Callers must
    // accept null; Track ignores it.
    if (!g_pEffectManager || !g_pEffectManager->effectRoot || !ownerMatrix)
        return nullptr;
    CEffectObject* effect = new CEffectObject(ownerMatrix, effectNumber);
    effect->objectType = kEffectObjectType;
    effect->word = mode;
    effect->SetBodyCondition(animationMask);
    return static_cast<CEffectObject*>(g_pEffectManager->effectRoot->AddChild(effect));
}

CCharacterSelectScene::CCharacterSelectScene(ISelectScreenOwner* o) : owner(o)
{
    // These arrays and the mount arrays have no initialiser in the class, so they get their
    // identity values here.
    for (int k = 0; k < kMaxUnits; ++k)
        topMatrices[k] = slotMatrices[k] = MatIdentity();
    for (PreviewUnit& u : createUnits)
        for (int i = 0; i < kSelectMounts; ++i)
            u.mountMatrices[i] = u.mountLocal[i] = MatIdentity();
    for (PreviewUnit& u : selectUnits)
        for (int i = 0; i < kSelectMounts; ++i)
            u.mountMatrices[i] = u.mountLocal[i] = MatIdentity();
}

CCharacterSelectScene::~CCharacterSelectScene()
{
    ReleasePreviewEffects();
}

// ---- device lifecycle ----------------------------------------------------------------

int32_t CCharacterSelectScene::InitDeviceObjects()
{
    static const char* const kFiles[4] = {"select_t.obj", "select_m.obj", "select_l.obj", "select_b.obj"};
    std::unique_ptr<CSelectStageMesh>* meshes[4] = {&meshTop, &meshMiddle, &meshRing, &meshBase};
    for (int i = 0; i < 4; ++i) {
        // Without the hook the mesh pointers stay as they are; the drawing and device methods skip
        // null ones.
        if (!g_selectSceneDevice.makeStageMesh)
            break;
        *meshes[i] = g_selectSceneDevice.makeStageMesh();
        if (*meshes[i]) {
            // Plain concatenation, so stageFolder must end with a separator.
            const std::string path = stageFolder + kFiles[i];
            (*meshes[i])->Load(path.c_str());
        }
    }
    // Picking ignores an unselected unit whose model number is 0, so the creation units can be
    // picked only after this has run. The select units' numbers are not set here.
    for (int i = 0; i < kCreateUnits; ++i)
        createUnits[i].modelNumber = GetUnitModelNumber(2, 0, kGearMasks[i], 0);
    carouselMatrix = MatIdentity();
    stageMatrix = MatIdentity();
    return 0;
}

int32_t CCharacterSelectScene::RestoreDeviceObjects()
{
    for (auto* m : {&meshTop, &meshMiddle, &meshRing, &meshBase})
        if (*m)
            (*m)->RestoreDeviceObjects();
    restored = 1;
    return 0;
}

int32_t CCharacterSelectScene::InvalidateDeviceObjects()
{
    for (auto* m : {&meshTop, &meshMiddle, &meshRing, &meshBase})
        if (*m)
            (*m)->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CCharacterSelectScene::DeleteDeviceObjects()
{
    for (auto* m : {&meshTop, &meshMiddle, &meshRing, &meshBase})
        if (*m) {
            (*m)->DeleteDeviceObjects();
            // The mesh frees its device objects first, since reset destroys it. The null pointer
            // left behind makes later device calls and Render pass it by.
            m->reset();
        }
    return 0;
}

void CCharacterSelectScene::Render()
{
    if (g_selectSceneDevice.setStageRenderStates)
        g_selectSceneDevice.setStageRenderStates();
    // unitCount is a public member, so the second test keeps k inside the matrix arrays. Tops and
    // middles are drawn once per unit, ring and base once for the whole stage.
    for (int k = 0; k < unitCount && k < kMaxUnits; ++k) {
        if (meshTop)
            meshTop->Draw(topMatrices[k]);
        if (meshMiddle)
            meshMiddle->Draw(slotMatrices[k]);
    }
    if (meshRing)
        meshRing->Draw(carouselMatrix);
    if (meshBase)
        meshBase->Draw(stageMatrix);
}

// ---- layout --------------------------------------------------------------------------

CCharacterSelectScene::PreviewUnit* CCharacterSelectScene::Units()
{
    // Only a count of 3 chooses the select units; any other value falls to the creation units.
    // UnitLimit makes the same choice and must stay in step with it.
    return unitCount == kSelectSlots ? selectUnits : createUnits;
}

const CCharacterSelectScene::PreviewUnit* CCharacterSelectScene::Units() const
{
    return unitCount == kSelectSlots ? selectUnits : createUnits;
}

int CCharacterSelectScene::UnitLimit() const
{
    const int limit = unitCount == kSelectSlots ? kSelectSlots : kCreateUnits;
    // Caps the count at the size of the chosen array: a unitCount of 9 gives 4, and 2 gives 2.
    return unitCount < limit ? unitCount : limit;
}

Vec3 CCharacterSelectScene::UnitPosition(int index) const
{
    if (index < 0 || index >= UnitLimit())
        return Vec3();
    const Mat4& m = Units()[index].unitMatrix;
    return Vec3(m.m[3][0], m.m[3][1], m.m[3][2]);
}

// Unit k's place: its slot rotation (already holding the carousel), its position, its top.
void CCharacterSelectScene::PlaceUnit(PreviewUnit* units, int k, bool resetFacing, const Mat4& slot)
{
    // The slot rotation moves only the position. Facing is not turned with it, so a unit keeps
    // looking along -Y wherever it stands on the circle. With resetFacing false, any turn already
    // in the matrix survives.
    const Vec3 position = Vec3TransformCoord(kStandPoint, slot);
    if (resetFacing)
        units[k].unitMatrix = StandingMatrix();
    SetTranslation(&units[k].unitMatrix, position);
}

void CCharacterSelectScene::LayOut(PreviewUnit* units, int count, float step)
{
    for (int k = 0; k < count; ++k)
        PlaceUnit(units, k, true, RotationZ(static_cast<float>(k) * step));
}

void CCharacterSelectScene::SetMode(int count)
{
    // Other counts are ignored and the current mode stays. This also keeps zero out of the
    // divisions by unitCount.
    if (count != kSelectSlots && count != kCreateUnits)
        return;
    unitCount = count;
    // The eye starts at the far point and glides in over the next ticks. viewMatrix and
    // projectionMatrix change only when TickBy reaches UpdateCamera.
    cameraEye = kEyeStart;
    eyeTarget = kEyeNear;
    lookAtPoint = kLookAt;
    selectedIndex = 0;
    previousIndex = -1;
    turnDirection = 0;
    turnDelay = 0.0f;
    carouselAngle = targetAngle = spinAngle = unwindAngle = 0.0f;
    carouselMatrix = MatIdentity();
    const float step = kTwoPi / static_cast<float>(count);
    LayOut(createUnits, kCreateUnits, step);
    LayOut(selectUnits, kSelectSlots, kSelectStep);
    for (int k = 0; k < kMaxUnits; ++k) {
        slotMatrices[k] = RotationZ(static_cast<float>(k) * step);
        const Vec3 p = Vec3TransformCoord(kStandPoint, slotMatrices[k]);
        topMatrices[k] = MatTranslation(p.x, p.y, p.z - kTopDrop);
    }
    // selectedIndex was reset to 0 above, so the owner receives gear mask 1 here.
    if (count == kCreateUnits && owner) {
        owner->SetCreateGear(GetSelectedGearMask());
        owner->ClearCreateName();
    }
}

uint16_t CCharacterSelectScene::GetSelectedGearMask() const
{
    if (selectedIndex < 0 || selectedIndex > 3)
        return 0;
    // Four bits per index: index 2 gives 1 << 8 = 256.
    return static_cast<uint16_t>(1u << (4 * selectedIndex));
}

// ---- turning -------------------------------------------------------------------------

void CCharacterSelectScene::StartTurn(int direction)
{
    // One turn at a time: a second call changes nothing, so previousIndex and targetAngle still
    // describe the turn under way.
    if (turnDirection != 0)
        return;
    const float step = kTwoPi / static_cast<float>(unitCount);
    eyeTarget = kEyeStart;
    turnDelay = kTurnDelay;
    // Callers must write the new selectedIndex only after this call, or the wrong unit would be
    // unwound.
    previousIndex = selectedIndex;
    // Direction 1 lowers the angle and brings the next higher index to the front. With three
    // slots, slot 1 sits at +2.094, and a target of -2.094 cancels that. The angle is never
    // wrapped, so it adds up over successive turns.
    targetAngle += direction == 1 ? -step : step;
    turnDirection = direction;
    // Whole turns need no undoing, so only the remainder is kept: a spin of 7.0 leaves 7.0 - 6.283
    // = 0.717 to unwind.
    unwindAngle = spinAngle - std::trunc(spinAngle / kTwoPi) * kTwoPi;
    spinAngle = 0.0f;
}

// Turns unit `index` about its own vertical axis (the body about its local up, the top
// about Z), keeping its place.
void CCharacterSelectScene::TurnUnit(int index, float angle)
{
    if (index < 0 || index >= UnitLimit())
        return;
    PreviewUnit& u = Units()[index];
    // The rotation is multiplied on the left, so it acts in the unit's own frame and leaves the
    // translation row unchanged. The same holds for the top below.
    u.unitMatrix = MatMultiply(MatRotationY(angle), u.unitMatrix);
    if (index < kMaxUnits)
        topMatrices[index] = MatMultiply(RotationZ(angle), topMatrices[index]);
}

void CCharacterSelectScene::Tick()
{
    TickBy(owner ? owner->FrameTime() : 0.0f);
}

void CCharacterSelectScene::TickBy(float dt)
{
    // At 120 units per second the limit is reached at dt of about 0.417 s. The negated test also
    // rejects a NaN, which would otherwise spread into the camera and angles.
    if (!(dt * kEyeSpeed <= kFrozenFrame))
        return;

    // The camera glides towards its target.
    const Vec3 toTarget = eyeTarget - cameraEye;
    const float remaining = Vec3Length(toTarget);
    const float move = dt * kEyeSpeed;
    // Snapping when the target is within reach prevents overshoot. It also covers a remaining
    // distance of zero, which would be a division by zero below.
    if (remaining <= move)
        cameraEye = eyeTarget;
    else
        cameraEye = cameraEye + toTarget * (move / remaining);

    // At rest the selected unit spins at one radian per second. spinAngle records how much, so
    // that StartTurn knows what has to be undone.
    if (turnDirection == 0) {
        TurnUnit(selectedIndex, dt);
        spinAngle += dt;
    } else {
        // The start sound plays on the one frame where the delay passes from waiting to negative,
        // and the carousel begins to move in that same frame.
        const bool wasWaiting = turnDelay >= 0.0f;
        turnDelay -= dt;
        if (wasWaiting && turnDelay < 0.0f && owner)
            owner->PlaySound(kSoundTurnStart);
        if (turnDelay < 0.0f)
            MoveCarousel(dt);
    }

    // Unwinding runs apart from the carousel and can outlast it: 6 radians take 2 s at 3 per
    // second, while the delay and a one-step turn take about 1.55 s.
    if (previousIndex != -1) {
        unwindAngle -= kUnwindSpeed * dt;
        TurnUnit(previousIndex, -kUnwindSpeed * dt);
        if (unwindAngle < 0.0f) {
            previousIndex = -1;
            unwindAngle = 0.0f;
        }
    }
    UpdateCamera();
}

void CCharacterSelectScene::MoveCarousel(float dt)
{
    // Both modes take the same time for one step: 2.094 / 2.0 and 1.571 / 1.5 are each about 1.05
    // s.
    const float speed = unitCount == kSelectSlots ? 2.0f : 1.5f;
    const float step = speed * dt;
    // The last step is clamped to the target itself, which is what lets the exact float comparison
    // below detect arrival.
    if (carouselAngle < targetAngle)
        carouselAngle = carouselAngle + step >= targetAngle ? targetAngle : carouselAngle + step;
    else
        carouselAngle = carouselAngle - step <= targetAngle ? targetAngle : carouselAngle - step;
    if (carouselAngle == targetAngle) {
        turnDirection = 0;
        if (owner)
            owner->PlaySound(kSoundTurnEnd);
        // The eye comes forward again only if its target is still the one StartTurn set; a
        // different target is left alone.
        if (SameVec(eyeTarget, kEyeStart))
            eyeTarget = kEyeNear;
    }
    carouselMatrix = RotationZ(carouselAngle);
    const float unitStep = kTwoPi / static_cast<float>(unitCount);
    PreviewUnit* units = Units();
    for (int k = 0; k < UnitLimit(); ++k) {
        slotMatrices[k] = MatMultiply(RotationZ(static_cast<float>(k) * unitStep), carouselMatrix);
        // The unit still unwinding keeps its current facing; resetting it would make it snap to
        // the front at once. The others get the standing matrix again.
        PlaceUnit(units, k, k != previousIndex, slotMatrices[k]);
        const Vec3 p = Vec3TransformCoord(kStandPoint, slotMatrices[k]);
        topMatrices[k] = MatTranslation(p.x, p.y, p.z - kTopDrop);
    }
}

void CCharacterSelectScene::UpdateCamera()
{
    constexpr float kFieldOfView = 0.7853982f, kAspect = 1.333f, kNear = 1.0f, kFar = 100000.0f;
    // Both matrices are stored whether or not the hooks are set, since PickUnit reads them to undo
    // the camera.
    viewMatrix = MatLookAtLH(cameraEye, lookAtPoint, kUp);
    projectionMatrix = Perspective(kFieldOfView, kAspect, kNear, kFar);
    if (g_selectSceneDevice.setViewCamera)
        g_selectSceneDevice.setViewCamera(cameraEye, lookAtPoint, kUp, kFieldOfView, kAspect, kNear, kFar);
    if (g_selectSceneDevice.setCamera)
        g_selectSceneDevice.setCamera(viewMatrix, projectionMatrix);
}

// ---- selection -----------------------------------------------------------------------

bool CCharacterSelectScene::SlotUsed(int slot) const
{
    // A missing owner or summary counts as an empty slot, just like a unique number of 0.
    const CharacterSummary* s = owner ? owner->SlotSummary(slot) : nullptr;
    return s && s->characterUniqueNumber != 0;
}

bool CCharacterSelectScene::SlotRecordLoaded(int slot) const
{
    const CharacterRecord* r = owner ? owner->SlotRecord(slot) : nullptr;
    return r && r->characterUniqueNumber != 0;
}

void CCharacterSelectScene::RequestRecord(int slot)
{
    // Nothing is sent in creation mode or when the full record is already present, so callers may
    // call this on every selection.
    if (unitCount != kSelectSlots || !owner || SlotRecordLoaded(slot))
        return;
    const CharacterSummary* s = owner->SlotSummary(slot);
    if (!s || s->characterUniqueNumber == 0)
        return;
    // Account number in bytes 0 to 3, character number in bytes 4 to 7, both in the machine's byte
    // order.
    uint8_t body[8];
    const uint32_t account = owner->AccountUniqueNumber();
    const uint32_t character = s->characterUniqueNumber;
    std::memcpy(body, &account, 4);
    std::memcpy(body + 4, &character, 4);
    owner->SendFieldRequest(kGetCharacter, body, sizeof(body));
}

int CCharacterSelectScene::DirectionTowards(int index) const
{
    // With three slots, going from 0 to 2 gives d = -2 and direction 2: slot 2 at 4.189 plus a
    // turn of 2.094 makes 6.283, a full circle, which is the front. With four units the matching
    // wrap is 0 to 3, where d = -3.
    const int d = selectedIndex - index;
    if (unitCount == kSelectSlots)
        return d == -2 || d == 1 ? 2 : 1;
    return d == -3 || d == 1 ? 2 : 1;
}

void CCharacterSelectScene::SelectSlot(int index)
{
    if (index < 0 || index >= UnitLimit())
        return;
    // Choosing the unit already in front turns nothing: a turn would carry it away.
    if (turnDirection == 0 && index != selectedIndex)
        StartTurn(DirectionTowards(index));
    // Written after StartTurn, which has just read the old value.
    selectedIndex = index;
    RequestRecord(index);
    if (owner)
        owner->PlaySound(kSoundSelect);
}

void CCharacterSelectScene::StepByKey(int direction)
{
    const int count = UnitLimit();
    if (count <= 0)
        return;
    // Adding count before subtracting 1 keeps the left operand of % from going negative: from 0
    // with three slots, (0 + 3 - 1) % 3 = 2.
    const int next = direction == 1 ? (selectedIndex + 1) % count : (selectedIndex + count - 1) % count;
    // An empty neighbour ends the step; the key does not skip on to the slot behind it. This comes
    // before any change, so a refused step has no effect.
    if (unitCount == kSelectSlots && !SlotUsed(next))
        return;
    if (owner)
        owner->ResetCreateTip();
    // The caller must have checked that no turn is running: StartTurn would do nothing then, while
    // selectedIndex would still move on.
    StartTurn(direction);
    selectedIndex = next;
    if (unitCount == kCreateUnits) {
        if (owner) {
            owner->SetCreateGear(GetSelectedGearMask());
            owner->RestartFade();
        }
    } else {
        RequestRecord(next);
    }
    if (owner)
        owner->PlaySound(kSoundSelect);
}

bool CCharacterSelectScene::NearCentre(intptr_t lParam) const
{
    int32_t x = 0, y = 0;
    DecodeMousePoint(lParam, &x, &y);
    // owner is used unchecked from here on; WndProc returns early without one.
    owner->MirrorMousePoint(&x, &y);
    const uint32_t w = owner->ScreenWidth(), h = owner->ScreenHeight();
    const double dx = static_cast<double>(x) - static_cast<double>(w / 2);
    const double dy = static_cast<double>(y) - static_cast<double>(h / 2);
    // A circle with a radius of a quarter of the screen width: at 800 x 600 it is centred on (400,
    // 300) with radius 200.
    return std::sqrt(dx * dx + dy * dy) < static_cast<double>(w / 4);
}

int CCharacterSelectScene::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!owner)
        return 1;
    switch (message) {
    case kKeyDown:
        // The left arrow steps to the next higher index and the right arrow to the lower one, both
        // wrapping round. Keys are ignored during a turn.
        if (turnDirection == 0 && wParam == kLeftArrow)
            StepByKey(1);
        else if (turnDirection == 0 && wParam == kRightArrow)
            StepByKey(2);
        return 1;
    case kMouseMove:
        if (NearCentre(lParam)) {
            owner->SetCursorPicture(1);
            return 2;
        }
        owner->SetCursorPicture(0);
        return 1;
    case kLeftButtonDown: {
        if (turnDirection != 0)
            return 1;
        // PickUnit may already have started the turn when it returns, and it needed the old
        // selectedIndex for that, so the new index is stored only afterwards.
        const int index = PickUnit(lParam);
        if (index < 0 || index >= UnitLimit() || index == selectedIndex)
            return 1;
        selectedIndex = index;
        owner->ResetCreateTip();
        if (unitCount == kCreateUnits)
            owner->SetCreateGear(GetSelectedGearMask());
        else
            RequestRecord(index);
        owner->PlaySound(kSoundSelect);
        return 1;
    }
    case kLeftButtonDoubleClick:
        // A double click starts the game only on the select screen, near the centre, and while the
        // delete question is closed.
        if (unitCount == kSelectSlots && !owner->IsDeleteQuestionOpen() && NearCentre(lParam))
            owner->StartGame();
        return 1;
    default:
        return 1;
    }
}

// ---- picking -------------------------------------------------------------------------

int CCharacterSelectScene::PickUnit(intptr_t lParam)
{
    if (!owner)
        return -1;
    int32_t x = 0, y = 0;
    DecodeMousePoint(lParam, &x, &y);
    owner->MirrorMousePoint(&x, &y);
    return PickUnitAt(x, y, viewMatrix, projectionMatrix);
}

int CCharacterSelectScene::PickUnitAt(int32_t x, int32_t y, const Mat4& view, const Mat4& projection)
{
    const uint32_t w = owner ? owner->ScreenWidth() : 800;
    const uint32_t h = owner ? owner->ScreenHeight() : 600;
    if (w == 0 || h == 0 || projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f)
        return -1;
    // Maps the pixel to -1..1 and divides by the projection scale, giving the view-space x at
    // depth 1. At a width of 800, x = 400 gives 0. Screen y grows downwards, hence the minus sign
    // on the next line.
    const float px = (2.0f * static_cast<float>(x) / static_cast<float>(w) - 1.0f) / projection.m[0][0];
    const float py = -(2.0f * static_cast<float>(y) / static_cast<float>(h) - 1.0f) / projection.m[1][1];
    Mat4 inverse;
    if (!MatInverse(view, &inverse))
        return -1;
    // The translation row of the inverted view is the eye position; the direction takes only the
    // rotation.
    const Vec3 origin(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
    Vec3 direction = Vec3TransformNormal(Vec3(px, py, 1.0f), inverse);
    const float length = Vec3Length(direction);
    if (!(length > 0.0f) || !std::isfinite(length))
        return -1;
    direction = direction * (1.0f / length);

    // Where the ray meets the plane Y = -3, a whole number of units along it.
    if (!(std::fabs(direction.y) >= kParallelRay))
        return -1;
    float d = std::fabs(direction.y);
    if (origin.y + 3.0f < 0.0f)
        d = -d;
    // Rounding in the normalisation can leave a component slightly above 1.
    if (d > 1.0f)
        d = 1.0f;
    // With the eye at y = -90.536 and d = -0.8, this is -87.536 / -0.8 = 109.42, cut to 109 units
    // along the ray.
    const float along = std::fabs(std::trunc((cameraEye.y + 3.0f) / d));
    if (!std::isfinite(along))
        return -1;
    const Vec3 pick = origin + direction * along;

    const PreviewUnit* units = Units();
    for (int k = 0; k < UnitLimit(); ++k) {
        Vec3 p = UnitPosition(k);
        // The plane faces the camera: units are compared by their place across it (x and
        // height); the select slots stand on taller pedestals, so their mark sits lower.
        if (unitCount == kSelectSlots)
            p.z -= kSelectPickDrop;
        // At rest the three select slots have x of about 0 and plus or minus 31.5. That is more
        // than twice the pick radius, so their circles do not overlap.
        const float dx = p.x - pick.x, dz = p.z - pick.z;
        if (std::sqrt(dx * dx + dz * dz) >= kPickRadius)
            continue;
        // The unit already selected is reported without starting a turn; WndProc then sees the
        // same index and does nothing more.
        if (k == selectedIndex)
            return k;
        if (units[k].modelNumber == 0)
            continue;
        if (turnDirection == 0)
            StartTurn(DirectionTowards(k));
        if (unitCount == kCreateUnits && owner)
            owner->RestartFade();
        return k;
    }
    return -1;
}

// ---- preview units -------------------------------------------------------------------

void CCharacterSelectScene::Track(CEffectObject* effect)
{
    if (effect)
        previewEffects.push_back(effect);
}

// The effects live in the application's effect list; the scene ends those it made that
// are still there and unhooks them from its matrices, which die with the scene.
void CCharacterSelectScene::ReleasePreviewEffects()
{
    if (!previewEffects.empty() && g_pEffectManager && g_pEffectManager->effectRoot) {
        for (CNodeBase* n = g_pEffectManager->effectRoot->firstChild; n; n = n->next) {
            // Stored pointers are only compared with nodes still in the list, never followed
            // themselves, because an effect may have gone since it was made. A match is marked
            // dead but stays linked, so the walk can go on through next.
            for (CEffectObject* e : previewEffects)
                if (n == e) {
                    e->alive = 0;
                    e->poseMatrix = nullptr;
                }
        }
    }
    previewEffects.clear();
    backgroundEffect = nullptr;
    // ReadMounts follows body, so it must not keep pointing at an effect that has been given up.
    for (PreviewUnit& u : createUnits)
        u.body = nullptr;
    for (PreviewUnit& u : selectUnits)
        u.body = nullptr;
}

void CCharacterSelectScene::ReadMounts(PreviewUnit& unit, int mounts)
{
    for (int i = 0; i < mounts; ++i) {
        unit.mountLocal[i] = MatIdentity();
        // A body without an effect set leaves the identity, which puts the mount at the unit's own
        // origin.
        if (unit.body && unit.body->effectSet)
            unit.mountLocal[i] = unit.body->effectSet->GetEffectMatrix(kMountCondition, kMountNames[i]);
        unit.mountMatrices[i] = MatMultiply(unit.mountLocal[i], unit.unitMatrix);
    }
}

void CCharacterSelectScene::UpdateMounts(PreviewUnit& unit, int mounts)
{
    // Attachments hold the addresses of these matrices, so they move when the values are rewritten
    // in place. The local part stays as ReadMounts stored it; only the unit matrix changes between
    // frames.
    for (int i = 0; i < mounts; ++i)
        unit.mountMatrices[i] = MatMultiply(unit.mountLocal[i], unit.unitMatrix);
}

void CCharacterSelectScene::BuildCreateUnits()
{
    // Ends the earlier set first, so a rebuild does not leave two of each effect in the list.
    ReleasePreviewEffects();
    backgroundMatrix = stageMatrix;
    backgroundEffect = CreateAttachedEffect(&backgroundMatrix, kBackgroundEffect, 2, 2);
    Track(backgroundEffect);
    for (int i = 0; i < kCreateUnits; ++i) {
        PreviewUnit& u = createUnits[i];
        const uint16_t gear = kGearMasks[i];
        // Ten bits apart per gear: i = 1 gives 2048 and i = 3 gives 2147483648, which is why the
        // literal is 64 bits wide.
        const uint64_t mask = 2ull << (10 * i);
        u.body = CreateAttachedEffect(&u.unitMatrix, 12000100 + 1000 * i, 1, 2);
        Track(u.body);
        // Must follow the creation of the body, whose effect set supplies the mount points.
        ReadMounts(u, kCreateMounts);
        const int32_t weapon = static_cast<int32_t>(GetDefaultPreviewWeapon(gear));
        Track(CreateAttachedEffect(&u.mountMatrices[0], weapon + 100000, 1, mask));
        Track(CreateAttachedEffect(&u.mountMatrices[1], weapon + 100001, 1, mask));
        Track(CreateAttachedEffect(&u.unitMatrix, static_cast<int32_t>(GetDefaultPreviewPart(gear)), 1, 2));
    }
    modelsBuilt = 1;
}

void CCharacterSelectScene::BuildSelectUnits()
{
    ReleasePreviewEffects();
    for (int slot = 0; slot < kSelectSlots; ++slot) {
        PreviewUnit& u = selectUnits[slot];
        const CharacterSummary* s = owner ? owner->SlotSummary(slot) : nullptr;
        // A non-null summary also proves that owner is set, so the owner calls below need no test
        // of their own. A skipped slot keeps the null body left by the release.
        if (u.modelNumber == 0 || !s)
            continue;
        const uint64_t mask = 2ull << (10 * GetGearIndex(s->unitKind));
        // The last two decimal digits of the word, with 0 replaced by 1: 1207 gives 7 and 1200
        // gives 1.
        const int32_t variant = static_cast<int32_t>(GearWord(*s, 56) % 100) ? static_cast<int32_t>(GearWord(*s, 56) % 100) : 1;
        const ItemInfo* armour = GearWord(*s, 52) ? owner->FindItemInfo(GearWord(*s, 52)) : nullptr;
        // Without an armour record, the body falls back to the model number already stored for the
        // slot.
        const uint32_t body = armour ? GetUnitModelNumber(owner->MachineLevel(), armour->modelNumber, s->unitKind, 0)
                                     : u.modelNumber;
        u.body = CreateAttachedEffect(&u.unitMatrix, static_cast<int32_t>(body), variant, mask);
        Track(u.body);
        ReadMounts(u, kSelectMounts);

        const ItemInfo* standard = GearWord(*s, 40) ? owner->FindItemInfo(GearWord(*s, 40)) : nullptr;
        if (standard && standard->kind <= 7) {
            const int32_t m = static_cast<int32_t>(standard->modelNumber);
            Track(CreateAttachedEffect(&u.mountMatrices[0], m + 100000, variant, mask));
            // Unit kind 256 gets this item on the first mount only; the other kinds get a pair
            // with consecutive effect numbers.
            if (s->unitKind != 256)
                Track(CreateAttachedEffect(&u.mountMatrices[1], m + 100001, variant, mask));
        }
        const ItemInfo* advanced = GearWord(*s, 48) ? owner->FindItemInfo(GearWord(*s, 48)) : nullptr;
        // Kinds 8 to 11 are shown as a pair on mounts 2 and 3, kinds 12 to 15 as one effect on the
        // unit itself. Other kinds add nothing.
        if (advanced && advanced->kind >= 8 && advanced->kind <= 11) {
            const int32_t m = static_cast<int32_t>(advanced->modelNumber);
            Track(CreateAttachedEffect(&u.mountMatrices[2], m - 700000, variant, mask));
            Track(CreateAttachedEffect(&u.mountMatrices[3], m - 699999, variant, mask));
        } else if (advanced && advanced->kind >= 12 && advanced->kind <= 15) {
            Track(CreateAttachedEffect(&u.unitMatrix, static_cast<int32_t>(advanced->modelNumber) - 700000, variant, mask));
        }
        // This word is only tested for being non-zero; the effect number comes from the armour's
        // model. The same applies to the word at 64 below.
        if (armour && GearWord(*s, 32) != 0)
            Track(CreateAttachedEffect(&u.unitMatrix, static_cast<int32_t>(armour->modelNumber) + 500000, variant, mask));
        if (armour && GearWord(*s, 64) != 0)
            Track(CreateAttachedEffect(&u.unitMatrix, static_cast<int32_t>(armour->modelNumber), variant, mask));
    }
    modelsBuilt = 1;
}

void CCharacterSelectScene::RenderCreateUnits()
{
    // Both modes share this flag, so while it is set neither builds again. Code that changes the
    // slots must clear it to have the effects remade. This method draws nothing itself; it only
    // builds and then refreshes the mount matrices.
    if (!modelsBuilt)
        BuildCreateUnits();
    for (PreviewUnit& u : createUnits)
        UpdateMounts(u, kCreateMounts);
}

void CCharacterSelectScene::RenderSelectUnits()
{
    if (!modelsBuilt)
        BuildSelectUnits();
    for (int slot = 0; slot < kSelectSlots; ++slot)
        if (selectUnits[slot].modelNumber != 0)
            UpdateMounts(selectUnits[slot], kSelectMounts);
}
