#include "units/PathShotBase.h"

#include "core/FrameRequests.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/ShotRules.h"
#include "units/UnitObject.h"

#include <cstdio>
#include <cstring>

const char kDefaultEffectError[] =
    "EFFECT ERROR : Program will be terminated as even Default Effect(01200016) do not exist.";
const char kCinemaError[] = "CINEMA ERROR : Program will be terminated as even Default Cinema(99999999) do not exist.";

namespace {
const float kRollEvasionTime = 2.0f;
const float kRayLength = 10000.0f;
const uint8_t kPlainMode = 101;

IUnitWorld* World() { return CUnitObject::world; }
} // namespace

CPathShotBase::CPathShotBase() = default;

void CPathShotBase::SendReport(uint16_t type, uint16_t target, uint32_t itemNumber, uint16_t attacker,
                               uint32_t weaponItem)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    AttackFindBody body;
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

bool CPathShotBase::StopsOnScenery(float step, bool groundAhead)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return false;
    Vec3 hit, normal;
    if (w->IntersectMapObjects(position, direction, step, &hit, &normal)) {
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
            if (again == nullptr || static_cast<CObject3D*>(again) != target) {
                target = nullptr;
                return;
            }
            if (!ShotHittableState(again->moveState))
                return;
        }
    }
    if (step < 10.0f)
        step = 10.0f;
    bool hitTarget = false;
    if (target != nullptr) {
        const float d = Vec3Length(target->position - position);
        CMonsterUnit* monster = target->objectType == 3 ? dynamic_cast<CMonsterUnit*>(target) : nullptr;
        const float meshRadius = monster != nullptr ? w->MonsterMeshRadius(monster) : -1.0f;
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
    up = Vec3Cross(direction, Vec3Cross(up, direction));
    const Vec3 at = lookMode == 2 ? position + direction : extra;
    worldMatrix = ShotWorldRH(position, at, up);
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
    if (skillMatrix)
        SetOwnerSkillMatrix(skillConditionMask, worldMatrix);
}
