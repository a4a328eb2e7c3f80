// The item rules: formulas that turn a character's stats, an item record and a block of
// option sums into the numbers the game shows and uses (hit, evasion, defense, damage,
// intervals, ranges, weights, prices), the rank, gear and nation names, resupply costs
// and the capacities. All pure except RandomSpreadPosition. Portable.
#pragma once

#include "core/services/ParamFactor.h"
#include "core/services/ParamFactorTables.h"

#include <cstdint>

struct ItemInfo;

// The six stat parts of a character, in the order of the item record's requirements.
struct CharacterStatParts {
    int16_t attack;
    int16_t defense;
    int16_t fuel;
    int16_t soul;
    int16_t shield;
    int16_t dodge;
};

struct SpreadPoint {
    float x, y, z;
};

int32_t CarryCapacity(const CharacterStatParts& stats);
// A stack unit of 0 counts as 1.
int32_t ItemWeight(const ItemInfo& record, int32_t count, float factor);

float CalcAttackProbability(const ItemInfo& record, const ParamFactor& block, bool primary,
                            int32_t attackStat);
float CalcEvasionProbability(const CharacterStatParts& stats, const ItemInfo& record,
                             const ParamFactor& block, bool primary);
float CalcDefenseProbability(const CharacterStatParts& stats, const ParamFactor& block,
                             bool primary);
float CalcDamageBonusMin(const CharacterStatParts& stats, const ItemInfo& record,
                         const ParamFactor& block, bool primary);
float CalcDamageBonusMax(const CharacterStatParts& stats, const ItemInfo& record,
                         const ParamFactor& block, bool primary);
float CalcWeaponDamageMin(const CharacterStatParts& stats, const ItemInfo& record,
                          const ParamFactor& block, bool primary);
float CalcWeaponDamageMax(const CharacterStatParts& stats, const ItemInfo& record,
                          const ParamFactor& block, bool primary);

int32_t CalcShotsPerAttack(const ItemInfo& record, const ParamFactor& block);
int32_t CalcShotCountPrimary(const ItemInfo& record, const ParamFactor& block);
int32_t CalcShotCountSecondary(const ItemInfo& record, const ParamFactor& block);
int32_t CalcSecondaryMultiCount(const ItemInfo& record, const ParamFactor& block);
int32_t CalcSecondaryMultiCountTimes3(const ItemInfo& record, const ParamFactor& block);
int32_t CalcReattackMs(const ItemInfo& record, const ParamFactor& block);
// Shot counts of 0 or less count as 1 in both intervals.
float CalcShotInterval(const ItemInfo& record, const ParamFactor& block);
float CalcShotIntervalPerShot(const ItemInfo& record, const ParamFactor& block);
float CalcOverheatTime(const ItemInfo& record, const ParamFactor& block);
float CalcAttackTime(const ItemInfo& record, const ParamFactor& block);
float CalcWeaponWordValue(const ItemInfo& record, const ParamFactor& block);
float CalcValidAngle(const ItemInfo& record, const ParamFactor& block);
int32_t CalcItemValueAC(const ItemInfo& record, const ParamFactor& block);
float CalcExplosionRange(const ItemInfo& record, const ParamFactor& block);
int32_t CalcReactionRange(const ItemInfo& record, const ParamFactor& block);
float SellPriceRate();
int32_t CalcSellPrice(const ItemInfo& record);
float CalcDpsMin(const ItemInfo& record);
float CalcDpsMax(const ItemInfo& record);
float CalcValueMinWithFactor(const ItemInfo& record, const ParamFactor& block);
float CalcValueMaxWithFactor(const ItemInfo& record, const ParamFactor& block);
float CalcEngineByteValue(const ItemInfo& engine, const ParamFactor& block);
float CalcEngineTurnRate(const ItemInfo& engine, const ParamFactor& block);
float CalcEngineAltTurnRate(const ItemInfo& engine, const ParamFactor& block);

// Rank grade 0-12 of a value; the title of grade 0-16 (null above 16).
int32_t RankGradeOfValue(int32_t value);
const char* RankShortName(uint8_t grade);

// "B-Gear", "M-Gear", "A-Gear", "I-Gear" for a single class bit; "Unknown airframe"
// otherwise (combinations included).
const char* GearName(uint16_t unitKind);

// {unit-kind mask, six per-stat growth values}; the table ends with a row of mask 0.
struct GearGrowthRow {
    uint16_t unitKindMask;
    uint16_t statValues[6];
};
extern const GearGrowthRow kGearGrowthRows[5];
// The first row that shares a gear with the mask, else null.
const GearGrowthRow* FindUnitKindRow(uint16_t unitKindMask);

const char* AutoStatTypeName(int32_t type);
const char* InfluenceName(uint32_t mask);

// The price and amount of resupplying `count` of what `code` names. Returns 0 (cost
// untouched) for a code without a price; a stack unit of 0 counts as 1.
int CalcResupplyCost(int32_t& cost, int32_t& amount, int32_t code, int32_t count,
                     const ItemInfo& record);

// value x percent %, in exact integer arithmetic, truncated toward zero.
int64_t PercentOf(int64_t value, int32_t percent);

// A point within `radius` (at least 10) of `point` on x and z; y stays.
void RandomSpreadPosition(SpreadPoint& out, const SpreadPoint& point, int32_t radius);

int32_t InventoryCapacity(bool extended);
int32_t WarehouseCapacity(bool extended);
int32_t BrigadeMemberCapacity(bool extended);
