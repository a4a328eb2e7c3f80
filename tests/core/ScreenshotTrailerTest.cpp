// Screenshot names and trailer records.
#include "core/services/KeySettings.h"
#include "core/services/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Checks how a text line becomes a fixed-size record XORed with a pad and back, and how header
// text, chat lines and file numbers are chosen. The record tests use the pad from data/keys.ini,
// found under YVEX_SOURCE_DIR or else the current directory. A failed load does not stop the
// helper, so its callers assert on the pad size or the encoding before they index the pad. The
// numbering tests ask a callback instead of the disk.
std::vector<uint8_t> RepoPad()
{
    CKeySettings keys;
    const char* source = std::getenv("YVEX_SOURCE_DIR");
    EXPECT_TRUE(keys.LoadFile(std::string(source ? source : ".") + "/data/keys.ini")) << keys.error();
    std::vector<uint8_t> pad;
    EXPECT_TRUE(keys.GetBytes(kScreenshotPadKey, kScreenshotRecordSize, &pad));
    return pad;
}

TEST(ScreenshotTrailerTest, RecordIsPaddedTextXoredWithThePad)
{
    const std::vector<uint8_t> pad = RepoPad();
    ASSERT_EQ(pad.size(), 100u);
    uint8_t record[kScreenshotRecordSize];
    ASSERT_TRUE(EncodeTrailerRecord("Hi there", pad, record));
    const std::string text = "Hi there";
    for (size_t i = 0; i < kScreenshotRecordSize; ++i)
    {
        // Past the eight characters the plain byte is zero, so record[8] to record[99] must equal
        // the pad itself.
        const uint8_t plain = i < text.size() ? uint8_t(text[i]) : 0;
        ASSERT_EQ(record[i], uint8_t(plain ^ pad[i])) << i;
    }
    EXPECT_EQ(DecodeTrailerRecord(record, pad), "Hi there");
}

TEST(ScreenshotTrailerTest, LongLineFillsTheRecordWithoutTerminator)
{
    const std::vector<uint8_t> pad = RepoPad();
    // 120 characters are cut to the 100 that fit, so decoding has to stop at the record's end
    // instead of at a zero byte.
    const std::string line(120, 'x');
    uint8_t record[kScreenshotRecordSize];
    ASSERT_TRUE(EncodeTrailerRecord(line.c_str(), pad, record));
    for (size_t i = 0; i < kScreenshotRecordSize; ++i)
        ASSERT_EQ(record[i] ^ pad[i], 'x') << i;
    EXPECT_EQ(DecodeTrailerRecord(record, pad), std::string(100, 'x'));
}

TEST(ScreenshotTrailerTest, WrongPadLengthGivesNoRecord)
{
    uint8_t record[kScreenshotRecordSize];
    EXPECT_FALSE(EncodeTrailerRecord("text", std::vector<uint8_t>(99, 1), record));
    EXPECT_FALSE(EncodeTrailerRecord("text", {}, record));
}

TEST(ScreenshotTrailerTest, HeaderTextUsesTwoDigitFields)
{
    EXPECT_EQ(ScreenshotHeaderText(3, 7, 2026, 9, 5, 1), "Quorvan Online 03/07/26 09:05:01");
    EXPECT_EQ(ScreenshotHeaderText(12, 31, 2000, 23, 59, 59), "Quorvan Online 12/31/00 23:59:59");
}

TEST(ScreenshotTrailerTest, ChatLinesStopAtTheChatAreaTop)
{
    const std::vector<const char*> shown = {"newest", "second", "third", "fourth"};
    // Each further line needs 15 more units of height: 12 gives one, 27 two and 42 three, while 11
    // and 26 fall just short. At 1000 the four lines themselves are the limit.
    struct Case { int height; size_t lines; } cases[] = {
        {11, 0}, {12, 1}, {26, 1}, {27, 2}, {42, 3}, {1000, 4},
    };
    for (const Case& c : cases)
    {
        const auto lines = SelectChatLinesForTrailer(shown, c.height);
        ASSERT_EQ(lines.size(), c.lines) << c.height;
        if (!lines.empty()) {
            EXPECT_EQ(lines[0], "newest");
        }
    }
    // A null entry ends the selection, so the line after it is not reached.
    EXPECT_TRUE(SelectChatLinesForTrailer({nullptr, "x"}, 1000).empty());
}

TEST(ScreenshotNumberingTest, NumbersOnlyGrowDuringARun)
{
    std::set<std::string> files = {"YVX00000.bmp", "YVX00001.bmp", "YVX00003.bmp"};
    auto exists = [&](const std::string& name) { return files.count(name) > 0; };
    CScreenshotNumbering numbering;
    EXPECT_EQ(numbering.FindFree(exists), 2);
    EXPECT_EQ(numbering.FindFree(exists), 2);   // not saved yet: same number again
    files.insert("YVX00002.bmp");
    EXPECT_EQ(numbering.FindFree(exists), 4);
    files.insert("YVX00004.bmp");
    files.erase("YVX00000.bmp");                // a deleted lower file is not reused
    EXPECT_EQ(numbering.FindFree(exists), 5);
}

TEST(ScreenshotNumberingTest, AllNamesTakenGivesMinusOne)
{
    CScreenshotNumbering numbering;
    int asked = 0;
    EXPECT_EQ(numbering.FindFree([&](const std::string&) { ++asked; return true; }), -1);
    // Five digits give 00000 to 99999, each asked about once before the search gives up.
    EXPECT_EQ(asked, 100000);
    // Running out is remembered: the result stays -1 although every name is now free.
    EXPECT_EQ(numbering.FindFree([](const std::string&) { return false; }), -1);
    EXPECT_EQ(ScreenshotFileName(42), "YVX00042.bmp");
}

}  // namespace
