// The creation screen's rules: face stepping, the create request per gear byte for byte,
// the name rule on every kind of system, and the bar's layout and hit areas.
#include "frontend/CharacterCreateRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace CharacterCreate;

namespace {

// Stepping works on table indices, not face numbers, so each result has to be looked up in the
// table before it means a face.
TEST(CharacterCreateFaces, StepsWrapBothWaysAndSkipEmptyEntries)
{
    struct Case {
        int index, direction, expected;
    };
    // Each row is start index, direction and expected index. The full table moves by exactly one,
    // and the ends join: 9 forward gives 0, 0 back gives 9.
    const Case cases[] = {
        {6, 1, 7}, {6, -1, 5}, {9, 1, 0}, {0, -1, 9}, {4, 1, 5}, {5, -1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StepFaceIndex(kFaceTable, c.index, c.direction)) << c.index << " " << c.direction;

    // The wrap also crosses face groups: forward from index 9 lands on face 0 of group 0, back
    // from index 0 lands on face 104 of group 1.
    EXPECT_EQ(0, kFaceTable[StepFaceIndex(kFaceTable, 9, 1)]);
    EXPECT_EQ(0, FaceGroupOf(kFaceTable[StepFaceIndex(kFaceTable, 9, 1)]));
    EXPECT_EQ(104, kFaceTable[StepFaceIndex(kFaceTable, 0, -1)]);
    EXPECT_EQ(1, FaceGroupOf(kFaceTable[StepFaceIndex(kFaceTable, 0, -1)]));
    EXPECT_EQ(101, kFaceTable[kStartFaceIndex]);

    // A -1 marks an empty entry, passed over in the direction of travel, across the wrap too.
    // Forward from 0 skips 1 and 2 and stops at 3; back from 0 wraps to 9, finds it empty and
    // stops at 8.
    const int32_t sparse[kFaceCount] = {0, -1, -1, 3, 4, 100, 101, 102, 103, -1};
    EXPECT_EQ(3, StepFaceIndex(sparse, 0, 1));
    EXPECT_EQ(8, StepFaceIndex(sparse, 0, -1));
    EXPECT_EQ(0, StepFaceIndex(sparse, 8, 1));
    const int32_t empty[kFaceCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(4, StepFaceIndex(empty, 4, 1));   // ten steps find nothing: it stays
}

// Takes the record's raw memory, so bytes between and after the members are compared as well as
// the members themselves.
std::vector<uint8_t> Bytes(const CharacterCreateRecord& record)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

// Lays the record out by hand at fixed offsets, without using the struct, so a member that moves
// or changes width makes the comparison fail.
std::vector<uint8_t> Expected(uint32_t account, const char* name, uint16_t kind, const uint16_t stats[6],
                              uint8_t group, uint8_t face)
{
    // Bytes not written below must be zero in the record too. Vector equality also compares
    // lengths, which pins the record's size to 48.
    std::vector<uint8_t> out(48, 0);
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(account >> (8 * i));
    // No terminator is copied; the zero fill supplies it. The name has bytes 4 to 23, so at most
    // 19 characters may be passed.
    std::memcpy(out.data() + 4, name, std::strlen(name));
    out[24] = uint8_t(kind);
    out[25] = uint8_t(kind >> 8);
    out[26] = 2;
    for (int i = 0; i < 6; ++i) {
        out[30 + 2 * i] = uint8_t(stats[i]);
        out[31 + 2 * i] = uint8_t(stats[i] >> 8);
    }
    out[42] = group;
    out[43] = face;
    return out;
}

TEST(CharacterCreateRecordTest, EveryGearGivesItsOwnRowByteForByte)
{
    struct Gear {
        uint16_t mask;
        uint16_t stats[6];
    };
    // Every mask has a single bit set, and each row of stats adds up to 18.
    const Gear gears[] = {
        {1, {3, 3, 3, 3, 3, 3}},
        {16, {2, 4, 4, 3, 3, 2}},
        {256, {4, 3, 4, 2, 4, 1}},
        {4096, {4, 2, 3, 3, 2, 4}},
    };
    for (const Gear& gear : gears) {
        CharacterCreateRecord record;
        // Garbage beforehand exposes any byte the fill leaves unwritten: it would stay 0xCC where
        // zero is expected.
        std::memset(&record, 0xCC, sizeof record);
        FillRecordForGear(record, gear.mask, 0x01020304, "Nova_7", 101);
        EXPECT_EQ(Expected(0x01020304, "Nova_7", gear.mask, gear.stats, 1, 101), Bytes(record)) << gear.mask;
    }
    // The group is derived from the face: face 3 gives group 0, where 101 above gave group 1.
    CharacterCreateRecord record;
    FillRecordForGear(record, 1, 7, "pilot", 3);
    const uint16_t b[6] = {3, 3, 3, 3, 3, 3};
    EXPECT_EQ(Expected(7, "pilot", 1, b, 0, 3), Bytes(record));
}

TEST(CharacterCreateRecordTest, UnknownGearAndOverlongNameStayBounded)
{
    CharacterCreateRecord record;
    // 0x11 combines the gear bits 1 and 16. The mask must match a row as a whole, so this one gets
    // zero stats. The 26 letters are cut to 19, leaving index 19 for the terminator.
    FillRecordForGear(record, 0x11, 1, "abcdefghijklmnopqrstuvwxyz", 0);
    const uint16_t zero[6] = {};
    EXPECT_EQ(0, std::memcmp(zero, record.stats, sizeof zero));
    EXPECT_EQ('\0', record.name[19]);
    EXPECT_EQ(std::string("abcdefghijklmnopqrs"), std::string(record.name));
}

TEST(CharacterCreateRace, LastKnownBitNamesTheRace)
{
    EXPECT_STREQ("", RaceLabel(0));
    EXPECT_STREQ("Quendarl", RaceLabel(0x0001));
    EXPECT_STREQ("Quendarl", RaceLabel(0x0003));
    // Bit 0x0001 is set here as well, yet the higher bit decides the label.
    EXPECT_STREQ("Monitor", RaceLabel(0x0201));
    EXPECT_STREQ("Game Master", RaceLabel(0x0900));
    EXPECT_STRNE("", RaceLabel(0x0002));
}

// A stand-in for the system code page: single bytes map to themselves, except the Korean
// test pair 0xB0 0xA1, which is the syllable U+AC00, and the pair 0x81 0x5C, a
// double-byte character whose second byte is a backslash.
bool FakeCodePage(const char* text, std::u16string& units)
{
    units.clear();
    // Bytes are read as unsigned, since a signed char would never equal 0xB0. Looking at p[1]
    // stays within the string: p[0] is not zero, so p[1] is at worst the terminator.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (p[0] == 0xB0 && p[1] == 0xA1) {
            units.push_back(0xAC00);
            ++p;
        } else if (p[0] == 0x81 && p[1] == 0x5C) {
            // The extra step consumes the second byte, so its 0x5C never comes out as a backslash
            // unit.
            units.push_back(0x4E00);
            ++p;
        } else if (p[0] == 0xFF) {
            return false;
        } else {
            units.push_back(*p);
        }
    }
    return true;
}

int FakeFilter(char* text)
{
    return std::strstr(text, "darn") != nullptr || std::strstr(text, "heck") != nullptr ? 1 : 0;
}

TEST(CharacterCreateName, RulesOnEverySystem)
{
    struct Case {
        const char* name;
        bool korean, western;
    };
    // The split literals matter: a hex escape takes in every hex digit that follows, so "ace" or
    // "bad" written directly after one would become part of it. The 0x81 0x5C row passes on the
    // western system, so the backslash ban must not look at bytes alone.
    const Case cases[] = {
        {"Nova_7", true, true},
        {"ABCxyz_09", true, true},
        {"with space", false, true},
        {"dash-ed", false, true},
        {"\xB0\xA1" "ace", true, true},           // a complete Hangul syllable
        {"\x81\x5C" "x", false, true},           // double-byte, not Hangul
        {"back\\slash", false, false},           // the colour escape
        {"\\eunit", false, false},
        {"tab\tname", false, false},             // control characters
        {"bell\x07", false, false},
        {"del\x7F", false, false},
        {"xdarnx", false, false},                // banned word
        {"heck", false, false},
        {"\xFF" "bad", false, false},            // does not convert
        {"1234567890123456789", true, true},     // 19 bytes fit the 20-byte field
        {"12345678901234567890", false, false},  // 20 bytes do not
        {"12345678901234567890123456789", false, false},
    };
    for (const Case& c : cases) {
        NameCheckContext korean;
        korean.languageId = 0x0412;
        korean.toUtf16 = FakeCodePage;
        korean.bannedWords = FakeFilter;
        // Copied from the Korean context, so the language is the only difference between the two
        // results.
        NameCheckContext western = korean;
        western.languageId = 0x0409;
        EXPECT_EQ(c.korean, IsValidName(c.name, korean)) << "korean: " << c.name;
        EXPECT_EQ(c.western, IsValidName(c.name, western)) << "western: " << c.name;
    }
    EXPECT_FALSE(IsValidName(nullptr, NameCheckContext{}));
}

TEST(CharacterCreateName, ZeroUnitEndsTheKoreanCheckAndC1ControlsAreRefused)
{
    // The zero is pushed separately because a literal containing it would end there. The space
    // behind it goes unchecked under Korean, though "a b" without a zero is refused.
    std::u16string units = u"ab";
    units.push_back(0);
    units += u" ";
    EXPECT_TRUE(NameUnitsAllowed(units, 0x12));
    EXPECT_FALSE(NameUnitsAllowed(u"a b", 0x12));
    EXPECT_TRUE(NameUnitsAllowed(u"a b", 0x11));
    std::u16string c1 = u"a";
    c1.push_back(0x85);
    EXPECT_FALSE(NameUnitsAllowed(c1, 0x09));
    // Both ends of the Hangul syllable range, U+AC00 and U+D7A3, are included. U+D7A4 is one past
    // it and is refused only under Korean.
    std::u16string hangulEdges;
    hangulEdges.push_back(0xAC00);
    hangulEdges.push_back(0xD7A3);
    EXPECT_TRUE(NameUnitsAllowed(hangulEdges, 0x0412));
    std::u16string outside;
    outside.push_back(0xD7A4);
    EXPECT_FALSE(NameUnitsAllowed(outside, 0x0412));
    EXPECT_TRUE(NameUnitsAllowed(outside, 0x0409));
}

TEST(CharacterCreateLayoutTest, PositionsAndStrictHitAreasAt800x600)
{
    const Layout layout = ComputeLayout(800, 600);
    EXPECT_EQ(295, layout.nameX);
    EXPECT_EQ(480, layout.nameY);
    // Two columns 88 apart and four rows 18 apart, filled row by row.
    const int lineX[8] = {336, 424, 336, 424, 336, 424, 336, 424};
    const int lineY[8] = {500, 500, 518, 518, 536, 536, 554, 554};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lineX[i], layout.lineX[i]) << i;
        EXPECT_EQ(lineY[i], layout.lineY[i]) << i;
    }
    const float bx[4] = {491, 568, 59, 188};
    const float by[4] = {519, 519, 513, 513};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bx[i], layout.buttonX[i]) << i;
        EXPECT_EQ(by[i], layout.buttonY[i]) << i;
    }
    // Create: x strictly between 528 and 605, y strictly between 519 and 555.
    EXPECT_TRUE(InsideButton(layout, kButtonCreate, 529, 520));
    EXPECT_TRUE(InsideButton(layout, kButtonCreate, 604, 554));
    // Edges are excluded. The left edge, 528, lies 37 to the right of the 491 in the button
    // positions, so hit areas do not start at the drawing position.
    EXPECT_FALSE(InsideButton(layout, kButtonCreate, 528, 530));
    EXPECT_FALSE(InsideButton(layout, kButtonCreate, 605, 530));
    EXPECT_FALSE(InsideButton(layout, kButtonCreate, 560, 519));
    EXPECT_FALSE(InsideButton(layout, kButtonCreate, 560, 555));
    // The face arrows are 28 wide.
    EXPECT_TRUE(InsideButton(layout, kButtonPreviousFace, 97, 530));
    EXPECT_FALSE(InsideButton(layout, kButtonPreviousFace, 124, 530));
    EXPECT_TRUE(InsideButton(layout, kButtonNextFace, 226, 530));
    // The same point was inside the next-face arrow just above, so only the index, one past the
    // four buttons, makes this false.
    EXPECT_FALSE(InsideButton(layout, 4, 226, 530));
    EXPECT_TRUE(InsideNameBox(layout, 296, 481));
    // The name position itself, 295, is an excluded edge; 296 is the first column inside.
    EXPECT_FALSE(InsideNameBox(layout, 295, 481));
    EXPECT_FALSE(InsideNameBox(layout, 425, 481));
    EXPECT_FALSE(InsideNameBox(layout, 300, 495));
    // Odd widths divide unsigned: 801 lays out as 800.
    EXPECT_EQ(295, ComputeLayout(801, 600).nameX);
}

}  // namespace
