// The help window's portable decisions: help-line splitting, the random line, the page
// choice and the close area; and the name tags' qualification, colours, own-tag point and
// region chat line.
#include "interface/HelpText.h"
#include "interface/NameTagRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks free functions that need no window or device, mostly through tables whose rows sit on
// both sides of a limit. Split passes the string's own size rather than relying on a terminator,
// so zero bytes inside a text reach the splitter. The help tests cover text to lines, draw to line
// index, and the choice of page and close area; the name tag tests cover who gets a tag, its
// colour and place, and the chat text copied into fixed buffers.
std::vector<std::string> Split(const std::string& text)
{
    return SplitHelpLines(text.data(), text.size());
}

}  // namespace

TEST(HelpText, LinesEndAtCrOrLfAndEmptyLinesAreDropped)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The explicit length 5 in the last row keeps the zero byte inside the string; the splitter
    // ends a line there just as at CR or LF.
    const Case cases[] = {
        {"\nA\nB\nC", {"A", "B", "C"}},
        {"A\r\nB\r\nC\r\n", {"A", "B", "C"}},
        {"\r\n\r\n\r\n", {}},
        {"", {}},
        {"one line", {"one line"}},
        {"A\rB\n\nC", {"A", "B", "C"}},
        {std::string("A\0B\nC", 5), {"A", "B", "C"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text), c.lines) << c.text;
    // A null text gives no lines even when the length claims ten bytes.
    EXPECT_TRUE(SplitHelpLines(nullptr, 10).empty());
}

TEST(HelpText, LongLinesAreCutAt1023BytesOnACharacterBoundary)
{
    const std::string plain(2000, 'x');
    // The 977 bytes past the limit are dropped, not carried over into a second line.
    ASSERT_EQ(Split(plain).size(), 1u);
    EXPECT_EQ(Split(plain)[0].size(), kHelpLineLimit);
    // A two-byte character that would straddle byte 1023 is left out whole.
    std::string wide(1022, 'y');
    wide += "\xB0\xA1" "tail";
    EXPECT_EQ(Split(wide)[0], std::string(1022, 'y'));
    // Here the pair fills bytes 1022 and 1023 exactly, so it stays and only the tail is lost.
    std::string fits(1021, 'z');
    fits += "\xB0\xA1" "tail";
    EXPECT_EQ(Split(fits)[0].size(), 1023u);
    EXPECT_EQ(CutOnCharacterBoundary("\xB0", 1, 10), 1u) << "a lone lead byte at the end stays";
    // A limit of 3 would fall between the two bytes of the last character, so the cut moves back
    // to 2.
    EXPECT_EQ(CutOnCharacterBoundary("ab\xB0\xA1", 4, 3), 2u);
}

TEST(HelpText, TheRandomLineIsNeverTheFirstNorPastTheEnd)
{
    // Lines "A", "B", "C": only B or C.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Draws outside the range, and NaN, must still give a usable index, because the result picks
    // an element of the line list.
    for (float draw : {-5.0f, 0.0f, 0.99f, 1.0f, 1.5f, 2.0f, 2.999f, 3.0f, 1e9f, nan})
    {
        const int index = HelpLineFromDraw(3, draw);
        EXPECT_TRUE(index == 1 || index == 2) << draw << " gave " << index;
    }
    EXPECT_EQ(HelpLineFromDraw(3, 1.7f), 1);
    EXPECT_EQ(HelpLineFromDraw(3, 2.2f), 2);
    EXPECT_EQ(HelpLineFromDraw(2, 1.9f), 1);
    EXPECT_EQ(HelpLineFromDraw(1, 1.0f), -1) << "fewer than two lines: no random line";
    EXPECT_EQ(HelpLineFromDraw(0, 1.0f), -1);
}

TEST(HelpText, OnePageShowsBonusStatsFirstAndNoneFromLevel12)
{
    struct Case {
        int level, bonus, mission;
        int active, pending0, pending1;
    };
    const Case cases[] = {
        {5, 1, 1, 0, 1, 1},    // both tips: only the bonus-stat page shows
        {5, 0, 1, 1, 0, 1},
        {5, 1, 0, 0, 1, 0},
        {5, 0, 0, -1, 0, 0},
        {1, 0, 1, 1, 0, 1},
        {11, 1, 0, 0, 1, 0},
        {12, 1, 1, -1, 0, 0},  // a level-12 character sees no page
        {0, 1, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 7 proves that both entries are written, zeros included, instead of being
        // left as the caller had them.
        int pending[2] = {7, 7};
        EXPECT_EQ(ChooseHelpPage(c.level, c.bonus, c.mission, pending), c.active) << c.level;
        EXPECT_EQ(pending[0], c.pending0) << c.level;
        EXPECT_EQ(pending[1], c.pending1) << c.level;
    }
}

TEST(HelpText, TheCloseAreaIsStrictRightOfTheTip)
{
    // Tip at (100, 130), 400 wide: x in (521, 539), y in (130, 148).
    struct Case {
        int x, y;
        bool in;
    };
    // The edges are 100 + 400 + 21 and 100 + 400 + 39 across, and 130 and 130 + 18 down. A point
    // on an edge is outside, so each edge has a row of its own.
    const Case cases[] = {{522, 131, true}, {538, 147, true}, {521, 140, false}, {539, 140, false},
                          {530, 130, false}, {530, 148, false}, {300, 140, false}};
    for (const Case& c : cases)
        EXPECT_EQ(InHelpCloseArea(100, 130, 400, c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(NameTagRules, PilotsQualifyByRangeModeTargetCloakAndScreen)
{
    // The base candidate qualifies as it stands, so a refused row is refused because of the fields
    // its change sets. A new limit should keep this candidate well inside it.
    auto unit = [] {
        TagCandidate t;
        t.clientIndex = 60;
        t.distance = 100.0f;
        t.x = 400.0f;
        t.y = 300.0f;
        t.depth = 10.0f;
        return t;
    };
    struct Case {
        const char* what;
        void (*change)(TagCandidate&);
        bool shown;
    };
    // The craft range excludes 1500 itself, and walking has a shorter range. Client indexes
    // qualify from 50 to 9999. A NaN distance compares false with every limit, so it must end in a
    // refusal rather than slip past a "too far" test.
    const Case cases[] = {
        {"near", [](TagCandidate&) {}, true},
        {"craft at 1499", [](TagCandidate& t) { t.distance = 1499.0f; }, true},
        {"craft at 1500", [](TagCandidate& t) { t.distance = 1500.0f; }, false},
        {"walking at 999", [](TagCandidate& t) { t.characterMode = 1; t.distance = 999.0f; }, true},
        {"walking at 1001", [](TagCandidate& t) { t.characterMode = 1; t.distance = 1001.0f; }, false},
        {"index 49", [](TagCandidate& t) { t.clientIndex = 49; }, false},
        {"index 50", [](TagCandidate& t) { t.clientIndex = 50; }, true},
        {"index 9999", [](TagCandidate& t) { t.clientIndex = 9999; }, true},
        {"index 10000 (a monster)", [](TagCandidate& t) { t.clientIndex = 10000; }, false},
        {"lock-on target", [](TagCandidate& t) { t.lockOnTarget = true; }, false},
        {"under the aim", [](TagCandidate& t) { t.aimed = true; }, false},
        {"cloaked foe", [](TagCandidate& t) { t.cloaked = true; }, false},
        {"cloaked friend", [](TagCandidate& t) { t.cloaked = true; t.friendly = true; }, true},
        {"behind", [](TagCandidate& t) { t.depth = 0.0f; }, false},
        {"left edge", [](TagCandidate& t) { t.x = 0.0f; }, false},
        {"right edge", [](TagCandidate& t) { t.x = 800.0f; }, false},
        {"bottom edge", [](TagCandidate& t) { t.y = 600.0f; }, false},
        {"not a number", [](TagCandidate& t) { t.distance = std::nanf(""); }, false},
    };
    for (const Case& c : cases) {
        TagCandidate t = unit();
        c.change(t);
        EXPECT_EQ(QualifiesForNameTag(t, 800, 600), c.shown) << c.what;
    }
    // The second argument changes the rise above the point: 15 pixels for 0, 5 for 1.
    EXPECT_EQ(NameTagY(300, 0), 285);
    EXPECT_EQ(NameTagY(300, 1), 295);
}

TEST(NameTagRules, NameColours)
{
    EXPECT_EQ(GetRelationColour(true, 0), 0xDEDEDEu);
    EXPECT_EQ(GetRelationColour(false, 0), 0x3232FFu);
    EXPECT_EQ(GetRelationColour(false, 0x10), 0xFFA8u);
    // Bit 0x10 decides the colour before the relation does, and the other bits set in 0x1F do not
    // disturb it.
    EXPECT_EQ(GetRelationColour(true, 0x1F), 0xFFA8u);
    // Kinds other than 1 and 2, negative ones included, fall back to the colour of kind 0; bit
    // 0x10 again overrides the kind.
    const struct {
        int kind;
        uint8_t flags;
        uint32_t colour;
    } own[] = {{0, 0, 0xDEDEDE}, {1, 0, 0x3232FF}, {2, 0, 0xFF3232}, {3, 0, 0xDEDEDE}, {-1, 0, 0xDEDEDE},
               {2, 0x10, 0xFFA8}};
    for (const auto& c : own)
        EXPECT_EQ(GetInfluenceColour(c.kind, c.flags), c.colour) << c.kind;
}

TEST(NameTagRules, FormationMembersBoxShowsTheKeptHpFraction)
{
    // A maximum of zero or less gives an empty box before any division. Otherwise the quotient is
    // held within 0 to 1, with infinity ending at 1 and NaN at 0.
    const struct {
        float current;
        int maximum;
        float fraction;
    } cases[] = {
        {500.0f, 1000, 0.5f}, {1000.0f, 1000, 1.0f}, {0.0f, 1000, 0.0f}, {249.0f, 1000, 0.249f},
        // Not known yet: no maximum, whatever the current HP reads.
        {0.0f, 0, 0.0f}, {300.0f, 0, 0.0f}, {300.0f, -5, 0.0f},
        // Out of range or garbage current HP stays within the box.
        {1500.0f, 1000, 1.0f}, {-20.0f, 1000, 0.0f}, {std::nanf(""), 1000, 0.0f},
        {std::numeric_limits<float>::infinity(), 1000, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.fraction, FormationHpFraction(c.current, c.maximum)) << c.current << " of " << c.maximum;
}

TEST(NameTagRules, TheOwnTagStaysForMovesOfTwoPixels)
{
    int x = 400, y = 300;
    // The steps run in order on the same x and y, each measured from the point kept so far. The
    // axes follow separately: from (403, 300) a move to (401, 303) is 2 across and 3 down, so x
    // stays and y jumps to 303.
    const struct {
        int toX, toY, wantX, wantY;
    } steps[] = {{402, 298, 400, 300}, {403, 300, 403, 300}, {401, 303, 403, 303}, {400, 300, 400, 300},
                 {398, 302, 400, 300}};
    for (const auto& s : steps) {
        FollowOwnTagPoint(&x, &y, s.toX, s.toY);
        EXPECT_EQ(x, s.wantX) << s.toX;
        EXPECT_EQ(y, s.wantY) << s.toY;
    }
}

TEST(NameTagRules, OwnBalloonsStackOverTheSign)
{
    // With both balloons the chat is lifted by the height passed in, 22, and the sign stays at 0.
    // The sign rises by 16 only when it stands alone.
    const OwnBalloonOffsets both = OwnBalloonPlacement(true, true, 22);
    EXPECT_EQ(both.chatRise, 22);
    EXPECT_EQ(both.signRise, 0);
    const OwnBalloonOffsets sign = OwnBalloonPlacement(true, false, 22);
    EXPECT_EQ(sign.signRise, 16);
    const OwnBalloonOffsets chat = OwnBalloonPlacement(false, true, 22);
    EXPECT_EQ(chat.chatRise, 0);
}

TEST(NameTagRules, TheChatLineReadsAtMost123TextBytesAnd20OfTheName)
{
    char text[kChatLineSize];
    // The length bounds the read even without a zero in the source.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    CopyChatText(3, unterminated, text);
    // Only three of the four bytes may be read, and the copy adds the terminator itself.
    EXPECT_STREQ(text, "abc");
    const std::string longText(300, 'q');
    CopyChatText(255, longText.c_str(), text);
    EXPECT_EQ(std::strlen(text), 123u);
    CopyChatText(0, "hello", text);
    EXPECT_STREQ(text, "");
    // A negative length counts as zero; taken as an unsigned size it would become a huge read.
    CopyChatText(-4, "hello", text);
    EXPECT_STREQ(text, "");
    // A zero byte in the source ends the text before the given length is reached.
    CopyChatText(10, "hi\0there", text);
    EXPECT_STREQ(text, "hi");
    // A two-byte character is not cut at the 123-byte bound.
    std::string wide(122, 'w');
    wide += "\xB0\xA1";
    CopyChatText(200, wide.c_str(), text);
    // The pair would take bytes 123 and 124, so it is left out whole and the text ends at 122.
    EXPECT_EQ(std::strlen(text), 122u);

    char line[kChatLineSize];
    FormatChatLine("Vega", "hello", line);
    EXPECT_STREQ(line, "[Vega]:hello");
    // The name is read up to 20 bytes even without its zero.
    char name[24];
    // All 24 bytes are filled, leaving no terminator for the reader to find; the 20-byte bound has
    // to stop it.
    std::memset(name, 'N', sizeof name);
    FormatChatLine(name, "x", line);
    EXPECT_EQ(std::string(line), "[" + std::string(20, 'N') + "]:x");
    FormatChatLine("Vega", longText.c_str(), line);
    // The 123-byte limit holds for the whole line: "[Vega]:" takes 7 bytes, leaving 116 for the
    // text.
    EXPECT_EQ(std::strlen(line), 123u);
    char speaker[kSpeakerNameSize + 1];
    CopySpeakerName(name, speaker);
    EXPECT_EQ(std::strlen(speaker), 20u);
}
