/*
 * Checks CKeySettings, which reads name = value lines from a text or a file and hands a value out
 * as plain text or as bytes written in hex. A malformed line leaves an error message and no keys.
 * The last test applies the same calls to the real data/keys.ini.
 */
#include "core/services/KeySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(KeySettings, ReadsTextsAndContinuedHexTables)
{
    CKeySettings s;
    // Spaces and the carriage return are trimmed at the ends of a value, but ; and # inside it
    // stay. The backslash joins the next line to the table.
    ASSERT_TRUE(s.LoadText("# comment\n"
                           "Password =  a b;c#d  \r\n"
                           "\n"
                           "Table = 00 1f \\\n"
                           "   A0ff\n"));
    std::string text;
    ASSERT_TRUE(s.GetText("Password", &text));
    EXPECT_EQ("a b;c#d", text);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(s.GetBytes("Table", &bytes));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x1F, 0xA0, 0xFF}), bytes);
    EXPECT_TRUE(s.GetBytes("Table", 4, &bytes));
    EXPECT_FALSE(s.GetBytes("Table", 5, &bytes));
}

TEST(KeySettings, RefusesBadHexAndMissingNames)
{
    CKeySettings s;
    // Loading accepts both lines, as hex is judged only when bytes are asked for: ABC has an odd
    // digit count, XY no hex digits.
    ASSERT_TRUE(s.LoadText("Odd = ABC\nBad = XY\n"));
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(s.GetBytes("Odd", &bytes));
    EXPECT_FALSE(s.GetBytes("Bad", &bytes));
    EXPECT_FALSE(s.GetBytes("Missing", &bytes));
    EXPECT_EQ(std::vector<uint8_t>{1}, bytes);   // untouched on failure
}

TEST(KeySettings, MalformedLineClearsEverything)
{
    CKeySettings s;
    ASSERT_TRUE(s.LoadText("A = 1\n"));
    EXPECT_FALSE(s.LoadText("A = 1\nno equals sign here\n"));
    EXPECT_FALSE(s.Has("A"));
    EXPECT_NE(std::string::npos, s.error().find("line 2"));
    EXPECT_FALSE(s.LoadFile("does-not-exist.ini"));
}

// The shipped file must carry every key the system needs, at the sizes it needs.
TEST(KeySettings, ShippedFileHasEveryKey)
{
    const char* src = std::getenv("YVEX_SOURCE_DIR");
    // A std::string cannot be built from a null pointer, so an unset variable has to stop the test
    // here.
    ASSERT_NE(nullptr, src);
    CKeySettings s;
    ASSERT_TRUE(s.LoadFile(std::string(src) + "/data/keys.ini")) << s.error();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(s.GetBytes("PacketKeyTable", 128, &bytes));
    EXPECT_TRUE(s.GetBytes("ScreenshotPad", 100, &bytes));
    std::string text;
    ASSERT_TRUE(s.GetText("AFListPassword", &text));
    EXPECT_EQ(16u, text.size());
    ASSERT_TRUE(s.GetText("QuestPassword", &text));
    EXPECT_EQ(40u, text.size());
    ASSERT_TRUE(s.GetText("HelpTextPassword", &text));
    EXPECT_EQ(16u, text.size());
}
