// The playlist: numbering by listing place, next and previous, the four play modes (also
// after a removal), the shuffle order and the short form of long names.
#include "windows/community/MusicPlaylist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<MusicFolderEntry> Listing(const std::vector<std::string>& names)
{
    std::vector<MusicFolderEntry> out;
    for (const std::string& name : names)
        out.push_back({name, name == "Folder.mp3"});
    return out;
}

std::vector<uint32_t> Numbers(const CMusicPlaylist& list)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i).number);
    return out;
}

bool IsPermutation(const std::vector<uint32_t>& order, size_t count)
{
    if (order.size() != count)
        return false;
    std::vector<bool> seen(count, false);
    for (uint32_t v : order) {
        if (v >= count || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

// Songs numbered 0, 1, 2, 3 with number 1 removed when asked.
CMusicPlaylist FourSongs(bool removeOne)
{
    CMusicPlaylist list;
    list.Fill(Listing({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    if (removeOne)
        list.Remove(1);
    return list;
}

} // namespace

TEST(MusicPlaylist, ASubFolderIsSkippedButCounted)
{
    CMusicPlaylist list;
    list.Fill(Listing({"one.mp3", "two.mp3", "Folder.mp3", "three.mp3", "four.mp3"}));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 3, 4}), Numbers(list));
    EXPECT_STREQ("three.mp3", list.At(2).fileName);
    EXPECT_EQ(2, list.IndexOf(3));
    EXPECT_EQ(-1, list.IndexOf(2));
}

TEST(MusicPlaylist, NextAndPreviousWrapAround)
{
    struct Case {
        bool removeOne;
        uint32_t current;
        uint32_t next;
        uint32_t previous;
    };
    const Case cases[] = {
        {false, 0, 1, 3}, {false, 2, 3, 1}, {false, 3, 0, 2},
        // After removing number 1: 2 follows 0, and 3 is followed by 0.
        {true, 0, 2, 3},  {true, 2, 3, 0},  {true, 3, 0, 2},
        // A number not in the list: next asks for it again, previous takes the last.
        {true, 1, 1, 3},
    };
    for (const Case& c : cases) {
        CMusicPlaylist list = FourSongs(c.removeOne);
        EXPECT_EQ(c.next, list.NextNumber(c.current)) << c.removeOne << " " << c.current;
        EXPECT_EQ(c.previous, list.PreviousNumber(c.current)) << c.removeOne << " " << c.current;
    }
}

TEST(MusicPlaylist, EachModeChoosesTheSongAfterTheEnd)
{
    struct Case {
        bool removeOne;
        int mode;
        uint32_t current;
        bool follows;
        uint32_t next;
    };
    const Case cases[] = {
        {false, 0, 0, true, 1},  {false, 0, 3, false, 0}, {false, 1, 3, true, 0}, {false, 1, 1, true, 2},
        {false, 2, 2, true, 2},  {true, 0, 0, true, 2},   {true, 0, 3, false, 0}, {true, 1, 2, true, 3},
        {true, 1, 3, true, 0},   {true, 2, 3, true, 3},   {true, 1, 1, false, 0}, {true, 2, 1, false, 0},
    };
    for (const Case& c : cases) {
        CMusicPlaylist list = FourSongs(c.removeOne);
        uint32_t next = 99;
        EXPECT_EQ(c.follows, list.NumberAfterEnd(c.mode, c.current, &next)) << c.mode << " " << c.current;
        if (c.follows) {
            EXPECT_EQ(c.next, next) << c.mode << " " << c.current;
        }
    }
}

TEST(MusicPlaylist, ShuffleModeWalksTheOrderAndWrapsToItsStart)
{
    for (bool removeOne : {false, true}) {
        CMusicPlaylist list = FourSongs(removeOne);
        list.Shuffle();
        const std::vector<uint32_t> order = list.ShuffleOrder();
        ASSERT_TRUE(IsPermutation(order, list.Count()));
        for (size_t k = 0; k < order.size(); ++k) {
            uint32_t next = 99;
            ASSERT_TRUE(list.NumberAfterEnd(3, list.At(order[k]).number, &next));
            EXPECT_EQ(list.At(order[(k + 1) % order.size()]).number, next);
        }
    }
}

TEST(MusicPlaylist, OneSongHasNoShuffleOrderAndNothingFollowsIt)
{
    CMusicPlaylist list;
    list.Fill(Listing({"only.mp3"}));
    list.Shuffle();
    EXPECT_TRUE(list.ShuffleOrder().empty());
    uint32_t next = 99;
    EXPECT_FALSE(list.NumberAfterEnd(3, 0, &next));
}

TEST(MusicPlaylist, ARemovalRebuildsTheShuffleOrderForTheSongsLeft)
{
    CMusicPlaylist list = FourSongs(false);
    list.Shuffle();
    list.Remove(1);
    EXPECT_TRUE(IsPermutation(list.ShuffleOrder(), 3));
    // Every song left follows another in shuffle mode.
    for (uint32_t number : {0u, 2u, 3u}) {
        uint32_t next = 99;
        ASSERT_TRUE(list.NumberAfterEnd(3, number, &next));
        EXPECT_NE(-1, list.IndexOf(next));
    }
    list.Remove(0);
    list.Remove(2);
    EXPECT_TRUE(list.ShuffleOrder().empty());
}

TEST(MusicPlaylist, AnOrderNeverBuiltStaysEmptyAfterARemoval)
{
    CMusicPlaylist list = FourSongs(false);
    list.Remove(1);
    EXPECT_TRUE(list.ShuffleOrder().empty());
}

// More songs than a 15-bit generator has values: every song still gets its place, and
// the shuffle ends.
TEST(MusicPlaylist, ShufflesMoreSongsThanTheGeneratorHasValues)
{
    const size_t count = 70000;
    std::vector<MusicFolderEntry> listing(count);
    for (size_t i = 0; i < count; ++i)
        listing[i].name = "s" + std::to_string(i) + ".mp3";
    CMusicPlaylist list;
    list.Fill(listing);
    std::mt19937 engine(7);
    list.SetRandom([&engine] { return uint32_t(engine() & 0x7FFF); }, 0x7FFF);
    list.Shuffle();
    ASSERT_TRUE(IsPermutation(list.ShuffleOrder(), count));
    // Places beyond the generator's range are reached both ways.
    size_t movedFar = 0;
    for (size_t i = 0; i < count; ++i)
        movedFar += list.ShuffleOrder()[i] >= 40000 && i < 30000 ? 1 : 0;
    EXPECT_GT(movedFar, 10000u);
}

// Every order of three songs comes out about equally often, with a generator as small as
// the C library's on the client's platform.
TEST(MusicPlaylist, EveryOrderIsEquallyLikely)
{
    CMusicPlaylist list;
    list.Fill(Listing({"a.mp3", "b.mp3", "c.mp3"}));
    std::mt19937 engine(11);
    list.SetRandom([&engine] { return uint32_t(engine() & 0x7FFF); }, 0x7FFF);
    std::map<std::vector<uint32_t>, int> seen;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        list.Shuffle();
        ++seen[list.ShuffleOrder()];
    }
    ASSERT_EQ(6u, seen.size());
    for (const auto& entry : seen) {
        EXPECT_GT(entry.second, runs / 6 - 600);
        EXPECT_LT(entry.second, runs / 6 + 600);
    }
}

TEST(MusicPlaylist, LongNamesAreShortenedAtACharacterBoundary)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string forty(40, 'x');
    // A double-byte character whose first byte is the 34th: it does not fit before "..".
    const std::string wide = std::string(33, 'y') + "\xB0\xA1" + std::string(5, 'z');
    const Case cases[] = {
        {forty, std::string(34, 'x') + ".."},
        {std::string(37, 'q'), std::string(37, 'q')},
        {std::string(38, 'q'), std::string(34, 'q') + ".."},
        {wide, std::string(33, 'y') + ".."},
        {"short.mp3", "short.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, CMusicPlaylist::ShortenSongName(c.name.c_str())) << c.name;
}

TEST(MusicPlaylist, APatternOrPathThatDoesNotFitIsRefused)
{
    CMusicPlaylist list;
    ASSERT_TRUE(list.SetPattern("C:\\Music\\*.mp3"));
    EXPECT_FALSE(list.SetPattern(std::string(255, 'a') + "*.mp3"));
    EXPECT_EQ("C:\\Music\\*.mp3", list.Pattern());
    EXPECT_TRUE(list.SetPattern(std::string(254, 'a') + "*.mp3"));

    // A name that fits its record but not the folder's path: no path at all.
    list.Fill(Listing({std::string(10, 'n') + ".mp3"}));
    std::string path = "old";
    EXPECT_FALSE(list.SongPath(0, &path));
    EXPECT_TRUE(path.empty());

    ASSERT_TRUE(list.SetPattern("C:\\Music\\*.mp3"));
    EXPECT_TRUE(list.SongPath(0, &path));
    EXPECT_EQ("C:\\Music\\nnnnnnnnnn.mp3", path);
    EXPECT_FALSE(list.SongPath(5, &path));
}

TEST(MusicPlaylist, TheDefaultPatternIsTheMusicFolderOfTheCurrentFolder)
{
    EXPECT_EQ("C:\\Game\\Music\\*.mp3", CMusicPlaylist::DefaultPattern("C:\\Game"));
}
