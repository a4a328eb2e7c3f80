/*
 * Looks up stat bonuses and level thresholds in constant tables; the stat getters go through
 * RowOfStat, which cuts the value to 16 bits before StatTableRow clamps it.
 */
#include "core/services/ParamFactorTables.h"

namespace {

const StatTableRowData& RowOfStat(int32_t value)
{
    // The cut can wrap: 40000 turns negative and reads row 0, while 70000 becomes 4464 and reads
    // the last row.
    const int32_t cut = static_cast<int16_t>(static_cast<uint16_t>(value));
    return StatTableRow(cut);
}

}  // namespace

const StatTableRowData& StatTableRow(int32_t value)
{
    if (value < 0)
        value = 0;
    if (value >= kStatTableRows)
        value = kStatTableRows - 1;
    return kStatTable[value];
}

double StatDamageBonus(int32_t value) { return RowOfStat(value).damageBonus; }
double StatAttackBonus(int32_t value) { return RowOfStat(value).attackBonus; }
int32_t PierceProbabilityOfStat(int32_t value) { return RowOfStat(value).pierceProbability; }
double StatDefenseBonus(int32_t value) { return RowOfStat(value).defenseBonus; }
double StatEvasionBonus(int32_t value) { return RowOfStat(value).evasionBonus; }

double ExperienceForLevel(int32_t level)
{
    if (level < 1 || level > kExperienceLevels)
        return 1.7e308;
    return kExperienceTable[level - 1].experience;
}
