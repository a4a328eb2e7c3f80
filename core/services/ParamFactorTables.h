// The fixed tables of the item rules: the stat table (bonuses per stat value) and the
// experience table (where each level begins). The rows live as data in data/rules and
// are compiled into these constant tables at build time. Portable.
#pragma once

#include <cstdint>

struct StatTableRowData {
    int32_t statValue;
    double damageBonus;
    double attackBonus;
    int32_t pierceProbability;  // out of 255
    double defenseBonus;
    double fifthColumn;         // not read by the rules
    double evasionBonus;
    int32_t word1;              // not read by the rules
    int32_t word2;
    int32_t provisional;        // 1: interpolated, awaiting the complete table
};

struct ExperienceRowData {
    int32_t level;
    double experience;          // where the level begins
    int32_t provisional;
};

constexpr int kStatTableRows = 302;
constexpr int kExperienceLevels = 100;

extern const StatTableRowData kStatTable[kStatTableRows];
extern const ExperienceRowData kExperienceTable[kExperienceLevels];

// The row of a stat value, clamped to 0-301.
const StatTableRowData& StatTableRow(int32_t value);

// The columns of a stat value's row; the value is first cut to 16 signed bits.
double StatDamageBonus(int32_t value);
double StatAttackBonus(int32_t value);
int32_t PierceProbabilityOfStat(int32_t value);
double StatDefenseBonus(int32_t value);
double StatEvasionBonus(int32_t value);

// The experience at which a level 1-100 begins; 1.7e308 for any other level.
double ExperienceForLevel(int32_t level);
