#include "units/PathShot.h"

#include "core/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/ShotRules.h"
#include "units/ShotTrack.h"
#include "units/UnitObject.h"

namespace {
const float kSearchLimit = 1000.0f;
const uint32_t kSpreadFamily = 7800040;    // x and z of the aim scattered, no search radius
const uint32_t kVolleyFamily = 7800070;    // x, y and z scattered; stops 50 short of the aim

IUnitWorld* World() { return CUnitObject::world; }

uint32_t FamilyOf(uint32_t skill) { return skill / 10 * 10; }

uint16_t IndexOf(const CUnitObject* unit)
{
    if (const COtherCharacter* c = dynamic_cast<const COtherCharacter*>(unit))
        return c->clientIndex;
    if (const CMonsterUnit* m = dynamic_cast<const CMonsterUnit*>(unit))
        return m->clientIndex;
    return 0;
}
} // namespace

CPathShot::CPathShot(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    TakeRecord(ownerUnit, weapon, record);
    warnedIndex = 0;
    Initialise();
    if (!alive)
        return;
    const uint32_t family = FamilyOf(skillNumber);
    if (family == kSpreadFamily || family == kVolleyFamily) {
        targetPoint = Vec3(record.targetPosition[0], record.targetPosition[1], record.targetPosition[2]);
        targetPoint.x += static_cast<float>(ShotRandom(100) - 50);
        if (family == kVolleyFamily)
            targetPoint.y += static_cast<float>(ShotRandom(100) - 50);
        targetPoint.z += static_cast<float>(ShotRandom(100) - 50);
    }
    IUnitWorld* w = World();
    if (w != nullptr && record.targetIndex != 0 && record.targetIndex == w->OwnClientIndex()) {
        warnedIndex = record.targetIndex;
        w->ChangeIncomingShots(+1);
    }
}

CPathShot::~CPathShot()
{
    DeleteShotTrack(track);
    track = nullptr;
    ReleaseIncomingWarning();
}

void CPathShot::ReleaseIncomingWarning()
{
    IUnitWorld* w = World();
    if (w != nullptr && warnedIndex != 0 && warnedIndex != 0xFFFFFFFFu && warnedIndex == w->OwnClientIndex())
        w->ChangeIncomingShots(-1);
    warnedIndex = 0xFFFFFFFFu;
}

void CPathShot::Initialise()
{
    const ItemInfo* weapon = Weapon();
    if (weapon == nullptr || owner == nullptr) {
        alive = 0;
        return;
    }
    up = owner->up;
    const Vec3 side = Vec3Normalize(Vec3Cross(owner->direction, up), Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 launcher =
        ShotFirePoint(owner->position, sideByte == 0 ? owner->primaryLauncher : owner->secondaryLauncher);
    position = launcher + side * (launchOffset.x * 0.25f);
    direction = Vec3Normalize(owner->direction, Vec3(0.0f, 0.0f, 1.0f));
    launchPosition = position;
    state = 0;
    speed = 100.0f;
    armed = 0;
    worldMatrix = ShotWorldLH(position, position + direction, up);
    if (!LoadFlightEffects())
        return;
    objectType = 5;
    DeleteShotTrack(track);
    track = MakeTrack(weapon->cameraTrackNumber, static_cast<int>(weapon->cameraTrackNumber));
    if (track == nullptr)
        return;
    ShotKey key;
    key.position = position;
    Vec3 heading = direction;
    if (target != nullptr || skillNumber != 0) {
        // A little spread, so that a volley does not fly one line.
        heading.x += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
        heading.y += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
        heading.z += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
    }
    key.extra = heading;
    key.heading = Vec3Normalize(heading, direction);
    key.up = up;
    key.speed = 100.0f;
    key.turnFactor = 1.0f;
    ShotTrackStartHoming(track, key, sideByte == 0 ? 1 : 0, weapon->projectileSpeed, weapon->turnAngle);
}

void CPathShot::Tick()
{
    if (owner == nullptr || track == nullptr) {
        alive = 0;
        return;
    }
    if (skillNumber != 0) {
        SkillTick();
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
        return;
    }
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    previousPosition = position;
    int lookMode = ShotTrackLookMode(track);
    Vec3 extra = ShotTrackCurrentKey(track).extra;
    if (state == 7) {
        ImpactOnTarget(false);
        ReleaseIncomingWarning();
        SetBodyCondition(0x80000);
        state = 8;
    } else if (state == 8) {
        if (effectSet == nullptr || !effectSet->HasRunningEffects()) {
            alive = 0;
            return;
        }
    } else if (state == 0) {
        TickFlying(dt, &lookMode, &extra);
    }
    PoseFromKey(lookMode, extra, dt, true);
}

void CPathShot::TickFlying(float dt, int* lookMode, Vec3* extra)
{
    IUnitWorld* w = World();
    Vec3 itemAt;
    const bool itemLies = AimedItemPosition(&itemAt);
    flightTime += dt;
    if (flightTime > 0.5f)
        armed = 1;
    const bool ownTarget = TargetIsOwnCraft();
    if (target == nullptr || (ownTarget && w->OwnFlyingState() == 1))
        ReleaseIncomingWarning();
    if (speed * flightTime > PathShotReach(*Weapon())) {
        state = 7;
        target = nullptr;
        return;
    }
    DropHiddenTarget();
    if (itemLies) {
        targetPoint = itemAt;
    } else if (target != nullptr && ShotHittableState(target->moveState)) {
        targetPoint = target->position;
    } else {
        // Nothing to home on: the track stops steering.
        targetPoint = Vec3(0.0f, 0.0f, 0.0f);
        armed = 0;
    }
    const int steering = ShotTrackTickHoming(track, targetPoint, dt);
    const ShotKey key = ShotTrackCurrentKey(track);
    position = key.position;
    // The step that places a keyed track on its first key leaves that key's heading, a
    // world point, as the current heading; the hit test below reaches `step` units along
    // the direction, so it takes it as a unit vector.
    direction = Vec3Normalize(key.heading, direction);
    up = key.up;
    speed = key.speed;
    *extra = key.extra;
    if (steering == 0)
        *lookMode = 2;
    if (IsOwnShot()) {
        PlainHitTest(speed * dt);
        CUnitObject* own = w->OwnCraft();
        if (own != nullptr && static_cast<CObject3D*>(own) == owner) {
            const float radar = w->OwnRadarRange();
            if (radar > 0.0f && Vec3Length(position - own->position) > 1.5f * radar)
                target = nullptr;
        }
    } else if (ownTarget && target != nullptr && evaded &&
               Vec3Length(target->position - position) < speed * dt + target->radius + 5.0f) {
        // The server said the own craft evaded: the missile flies past.
        target = nullptr;
    }
}

void CPathShot::SkillTick()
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
        Vec3 itemAt;
        const bool itemLies = AimedItemPosition(&itemAt);
        flightTime += dt;
        if (flightTime > 0.5f)
            armed = 1;
        if (speed * flightTime > static_cast<float>(Weapon()->range)) {
            state = 7;
            target = nullptr;
        } else {
            DropHiddenTarget();
            if (itemLies)
                targetPoint = itemAt;
            else if (target != nullptr && ShotHittableState(target->moveState))
                targetPoint = target->position;
            else
                armed = 0;
            ShotTrackTickTowards(track, targetPoint, dt);
            const ShotKey key = ShotTrackCurrentKey(track);
            position = key.position;
            direction = Vec3Normalize(key.heading, direction);   // see TickFlying
            up = key.up;
            speed = key.speed;
            extra = key.extra;
            if (IsOwnShot())
                SkillHitTest(speed * dt);
        }
    }
    PoseFromKey(lookMode, extra, dt, false);
}

CUnitObject* CPathShot::NearestVictim(float reach, float step, bool* refused)
{
    IUnitWorld* w = World();
    *refused = false;
    COtherCharacter* candidate = nullptr;
    float best = kSearchLimit;
    if (const auto* characters = w->SceneCharacters()) {
        for (const auto& entry : *characters) {
            COtherCharacter* c = entry.second;
            if (c == nullptr || c->EnemyRelationBits() == 0)
                continue;
            const float d = Vec3Length(c->position - position);
            if (d < reach + c->radius + step && d < best) {
                best = d;
                candidate = c;
            }
        }
    }
    // A character in the first seconds of a roll evades; the monsters may still be hit.
    if (IsTargetStillValid(candidate) == 0)
        *refused = true;
    else if (candidate != nullptr)
        return candidate;
    CUnitObject* taken = nullptr;
    best = kSearchLimit;
    if (const auto* monsters = w->SceneMonsters()) {
        for (const auto& entry : *monsters) {
            CMonsterUnit* m = entry.second;
            if (m == nullptr)
                continue;
            const float meshRadius = w->MonsterMeshRadius(m);
            const float r = meshRadius >= 0.0f ? meshRadius : m->radius;
            const float d = Vec3Length(m->position - position);
            if (!(d < reach + r && d < best))
                continue;
            if (m->objectType == 3 && meshRadius > 150.0f) {
                float distance = 0.0f;
                const float explosion = CalcExplosionRange(*Weapon(), OwnFactor());
                if (!w->IntersectMonsterMesh(m, position, direction, &distance) || distance > explosion)
                    continue;
            }
            best = d;
            taken = m;
        }
    }
    return taken;
}

void CPathShot::SkillHitTest(float step)
{
    const float explosion = CalcExplosionRange(*Weapon(), OwnFactor());
    const uint32_t family = FamilyOf(skillNumber);
    const float nearReach = family == kSpreadFamily ? 0.0f : explosion;
    bool refused = false;
    CUnitObject* victim = NearestVictim(nearReach, step, &refused);
    if (victim == nullptr) {
        const bool stop = StopsOnScenery(step, false) ||
                          (family == kVolleyFamily && Vec3Length(position - targetPoint) <= 50.0f);
        if (!stop)
            return;
        // At the stop the explosion reaches its full range.
        victim = NearestVictim(explosion, step, &refused);
        if (refused)
            return;
    }
    SendAttackFind(IndexOf(victim), DecoyOf(victim), static_cast<uint16_t>(attackerIndex), Weapon()->itemNumber);
    state = 7;
}
