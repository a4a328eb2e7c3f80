/*
 * Supplies the steps a track-guided shot is built from: taking the attack record, loading effects
 * and track, steering, hit tests, reports to the server and posing the effects. At launch
 * TakeRecord comes first, then CanLaunch and LoadEffectsAndTrack, and StartHoming last because it
 * needs the track. In flight BeginTick opens the tick and PoseFromKey closes it; the steps between
 * share position, target, targetPoint and state. A failed launch step clears alive, while a hit or
 * spent reach sets state 7, which ImpactOnTarget or SkillImpact answers.
 */
#include "units/PathShotBase.h"

#include "core/app/FrameRequests.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/ShotRules.h"
#include "units/ShotTrack.h"
#include "units/UnitObject.h"

#include <cstdio>
#include <cstring>

const char kDefaultEffectError[] =
    "EFFECT ERROR : Program will be terminated as even Default Effect(01200016) do not exist.";
const char kCinemaError[] = "CINEMA ERROR : Program will be terminated as even Default Cinema(99999999) do not exist.";

namespace {
const float kRollEvasionTime = 2.0f;
// Sent as secondaryMode when the attacker is not the own client or the own mode reads 0.
const uint8_t kPlainMode = 101;

IUnitWorld* World() { return CUnitObject::world; }
} // namespace

CPathShotBase::CPathShotBase() = default;

CPathShotBase::~CPathShotBase()
{
    DeleteShotTrack(track);
    track = nullptr;
    ReleaseIncomingWarning();
}

void CPathShotBase::SendReport(uint16_t type, uint16_t target, uint32_t itemNumber, uint16_t attacker,
                               uint32_t weaponItem)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    AttackFindBody body;
    // The body is sent as raw bytes, so padding and fields not set below must not carry stack
    // contents.
    std::memset(&body, 0, sizeof body);
    body.attackerIndex = attacker;
    body.position[0] = TruncateToWire16(position.x);
    body.position[1] = TruncateToWire16(position.y);
    body.position[2] = TruncateToWire16(position.z);
    body.targetIndex = target;
    body.itemNumber = itemNumber;
    body.weaponItemNumber = weaponItem;
    body.attackSerial = attackSerial;
    body.secondaryMode = kPlainMode;
    if (attacker == w->OwnClientIndex()) {
        const uint8_t mode = w->OwnSecondaryWeaponMode();
        if (mode != 0)
            body.secondaryMode = mode;
    }
    w->SendField(type, &body, static_cast<int>(sizeof body));
}

void CPathShotBase::SendAttackFind(uint16_t target, uint32_t itemNumber, uint16_t attacker, uint32_t weaponItem)
{
    SendReport(T_FC_BATTLE_ATTACK_FIND, target, itemNumber, attacker, weaponItem);
}

void CPathShotBase::SendAttackEvasion(uint16_t target, uint32_t itemNumber, uint16_t attacker, uint32_t weaponItem)
{
    SendReport(T_FC_BATTLE_ATTACK_EVASION, target, itemNumber, attacker, weaponItem);
}

// Returns 0 while the character, or the own craft if it is the target, is within the first 2
// seconds of a roll, and clears target so the shot stops homing on it. A roll time of 1.5 evades,
// 2.5 does not. A null character is allowed and leaves just the own craft check.
int CPathShotBase::IsTargetStillValid(COtherCharacter* character)
{
    if (character != nullptr && character->rolling) {
        if (character->rollTime <= kRollEvasionTime) {
            target = nullptr;
            return 0;
        }
        return 1;
    }
    IUnitWorld* w = World();
    float rollTime = 0.0f;
    if (TargetIsOwnCraft() && w->OwnRolling(&rollTime) && rollTime <= kRollEvasionTime) {
        target = nullptr;
        return 0;
    }
    return 1;
}

void CPathShotBase::TakeRecord(CUnitObject* ownerUnit, const ItemInfo* weapon, const AttackRecord& record)
{
    effectSet = nullptr;
    state = 0;
    skillNumber = record.skillNumber;
    IUnitWorld* w = World();
    // Index 0 means no target. targetIndex below keeps the record's value even when the lookup
    // finds nothing.
    target = w != nullptr && record.targetIndex != 0 ? w->FindUnit(record.targetIndex) : nullptr;
    owner = ownerUnit;
    attackSerial = record.attackSerial;
    attackerIndex = record.attackerIndex;
    targetIndex = record.targetIndex;
    targetItemNumber = record.fieldItemNumber;
    sideByte = record.sideToggle != 0 ? 1 : 0;
    launchOffset = Vec3(record.launchOffset[0], record.launchOffset[1], record.launchOffset[2]);
    weaponInfo = weapon;
    NoteAttackOnOwnShip();
}

bool CPathShotBase::LoadFlightEffects()
{
    char name[16];
    // Pads to eight digits, so model 1200016 gives 01200016; the ten digits of the largest 32-bit
    // number still fit the buffer.
    std::snprintf(name, sizeof name, "%08u", Weapon()->modelNumber);
    LoadEffectSet(name);
    if (effectSet == nullptr)
        LoadEffectSet("01200016");
    if (effectSet == nullptr) {
        if (IUnitWorld* w = World())
            w->FatalClose(kDefaultEffectError);
        alive = 0;
        return false;
    }
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->ChangeBodyCondition(0x40000);
    if (skillNumber != 0)
        SetOwnerSkillCondition(skillNumber, 0x40000);
    return true;
}

// A zero fromArchive rules out the default track. When no track can be made alive is cleared and
// null is returned; otherwise the caller keeps the track and must free it with DeleteShotTrack.
CCinemaTrack* CPathShotBase::MakeTrack(uint32_t number, int fromArchive)
{
    IUnitWorld* w = World();
    CCinemaTrack* track = nullptr;
    if (w != nullptr) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u", number);
        track = w->CreateCinemaTrack(name, fromArchive);
        // A missing numbered track falls back to the default one, as a monster's path does.
        if (track == nullptr && fromArchive != 0)
            track = w->CreateCinemaTrack("99999999", fromArchive);
        if (track == nullptr)
            w->FatalClose(kCinemaError);
    }
    if (track == nullptr)
        alive = 0;
    return track;
}

bool CPathShotBase::TargetIsOwnCraft() const
{
    IUnitWorld* w = World();
    // A missing target and a missing own craft would compare equal, hence the null check.
    return target != nullptr && w != nullptr && static_cast<CObject3D*>(w->OwnCraft()) == target;
}

bool CPathShotBase::IsOwnShot() const
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return false;
    const uint16_t own = w->OwnClientIndex();
    if (attackerIndex == own)
        return true;
    // A monster's shot counts as own on the client it is aimed at, which then tests and reports
    // the hit.
    return Weapon() != nullptr && IsMonsterWeaponKind(Weapon()->kind) && targetIndex == own;
}

ParamFactor CPathShotBase::OwnFactor()
{
    IUnitWorld* w = World();
    CUnitObject* own = w != nullptr ? w->OwnCraft() : nullptr;
    return own != nullptr ? own->paramFactor : ParamFactor{};
}

Vec3 CPathShotBase::Scatter(const Vec3& d, int n)
{
    const float x = static_cast<float>(ShotRandom(n));
    const float y = static_cast<float>(ShotRandom(n));
    const float z = static_cast<float>(ShotRandom(n));
    return Vec3(d.x * x, d.y * y, d.z * z);
}

void CPathShotBase::DropHiddenTarget()
{
    IUnitWorld* w = World();
    if (target == nullptr || w == nullptr)
        return;
    // The own craft's visibility comes from the world, that of type 2 objects from the unit
    // itself; other types, monsters included, stay targets.
    if (TargetIsOwnCraft()) {
        if (w->OwnVisibilityMode() != 0)
            target = nullptr;
        return;
    }
    if (target->objectType == 2) {
        const CUnitObject* unit = dynamic_cast<const CUnitObject*>(target);
        if (unit != nullptr && unit->visibilityMode != 0)
            target = nullptr;
    }
}

// Map objects are tried first and move position to the contact point; a terrain stop leaves
// position as it is. With groundAhead the ground is read one step ahead: for a shot at height 100,
// ground of 105 there stops it.
bool CPathShotBase::StopsOnScenery(float step, bool groundAhead)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return false;
    Vec3 hit, normal;
    if (w->IntersectMapObjects(position, direction, step, target, &hit, &normal)) {
        position = hit;
        return true;
    }
    if (!w->MapHasTerrain())
        return false;
    const Vec3 under = groundAhead ? position + direction * step : position;
    return w->GroundHeightAt(under) > position.y;
}

void CPathShotBase::PlainHitTest(float step)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    const bool ownTarget = TargetIsOwnCraft();
    if (target != nullptr) {
        if (ownTarget) {
            if (!ShotHittableState(w->OwnState()))
                return;
        } else {
            // The target is looked up again: it may have left the scene.
            CUnitObject* again = w->FindUnit(static_cast<int>(targetIndex));
            // The index may by now belong to another unit, so the pointers must match too;
            // otherwise target is dropped and the next tick tests the scenery alone.
            if (again == nullptr || static_cast<CObject3D*>(again) != target) {
                target = nullptr;
                return;
            }
            if (!ShotHittableState(again->moveState))
                return;
        }
    }
    // A short frame still looks 10 ahead: speed 100 over 0.02 seconds would cover just 2.
    if (step < 10.0f)
        step = 10.0f;
    bool hitTarget = false;
    if (target != nullptr) {
        const float d = Vec3Length(target->position - position);
        CMonsterUnit* monster = target->objectType == 3 ? dynamic_cast<CMonsterUnit*>(target) : nullptr;
        const float meshRadius = monster != nullptr ? w->MonsterMeshRadius(monster) : -1.0f;
        // There are three ways to touch the target. A mesh radius above 150 needs the flight line
        // to meet the mesh within this step; one from 0 to 150 needs a distance below that radius
        // plus 5; without a mesh radius the unit's own radius counts, so step 10 and radius 12
        // touch below 27.
        if (monster != nullptr && meshRadius > 150.0f) {
            float distance = 0.0f;
            if (d < step + meshRadius + 5.0f && w->IntersectMonsterMesh(monster, position, direction, &distance) &&
                distance < step) {
                position = position + direction * distance;
                hitTarget = true;
            }
        } else if (monster != nullptr && meshRadius >= 0.0f) {
            hitTarget = d < meshRadius + 5.0f;
        } else if (d < step + target->radius + 5.0f) {
            COtherCharacter* character = target->objectType == 2 ? dynamic_cast<COtherCharacter*>(target) : nullptr;
            // An evasion is reported once: IsTargetStillValid has cleared target, so later ticks
            // skip this branch.
            if (IsTargetStillValid(character) == 1) {
                hitTarget = true;
            } else {
                Vec3 item;
                SendAttackEvasion(static_cast<uint16_t>(targetIndex), AimedItemPosition(&item) ? targetItemNumber : 0,
                                  static_cast<uint16_t>(attackerIndex), Weapon()->itemNumber);
            }
        }
    }
    if (!hitTarget && !StopsOnScenery(step, true))
        return;
    Vec3 item;
    const uint32_t itemHit = hitTarget && AimedItemPosition(&item) ? targetItemNumber : 0;
    SendAttackFind(hitTarget ? static_cast<uint16_t>(targetIndex) : 0, itemHit, static_cast<uint16_t>(attackerIndex),
                   Weapon()->itemNumber);
    // A stop on scenery is reported with target 0, and clearing target keeps ImpactOnTarget from
    // shifting the shot or calling up the shield's answer.
    if (!hitTarget)
        target = nullptr;
    state = 7;
}

void CPathShotBase::ImpactOnTarget(bool shieldAlongOwner)
{
    if (target == nullptr || owner == nullptr)
        return;
    const Vec3 d = Vec3Normalize(owner->position - target->position, Vec3());
    if (!target->shieldUp) {
        position = position + Scatter(d, 5);
        return;
    }
    // The shot stops at the shield, which answers with its beam towards the attacker.
    const Vec3 away = shieldAlongOwner ? d : Vec3Normalize(position - target->position, Vec3());
    position = position + away * 15.0f;
    if (CUnitObject* unit = dynamic_cast<CUnitObject*>(target))
        unit->CreateShot(owner->position);
}

void CPathShotBase::PoseFromKey(int lookMode, const Vec3& extra, float dt, bool skillMatrix)
{
    // Keeps just the part of up at right angles to direction, which the matrix needs: direction
    // (0, 0, 1) with up (0, 1, 1) gives (0, 1, 0).
    up = Vec3Cross(direction, Vec3Cross(up, direction));
    // Look mode 2 faces along the flight; in other modes extra is the point looked at.
    const Vec3 at = lookMode == 2 ? position + direction : extra;
    worldMatrix = ShotWorldRH(position, at, up);
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
    if (skillMatrix)
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
}

// A null unit fails both casts and gives 0, which the reports use for no target.
uint16_t CPathShotBase::ClientIndexOf(const CUnitObject* unit)
{
    if (const COtherCharacter* c = dynamic_cast<const COtherCharacter*>(unit))
        return c->clientIndex;
    if (const CMonsterUnit* m = dynamic_cast<const CMonsterUnit*>(unit))
        return m->clientIndex;
    return 0;
}

float CPathShotBase::MonsterHitRadius(CMonsterUnit* monster, float* meshRadius)
{
    *meshRadius = World()->MonsterMeshRadius(monster);
    return *meshRadius >= 0.0f ? *meshRadius : monster->radius;
}

void CPathShotBase::RaiseIncomingWarning(uint32_t recordTarget)
{
    IUnitWorld* w = World();
    if (w != nullptr && recordTarget != 0 && recordTarget == w->OwnClientIndex()) {
        warnedIndex = recordTarget;
        w->ChangeIncomingShots(+1);
    }
}

void CPathShotBase::ReleaseIncomingWarning()
{
    IUnitWorld* w = World();
    if (w != nullptr && warnedIndex != 0 && warnedIndex != 0xFFFFFFFFu && warnedIndex == w->OwnClientIndex())
        w->ChangeIncomingShots(-1);
    // The check above excludes this marker, so a second release, such as the destructor's, changes
    // no count.
    warnedIndex = 0xFFFFFFFFu;
}

bool CPathShotBase::CanLaunch()
{
    if (Weapon() != nullptr && owner != nullptr)
        return true;
    alive = 0;
    return false;
}

Vec3 CPathShotBase::LauncherPoint() const
{
    return ShotFirePoint(owner->position, sideByte == 0 ? owner->primaryLauncher : owner->secondaryLauncher);
}

bool CPathShotBase::LoadEffectsAndTrack(int type, uint32_t trackNumber)
{
    if (!LoadFlightEffects())
        return false;
    objectType = type;
    DeleteShotTrack(track);
    // The weapon's own track number doubles as the fallback switch: with 0, MakeTrack does not try
    // the default track.
    track = MakeTrack(trackNumber, static_cast<int>(Weapon()->cameraTrackNumber));
    return track != nullptr;
}

void CPathShotBase::StartHoming(const Vec3& heading, const Vec3& extra, float keySpeed)
{
    ShotKey key;
    key.position = position;
    key.extra = extra;
    key.heading = heading;
    key.up = up;
    key.speed = keySpeed;
    key.turnFactor = 1.0f;
    ShotTrackStartHoming(track, key, sideByte == 0 ? 1 : 0, Weapon()->projectileSpeed, Weapon()->turnAngle);
}

float CPathShotBase::BeginTick(int* lookMode, Vec3* extra)
{
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    previousPosition = position;
    *lookMode = ShotTrackLookMode(track);
    *extra = ShotTrackCurrentKey(track).extra;
    return dt;
}

void CPathShotBase::MeasureTargetDistance()
{
    targetDistance = Vec3Length((target != nullptr ? target->position : targetPoint) - startPoint);
}

void CPathShotBase::FollowKey(Vec3* extra)
{
    const ShotKey key = ShotTrackCurrentKey(track);
    position = key.position;
    direction = Vec3Normalize(key.heading, direction);
    up = key.up;
    speed = key.speed;
    *extra = key.extra;
}

void CPathShotBase::FollowSteeredKey(int steering, int* lookMode, Vec3* extra)
{
    FollowKey(extra);
    if (steering == 0)
        *lookMode = 2;
}

// A lying item takes precedence over the unit. On false, targetPoint is left as it was and armed
// is cleared, so the caller decides whether to zero the point or fly on to it.
bool CPathShotBase::AimHoming(bool itemLies, const Vec3& itemAt)
{
    if (itemLies) {
        targetPoint = itemAt;
        return true;
    }
    if (target != nullptr && ShotHittableState(target->moveState)) {
        targetPoint = target->position;
        return true;
    }
    armed = 0;
    return false;
}

bool CPathShotBase::FlownOut(float reach)
{
    // The distance is estimated from the current speed over the whole flight time: 100 for 5.1
    // seconds is 510 and ends a reach of 500. With target cleared, the end plays without an impact
    // on a unit.
    if (!(speed * flightTime > reach))
        return false;
    state = 7;
    target = nullptr;
    return true;
}

bool CPathShotBase::EffectsFinished()
{
    // A shot without an effect set has nothing to wait for and ends at once.
    if (effectSet != nullptr && effectSet->HasRunningEffects())
        return false;
    alive = 0;
    return true;
}

void CPathShotBase::SkillImpact()
{
    // Unlike ImpactOnTarget this leaves position alone; a raised shield still answers towards the
    // owner.
    if (target != nullptr && target->shieldUp == 1 && owner != nullptr)
        if (CUnitObject* unit = dynamic_cast<CUnitObject*>(target))
            unit->CreateShot(owner->position);
    SetBodyCondition(0x80000);
    SetOwnerSkillCondition(skillNumber, 0x80000);
    state = 8;
}

COtherCharacter* CPathShotBase::NearestEnemyCharacter(float reach, float margin, float limit) const
{
    COtherCharacter* best = nullptr;
    float bestDistance = limit;
    const auto* characters = World()->SceneCharacters();
    if (characters == nullptr)
        return nullptr;
    for (const auto& entry : *characters) {
        COtherCharacter* c = entry.second;
        if (c == nullptr || c->EnemyRelationBits() == 0)
            continue;
        const float d = Vec3Length(c->position - position);
        // Both limits are strict: reach 80, radius 10 and margin 2 take a character at 91 but not
        // at 92, and of two at equal distance the first met stays.
        if (d < reach + c->radius + margin && d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}
