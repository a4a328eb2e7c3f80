// The attack pipeline of the unit base: attack reports into the two attack slots, the
// burst timing and the shot factory.
#include "units/UnitObject.h"

#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"

#include <cstring>

namespace {

// A bare cast would wrap: 300 would become 44 instead of 255, and a negative count would turn into
// a large one.
uint8_t ClampByte(int64_t value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint8_t>(value);
}

// The two ranges do not overlap, and 0 and 201 to 255 belong to neither; OnBattleAttack drops
// reports with those.
bool IsPrimarySlot(uint8_t slot) { return slot >= 1 && slot <= 100; }
bool IsSecondarySlot(uint8_t slot) { return slot >= 101 && slot <= 200; }

} // namespace

// Seconds between the shots of a burst. The burst types 4, 10, 18, 19 and 20 have no case of their
// own and get the default 0.3.
float BurstShotInterval(uint8_t flightType)
{
    switch (flightType) {
    case 32: case 34: return 0.1f;
    case 33: case 35: return 0.15f;
    case 2: case 8: case 16: case 17: return 0.2f;
    case 3: case 9: case 14: case 15: return 0.25f;
    case 23: case 24: return 0.27f;
    case 5: case 11: return 0.32f;
    case 6: case 12: return 0.35f;
    case 29: case 31: return 0.4f;
    default: return 0.3f;
    }
}

bool IsBurstFlightType(uint8_t t)
{
    return (t >= 2 && t <= 6) || (t >= 8 && t <= 12) || (t >= 14 && t <= 20) || (t >= 32 && t <= 35);
}

// Item kinds up to 7 count as primary weapons and the rest as secondary, the same split as in
// MultiShotCountOf.
uint8_t ShotCountOf(const ItemInfo& item, const ParamFactor& block)
{
    return ClampByte(item.kind <= 7 ? CalcShotCountPrimary(item, block) : CalcShotCountSecondary(item, block));
}

// A modifier may take the count below zero: 2 with a modifier of -3 is held at 0. StartAttack then
// sets the shot timer after every shot.
uint8_t MultiShotCountOf(const ItemInfo& item, const ParamFactor& block)
{
    const int64_t modifier = item.kind <= 7 ? block.standardMultiShot : block.advancedMultiShot;
    return ClampByte(int64_t(item.multiShotCount) + modifier);
}

void CUnitObject::OnBattleAttack(const uint8_t* body, int length)
{
    // A longer body is accepted and its tail ignored; only a shorter one is refused.
    if (body == nullptr || length < static_cast<int>(kAttackBodySize))
        return;
    // Copied into a local record first, so a report that is dropped further down leaves both slots
    // untouched.
    AttackSlot record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, body, kAttackBodySize);
    AttackSlot* slot = nullptr;
    if (IsPrimarySlot(record.weaponSlot)) {
        slot = &primaryAttack;
    } else if (IsSecondarySlot(record.weaponSlot)) {
        // Third parties' secondary fire is left out when effects are reduced or frames
        // are slow, unless it is aimed at the own craft.
        const bool reduced = world != nullptr && (world->EffectReductionOption() != 0 || world->FrameRate() < 20.0f);
        // The own craft's index is compared so that fire aimed at the player stays visible even
        // with effects reduced.
        const bool atOwnCraft = world != nullptr && record.targetIndex == world->OwnClientIndex();
        if (reduced && !atOwnCraft && unitType != 1)
            return;
        slot = &secondaryAttack;
    } else {
        return;
    }
    // Only the reported bytes are replaced; whatever the slot holds beyond kAttackBodySize keeps
    // its value.
    std::memcpy(slot, &record, kAttackBodySize);
    if (unitType == 1) {
        // The own craft times its own primary shots; its secondary fire shows from the
        // server's answer.
        if (slot == &secondaryAttack)
            StartAttack(slot, 1, nullptr);
        return;
    }
    if (unitType == 3) {
        const ItemInfo* item = world != nullptr ? world->FindItem(record.weaponItemNumber) : nullptr;
        if (item != nullptr)
            StartAttack(slot, 1, item);
        return;
    }
    StartAttack(slot, 1, nullptr);
}

// Serves both a fresh report (start 1) and the tick (start 0). Only a start can begin an attack; a
// tick carries on one already running, firing at most one round per call.
void CUnitObject::StartAttack(AttackSlot* slot, int start, const ItemInfo* info)
{
    if (slot == nullptr || info == nullptr)
        return;
    const uint8_t flightType = info->flightType;
    const bool burst = IsBurstFlightType(flightType);
    if (start && slot->attacking == 0) {
        slot->attacking = 1;
        // A weapon without bursts gets its rounds once, as the attack begins. A burst weapon is
        // loaded below instead, where the reattack timer has a say.
        if (!burst)
            slot->shotsLeft = ShotCountOf(*info, paramFactor);
    }
    // A new burst is loaded only when the last one is spent and the reattack time has run out; the
    // timer restarts at loading, so it covers the burst itself too. Milliseconds become seconds
    // here.
    if (burst && slot->reattackTimer <= 0.0f && slot->attacking && slot->shotsLeft == 0) {
        slot->shotsLeft = ShotCountOf(*info, paramFactor);
        slot->reattackTimer = static_cast<float>(CalcReattackMs(*info, paramFactor)) * 0.001f;
    }
    const bool due = slot->shotsLeft > 0 && slot->shotTimer <= 0.0f && slot->attacking == 1;
    // A freshly reported secondary shot fires even when the timers or the round count say it is
    // not due, which is why the counters below are tested before being lowered.
    if (!due && !(start && IsSecondarySlot(slot->weaponSlot)))
        return;
    FireShot(slot, info);
    if (slot->shotsLeft > 0)
        slot->shotsLeft -= 1;
    if (slot->multiLeft > 0)
        slot->multiLeft -= 1;
    if (slot->shotsLeft == 0)
        slot->attacking = 0;
    // The pause comes only after a whole group. With a multi-shot count of 2 and flight type 2,
    // two rounds leave on successive ticks, then shotTimer is set to 0.2 and the next pair is
    // counted out.
    if (slot->multiLeft == 0) {
        slot->shotTimer = burst ? BurstShotInterval(flightType) : CalcShotInterval(*info, paramFactor);
        slot->multiLeft = MultiShotCountOf(*info, paramFactor);
    }
}

void CUnitObject::FireShot(AttackSlot* slot, const ItemInfo* info)
{
    if (slot == nullptr || info == nullptr)
        return;
    const uint8_t t = info->flightType;
    // Only the sign matters: it names the side for the flight types from 14 to 25 that use it, and
    // 0 leaves the side to the alternation.
    const int16_t sideHint = slot->launchOffset[0];
    // The slot is handed over as it stands at the call, so sideToggle must be set before each
    // shot.
    auto shoot = [&](ShotKind kind) {
        if (world != nullptr)
            world->CreateShot(kind, this, *slot, info);
    };
    if ((t >= 1 && t <= 6) || t == 32 || t == 33 || t == 101) {
        shoot(kShotBullet);
        FlashPrimaryMounts(0x4, 0);
    } else if ((t >= 7 && t <= 12) || t == 34 || t == 35) {
        // Twin weapons fire once from each side in one call. With a skill number set, only the
        // second of these shots is left out.
        slot->sideToggle = 0;
        shoot(kShotBullet);
        slot->sideToggle = 1;
        if (slot->skillNumber == 0) {
            shoot(kShotBullet);
            FlashPrimaryMounts(0x4, 0);
        } else if (unitType == 1 && world != nullptr && slot->attackerIndex == world->OwnClientIndex()) {
            // The own single shot (a skill rides on it) ends the primary weapon's burst;
            // the flag is used up with it.
            EndOwnPrimaryBurst();
            slot->skillNumber = 0;
        }
    } else if (t == 13) {
        // Flipped before firing, so the shot and the flash use the same side and the next round
        // takes the other.
        slot->sideToggle = slot->sideToggle ? 0 : 1;
        shoot(kShotBullet);
        FlashPrimaryMount(0x4, 0, slot->sideToggle);
    } else if (t >= 14 && t <= 19) {
        slot->sideToggle = slot->sideToggle ? 0 : 1;
        // A side hint overrides the alternation. Here a negative hint gives toggle 1, while types
        // 20 to 23 below give it toggle 0; the two mappings must not be merged.
        if (sideHint < 0)
            slot->sideToggle = 1;
        else if (sideHint > 0)
            slot->sideToggle = 0;
        shoot(kShotTrackingPath);
        SetMountCondition(0x4, 0, slot->sideToggle == 0);
        // The own craft's last round leaves its launcher showing empty.
        if (OwnSecondaryRoundsOut())
            SetMountCondition(0x10, 0, slot->sideToggle == 0);
    } else if (t >= 20 && t <= 23) {
        slot->sideToggle = slot->sideToggle ? 0 : 1;
        if (sideHint < 0)
            slot->sideToggle = 0;
        else if (sideHint > 0)
            slot->sideToggle = 1;
        shoot(kShotPath);
        SetMountCondition(0x4, 0, sideHint < 0);
        if (OwnSecondaryRoundsOut()) {
            SetMountCondition(0x10, 0, 1);
            SetMountCondition(0x10, 0, 0);
        }
    } else if (t == 24) {
        shoot(kShotTrackingPath);
        SetMountCondition(0x4, 0, sideHint < 0);
    } else if (t == 25) {
        // Fired with toggle 0, then put back, so this shot does not disturb the alternation of
        // other flight types.
        const int32_t saved = slot->sideToggle;
        slot->sideToggle = 0;
        shoot(kShotPath);
        slot->sideToggle = saved;
        SetMountCondition(0x4, 0, sideHint < 0);
    } else if (t == 27 || t == 100) {
        shoot(kShotBullet);
        FlashPrimaryMounts(0x4, 0);
    } else if (t == 105) {
        // Flight types without a branch, such as 26, create nothing here, though StartAttack still
        // counts the round.
        shoot(kShotEffect);
    }
}

void CUnitObject::TickAttacks(float dt, bool primaryOnly)
{
    for (AttackSlot* slot : {&primaryAttack, &secondaryAttack}) {
        // Leaving the loop is enough because the primary slot comes first in the list.
        if (primaryOnly && slot == &secondaryAttack)
            break;
        // The timers run on below zero, so readiness is tested as zero or less and not as
        // equality. Both fall before StartAttack reads them, so a shot can leave on the tick its
        // wait ends.
        slot->reattackTimer -= dt;
        slot->shotTimer -= dt;
        const ItemInfo* item = world != nullptr && slot->weaponItemNumber != 0
                                   ? world->FindItem(slot->weaponItemNumber)
                                   : nullptr;
        if (item != nullptr)
            StartAttack(slot, 0, item);
    }
}

void CUnitObject::ReleaseShotsAimedAtSelf()
{
    // Other unit types release nothing, whatever shots are aimed at them.
    if ((unitType == 2 || unitType == 3) && world != nullptr)
        world->ReleaseShotsAimedAt(this);
}
