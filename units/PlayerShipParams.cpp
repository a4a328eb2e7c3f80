// The craft's side of the option bookkeeping: the options of each worn item, the engine
// speeds they lead to, the range notice, saved weapon timers, the missing-equipment
// warning, the damage level and the select-screen summary.
#include "core/services/ParamFactorRules.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <cstring>

namespace {

constexpr uint32_t kWarningColour = 0xFFB4FF;
constexpr float kEquipWarningSeconds = 60.0f;
// Serves both as the lowest cruise speed with an engine and as the fixed speed of a craft that
// lacks its engine or armour.
constexpr float kSpeedFloor = 40.0f;
constexpr float kBoostFloor = 50.0f;

// Emptied pairs hold code 0, which matches none of the codes asked for here.
bool SetHasCode(const EquipOptionSet& set, uint8_t a, uint8_t b, uint8_t c)
{
    for (const EquipOptionSet::Pair& pair : set.pairs)
        if (pair.code == a || pair.code == b || pair.code == c)
            return true;
    return false;
}

}  // namespace

// Each limit belongs to the milder level: 25 of 100 HP gives 0.25 and level 2, 24 gives level 3. A
// maximum of 0 or less counts as undamaged and avoids the division.
int DamageLevelOf(float hp, int32_t hpMax)
{
    if (hpMax <= 0)
        return 0;
    const float ratio = hp / static_cast<float>(hpMax);
    if (ratio < 0.25f)
        return 3;
    if (ratio < 0.35f)
        return 2;
    if (ratio < 0.4f)
        return 1;
    return 0;
}

// Keeps the options' own copy per position, so that RemoveItemOptions can later take out the very
// values that were added without needing the item record. A null record empties the set.
void CPlayerShip::SetEquipOptions(int position, const ItemInfo* record)
{
    if (position < 0 || position >= kEquipPositions)
        return;
    EquipOptionSet& set = equipOptions[position];
    for (int i = 0; i < 4; ++i) {
        set.pairs[i].code = record != nullptr ? record->options[i].code : 0;
        set.pairs[i].value = record != nullptr ? record->options[i].value : 0.0f;
    }
}

// The stored set is overwritten without taking its old values out of paramFactor, so a position
// that is in use must go through RemoveItemOptions first, as ReapplyItemOptions does.
void CPlayerShip::ApplyItemOptions(int position, const ItemInfo* record)
{
    if (position < 0 || position >= kEquipPositions)
        return;
    SetEquipOptions(position, record);
    const EquipOptionSet set = equipOptions[position];
    for (const EquipOptionSet::Pair& pair : set.pairs)
        AddDesiredParameter(paramFactor, pair.code, pair.value);
    SendRangeNotice(set);
}

// Subtracts the stored pairs and then empties the set, so a second call for the same position has
// just zeros to take out. The range notice goes out on removal too, as the range changes both
// ways.
void CPlayerShip::RemoveItemOptions(int position)
{
    if (position < 0 || position >= kEquipPositions)
        return;
    const EquipOptionSet set = equipOptions[position];
    for (const EquipOptionSet::Pair& pair : set.pairs)
        RemoveDesiredParameter(paramFactor, pair.code, pair.value);
    SendRangeNotice(set);
    SetEquipOptions(position, nullptr);
}

void CPlayerShip::ReapplyItemOptions(int position, const ItemInfo* record)
{
    // The order matters: applying first would replace the stored set, and the old item's values
    // would stay in paramFactor for good.
    RemoveItemOptions(position);
    ApplyItemOptions(position, record);
}

// Every option may move the speed ratio or the turning angle, so the engine values are
// recomputed after each one, whether the ratio changed or not.
void CPlayerShip::AddDesiredParameter(ParamFactor& block, uint8_t code, float value)
{
    ::AddDesiredParameter(block, code, value, &paramFlags);
    // The engine values are read from the member paramFactor, whichever block was passed in.
    RecalcEngineValues();
}

// The leading :: in the call is needed, because inside the class this method hides the free
// function of the same name.
void CPlayerShip::RemoveDesiredParameter(ParamFactor& block, uint8_t code, float value)
{
    ::RemoveDesiredParameter(block, code, value, &paramFlags);
    RecalcEngineValues();
}

void CPlayerShip::SendRangeNotice(const EquipOptionSet& set)
{
    // One notice at most goes out per set: with code 31 and code 32 both present, selector 2 is
    // sent and selector 4 is not.
    if (SetHasCode(set, 31, 44, 45))
        SendParamFactorInRange(2);
    else if (SetHasCode(set, 32, 69, 70))
        SendParamFactorInRange(4);
}

void CPlayerShip::SendParamFactorInRange(uint8_t selector)
{
    if (host != nullptr)
        host->WriteFieldMessage(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE, &selector, 1);
}

// Derives the speeds from the engine's base values each time instead of scaling the current ones,
// so repeated calls do not pile up. A movementSpeed of 0.2 gives a ratio of 1.2, and a cruise base
// of 100 becomes 120.
void CPlayerShip::RecalcEngineValues()
{
    const float ratio = paramFactor.movementSpeed + 1.0f;
    if (IsAGear())
        groundSpeedMax = ratio * engineGroundBase;
    const ItemInfo* engine = EquippedRecord(kEquipEngine);
    const bool hasEngine = EquippedNumber(kEquipEngine) != 0;
    const bool hasArmour = EquippedNumber(kEquipArmour) != 0;
    if (hasEngine && hasArmour) {
        cruiseSpeed = ratio * engineCruiseBase;
        // A strong slow-down stops at the floor: base 50 at a ratio of 0.7 would be 35 and becomes
        // 40.
        if (cruiseSpeed < kSpeedFloor)
            cruiseSpeed = kSpeedFloor;
        boostSpeed = ratio * engineBoostBase;
        if (boostSpeed < kBoostFloor)
            boostSpeed = kBoostFloor;
        // This has to follow the floor above, since the engine skill mirrors the final
        // cruiseSpeed. The negative minimum lets braking carry the craft backwards.
        minSpeed = host != nullptr && host->EngineSkillOn() ? -cruiseSpeed : engineMinSpeed;
    } else {
        // With cruise and minimum equal, braking changes nothing, and a boostSpeed of 0 keeps
        // UpdateFlightAttitude out of its booster branch.
        cruiseSpeed = kSpeedFloor;
        minSpeed = kSpeedFloor;
        boostSpeed = 0.0f;
    }
    // Without an engine record the last turnSpeed stays in place.
    if (engine != nullptr)
        turnSpeed = CalcEngineTurnRate(*engine, paramFactor);
}

// The list owns the new record until AgeSavedWeaponTimers deletes it. The overheat time is worked
// out now, so ageing needs neither the weapon nor its record. Saving the same weapon twice adds a
// second entry, and the search returns the older one.
void CPlayerShip::SaveWeaponTimers(const WeaponTimerSource& weapon)
{
    auto* record = new SavedWeaponTimer;
    record->uniqueNumber = weapon.uniqueNumber;
    record->overheat = weapon.record != nullptr ? CalcOverheatTime(*weapon.record, weapon.factor) : 0.0f;
    record->heat = weapon.heat;
    record->overheated = weapon.overheated;
    savedWeaponTimers.push_back(record);
}

SavedWeaponTimer* CPlayerShip::FindSavedWeaponTimers(uint32_t uniqueLow, uint32_t uniqueHigh)
{
    // The cast must come before the shift, as shifting a 32-bit value by 32 is undefined. High 1
    // and low 5 give 4294967301.
    const uint64_t unique = (static_cast<uint64_t>(uniqueHigh) << 32) | uniqueLow;
    for (SavedWeaponTimer* record : savedWeaponTimers)
        if (record->uniqueNumber == unique)
            return record;
    return nullptr;
}

// Heat climbs by a tenth of the overheat time per second, so an entry lasts ten seconds at most
// when it starts at 0 or above. With overheat 8 and heat 4 it gains 0.8 per second and goes after
// five seconds. Pointers from FindSavedWeaponTimers must not be kept across this call.
void CPlayerShip::AgeSavedWeaponTimers(float seconds)
{
    for (size_t i = 0; i < savedWeaponTimers.size();) {
        SavedWeaponTimer* record = savedWeaponTimers[i];
        record->heat += record->overheat * 0.1f * seconds;
        // An overheat time of 0, as saved for a weapon without a record, is dropped on the first
        // pass unless its heat is negative.
        if (!(record->heat < record->overheat)) {
            delete record;
            savedWeaponTimers.erase(savedWeaponTimers.begin() + static_cast<std::ptrdiff_t>(i));
            // After the erase the next record sits at index i, so i must not advance.
            continue;
        }
        ++i;
    }
}

void CPlayerShip::SendWeaponVelocity()
{
    if (host == nullptr)
        return;
    const float body[3] = {weaponVelocity.x, weaponVelocity.y, weaponVelocity.z};
    host->WriteFieldMessage(T_FC_MOVE_WEAPON_VEL, body, sizeof body);
}

void CPlayerShip::CheckRequiredEquipment(float seconds)
{
    equipWarningTimer += seconds;
    if (!(equipWarningTimer >= kEquipWarningSeconds))
        return;
    // The timer restarts even without a host, and one round can show up to three messages.
    equipWarningTimer = 0.0f;
    if (host == nullptr)
        return;
    if (EquippedNumber(kEquipEngine) == 0)
        host->AddSystemMessage("Please equip an engine.", kWarningColour, 0);
    if (EquippedNumber(kEquipArmour) == 0)
        host->AddSystemMessage("No armor has been fitted.", kWarningColour, 0);
    if (EquippedNumber(kEquipRadar) == 0)
        host->AddSystemMessage("No radar has been fitted.", kWarningColour, 0);
}

void CPlayerShip::UpdateDamageLevel()
{
    const int level = DamageLevelOf(character.hp, static_cast<int16_t>(character.hpMax));
    if (level == damageLevel)
        return;
    // Stored before the host check, so a change that happens without a host is not reported later.
    damageLevel = level;
    if (host == nullptr)
        return;
    // The bits build on each other: level 2 sets 0x2000 and 0x4000 and clears 0x8000. Sending all
    // three covers a change in either direction, even across several levels.
    host->ChangeBodyCondition(0x2000, 0, level >= 1);
    host->ChangeBodyCondition(0x4000, 0, level >= 2);
    host->ChangeBodyCondition(0x8000, 0, level >= 3);
    host->SetUnitStatusIcon(1, level >= 2);
    if (level >= 2 && !host->CharacterMode())
        host->PlaySound(level == 2 ? 40 : 72, nullptr);
}

// Returns the highest level reached and no lower one. The top limit is the same 0.9 above which
// UpdateFlightAttitude caps the speed.
uint32_t CPlayerShip::LoadStatusBits(float loadRatio)
{
    if (loadRatio > 0.9f)
        return 0x100;
    if (loadRatio > 0.8f)
        return 0x80;
    if (loadRatio > 0.7f)
        return 0x40;
    return 0;
}

// The warnings become the current warning when they rise; the climb, stop, formation and
// landed bits only join the blinking set. Only changes reach the icons, so a warning stays
// current for its time.
void CPlayerShip::UpdateStatusIcons()
{
    const CharacterStatParts stats = {static_cast<int16_t>(character.totalStats.values[0]),
                                      static_cast<int16_t>(character.totalStats.values[1]),
                                      static_cast<int16_t>(character.totalStats.values[2]),
                                      static_cast<int16_t>(character.totalStats.values[3]),
                                      static_cast<int16_t>(character.totalStats.values[4]),
                                      static_cast<int16_t>(character.totalStats.values[5])};
    const float capacity = static_cast<float>(CarryCapacity(stats));
    const float weight = itemStore ? static_cast<float>(itemStore->TotalWeight()) : 0.0f;
    StatusIconFacts facts;
    facts.loadRatio = capacity > 0.0f ? weight / capacity : 0.0f;
    facts.boosterReady = boosterReady;
    facts.throttleMode = throttleMode;
    facts.flightState = state;
    facts.formationFlight = formation != nullptr && formation->IsFormationFlight() != 0;
    // The warning begins 100 units early: with a limit of 1000 it shows above 900.
    facts.aboveAltitudeLimit = host != nullptr && AltitudeLimit() - 100.0f < Pos().y;
    const uint32_t wanted = StatusBitsWanted(facts);
    // The exclusive-or leaves the bits that differ from the last call. Going from 0x40 to 0x80
    // gives 0xC0, so one icon is cleared and the other set.
    const uint32_t changed = wanted ^ statusIconBits;
    statusIconBits = wanted;
    // The steer-lock warning goes once the lock is let go or the craft is stopped by hand.
    const bool steerLockOff = steerLock == 0 || manualStop != 0;
    // True just on the call where the lock ends, so the icon is not switched off again each frame.
    const bool dropSteerLock = steerLockOff && !steerLockWarningOff;
    steerLockWarningOff = steerLockOff;
    if (host == nullptr)
        return;
    if (dropSteerLock)
        host->SetUnitStatusIcon(int(kSteerLockStatusBit), false);
    if (changed == 0)
        return;
    // Cleared bits first, so that a load level moving up or down leaves only the new one.
    for (uint32_t bit : kStatusWarningBits)
        if ((changed & bit) != 0 && (wanted & bit) == 0)
            host->SetUnitStatusIcon(int(bit), false);
    for (uint32_t bit : kStatusQuietBits)
        if ((changed & bit) != 0 && (wanted & bit) == 0)
            host->SetUnitStatusIcon(int(bit), false);
    for (uint32_t bit : kStatusWarningBits)
        if ((changed & bit) != 0 && (wanted & bit) != 0)
            host->SetUnitStatusIcon(int(bit), true);
    for (uint32_t bit : kStatusQuietBits)
        if ((changed & bit) != 0 && (wanted & bit) != 0)
            host->AddUnitStatusBits(bit);
}

// Works from the facts alone and changes nothing, leaving the comparison with the last state to
// UpdateStatusIcons. Flight states 5 and 6 exclude each other, so 0x100000 and 0x10000 cannot
// appear together.
uint32_t CPlayerShip::StatusBitsWanted(const StatusIconFacts& facts)
{
    uint32_t bits = LoadStatusBits(facts.loadRatio);
    if (facts.boosterReady == 0)
        bits |= 0x2;
    if (facts.aboveAltitudeLimit)
        bits |= 0x10;
    if (facts.flightState == 6)
        bits |= 0x10000;
    if (facts.throttleMode == -1)
        bits |= 0x20000;
    if (facts.formationFlight)
        bits |= 0x80000;
    if (facts.flightState == 5)
        bits |= 0x100000;
    return bits;
}

void CPlayerShip::StoreSelectSlotSummary()
{
    if (host == nullptr)
        return;
    CharacterSummary summary;
    // Fields that are not filled in below reach the host as zero.
    std::memset(&summary, 0, sizeof summary);
    std::memcpy(summary.name, character.name, sizeof summary.name);
    // A name that fills the whole array loses its last character here, which keeps the text
    // terminated.
    summary.name[sizeof summary.name - 1] = '\0';
    summary.characterUniqueNumber = character.characterUniqueNumber;
    summary.race = character.race;
    summary.unitKind = character.unitKind;
    summary.avatarKind = character.avatarKind;
    summary.summaryByte52 = character.summaryByte52;
    // The gear block (summary offset 32): zero, items at positions 1, 2, zero, 4, 5, the
    // armour's colour word, 6, then zeros.
    const uint32_t words[] = {0,
                              EquippedNumber(1),
                              EquippedNumber(kEquipPrimary),
                              0,
                              EquippedNumber(kEquipSecondary),
                              EquippedNumber(kEquipArmour),
                              ArmourColourWord(),
                              EquippedNumber(kEquipEngine)};
    // The eight words take 32 bytes; the rest of the block keeps the zeros from the memset.
    std::memcpy(summary.gear.bytes, words, sizeof words);
    host->SetSelectSlotSummary(summary);
}
