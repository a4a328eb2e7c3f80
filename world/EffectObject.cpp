/*
 * Creates, places and ends numbered effects in the world. A constructor stores the anchor (owner
 * unit, camera, pose matrix or plain point), works out a first worldMatrix and then loads the
 * effect set named after the number, so the set starts with the placed matrix. Tick recomputes the
 * placement, hands the matrix to the set, advances it, and ends the object once the set is idle
 * and no mount claims it. A nonzero placementStop freezes the placement while the set plays on.
 * Ground height, lock-on target and item kinds come through hooks in g_effectContext, each tested
 * for null before its call.
 */
#include "world/EffectObject.h"

#include "world/EffectContext.h"
#include "world/Object3D.h"
#include "world/PoseMatrix.h"

#include <cmath>
#include <cstdio>

namespace {
const float kPi = 3.14159265f;

// Matrices here are row-vector style: row 3 holds the translation, row 1 the up axis, and row 2
// points backwards, which is why callers negate it to get a direction.
Vec3 Row(const Mat4& m, int r) { return Vec3(m.m[r][0], m.m[r][1], m.m[r][2]); }

float Degrees(float radians) { return radians * 180.0f / kPi; }

// u x v of two ground-plane vectors.
float Cross2(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }

// These four numbers lack the item digits, so PlaceOnOwner has to name them separately to send
// them to PlaceOnMount.
bool IsGearEffect(int32_t n) { return n >= 1100074 && n <= 1100077; }
}  // namespace

bool IsItemEffectNumber(int32_t n)
{
    // 7100005 passes by its millions digit 7 and 12300001 by its ten-millions digit 1, while
    // 1100002 has 1 and 0 there and fails.
    return (n / 1000000) % 10 == 7 || (n / 10000000) % 10 == 1;
}

CEffectObject::CEffectObject(CObject3D* owner, int32_t number, float ox, float oy, float oz, int32_t cockpitSlot)
    : CNodeBase(owner), effectNumber(number)
{
    offset = Vec3(ox, oy, oz);
    if (owner != nullptr) {
        // The height offset oy is left out here: it counts only for 1100002 and 1100072, where it
        // is an absolute world height, and for a free effect.
        position = owner->position + owner->side * ox + owner->direction * oz;
        direction = owner->direction;
        up = Vec3(0.0f, 1.0f, 0.0f);
        if (number == 1100002)
            position.y = oy;
        if (number == 1100072) {
            position = Vec3(ox, oy, oz);
            // For 1100072 the three offsets are a world point, and the direction runs from the
            // owner's auxPoint to it. PlaceOnOwner leaves this number alone, so this placement
            // lasts for the object's life.
            direction = offset = position - owner->auxPoint;
            up = owner->up;
        }
    } else {
        position = Vec3(ox, oy, oz);
    }
    if (number == 1100003 && owner != nullptr)
        PutOnGround();
    // Must come before Begin, which passes worldMatrix to the freshly loaded set.
    Place(position + direction, up);
    Begin(2);
    if (owner != nullptr && owner == g_effectContext.ownCraft && effectSet != nullptr)
        effectSet->SetEffectMark(cockpitSlot);
}

CEffectObject::CEffectObject(const EffectCamera* cam, int32_t number, float forward, float side, float upDistance)
    : effectNumber(number)
{
    // The camera pointer is kept, not copied, and is read again on later ticks, so it must be
    // non-null and outlive this object.
    camera = cam;
    cameraOffsets[0] = forward;
    cameraOffsets[1] = side;
    cameraOffsets[2] = upDistance;
    PlaceOnCamera();
    Begin(2);
}

CEffectObject::CEffectObject(int32_t number, float x, float y, float z, float speed, float dx, float dy, float dz)
    : effectNumber(number)
{
    position = Vec3(x, y, z);
    direction = Vec3(dx, dy, dz);
    fallSpeed = speed;
    // Crossing the x axis with the direction gives an up at right angles to it: straight down
    // (0,-1,0) yields (0,0,-1). A direction along x makes the product zero, hence the fallback.
    up = Vec3Normalize(Vec3Cross(Vec3(1.0f, 0.0f, 0.0f), direction), Vec3(0.0f, 1.0f, 0.0f));
    Place(position + direction, up);
    Begin(2);
}

CEffectObject::CEffectObject(int32_t number, float x, float y, float z) : effectNumber(number)
{
    position = Vec3(x, y, z);
    direction = Vec3(0.0f, 0.0f, 1.0f);
    up = Vec3(0.0f, -1.0f, 0.0f);
    Place(position + direction, up);
    Begin(2);
}

CEffectObject::CEffectObject(const Mat4* pose, int32_t number) : effectNumber(number)
{
    // The matrix stays the creator's and is read again in Tick, so it must outlive this object.
    poseMatrix = pose;
    if (pose != nullptr) {
        position = Row(*pose, 3);
        up = Row(*pose, 1);
        direction = -Row(*pose, 2);
        Place(position + direction, up);
    }
    char name[16];
    std::snprintf(name, sizeof(name), "%08d", number);
    LoadEffectSet(name);
    if (effectSet != nullptr)
        effectSet->SetWorldMatrix(worldMatrix);
    // The mask is only recorded, not sent to the set, so nothing is started here. That is why this
    // constructor does not go through Begin.
    mask = (number / 100000) == 72 ? 4 : 0;
}

CEffectObject::~CEffectObject()
{
    // A null name releases the current set and loads nothing.
    LoadEffectSet(nullptr);
}

void CEffectObject::Begin(BodyConditionMask startMask)
{
    objectType = kEffectObjectType;
    char name[16];
    // The set's name is the number padded to eight digits: 1100002 becomes "01100002". Even the
    // longest int32_t with its sign fits in 16 bytes.
    std::snprintf(name, sizeof(name), "%08d", effectNumber);
    LoadEffectSet(name);
    // Without a set the object ends at its first Tick: its holder may add it after
    // construction, and a node added dead would be deleted under the creator's hands.
    if (effectSet != nullptr)
        effectSet->SetWorldMatrix(worldMatrix);
    SetBodyCondition(startMask);
}

// Replaces the set. The old one is released first, device objects before the object itself, and
// effectSet stays null when the name is null or the load fails, so callers test the pointer
// afterwards.
void CEffectObject::LoadEffectSet(const char* name)
{
    objectType = kEffectObjectType;
    if (effectSet != nullptr) {
        effectSet->InvalidateDeviceObjects();
        effectSet->DeleteDeviceObjects();
        delete effectSet;
        effectSet = nullptr;
    }
    if (name == nullptr)
        return;
    CBodyConditionEffectSet* set = new CBodyConditionEffectSet;
    if (!set->Load(name)) {
        delete set;
        return;
    }
    // Stored only after a successful load, so no other method can meet a half-loaded set.
    effectSet = set;
    effectSet->InitDeviceObjects();
    effectSet->RestoreDeviceObjects();
}

void CEffectObject::SetBodyCondition(BodyConditionMask newMask)
{
    // Recorded even without a set, because PlaceLockOnMarker and PlaceFalling read the mask to
    // decide whether a change is due.
    mask = newMask;
    if (effectSet != nullptr)
        effectSet->ChangeBodyCondition(newMask);
}

void CEffectObject::RestartBodyCondition(BodyConditionMask newMask)
{
    mask = newMask;
    if (effectSet != nullptr)
        effectSet->RestartBodyCondition(newMask);
}

CObject3D* CEffectObject::Owner() const
{
    // The parent is the owner unit, although the object itself hangs in the effect root's child
    // list. The cast relies on the parent being a CObject3D or null.
    return static_cast<CObject3D*>(parent);
}

void CEffectObject::Place(const Vec3& target, const Vec3& upVector)
{
    const Vec3 look = target - position;
    // Written as a negated "greater than" so that a NaN length is refused as well as zero. One bad
    // frame then leaves worldMatrix as it was instead of filling it with NaN.
    if (!(Vec3LengthSq(look) > 0.0f) || !Vec3IsFinite(look) || !Vec3IsFinite(position) || !Vec3IsFinite(upVector))
        return;
    worldMatrix = MatPoseLookAtRH(position, target, upVector);
}

void CEffectObject::PlaceOnCamera()
{
    const EffectCamera& cam = *camera;
    // The up axis is rebuilt from the camera's side and view vectors, so the three offsets are
    // measured along the camera's own axes.
    const Vec3 u = Vec3Normalize(Vec3Cross(cam.cross, cam.view), Vec3(0.0f, 1.0f, 0.0f));
    position = cam.eye + cam.view * cameraOffsets[0] + cam.cross * cameraOffsets[1] + u * cameraOffsets[2];
    direction = cam.view;
    up = u;
    Place(position + cam.view, u);
}

void CEffectObject::PutOnGround()
{
    float y = 0.0f;
    // Only the result 1 moves the object, to one unit above the ground: ground at 12 gives y 13.
    // With any other result the height stays as the caller set it.
    if (g_effectContext.hooks.groundBelow != nullptr && g_effectContext.hooks.groundBelow(position, &y) == 1)
        position.y = y + 1.0f;
}

void CEffectObject::PlaceLockOnMarker(CObject3D* owner)
{
    // Done before the early return below, so the marker's effects are switched on even while there
    // is no target.
    if ((mask & 2) == 0)
        SetBodyCondition(2);
    Vec3 target;
    CObject3D* own = g_effectContext.ownCraft;
    if (own == nullptr || g_effectContext.hooks.lockOnTarget == nullptr || !g_effectContext.hooks.lockOnTarget(&target))
        return;
    const EffectCamera& cam = *camera;
    const Vec3 d = Vec3Normalize(target - own->position, Vec3());
    const Vec3 n = Vec3Normalize(owner->mountPose.direction, Vec3(0.0f, 0.0f, 1.0f));
    // Takes from the target direction the part along the owner's mount direction, leaving the
    // sideways part: which way the target lies off the aim.
    const Vec3 p = Vec3Normalize(d - n * Vec3Dot(d, n), Vec3());
    direction = Vec3Normalize(cam.view, Vec3(0.0f, 0.0f, 1.0f));
    Vec3 u = Vec3Normalize(cam.up, Vec3(0.0f, 1.0f, 0.0f));
    // The marker sits 50 units ahead of the eye, pushed 11.5 units towards the target's side, so
    // it circles the view centre as the target moves around.
    position = cam.eye + direction * 50.0f + p * 11.5f;
    const float dot = Vec3Dot(p, u);
    float a = dot >= 1.0f ? 0.0f : ClampedAcos(dot);
    // The arc cosine gives an angle without a sign. It is negated when the target leans to the
    // craft's side vector, so that the marker's up turns the right way round the view axis.
    if (ClampedAcos(Vec3Dot(p, own->side)) < kPi / 2.0f)
        a = -a;
    up = Vec3TransformNormal(u, MatRotationAxisOrIdentity(direction, a));
    Place(position + direction, up);
}

void CEffectObject::TurnToOwnerHeading(CObject3D* owner)
{
    const EffectCamera& cam = *camera;
    // Heading and reversed view are both flattened onto the ground plane, so pitch and roll have
    // no part in the angle.
    const Vec3 h = Vec3Normalize(Vec3(owner->worldMatrix.m[2][0], 0.0f, owner->worldMatrix.m[2][2]), Vec3());
    const Vec3 c = Vec3Normalize(Vec3(-cam.view.x, 0.0f, -cam.view.z), Vec3());
    const float dot = Vec3Dot(h, c);
    float a = dot > 1.0f ? 0.0f : ClampedAcos(dot);
    if (a == 0.0f)
        return;
    // The sign: whether the heading lies in the ground-plane triangle of the reversed
    // view, the camera's side and their sum.
    const Vec3 p3 = Vec3Normalize(Vec3(h.x, h.z, 0.0f), Vec3());
    const Vec3 q3 = Vec3Normalize(Vec3(-cam.view.x, -cam.view.z, 0.0f), Vec3());
    const Vec3 r3 = Vec3Normalize(Vec3(cam.cross.x, cam.cross.z, 0.0f), Vec3());
    const float px = p3.x, py = p3.y, qx = q3.x, qy = q3.y, rx = r3.x, ry = r3.y;
    const float sx = qx + rx, sy = qy + ry;
    // A point is inside the triangle when the three cross products share a sign. With view (1,0)
    // and side (0,1), heading (0.71,0.71) gives about -0.41, -0.29, -0.29 and is inside; heading
    // (0.71,-0.71) gives 1.0 and -1.71 for the first two and is outside.
    const float c1 = Cross2(rx - qx, ry - qy, px - qx, py - qy);
    const float c2 = Cross2(sx - rx, sy - ry, px - rx, py - ry);
    const float c3 = Cross2(qx - sx, qy - sy, px - sx, py - sy);
    if ((c1 >= 0.0f && c2 >= 0.0f && c3 >= 0.0f) || (c1 <= 0.0f && c2 <= 0.0f && c3 <= 0.0f))
        a = -a;
    // Multiplied on the left, the turn acts in the effect's local space and leaves its world
    // position alone.
    worldMatrix = MatMultiply(MatRotationAxis(Vec3(0.0f, -1.0f, 0.0f), a), worldMatrix);
}

// Returns an index from 0 to 3 into attachMatrices, not the mount constant itself, or -1 when this
// object is in none of the four weapon mounts.
int CEffectObject::MountSlotOf(const CObject3D* owner) const
{
    static const int kSlots[] = {kMountPrimary0, kMountPrimary1, kMountSecondary0, kMountSecondary1};
    for (int i = 0; i < 4; ++i)
        if (owner->mountObjects[kSlots[i]] == this)
            return i;
    return -1;
}

void CEffectObject::PlaceOnMount(CObject3D* owner)
{
    const EffectContext& ctx = g_effectContext;
    const uint32_t unitKind = ctx.hooks.unitKindOf != nullptr ? ctx.hooks.unitKindOf(owner) : 0;
    const bool turretOwner = (owner->objectType == 1 || owner->objectType == 2) && (unitKind & 0xF00) != 0;
    const bool turretSlot = owner->mountObjects[kMountPrimary0] == this || owner->mountObjects[kMountType1] == this;
    if (turretOwner && turretSlot) {
        // The attach matrix goes first: it is relative to the unit, and the unit's world matrix
        // then carries it into the world.
        const Mat4 m = MatMultiply(owner->attachMatrices[0], owner->worldMatrix);
        position = Row(m, 3);
        if (owner->objectType == 2 || ctx.weaponMode == 2) {
            const Vec3 u = Row(m, 1);
            Vec3 a = owner->mountPose.direction;
            const float uu = Vec3Dot(u, u);
            // Flattens the aim onto the plane square to u. The division by u·u is needed because u
            // comes straight from a matrix row and may not have unit length.
            const Vec3 d = Vec3Normalize(uu > 0.0f ? a - u * (Vec3Dot(a, u) / uu) : a, direction);
            a = Vec3Normalize(a, d);
            const float dot = Vec3Dot(a, d);
            float angle = dot > 1.0f ? 0.0f : ClampedAcos(dot);
            const Vec3 ud = Vec3Cross(u, d);
            // This normal tells up from down. With u along y and d along z it is (1,1,1) before
            // scaling: an aim raised by 30 degrees gives a positive dot product, a lowered one a
            // negative, and the angle then becomes 0.
            const Vec3 normal = Vec3Normalize(Vec3Cross(ud - d, u - d), Vec3());
            if (!(Vec3Dot(normal, a - d) > 0.0f))
                angle = 0.0f;
            // The elevation is cut to whole degrees before scaling: 12.7 degrees gives e = 12 and
            // the parameter 120.1.
            const int e = static_cast<int>(Degrees(angle));
            if (effectSet != nullptr)
                effectSet->SetMeshParameter(float(e) * 10.0f + 0.1f);
            direction = d;
            up = u;
            Place(position + d, u);
            return;
        }
        // The own craft's turret follows the aim point on screen.
        const Vec3 u = Vec3Normalize(Row(m, 1), up);
        up = u;
        const Vec3 n = Vec3Normalize(-Row(m, 2), direction);
        const Vec3 a = Vec3Normalize(owner->mountPose.direction, n);
        const Vec3 x = Vec3Normalize(Vec3Cross(u, n), Vec3(1.0f, 0.0f, 0.0f));
        // Without its sideways part the aim lies in the plane of n and u, so the angle to n is
        // pure elevation. The fmin keeps rounding from pushing the cosine above 1.
        const Vec3 i = Vec3Normalize(a - x * Vec3Dot(a, x), n);
        const int e = static_cast<int>(Degrees(ClampedAcos(std::fmin(Vec3Dot(n, i), 1.0f))));
        if (effectSet != nullptr)
            effectSet->SetMeshParameter(Vec3Dot(a, u) > 0.0f ? float(e) * 10.0f + 0.1f : 0.1f);
        // Here the part along u goes instead, which leaves the pure left-right angle. Its sign
        // comes from the half of the screen that holds the aim point: x 300 on a 1024-wide buffer
        // is left of 512, so t is negated.
        const Vec3 j = Vec3Normalize(a - u * Vec3Dot(a, u), n);
        float t = ClampedAcos(std::fmin(Vec3Dot(n, j), 1.0f));
        if (ctx.aimPointX < float(ctx.backBufferWidth / 2))
            t = -t;
        direction = n;
        const Vec3 before = position;
        Place(position + n, u);
        // Place keeps the old matrix for a broken position. That matrix already contains the last
        // turn, so turning it again would add up frame by frame.
        if (!Vec3IsFinite(before))
            return;
        // Moves the pivot to the origin, turns and moves back, so the mesh rotates about local z
        // 2.843 and that point stays put.
        worldMatrix = MatMultiply(MatMultiply(MatMultiply(MatTranslation(0.0f, 0.0f, -2.843f), MatRotationY(t)),
                                              MatTranslation(0.0f, 0.0f, 2.843f)),
                                  worldMatrix);
        return;
    }
    const int slot = MountSlotOf(owner);
    if (slot >= 0) {
        const Mat4 m = MatMultiply(owner->attachMatrices[slot], owner->worldMatrix);
        position = Row(m, 3);
        up = Row(m, 1);
        direction = -Row(m, 2);
    } else {
        // In none of the four weapon mounts: the effect takes the unit's own pose.
        position = owner->position;
        up = Row(owner->worldMatrix, 1);
        direction = -Row(owner->worldMatrix, 2);
    }
    Place(position + direction, up);
}

void CEffectObject::PlaceOnOwner(CObject3D* owner)
{
    if (effectNumber == 1100072)
        return;
    if (IsItemEffectNumber(effectNumber) || IsGearEffect(effectNumber)) {
        PlaceOnMount(owner);
        return;
    }
    // Repeats the constructor's formula from the stored offset, so an effect does not jump between
    // its creation and its first tick.
    position = owner->position + owner->direction * offset.z + owner->side * offset.x;
    direction = owner->direction;
    up = Vec3(0.0f, 1.0f, 0.0f);
    if (effectNumber == 1100002)
        position.y = offset.y;
    if (effectNumber == 1100003)
        PutOnGround();
    Place(position + direction, up);
}

// One step of the fall. Gravity of 10 units per second squared both speeds up the object and bends
// its direction down: at dt 0.1 and speed 20 the speed becomes 21 and the step 2.1 units.
void CEffectObject::PlaceFalling(float dt)
{
    fallSpeed += 10.0f * dt;
    direction.y -= 10.0f * dt;
    direction = Vec3Normalize(direction, Vec3(0.0f, -1.0f, 0.0f));
    position = position + direction * (fallSpeed * dt);
    const EffectCamera& cam = g_effectContext.camera;
    // Looks at the eye rather than along the fall, so the effect faces the viewer all the way
    // down.
    Place(cam.eye, cam.up);
    float y = 0.0f;
    const int ground = g_effectContext.hooks.groundBelow != nullptr ? g_effectContext.hooks.groundBelow(position, &y) : -1;
    if (ground < 0) {
        // No ground answer: the mask changes but the fall goes on, so this branch runs each tick
        // and the test keeps it from sending mask 4 again.
        if (mask != 4)
            SetBodyCondition(4);
    } else if (ground == 1 && position.y <= y) {
        position.y = y;
        SetBodyCondition(4);
        // Nonzero makes Tick skip placement from now on, so the object stays where it landed while
        // the mask 4 effects play out.
        placementStop = 7;
    }
}

void CEffectObject::Tick()
{
    const float dt = g_effectContext.elapsed;
    CObject3D* owner = Owner();
    if (placementStop == 0) {
        // The order of these tests matters, as the first anchor found wins. No constructor sets
        // both owner and camera, so this pair exists when one of these fields is assigned from
        // outside.
        if (owner != nullptr && camera != nullptr) {
            if (effectNumber == 1100070) {
                PlaceLockOnMarker(owner);
            } else {
                PlaceOnCamera();
                TurnToOwnerHeading(owner);
            }
        } else if (owner != nullptr) {
            PlaceOnOwner(owner);
        } else if (camera != nullptr) {
            PlaceOnCamera();
            // These two numbers are tipped by 64 degrees about the local x axis. PlaceOnCamera has
            // just rebuilt the matrix, so the tilt does not add up.
            if (effectNumber == 1100019 || effectNumber == 1100039)
                worldMatrix = MatMultiply(MatRotationAxis(Vec3(-1.0f, 0.0f, 0.0f), 1.1170107f), worldMatrix);
        } else if (poseMatrix != nullptr) {
            if (effectNumber != 1100013) {
                position = Row(*poseMatrix, 3);
                up = Row(*poseMatrix, 1);
                direction = -Row(*poseMatrix, 2);
                Place(position + direction, up);
            }
        } else if (effectNumber == 1100040) {
            PlaceFalling(dt);
        }
    }
    if (effectSet == nullptr) {
        EndOnOwner();
        return;
    }
    effectSet->SetWorldMatrix(worldMatrix);
    if (effectNumber != 1100039)
        effectSet->Tick(dt);
    // IsStillMounted may empty a mount slot, so it must be asked last and only when no effect is
    // running.
    if (!effectSet->HasRunningEffects() && !IsStillMounted())
        EndOnOwner();
}

void CEffectObject::EndOnOwner()
{
    // The holder deletes an ended object on this very tick: the owner (alive while its
    // effects tick) must not keep it in a mount slot.
    alive = 0;
    if (CObject3D* owner = Owner()) {
        for (CEffectObject*& mount : owner->mountObjects)
            if (mount == this)
                mount = nullptr;
    }
}

bool CEffectObject::IsStillMounted()
{
    CObject3D* owner = Owner();
    if (owner == nullptr)
        return false;
    const EffectWorldHooks& hooks = g_effectContext.hooks;
    const int32_t n = effectNumber;
    if (n / 100000 == 71) {
        // Subtracting 100000 turns the effect number into the one the hook is asked about: 7100005
        // becomes 7000005. A missing hook gives -1, which fails the range test.
        const int32_t kind = hooks.itemKindOf != nullptr ? hooks.itemKindOf(n - 100000) : -1;
        return kind >= 0 && kind <= 7 && owner->mountObjects[kMountPrimary0] == this;
    }
    if (n / 100000 == 72) {
        const int32_t kind = hooks.itemKindOf != nullptr ? hooks.itemKindOf(n + 700000) : -1;
        int slot = -1;
        if (kind >= 8 && kind <= 11)
            slot = kMountSecondary0;
        else if (kind >= 12 && kind <= 15)
            slot = kMountType3;
        if (slot >= 0 && owner->mountObjects[slot] == this) {
            // Answers true once and gives up the slot, so the next call finds no match and the
            // object ends then, unless the slot has been filled with it again.
            owner->mountObjects[slot] = nullptr;
            return true;
        }
        return false;
    }
    if (n / 1000000 == 7) {
        if (owner->objectType == 1) {
            if (hooks.ownItemAt == nullptr)
                return false;
            return (hooks.ownItemAt(6) && owner->mountObjects[kMountType7] == this) ||
                   (hooks.ownItemAt(0) && owner->mountObjects[kMountType4] == this) ||
                   (hooks.ownItemAt(7) && owner->mountObjects[kMountType6] == this);
        }
        // Shown item 1 is compared with the number less 500000, so 7500003 matches an item effect
        // 7000003. The other two are compared as they are.
        if (owner->objectType == 2 && hooks.shownItemEffect != nullptr)
            return hooks.shownItemEffect(owner, 0) == n || hooks.shownItemEffect(owner, 1) == n - 500000 ||
                   hooks.shownItemEffect(owner, 2) == n;
        return false;
    }
    if (n / 10000000 == 1) {
        static const int kBySlotDigit[] = {-1, kMountPrimary0, kMountType1, kMountSecondary0, kMountType3};
        // The hundred-thousands digit picks the mount: 12300001 leaves 300001, so d is 3,
        // kMountSecondary0. Digits 0 and 5 to 9 have no mount.
        const int d = (n % 1000000) / 100000;
        if (d >= 1 && d <= 4)
            return owner->mountObjects[kBySlotDigit[d]] == this;
        return false;
    }
    return false;
}

int EndOwnerEffectObjects(CNodeBase* root, const CNodeBase* owner, int32_t effectNumber)
{
    if (root == nullptr || owner == nullptr)
        return 0;
    int ended = 0;
    for (CNodeBase* node = root->firstChild; node != nullptr; node = node->next) {
        // The type test comes first because the cast below is valid for effect objects only. Nodes
        // are marked but not unlinked, so the walk can go on safely through next.
        if (node->objectType != kEffectObjectType || node->alive == 0 || node->parent != owner)
            continue;
        if (static_cast<CEffectObject*>(node)->effectNumber != effectNumber)
            continue;
        node->alive = 0;
        ++ended;
    }
    return ended;
}

int ChangeGroundContactEffects(CNodeBase* root, CObject3D* owner, int contact, float height)
{
    if (root == nullptr || owner == nullptr)
        return 0;
    // The old effects go before the new ones are added; afterwards this call would end those too,
    // as they share number and owner.
    EndOwnerEffectObjects(root, owner, kWaterSprayEffect);
    EndOwnerEffectObjects(root, owner, kGroundDustEffect);
    if (contact == 1) {
        // The height travels as the y offset, which the constructor takes as an absolute world
        // height for this number.
        root->AddChild(new CEffectObject(owner, kWaterSprayEffect, 0.0f, height, 0.0f));
        return 1;
    }
    if (contact == 2) {
        // Two puffs under the wings, one under the middle.
        static const float kDust[3][3] = {{7.0f, -20.0f, -3.0f}, {-7.0f, -20.0f, -3.0f}, {0.0f, -20.0f, 0.0f}};
        for (const auto& at : kDust)
            root->AddChild(new CEffectObject(owner, kGroundDustEffect, at[0], at[1], at[2]));
        return 3;
    }
    return 0;
}
