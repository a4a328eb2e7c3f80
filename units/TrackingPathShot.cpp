#include "units/TrackingPathShot.h"

#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/ShotRules.h"
#include "units/ShotTrack.h"
#include "units/UnitObject.h"

namespace {
const float kPlainSpeed = 800.0f;
const float kSkillSpeed = 100.0f;
const float kSkillLife = 24.0f;
const float kSearchLimit = 1000.0f;
const float kHitMargin = 15.0f;

IUnitWorld* World() { return CUnitObject::world; }

uint16_t IndexOf(const CUnitObject* unit)
{
    if (const COtherCharacter* c = dynamic_cast<const COtherCharacter*>(unit))
        return c->clientIndex;
    if (const CMonsterUnit* m = dynamic_cast<const CMonsterUnit*>(unit))
        return m->clientIndex;
    return 0;
}

// A monster's radius for the hit tests: its mesh's when it has one.
float MonsterRadius(IUnitWorld* w, CMonsterUnit* m, float* meshRadius)
{
    *meshRadius = w->MonsterMeshRadius(m);
    return *meshRadius >= 0.0f ? *meshRadius : m->radius;
}
} // namespace

CTrackingPathShot::CTrackingPathShot(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    TakeRecord(ownerUnit, weapon, record);
    track = nullptr;
    warnedIndex = 0;
    targetPoint = Vec3(record.targetPosition[0], record.targetPosition[1], record.targetPosition[2]);
    Initialise();
    if (!alive)
        return;
    IUnitWorld* w = World();
    if (w != nullptr && record.targetIndex != 0 && record.targetIndex == w->OwnClientIndex() &&
        weapon->cameraTrackNumber != 0) {
        warnedIndex = record.targetIndex;
        w->ChangeIncomingShots(+1);
    }
}

CTrackingPathShot::~CTrackingPathShot()
{
    DeleteShotTrack(track);
    track = nullptr;
    ReleaseIncomingWarning();
}

void CTrackingPathShot::ReleaseIncomingWarning()
{
    IUnitWorld* w = World();
    if (w != nullptr && warnedIndex != 0 && warnedIndex != 0xFFFFFFFFu && warnedIndex == w->OwnClientIndex())
        w->ChangeIncomingShots(-1);
    warnedIndex = 0xFFFFFFFFu;
}

void CTrackingPathShot::Initialise()
{
    const ItemInfo* weapon = Weapon();
    if (weapon == nullptr || owner == nullptr) {
        alive = 0;
        return;
    }
    Vec3 side;
    if (skillNumber == 0) {
        up = owner->up;
        side = Vec3Cross(owner->direction, up);
    } else {
        // A skill missile starts level.
        const Vec3 flat = Vec3Normalize(Vec3(owner->direction.x, 0.0f, owner->direction.z), Vec3(0.0f, 0.0f, 1.0f));
        up = Vec3(0.0f, 1.0f, 0.0f);
        side = Vec3Cross(flat, up);
    }
    side = Vec3Normalize(side, Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 launcher =
        ShotFirePoint(owner->position, sideByte == 0 ? owner->primaryLauncher : owner->secondaryLauncher);
    position = launcher + side * launchOffset.x;
    startPoint = position;
    direction = targetPoint - position;
    if (skillNumber != 0)
        direction.y = 0.0f;
    previousPosition = position;
    targetDistance = Vec3Length(targetPoint - position);
    direction = Vec3Normalize(direction, Vec3Normalize(owner->direction, Vec3(0.0f, 0.0f, 1.0f)));
    state = 0;
    if (skillNumber == 0) {
        speed = kPlainSpeed;
    } else {
        speed = kSkillSpeed;
        timer = kSkillLife;
    }
    worldMatrix = ShotWorldLH(position, position + direction, up);
    if (!LoadFlightEffects())
        return;
    objectType = 6;
    const uint32_t name = skillNumber == 0 ? weapon->cameraTrackNumber : skillNumber / 10 * 10;
    track = MakeTrack(name, static_cast<int>(weapon->cameraTrackNumber));
    if (track == nullptr)
        return;
    ShotKey key;
    key.position = position;
    key.heading = direction;
    key.up = up;
    key.extra = direction;
    key.speed = speed;
    key.turnFactor = 1.0f;
    ShotTrackStartHoming(track, key, sideByte == 0 ? 1 : 0, weapon->projectileSpeed, weapon->turnAngle);
}

void CTrackingPathShot::Tick()
{
    if (owner == nullptr || track == nullptr) {
        alive = 0;
        return;
    }
    if (skillNumber == 0) {
        NormalTick();
        return;
    }
    SkillTick();
    if (alive)
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
}

void CTrackingPathShot::CopyKey(int steering, int* lookMode, Vec3* extra)
{
    const ShotKey key = ShotTrackCurrentKey(track);
    position = key.position;
    direction = key.heading;
    speed = key.speed;
    up = key.up;
    *extra = key.extra;
    if (steering == 0)
        *lookMode = 2;
}

void CTrackingPathShot::NormalTick()
{
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    previousPosition = position;
    targetDistance = Vec3Length((target != nullptr ? target->position : targetPoint) - startPoint);
    int lookMode = ShotTrackLookMode(track);
    Vec3 extra = ShotTrackCurrentKey(track).extra;
    if (state == 7) {
        ImpactOnTarget(true);
        SetBodyCondition(0x80000);
        ReleaseIncomingWarning();
        state = 8;
    } else if (state == 8) {
        if (effectSet == nullptr || !effectSet->HasRunningEffects()) {
            alive = 0;
            return;
        }
    } else if (state == 0) {
        Vec3 itemAt;
        const bool itemLies = AimedItemPosition(&itemAt);
        flightTime += dt;
        if (flightTime * speed > PathShotReach(*Weapon())) {
            state = 7;
            target = nullptr;
        } else {
            if (itemLies)
                targetPoint = itemAt;
            else if (target != nullptr && ShotHittableState(target->moveState))
                targetPoint = target->position;
            else
                armed = 0;
            CopyKey(ShotTrackTickHoming(track, targetPoint, dt), &lookMode, &extra);
            if (IsOwnShot())
                PlainHitTest(speed * dt);
            else if (TargetIsOwnCraft() && evaded)
                target = nullptr;   // the own craft evaded: the missile flies past
        }
    }
    PoseFromKey(lookMode, extra, dt, false);
}

void CTrackingPathShot::SkillTick()
{
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    previousPosition = position;
    targetDistance = Vec3Length((target != nullptr ? target->position : targetPoint) - startPoint);
    int lookMode = ShotTrackLookMode(track);
    Vec3 extra = ShotTrackCurrentKey(track).extra;
    if (state == 7) {
        if (target != nullptr && target->shieldUp == 1 && owner != nullptr)
            if (CUnitObject* unit = dynamic_cast<CUnitObject*>(target))
                unit->CreateShot(owner->position);
        SetBodyCondition(0x80000);
        SetOwnerSkillCondition(skillNumber, 0x80000);
        state = 8;
    } else if (state == 8) {
        if (effectSet == nullptr || !effectSet->HasRunningEffects()) {
            alive = 0;
            return;
        }
    } else if (state == 0) {
        flightTime += dt;
        if (flightTime < timer) {
            CopyKey(ShotTrackTickTowards(track, targetPoint, dt), &lookMode, &extra);
            if (IsOwnShot())
                SkillHitTest(speed * dt);
        } else {
            state = 7;
            target = nullptr;
        }
    }
    PoseFromKey(lookMode, extra, dt, false);
}

CUnitObject* CTrackingPathShot::LockOnHit(float step) const
{
    IUnitWorld* w = World();
    CNodeBase* lock = w->OwnLockOnTarget();
    if (lock == nullptr || lock->objectType != 2)
        return nullptr;
    COtherCharacter* c = dynamic_cast<COtherCharacter*>(lock);
    if (c == nullptr)
        return nullptr;
    const uint32_t relation = c->EnemyRelationBits();
    const bool counts = (relation != 0 && relation != 0x10) || w->IsCharacterAttackable(c);
    if (counts && Vec3Length(c->position - position) < step + c->radius + kHitMargin)
        return c;
    return nullptr;
}

CUnitObject* CTrackingPathShot::MonsterHit(float step) const
{
    IUnitWorld* w = World();
    const auto* monsters = w->SceneMonsters();
    if (monsters == nullptr)
        return nullptr;
    for (const auto& entry : *monsters) {
        CMonsterUnit* m = entry.second;
        if (m == nullptr)
            continue;
        float meshRadius = -1.0f;
        const float r = MonsterRadius(w, m, &meshRadius);
        if (!(Vec3Length(m->position - position) < r + step + kHitMargin))
            continue;
        // A monster without a mesh has nothing to cast the ray at: being that near is a hit.
        if (meshRadius < 0.0f)
            return m;
        float distance = 0.0f;
        if (w->IntersectMonsterMesh(m, position, direction, &distance) && distance < step + kHitMargin)
            return m;
    }
    return nullptr;
}

CUnitObject* CTrackingPathShot::NearestAtStop() const
{
    IUnitWorld* w = World();
    const float blast = static_cast<float>(Weapon()->explosionRadius);
    CUnitObject* best = nullptr;
    float bestDistance = kSearchLimit;
    if (const auto* characters = w->SceneCharacters()) {
        for (const auto& entry : *characters) {
            COtherCharacter* c = entry.second;
            if (c == nullptr || c->EnemyRelationBits() == 0)
                continue;
            const float d = Vec3Length(c->position - position);
            if (d < blast + c->radius && d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    if (best != nullptr)
        return best;
    bestDistance = kSearchLimit;
    if (const auto* monsters = w->SceneMonsters()) {
        for (const auto& entry : *monsters) {
            CMonsterUnit* m = entry.second;
            if (m == nullptr)
                continue;
            float meshRadius = -1.0f;
            const float r = MonsterRadius(w, m, &meshRadius);
            const float d = Vec3Length(m->position - position);
            if (d < blast + r && d < bestDistance) {
                bestDistance = d;
                best = m;
            }
        }
    }
    return best;
}

void CTrackingPathShot::SkillHitTest(float step)
{
    CUnitObject* victim = LockOnHit(step);
    if (victim == nullptr)
        victim = MonsterHit(step);
    if (victim == nullptr) {
        if (!StopsOnScenery(step, false))
            return;
        victim = NearestAtStop();
    }
    SendAttackFind(IndexOf(victim), DecoyOf(victim), static_cast<uint16_t>(attackerIndex), Weapon()->itemNumber);
    state = 7;
}
