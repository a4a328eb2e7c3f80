/*
 * Flies a missile from its owner's launcher towards a target point along a loaded track, steering
 * it every tick until it hits or its flight runs out. The constructor takes the attack record and
 * calls Initialise for the starting pose and track; Tick then goes to NormalTick or SkillTick by
 * skillNumber. Both work on the shared state field: 0 is flight, 7 makes the impact once, and 8
 * waits for the effects to finish. A skill hit only sets state 7, so its impact comes on the next
 * tick.
 */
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
} // namespace

CTrackingPathShot::CTrackingPathShot(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    TakeRecord(ownerUnit, weapon, record);
    // Must be set before Initialise, which derives the starting direction and the target distance
    // from it.
    targetPoint = Vec3(record.targetPosition[0], record.targetPosition[1], record.targetPosition[2]);
    Initialise();
    // A shot that is not alive after Initialise raises no warning.
    if (!alive)
        return;
    // Only a missile with its own track shows in the warning.
    if (weapon->cameraTrackNumber != 0)
        RaiseIncomingWarning(record.targetIndex);
}

// The base deletes the track and releases the warning.
CTrackingPathShot::~CTrackingPathShot() = default;

void CTrackingPathShot::Initialise()
{
    if (!CanLaunch())
        return;
    const ItemInfo* weapon = Weapon();
    Vec3 side;
    if (skillNumber == 0) {
        // A plain missile takes its sideways axis from the owner's own attitude, so the launch
        // offset banks with the craft.
        up = owner->up;
        side = Vec3Cross(owner->direction, up);
    } else {
        // A skill missile starts level.
        const Vec3 flat = Vec3Normalize(Vec3(owner->direction.x, 0.0f, owner->direction.z), Vec3(0.0f, 0.0f, 1.0f));
        up = Vec3(0.0f, 1.0f, 0.0f);
        side = Vec3Cross(flat, up);
    }
    // The cross product vanishes when the direction is parallel to up, hence the spare axis handed
    // to Vec3Normalize.
    side = Vec3Normalize(side, Vec3(1.0f, 0.0f, 0.0f));
    position = LauncherPoint() + side * launchOffset.x;
    startPoint = position;
    direction = targetPoint - position;
    // Flattened before normalising, so a skill missile sets off level even towards a higher or
    // lower target; targetDistance below still measures the full distance.
    if (skillNumber != 0)
        direction.y = 0.0f;
    previousPosition = position;
    targetDistance = Vec3Length(targetPoint - position);
    // With the target point right at the launcher the difference is zero, and the owner's
    // direction is passed along for that case.
    direction = Vec3Normalize(direction, Vec3Normalize(owner->direction, Vec3(0.0f, 0.0f, 1.0f)));
    state = 0;
    if (skillNumber == 0) {
        speed = kPlainSpeed;
    } else {
        speed = kSkillSpeed;
        // The timer is a limit, not a countdown: SkillTick compares the growing flightTime with
        // it.
        timer = kSkillLife;
    }
    worldMatrix = ShotWorldLH(position, position + direction, up);
    // The last digit of the skill number is dropped, so 1237 loads track 1230 and skills that
    // differ only in that digit share one.
    const uint32_t name = skillNumber == 0 ? weapon->cameraTrackNumber : skillNumber / 10 * 10;
    if (!LoadEffectsAndTrack(6, name))
        return;
    StartHoming(direction, direction, speed);
}

void CTrackingPathShot::Tick()
{
    // Steering needs both the owner and the track, so a shot that has lost either ends at once.
    if (owner == nullptr || track == nullptr) {
        alive = 0;
        return;
    }
    if (skillNumber == 0) {
        NormalTick();
        return;
    }
    SkillTick();
    // SkillTick can end the shot, and a dead one must not hand its matrix to the owner.
    if (alive)
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
}

void CTrackingPathShot::NormalTick()
{
    int lookMode = 0;
    Vec3 extra;
    const float dt = BeginTick(&lookMode, &extra);
    MeasureTargetDistance();
    // State 7 lasts a single tick: moving to 8 at the end keeps the impact, the body condition and
    // the release of the warning from being repeated.
    if (state == 7) {
        ImpactOnTarget(true);
        SetBodyCondition(0x80000);
        ReleaseIncomingWarning();
        state = 8;
    } else if (state == 8) {
        if (EffectsFinished())
            return;
    } else if (state == 0) {
        Vec3 itemAt;
        const bool itemLies = AimedItemPosition(&itemAt);
        flightTime += dt;
        if (!FlownOut(PathShotReach(*Weapon()))) {
            // The aim is set before the track is ticked, because the tick steers at targetPoint.
            AimHoming(itemLies, itemAt);
            FollowSteeredKey(ShotTrackTickHoming(track, targetPoint, dt), &lookMode, &extra);
            // Hits are tested only for the own craft's shots, over the distance flown this tick;
            // other shots are only moved and shown.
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
        flightTime += dt;
        // Time alone ends this flight: from 24 seconds on the missile goes to its impact with no
        // target, and no attack find is sent on that path.
        if (flightTime < timer) {
            FollowSteeredKey(ShotTrackTickTowards(track, targetPoint, dt), &lookMode, &extra);
            if (IsOwnShot())
                SkillHitTest(speed * dt);
        } else {
            state = 7;
            target = nullptr;
        }
    }
    PoseFromKey(lookMode, extra, dt, false);
}

// Whether the scene lets the own craft attack the character this shot was fired at (its
// own target index, not the lock-on target it may meet on the way).
bool CTrackingPathShot::TargetAttackable() const
{
    IUnitWorld* w = World();
    const std::map<int, COtherCharacter*>* characters = w->SceneCharacters();
    if (characters == nullptr)
        return false;
    // An index no longer in the scene, or one with a null entry, counts as not attackable.
    const auto found = characters->find(static_cast<int>(targetIndex));
    return found != characters->end() && found->second != nullptr && w->IsCharacterAttackable(found->second);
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
    // Relation bits other than exactly 0x10 count by themselves, so 0x30 does. For 0 or 0x10 the
    // answer comes from TargetAttackable, which looks at the character fired at and not at this
    // lock-on target.
    const bool counts = (relation != 0 && relation != 0x10) || TargetAttackable();
    // At speed 100 and a tick of 0.02 s the step is 2, so a character of radius 10 is hit within 2
    // + 10 + 15 = 27 units.
    if (counts && Vec3Length(c->position - position) < step + c->radius + kHitMargin)
        return c;
    return nullptr;
}

// Returns the first monster in map order that passes, not the nearest. A cheap distance test comes
// first, and only those inside it get the ray against their mesh.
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
        // The negative start value is the mark for no mesh, tested below.
        float meshRadius = -1.0f;
        const float r = MonsterHitRadius(m, &meshRadius);
        if (!(Vec3Length(m->position - position) < r + step + kHitMargin))
            continue;
        // A monster without a mesh has nothing to cast the ray at: being that near is a hit.
        if (meshRadius < 0.0f)
            return m;
        float distance = 0.0f;
        // The ray must meet the mesh within this tick's step plus the margin, so a large monster
        // is not hit merely for having its sphere entered.
        if (w->IntersectMonsterMesh(m, position, direction, &distance) && distance < step + kHitMargin)
            return m;
    }
    return nullptr;
}

// Characters come first: monsters are searched only when no enemy character was found, even if a
// monster is closer.
CUnitObject* CTrackingPathShot::NearestAtStop() const
{
    IUnitWorld* w = World();
    const float blast = static_cast<float>(Weapon()->explosionRadius);
    CUnitObject* best = NearestEnemyCharacter(blast, 0.0f, kSearchLimit);
    if (best != nullptr)
        return best;
    float bestDistance = kSearchLimit;
    if (const auto* monsters = w->SceneMonsters()) {
        for (const auto& entry : *monsters) {
            CMonsterUnit* m = entry.second;
            if (m == nullptr)
                continue;
            float meshRadius = -1.0f;
            const float r = MonsterHitRadius(m, &meshRadius);
            const float d = Vec3Length(m->position - position);
            // The monster's own radius widens the blast: with a blast of 50 and a radius of 20,
            // one at 65 is reached. Among those the nearest wins, and nothing from 1000 units on
            // counts.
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
        // Without a victim the missile flies on unless scenery stops it; the blast then looks for
        // someone around that point.
        if (!StopsOnScenery(step, false))
            return;
        victim = NearestAtStop();
    }
    // The victim can still be null, when scenery stopped the missile with nobody in reach; the
    // find is sent all the same.
    SendAttackFind(ClientIndexOf(victim), DecoyOf(victim), static_cast<uint16_t>(attackerIndex), Weapon()->itemNumber);
    state = 7;
}
