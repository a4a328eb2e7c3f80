/*
 * Checks the archive format from both ends: CArchiveWriter builds or writes an archive, and
 * CGameData loads it whole or reads entries one at a time. Tests that need broken input take the
 * writer's bytes, patch or cut them, and store the result as a file for the reader to open.
 * Expected offsets rest on a 20-byte file header followed by entries packed without padding, each
 * a 24-byte header and its data. Files live in a folder made before each test and removed after
 * it, so no test sees another's archives.
 */
#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// One random tag per test process: several checkouts may run these tests at once in the
// same temporary folder.
static const std::string& RunTag()
{
    // Initialised at the first call and then kept, so SetUp gets the same tag for each test of the
    // process.
    static const std::string tag = std::to_string(std::random_device()());
    return tag;
}

namespace fs = std::filesystem;

namespace {

class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name keeps tests of one process apart, the tag keeps processes apart.
        m_dir = fs::path(::testing::TempDir()) / (std::string("gamedata-") + RunTag() + "-" + info->name());
        // Clears what an interrupted run may have left under the same name; remove_all accepts a
        // folder that does not exist.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // Stores raw bytes, so a test can make files the writer would not produce. An existing file of
    // that name is replaced, which the reload and mutation tests rely on.
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = PathOf(name);
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        // An empty vector may have a null data pointer; skipping the write still leaves a file of
        // length zero.
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }

    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return bytes;
        // Must be an int: in a char, a data byte of 0xFF could be taken for EOF and end the read
        // early.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
        return bytes;
    }

    fs::path m_dir;
};

// Builds the text from the size, so zero bytes inside the data count too. A missing entry becomes
// "<null>", which makes a comparison fail with a readable message instead of a crash. The entry's
// data must not have been freed.
std::string EntryText(const CGameDataEntry* e)
{
    return e ? std::string(e->data, e->size) : std::string("<null>");
}

// Overwrites four bytes in the host's byte order at any alignment. The vector does not grow, so at
// + 4 must not exceed its size.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    memcpy(bytes.data() + at, &v, 4);
}

TEST_F(GameDataTest, WriterLaysOutHeaderAndEntries)
{
    CArchiveWriter w;
    ASSERT_TRUE(w.AddEntry("first", "abc"));
    // The explicit length keeps the zero byte in the middle; built from the literal alone, the
    // string would end after \x01.
    ASSERT_TRUE(w.AddEntry("second", std::string("\x01\x00\x02", 3)));
    std::vector<uint8_t> bytes = w.Build();
    // 74 bytes in all: the first entry's header starts at 20 and its data at 44, the second's
    // header at 47 and its data at 71.
    ASSERT_EQ(20u + 24 + 3 + 24 + 3, bytes.size());
    uint32_t words[5];
    memcpy(words, bytes.data(), 20);
    EXPECT_EQ(1000u, words[0]);
    EXPECT_EQ(1000u, words[1]);
    EXPECT_EQ(0u, words[2]);
    // Word 3, at byte offset 12, is the entry count; later tests patch it there.
    EXPECT_EQ(2u, words[3]);
    EXPECT_EQ(0u, words[4]);
    GameDataEntryHeader h;
    memcpy(&h, bytes.data() + 20, 24);
    EXPECT_EQ(3u, h.size);
    EXPECT_STREQ("first", h.name);
    EXPECT_EQ(0, memcmp(bytes.data() + 44, "abc", 3));
    // Offset 47 is not a multiple of four, so the header is copied out rather than read through a
    // cast pointer.
    memcpy(&h, bytes.data() + 47, 24);
    EXPECT_STREQ("second", h.name);

    // Names must fit the 12-byte field with its zero byte.
    EXPECT_FALSE(w.AddEntry("", "x"));
    EXPECT_FALSE(w.AddEntry("twelve_bytes", "x"));
    EXPECT_TRUE(w.AddEntry("eleven_byte", "x"));
    // A name with a zero byte inside would read back as just "a", so it is refused.
    EXPECT_FALSE(w.AddEntry(std::string("a\0b", 3), "x"));
}

TEST_F(GameDataTest, LoadsEntriesWithTrailingZeroByte)
{
    CArchiveWriter w;
    w.AddEntry("text", "hello");
    w.AddEntry("empty", "");
    std::vector<uint8_t> binary(300);
    // The pattern holds zero bytes at 0 and again at 256 (256 * 7 = 1792, a multiple of 256), so
    // data cut at a zero byte would not pass.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = (uint8_t)(i * 7);
    w.AddEntry("bin", binary.data(), binary.size());
    ASSERT_TRUE(w.WriteFile(PathOf("a.tex")));

    CGameData archive;
    // The arguments are the path, the key flag, the key, its length and whether to load at once.
    // With the last one 1, the result tells whether the load succeeded.
    ASSERT_EQ(1, archive.SetFile(PathOf("a.tex").c_str(), 0, nullptr, 0, 1));
    CGameDataEntry* text = archive.Find("text");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(5u, text->size);
    EXPECT_STREQ("hello", text->data);   // zero byte behind the data

    CGameDataEntry* empty = archive.Find("empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->size);
    ASSERT_NE(nullptr, empty->data);
    // An empty entry still owns its zero byte, so its data can be used as a string without a null
    // check.
    EXPECT_EQ('\0', empty->data[0]);

    CGameDataEntry* bin = archive.Find("bin");
    ASSERT_NE(nullptr, bin);
    ASSERT_EQ(300u, bin->size);
    EXPECT_EQ(0, memcmp(binary.data(), bin->data, 300));
    EXPECT_EQ('\0', bin->data[300]);

    // FreeData keeps the entry with a null data pointer; twice is harmless.
    bin->FreeData();
    bin->FreeData();
    EXPECT_EQ(bin, archive.Find("bin"));
    EXPECT_EQ(nullptr, bin->data);

    EXPECT_EQ(3, archive.GetEntryCount());
}

TEST_F(GameDataTest, NamesAreExactAndIterateInByteOrder)
{
    CArchiveWriter w;
    // Added out of order on purpose, so the order checked below cannot come from the file.
    for (const char* name : {"B", "a", "AB", "A", "AFList", "\xC0z"})
        w.AddEntry(name, name);
    ASSERT_TRUE(w.WriteFile(PathOf("order.tex")));
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(PathOf("order.tex").c_str(), 0, nullptr, 0, 1));

    EXPECT_NE(nullptr, archive.Find("AFList"));
    EXPECT_EQ(nullptr, archive.Find("aflist"));
    // Neither a prefix of a stored name nor a name with a trailing space matches.
    EXPECT_EQ(nullptr, archive.Find("AFLis"));
    EXPECT_EQ(nullptr, archive.Find("AFList "));

    std::vector<std::string> order;
    // The position is kept in the archive, not in the caller: a second GetFirstEntry during a loop
    // restarts that loop.
    for (CGameDataEntry* e = archive.GetFirstEntry(); e; e = archive.GetNextEntry())
        order.push_back(e->name);
    // Unsigned comparison: a byte of 0xC0 sorts after every ASCII letter.
    EXPECT_EQ((std::vector<std::string>{"A", "AB", "AFList", "B", "a", "\xC0z"}), order);
    EXPECT_EQ(nullptr, archive.GetNextEntry());   // stays at the end
    ASSERT_NE(nullptr, archive.GetFirstEntry());  // and starts again
    EXPECT_STREQ("A", archive.GetFirstEntry()->name);
}

TEST_F(GameDataTest, KeyRestartsAtEveryBlockOf65536Bytes)
{
    const std::string key = "k3y";
    // With 44 bytes of headers before it, this data crosses offset 65,536; the whole file is
    // 70,072 bytes.
    std::vector<uint8_t> big(70000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (uint8_t)(i % 251);
    CArchiveWriter w;
    w.AddEntry("big", big.data(), big.size());
    w.AddEntry("small", "tail");
    ASSERT_TRUE(w.WriteFile(PathOf("plain.tex")));
    ASSERT_TRUE(w.WriteFile(PathOf("keyed.tex"), key));
    std::vector<uint8_t> plain = ReadBytes(PathOf("plain.tex"));
    std::vector<uint8_t> keyed = ReadBytes(PathOf("keyed.tex"));
    ASSERT_EQ(plain.size(), keyed.size());
    // 65,535 mod 3 = 0 and the block restarts at 65,536: both use key byte 0.
    EXPECT_EQ(plain[65535] ^ (uint8_t)'k', keyed[65535]);
    // Without the restart this byte would use key byte 1, as 65,536 mod 3 = 1.
    EXPECT_EQ(plain[65536] ^ (uint8_t)'k', keyed[65536]);
    EXPECT_EQ(plain[65537] ^ (uint8_t)'3', keyed[65537]);
    EXPECT_EQ(plain[65534] ^ (uint8_t)'y', keyed[65534]);
    // Offset 13 lies in the file header's entry count, so the header is scrambled like the data.
    EXPECT_EQ(plain[13] ^ (uint8_t)'3', keyed[13]);

    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(PathOf("keyed.tex").c_str(), 1, key.c_str(), (int)key.size(), 1));
    CGameDataEntry* e = archive.Find("big");
    ASSERT_NE(nullptr, e);
    ASSERT_EQ(big.size(), e->size);
    EXPECT_EQ(0, memcmp(big.data(), e->data, big.size()));
    EXPECT_EQ("tail", EntryText(archive.Find("small")));

    // Single entries cannot be read from a keyed archive.
    EXPECT_EQ(nullptr, archive.ReadEntry("small"));

    // The entry count comes from the stored header, unscrambled only by nobody: it is
    // not the real count of 2, but never more than the file could hold.
    int32_t stored;
    // On a little-endian host the count 2 is stored as 0x6B793369: its bytes 02 00 00 00 XORed
    // with "k3yk", since offset 12 starts at key byte 0.
    memcpy(&stored, keyed.data() + 12, 4);
    // (70,072 - 20) / 24 = 2918 headers at most, which is the value expected here because the
    // stored number is far larger.
    int32_t fits = (int32_t)((keyed.size() - 20) / 24);
    int32_t expected = stored < 0 ? 0 : (stored > fits ? fits : stored);
    EXPECT_EQ(expected, archive.GetEntryCount());
    EXPECT_NE(2, archive.GetEntryCount());

    // The wrong key does not load.
    CGameData wrong;
    // Same length as the right key and different only in the middle byte.
    EXPECT_EQ(0, wrong.SetFile(PathOf("keyed.tex").c_str(), 1, "key", 3, 1));
    EXPECT_EQ(nullptr, wrong.Find("small"));
}

TEST_F(GameDataTest, DuplicateNamesLoadLastAndReadFirst)
{
    // Loading keeps one entry per name and a later one replaces an earlier one, while ReadEntry
    // walks the file from the front and stops at the first match. Three stored entries therefore
    // iterate as two.
    CArchiveWriter w;
    w.AddEntry("dup", "first");
    w.AddEntry("other", "x");
    w.AddEntry("dup", "second");
    ASSERT_TRUE(w.WriteFile(PathOf("dup.tex")));

    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(PathOf("dup.tex").c_str(), 0, nullptr, 0, 1));
    EXPECT_EQ("second", EntryText(archive.Find("dup")));
    int iterated = 0;
    for (CGameDataEntry* e = archive.GetFirstEntry(); e; e = archive.GetNextEntry())
        ++iterated;
    EXPECT_EQ(2, iterated);

    CGameDataEntry* read = archive.ReadEntry("dup");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("first", EntryText(read));
    EXPECT_NE(read, archive.Find("dup"));   // the caller's own entry, not the table's
    // FreeData leaves a null data pointer, so the destructor that runs next does not release the
    // data twice.
    read->FreeData();
    delete read;
}

TEST_F(GameDataTest, ReadEntryReadsOnlyWhatItNeeds)
{
    CArchiveWriter w;
    w.AddEntry("00000001", "one");
    w.AddEntry("00000002", "two");
    w.AddEntry("00000003", "three");
    std::vector<uint8_t> bytes = w.Build();
    // Break the last entry: its size runs past the end of the file. The whole archive
    // no longer loads, but the entries before it are still read one at a time.
    size_t third = 20 + (24 + 3) * 2;
    PutU32(bytes, third + 4, 1000000);
    std::string path = WriteBytes("sound.dat", bytes);

    CGameData archive;
    // With the load flag 0 the archive is not loaded here, so the broken entry does no harm yet.
    EXPECT_EQ(1, archive.SetFile(path.c_str(), 0, nullptr, 0, 0));
    CGameDataEntry* two = archive.ReadEntry("00000002");
    ASSERT_NE(nullptr, two);
    EXPECT_EQ("two", EntryText(two));
    EXPECT_EQ('\0', two->data[3]);
    EXPECT_STREQ("00000002", two->name);
    delete two;   // the destructor releases the data as well
    EXPECT_EQ(nullptr, archive.Find("00000002"));   // not loaded
    // The name matches, but the size of 1,000,000 runs past the end, so no entry is returned.
    EXPECT_EQ(nullptr, archive.ReadEntry("00000003"));
    EXPECT_EQ(nullptr, archive.ReadEntry("00000004"));
    // The count comes from the file header and does not depend on the entries being sound.
    EXPECT_EQ(3, archive.GetEntryCount());
    EXPECT_EQ(0, archive.Load());
}

TEST_F(GameDataTest, EmptyAndMissingArchives)
{
    struct Case
    {
        const char* label;
        int32_t count;
    };
    for (const Case& c : {Case{"zero", 0}, Case{"negative", -5}, Case{"minimum", INT32_MIN}}) {
        // A writer without entries builds the bare 20-byte header, so just the count differs
        // between the cases.
        std::vector<uint8_t> bytes = CArchiveWriter().Build();
        PutU32(bytes, 12, (uint32_t)c.count);
        std::string path = WriteBytes(std::string(c.label) + ".tex", bytes);
        CGameData archive;
        // A negative count is taken as zero: the archive loads successfully and is empty.
        EXPECT_EQ(1, archive.SetFile(path.c_str(), 0, nullptr, 0, 1)) << c.label;
        EXPECT_EQ(nullptr, archive.GetFirstEntry()) << c.label;
        EXPECT_EQ(nullptr, archive.GetNextEntry()) << c.label;
        EXPECT_EQ(0, archive.GetEntryCount()) << c.label;
    }

    CGameData missing;
    // Without loading at once, a missing file goes unnoticed until Load returns 0.
    EXPECT_EQ(1, missing.SetFile(PathOf("none.tex").c_str(), 0, nullptr, 0, 0));
    EXPECT_EQ(0, missing.Load());
    EXPECT_EQ(nullptr, missing.Find("x"));
    EXPECT_EQ(nullptr, missing.GetFirstEntry());
    EXPECT_EQ(nullptr, missing.ReadEntry("x"));
    EXPECT_EQ(0, missing.GetEntryCount());
    CGameData missingNow;
    EXPECT_EQ(0, missingNow.SetFile(PathOf("none.tex").c_str(), 0, nullptr, 0, 1));

    // An object that was never given a file answers with null too.
    CGameData fresh;
    EXPECT_EQ(nullptr, fresh.Find("x"));
    EXPECT_EQ(nullptr, fresh.GetFirstEntry());
    EXPECT_EQ(nullptr, fresh.GetNextEntry());
}

TEST_F(GameDataTest, EntryCountIsHeldUntilTheObjectGoes)
{
    CArchiveWriter two;
    two.AddEntry("a", "1");
    two.AddEntry("b", "2");
    ASSERT_TRUE(two.WriteFile(PathOf("count.tex")));
    CGameData archive;
    archive.SetFile(PathOf("count.tex").c_str(), 0, nullptr, 0, 0);
    // This first call reads the header and holds it, so the rewritten file below does not change
    // the answer.
    EXPECT_EQ(2, archive.GetEntryCount());

    CArchiveWriter three;
    three.AddEntry("a", "1");
    three.AddEntry("b", "2");
    three.AddEntry("c", "3");
    ASSERT_TRUE(three.WriteFile(PathOf("count.tex")));
    EXPECT_EQ(2, archive.GetEntryCount());   // the held header
    CGameData loaded;
    ASSERT_EQ(1, loaded.SetFile(PathOf("count.tex").c_str(), 0, nullptr, 0, 1));
    EXPECT_EQ(3, loaded.GetEntryCount());    // a load keeps no header: read again
}

TEST_F(GameDataTest, MalformedArchivesFailToLoad)
{
    CArchiveWriter w;
    w.AddEntry("alpha", "0123456789");
    w.AddEntry("beta", "abc");
    const std::vector<uint8_t> good = w.Build();
    // Offset 54, where beta's header starts; the whole archive is 81 bytes.
    const size_t second = 20 + 24 + 10;

    struct Case
    {
        const char* label;
        std::vector<uint8_t> bytes;
        // An upper bound: the header's count, limited to the number of 24-byte headers that fit
        // behind the file header. For the 81-byte files that is 61 / 24 = 2, for the 40-byte cut
        // 20 / 24 = 0.
        int entryCount;   // what GetEntryCount may report
        bool betaReadable;  // ReadEntry stops at beta, before the fault
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, 0, false});
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 19), 0, false});
    // The header still announces two entries, but nothing follows it.
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20), 0, false});
    cases.push_back({"cut entry header", std::vector<uint8_t>(good.begin(), good.begin() + 40), 0, false});
    cases.push_back({"cut data", std::vector<uint8_t>(good.begin(), good.end() - 1), 2, false});
    std::vector<uint8_t> b = good;
    // Added to the data offset 44 in 32 bits, this size would wrap round to 43 and seem to fit.
    PutU32(b, 20 + 4, 0xFFFFFFFFu);
    cases.push_back({"size past end", b, 2, false});
    // Each case starts again from the good bytes, so it carries a single fault.
    b = good;
    // Beta's data starts at 78 and three bytes are left; a size of 4 would end at 82, one past the
    // file.
    PutU32(b, second + 4, 4);
    cases.push_back({"size one past end", b, 2, false});
    b = good;
    // The name field is the last 12 bytes of the 24-byte header; filled completely, it has no zero
    // byte to end it.
    memset(b.data() + second + 12, 'n', 12);
    cases.push_back({"name without zero", b, 2, false});
    b = good;
    PutU32(b, 12, 0x7FFFFFFF);
    cases.push_back({"huge count", b, 2, true});
    b = good;
    // A third header would have to start at 81, exactly the end of the file.
    PutU32(b, 12, 3);
    cases.push_back({"count past entries", b, 2, true});

    for (const Case& c : cases) {
        std::string path = WriteBytes("bad.tex", c.bytes);
        CGameData archive;
        EXPECT_EQ(0, archive.SetFile(path.c_str(), 0, nullptr, 0, 1)) << c.label;
        // Alpha is intact in several cases, yet it must not appear: a failed load leaves no
        // partial table.
        EXPECT_EQ(nullptr, archive.Find("alpha")) << c.label;
        EXPECT_EQ(nullptr, archive.GetFirstEntry()) << c.label;
        EXPECT_LE(archive.GetEntryCount(), c.entryCount) << c.label;
        EXPECT_GE(archive.GetEntryCount(), 0) << c.label;
        CGameDataEntry* e = archive.ReadEntry("beta");
        EXPECT_EQ(c.betaReadable, e != nullptr) << c.label;
        if (e) {
            EXPECT_EQ("abc", EntryText(e)) << c.label;
        }
        // Deleting null does nothing, so the cases without a readable beta need no branch.
        delete e;
    }

    // A keyed archive needs key bytes.
    std::string path = WriteBytes("keyed.tex", w.Build("key"));
    CGameData noKey;
    // Refused for a key length of 0; the next check gives a length of 3 but no pointer.
    EXPECT_EQ(0, noKey.SetFile(path.c_str(), 1, "", 0, 1));
    CGameData nullKey;
    EXPECT_EQ(0, nullKey.SetFile(path.c_str(), 1, nullptr, 3, 1));
}

TEST_F(GameDataTest, FailedLoadKeepsTheTableAsItWas)
{
    CArchiveWriter w;
    w.AddEntry("alpha", "a");
    std::string path = WriteBytes("t.tex", w.Build());
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(path.c_str(), 0, nullptr, 0, 1));
    // Ten bytes are less than a file header, so loading the same path again has to fail.
    WriteBytes("t.tex", std::vector<uint8_t>(10, 0xEE));
    EXPECT_EQ(0, archive.Load());
    // The new contents may take the table's place only once the whole file has been read
    // successfully.
    EXPECT_EQ("a", EntryText(archive.Find("alpha")));
}

TEST_F(GameDataTest, OverlongPathsAndKeysAreNotTaken)
{
    CArchiveWriter w;
    w.AddEntry("e", "data");
    std::string key(300, 'q');
    ASSERT_TRUE(w.WriteFile(PathOf("k.tex"), key.substr(0, 255)));
    CGameData archive;
    // Only the first 255 key bytes count.
    EXPECT_EQ(1, archive.SetFile(PathOf("k.tex").c_str(), 1, key.c_str(), (int)key.size(), 1));
    EXPECT_EQ("data", EntryText(archive.Find("e")));

    // The file name alone has 260 characters, so the path is too long whatever the temporary
    // folder is.
    std::string longPath = PathOf(std::string(260, 'p'));
    CGameData tooLong;
    EXPECT_EQ(0, tooLong.SetFile(longPath.c_str(), 0, nullptr, 0, 1));
    // A refused path is not stored even in part.
    EXPECT_STREQ("", tooLong.GetFileName());
}

#ifndef _WIN32
TEST_F(GameDataTest, BackslashPathsOpenOnOtherHosts)
{
    fs::create_directories(m_dir / "Res-Tex");
    CArchiveWriter w;
    w.AddEntry("e", "x");
    ASSERT_TRUE(w.WriteFile((m_dir / "Res-Tex" / "b.tex").string()));
    // Elsewhere a backslash is an ordinary file name character, so the open succeeds only if
    // SetFile or the code below it converts the separators.
    std::string path = m_dir.string() + "\\Res-Tex\\b.tex";
    CGameData archive;
    EXPECT_EQ(1, archive.SetFile(path.c_str(), 0, nullptr, 0, 1));
    EXPECT_NE(nullptr, archive.Find("e"));
}
#endif

// Truncations and random byte changes of valid archives, keyed and not: the reader
// either fails or yields entries that lie inside the file (the sanitizers watch every
// access).
TEST_F(GameDataTest, MutatedArchivesNeverReadOutside)
{
    CArchiveWriter w;
    w.AddEntry("one", "first entry");
    w.AddEntry("two", "");
    w.AddEntry("three", std::string(200, 'z'));
    // The fixed seed repeats the same changes in each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (const std::string& key : {std::string(), std::string("xy")}) {
        const std::vector<uint8_t> good = w.Build(key);
        int keyFlag = key.empty() ? 0 : 1;
        // Stops one byte short of the full length. Each cut must fail, because the last entry has
        // 200 bytes of data that reach to the very end.
        for (size_t cut = 0; cut < good.size(); ++cut) {
            std::string path = WriteBytes("cut.tex", std::vector<uint8_t>(good.begin(), good.begin() + cut));
            CGameData archive;
            EXPECT_EQ(0, archive.SetFile(path.c_str(), keyFlag, key.c_str(), (int)key.size(), 1)) << cut;
            delete archive.ReadEntry("three");
        }
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = good;
            int changes = 1 + (int)(random() % 4);
            // One to four changes. They may hit the same byte twice or leave its value as it was,
            // so a changed archive may still load.
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = (uint8_t)random();
            std::string path = WriteBytes("mut.tex", bytes);
            CGameData archive;
            // Either result is accepted; the checks inside apply to archives that did load.
            if (archive.SetFile(path.c_str(), keyFlag, key.c_str(), (int)key.size(), 1)) {
                size_t total = 20;
                for (CGameDataEntry* e = archive.GetFirstEntry(); e; e = archive.GetNextEntry()) {
                    total += 24 + e->size;
                    EXPECT_EQ('\0', e->data[e->size]);
                }
                // Entries follow one another without overlap, so their headers and sizes cannot
                // add up to more than the file. A name changed into a duplicate only lowers the
                // sum.
                EXPECT_LE(total, bytes.size());
            }
            delete archive.ReadEntry("three");
            // Also catches a negative count, which the cast would turn into a huge number.
            EXPECT_LE((size_t)archive.GetEntryCount() * 24, bytes.size());
        }
    }
}

}  // namespace
