/*
 * Adds, removes, reads and subtracts bonuses held in a ParamFactor block, and applies a finished
 * block to an item record. Single options go from code to byte offset, type and rule through
 * FieldOfCode, while whole blocks are walked with kBlockFields; both tables reach the block as raw
 * bytes, so they must match its layout and each other. Integer results pass through 64 bits and
 * are cut to the field's width on storing. ApplyParamFactorToItemInfo reads the named members
 * instead and changes the item in place, so a second call with the same block adds the bonuses
 * again.
 */
#include "core/services/ParamFactor.h"

#include "gamedata/InfoRecords.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Picks the width and signedness of a load or store; a type that disagrees with the member would
// read or overwrite its neighbour's bytes.
enum class FieldType : uint8_t { None, F32, I32, I16, U16 };

// How an option changes its field.
enum class Rule : uint8_t {
    None,      // the code addresses no field
    ReadOnly,  // readable, never changed by one option (codes 1-6)
    Add,       // float: field + v
    AddTrunc,  // integer: field + trunc(v)
    TruncSum,  // integer: trunc(field + v)
};

// The offset counts bytes from the start of ParamFactor. The readable flag concerns
// GetDesiredParameter alone: code 7 has it off, yet its field is still changed by adding and
// removing.
struct CodeField {
    uint16_t offset;
    FieldType type;
    Rule rule;
    bool readable;
};

// The rule None makes a change do nothing, and the cleared readable flag makes a read give 0.
constexpr CodeField kNone = {0, FieldType::None, Rule::None, false};

constexpr CodeField F(uint16_t offset, bool readable = true)
{
    return {offset, FieldType::F32, Rule::Add, readable};
}
// Integer fields name their rule, since they differ in whether the option or the sum is truncated;
// float fields need no such choice.
constexpr CodeField I32(uint16_t offset, Rule rule) { return {offset, FieldType::I32, rule, true}; }
constexpr CodeField I16(uint16_t offset, Rule rule) { return {offset, FieldType::I16, rule, true}; }

// The field of each code that addresses one; every other code leaves the block alone.
CodeField FieldOfCode(uint8_t code)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        // The six codes lie on consecutive floats: code 1 is at offset 0, code 6 at 20.
        return {uint16_t((code - 1) * 4), FieldType::F32, Rule::ReadOnly, true};
    case 7: return F(28, false);  // shown as unit condition change; not read back
    case 8: return F(28);
    case 9: return F(32);
    case 10: return F(36);
    case 11: return F(40);
    case 12: return I32(44, Rule::AddTrunc);
    case 13: return F(48);
    case 14: return F(52);
    case 89: return F(56);
    case 15: return F(60);
    case 16: return F(64);
    case 17: return F(68);
    case 18: return F(72);
    case 71: return F(76);
    case 19: return F(80);
    case 72: return F(84);
    case 20: return I16(88, Rule::AddTrunc);
    case 21: return I16(90, Rule::AddTrunc);
    case 22: return I16(92, Rule::TruncSum);
    case 23: return I16(94, Rule::TruncSum);
    case 24: return I16(96, Rule::AddTrunc);
    case 25: return I16(98, Rule::AddTrunc);
    // Codes that share a case share one field, so options 26 and 64 add up in the same word and a
    // read of either gives their joint total.
    case 26: case 64: return I16(100, Rule::AddTrunc);
    case 27: case 65: return I16(102, Rule::AddTrunc);
    case 28: case 138: return F(104);
    case 29: return F(108);
    case 30: return F(112);
    case 31: return F(116);
    case 32: return F(120);
    case 33: return I16(124, Rule::AddTrunc);
    case 34: return I16(126, Rule::AddTrunc);
    case 35: return F(128);
    case 36: return F(132);
    case 37: return F(136);
    case 38: return F(140);
    case 39: case 66: return I32(144, Rule::TruncSum);
    case 40: return F(148);
    case 67: return F(152);
    case 41: return F(156);
    case 42: return F(160);
    case 43: case 68: return I16(164, Rule::AddTrunc);
    case 44: return I32(168, Rule::AddTrunc);
    case 69: return I32(172, Rule::AddTrunc);
    case 45: return I32(176, Rule::AddTrunc);
    case 70: return I32(180, Rule::AddTrunc);
    case 46: return F(184);
    case 47: return F(188);
    case 48: return F(192);
    case 49: return F(196);
    case 75: return F(200);
    case 76: return F(204);
    // The one unsigned field among the codes: 65535 is read as 65535 here, where a signed word
    // would give -1.
    case 91: return {208, FieldType::U16, Rule::AddTrunc, true};
    case 96: return I32(212, Rule::AddTrunc);
    case 97: return I32(216, Rule::AddTrunc);
    case 129: return F(224);
    case 130: return F(228);
    case 148: return F(236);
    case 154: return F(240);
    case 155: return F(244);
    case 156: return F(248);
    case 81: return F(268, false);  // shield repair: added, but not read back
    default: return kNone;
    }
}

// Every field of the record that whole-record addition adds: the addressed fields and
// the unaddressed float at 24. Reserved words and padding are left as they are.
struct BlockField {
    uint16_t offset;
    FieldType type;
};
// An offset must stand here once, since a second entry would add or subtract the field twice. A
// new field that options address needs an entry both here and in FieldOfCode.
constexpr BlockField kBlockFields[] = {
    {0, FieldType::F32},   {4, FieldType::F32},   {8, FieldType::F32},   {12, FieldType::F32},
    {16, FieldType::F32},  {20, FieldType::F32},  {24, FieldType::F32},  {28, FieldType::F32},
    {32, FieldType::F32},  {36, FieldType::F32},  {40, FieldType::F32},  {44, FieldType::I32},
    {48, FieldType::F32},  {52, FieldType::F32},  {56, FieldType::F32},  {60, FieldType::F32},
    {64, FieldType::F32},  {68, FieldType::F32},  {72, FieldType::F32},  {76, FieldType::F32},
    {80, FieldType::F32},  {84, FieldType::F32},  {88, FieldType::I16},  {90, FieldType::I16},
    {92, FieldType::I16},  {94, FieldType::I16},  {96, FieldType::I16},  {98, FieldType::I16},
    {100, FieldType::I16}, {102, FieldType::I16}, {104, FieldType::F32}, {108, FieldType::F32},
    {112, FieldType::F32}, {116, FieldType::F32}, {120, FieldType::F32}, {124, FieldType::I16},
    {126, FieldType::I16}, {128, FieldType::F32}, {132, FieldType::F32}, {136, FieldType::F32},
    {140, FieldType::F32}, {144, FieldType::I32}, {148, FieldType::F32}, {152, FieldType::F32},
    {156, FieldType::F32}, {160, FieldType::F32}, {164, FieldType::I16}, {168, FieldType::I32},
    {172, FieldType::I32}, {176, FieldType::I32}, {180, FieldType::I32}, {184, FieldType::F32},
    {188, FieldType::F32}, {192, FieldType::F32}, {196, FieldType::F32}, {200, FieldType::F32},
    {204, FieldType::F32}, {208, FieldType::U16}, {212, FieldType::I32}, {216, FieldType::I32},
    {224, FieldType::F32}, {228, FieldType::F32}, {236, FieldType::F32}, {240, FieldType::F32},
    {244, FieldType::F32}, {248, FieldType::F32}, {268, FieldType::F32},
};
// Guards the number of entries only; a wrong offset or type still compiles.
static_assert(sizeof(kBlockFields) / sizeof(kBlockFields[0]) == 67, "67 fields");

// Conversion toward zero that never leaves the defined range: server floats may be
// anything, and a plain cast of NaN or a huge value is undefined behaviour.
int64_t Trunc(double value)
{
    // Tested first because both comparisons below are false for NaN, which would then reach the
    // cast.
    if (std::isnan(value))
        return 0;
    // The limit lies a little below 2^63, about 9.22e18, so whatever passes both tests fits the
    // 64-bit result.
    if (value >= 9.0e18)
        return INT64_MAX;
    if (value <= -9.0e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Integer stores keep the low bits of the result, as a field of that width wraps.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
// Going through the unsigned type keeps the low 16 bits: 40000 becomes -25536.
int16_t Wrap16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
uint16_t WrapU16(int64_t value) { return static_cast<uint16_t>(value); }
uint8_t WrapU8(int64_t value) { return static_cast<uint8_t>(value); }

// Copies the bytes instead of casting the pointer, which keeps clear of alignment and aliasing
// rules when a field is reached by its offset.
template <typename T>
T Load(const unsigned char* base, size_t offset)
{
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char* base, size_t offset, T value)
{
    std::memcpy(base + offset, &value, sizeof value);
}

// Reads any integer field widened to 64 bits.
int64_t LoadInt(const unsigned char* base, const CodeField& field)
{
    // Signed fields are sign-extended and the U16 field is zero-extended, so later sums start from
    // the value the field stands for.
    switch (field.type) {
    case FieldType::I32: return Load<int32_t>(base, field.offset);
    case FieldType::I16: return Load<int16_t>(base, field.offset);
    case FieldType::U16: return Load<uint16_t>(base, field.offset);
    default: return 0;
    }
}

void StoreInt(unsigned char* base, FieldType type, size_t offset, int64_t value)
{
    // The narrowing happens here, so callers may pass a sum that is too wide; a float type falls
    // to the default and writes nothing.
    switch (type) {
    case FieldType::I32: Store<int32_t>(base, offset, Wrap32(value)); break;
    case FieldType::I16: Store<int16_t>(base, offset, Wrap16(value)); break;
    case FieldType::U16: Store<uint16_t>(base, offset, WrapU16(value)); break;
    default: break;
    }
}

// One option on or off: sign is +1 to add, -1 to remove.
void ChangeDesiredParameter(ParamFactor& block, uint8_t code, float value, int sign,
                            DesiredParameterFlags* flags)
{
    // Codes 1 to 6 end here as well, so single options leave the six stat floats alone;
    // whole-block addition does change them.
    if (code < 7 || code > 169)
        return;
    // The two flag codes leave the block untouched and report through flags, which may be null
    // when the caller has no use for them. Removal gives -1 here but 0 for the missile warning.
    if (code == kDesParamCraftState) {
        if (flags)
            flags->craftState = sign > 0 ? 1 : -1;
        return;
    }
    if (code == kDesParamHideMissileWarning) {
        if (flags)
            flags->hideMissileWarning = sign > 0 ? 1 : 0;
        return;
    }
    const CodeField field = FieldOfCode(code);
    unsigned char* base = reinterpret_cast<unsigned char*>(&block);
    switch (field.rule) {
    case Rule::Add: {
        const float current = Load<float>(base, field.offset);
        // Float rounding can leave a small remainder after an option is added and removed again,
        // so an exact comparison with the old value is not dependable.
        Store<float>(base, field.offset, sign > 0 ? current + value : current - value);
        break;
    }
    case Rule::AddTrunc: {
        // The option is truncated before it is added, so adding and removing the same value cancel
        // out: 10 with 2.7 goes to 12 and back to 10.
        const int64_t step = Trunc(value);
        const int64_t current = LoadInt(base, field);
        // Unsigned arithmetic: the field wraps rather than overflowing.
        const uint64_t result = sign > 0 ? uint64_t(current) + uint64_t(step)
                                         : uint64_t(current) - uint64_t(step);
        StoreInt(base, field.type, field.offset, int64_t(result));
        break;
    }
    case Rule::TruncSum: {
        const float current = static_cast<float>(LoadInt(base, field));
        // The sum is truncated, not the option, so signs matter: -3 with 0.5 gives -2.5 and is
        // stored as -2, where AddTrunc would leave -3. Likewise 12 less 2.7 gives 9.
        const float sum = sign > 0 ? current + value : current - value;
        StoreInt(base, field.type, field.offset, Trunc(sum));
        break;
    }
    default:
        break;
    }
}

// Byte fields of the item receive the low byte of the integer that is added.
void AddLowByte(uint8_t& field, int64_t addend) { field = WrapU8(int64_t(field) + addend); }

// A sum below zero wraps: 10 with -12.5 gives -2.5, truncated to -2 and stored as 65534.
uint16_t TruncSumU16(uint16_t value, float f) { return WrapU16(Trunc(float(value) + f)); }

// The factor is a fraction: -0.1 takes a tenth off. Computed in float as the values
// always were, so 1000 ms with -0.1 gives 900, not 899.
int64_t Scaled(double value, float f) { return Trunc((1.0f + f) * float(value)); }

// The weapon values of one column (standard or advanced) of the block.
struct WeaponColumn {
    // Members mix two kinds of bonus: the damage, reattackTime, distance, overheatTime and weight
    // values are fractions that scale the item's value, the others are amounts added to it.
    float endurance;
    float bullets;
    float damageMin;
    float damageMax;
    int16_t defense;
    int16_t hitRate;
    float reattackTime;
    int16_t wearingRate;
    float distance;
    float validAngle;
    int32_t continuousFire;
    int32_t multiShot;
    float activityTime;
    float overheatTime;
    float explosionRadius;
    float weight;
};

WeaponColumn StandardColumn(const ParamFactor& b)
{
    // Filled by position, so this order must follow WeaponColumn. Two swapped floats would compile
    // and give the item the wrong bonus; a wider type in a narrower place is refused by the
    // braces.
    return {b.standardEndurance, b.standardBullets, b.standardDamageMin, b.standardDamageMax,
            b.standardDefense, b.standardHitRate, b.standardReattackTime, b.standardWearingRate,
            b.standardDistance, b.standardValidAngle, b.standardContinuousFire,
            b.standardMultiShot, b.standardActivityTime, b.standardOverheatTime,
            b.standardExplosionRadius, b.standardWeight};
}

WeaponColumn AdvancedColumn(const ParamFactor& b)
{
    // Keeps the same order as StandardColumn, so ApplyWeaponColumn serves both columns.
    return {b.advancedEndurance, b.advancedBullets, b.advancedDamageMin, b.advancedDamageMax,
            b.advancedDefense, b.advancedHitRate, b.advancedReattackTime, b.advancedWearingRate,
            b.advancedDistance, b.advancedValidAngle, b.advancedContinuousFire,
            b.advancedMultiShot, b.advancedActivityTime, b.advancedOverheatTime,
            b.advancedExplosionRadius, b.advancedWeight};
}

void ApplyWeaponColumn(ItemInfo& item, const WeaponColumn& c)
{
    item.endurance += c.endurance;
    item.bulletsOrGroundSpeed = TruncSumU16(item.bulletsOrGroundSpeed, c.bullets);
    // A damageMin of 0.2 raises 100 to about 120; both damage values remain floats and are not
    // truncated.
    item.minValue = item.minValue * (1.0f + c.damageMin);
    item.maxValue = item.maxValue * (1.0f + c.damageMax);
    AddLowByte(item.defense, c.defense);
    item.hitRate = WrapU16(int64_t(item.hitRate) + c.hitRate);
    // Negative results wrap in the unsigned field: a fraction of -1 gives 0, and one below that a
    // very large time.
    item.reattackTime = static_cast<uint32_t>(Scaled(item.reattackTime, c.reattackTime));
    item.wearingRate = WrapU16(int64_t(item.wearingRate) + c.wearingRate);
    item.range = WrapU16(Scaled(item.range, c.distance));
    item.validAngle += c.validAngle;
    // The low byte is kept, so 255 with 1 becomes 0.
    AddLowByte(item.continuousFireCount, c.continuousFire);
    AddLowByte(item.multiShotCount, c.multiShot);
    item.activityTime = TruncSumU16(item.activityTime, c.activityTime);
    // The overheating time is a signed word in the record.
    const int32_t overheat = Wrap32(int64_t(item.overheatTime));
    // Scaled as a signed number and stored back as the same bits: -10 with 0.5 becomes -15.
    // Without the signed step, -10 would be scaled as about 4.29 billion.
    item.overheatTime = static_cast<uint32_t>(Wrap32(Scaled(overheat, c.overheatTime)));
    item.explosionRadius = TruncSumU16(item.explosionRadius, c.explosionRadius);
    item.weight = WrapU16(Scaled(item.weight, c.weight));
}

}  // namespace

void AddDesiredParameter(ParamFactor& block, uint8_t code, float value, DesiredParameterFlags* flags)
{
    // The sign is the sole difference between adding and removing, so both follow the same table
    // and the same rounding rule.
    ChangeDesiredParameter(block, code, value, +1, flags);
}

void RemoveDesiredParameter(ParamFactor& block, uint8_t code, float value,
                            DesiredParameterFlags* flags)
{
    ChangeDesiredParameter(block, code, value, -1, flags);
}

float GetDesiredParameter(const ParamFactor& block, uint8_t code)
{
    const CodeField field = FieldOfCode(code);
    // Stops codes 7 and 81, whose fields exist but are not read back, along with unknown codes.
    // The 0 returned cannot be told from a field that holds 0.
    if (!field.readable)
        return 0.0f;
    const unsigned char* base = reinterpret_cast<const unsigned char*>(&block);
    if (field.type == FieldType::F32)
        return Load<float>(base, field.offset);
    // A float holds whole numbers exactly up to 2^24, so a larger 32-bit field may come back
    // rounded.
    return static_cast<float>(LoadInt(base, field));
}

void AddParamFactorBlock(ParamFactor& block, const ParamFactor& other)
{
    unsigned char* base = reinterpret_cast<unsigned char*>(&block);
    const unsigned char* add = reinterpret_cast<const unsigned char*>(&other);
    for (const BlockField& f : kBlockFields) {
        if (f.type == FieldType::F32) {
            // Both operands are read before the store, so a block may be added to itself, which
            // doubles its fields.
            Store<float>(base, f.offset, Load<float>(base, f.offset) + Load<float>(add, f.offset));
            continue;
        }
        // LoadInt looks at offset and type alone, so the rule and the readable flag are mere
        // fillers.
        const CodeField asCode = {f.offset, f.type, Rule::None, true};
        const uint64_t sum = uint64_t(LoadInt(base, asCode)) + uint64_t(LoadInt(add, asCode));
        // A sum too wide for the field wraps: 32767 with 1 in a signed word is stored as -32768.
        StoreInt(base, f.type, f.offset, int64_t(sum));
    }
}

// Zeroes reserved words and padding too, so two cleared blocks are equal byte for byte.
void ParamFactor::Clear(ParamFactor& block) { std::memset(&block, 0, sizeof block); }

ParamFactor ParamFactor::Difference(const ParamFactor& a, const ParamFactor& b)
{
    ParamFactor result;
    // Starts as a full copy of the first block, from which the loops then subtract in place;
    // neither input is changed.
    std::memcpy(&result, &a, sizeof result);
    unsigned char* out = reinterpret_cast<unsigned char*>(&result);
    const unsigned char* sub = reinterpret_cast<const unsigned char*>(&b);
    for (const BlockField& f : kBlockFields) {
        if (f.type == FieldType::F32) {
            Store<float>(out, f.offset, Load<float>(out, f.offset) - Load<float>(sub, f.offset));
            continue;
        }
        const CodeField asCode = {f.offset, f.type, Rule::None, true};
        // Unsigned subtraction followed by StoreInt wraps at the field's width: 0 less 1 in the
        // U16 field gives 65535.
        const uint64_t diff = uint64_t(LoadInt(out, asCode)) - uint64_t(LoadInt(sub, asCode));
        StoreInt(out, f.type, f.offset, int64_t(diff));
    }
    // The reserved floats below 276 are fields of the difference as well.
    for (size_t offset : {size_t(220), size_t(232), size_t(252), size_t(256), size_t(260),
                          size_t(264), size_t(272)})
        Store<float>(out, offset, Load<float>(out, offset) - Load<float>(sub, offset));
    // These two words lie between listed fields and are subtracted as unsigned 16-bit values, so 1
    // less 2 gives 65535.
    for (size_t offset : {size_t(166), size_t(210)})
        Store<uint16_t>(out, offset,
                        WrapU16(int64_t(Load<uint16_t>(out, offset)) - Load<uint16_t>(sub, offset)));
    // Would otherwise still hold the first block's bytes from the copy above.
    std::memset(result.reserved276, 0, sizeof result.reserved276);
    return result;
}

// The result is complete before it is assigned, so both arguments may be the same block.
void ParamFactor::Subtract(ParamFactor& a, const ParamFactor& b) { a = Difference(a, b); }

void ApplyParamFactorToItemInfo(ItemInfo& item, const ParamFactor& block)
{
    // Whole stats take fractional bonuses by truncating the sum: 10 with 2.5 becomes 12.
    for (int i = 0; i < 6; ++i)
        item.requiredStats[i] = Wrap16(Trunc(float(item.requiredStats[i]) + block.statBonus[i]));
    // Integer bonuses are added whole, with no truncation step, and wrap at the item field's
    // width.
    item.skillAttackProbability =
        Wrap16(int64_t(item.skillAttackProbability) + block.skillAttackProbability);
    item.attributeResistance = Wrap16(int64_t(item.attributeResistance) + block.attributeResistance);
    AddLowByte(item.concurrentTargets, block.concurrentTargets);
    item.reactionDistance = WrapU16(int64_t(item.reactionDistance) + block.reactionDistance);
    // A count byte of 0 means the item has no such count, so it stays 0.
    if (item.minLevel != 0)
        AddLowByte(item.minLevel, block.firstCountBonus);
    // Tested apart from the lower count, so an item with just one of the two gets just that bonus.
    if (item.maxLevel != 0)
        AddLowByte(item.maxLevel, block.secondCountBonus);

    // Kinds up to 7 take the standard column and 8 to 15 the advanced one; higher kinds keep their
    // weapon values and receive just the bonuses above.
    if (item.kind <= 7)
        ApplyWeaponColumn(item, StandardColumn(block));
    else if (item.kind <= 15)
        ApplyWeaponColumn(item, AdvancedColumn(block));
}
