// Part shift by gear, monster damage bits by HP ratio, monster name colours by level.

#include "units/UnitRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(UnitRules, PartShiftByGear)
{
    // Where two digits are set, one wins: 0x0011 takes the 0 of 0x0001 and 0x0110 the 10 of
    // 0x0010, but 0x1100 takes the 30 of 0x1000 rather than 20.
    const struct { uint16_t kind; int32_t shift; } cases[] = {
        {0x0001, 0}, {0x0011, 0}, {0x0010, 10}, {0x0100, 20}, {0x1000, 30}, {0x1100, 30},
        {0x0110, 10}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(OtherCharacterPartShift(c.kind), c.shift) << std::hex << c.kind;
}

TEST(UnitRules, MonsterDamageBitsByHpRatio)
{
    // Bits add up as the ratio falls below 40, 35 and 25 percent, each limit itself belonging to
    // the healthier band. Negative hp counts as the lowest band; a maximum of zero or less gives
    // no bits.
    const struct { int32_t hp; float max; uint32_t bits; } cases[] = {
        {0, 100.0f, 0xE000},  {24, 100.0f, 0xE000}, {25, 100.0f, 0x6000}, {34, 100.0f, 0x6000},
        {35, 100.0f, 0x2000}, {39, 100.0f, 0x2000}, {40, 100.0f, 0},      {100, 100.0f, 0},
        {-5, 100.0f, 0xE000}, {10, 0.0f, 0},        {10, -3.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MonsterDamageBitsForHp(c.hp, c.max), c.bits) << c.hp << "/" << c.max;
}

TEST(UnitRules, MonsterNameColourByLevelDifference)
{
    // `d` is the monster's level minus the own one, and the low colour byte is red. Flag 0x8 keeps
    // -3 white but leaves 5 alone; flag 0x20 widens the lower bands, so -9 is still 0xFF8383, and
    // it outranks training at -20.
    const struct { int32_t d; bool training; uint8_t flags; uint32_t colour; } cases[] = {
        {10, false, 0, 0x0000C8}, {9, false, 0, 0x4040FF},  {8, false, 0, 0x4040FF},
        {7, false, 0, 0x8383FF},  {5, false, 0, 0xC8C8FF},  {3, false, 0, 0xFFFFFF},
        {-1, false, 0, 0xFFFFFF}, {-2, false, 0, 0xFFC8C8}, {-5, false, 0, 0xFF8383},
        {-7, false, 0, 0xFF4040}, {-8, false, 0, 0xC80000}, {10, true, 0, 0xFFFFFF},
        {-3, false, 0x8, 0xFFFFFF}, {-1, false, 0x8, 0xFFFFFF}, {5, false, 0x8, 0xC8C8FF},
        {-4, false, 0x20, 0xFFC8C8}, {-9, false, 0x20, 0xFF8383}, {-14, false, 0x20, 0xFF4040},
        {-15, false, 0x20, 0xC80000}, {0, false, 0x20, 0xFFC8C8}, {-20, true, 0x20, 0xC80000}};
    for (const auto& c : cases)
        EXPECT_EQ(MonsterNameColour(c.d, c.training, c.flags), c.colour)
            << c.d << " " << c.training << " " << int(c.flags);
}

} // namespace

namespace {

TEST(UnitRules, BazaarTitlesAreBoundedAndEndInAZero)
{
    char title[kBazaarTitleSize];
    uint32_t colour = 0;
    // The length may count the closing zero: 13 characters and one more.
    ASSERT_TRUE(FormatBazaarTitle(1, "Cheap plating", 14, title, &colour));
    EXPECT_STREQ(title, "[WTS] Cheap plating");
    EXPECT_EQ(colour, 0xFF00u);
    ASSERT_TRUE(FormatBazaarTitle(2, "Rails", 5, title, &colour));   // no zero in the body
    EXPECT_STREQ(title, "[WTB] Rails");
    EXPECT_EQ(colour, 0xA8FFu);
    const std::string longText(200, 'x');
    ASSERT_TRUE(FormatBazaarTitle(1, longText.c_str(), 200, title, &colour));
    // Of 200 characters 36 remain after the six of the prefix.
    EXPECT_EQ(std::string(title), "[WTS] " + std::string(36, 'x'));
    // A marker to show that refused kinds leave the buffer untouched.
    std::strcpy(title, "kept");
    EXPECT_FALSE(FormatBazaarTitle(0, "x", 1, title, &colour));
    EXPECT_FALSE(FormatBazaarTitle(3, "x", 1, title, &colour));
    EXPECT_STREQ(title, "kept");
}

} // namespace
