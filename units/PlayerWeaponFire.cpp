// The weapon's fire actions: the gates, the primary shot with its clipped end point, the
// missiles' shares and side offsets, the ground-bombing aim points, the mine drop with
// the room it makes first, and the dummy and fixer requests.
#include "units/PlayerWeapon.h"

#include "core/services/GameRules.h"
#include "core/services/ParamFactor.h"
#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "net/MessageTypes.h"
#include "units/FieldDropObject.h"
#include "units/FieldItemObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeaponDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace WeaponDetail;

namespace {

constexpr uint16_t kCloakSkillCode = 172;
constexpr float kUntargetedReach = 3000.0f;
constexpr float kMissileReach = 1000.0f;
constexpr float kTerrainSampleStep = 40.0f;
constexpr float kMinePullBack = 30.0f;

bool FriendlyWord(uint32_t flags) { return flags == 0 || flags == 16; }

// The craft keeps its lock-on target as a scene node.
bool IsLockOn(const CPlayerShip* ship, CUnitObject* unit)
{
    // A null lock-on target matches nothing, not even a null unit. Both sides are cast to the node
    // base so that the same object compares equal.
    return ship->lockOnTarget != nullptr &&
           static_cast<CNodeBase*>(ship->lockOnTarget) == static_cast<CNodeBase*>(unit);
}

} // namespace

// ---- Gates ----

bool CPlayerWeapon::PrimaryFireAllowed()
{
    IOwnCraftHost* host = ship != nullptr ? ship->host : nullptr;
    if (host == nullptr || host->GameState() != 7 || host->AltHeld())
        return false;
    // A negative lesson means no tutorial limit. Otherwise lessons 0 to 5 and 8 refuse the shot,
    // while 6, 7 and those from 9 up allow it.
    const int lesson = host->TutorialLesson();
    if (lesson >= 0 && !(lesson > 5 && lesson != 8))
        return false;
    // The gate has a side effect: in lesson 6 it reports the primary weapon as fired. Call it only
    // when a shot is about to go.
    if (lesson == 6)
        host->SetTutorialWeaponFired(false);
    return true;
}

bool CPlayerWeapon::SecondaryFireAllowed()
{
    IOwnCraftHost* host = ship != nullptr ? ship->host : nullptr;
    if (host == nullptr || host->GameState() != 7 || host->CameraFreeLook())
        return false;
    // The primary gate's rule moved up by one lesson: 0 to 6 and 8 refuse, 7 and those from 9 up
    // allow. Lesson 7 reports the secondary weapon as fired.
    const int lesson = host->TutorialLesson();
    if (lesson >= 0 && !(lesson > 6 && lesson != 8))
        return false;
    if (lesson == 7)
        host->SetTutorialWeaponFired(true);
    return true;
}

void CPlayerWeapon::Fire()
{
    lastFireTime = NowMilliseconds();
    // Firing uncloaks: the cloak's skills end.
    if (ship != nullptr && ship->visibilityMode != 0 && World() != nullptr)
        World()->CancelOwnSkillsByCode(static_cast<uint32_t>(kCloakSkillCode), 0);
    if (!IsSecondary()) {
        if (!PrimaryFireAllowed())
            return;
        FirePrimary();
    } else {
        if (!SecondaryFireAllowed())
            return;
        FireSecondary();
    }
    // Reached only when the gate let the action through. After a refusal `reattack` stays full, so
    // `TickGauges` loads the burst again while the input is held.
    reattack = 0.0f;
}

void CPlayerWeapon::FireSecondary()
{
    // `Fire` comes here only for kinds from 8 up, so the first branch takes 8 to 10. A kind above
    // 15 matches no branch and sends nothing.
    const uint8_t kind = Kind();
    if (kind <= kKindMissileLast)
        FireMissiles();
    else if (kind == kKindMine)
        DropMines();
    else if (kind == kKindShield)
        WriteField(T_FC_BATTLE_TOGGLE_SHIELD, nullptr, 0);
    else if (kind == kKindDummy)
        DropDummy();
    else if (kind == kKindFixer)
        DropFixer();
    else if (kind == kKindDecoy)
        WriteField(T_FC_BATTLE_TOGGLE_DECOY, nullptr, 0);
}

// ---- Who may be aimed at ----

// A character that is no declared enemy (flag word 0 or 16) may be shot only while it is
// the lock-on target, attackable here and still in the scene's table.
bool CPlayerWeapon::CharacterShootable(CUnitObject* unit) const
{
    // Monsters and declared enemies pass at once; only characters with a friendly flag word need
    // the tests below.
    if (unit->unitType != 2 || !FriendlyWord(unit->enemyFlags))
        return true;
    IUnitWorld* w = World();
    if (w == nullptr || !IsLockOn(ship, unit) || !w->IsCharacterAttackable(unit))
        return false;
    // The table is keyed by client index. This test refuses a character that is still locked on
    // but no longer listed in the scene.
    const auto* characters = w->SceneCharacters();
    return characters != nullptr && characters->count(IndexOf(unit)) != 0;
}

bool CPlayerWeapon::DropTargetQualifies(CUnitObject* unit) const
{
    // `CharacterShootable` dereferences the unit, so null has to be refused first.
    return unit != nullptr && CharacterShootable(unit);
}

// The unit's position, or its decoy dummy's with the dummy's number when it has one.
bool CPlayerWeapon::AimAtUnit(CUnitObject* unit, Vec3* aim, uint32_t* dummyIndex) const
{
    *dummyIndex = 0;
    *aim = unit->position;
    IUnitWorld* w = World();
    // A dummy draws only the aim point and adds its number; the caller still sends the unit's own
    // index as the target. Without a dummy the number stays 0.
    if (CFieldItemObject* dummy = w != nullptr ? w->FindFieldItemOfOwner(unit) : nullptr) {
        *aim = dummy->position;
        *dummyIndex = dummy->uniqueNumber;
    }
    return true;
}

// ---- Primary ----

void CPlayerWeapon::FirePrimary()
{
    // Having no target does not stop the shot: it goes straight ahead with target and dummy 0.
    if (targets.empty()) {
        FirePrimaryShot(false, Vec3(), 0, 0);
        return;
    }
    IUnitWorld* w = World();
    const float range = PrimaryRadarRange();
    // The list may change under a shot (a skill's end); walk a copy.
    const std::vector<uint32_t> list = targets;
    for (uint32_t index : list) {
        // Only the low 16 bits of a list entry are the client index: 0x00010025 looks up unit
        // 0x25.
        CUnitObject* unit = w != nullptr ? w->FindUnit(static_cast<int>(index & 0xFFFF)) : nullptr;
        // Only the lock-on target, in radar range and shootable, is aimed at. Each other entry
        // still gets a shot, but straight ahead: three entries with one of them locked on give one
        // aimed shot and two ahead.
        const bool aimed = unit != nullptr && IsLockOn(ship, unit) &&
                           Vec3Length(unit->position - ship->Pos()) <= range && CharacterShootable(unit);
        if (!aimed) {
            FirePrimaryShot(false, Vec3(), 0, 0);
            continue;
        }
        Vec3 aim;
        uint32_t dummy = 0;
        AimAtUnit(unit, &aim, &dummy);
        FirePrimaryShot(true, aim, static_cast<uint16_t>(index & 0xFFFF), dummy);
    }
}

// The end point is settled first, then the same point, target and skill go both into the craft's
// own attack slot and into the request. That keeps the shot the player sees in step with what the
// server is told.
void CPlayerWeapon::FirePrimaryShot(bool aimed, const Vec3& aim, uint16_t targetIndex, uint32_t dummyIndex)
{
    IOwnCraftHost* host = ship->host;
    const Vec3 start = ship->Pos();
    Vec3 end = aim;
    if (!aimed) {
        const Vec3 ahead = mode == kModePrimaryVelocity ? ship->weaponVelocity : ship->Dir();
        // A zero direction vector falls back to +z, so the end point is still 3000 away.
        end = start + Vec3Normalize(ahead, Vec3(0, 0, 1)) * kUntargetedReach;
        targetIndex = 0;
        dummyIndex = 0;
    }
    const Vec3 segment = end - start;
    const float length = Vec3Length(segment);
    // A zero or non-finite length cannot be turned into a direction; the clipping is then skipped
    // and the end point stays as it was.
    if (length > 0.0f && std::isfinite(length)) {
        const Vec3 along = segment * (1.0f / length);
        Vec3 nearest = end;
        float nearestDistance = length;
        // Map objects in the way end the shot at the hit.
        if (host != nullptr) {
            Vec3 normal;
            const float hit = host->RayMapObjects(MapObjectRay::Any, start, along, &normal);
            // A hit at or beyond the end point changes nothing. A nearer one also clears target
            // and dummy, because the shot no longer reaches them.
            if (hit < length) {
                nearest = start + along * hit;
                nearestDistance = hit;
                targetIndex = 0;
                dummyIndex = 0;
            }
        }
        // So does the ground: sampled every 40 units from the start.
        IUnitWorld* w = World();
        if (host != nullptr && w != nullptr && host->MapHasTerrain()) {
            // The end point itself is not sampled: a length of 100 is tested at 0, 40 and 80.
            // Ground that rises above the line only between two samples is not noticed.
            for (float t = 0.0f; t < length; t += kTerrainSampleStep) {
                const Vec3 p = start + along * t;
                if (p.y < w->GroundHeightAt(p)) {
                    // The walk covers the full length even after a map hit, so the ground point
                    // replaces the hit only when it is nearer.
                    if (t < nearestDistance)
                        nearest = p;
                    targetIndex = 0;
                    dummyIndex = 0;
                    break;
                }
            }
        }
        end = nearest;
    }
    const uint32_t skill = TakeShotSkill();
    if (skill != 0)
        reattack = 0.0f;

    // The own shot shows at once from the primary slot.
    AttackSlot& slot = ship->primaryAttack;
    slot.attackerIndex = ship->clientIndex;
    WireVector(end, slot.targetPosition);
    slot.targetIndex = targetIndex;
    slot.fieldItemNumber = dummyIndex;
    // The mode doubles as the slot number. Primary modes are 1 and 4, inside the 1 to 100 that
    // `CPlayerShip::StartAttack` takes as primary.
    slot.weaponSlot = mode;
    slot.skillNumber = skill;
    // Without a record no own shot is shown, but the request below still goes out.
    if (const ItemInfo* record = Record())
        ship->FireShot(&slot, record);

    // Zeroed first, so the side offset and the reserved byte go as 0.
    WeaponAttackBody body = {};
    WireVector(end, body.aim);
    body.targetIndex = targetIndex;
    body.dummyIndex = dummyIndex;
    body.mode = mode;
    body.skillNumber = skill;
    WriteField(T_FC_BATTLE_ATTACK, &body, sizeof body);
    AfterShot();
}

// ---- Missiles, rockets and bundles ----

void CPlayerWeapon::FireMissiles()
{
    const int n = std::max(0, ProjectilesPerFire());
    int fired = 0;
    // Missiles spread sideways in pairs, 4 units further out per pair. Numbers 0 and 1 both get 0,
    // 2 and 3 get -4 and +4, 4 and 5 get -8 and +8.
    auto offsetOf = [](int j) {
        const float o = static_cast<float>(j / 2) * 4.0f;
        return Vec3(j % 2 == 0 ? -o : o, 0.0f, 0.0f);
    };
    if (targets.empty()) {
        for (; fired < n; ++fired)
            SendSecondaryShot(0, 0, Vec3(), offsetOf(fired));
        return;
    }
    IUnitWorld* w = World();
    const int t = static_cast<int>(targets.size());
    // The missiles are split evenly and the remainder goes one each to the first units found.
    // Seven missiles on three targets give 3, 2 and 2; two missiles on three targets give 1 and 1,
    // and the third gets none.
    const int share = n / t;
    int extra = n % t;
    const std::vector<uint32_t> list = targets;
    for (uint32_t index : list) {
        if (fired >= n)
            break;
        CUnitObject* unit = w != nullptr ? w->FindUnit(static_cast<int>(index & 0xFFFF)) : nullptr;
        // `extra` and `fired` are not touched here. If the first of three targets is gone, seven
        // missiles become 3 and 2 for the others, and the side offsets run on without a gap.
        if (unit == nullptr)
            continue;   // its share is not handed on
        int count = share;
        if (extra > 0) {
            ++count;
            --extra;
        }
        // Asked once per unit, so all missiles of its share are treated alike. If it may not be
        // shot, they still fly, straight ahead and with no target.
        const bool shootable = CharacterShootable(unit);
        for (int k = 0; k < count && fired < n; ++k, ++fired) {
            if (!shootable) {
                SendSecondaryShot(0, 0, Vec3(), offsetOf(fired));
                continue;
            }
            Vec3 aim;
            uint32_t dummy = 0;
            AimAtUnit(unit, &aim, &dummy);
            SendSecondaryShot(static_cast<uint16_t>(index & 0xFFFF), dummy, aim, offsetOf(fired));
        }
    }
}

void CPlayerWeapon::SendSecondaryShot(uint16_t targetIndex, uint32_t dummyIndex, const Vec3& aim,
                                      const Vec3& offset)
{
    const Vec3 start = ship->Pos();
    Vec3 point = aim;
    uint32_t skill = 0;
    // In both ground modes the given aim is replaced by a random point near the craft's ground
    // marker, drawn anew for each missile.
    if (mode == kModeGroundBombing || mode == kModeGroundTilted) {
        const Vec3 b = ship->groundTargetPoint;
        if (mode == kModeGroundBombing) {
            // The spread grows with the distance to the marker; a record without a
            // distance spreads nothing.
            const ItemInfo* r = Record();
            const float divisor = r != nullptr ? static_cast<float>(r->range) : 0.0f;
            // At distance 500 with a record range of 1000 the spread is 50, so x and z each move
            // by up to 50 either way. The height stays the marker's.
            float spread = divisor > 0.0f ? Vec3Length(start - b) / divisor * 100.0f : 0.0f;
            if (!std::isfinite(spread))
                spread = 0.0f;
            point = Vec3(b.x + RandomInRange(-spread, spread), b.y, b.z + RandomInRange(-spread, spread));
        } else {
            // Here the scatter is a fixed 50 either way on all three axes, whatever the distance.
            point = Vec3(b.x + RandomInRange(-50.0f, 50.0f), b.y + RandomInRange(-50.0f, 50.0f),
                         b.z + RandomInRange(-50.0f, 50.0f));
        }
        const uint32_t modeSkill = ModeSkillNumber();
        skill = modeSkill != 0 ? modeSkill : targetIndex;
        // With target and dummy at 0, only the point says where a ground shot goes.
        targetIndex = 0;
        dummyIndex = 0;
    } else if (targetIndex == 0) {
        // With no target the given aim is ignored and a point 1000 ahead of the craft is sent.
        point = start + Vec3Normalize(ship->Dir(), Vec3(0, 0, 1)) * kMissileReach;
    }
    WeaponAttackBody body = {};
    WireVector(point, body.aim);
    body.targetIndex = targetIndex;
    body.dummyIndex = dummyIndex;
    WireVector(offset, body.offset);
    body.mode = mode;
    body.skillNumber = skill;
    WriteField(T_FC_BATTLE_ATTACK, &body, sizeof body);
}

// ---- Mines ----

void CPlayerWeapon::DropMines()
{
    const ItemInfo* r = Record();
    if (r == nullptr)
        return;
    // The constructor makes a list only when the base record already showed a mine, so one may
    // still be needed here.
    if (!mines)
        mines.reset(new MineList());
    const int limit = std::max(0, MineLimit());
    // Taken anew at each drop, because the craft's factors may have changed since the last one.
    mines->limit = static_cast<uint32_t>(limit);
    // The count goes in a byte and the body in one message: at most 247 per drop.
    const int n = std::min(std::max(0, ProjectilesPerFire()), std::min(limit, kMaxMinesPerDrop));
    if (n <= 0)
        return;

    // Room first: the oldest armed mines are given up.
    const int listed = static_cast<int>(mines->Count());
    // With a limit of 9, 8 mines listed and 3 to drop, only 1 place is free, so 8 + 3 - 9 = 2
    // mines must go.
    if (limit - listed < n) {
        int toRemove = listed + n - limit;
        // After `GiveUpMine` the index stays put, because the next mine has moved into the freed
        // place; stepping on would skip it. Mines with a state other than 0 are passed over, so
        // fewer than needed may go, and the drop is sent all the same.
        for (size_t i = 0; i < mines->mines.size() && toRemove > 0;) {
            CFieldDropObject* mine = mines->mines[i];
            if (mine->mineState != 0) {
                ++i;
                continue;
            }
            GiveUpMine(mine);
            --toRemove;
        }
    }

    // The first target that may be mined gives the direction and distance.
    const Vec3 start = ship->Pos();
    Vec3 direction;
    float distance = 0.0f;
    uint16_t targetIndex = 0;
    IUnitWorld* w = World();
    // If no target qualifies, `targetIndex` stays 0, which below selects the scatter around the
    // craft.
    for (uint32_t index : targets) {
        CUnitObject* unit = w != nullptr ? w->FindUnit(static_cast<int>(index & 0xFFFF)) : nullptr;
        if (!DropTargetQualifies(unit))
            continue;
        const Vec3 to = unit->position - start;
        distance = Vec3Length(to);
        direction = Vec3Normalize(to, Vec3(0, 0, 1));
        targetIndex = static_cast<uint16_t>(index & 0xFFFF);
        break;
    }

    const int scatter = static_cast<int16_t>(CalcReactionRange(*r, *factors));
    const int bare = r->reactionDistance;
    // The four header bytes are followed by six per mine: three mines make 22 bytes.
    std::vector<uint8_t> body(sizeof(MineDropRequestHeader) + 6 * static_cast<size_t>(n));
    MineDropRequestHeader header = {static_cast<uint8_t>(n), 0, targetIndex};
    std::memcpy(body.data(), &header, sizeof header);
    for (int i = 0; i < n; ++i) {
        Vec3 point = start;
        if (targetIndex != 0) {
            // Direction times distance leads back to the target's position, the centre for the
            // scatter.
            point = start + direction * distance;
            // No reaction range, no scatter (and no modulo by 0).
            if (scatter > 0) {
                point.x += static_cast<float>(std::rand() % scatter - bare / 2);
                point.y += static_cast<float>(std::rand() % scatter - bare / 2);
                point.z += static_cast<float>(std::rand() % scatter - bare / 2);
            }
        } else if (scatter > 0) {
            // Without a target each mine gets its own random direction at the full reaction range,
            // so the points lie on a sphere around the craft.
            const Vec3 random(RandomInRange(1.0f, -1.0f), RandomInRange(1.0f, -1.0f), RandomInRange(1.0f, -1.0f));
            point = start + Vec3Normalize(random, Vec3(0, 0, 1)) * static_cast<float>(scatter);
        }
        // A mine path into the ground stops 30 short of it.
        const Vec3 path = point - start;
        // A zero path, as with no scatter and no target, has no direction and skips the ground
        // test; dividing by its length would fail.
        const float pathLength = Vec3Length(path);
        if (pathLength > 0.0f && ship->host != nullptr && ship->host->MapHasTerrain()) {
            const Vec3 along = path * (1.0f / pathLength);
            const float h = ship->TerrainDistanceAlong(start, along, static_cast<int>(distance * 0.025f));
            if (h > 0.0f && h < distance + kMinePullBack)
                point = start + along * (h - kMinePullBack);
        }
        int16_t wire[3];
        WireVector(point, wire);
        // Copied byte by byte from a local array, since the buffer is plain bytes with no promised
        // alignment. Mine 2 starts at 4 + 12 = 16.
        std::memcpy(body.data() + sizeof header + 6 * static_cast<size_t>(i), wire, sizeof wire);
    }
    // Only the request goes out. No new mine is listed here; `AddMine` takes a mine once its
    // object exists.
    WriteField(T_FC_BATTLE_DROP_MINE, body.data(), body.size());
}

// ---- Dummy and fixer ----

void CPlayerWeapon::DropDummy()
{
    DummyDropBody body = {};
    // Only the item's number is sent; the target list plays no part in a dummy drop.
    body.itemUniqueNumber = item != nullptr ? item->uniqueNumber : 0;
    WriteField(T_FC_BATTLE_DROP_DUMMY, &body, sizeof body);
}

void CPlayerWeapon::DropFixer()
{
    IUnitWorld* w = World();
    // One request at most: the first target that qualifies gets the fixer and the rest are not
    // looked at.
    for (uint32_t index : targets) {
        CUnitObject* unit = w != nullptr ? w->FindUnit(static_cast<int>(index & 0xFFFF)) : nullptr;
        if (unit == nullptr)
            continue;
        // Monsters and declared enemies qualify at once, a friendly character only as an
        // attackable lock-on target. `w` cannot be null here, because without a world `unit` would
        // be null and the entry skipped.
        const bool qualifies = unit->unitType != 2 || !FriendlyWord(unit->enemyFlags) ||
                               (IsLockOn(ship, unit) && w->IsCharacterAttackable(unit));
        if (!qualifies)
            continue;
        FixerDropBody body = {};
        body.itemUniqueNumber = item != nullptr ? item->uniqueNumber : 0;
        body.targetIndex = static_cast<uint16_t>(index & 0xFFFF);
        WriteField(T_FC_BATTLE_DROP_FIXER, &body, sizeof body);
        return;
    }
    // Reached when no target qualified. Nothing is sent to the server, yet `Fire` still resets
    // `reattack`, so the next try waits the full interval.
    if (ship->host != nullptr)
        ship->host->AddSystemMessage("Attack target does not exist.", kWeaponNoticeColour, 0);
}
