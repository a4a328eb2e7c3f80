/*
 * Works out an item's numbers from its record, the character's stats and the option sums in a
 * ParamFactor block. Options act in two ways: as fractions, applied as 1 + f, or as amounts added
 * to the record's value. Weapon formulas choose between standard and advanced fields either by the
 * caller's primary flag, which is not checked against the record, or by the record's kind. The
 * formulas build on each other: the damage bonuses feed DamageProduct, and the shot intervals
 * divide CalcReattackMs by a shot count. Records hold times in milliseconds; the interval,
 * overheat and attack times come out in seconds.
 */
#include "core/services/ParamFactorRules.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"

#include <cmath>
#include <cstdlib>

namespace {

// Toward zero, never outside int32: records and blocks come from the server.
int32_t ToInt(double value)
{
    // NaN fails both range checks below and would reach the cast, which is undefined for NaN and
    // for values outside int32.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool PrimaryKind(const ItemInfo& record) { return IsPrimaryWeaponKind(record.kind); }

// Options can bring a shot count to zero or below; this keeps it usable as a divisor.
int32_t AtLeastOne(int32_t count) { return count > 0 ? count : 1; }

// Turns a damage value into damage per second: bonus x multi x fire, divided by the reattack time
// in seconds. Bonus 33 with counts 2 and 3, 1500 ms and no options gives 198 / 1.5 = 132.
float DamageProduct(float bonus, const ItemInfo& record, const ParamFactor& block, bool primary)
{
    const int32_t multi = record.multiShotCount +
                          (primary ? block.standardMultiShot : block.advancedMultiShot);
    const int32_t fire = record.continuousFireCount +
                         (primary ? block.standardContinuousFire : block.advancedContinuousFire);
    const float d = bonus * float(multi) * float(fire);
    const float t = (1.0f + (primary ? block.standardReattackTime : block.advancedReattackTime)) *
                    float(record.reattackTime) * 0.001f;
    // A reattack option of -1 or lower makes the time zero or negative; the undivided product is
    // returned then.
    return t > 0.0f ? d / t : d;
}

// The same division as in DamageProduct, but from the record alone: neither options nor stats take
// part, so CalcDpsMin and CalcDpsMax show the bare item.
float Dps(const ItemInfo& record, float damage)
{
    const float product = float(record.multiShotCount) * float(record.continuousFireCount) * damage;
    const float t = float(record.reattackTime) * 0.001f;
    return t > 0.0f ? product / t : product;
}

}  // namespace

// A fuel stat of 10 gives (10 + 5) x 60 = 900; a stat of 0 still gives 300.
int32_t CarryCapacity(const CharacterStatParts& stats) { return (int32_t(stats.fuel) + 5) * 60; }

// The factor is a fraction: 0.5 makes the item half as heavy again. Countable kinds carry their
// weight per stack unit; for other kinds the count is ignored.
int32_t ItemWeight(const ItemInfo& record, int32_t count, float factor)
{
    const float weight = (1.0f + factor) * float(record.weight);
    if (!IsCountableItemKind(record.kind))
        return ToInt(weight);
    const int32_t unit = record.stackUnit == 0 ? 1 : record.stackUnit;
    // Truncation comes last, so part stacks still weigh something: 25 pieces at weight 10 per 100
    // come to 2.5, returned as 2.
    return ToInt(double(weight) * count / unit);
}

// Three amounts are summed; the stat's column is added as it stands, without the factor 255 used
// for evasion and defense.
float CalcAttackProbability(const ItemInfo& record, const ParamFactor& block, bool primary,
                            int32_t attackStat)
{
    return float(StatAttackBonus(attackStat)) +
           float(primary ? block.standardHitRate : block.advancedHitRate) + float(record.hitRate);
}

// The stat's column is scaled by 255 before the option's points are added, so a column value of
// 0.1 counts as 25.5. The item record has no influence.
float CalcEvasionProbability(const CharacterStatParts& stats, const ItemInfo&,
                             const ParamFactor& block, bool primary)
{
    return float(StatEvasionBonus(stats.dodge) * 255.0) +
           float(primary ? block.standardEvasion : block.advancedEvasion);
}

float CalcDefenseProbability(const CharacterStatParts& stats, const ParamFactor& block, bool primary)
{
    return float(StatDefenseBonus(stats.defense) * 255.0) +
           float(primary ? block.standardDefense : block.advancedDefense);
}

float CalcDamageBonusMin(const CharacterStatParts& stats, const ItemInfo& record,
                         const ParamFactor& block, bool primary)
{
    return float(1.0 + StatDamageBonus(stats.attack)) *
           (1.0f + (primary ? block.standardDamageMin : block.advancedDamageMin)) * record.minValue;
}

float CalcDamageBonusMax(const CharacterStatParts& stats, const ItemInfo& record,
                         const ParamFactor& block, bool primary)
{
    return float(1.0 + StatDamageBonus(stats.attack)) *
           (1.0f + (primary ? block.standardDamageMax : block.advancedDamageMax)) * record.maxValue;
}

float CalcWeaponDamageMin(const CharacterStatParts& stats, const ItemInfo& record,
                          const ParamFactor& block, bool primary)
{
    return DamageProduct(CalcDamageBonusMin(stats, record, block, primary), record, block, primary);
}

float CalcWeaponDamageMax(const CharacterStatParts& stats, const ItemInfo& record,
                          const ParamFactor& block, bool primary)
{
    return DamageProduct(CalcDamageBonusMax(stats, record, block, primary), record, block, primary);
}

// Reads the standard fields whatever the item's kind, so CalcShotInterval calls it for primary
// kinds only.
int32_t CalcShotsPerAttack(const ItemInfo& record, const ParamFactor& block)
{
    const int64_t shots = (int64_t(record.multiShotCount) + block.standardMultiShot) *
                          (int64_t(record.continuousFireCount) + block.standardContinuousFire);
    return ToInt(double(shots));
}

// The sum is made in double, so an extreme option is limited by ToInt instead of overflowing an
// int32.
int32_t CalcShotCountPrimary(const ItemInfo& record, const ParamFactor& block)
{
    return ToInt(double(record.continuousFireCount) + block.standardContinuousFire);
}

int32_t CalcShotCountSecondary(const ItemInfo& record, const ParamFactor& block)
{
    return ToInt(double(record.continuousFireCount) + block.advancedContinuousFire);
}

int32_t CalcSecondaryMultiCount(const ItemInfo& record, const ParamFactor& block)
{
    return ToInt(double(record.multiShotCount) + block.advancedMultiShot);
}

// The count may already sit at the int32 limit; tripling it as a double lets ToInt limit it again.
int32_t CalcSecondaryMultiCountTimes3(const ItemInfo& record, const ParamFactor& block)
{
    return ToInt(3.0 * CalcSecondaryMultiCount(record, block));
}

// The option is a fraction, negative for faster fire: -0.25 turns 2000 ms into 1500.
int32_t CalcReattackMs(const ItemInfo& record, const ParamFactor& block)
{
    const float f = PrimaryKind(record) ? block.standardReattackTime : block.advancedReattackTime;
    return ToInt((1.0f + f) * float(record.reattackTime));
}

// Primary kinds spread the reattack time over multi-shot x continuous fire: 1500 ms and 3 shots
// give 0.5 s. Other kinds use the whole time.
float CalcShotInterval(const ItemInfo& record, const ParamFactor& block)
{
    const int32_t shots = PrimaryKind(record) ? AtLeastOne(CalcShotsPerAttack(record, block)) : 1;
    return float(CalcReattackMs(record, block)) * 0.001f / float(shots);
}

// Unlike CalcShotInterval, this divides by the continuous-fire count for both weapon groups and
// leaves multi-shot out.
float CalcShotIntervalPerShot(const ItemInfo& record, const ParamFactor& block)
{
    const int32_t shots = PrimaryKind(record) ? CalcShotCountPrimary(record, block)
                                              : CalcShotCountSecondary(record, block);
    return float(CalcReattackMs(record, block)) * 0.001f / float(AtLeastOne(shots));
}

float CalcOverheatTime(const ItemInfo& record, const ParamFactor& block)
{
    const float f = PrimaryKind(record) ? block.standardOverheatTime : block.advancedOverheatTime;
    return (1.0f + f) * float(record.overheatTime) * 0.001f;
}

// The option is an amount in milliseconds, not a fraction as for the overheat time: 500 on a
// record of 1000 gives 1.5 s.
float CalcAttackTime(const ItemInfo& record, const ParamFactor& block)
{
    const float f = PrimaryKind(record) ? block.standardActivityTime : block.advancedActivityTime;
    return (f + float(record.activityTime)) * 0.001f;
}

// An option that takes away the whole range or more yields 0.1, not zero or a negative range.
float CalcWeaponWordValue(const ItemInfo& record, const ParamFactor& block)
{
    const float f = PrimaryKind(record) ? block.standardDistance : block.advancedDistance;
    const float value = (1.0f + f) * float(record.range);
    return value < 0.1f ? 0.1f : value;
}

float CalcValidAngle(const ItemInfo& record, const ParamFactor& block)
{
    return (PrimaryKind(record) ? block.standardValidAngle : block.advancedValidAngle) +
           record.validAngle;
}

int32_t CalcItemValueAC(const ItemInfo& record, const ParamFactor& block)
{
    return ToInt(double(record.concurrentTargets) + block.concurrentTargets);
}

float CalcExplosionRange(const ItemInfo& record, const ParamFactor& block)
{
    return (PrimaryKind(record) ? block.standardExplosionRadius : block.advancedExplosionRadius) +
           float(record.explosionRadius);
}

int32_t CalcReactionRange(const ItemInfo& record, const ParamFactor& block)
{
    return int32_t(block.reactionDistance) + int32_t(record.reactionDistance);
}

float SellPriceRate() { return 0.2f; }

// Fractions are dropped: a price of 99 sells for 19.
int32_t CalcSellPrice(const ItemInfo& record)
{
    return ToInt(double(record.price) * SellPriceRate());
}

float CalcDpsMin(const ItemInfo& record) { return Dps(record, record.minValue); }
float CalcDpsMax(const ItemInfo& record) { return Dps(record, record.maxValue); }

// The standard radar field scales the minimum and the advanced one the maximum; the item's kind
// plays no part in the choice.
float CalcValueMinWithFactor(const ItemInfo& record, const ParamFactor& block)
{
    return (1.0f + block.standardRadarRange) * record.minValue;
}

float CalcValueMaxWithFactor(const ItemInfo& record, const ParamFactor& block)
{
    return (1.0f + block.advancedRadarRange) * record.maxValue;
}

float CalcEngineByteValue(const ItemInfo& engine, const ParamFactor& block)
{
    return (1.0f + block.engineTurnSpeed) * float(engine.strafeSpeed);
}

float CalcEngineTurnRate(const ItemInfo& engine, const ParamFactor& block)
{
    return (1.0f + block.engineTurnAngle) * engine.validAngle;
}

float CalcEngineAltTurnRate(const ItemInfo& engine, const ParamFactor& block)
{
    return (1.0f + block.boosterTurnSpeed) * engine.turnAngle;
}

// The bounds are inclusive: 100 is grade 0, 101 is grade 1, and anything above 25000 is grade 12.
// Negative values are grade 0.
int32_t RankGradeOfValue(int32_t value)
{
    static const int32_t kUpper[] = {100,  300,   600,   1000,  1500,  2000,
                                     2500, 5000, 10000, 15000, 20000, 25000};
    int32_t grade = 0;
    for (int32_t upper : kUpper) {
        if (value <= upper)
            return grade;
        ++grade;
    }
    return grade;
}

// Titles 13 to 16 lie beyond what RankGradeOfValue returns. Callers must handle the null for
// higher grades.
const char* RankShortName(uint8_t grade)
{
    static const char* const kTitles[17] = {
        "Training airman", "3rd airman",  "2nd airman",    "1st airman",        "3rd wingman",
        "2nd wingman",     "1st wingman", "3rd leader",    "2nd leader",        "1st leader",
        "3rd Ace",         "2nd Ace",     "1st Ace",       "Air-commodore",     "Air vice-marshal",
        "lieutenant general", "full general"};
    return grade <= 16 ? kTitles[grade] : nullptr;
}

const char* GearName(uint16_t unitKind)
{
    switch (unitKind) {
    case 1: case 2: case 4: case 8: return "B-Gear";
    case 16: case 32: case 64: case 128: return "M-Gear";
    case 256: case 512: case 1024: case 2048: return "A-Gear";
    case 4096: case 8192: case 16384: case 32768: return "I-Gear";
    default: return "Unknown airframe";
    }
}

// Each mask holds the lowest bit of its gear's four. The growth values of each gear add up to 18.
// The zero row stops the loop in FindUnitKindRow, so it must stay last.
const GearGrowthRow kGearGrowthRows[5] = {
    {1, {3, 3, 3, 3, 3, 3}},
    {16, {2, 4, 4, 3, 3, 2}},
    {256, {4, 3, 4, 2, 4, 1}},
    {4096, {4, 2, 3, 3, 2, 4}},
    {0, {0, 0, 0, 0, 0, 0}},
};

// Masks match when both have a bit in the same group of four: 32 finds the row of 16. A mask
// spanning several gears gets the earliest row, and 0 gets null.
const GearGrowthRow* FindUnitKindRow(uint16_t mask)
{
    static const uint16_t kGroups[] = {0x000F, 0x00F0, 0x0F00, 0xF000};
    for (const GearGrowthRow* row = kGearGrowthRows; row->unitKindMask != 0; ++row) {
        for (uint16_t group : kGroups) {
            if ((mask & group) && (row->unitKindMask & group))
                return row;
        }
    }
    return nullptr;
}

const char* AutoStatTypeName(int32_t type)
{
    switch (type) {
    case 0: return "Free type";
    case 1: case 3: case 5: return "Attack type";
    case 2: return "Multi-type";
    case 4: return "Agility type";
    case 6: return "Shield type";
    case 7: return "Defense type";
    case 8: return "Support type";
    default: return "UNKNOWN_AUTOSTAT_TYPE";
    }
}

// The full low byte is tested first, since it would otherwise match bit 1. After that the lowest
// set bit decides: 6 gives the name for 2.
const char* InfluenceName(uint32_t mask)
{
    if ((mask & 0xFF) == 0xFF)
        return "ALL USER";
    if (mask & 1)
        return "Kestrima city general army";
    if (mask & 2)
        return "Kestrima city regular army";
    if (mask & 4)
        return "Halvoren city regular army";
    if (mask & 8)
        return "Quendral federation army";
    return "Unknown Influence";
}

int CalcResupplyCost(int32_t& cost, int32_t& amount, int32_t code, int32_t count,
                     const ItemInfo& record)
{
    // Nothing to buy counts as success for any code; cost keeps the caller's value.
    if (count <= 0) {
        amount = 0;
        return 1;
    }
    amount = count;
    switch (code) {
    case 13: cost = ToInt(double(count) * 5); return 1;
    case 14: cost = ToInt(double(count) * 200); return 1;
    case 15: cost = count; return 1;
    case 89: cost = ToInt(double(count) * 3); return 1;
    case 77:
    case 78: {
        const int64_t unit = record.stackUnit == 0 ? 1 : record.stackUnit;
        // Rounds up to whole stack units, and amount grows with it: 250 wanted at 100 per unit
        // become 3 units, amount 300, cost 3 x price.
        const int64_t units = (int64_t(count) + unit - 1) / unit;
        amount = ToInt(double(units * unit));
        cost = ToInt(double(units) * double(record.price));
        return 1;
    }
    default:
        return 0;
    }
}

int64_t PercentOf(int64_t value, int32_t percent)
{
    // Widened so that large sums stay exact; the product of two int64 halves is safe
    // for the values the game uses (SPI and percentages).
    const __int128 product = static_cast<__int128>(value) * percent;
    // Dividing last keeps the precision: 33 percent of 150 is 4950 / 100 = 49, where dividing
    // first would give 33.
    return static_cast<int64_t>(product / 100);
}

// Shifts x and z independently by whole units, so the points fill a square and a corner lies
// farther away than the radius. A radius of 10 gives a span of 21 and shifts from -10 to 10.
void RandomSpreadPosition(SpreadPoint& out, const SpreadPoint& point, int32_t radius)
{
    if (radius < 10)
        radius = 10;
    const int64_t span = 2 * int64_t(radius) + 1;
    auto draw = [&]() {
        // Joins three draws into 31 bits, because rand is only guaranteed to deliver 15 and a
        // large span needs more.
        const int64_t r = (int64_t(std::rand() & 0xFFF)) | (int64_t(std::rand() & 0xFFF) << 12) |
                          (int64_t(std::rand() & 0x7F) << 24);
        return float(r % span - radius);
    };
    out.x = point.x + draw();
    out.y = point.y;
    out.z = point.z + draw();
}

// In all three capacities the extended flag is worth 20 more places.
int32_t InventoryCapacity(bool extended) { return extended ? 81 : 61; }
int32_t WarehouseCapacity(bool extended) { return extended ? 121 : 101; }
int32_t BrigadeMemberCapacity(bool extended) { return extended ? 60 : 40; }
