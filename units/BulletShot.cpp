/*
 * Flies a bullet in a straight line and plays its end effects, driven by the state field: 0
 * flying, 7 arrived, 8 effects running out. The constructor fixes the aim point, direction and
 * path length once, so a target that moves later does not bend the flight. Tick then moves the
 * bullet, lets HitTest or the flown distance set state 7, and Impact turns that into state 8. The
 * effects come from the bullet's own effect set without a skill, and from the owner's skill effect
 * with one.
 */
#include "units/BulletShot.h"

#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/ShotRules.h"
#include "units/UnitObject.h"
#include "world/EffectObject.h"

#include <cstdio>

namespace {
const float kBulletSpeed = 3000.0f;
const float kBulletLife = 2.0f;
const float kUntargetedReach = 5000.0f;
const float kShieldGap = 15.0f;
const uint16_t kMountedKindBits = 0x0F00;   // unit-kind bits 8 to 11: a turret or gear

IUnitWorld* World() { return CUnitObject::world; }

CUnitObject* AsUnit(CObject3D* object) { return dynamic_cast<CUnitObject*>(object); }

// The per-axis scatter of an impact near an unshielded target: 0 to n - 1 units.
Vec3 Scatter(const Vec3& d, int n)
{
    // Separate locals fix the order of the random draws, which constructor arguments would leave
    // open. With n = 5, d = (0.6, 0, 0.8) and draws 4, 2, 1 the offset is (2.4, 0, 0.8).
    const float x = static_cast<float>(ShotRandom(n));
    const float y = static_cast<float>(ShotRandom(n));
    const float z = static_cast<float>(ShotRandom(n));
    return Vec3(d.x * x, d.y * y, d.z * z);
}

// The up vector of an impact frame: the surface normal, unless the bullet meets the surface
// head-on (the normal along the flight line leaves the look-at no side axis); then the
// shot's own up, as for an impact on the target.
Vec3 ImpactUp(const Vec3& normal, const Vec3& direction, const Vec3& shotUp)
{
    return Vec3Length(Vec3Cross(normal, direction)) > 1e-3f ? normal : shotUp;
}
} // namespace

CBulletShot::CBulletShot(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    owner = ownerUnit;
    speed = kBulletSpeed;
    objectType = 29;
    timer = kBulletLife;
    weaponInfo = weapon;
    skillNumber = record.skillNumber;
    IUnitWorld* w = World();
    // Index 0 stands for no target; an index the world does not know also leaves the bullet
    // untargeted.
    target = w != nullptr && record.targetIndex != 0 ? w->FindUnit(record.targetIndex) : nullptr;
    sideByte = record.sideToggle != 0 ? 1 : 0;
    if (ownerUnit == nullptr) {
        alive = 0;
        return;
    }
    position = ShotFirePoint(ownerUnit->position, sideByte == 0 ? ownerUnit->primaryMuzzle : ownerUnit->secondaryMuzzle);
    tailPoint = ownerUnit->position;
    const bool mountedKind = (ownerUnit->GetGearUnitKind() & kMountedKindBits) != 0;
    // The aim point keeps the muzzle's offset from the owner: with the owner at (0, 0, 0), the
    // muzzle at (2, 0, 0) and the target at (0, 0, 100), the bullet aims at (2, 0, 100).
    if (target != nullptr) {
        // Parallel to the owner-to-target line.
        targetPoint = position + (target->position - ownerUnit->position);
        aimed = 1;
    } else if (ownerUnit->objectType == 1 || ownerUnit->objectType == 2) {
        // A mounted weapon fires along its mount, which may point away from the craft's nose; a
        // zero mount direction falls back to the owner's.
        const Vec3 aim = mountedKind ? Vec3Normalize(ownerUnit->mountPose.direction, ownerUnit->direction)
                                     : ownerUnit->direction;
        targetPoint = position + aim * kUntargetedReach;
        aimed = 1;
    } else {
        const Vec3 recorded(record.targetPosition[0], record.targetPosition[1], record.targetPosition[2]);
        // The recorded point gets the same muzzle offset. With aimed at 0, TickFlying skips the
        // hit test, so this bullet passes through objects and ground until its path length is
        // flown.
        targetPoint = position + (recorded - ownerUnit->position);
        aimed = 0;
    }
    // Needs position already set to the muzzle, because the flash is placed there.
    MuzzleFlash(ownerUnit);
    startPoint = position;
    direction = Vec3Normalize(targetPoint - position, ownerUnit->direction);
    pathLength = Vec3Length(position - targetPoint);
    // The path ends 5 units early, so 100 becomes 95, while a path of 5 or less keeps its length.
    if (pathLength > 5.0f)
        pathLength -= 5.0f;
    state = 0;
    effectNumber = weapon != nullptr ? weapon->modelNumber : 0;
    up = Vec3(0.0f, 1.0f, 0.0f);
    worldMatrix = ShotWorldRH(position, position + direction, up);
    // Without a skill the bullet depends on its own effect set and dies at once if that fails to
    // load. With a skill it loads none here and switches the owner's skill effect to the flying
    // look instead.
    if (skillNumber == 0) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u", effectNumber);
        LoadEffectSet(name);
        if (effectSet == nullptr) {
            alive = 0;
            return;
        }
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->ChangeBodyCondition(0x40000);
        RemoveOwnerEndedSkillEffects();
    } else {
        SetOwnerSkillCondition(skillNumber, 0x40000);
    }
    NoteAttackOnOwnShip();
}

void CBulletShot::MuzzleFlash(CUnitObject* unit)
{
    const bool mountedKind = (unit->GetGearUnitKind() & kMountedKindBits) != 0;
    if (!mountedKind)
        return;
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    // Type 1 flashes unless the own weapon mode is 2, type 2 flashes in every mode, and other
    // types do not flash.
    if (unit->objectType == 1) {
        if (w->OwnWeaponMode() == 2)
            return;
    } else if (unit->objectType != 2) {
        return;
    }
    unit->mountPose.direction = Vec3Normalize(unit->mountPose.direction, unit->direction);
    CNodeBase* root = w->EffectRoot();
    if (root != nullptr)
        root->AddChild(new CEffectObject(unit, 1100072, position.x, position.y, position.z));
}

void CBulletShot::Tick()
{
    if (owner == nullptr) {
        alive = 0;
        return;
    }
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    if (state == 0) {
        if (timer > 0.0f)
            timer -= dt;
        // Two seconds at 3000 units per second cover 6000 units, so the 5000 of an untargeted shot
        // fit in, but a target farther than about 6000 is not reached.
        if (timer <= 0.0f) {
            // The life ran out before the aim point: no impact.
            state = 8;
            alive = 0;
            if (skillNumber != 0)
                RemoveOwnerSkillEffect(skillNumber);
            return;
        }
        TickFlying(dt);
    }
    // Tested before state 7 on purpose of order: Impact sets state 8 below, and its new effects
    // get at least one Pose before they are checked for having ended.
    if (state == 8) {
        if (effectSet == nullptr || !effectSet->HasRunningEffects()) {
            alive = 0;
            return;
        }
    }
    if (state == 7)
        Impact();
    Pose(dt);
}

void CBulletShot::TickFlying(float dt)
{
    // Points from the bullet back to its start, so its length is the distance flown.
    Vec3 travel = startPoint - position;
    // A raised shield stops the bullet about 15 units sooner: the added vector points the same way
    // as travel, so on a path of 995 a bullet that has flown 980 already counts as arrived.
    if (target != nullptr && target->shieldUp)
        travel = travel + Vec3Normalize(owner->position - target->position, Vec3()) * kShieldGap;
    if (aimed)
        HitTest(travel, speed * dt);
    // Ends the flight when the hit test found nothing or was skipped; impactBuilt then stays 0 and
    // Pose uses the flight pose.
    if (state == 0 && Vec3Length(travel) >= pathLength) {
        state = 7;
        position = tailPoint = targetPoint;
    }
    const Vec3 step = direction * (speed * dt);
    position = position + step;
    tailPoint = tailPoint + step;
}

void CBulletShot::HitTest(const Vec3& travel, float step)
{
    // Keeps only the part of up that is square to the flight direction, so the impact frame does
    // not lean.
    up = Vec3Cross(direction, Vec3Cross(up, direction));
    Vec3 surfaceUp = up;
    bool impact = false;
    if (target != nullptr) {
        float reach = Vec3Length(travel);
        if (target->objectType == 3) {
            IUnitWorld* w = World();
            CMonsterUnit* monster = dynamic_cast<CMonsterUnit*>(target);
            const float meshRadius = w != nullptr && monster != nullptr ? w->MonsterMeshRadius(monster) : -1.0f;
            // A monster is hit at its mesh surface instead of its centre: with a path of 995 and a
            // radius of 40, the hit comes after 955 units. A negative radius means none is known
            // and adds nothing.
            if (meshRadius >= 0.0f)
                reach += meshRadius;
        }
        if (reach >= pathLength) {
            position = targetPoint;
            impact = true;
        }
    }
    if (!impact) {
        IUnitWorld* w = World();
        if (w == nullptr)
            return;
        Vec3 hit, normal;
        // Map objects within this frame's step come first; the ground is tested only when none was
        // hit.
        if (w->IntersectMapObjects(position, direction, step, target, &hit, &normal)) {
            surfaceUp = ImpactUp(normal, direction, up);
        } else {
            if (!w->MapHasTerrain())
                return;
            const Vec3 ahead = position + direction * step;
            if (w->GroundHeightAt(ahead) < position.y)
                return;
            if (!w->TerrainNormalAt(ahead, &normal))
                normal = Vec3(0.0f, 1.0f, 0.0f);
            surfaceUp = ImpactUp(normal, direction, up);
        }
        // The bullet struck something else, so Impact must neither move it to the target nor raise
        // the shield's answer, and FlashArrow stays quiet.
        target = nullptr;
    }
    impactMatrix = MatLookAtRH(position, position + direction, surfaceUp);
    impactBuilt = 1;
    state = 7;
}

void CBulletShot::Impact()
{
    FlashArrow();
    if (target != nullptr) {
        const Vec3 d = Vec3Normalize(owner->position - target->position, Vec3());
        if (!target->shieldUp) {
            // The scatter runs from the target towards the owner, 0 to 4 units scaled per axis, so
            // the effect shows on the side the shot came from.
            position = tailPoint = target->position + Scatter(d, 5);
        } else {
            position = tailPoint = target->position + d * kShieldGap;
            if (CUnitObject* unit = AsUnit(target))
                unit->CreateShot(owner->position);
        }
    }
    SetBodyCondition(0x80000);
    if (skillNumber != 0)
        SetOwnerSkillCondition(skillNumber, 0x80000);
    state = 8;
}

void CBulletShot::FlashArrow()
{
    IUnitWorld* w = World();
    // Only hits on the player's own craft flash an arrow.
    if (w == nullptr || target == nullptr || AsUnit(target) != w->OwnCraft())
        return;
    Vec3 cameraUp, view, cross;
    if (!w->CameraEyeFrame(&cameraUp, &view, &cross))
        return;
    const int arrow = HitArrowFor(owner->position - target->position, cameraUp, view, cross);
    if (arrow >= 0)
        w->FlashHitArrow(arrow);
}

void CBulletShot::Pose(float dt)
{
    // The impact frame once the bullet has hit; a bullet that reached its aim point
    // without a hit test shows its end effects in its own pose.
    const bool impactFrame = state == 8 && impactBuilt;
    const Mat4 view = impactFrame ? impactMatrix : MatLookAtRH(position, position + direction, up);
    Mat4 inverse;
    // The look-at matrix maps world to view, so its inverse places the effect in the world; a
    // matrix without an inverse gives the identity.
    worldMatrix = MatInverse(view, &inverse) ? inverse : MatIdentity();
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
    SetOwnerSkillMatrix(skillConditionMask, ShotWorldRH(tailPoint, tailPoint + direction, up));
}
