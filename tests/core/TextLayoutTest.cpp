/*
 * Checks how text is cut into lines by byte count or by measured width, and how characters are
 * stripped and digits grouped. The width functions take the measuring function as an argument, so
 * a fixed 10 pixels a character replaces a real font and each expected line can be worked out by
 * hand. Texts hold two-byte characters and colour escapes, neither of which may be cut in two. The
 * width splitters append to the caller's list, so tests clear it between calls or put "kept" in it
 * to see what a call leaves alone.
 */
#include "core/services/TextLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// 10 pixels a character (a double-byte character counts once); colour escapes are
// left out, as the text texture measures.
int MeasureTenPerCharacter(const char* text)
{
    int width = 0;
    while (*text) {
        // The test of text[1] must come before strchr, which also finds the terminating zero: a
        // lone backslash at the end would otherwise count as an escape and the step of 2 would
        // pass the end of the text.
        if (text[0] == '\\' && text[1] && strchr("abcegmqrwy", text[1])) {
            text += 2;
            continue;
        }
        text = NextTextCharacter(text);
        width += 10;
    }
    return width;
}

TextList SplitLength(const std::string& text, int limit)
{
    TextList list;
    SplitTextByLength(text.c_str(), limit, list);
    return list;
}

} // namespace

TEST(TextLayout, SplitByLengthKeepsPiecesShorterThanTheLimit)
{
    struct Case
    {
        std::string text;
        int limit;
        TextList pieces;
    };
    // The first piece stays below the limit, but a remainder that just equals it is kept whole: at
    // limit 5, 9 bytes give 4 + 5, 10 bytes give 4 + 4 + 2, and a text of 5 is still cut into 4 +
    // 1. An empty text gives one empty piece. Literals such as "\xB0\xA1" "de" are written in two
    // parts because a hex escape would take in the d and e as further digits.
    const Case cases[] = {
        {"0123456789", 5, {"0123", "4567", "89"}},
        {"012345678", 5, {"0123", "45678"}},
        {"01234", 5, {"0123", "4"}},
        {"0123", 5, {"0123"}},
        {"", 5, {""}},
        // A double-byte character that would reach the limit moves whole.
        {"abc\xB0\xA1" "de", 5, {"abc", "\xB0\xA1" "de"}},
        {"\xB0\xA1\xB0\xA1\xB0\xA1", 4, {"\xB0\xA1", "\xB0\xA1\xB0\xA1"}},
        // A limit too small for one character still makes progress.
        {"\xB0\xA1\xB0\xA1\xB0\xA1", 2, {"\xB0\xA1", "\xB0\xA1", "\xB0\xA1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, SplitLength(c.text, c.limit)) << c.text << " " << c.limit;
}

TEST(TextLayout, SplitAtEndsTheFirstPieceAfterABracket)
{
    struct Case
    {
        std::string text;
        int mode;
        int limit;
        TextList pieces;
    };
    // Mode 8 cuts after the bracket even when the whole text would fit, as with the 9 bytes of
    // "[GM]hello" at limit 10; mode 0 treats the bracket as ordinary text. What follows the cut is
    // split by length as usual.
    const Case cases[] = {
        {"[GM]hello world", 8, 10, {"[GM]", "hello wor", "ld"}},
        {"[GM]hello", 8, 10, {"[GM]", "hello"}},
        {"[a]b", 8, 10, {"[a]", "b"}},
        {"plain", 8, 10, {"plain"}},
        {"[GM]hello world", 0, 10, {"[GM]hello", " world"}},
        // The bracket lies beyond the limit: an ordinary first piece.
        {"0123456789]x", 8, 5, {"0123", "4567", "89]x"}},
    };
    for (const Case& c : cases) {
        TextList list;
        SplitTextAt(c.text.c_str(), c.mode, c.limit, list);
        EXPECT_EQ(c.pieces, list) << c.text;
    }
}

TEST(TextLayout, SplitByWidthCarriesTheColour)
{
    TextList lines;
    std::string text = "\\r" + std::string(30, 'A');
    // Ten characters measure 100, below 105, and an eleventh would make 110. The repeated escape
    // adds no width, so each line still holds ten.
    ASSERT_EQ(1, SplitTextByWidth(text.c_str(), 105, lines, MeasureTenPerCharacter));
    EXPECT_EQ((TextList{"\\r" + std::string(10, 'A'), "\\r" + std::string(10, 'A'),
                        "\\r" + std::string(10, 'A')}),
              lines);

    // A colour closed again stops being carried; an escape is never cut in two.
    lines.clear();
    // Five characters fit a line. The second \g ends the green inside line two, so line three
    // starts with a bare B, and the yellow that begins there is carried to the last line.
    ASSERT_EQ(1, SplitTextByWidth("\\gAAAAAAA\\gBBBB\\yCCCCCCCCCDDD", 55, lines, MeasureTenPerCharacter));
    EXPECT_EQ((TextList{"\\gAAAAA", "\\gAA\\gBBB", "B\\yCCCC", "\\yCCCCC", "\\yDDD"}), lines);

    // Exact fit ends a line: a line must stay narrower than the width.
    lines.clear();
    ASSERT_EQ(1, SplitTextByWidth("abcdef", 30, lines, MeasureTenPerCharacter));
    EXPECT_EQ((TextList{"ab", "cd", "ef"}), lines);
}

TEST(TextLayout, SplitByWidthLimitsAndDoubleByteCharacters)
{
    TextList lines{"kept"};
    // 101 lines are too many: nothing is appended.
    EXPECT_EQ(0, SplitTextByWidth(std::string(101, 'x').c_str(), 15, lines, MeasureTenPerCharacter));
    EXPECT_EQ(TextList{"kept"}, lines);
    // The limit of 100 counts the lines of this call, not those already in the list, which ends
    // with 101.
    EXPECT_EQ(1, SplitTextByWidth(std::string(100, 'x').c_str(), 15, lines, MeasureTenPerCharacter));
    EXPECT_EQ(101u, lines.size());

    lines.clear();
    // Unlike the split by length, an empty text succeeds without adding a line.
    EXPECT_EQ(1, SplitTextByWidth("", 50, lines, MeasureTenPerCharacter));
    EXPECT_TRUE(lines.empty());

    lines.clear();
    ASSERT_EQ(1, SplitTextByWidth("a\xB0\xA1\xC4\xE3" "b", 25, lines, MeasureTenPerCharacter));
    EXPECT_EQ((TextList{"a\xB0\xA1", "\xC4\xE3" "b"}), lines);

    // A character wider than the width stands on a line of its own.
    lines.clear();
    ASSERT_EQ(1, SplitTextByWidth("abc", 5, lines, MeasureTenPerCharacter));
    EXPECT_EQ((TextList{"a", "b", "c"}), lines);
}

TEST(TextLayout, WrapByWidthBreaksBeforeSpacesAndExclamationMarks)
{
    struct Case
    {
        std::string text;
        int width;
        int result;
        TextList lines;
    };
    // A break falls before the space or exclamation mark, which then counts towards the next line:
    // " world" is 60 of 70 pixels, and " foo" would make it 100.
    const Case cases[] = {
        // The separating space starts the next line.
        {"hello world foo", 70, 1, {"hello", " world", " foo"}},
        {"hello world", 200, 1, {"hello world"}},
        {"wow!!go", 45, 1, {"wow!", "!go"}},
        // A word wider than the width: 0, and the lines are still there.
        {"a verylongword b", 50, 0, {"a", " verylongword", " b"}},
        // The colour carries over word breaks too.
        {"\\rred red\\r blue", 55, 1, {"\\rred", "\\r red\\r", " blue"}},
        {"", 50, 1, {}},
    };
    for (const Case& c : cases) {
        TextList lines;
        EXPECT_EQ(c.result, WrapTextByWidth(c.text.c_str(), c.width, lines, MeasureTenPerCharacter)) << c.text;
        EXPECT_EQ(c.lines, lines) << c.text;
    }
    TextList lines{"kept"};
    std::string many;
    for (int i = 0; i < 101; ++i)
        many += " w";
    // Each " w" measures 20 of 25 pixels and needs its own line, so the line limit is passed. This
    // 0 leaves the list untouched, while the 0 for a too wide word comes with its lines.
    EXPECT_EQ(0, WrapTextByWidth(many.c_str(), 25, lines, MeasureTenPerCharacter));
    EXPECT_EQ(TextList{"kept"}, lines);
}

TEST(TextLayout, TheTailWithinAWidthKeepsTheEndOfATypedLine)
{
    const std::string typed = "abcdefghij_";
    EXPECT_EQ(TextTailWithin(typed.c_str(), 200, MeasureTenPerCharacter), typed) << "110 pixels fit";
    EXPECT_EQ(TextTailWithin(typed.c_str(), 50, MeasureTenPerCharacter), "hij_") << "narrower than 50 pixels";
    EXPECT_EQ(TextTailWithin(typed.c_str(), 51, MeasureTenPerCharacter), "ghij_");
    // A double-byte character goes whole.
    const std::string wide = "\xB0\xA1\xB0\xA2xy";
    EXPECT_EQ(TextTailWithin(wide.c_str(), 35, MeasureTenPerCharacter), "\xB0\xA2xy");
    EXPECT_EQ(TextTailWithin(wide.c_str(), 25, MeasureTenPerCharacter), "xy");
    EXPECT_EQ(TextTailWithin("", 10, MeasureTenPerCharacter), "");
    // There is no minimum of one character here, unlike in the splitters: if nothing is narrower
    // than the width, the tail is empty.
    EXPECT_EQ(TextTailWithin(typed.c_str(), 0, MeasureTenPerCharacter), "");
}

TEST(TextLayout, StripSpecialCharacters)
{
    char text[] = "a-b_c";
    EXPECT_EQ(2, StripSpecialCharacters(1, text));
    EXPECT_STREQ("abc", text);

    // The eight removed characters are the first and last of the four ASCII punctuation ranges.
    // Space, 0x7F and the bytes of a double-byte character stay.
    char all[] = "!/:@[`{~ 09azAZ\x7f\xB0\xA1";
    EXPECT_EQ(8, StripSpecialCharacters(1, all));
    EXPECT_STREQ(" 09azAZ\x7f\xB0\xA1", all);

    char other[] = "a-b";
    EXPECT_EQ(0, StripSpecialCharacters(2, other));
    EXPECT_STREQ("a-b", other);
    char empty[] = "";
    EXPECT_EQ(0, StripSpecialCharacters(1, empty));
}

TEST(TextLayout, GroupDigits)
{
    struct Case
    {
        const char* number;
        int group;
        char separator;
        const char* out;
    };
    // Groups are counted from the right of the whole part, so 12345 in twos gives 1 23 45; digits
    // after the point are not grouped.
    const Case cases[] = {
        {"1234567", 3, ',', "1,234,567"}, {"1234.56", 3, ',', "1,234.56"},
        {"123456", 3, ',', "123,456"},    {"999", 3, ',', "999"},
        {"1000", 3, '.', "1.000"},        {"12345", 2, ' ', "1 23 45"},
        {"0.12345", 3, ',', "0.12345"},   {"", 3, ',', ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // With no zero byte left in the buffer, the comparison only passes if GroupDigits writes
        // the terminator itself, also for the empty number.
        memset(out, 'Z', sizeof(out));
        GroupDigits(out, c.number, c.group, c.separator);
        EXPECT_STREQ(c.out, out) << c.number;
    }
    char untouched[8] = "same";
    // A group size of 0 writes nothing, not even a terminator.
    GroupDigits(untouched, "123456", 0, ',');
    EXPECT_STREQ("same", untouched);
}
