/*
 * Checks how option codes change a ParamFactor block and how a block then changes an item record.
 * AddressedCodes is the reference table: it ties codes to byte offsets, and ReadField looks at raw
 * bytes there, so a moved field fails even if its name still fits. The first tests go through
 * codes one at a time, then come truncation, shared fields, wrap-around, cancelling and
 * whole-block addition. The later tests combine SampleWeapon with SampleOptions and compare the
 * outcome with the two Expect helpers. The last one feeds pseudo-random bytes through every
 * operation.
 */
#include "core/services/ParamFactor.h"

#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The kind sets both the width and the conversion: an option of 2.75 stays 2.75 in an F32 field
// and becomes 2 in the integer ones.
enum class Kind { F32, I32, I16, U16 };

// Where each code lands in the wire block and how it reads back.
struct CodeCase {
    int code;
    // Counted in bytes from the start of the block. Several codes may share one offset, such as 26
    // and 64 at 100, and then add up in the same field.
    size_t offset;
    Kind kind;
    bool truncSum;  // trunc(field + v) instead of field + trunc(v)
    // False for codes 7 and 81, which change their field but read back as 0. What 7 adds can still
    // be read through 8, which has the same offset.
    bool readable;
};

// The table is a static, so the references and the pointers handed out by FindCase stay valid for
// the whole run.
const std::vector<CodeCase>& AddressedCodes()
{
    static const std::vector<CodeCase> cases = {
        {7, 28, Kind::F32, false, false},  {8, 28, Kind::F32, false, true},
        {9, 32, Kind::F32, false, true},   {10, 36, Kind::F32, false, true},
        {11, 40, Kind::F32, false, true},  {12, 44, Kind::I32, false, true},
        {13, 48, Kind::F32, false, true},  {14, 52, Kind::F32, false, true},
        {89, 56, Kind::F32, false, true},  {15, 60, Kind::F32, false, true},
        {16, 64, Kind::F32, false, true},  {17, 68, Kind::F32, false, true},
        {18, 72, Kind::F32, false, true},  {71, 76, Kind::F32, false, true},
        {19, 80, Kind::F32, false, true},  {72, 84, Kind::F32, false, true},
        {20, 88, Kind::I16, false, true},  {21, 90, Kind::I16, false, true},
        {22, 92, Kind::I16, true, true},   {23, 94, Kind::I16, true, true},
        {24, 96, Kind::I16, false, true},  {25, 98, Kind::I16, false, true},
        {26, 100, Kind::I16, false, true}, {64, 100, Kind::I16, false, true},
        {27, 102, Kind::I16, false, true}, {65, 102, Kind::I16, false, true},
        {28, 104, Kind::F32, false, true}, {138, 104, Kind::F32, false, true},
        {29, 108, Kind::F32, false, true}, {30, 112, Kind::F32, false, true},
        {31, 116, Kind::F32, false, true}, {32, 120, Kind::F32, false, true},
        {33, 124, Kind::I16, false, true}, {34, 126, Kind::I16, false, true},
        {35, 128, Kind::F32, false, true}, {36, 132, Kind::F32, false, true},
        {37, 136, Kind::F32, false, true}, {38, 140, Kind::F32, false, true},
        {39, 144, Kind::I32, true, true},  {66, 144, Kind::I32, true, true},
        {40, 148, Kind::F32, false, true}, {67, 152, Kind::F32, false, true},
        {41, 156, Kind::F32, false, true}, {42, 160, Kind::F32, false, true},
        {43, 164, Kind::I16, false, true}, {68, 164, Kind::I16, false, true},
        {44, 168, Kind::I32, false, true}, {69, 172, Kind::I32, false, true},
        {45, 176, Kind::I32, false, true}, {70, 180, Kind::I32, false, true},
        {46, 184, Kind::F32, false, true}, {47, 188, Kind::F32, false, true},
        {48, 192, Kind::F32, false, true}, {49, 196, Kind::F32, false, true},
        {75, 200, Kind::F32, false, true}, {76, 204, Kind::F32, false, true},
        {91, 208, Kind::U16, false, true}, {96, 212, Kind::I32, false, true},
        {97, 216, Kind::I32, false, true}, {129, 224, Kind::F32, false, true},
        {130, 228, Kind::F32, false, true}, {148, 236, Kind::F32, false, true},
        {154, 240, Kind::F32, false, true}, {155, 244, Kind::F32, false, true},
        {156, 248, Kind::F32, false, true}, {81, 268, Kind::F32, false, false},
    };
    return cases;
}

// A null result means that the code has no field, and adding it must then leave the block
// untouched.
const CodeCase* FindCase(int code)
{
    for (const CodeCase& c : AddressedCodes())
        if (c.code == code)
            return &c;
    return nullptr;
}

size_t SizeOf(Kind kind)
{
    return kind == Kind::F32 || kind == Kind::I32 ? 4 : 2;
}

// Copies the bytes out rather than casting the pointer, which keeps the read within the aliasing
// rules. A double holds every value of the four kinds exactly, so callers can compare with
// EXPECT_EQ.
double ReadField(const ParamFactor& block, size_t offset, Kind kind)
{
    const unsigned char* base = reinterpret_cast<const unsigned char*>(&block);
    switch (kind) {
    case Kind::F32: { float v; std::memcpy(&v, base + offset, 4); return v; }
    case Kind::I32: { int32_t v; std::memcpy(&v, base + offset, 4); return v; }
    case Kind::I16: { int16_t v; std::memcpy(&v, base + offset, 2); return v; }
    case Kind::U16: { uint16_t v; std::memcpy(&v, base + offset, 2); return v; }
    }
    return 0;
}

// Plants a starting value directly, without the conversion and summing rules that
// AddDesiredParameter would apply.
void WriteI16(ParamFactor& block, size_t offset, int16_t value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&block) + offset, &value, 2);
}

ParamFactor Zero()
{
    ParamFactor block;
    std::memset(&block, 0, sizeof block);
    return block;
}

// Compares bytes, not values, so a touched reserved byte or a negative zero in a float field
// counts as a difference as well.
bool IsAllZero(const ParamFactor& block)
{
    const ParamFactor zero = Zero();
    return std::memcmp(&block, &zero, sizeof block) == 0;
}

}  // namespace

// Every byte code on a cleared block: the addressed field holds the option and every
// other byte of the wire record stays zero; unaddressed codes change nothing at all.
TEST(ParamFactor, EveryCodeLandsOnItsWireField)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int code = 0; code < 256; ++code) {
        ParamFactor block = Zero();
        AddDesiredParameter(block, uint8_t(code), 2.75f);
        const CodeCase* c = FindCase(code);
        if (c == nullptr) {
            EXPECT_TRUE(IsAllZero(block)) << "code " << code;
            continue;
        }
        // 2.75 is exact in binary, so float fields compare equal. Rounding would give 3 in the
        // integer fields, so 2 proves that the fraction is cut off.
        const double expected = c->kind == Kind::F32 ? 2.75 : 2.0;
        EXPECT_EQ(ReadField(block, c->offset, c->kind), expected) << "code " << code;
        // Blanks the addressed field in a copy. Whatever is left over was written outside it.
        ParamFactor rest = block;
        std::memset(reinterpret_cast<unsigned char*>(&rest) + c->offset, 0, SizeOf(c->kind));
        EXPECT_TRUE(IsAllZero(rest)) << "code " << code << " touched other bytes";
        EXPECT_EQ(GetDesiredParameter(block, uint8_t(code)), c->readable ? float(expected) : 0.0f)
            << "code " << code;
    }
}

TEST(ParamFactor, StatBonusCodesAreReadOnly)
{
    ParamFactor block = Zero();
    // Each slot gets a different value, so a shifted index shows: code 4 must read statBonus[3],
    // which is 6.0.
    for (int i = 0; i < 6; ++i)
        block.statBonus[i] = float(i + 1) * 1.5f;
    const ParamFactor before = block;
    for (int code = 0; code <= 6; ++code)
        AddDesiredParameter(block, uint8_t(code), 4.0f);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(GetDesiredParameter(block, uint8_t(code)), float(code) * 1.5f);
    EXPECT_EQ(GetDesiredParameter(block, 0), 0.0f);
}

TEST(ParamFactor, TruncationRules)
{
    ParamFactor block = Zero();
    // Plain truncated addition: 2.9 adds 2 and takes off 2.
    AddDesiredParameter(block, 20, 2.9f);
    EXPECT_EQ(block.standardHitRate, 2);
    AddDesiredParameter(block, 20, 2.9f);
    EXPECT_EQ(block.standardHitRate, 4);
    RemoveDesiredParameter(block, 20, 2.9f);
    EXPECT_EQ(block.standardHitRate, 2);
    // The cut goes toward zero: -3.7 adds -3, where rounding down would give -4.
    AddDesiredParameter(block, 12, -3.7f);
    EXPECT_EQ(block.propensity, -3);

    // Truncated sum: -1 + 0.5 = -0.5 -> 0, where plain truncated addition keeps -1.
    WriteI16(block, 92, -1);
    AddDesiredParameter(block, 22, 0.5f);
    EXPECT_EQ(block.standardDefense, 0);
    WriteI16(block, 94, 3);
    RemoveDesiredParameter(block, 23, 0.5f);  // trunc(2.5)
    EXPECT_EQ(block.advancedDefense, 2);
    // Codes 39 and 66 feed the same field. The half lost in the first call is not kept, so two
    // times 1.5 ends at 2 and not at 3.
    AddDesiredParameter(block, 39, 1.5f);
    AddDesiredParameter(block, 66, 1.5f);  // trunc(1 + 1.5)
    EXPECT_EQ(block.concurrentTargets, 2);
}

TEST(ParamFactor, SharedFieldsAndNamedReads)
{
    ParamFactor block = Zero();
    AddDesiredParameter(block, 26, 3.0f);
    AddDesiredParameter(block, 64, 4.0f);
    EXPECT_EQ(GetDesiredParameter(block, 26), 7.0f);
    EXPECT_EQ(GetDesiredParameter(block, 64), 7.0f);

    // Sets the fields by name and reads them by code, which ties the member names to the codes,
    // and not just the offsets.
    block.quality = 0.25f;
    block.standardReattackTime = -0.5f;
    EXPECT_EQ(GetDesiredParameter(block, 30), 0.25f);
    EXPECT_EQ(GetDesiredParameter(block, 31), -0.5f);

    AddDesiredParameter(block, 138, -0.25f);  // a decrease comes as a negative value
    EXPECT_EQ(block.movementSpeed, -0.25f);
    EXPECT_EQ(GetDesiredParameter(block, 28), -0.25f);

    // Codes that stand for one-off effects change nothing.
    const ParamFactor before = block;
    for (int code : {50, 51, 90, 100, 165, 167, 168, 170, 175, 255})
        AddDesiredParameter(block, uint8_t(code), 9.0f);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
}

TEST(ParamFactor, UnsignedReactionDistanceReadsZeroExtended)
{
    ParamFactor block = Zero();
    block.reactionDistance = 65535;
    // Read as a signed word the same bits would give -1.
    EXPECT_EQ(GetDesiredParameter(block, 91), 65535.0f);
    // 65535 + 2 = 65537, of which the low 16 bits are 1.
    AddDesiredParameter(block, 91, 2.0f);  // wraps at 16 bits
    EXPECT_EQ(block.reactionDistance, 1);
    WriteI16(block, 88, 32767);
    AddDesiredParameter(block, 20, 1.0f);
    // The signed field wraps as well instead of stopping at its limit: 32767 + 1 becomes -32768.
    EXPECT_EQ(block.standardHitRate, -32768);
    EXPECT_EQ(GetDesiredParameter(block, 20), -32768.0f);
}

TEST(ParamFactor, AddThenRemoveCancels)
{
    ParamFactor block = Zero();
    struct Option { uint8_t code; float value; };
    std::vector<Option> options;
    // The options run from -2.25 to 2.25 in steps of 0.75, which floats hold exactly, so even
    // codes sharing a float field cancel without a rounding remainder. Truncated sums do not
    // cancel for fractions: 3 plus 0.5 stays 3, and taking 0.5 off again gives 2.
    for (const CodeCase& c : AddressedCodes())
        if (!c.truncSum)  // the truncated-sum fields cancel only for whole values
            options.push_back({uint8_t(c.code), float(c.code % 7) * 0.75f - 2.25f});
    for (const Option& o : options)
        AddDesiredParameter(block, o.code, o.value);
    // Guards against an empty success: if adding did nothing, the final check for zero would pass
    // as well.
    EXPECT_FALSE(IsAllZero(block));
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        RemoveDesiredParameter(block, it->code, it->value);
    EXPECT_TRUE(IsAllZero(block));
}

TEST(ParamFactor, CraftFlagCodes)
{
    ParamFactor block = Zero();
    // The starting values, -1 and 0, are also the ones that removing the options restores below.
    DesiredParameterFlags flags;
    EXPECT_EQ(flags.craftState, -1);
    EXPECT_EQ(flags.hideMissileWarning, 0);
    AddDesiredParameter(block, kDesParamCraftState, 1.0f, &flags);
    AddDesiredParameter(block, kDesParamHideMissileWarning, 1.0f, &flags);
    EXPECT_EQ(flags.craftState, 1);
    EXPECT_EQ(flags.hideMissileWarning, 1);
    // These effects live in the flags and not in the block, so reading their codes gives 0 even
    // while they are set.
    EXPECT_EQ(GetDesiredParameter(block, 166), 0.0f);
    EXPECT_EQ(GetDesiredParameter(block, 169), 0.0f);
    RemoveDesiredParameter(block, kDesParamCraftState, 1.0f, &flags);
    RemoveDesiredParameter(block, kDesParamHideMissileWarning, 1.0f, &flags);
    EXPECT_EQ(flags.craftState, -1);
    EXPECT_EQ(flags.hideMissileWarning, 0);
    // Without the craft's flags (other characters' blocks) the codes do nothing.
    AddDesiredParameter(block, kDesParamCraftState, 1.0f);
    EXPECT_TRUE(IsAllZero(block));
}

// Option values come from the server: NaN and huge values must not reach an
// undefined conversion, and add and remove must still cancel.
TEST(ParamFactor, HostileValuesStayDefined)
{
    ParamFactor block = Zero();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1.0e30f;
    // Covers each integer width, signed and unsigned, and both ways of truncating.
    for (uint8_t code : {12, 20, 22, 39, 91, 96}) {
        AddDesiredParameter(block, code, nan);
        AddDesiredParameter(block, code, huge);
        AddDesiredParameter(block, code, -huge);
        // Takes the options off in the reverse of the order in which they were added.
        RemoveDesiredParameter(block, code, -huge);
        RemoveDesiredParameter(block, code, huge);
        RemoveDesiredParameter(block, code, nan);
    }
    // The fields checked use plain truncated addition. There an option converts to the same whole
    // number when added and when removed, so the pair cancels even for NaN and huge values.
    EXPECT_EQ(block.propensity, 0);
    EXPECT_EQ(block.standardHitRate, 0);
    EXPECT_EQ(block.reactionDistance, 0);
    EXPECT_EQ(block.firstCountBonus, 0);
}

TEST(ParamFactor, WholeBlockAddition)
{
    ParamFactor a = Zero();
    ParamFactor b = Zero();
    // Whole numbers avoid truncation. A field with two codes simply gets both shares, which is why
    // the check below compares with the earlier contents and not with fixed numbers.
    for (const CodeCase& c : AddressedCodes()) {
        AddDesiredParameter(a, uint8_t(c.code), 1.0f);
        AddDesiredParameter(b, uint8_t(c.code), 2.0f);
    }
    for (int i = 0; i < 6; ++i) {
        a.statBonus[i] = 0.5f;
        b.statBonus[i] = float(i);
    }
    // This word is summed in spite of its name, 1.0 + 2.5 = 3.5, unlike the reserved words set
    // next.
    a.reserved24 = 1.0f;
    b.reserved24 = 2.5f;
    // Reserved words are not part of the sum.
    b.reserved220 = 7.0f;
    b.reserved276[0] = 9;
    b.standardHitRate = 32767;  // wraps
    // The sum is written into the first argument, so its old contents are needed for the
    // comparison.
    const ParamFactor aBefore = a;
    AddParamFactorBlock(a, b);
    // Offset 88 is left out because ReadField adds in double, where 1 + 32767 is 32768 and does
    // not wrap. It is checked on its own after the loop.
    for (const CodeCase& c : AddressedCodes()) {
        if (c.offset == 88)
            continue;
        EXPECT_EQ(ReadField(a, c.offset, c.kind),
                  ReadField(aBefore, c.offset, c.kind) + ReadField(b, c.offset, c.kind))
            << "code " << c.code;
    }
    EXPECT_EQ(a.standardHitRate, int16_t(1 + 32767 - 65536));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(a.statBonus[i], 0.5f + float(i));
    EXPECT_EQ(a.reserved24, 3.5f);
    EXPECT_EQ(a.reserved220, 0.0f);
    EXPECT_EQ(a.reserved276[0], 0);
}

namespace {

// maxLevel is 0 on purpose, since a zero count byte must not grow, while minLevel starts at 5 and
// does. Most other values are round numbers whose results can be worked out by hand.
ItemInfo SampleWeapon(uint8_t kind)
{
    ItemInfo item;
    std::memset(&item, 0, sizeof item);
    item.itemNumber = 7001950;
    item.kind = kind;
    item.minValue = 10.0f;
    item.maxValue = 20.0f;
    for (int i = 0; i < 6; ++i)
        item.requiredStats[i] = int16_t(10 * (i + 1));
    item.minLevel = 5;
    item.maxLevel = 0;
    item.weight = 100;
    item.hitRate = 150;
    item.defense = 10;
    item.attributeResistance = 3;
    item.range = 1000;
    item.endurance = 50.0f;
    item.wearingRate = 4;
    item.bulletsOrGroundSpeed = 100;
    item.reattackTime = 1000;
    item.overheatTime = 2000;
    item.validAngle = 0.5f;
    item.concurrentTargets = 1;
    item.explosionRadius = 30;
    item.reactionDistance = 40;
    item.continuousFireCount = 2;
    item.multiShotCount = 3;
    item.activityTime = 500;
    item.skillAttackProbability = 7;
    return item;
}

// Options on one weapon column (standard or advanced codes) plus the general ones.
ParamFactor SampleOptions(bool advanced)
{
    ParamFactor block = Zero();
    // Each call names the standard and the advanced code of the same property and uses one of
    // them. Both columns thus get equal values and can share one set of expected results.
    const auto add = [&](int standardCode, int advancedCode, float v) {
        AddDesiredParameter(block, uint8_t(advanced ? advancedCode : standardCode), v);
    };
    add(8, 9, 5.0f);       // endurance
    add(10, 11, 20.5f);    // bullets
    add(18, 19, 0.5f);     // damage min
    add(71, 72, 0.25f);    // damage max
    add(22, 23, 3.0f);     // defense
    add(20, 21, 5.0f);     // hit rate
    add(31, 32, -0.1f);    // re-attack time
    add(33, 34, 2.0f);     // wearing rate
    add(35, 36, 0.5f);     // distance
    add(37, 38, 0.25f);    // valid angle
    add(44, 69, 1.0f);     // continuous fire
    add(45, 70, 2.0f);     // multi-shot
    add(46, 47, 100.75f);  // activity time
    add(48, 49, 0.5f);     // overheat time
    add(40, 67, 10.5f);    // explosion radius
    add(75, 76, -0.5f);    // weight
    AddDesiredParameter(block, 26, 3.0f);
    AddDesiredParameter(block, 27, 2.0f);
    AddDesiredParameter(block, 39, 2.0f);
    AddDesiredParameter(block, 91, 6.0f);
    AddDesiredParameter(block, 96, 4.0f);
    AddDesiredParameter(block, 97, 4.0f);
    // Set directly, because adding codes 1 to 6 changes nothing.
    for (int i = 0; i < 6; ++i)
        block.statBonus[i] = 1.5f;
    return block;
}

// These effects do not depend on the weapon column. They are expected for every kind the tests
// try, armour included.
void ExpectGeneralEffects(const ItemInfo& item)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(item.requiredStats[i], 10 * (i + 1) + 1) << i;  // trunc(value + 1.5)
    EXPECT_EQ(item.skillAttackProbability, 10);
    EXPECT_EQ(item.attributeResistance, 5);
    EXPECT_EQ(item.concurrentTargets, 3);
    EXPECT_EQ(item.reactionDistance, 46);
    EXPECT_EQ(item.minLevel, 9);  // non-zero count byte grows
    EXPECT_EQ(item.maxLevel, 0);  // a zero count byte stays zero
}

// Two rules are mixed here. Damage, re-attack and overheat time, range and weight are scaled, as
// in 10 x (1 + 0.5) = 15 or 100 x (1 - 0.5) = 50. The others are added, as in 0.5 + 0.25 for the
// valid angle.
void ExpectWeaponEffects(const ItemInfo& item)
{
    EXPECT_EQ(item.endurance, 55.0f);
    EXPECT_EQ(item.bulletsOrGroundSpeed, 120);  // trunc(100 + 20.5)
    EXPECT_EQ(item.minValue, 15.0f);
    EXPECT_EQ(item.maxValue, 25.0f);
    EXPECT_EQ(item.defense, 13);
    EXPECT_EQ(item.hitRate, 155);
    EXPECT_EQ(item.reattackTime, 900u);  // a tenth off
    EXPECT_EQ(item.wearingRate, 6);
    EXPECT_EQ(item.range, 1500);
    EXPECT_EQ(item.validAngle, 0.75f);
    EXPECT_EQ(item.continuousFireCount, 3);
    EXPECT_EQ(item.multiShotCount, 5);
    EXPECT_EQ(item.activityTime, 600);  // trunc(500 + 100.75)
    EXPECT_EQ(int32_t(item.overheatTime), 3000);
    EXPECT_EQ(item.explosionRadius, 40);  // trunc(30 + 10.5)
    EXPECT_EQ(item.weight, 50);
}

}  // namespace

TEST(ParamFactor, ApplyToStandardAndAdvancedWeapons)
{
    // 0 and 7 are the lowest and highest of the kinds tested with the standard column, 8 and 15
    // those for the advanced one. The step from 7 to 8 is where the column changes.
    for (uint8_t kind : {0, 7}) {
        ItemInfo item = SampleWeapon(kind);
        ApplyParamFactorToItemInfo(item, SampleOptions(false));
        SCOPED_TRACE(int(kind));
        ExpectGeneralEffects(item);
        ExpectWeaponEffects(item);
    }
    for (uint8_t kind : {8, 15}) {
        ItemInfo item = SampleWeapon(kind);
        ApplyParamFactorToItemInfo(item, SampleOptions(true));
        SCOPED_TRACE(int(kind));
        ExpectGeneralEffects(item);
        ExpectWeaponEffects(item);
    }
}

TEST(ParamFactor, ApplyUsesOnlyTheMatchingColumn)
{
    // Advanced options on a standard weapon (and the other way round) leave its weapon
    // values alone; so do all options on an armour.
    const struct { uint8_t kind; bool advancedOptions; } cases[] = {
        {3, true}, {12, false}, {16, false}, {16, true}, {200, false}};
    for (const auto& c : cases) {
        // The untouched copy serves as the expected result for all weapon values, so no numbers
        // have to be repeated per kind.
        const ItemInfo before = SampleWeapon(c.kind);
        ItemInfo item = before;
        ApplyParamFactorToItemInfo(item, SampleOptions(c.advancedOptions));
        SCOPED_TRACE(int(c.kind));
        ExpectGeneralEffects(item);
        EXPECT_EQ(item.minValue, before.minValue);
        EXPECT_EQ(item.maxValue, before.maxValue);
        EXPECT_EQ(item.weight, before.weight);
        EXPECT_EQ(item.reattackTime, before.reattackTime);
        EXPECT_EQ(item.endurance, before.endurance);
        EXPECT_EQ(item.range, before.range);
        EXPECT_EQ(item.hitRate, before.hitRate);
        EXPECT_EQ(std::memcmp(item.fileOnly, before.fileOnly, sizeof item.fileOnly), 0);
        EXPECT_EQ(std::memcmp(item.name, before.name, sizeof item.name), 0);
    }
}

TEST(ParamFactor, ApplyTruncatesIntoFieldWidths)
{
    ItemInfo item = SampleWeapon(0);
    // -2000 x 1.5 must give -3000. Scaled as an unsigned number, the same bits would stand for
    // more than four billion.
    item.overheatTime = uint32_t(-2000);  // a signed word in the record
    item.range = 60000;
    ParamFactor block = Zero();
    block.standardOverheatTime = 0.5f;
    block.standardDistance = 1.0f;  // 120000 wraps at 16 bits
    block.standardContinuousFire = 0x1FF;  // the low byte is added
    block.standardMultiShot = std::numeric_limits<int32_t>::max();
    ApplyParamFactorToItemInfo(item, block);
    EXPECT_EQ(int32_t(item.overheatTime), -3000);
    // 120000 - 65536 leaves 54464.
    EXPECT_EQ(item.range, uint16_t(120000));
    // 2 + 255 = 257 wraps to 1 in the byte. The multi-shot count does the same with the low byte
    // of the largest int: 3 + 255 becomes 2.
    EXPECT_EQ(item.continuousFireCount, uint8_t(2 + 0xFF));
    EXPECT_EQ(item.multiShotCount, uint8_t(3 + 0xFF));
}

// Enchantment blocks and item records arrive from the server: any bytes at all, NaN
// and infinite floats included, must go through every operation without undefined
// behaviour (the native build checks float-to-integer casts as well).
TEST(ParamFactor, ArbitraryBytesStayDefined)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated. The
    // generator returns bits 16 to 23, because the lowest bits of such a generator repeat after
    // very short periods.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    const uint8_t specials[][4] = {
        {0x00, 0x00, 0xC0, 0x7F},  // NaN
        {0x00, 0x00, 0x80, 0x7F},  // +inf
        {0x00, 0x00, 0x80, 0xFF},  // -inf
        {0xFF, 0xFF, 0x7F, 0x7F},  // largest float
    };
    for (int round = 0; round < 3000; ++round) {
        ParamFactor block;
        ParamFactor other;
        ItemInfo item;
        unsigned char* parts[] = {reinterpret_cast<unsigned char*>(&block),
                                  reinterpret_cast<unsigned char*>(&other),
                                  reinterpret_cast<unsigned char*>(&item)};
        const size_t sizes[] = {sizeof block, sizeof other, sizeof item};
        for (int p = 0; p < 3; ++p) {
            for (size_t i = 0; i < sizes[p]; ++i)
                parts[p][i] = next();
            // Plant special floats on word boundaries now and then.
            for (size_t i = 0; i + 4 <= sizes[p]; i += 4)
                if (next() < 40)
                    std::memcpy(parts[p] + i, specials[next() % 4], 4);
        }
        // Overrides the random kind. 0 to 19 covers both weapon columns and some kinds outside
        // them, whereas most random bytes would miss the weapon kinds.
        item.kind = uint8_t(round % 20);
        float value;
        std::memcpy(&value, specials[round % 4], 4);
        // Every fifth round uses a finite value instead, at most 1.28e9 in size. That fits in 32
        // bits but not in 16, so the narrow fields have to cut it down.
        if (round % 5 == 0)
            value = float(int8_t(next())) * 1.0e7f;
        for (int code = 0; code < 256; ++code) {
            AddDesiredParameter(block, uint8_t(code), value);
            RemoveDesiredParameter(block, uint8_t(code), value);
            (void)GetDesiredParameter(block, uint8_t(code));
        }
        // By now the block has been through all 256 codes, so the addition and the item step start
        // from whatever state those left behind.
        AddParamFactorBlock(block, other);
        ApplyParamFactorToItemInfo(item, block);
    }
    // There is no result to compare. The test passes by getting here, and a bad conversion shows
    // up through the checks built into the binary.
    SUCCEED();
}
