#include "core/services/ArchiveWriter.h"
#include "core/services/BannedWordFilter.h"
#include "core/services/KeySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FilterResult
{
    int result;
    std::string text;
    int matches;
    int masked;
};

FilterResult FilterText(const CBannedWordFilter& filter, const std::string& input)
{
    FilterResult r;
    std::vector<char> buffer(input.begin(), input.end());
    buffer.push_back('\0');
    r.matches = -1;
    r.masked = -1;
    r.result = filter.Filter(buffer.data(), &r.matches, &r.masked);
    r.text = buffer.data();
    return r;
}

std::string SourceDir()
{
    const char* dir = getenv("YVEX_SOURCE_DIR");
    return dir ? dir : ".";
}

} // namespace

TEST(BannedWordFilter, MasksWordsAsTheTableSays)
{
    struct Case
    {
        std::vector<std::string> words;
        std::string text;
        std::string masked;
        int matches;
        int bytes;
    };
    const Case cases[] = {
        // Case-insensitive; the space before the word stays.
        {{"fOo"}, "a foo", "a ***", 1, 3},
        // Spaces do not move in the trie: the walk covers the space after foo.
        {{"fOo"}, "a foo b", "a ****b", 1, 4},
        // A word written with a space is the same word; the text's space is covered.
        {{"FO O"}, "F OO", "****", 1, 4},
        {{"FO O"}, "foo", "***", 1, 3},
        // A failed match moves on by one character.
        {{"AB"}, "XAB", "X**", 1, 2},
        // The walk reaches past the shorter word while the text follows a longer one.
        {{"A", "ABX"}, "ABC", "**C", 1, 2},
        // Several stretches.
        {{"bad"}, "bad good BAD", "****good ***", 2, 7},
        {{"bad"}, "nothing here", "nothing here", 0, 0},
        // Double-byte characters are matched whole ...
        {{"\xB0\xA1"}, "x\xB0\xA1y", "x**y", 1, 2},
        // ... and never split: the word's bytes straddle two characters here.
        {{"\xA1\xB0"}, "\xB0\xA1\xB0\xA1", "\xB0\xA1\xB0\xA1", 0, 0},
        // A lone lead byte at the end is not matched past the text.
        {{"\xB0\xA1"}, "ab\xB0", "ab\xB0", 0, 0},
        {{"q\xB0"}, "q\xB0", "q\xB0", 0, 0},
        // Mixed single- and double-byte word.
        {{"a\xC4\xE3z"}, "--A\xC4\xE3Z--", "--****--", 1, 4},
    };
    for (const Case& c : cases) {
        CBannedWordFilter filter;
        for (const std::string& w : c.words)
            ASSERT_EQ(1, filter.AddWord(w.c_str())) << w;
        FilterResult r = FilterText(filter, c.text);
        EXPECT_EQ(1, r.result) << c.text;
        EXPECT_EQ(c.masked, r.text) << c.text;
        EXPECT_EQ(c.matches, r.matches) << c.text;
        EXPECT_EQ(c.bytes, r.masked) << c.text;
    }
}

TEST(BannedWordFilter, RefusesEmptyAndLongWordsAndTexts)
{
    CBannedWordFilter filter;
    EXPECT_EQ(0, filter.AddWord(""));
    EXPECT_EQ(0, filter.AddWord("   "));
    EXPECT_EQ(0, filter.AddWord(std::string(128, 'w').c_str()));
    EXPECT_EQ(1028u, filter.GetNodeBytes());   // the root only
    EXPECT_EQ(1, filter.AddWord(std::string(127, 'w').c_str()));
    EXPECT_EQ(1028u * 128, filter.GetNodeBytes());
    // The same word with spaces and other case adds no node.
    EXPECT_EQ(1, filter.AddWord("W W"));
    EXPECT_EQ(1028u * 128, filter.GetNodeBytes());

    FilterResult r = FilterText(filter, "");
    EXPECT_EQ(0, r.result);
    EXPECT_EQ(-1, r.matches);
    EXPECT_EQ(-1, r.masked);
    std::string longText(128, 'w');
    r = FilterText(filter, longText);
    EXPECT_EQ(0, r.result);
    EXPECT_EQ(longText, r.text);
    EXPECT_EQ(-1, r.matches);
    r = FilterText(filter, std::string(127, 'w'));
    EXPECT_EQ(1, r.result);
    EXPECT_EQ(std::string(127, '*'), r.text);
}

TEST(BannedWordFilter, WordListLinesEndAtCrOrLf)
{
    CBannedWordFilter filter;
    std::string list = "alpha\r\nbeta\n\n" + std::string(130, 'x') + "\n" + std::string(300, 'y') +
                       "\rgamma";
    // Three words; the empty line between CR and LF, the blank line and the two
    // over-long lines add nothing.
    EXPECT_EQ(3, filter.AddWordList(list.data(), list.size()));
    EXPECT_EQ(std::string(16, '*'), FilterText(filter, "alpha beta gamma").text);
    EXPECT_EQ("xxx", FilterText(filter, "xxx").text);
    EXPECT_EQ(0, filter.AddWordList("", 0));
}

TEST(BannedWordFilter, LoadsTheKeyedWordArchive)
{
    CKeySettings keys;
    ASSERT_TRUE(keys.LoadFile(SourceDir() + "/data/keys.ini")) << keys.error();
    std::string key;
    ASSERT_TRUE(keys.GetText(CBannedWordFilter::kKeyName, &key));

    // A random tag: several checkouts may run this test at once in one temporary folder.
    fs::path dir = fs::path(::testing::TempDir()) / ("aflist-work-" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Res-Tex");
    CArchiveWriter w;
    w.AddEntry("AFList", "darn\r\nheck it\r\n");
    ASSERT_TRUE(w.WriteFile((dir / "Res-Tex" / "AFList.tex").string(), key));

    // From the working folder, as the client opens it.
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    CBannedWordFilter filter;
    int loaded = filter.LoadWordArchive(keys);
    fs::current_path(previous);
    EXPECT_EQ(1, loaded);
    EXPECT_EQ("what the *****... ******", FilterText(filter, "what the darn ... HECKIT").text);

    // The wrong key, a missing archive or a missing entry leave the filter empty.
    CBannedWordFilter wrongKey;
    EXPECT_EQ(0, wrongKey.LoadWordArchive((dir / "Res-Tex" / "AFList.tex").string().c_str(), "notTheKey"));
    EXPECT_EQ("darn", FilterText(wrongKey, "darn").text);
    CBannedWordFilter missing;
    EXPECT_EQ(0, missing.LoadWordArchive((dir / "none.tex").string().c_str(), key));
    CArchiveWriter other;
    other.AddEntry("aflist", "darn");
    ASSERT_TRUE(other.WriteFile((dir / "other.tex").string(), key));
    CBannedWordFilter noEntry;
    EXPECT_EQ(0, noEntry.LoadWordArchive((dir / "other.tex").string().c_str(), key));
    EXPECT_EQ("darn", FilterText(noEntry, "darn").text);
    fs::remove_all(dir);
}
