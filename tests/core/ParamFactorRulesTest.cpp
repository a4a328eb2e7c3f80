/*
 * Pins the item, stat and price rules to hand-computed numbers. Tests build zeroed records with
 * Record, Block and Stats, fill in the fields a formula reads and call the rule as a free
 * function. Where a ParamFactor block takes part, its standard or advanced column is picked by a
 * bool argument, by the item's kind or by the function itself. The probability and damage formulas
 * draw on the stat table whose rows the RuleTables tests pin, so a wrong row shows up in both
 * places. Apart from the seed of std::rand in the spread test, the tests share no changing state.
 */
#include "core/services/ParamFactorRules.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroes the whole record before setting the kind, so a formula that reads a field the test left
// out sees 0 and not leftover stack bytes.
ItemInfo Record(uint8_t kind)
{
    ItemInfo r;
    std::memset(&r, 0, sizeof r);
    r.itemNumber = 7001000;
    r.kind = kind;
    return r;
}

// A cleared block is neutral: its additive fields add 0 and its ratio fields scale by 1 + 0. The
// helper relies on ParamFactor::Clear, which a test below compares byte for byte with zero.
ParamFactor Block()
{
    ParamFactor b;
    ParamFactor::Clear(b);
    return b;
}

// All six parts get the same value, so the expected numbers hold whichever part a formula reads.
CharacterStatParts Stats(int16_t value)
{
    return {value, value, value, value, value, value};
}

TEST(ItemKindTable, NamesWalkTheTableUntilTheEndRow)
{
    EXPECT_STREQ(ItemKindName(22), "Tank type");
    EXPECT_STREQ(ItemKindName(0), "Automatic type");
    EXPECT_STREQ(ItemKindName(161), "Monster straight bomb type");
    EXPECT_STREQ(ItemKindName(38), "Unknown item");
    EXPECT_STREQ(ItemKindName(255), "Unknown item");
    // 255 is the code of the end row, which is why looking it up above gives the same answer as
    // 38, a code without a row of its own.
    EXPECT_EQ(ITEMKIND[66].code, 255u);
    EXPECT_STREQ(ITEMKIND[21].name, "ITEMKIND_ENCHANT");
    int purchasable = 0;
    for (const ItemKindRow& row : ITEMKIND)
        purchasable += row.purchaseList ? 1 : 0;
    // Counts the rows flagged for the purchase list. Adding or dropping such a flag in the table
    // means changing this number too.
    EXPECT_EQ(purchasable, 22);
}

TEST(ItemKindTable, MatchesKindsAndGroups)
{
    struct Case {
        uint8_t code, kind;
        bool matches;
    };
    // Most pairs sit on the edge of a group: 11 belongs to 48 and 12 to 49, 8 is inside 47 and 7
    // is not, 15 is inside 43 and 16 is not. A code also matches the kind of the same number, as
    // 17 and 46 do, and 40 accepts even 200.
    const Case cases[] = {
        {45, 3, true},   {44, 3, true},   {46, 3, false}, {46, 46, true}, {48, 12, false},
        {49, 12, true},  {48, 11, true},  {47, 8, true},  {47, 7, false}, {43, 15, true},
        {43, 16, false}, {40, 200, true}, {17, 17, true}, {17, 16, false}, {44, 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemKindMatches(c.code, c.kind), c.matches) << int(c.code) << " " << int(c.kind);
}

TEST(ItemKindTable, CountableAndMergedSetsDiffer)
{
    // Kind 24 is only countable and 37 only merged, so neither set contains the other and one
    // check cannot stand in for the other.
    EXPECT_TRUE(IsCountableItemKind(24));
    EXPECT_FALSE(IsMergedItemKind(24));
    EXPECT_TRUE(IsMergedItemKind(37));
    EXPECT_FALSE(IsCountableItemKind(37));
    EXPECT_TRUE(IsCountableItemKind(34));
    EXPECT_FALSE(IsCountableItemKind(16));
}

TEST(ParamFactorBlocks, DifferenceLeavesTheReservedTailZero)
{
    ParamFactor a = Block();
    ParamFactor b = Block();
    a.standardDamageMin = 0.5f;
    b.standardDamageMin = 0.25f;
    a.standardHitRate = 3;
    b.standardHitRate = 10;
    a.concurrentTargets = 7;
    b.concurrentTargets = 2;
    // In spite of its name this field takes part in the subtraction: 4.0 - 1.5 = 2.5.
    a.reserved252[1] = 4.0f;
    b.reserved252[1] = 1.5f;
    // Different fill bytes on each side: a plain byte-wise subtraction would leave a non-zero
    // tail, while the result must hold zeros there.
    std::memset(a.reserved276, 0x11, sizeof a.reserved276);
    std::memset(b.reserved276, 0x22, sizeof b.reserved276);
    const ParamFactor d = ParamFactor::Difference(a, b);
    EXPECT_FLOAT_EQ(d.standardDamageMin, 0.25f);
    EXPECT_EQ(d.standardHitRate, -7);
    EXPECT_EQ(d.concurrentTargets, 5);
    EXPECT_FLOAT_EQ(d.reserved252[1], 2.5f);
    for (uint8_t byte : d.reserved276)
        EXPECT_EQ(byte, 0);

    ParamFactor::Subtract(a, b);
    // The in-place form has to agree with Difference on every byte, so it must also clear the 0x11
    // bytes that a held in its tail.
    EXPECT_EQ(std::memcmp(&a, &d, sizeof a), 0);
    ParamFactor::Clear(a);
    const std::vector<uint8_t> zero(sizeof a, 0);
    EXPECT_EQ(std::memcmp(&a, zero.data(), sizeof a), 0);
}

TEST(ItemRules, WeightCountsPiecesOfCountableKinds)
{
    ItemInfo energy = Record(ITEMKIND_ENERGY);
    energy.weight = 2;
    energy.stackUnit = 10;
    // 30 pieces in units of 10 make 3 units of weight 2, so 6.
    EXPECT_EQ(ItemWeight(energy, 30, 0.0f), 6);
    energy.stackUnit = 0;  // a stack unit of 0 counts as 1
    EXPECT_EQ(ItemWeight(energy, 30, 0.0f), 60);
    ItemInfo armour = Record(ITEMKIND_DEFENSE);
    armour.weight = 7;
    // Armour is not a countable kind, so the 30 plays no part. The factor scales the weight: 7 x
    // 1.5 = 10.5, cut to 10.
    EXPECT_EQ(ItemWeight(armour, 30, 0.5f), 10);
    EXPECT_EQ(CarryCapacity(Stats(10)), 900);
}

TEST(ItemRules, ProbabilitiesReadTheStatTableAndTheBlock)
{
    ItemInfo gun = Record(ITEMKIND_VULCAN);
    gun.hitRate = 100;
    ParamFactor block = Block();
    block.standardHitRate = 5;
    block.advancedHitRate = 9;
    block.standardEvasion = 3;
    block.advancedEvasion = 4;
    block.standardDefense = 6;
    block.advancedDefense = 8;
    // The sum is the table's attack bonus for stat 100 (4.0875), the block's standard hit rate (5)
    // and the gun's own hit rate (100). The next line reads row 1 and the advanced column instead.
    EXPECT_NEAR(CalcAttackProbability(gun, block, true, 100), 4.0875f + 5 + 100, 1e-4);
    EXPECT_NEAR(CalcAttackProbability(gun, block, false, 1), 0.375f + 9 + 100, 1e-4);
    // The table holds evasion and defence as fractions, which are scaled to 255 before the block's
    // value is added: 0.17 x 255 + 3 = 46.35.
    EXPECT_NEAR(CalcEvasionProbability(Stats(100), gun, block, true), 0.17f * 255 + 3, 1e-3);
    EXPECT_NEAR(CalcEvasionProbability(Stats(100), gun, block, false), 0.17f * 255 + 4, 1e-3);
    EXPECT_NEAR(CalcDefenseProbability(Stats(100), block, true), 0.2537f * 255 + 6, 1e-3);
    EXPECT_NEAR(CalcDefenseProbability(Stats(301), block, false), 0.5024f * 255 + 8, 1e-3);
}

TEST(ItemRules, DamageAndPerSecondValues)
{
    ItemInfo gun = Record(ITEMKIND_VULCAN);
    gun.minValue = 10.0f;
    gun.maxValue = 20.0f;
    gun.multiShotCount = 2;
    gun.continuousFireCount = 3;
    gun.reattackTime = 500;
    ParamFactor block = Block();
    block.standardDamageMin = 0.1f;
    block.standardDamageMax = 0.2f;
    block.standardMultiShot = 1;
    block.standardReattackTime = -0.5f;
    const CharacterStatParts stats = Stats(1);  // damage bonus 0.02275
    // The stat bonus and the block's factor multiply, they are not summed: 1.02275 x 1.1 x 10 =
    // 11.25025. Nine shots over 0.25 s then give about 405 per second.
    const float bonusMin = 1.02275f * 1.1f * 10.0f;
    EXPECT_NEAR(CalcDamageBonusMin(stats, gun, block, true), bonusMin, 1e-4);
    EXPECT_NEAR(CalcDamageBonusMax(stats, gun, block, true), 1.02275f * 1.2f * 20.0f, 1e-4);
    // (2 + 1) x 3 shots over 0.5 x 500 ms.
    EXPECT_NEAR(CalcWeaponDamageMin(stats, gun, block, true), bonusMin * 9 / 0.25f, 1e-2);
    EXPECT_NEAR(CalcWeaponDamageMax(stats, gun, block, true), 1.02275f * 1.2f * 20 * 9 / 0.25f, 1e-2);
    // With no re-attack time the division is left out and the result is the damage of one whole
    // attack, nine shots.
    gun.reattackTime = 0;
    EXPECT_NEAR(CalcWeaponDamageMin(stats, gun, block, true), bonusMin * 9, 1e-3);

    ItemInfo plain = Record(ITEMKIND_VULCAN);
    plain.minValue = 4.0f;
    plain.maxValue = 6.0f;
    plain.multiShotCount = 2;
    plain.continuousFireCount = 5;
    plain.reattackTime = 2000;
    // Uses the bare record, without stats or block: 4 x 2 x 5 = 40 damage per attack over 2 s
    // gives 20.
    EXPECT_FLOAT_EQ(CalcDpsMin(plain), 20.0f);
    EXPECT_FLOAT_EQ(CalcDpsMax(plain), 30.0f);
    plain.reattackTime = 0;
    EXPECT_FLOAT_EQ(CalcDpsMin(plain), 40.0f);
}

TEST(ItemRules, ShotCountsAndIntervals)
{
    ItemInfo gun = Record(ITEMKIND_CANNON);
    gun.multiShotCount = 2;
    gun.continuousFireCount = 4;
    gun.reattackTime = 1000;
    gun.overheatTime = 3000;
    gun.activityTime = 200;
    ParamFactor block = Block();
    block.standardMultiShot = 1;
    block.standardContinuousFire = 1;
    block.advancedContinuousFire = 2;
    block.advancedMultiShot = 3;
    block.standardReattackTime = -0.1f;
    block.standardOverheatTime = 0.5f;
    block.standardActivityTime = 100.0f;
    // (2 + 1) multi-shots times (4 + 1) continuous shots, both from the standard column.
    EXPECT_EQ(CalcShotsPerAttack(gun, block), 15);
    EXPECT_EQ(CalcShotCountPrimary(gun, block), 5);
    // The secondary counts read the advanced column even for this cannon: 4 + 2 = 6 here, and 2 +
    // 3 = 5 for the multi-shot count below.
    EXPECT_EQ(CalcShotCountSecondary(gun, block), 6);
    EXPECT_EQ(CalcSecondaryMultiCount(gun, block), 5);
    EXPECT_EQ(CalcSecondaryMultiCountTimes3(gun, block), 15);
    EXPECT_EQ(CalcReattackMs(gun, block), 900);
    // Intervals are in seconds though the record holds milliseconds. This one divides by all 15
    // shots, the per-shot variant below by the 5 continuous ones only.
    EXPECT_NEAR(CalcShotInterval(gun, block), 0.9f / 15, 1e-6);
    EXPECT_NEAR(CalcShotIntervalPerShot(gun, block), 0.9f / 5, 1e-6);
    EXPECT_NEAR(CalcOverheatTime(gun, block), 4.5f, 1e-5);
    // Activity time is added in milliseconds, (200 + 100) / 1000, whereas re-attack and overheat
    // times are scaled by 1 + factor.
    EXPECT_NEAR(CalcAttackTime(gun, block), 0.3f, 1e-6);

    // Shot counts of 0 or less count as 1 instead of dividing by zero.
    block.standardMultiShot = -2;
    // Both counts now come to 0, from 2 - 2 and 4 - 4, so each interval is the full 0.9 s.
    block.standardContinuousFire = -4;
    EXPECT_NEAR(CalcShotInterval(gun, block), 0.9f, 1e-6);
    EXPECT_NEAR(CalcShotIntervalPerShot(gun, block), 0.9f, 1e-6);

    ItemInfo missile = Record(ITEMKIND_MISSILE);
    missile.reattackTime = 2000;
    missile.continuousFireCount = 0;
    ParamFactor advanced = Block();
    advanced.advancedReattackTime = 0.5f;
    // No flag is passed: the missile's kind selects the advanced column, so 2000 x 1.5 = 3000.
    EXPECT_EQ(CalcReattackMs(missile, advanced), 3000);
    EXPECT_NEAR(CalcShotInterval(missile, advanced), 3.0f, 1e-6);
    EXPECT_NEAR(CalcShotIntervalPerShot(missile, advanced), 3.0f, 1e-6);
}

TEST(ItemRules, RangesAnglesAndPrices)
{
    ItemInfo gun = Record(ITEMKIND_RIFLE);
    ParamFactor block = Block();
    // With a range of 0 the result is 0.1, not 0.
    EXPECT_FLOAT_EQ(CalcWeaponWordValue(gun, block), 0.1f);
    gun.range = 400;
    block.standardDistance = 0.25f;
    block.advancedDistance = 9.0f;
    // 400 x 1.25 = 500. The advanced distance of 9 is a decoy that a rifle must not read, like the
    // advanced explosion radius of 50 further down.
    EXPECT_FLOAT_EQ(CalcWeaponWordValue(gun, block), 500.0f);
    gun.validAngle = 0.5f;
    block.standardValidAngle = 0.1f;
    EXPECT_FLOAT_EQ(CalcValidAngle(gun, block), 0.6f);
    gun.concurrentTargets = 2;
    block.concurrentTargets = 3;
    EXPECT_EQ(CalcItemValueAC(gun, block), 5);
    gun.explosionRadius = 30;
    block.standardExplosionRadius = 5.0f;
    block.advancedExplosionRadius = 50.0f;
    EXPECT_FLOAT_EQ(CalcExplosionRange(gun, block), 35.0f);
    gun.reactionDistance = 100;
    block.reactionDistance = 20;
    EXPECT_EQ(CalcReactionRange(gun, block), 120);
    gun.price = 1234;
    // A fifth of 1234 is 246.8, and the fraction is dropped.
    EXPECT_EQ(CalcSellPrice(gun), 246);
    EXPECT_FLOAT_EQ(SellPriceRate(), 0.2f);

    ItemInfo radar = Record(ITEMKIND_RADAR);
    radar.minValue = 1000.0f;
    radar.maxValue = 800.0f;
    block.standardRadarRange = 0.1f;
    block.advancedRadarRange = -0.5f;
    // For a radar the two columns do not stand for weapon groups: the standard factor scales the
    // minimum, 1000 x 1.1, and the advanced one the maximum, 800 x 0.5.
    EXPECT_NEAR(CalcValueMinWithFactor(radar, block), 1100.0f, 1e-3);
    EXPECT_NEAR(CalcValueMaxWithFactor(radar, block), 400.0f, 1e-3);

    ItemInfo engine = Record(ITEMKIND_SUPPORT);
    engine.strafeSpeed = 40;
    engine.validAngle = 2.0f;
    engine.turnAngle = 3.0f;
    block.engineTurnSpeed = 0.5f;
    block.engineTurnAngle = 0.25f;
    block.boosterTurnSpeed = -0.5f;
    // The three engine results fit 40 x (1 + 0.5), 2.0 x (1 + 0.25) and 3.0 x (1 - 0.5), each with
    // a factor of its own.
    EXPECT_FLOAT_EQ(CalcEngineByteValue(engine, block), 60.0f);
    EXPECT_FLOAT_EQ(CalcEngineTurnRate(engine, block), 2.5f);
    EXPECT_FLOAT_EQ(CalcEngineAltTurnRate(engine, block), 1.5f);
}

TEST(ItemRules, RankGearAndNames)
{
    // Each upper limit belongs to the lower grade: 100 is still 0 and 101 is 1. Negative values
    // fall into grade 0, and everything above 25000 stays at 12.
    const std::pair<int32_t, int32_t> grades[] = {
        {-5, 0}, {100, 0}, {101, 1}, {300, 1}, {301, 2}, {5000, 7}, {5001, 8},
        {10000, 8}, {10001, 9}, {25000, 11}, {25001, 12}, {2000000000, 12}};
    for (auto [value, grade] : grades)
        EXPECT_EQ(RankGradeOfValue(value), grade) << value;
    EXPECT_STREQ(RankShortName(0), "Training airman");
    EXPECT_STREQ(RankShortName(13), "Air-commodore");
    EXPECT_STREQ(RankShortName(16), "full general");
    // Past the last rank there is no fallback text as in GearName, so a caller has to check for
    // null before printing.
    EXPECT_EQ(RankShortName(17), nullptr);

    EXPECT_STREQ(GearName(1), "B-Gear");
    EXPECT_STREQ(GearName(128), "M-Gear");
    EXPECT_STREQ(GearName(512), "A-Gear");
    EXPECT_STREQ(GearName(32768), "I-Gear");
    // GearName wants an exact value: 3 combines two gear bits and is unknown. FindUnitKindRow
    // below accepts any shared bit, which is why 0x8010 finds a row.
    EXPECT_STREQ(GearName(3), "Unknown airframe");
    EXPECT_STREQ(GearName(0), "Unknown airframe");

    EXPECT_EQ(FindUnitKindRow(2), &kGearGrowthRows[0]);
    EXPECT_EQ(FindUnitKindRow(0x0040), &kGearGrowthRows[1]);
    EXPECT_EQ(FindUnitKindRow(0x0800), &kGearGrowthRows[2]);
    EXPECT_EQ(FindUnitKindRow(0x8000), &kGearGrowthRows[3]);
    EXPECT_EQ(FindUnitKindRow(0x8010), &kGearGrowthRows[1]);  // first row sharing a gear
    EXPECT_EQ(FindUnitKindRow(0), nullptr);
    EXPECT_EQ(kGearGrowthRows[2].statValues[5], 1);

    EXPECT_STREQ(AutoStatTypeName(0), "Free type");
    EXPECT_STREQ(AutoStatTypeName(5), "Attack type");
    EXPECT_STREQ(AutoStatTypeName(8), "Support type");
    EXPECT_STREQ(AutoStatTypeName(9), "UNKNOWN_AUTOSTAT_TYPE");
    EXPECT_STREQ(InfluenceName(0x1FF), "ALL USER");
    EXPECT_STREQ(InfluenceName(6), "Kestrima city regular army");
    EXPECT_STREQ(InfluenceName(8), "Quendral federation army");
    EXPECT_STREQ(InfluenceName(0x10), "Unknown Influence");
}

TEST(ItemRules, ResupplyCosts)
{
    ItemInfo bullets = Record(ITEMKIND_BULLET);
    bullets.stackUnit = 100;
    bullets.price = 30;
    struct Case {
        int32_t code, count;
        int result, cost, amount;
    };
    // Unit prices follow from the rows: 5 for code 13, 200 for 14, 1 for 15 and 3 for 89. Codes 77
    // and 78 round up to whole stacks, so 250 pieces become 3 stacks of 100 costing 90. An unknown
    // code returns 0 and still reports the count as amount.
    const Case cases[] = {
        {13, 4, 1, 20, 4},      {14, 2, 1, 400, 2},     {15, 9, 1, 9, 9}, {89, 5, 1, 15, 5},
        {77, 250, 1, 90, 300},  {78, 100, 1, 30, 100},  {12, 5, 0, -1, 5}, {13, 0, 1, -1, 0},
        {77, -3, 1, -1, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes an unwritten output visible. Unknown codes and counts of 0 or less
        // leave the cost alone, so a caller must initialise it.
        int32_t cost = -1;
        int32_t amount = -1;
        EXPECT_EQ(CalcResupplyCost(cost, amount, c.code, c.count, bullets), c.result) << c.code;
        EXPECT_EQ(cost, c.cost) << c.code;
        EXPECT_EQ(amount, c.amount) << c.code;
    }
    bullets.stackUnit = 0;  // counts as 1
    int32_t cost = 0, amount = 0;
    EXPECT_EQ(CalcResupplyCost(cost, amount, 77, 7, bullets), 1);
    // Every piece is now a stack of its own: 7 x 30 = 210.
    EXPECT_EQ(cost, 210);
    EXPECT_EQ(amount, 7);
}

TEST(ItemRules, PercentCapacitiesAndSpread)
{
    EXPECT_EQ(PercentOf(1000, 10), 100);
    EXPECT_EQ(PercentOf(999, 10), 99);
    // Division cuts toward zero, so -99.9 becomes -99 and not -100.
    EXPECT_EQ(PercentOf(-999, 10), -99);
    // Both the input and the result are far beyond 32 bits, so the arithmetic has to stay in 64
    // bits throughout.
    EXPECT_EQ(PercentOf(4000000000000LL, 7), 280000000000LL);
    EXPECT_EQ(InventoryCapacity(false), 61);
    // The flag is worth 20 places in each of the three capacities.
    EXPECT_EQ(InventoryCapacity(true), 81);
    EXPECT_EQ(WarehouseCapacity(false), 101);
    EXPECT_EQ(WarehouseCapacity(true), 121);
    EXPECT_EQ(BrigadeMemberCapacity(false), 40);
    EXPECT_EQ(BrigadeMemberCapacity(true), 60);

    // A fixed seed makes the draws repeatable with a given C library. The range checks hold for
    // any seed.
    std::srand(7);
    const SpreadPoint centre = {100.0f, 5.0f, -50.0f};
    bool xMoved = false;
    for (int i = 0; i < 200; ++i) {
        SpreadPoint out;
        RandomSpreadPosition(out, centre, 3);  // below 10: 10
        EXPECT_GE(out.x, 90.0f);
        EXPECT_LE(out.x, 110.0f);
        EXPECT_GE(out.z, -60.0f);
        EXPECT_LE(out.z, -40.0f);
        EXPECT_EQ(out.y, 5.0f);
        EXPECT_EQ(out.x, float(int(out.x)));
        xMoved = xMoved || out.x != 100.0f;
    }
    // A function that just copied the centre would pass the range checks, so at least one draw
    // must differ from it.
    EXPECT_TRUE(xMoved);
}

TEST(RuleTables, GivenRowsAreExact)
{
    EXPECT_EQ(StatTableRow(0).damageBonus, 0.0);
    EXPECT_EQ(StatTableRow(0).pierceProbability, 0);
    const StatTableRowData& one = StatTableRow(1);
    EXPECT_DOUBLE_EQ(one.damageBonus, 0.02275);
    EXPECT_DOUBLE_EQ(one.attackBonus, 0.375);
    EXPECT_EQ(one.pierceProbability, 4);
    EXPECT_DOUBLE_EQ(one.defenseBonus, 0.0098);
    EXPECT_DOUBLE_EQ(one.evasionBonus, 0.005);
    EXPECT_EQ(one.provisional, 0);
    const StatTableRowData& hundred = StatTableRow(100);
    EXPECT_DOUBLE_EQ(hundred.damageBonus, 0.247975);
    EXPECT_DOUBLE_EQ(hundred.attackBonus, 4.0875);
    EXPECT_EQ(hundred.pierceProbability, 40);
    EXPECT_DOUBLE_EQ(hundred.defenseBonus, 0.2537);
    EXPECT_DOUBLE_EQ(hundred.evasionBonus, 0.17);
    const StatTableRowData& last = StatTableRow(301);
    EXPECT_DOUBLE_EQ(last.damageBonus, 0.702975);
    EXPECT_DOUBLE_EQ(last.attackBonus, 11.5875);
    EXPECT_EQ(last.pierceProbability, 115);
    EXPECT_DOUBLE_EQ(last.defenseBonus, 0.5024);
    EXPECT_DOUBLE_EQ(last.evasionBonus, 0.505);

    const std::pair<int32_t, double> levels[] = {
        {1, 0},           {2, 91},          {3, 232},          {4, 453},
        {5, 844},         {10, 12699},      {50, 13328539},    {99, 12296508608.0},
        {100, 14752140474.0}};
    for (auto [level, experience] : levels) {
        // Exact comparison works on these doubles because whole numbers below 2^53 are stored
        // without rounding.
        EXPECT_EQ(ExperienceForLevel(level), experience) << level;
        // The table starts at level 1, so a level's row is at level - 1.
        EXPECT_EQ(kExperienceTable[level - 1].provisional, 0) << level;
    }
}

TEST(RuleTables, ClampAndGrowMonotonically)
{
    // Comparing addresses shows that an index out of range yields the edge row itself, not a copy
    // or a substitute.
    EXPECT_EQ(&StatTableRow(-5), &StatTableRow(0));
    EXPECT_EQ(&StatTableRow(302), &StatTableRow(301));
    EXPECT_EQ(&StatTableRow(5000), &StatTableRow(301));
    // The column readers cut the value to 16 signed bits first: 65636 is 100.
    EXPECT_DOUBLE_EQ(StatDamageBonus(65636), 0.247975);
    EXPECT_EQ(PierceProbabilityOfStat(65535), 0);  // -1 reads row 0
    // 40000 - 65536 = -25536, which reads row 0. By contrast 1000 survives the cut and is limited
    // to row 301.
    EXPECT_DOUBLE_EQ(StatAttackBonus(40000), 0.0);   // negative after the cut
    EXPECT_DOUBLE_EQ(StatDefenseBonus(1000), 0.5024);
    EXPECT_DOUBLE_EQ(StatEvasionBonus(301), 0.505);

    // Levels outside 1 to 100 are not clamped to an edge row. They give a number near the top of
    // the double range, which no real experience total reaches.
    EXPECT_EQ(ExperienceForLevel(0), 1.7e308);
    EXPECT_EQ(ExperienceForLevel(101), 1.7e308);
    for (int v = 1; v < kStatTableRows; ++v) {
        EXPECT_EQ(kStatTable[v].statValue, v);
        // Neighbouring stat rows may be equal, while the experience loop below demands a strict
        // rise, so that no two levels share a threshold.
        EXPECT_GE(kStatTable[v].damageBonus, kStatTable[v - 1].damageBonus) << v;
        EXPECT_GE(kStatTable[v].attackBonus, kStatTable[v - 1].attackBonus) << v;
        EXPECT_GE(kStatTable[v].pierceProbability, kStatTable[v - 1].pierceProbability) << v;
        EXPECT_GE(kStatTable[v].defenseBonus, kStatTable[v - 1].defenseBonus) << v;
        EXPECT_GE(kStatTable[v].evasionBonus, kStatTable[v - 1].evasionBonus) << v;
    }
    for (int level = 2; level <= kExperienceLevels; ++level)
        EXPECT_GT(ExperienceForLevel(level), ExperienceForLevel(level - 1)) << level;
}

TEST(ItemRules, ArmourKeepsDamageAndWeightUnderABlock)
{
    ItemInfo armour = Record(ITEMKIND_DEFENSE);
    armour.minValue = 12.0f;
    armour.maxValue = 18.0f;
    armour.weight = 40;
    armour.requiredStats[2] = 5;
    ParamFactor block = Block();
    // Options are set in both columns, so the armour's unchanged values show that neither one is
    // applied to it. The stat bonus still is: 5 + 3 = 8.
    block.standardDamageMin = 1.0f;
    block.advancedDamageMax = 1.0f;
    block.standardWeight = 1.0f;
    block.advancedWeight = 1.0f;
    block.statBonus[2] = 3.0f;
    ApplyParamFactorToItemInfo(armour, block);
    EXPECT_EQ(armour.minValue, 12.0f);
    EXPECT_EQ(armour.maxValue, 18.0f);
    EXPECT_EQ(armour.weight, 40);
    EXPECT_EQ(armour.requiredStats[2], 8);
}

}  // namespace
