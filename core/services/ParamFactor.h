// The sum of the options that change a craft's or an item's values. Items, rare
// prefixes and suffixes, enchantments and skills carry options: a desired-parameter
// code (one byte) and a float value. Each code addresses one field of ParamFactor;
// the server also sends whole blocks (an item's enchantments), so the record is a wire
// layout with pinned offsets. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItemInfo;

#pragma pack(push, 1)

struct ParamFactor {
    float statBonus[6];              // 0   codes 1-6 (read only): attack .. agility
    float reserved24;                // 24  whole-record addition only
    float standardEndurance;         // 28  codes 7, 8
    float advancedEndurance;         // 32  code 9
    float standardBullets;           // 36  code 10
    float advancedBullets;           // 40  code 11
    int32_t propensity;              // 44  code 12
    float energy;                    // 48  code 13
    float skillPoints;               // 52  code 14
    float shield;                    // 56  code 89
    float fuel;                      // 60  code 15
    float skillPointRecovery;        // 64  code 16
    float energyRecovery;            // 68  code 17
    float standardDamageMin;         // 72  code 18
    float standardDamageMax;         // 76  code 71
    float advancedDamageMin;         // 80  code 19
    float advancedDamageMax;         // 84  code 72
    int16_t standardHitRate;         // 88  code 20
    int16_t advancedHitRate;         // 90  code 21
    int16_t standardDefense;         // 92  code 22
    int16_t advancedDefense;         // 94  code 23
    int16_t standardEvasion;         // 96  code 24
    int16_t advancedEvasion;         // 98  code 25
    int16_t skillAttackProbability;  // 100 codes 26, 64
    int16_t attributeResistance;     // 102 codes 27, 65
    float movementSpeed;             // 104 codes 28, 138
    float loadage;                   // 108 code 29
    float quality;                   // 112 code 30
    float standardReattackTime;      // 116 code 31
    float advancedReattackTime;      // 120 code 32
    int16_t standardWearingRate;     // 124 code 33
    int16_t advancedWearingRate;     // 126 code 34
    float standardDistance;          // 128 code 35
    float advancedDistance;          // 132 code 36
    float standardValidAngle;        // 136 code 37
    float advancedValidAngle;        // 140 code 38
    int32_t concurrentTargets;       // 144 codes 39, 66
    float standardExplosionRadius;   // 148 code 40
    float advancedExplosionRadius;   // 152 code 67
    float unitType;                  // 156 code 41
    float unitRevision;              // 160 code 42
    int16_t attributeEvasion;        // 164 codes 43, 68
    uint8_t padding166[2];           // 166
    int32_t standardContinuousFire;  // 168 code 44
    int32_t advancedContinuousFire;  // 172 code 69
    int32_t standardMultiShot;       // 176 code 45
    int32_t advancedMultiShot;       // 180 code 70
    float standardActivityTime;      // 184 code 46
    float advancedActivityTime;      // 188 code 47
    float standardOverheatTime;      // 192 code 48
    float advancedOverheatTime;      // 196 code 49
    float standardWeight;            // 200 code 75
    float advancedWeight;            // 204 code 76
    uint16_t reactionDistance;       // 208 code 91
    uint8_t padding210[2];           // 210
    int32_t firstCountBonus;         // 212 code 96: added to the item's count byte at 72
    int32_t secondCountBonus;        // 216 code 97: added to the item's count byte at 73
    float reserved220;               // 220
    float standardRadarRange;        // 224 code 129
    float advancedRadarRange;        // 228 code 130
    float reserved232;               // 232
    float skillPointSaving;          // 236 code 148
    float engineTurnSpeed;           // 240 code 154
    float engineTurnAngle;           // 244 code 155
    float boosterTurnSpeed;          // 248 code 156
    float reserved252[4];            // 252
    float shieldRepair;              // 268 code 81
    float reserved272;               // 272
    uint8_t reserved276[20];         // 276

    // All 296 bytes 0.
    static void Clear(ParamFactor& block);
    // Field by field a - b over bytes 0-275 (floats as floats, integers wrapping at
    // their width); the 20 reserved bytes at 276 are 0 in the result.
    static ParamFactor Difference(const ParamFactor& a, const ParamFactor& b);
    // a = Difference(a, b).
    static void Subtract(ParamFactor& a, const ParamFactor& b);
};

#pragma pack(pop)

static_assert(sizeof(ParamFactor) == 296, "ParamFactor size");
static_assert(offsetof(ParamFactor, standardEndurance) == 28 &&
              offsetof(ParamFactor, propensity) == 44 && offsetof(ParamFactor, shield) == 56 &&
              offsetof(ParamFactor, standardDamageMin) == 72 &&
              offsetof(ParamFactor, standardHitRate) == 88 &&
              offsetof(ParamFactor, skillAttackProbability) == 100 &&
              offsetof(ParamFactor, movementSpeed) == 104 &&
              offsetof(ParamFactor, standardWearingRate) == 124 &&
              offsetof(ParamFactor, concurrentTargets) == 144 &&
              offsetof(ParamFactor, attributeEvasion) == 164 &&
              offsetof(ParamFactor, standardContinuousFire) == 168 &&
              offsetof(ParamFactor, standardActivityTime) == 184 &&
              offsetof(ParamFactor, standardWeight) == 200 &&
              offsetof(ParamFactor, reactionDistance) == 208 &&
              offsetof(ParamFactor, firstCountBonus) == 212 &&
              offsetof(ParamFactor, standardRadarRange) == 224 &&
              offsetof(ParamFactor, skillPointSaving) == 236 &&
              offsetof(ParamFactor, boosterTurnSpeed) == 248 &&
              offsetof(ParamFactor, shieldRepair) == 268 && offsetof(ParamFactor, reserved276) == 276,
              "ParamFactor offsets");

// Codes that switch flags of the own craft instead of changing a field.
constexpr uint8_t kDesParamCraftState = 166;
constexpr uint8_t kDesParamHideMissileWarning = 169;

// The two own-craft words that codes 166 and 169 switch. The own craft starts with
// craftState -1 and hideMissileWarning 0.
struct DesiredParameterFlags {
    int32_t craftState = -1;        // 1 while a code-166 option is on, else -1
    int32_t hideMissileWarning = 0; // 1 while a code-169 option is on
};

// Applies one option to the block: float fields add the value; most integer fields add
// the value truncated toward zero (wrapping at their width); the fields of codes 22, 23,
// 39 and 66 become the truncated sum. Codes outside 7..169 and codes that address no
// field change nothing. Codes 166 and 169 switch `flags` when it is given.
void AddDesiredParameter(ParamFactor& block, uint8_t code, float value,
                         DesiredParameterFlags* flags = nullptr);

// Takes one option off: the same as adding with the value's opposite, except that the
// flags of codes 166 and 169 go back to -1 and 0.
void RemoveDesiredParameter(ParamFactor& block, uint8_t code, float value,
                            DesiredParameterFlags* flags = nullptr);

// The field of one code as a float (int16 fields sign-extended, the code-91 field
// zero-extended); 0 for a code without a readable field (7, 81, 166, 169 among them).
float GetDesiredParameter(const ParamFactor& block, uint8_t code);

// Adds every field of `other` to `block`; integer fields wrap at their width.
void AddParamFactorBlock(ParamFactor& block, const ParamFactor& other);

// Adds the block's effects to a private copy of an item record: stat requirements and
// a few general values for every item, then the standard (kinds 0-7) or advanced
// (kinds 8-15) weapon values. Integer results are truncated into their field's width.
void ApplyParamFactorToItemInfo(ItemInfo& item, const ParamFactor& block);
