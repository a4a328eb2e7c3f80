/*
 * Flies a homing missile along a track. The constructor copies the attack record, places the shot
 * at the launcher and starts the track; in flight each Tick steers the track towards targetPoint,
 * copies its current key into the shot and poses the effects. The state field is 0 in flight, 7 at
 * a hit or the end of reach and 8 while the effects play out, after which alive is cleared. A
 * non-zero skillNumber takes SkillTick with its own victim search, other shots take TickFlying;
 * both test for hits only when IsOwnShot holds.
 */
#include "units/PathShot.h"

#include "core/services/ParamFactorRules.h"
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

// Integer division drops the last digit, so 7800043 and 7800040 belong to the same family.
uint32_t FamilyOf(uint32_t skill) { return skill / 10 * 10; }
} // namespace

CPathShot::CPathShot(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    TakeRecord(ownerUnit, weapon, record);
    Initialise();
    if (!alive)
        return;
    const uint32_t family = FamilyOf(skillNumber);
    if (family == kSpreadFamily || family == kVolleyFamily) {
        // SkillTick flies on to targetPoint when there is no item or unit to home on, so the
        // scattered aim matters in that case; otherwise AimHoming overwrites it.
        targetPoint = Vec3(record.targetPosition[0], record.targetPosition[1], record.targetPosition[2]);
        targetPoint.x += static_cast<float>(ShotRandom(100) - 50);
        if (family == kVolleyFamily)
            targetPoint.y += static_cast<float>(ShotRandom(100) - 50);
        targetPoint.z += static_cast<float>(ShotRandom(100) - 50);
    }
    // Comes after the alive check, so a shot that failed to load does not raise the count.
    RaiseIncomingWarning(record.targetIndex);
}

// The base deletes the track and releases the warning.
CPathShot::~CPathShot() = default;

void CPathShot::Initialise()
{
    if (!CanLaunch())
        return;
    const ItemInfo* weapon = Weapon();
    up = owner->up;
    const Vec3 side = Vec3Normalize(Vec3Cross(owner->direction, up), Vec3(1.0f, 0.0f, 0.0f));
    position = LauncherPoint() + side * (launchOffset.x * 0.25f);
    direction = Vec3Normalize(owner->direction, Vec3(0.0f, 0.0f, 1.0f));
    launchPosition = position;
    state = 0;
    speed = 100.0f;
    armed = 0;
    // LoadFlightEffects hands this matrix to the effect set, so it has to be built first.
    worldMatrix = ShotWorldLH(position, position + direction, up);
    if (!LoadEffectsAndTrack(5, weapon->cameraTrackNumber))
        return;
    Vec3 heading = direction;
    // A shot with neither target nor skill keeps the exact launch direction. Otherwise a draw of
    // 40 adds (40 - 25) * 0.01 = 0.15 to that axis.
    if (target != nullptr || skillNumber != 0) {
        // A little spread, so that a volley does not fly one line.
        heading.x += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
        heading.y += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
        heading.z += static_cast<float>(ShotRandom(50) - 25) * 0.01f;
    }
    StartHoming(Vec3Normalize(heading, direction), heading, 100.0f);
}

void CPathShot::Tick()
{
    if (owner == nullptr || track == nullptr) {
        alive = 0;
        return;
    }
    if (skillNumber != 0) {
        SkillTick();
        // SkillTick poses with skillMatrix false, so the owner's skill matrix is set here, also in
        // the tick that ends the shot.
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
        return;
    }
    int lookMode = 0;
    Vec3 extra;
    const float dt = BeginTick(&lookMode, &extra);
    if (state == 7) {
        ImpactOnTarget(false);
        ReleaseIncomingWarning();
        SetBodyCondition(0x80000);
        state = 8;
    } else if (state == 8) {
        if (EffectsFinished())
            return;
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
    // This can run on many ticks, but the first release marks warnedIndex, so the count drops
    // once.
    if (target == nullptr || (ownTarget && w->OwnFlyingState() == 1))
        ReleaseIncomingWarning();
    if (FlownOut(PathShotReach(*Weapon())))
        return;
    DropHiddenTarget();
    // Nothing to home on: the track stops steering.
    if (!AimHoming(itemLies, itemAt))
        targetPoint = Vec3(0.0f, 0.0f, 0.0f);
    FollowSteeredKey(ShotTrackTickHoming(track, targetPoint, dt), lookMode, extra);
    if (IsOwnShot()) {
        PlainHitTest(speed * dt);
        CUnitObject* own = w->OwnCraft();
        // IsOwnShot also accepts monster shots aimed at the own craft; the owner check keeps this
        // limit to shots the craft fired. With a radar range of 1000 the target is lost beyond
        // 1500.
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
    int lookMode = 0;
    Vec3 extra;
    const float dt = BeginTick(&lookMode, &extra);
    MeasureTargetDistance();
    if (state == 7) {
        SkillImpact();
    } else if (state == 8) {
        if (EffectsFinished())
            return;
    } else if (state == 0) {
        Vec3 itemAt;
        const bool itemLies = AimedItemPosition(&itemAt);
        flightTime += dt;
        if (flightTime > 0.5f)
            armed = 1;
        if (!FlownOut(static_cast<float>(Weapon()->range))) {
            DropHiddenTarget();
            // The result is ignored: without an item or unit the shot flies on to the last
            // targetPoint, where TickFlying would zero it.
            AimHoming(itemLies, itemAt);
            ShotTrackTickTowards(track, targetPoint, dt);
            FollowKey(&extra);
            if (IsOwnShot())
                SkillHitTest(speed * dt);
        }
    }
    PoseFromKey(lookMode, extra, dt, false);
}

// Turns to the monsters only when no enemy character is in reach or the one found is evading, so a
// character wins even over a nearer monster. refused can be set together with a returned monster.
CUnitObject* CPathShot::NearestVictim(float reach, float step, bool* refused)
{
    IUnitWorld* w = World();
    *refused = false;
    COtherCharacter* candidate = NearestEnemyCharacter(reach, step, kSearchLimit);
    // A character in the first seconds of a roll evades; the monsters may still be hit.
    if (IsTargetStillValid(candidate) == 0)
        *refused = true;
    else if (candidate != nullptr)
        return candidate;
    CUnitObject* taken = nullptr;
    float best = kSearchLimit;
    if (const auto* monsters = w->SceneMonsters()) {
        for (const auto& entry : *monsters) {
            CMonsterUnit* m = entry.second;
            if (m == nullptr)
                continue;
            float meshRadius = -1.0f;
            const float r = MonsterHitRadius(m, &meshRadius);
            const float d = Vec3Length(m->position - position);
            if (!(d < reach + r && d < best))
                continue;
            // For a large mesh the radius alone is too coarse: the line of flight must meet the
            // mesh within the explosion range. With a range of 80, a mesh met at 90 is passed
            // over.
            if (m->objectType == 3 && meshRadius > 150.0f) {
                float distance = 0.0f;
                const float explosion = CalcExplosionRange(*Weapon(), OwnFactor());
                if (!w->IntersectMonsterMesh(m, position, direction, &distance) || distance > explosion)
                    continue;
            }
            // Set after the mesh check, so a large monster that fails it does not hide one farther
            // away.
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
        // StopsOnScenery comes first because it moves position to the contact point with a map
        // object, and the second search and the report start from there.
        const bool stop = StopsOnScenery(step, false) ||
                          (family == kVolleyFamily && Vec3Length(position - targetPoint) <= 50.0f);
        if (!stop)
            return;
        // At the stop the explosion reaches its full range.
        victim = NearestVictim(explosion, step, &refused);
        if (refused)
            return;
    }
    // With no victim ClientIndexOf gives 0 and the report still goes out, carrying the place of
    // the stop.
    SendAttackFind(ClientIndexOf(victim), DecoyOf(victim), static_cast<uint16_t>(attackerIndex), Weapon()->itemNumber);
    state = 7;
}
