/*
 * Checks how CInfoCache turns cache files into records and back, mostly against real files in a
 * scratch folder. Tests build file images from blocks, put them under the current or previous
 * name, run Load and in some cases Save, and then compare lookups and the bytes left on disk. A
 * save writes the new name first and only then moves the current file to the old name and the new
 * one to the current name. Each case has a fixture of its own, so no cache or host state passes
 * between cases.
 */
#include "tests/gamedata/InfoCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include "core/services/WindowsHeaders.h"
#else
#include <sys/resource.h>
#endif

namespace {

// Bytes per record, indexed by block kind 0 to 7. The 0 at index 5 is for guild marks, whose
// length differs from mark to mark.
const std::vector<size_t> kRecordSizes = {424, 76, 12, 112, 1080, 0, 140, 56};

// An item answer is the first kWireSize bytes of the record; fileOnly lies outside them and is not
// sent.
std::vector<uint8_t> WireOf(const ItemInfo& item) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&item);
    return std::vector<uint8_t>(b, b + ItemInfo::kWireSize);
}

// A complete cache file with one record of most kinds, blocks out of order.
std::vector<uint8_t> SampleFile() {
    InfoCacheExtraRecord extra{};
    std::memset(extra.bytes, 0xAB, sizeof(extra.bytes));
    // Item 5 occurs in two blocks and map 2001 stands before 1001, so a load has to settle a
    // duplicate key and a save has to sort.
    CFileBuilder file;
    file.Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(2001, "Capital"), MakeMap(1001, "City")})
        .Block<InfoCacheExtraRecord>(INFO_BLOCK_EXTRA, {extra})
        .Block<ItemInfo>(INFO_BLOCK_ITEM, {MakeItem(5, 0, "Gun"), MakeItem(6, 16, "Armour")})
        .Block<MonsterInfo>(INFO_BLOCK_MONSTER, {MakeMonster(2000, "Drone")})
        .Header(INFO_BLOCK_GUILD_MARK, 1)
        .GuildMark(3, 77, std::vector<uint8_t>(30, 9))
        .Block<ItemInfo>(INFO_BLOCK_ITEM, {MakeItem(5, 0, "Gun v2")})
        .Header(99, 0);  // an empty block of an unknown kind is stepped over
    return file.bytes;
}

struct FolderFixture : CacheFixture {
    FolderFixture() : CacheFixture(MakeScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
    // The cache goes first, so it cannot still be using the folder. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    ~FolderFixture() {
        cache.reset();
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    }
    std::string Current() const { return folder + "omi.tex"; }
    std::string Old() const { return folder + "omi_o.tex"; }
    std::string New() const { return folder + "omi_n.tex"; }
};

}  // namespace

TEST(InfoCacheFile, LoadsBlocksInAnyOrderAndSavesANewGeneration) {
    FolderFixture f;
    std::vector<uint8_t> original = SampleFile();
    WriteFileBytes(f.Current(), original);
    ASSERT_TRUE(f.cache->Load());
    EXPECT_TRUE(f.cache->LoadWasComplete());
    EXPECT_STREQ(f.cache->GetItemInfo(5)->name, "Gun v2") << "the later record of a key wins";
    EXPECT_STREQ(f.cache->GetMapInfo(1001)->name, "City");
    EXPECT_NE(f.cache->GetGuildMark(77), nullptr);

    // The server answers item 5 (the file has it) and item 9 (new) and monster 2001.
    ItemInfo answer = MakeItem(5, 0, "Gun answered");
    std::memset(answer.fileOnly, 0, sizeof(answer.fileOnly));
    std::vector<uint8_t> wire = WireOf(answer);
    f.cache->StoreItemInfo(wire.data(), wire.size());
    ItemInfo fresh = MakeItem(9, 1, "Cannon");
    wire = WireOf(fresh);
    f.cache->StoreItemInfo(wire.data(), wire.size());
    MonsterInfo monster = MakeMonster(2001, "Hornet");
    f.cache->StoreMonsterInfo(&monster, sizeof(monster));

    ASSERT_TRUE(f.cache->Save());
    EXPECT_FALSE(FileExists(f.New()));
    EXPECT_EQ(ReadFileBytes(f.Old()), original) << "the previous generation is kept";

    std::vector<ParsedBlock> blocks = SplitBlocks(ReadFileBytes(f.Current()), kRecordSizes);
    ASSERT_EQ(blocks.size(), 8u);
    // By kind: items 5, 9 and 6; monsters 2000 and 2001; three kinds with no records, still
    // written as empty blocks; one mark, two maps and one extra record. Unknown kind 99 is not
    // written back.
    const int32_t expectedCounts[] = {3, 2, 0, 0, 0, 1, 2, 1};
    for (int32_t kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(blocks[kind].kind, kind);
        EXPECT_EQ(blocks[kind].count, expectedCounts[kind]) << kind;
        if (kind != INFO_BLOCK_GUILD_MARK) {
            EXPECT_EQ(blocks[kind].body.size(), kRecordSizes[kind] * expectedCounts[kind]) << kind;
        }
    }
    // Received records first in key order (5, 9), then the remaining file record (6).
    const std::vector<uint8_t>& items = blocks[0].body;
    ItemInfo written[3];
    std::memcpy(written, items.data(), sizeof(written));
    EXPECT_EQ(written[0].itemNumber, 5u);
    EXPECT_STREQ(written[0].name, "Gun answered");
    ItemInfo fileCopy = MakeItem(5, 0, "Gun v2");
    // The answer carried no fileOnly bytes, so the saved record must take them from the file's
    // later copy, Gun v2, while the name comes from the answer.
    EXPECT_EQ(0, std::memcmp(written[0].fileOnly, fileCopy.fileOnly, sizeof(fileCopy.fileOnly)));
    EXPECT_EQ(written[1].itemNumber, 9u);
    EXPECT_EQ(written[2].itemNumber, 6u);
    // Map records in index order, guild mark and extra record unchanged.
    MapInfo maps[2];
    std::memcpy(maps, blocks[6].body.data(), sizeof(maps));
    EXPECT_EQ(maps[0].mapIndex, 1001);
    EXPECT_EQ(maps[1].mapIndex, 2001);
    EXPECT_EQ(blocks[5].body.size(), 12u + 30u);
    EXPECT_EQ(blocks[7].body, std::vector<uint8_t>(56, 0xAB));

    // The next run reads back what was written.
    f.Recreate();
    ASSERT_TRUE(f.cache->Load());
    EXPECT_TRUE(f.cache->LoadWasComplete());
    EXPECT_STREQ(f.cache->GetItemInfo(5)->name, "Gun answered");
    EXPECT_STREQ(f.cache->GetMonsterInfo(2001)->name, "Hornet");
}

TEST(InfoCacheFile, DamagedFilesLoadWhatIsWhole) {
    ItemInfo a = MakeItem(1, 0, "A"), b = MakeItem(2, 0, "B"), c = MakeItem(3, 0, "C");
    // An intact map block stands before every damaged tail; map 1 must survive whatever follows
    // it.
    std::vector<uint8_t> whole = CFileBuilder().Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(1, "M")}).bytes;
    auto withTail = [&](CFileBuilder tail) {
        std::vector<uint8_t> file = whole;
        file.insert(file.end(), tail.bytes.begin(), tail.bytes.end());
        return file;
    };
    std::vector<uint8_t> cutRecord = withTail(CFileBuilder().Block<ItemInfo>(INFO_BLOCK_ITEM, {a, b, c}));
    // Leaves 324 of the third record's 424 bytes, so only a and b are whole.
    cutRecord.resize(cutRecord.size() - 100);
    std::vector<uint8_t> cutHeader = withTail(CFileBuilder().Block<ItemInfo>(INFO_BLOCK_ITEM, {a, b}));
    cutHeader.insert(cutHeader.end(), {0, 0, 0});
    // The reader keeps what it took before the damage and reads nothing after it. A count of
    // 0x7FFFFFFF times 424 bytes does not fit 32 bits, so the bytes present, not the count, must
    // limit the reading: two records. An unknown kind gives no record size to step by, and an
    // oversized mark ends the load too, so the good item behind either is not loaded.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        size_t itemsLoaded;
    } cases[] = {
        {"last record cut short", cutRecord, 2},
        {"cut inside a header", cutHeader, 2},
        {"count larger than the file",
         withTail(CFileBuilder().Header(INFO_BLOCK_ITEM, 0x7FFFFFFF).Raw(&a, sizeof(a)).Raw(&b, sizeof(b))), 2},
        {"negative count", withTail(CFileBuilder().Header(INFO_BLOCK_ITEM, -1).Raw(&a, sizeof(a))), 0},
        // Its 8 record bytes would read as an empty block header if the reader stepped on.
        {"unknown kind with records",
         withTail(CFileBuilder().Header(42, 1).Header(INFO_BLOCK_ITEM, 0).Block<ItemInfo>(INFO_BLOCK_ITEM, {b})), 0},
        {"guild mark bigger than a mark can be",
         withTail(CFileBuilder()
                      .Header(INFO_BLOCK_GUILD_MARK, 1)
                      .GuildMark(1, 5, std::vector<uint8_t>(kMaxGuildMarkBytes + 1, 0))
                      .Block<ItemInfo>(INFO_BLOCK_ITEM, {a})), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CacheFixture f;
        // LoadFromBytes returns false for damage, unlike Load, which returns true for a damaged
        // file and leaves the difference to LoadWasComplete.
        EXPECT_FALSE(f.cache->LoadFromBytes(c.file.data(), c.file.size()));
        EXPECT_FALSE(f.cache->LoadWasComplete());
        EXPECT_NE(f.cache->GetMapInfo(1), nullptr);
        std::vector<const ItemInfo*> loaded;
        f.cache->CollectItemsOfKind(loaded, 0);
        EXPECT_EQ(loaded.size(), c.itemsLoaded);
    }
}

// A current file of zero bytes counts as missing. Load then moves the previous generation to the
// current name, so afterwards the old name is free.
TEST(InfoCacheFile, EmptyOrMissingCurrentFileFallsBackToThePreviousGeneration) {
    for (bool empty : {true, false}) {
        FolderFixture f;
        std::vector<uint8_t> previous = SampleFile();
        WriteFileBytes(f.Old(), previous);
        if (empty) {
            WriteFileBytes(f.Current(), {});
        }
        ASSERT_TRUE(f.cache->Load());
        EXPECT_FALSE(f.host.fatal);
        EXPECT_STREQ(f.cache->GetMapInfo(2001)->name, "Capital");
        EXPECT_EQ(ReadFileBytes(f.Current()), previous);
        EXPECT_FALSE(FileExists(f.Old()));
    }
}

// With the current file empty, the previous one is the last resort; here it is absent or empty as
// well, so Load fails and reports through the host.
TEST(InfoCacheFile, NoUsableFileIsAFatalResourceError) {
    for (bool emptyOld : {false, true}) {
        FolderFixture f;
        WriteFileBytes(f.Current(), {});
        if (emptyOld) {
            WriteFileBytes(f.Old(), {});
        }
        EXPECT_FALSE(f.cache->Load());
        EXPECT_TRUE(f.host.fatal);
        EXPECT_EQ(f.host.fatalText, "Resource file error. Please close the program and reinstall.");
    }
}

// Opens streams of `path` until the C library refuses one more, so that every later
// fopen fails whether or not its file exists. Natively the descriptor limit is lowered
// first (and restored by ReleaseStreams) to keep the count small.
struct StreamExhaustion {
    std::vector<std::FILE*> streams;
#ifndef _WIN32
    rlimit saved{};
#endif
    explicit StreamExhaustion(const std::string& path) {
#ifndef _WIN32
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit low = saved;
        // Only the soft limit drops; the hard limit stays, so an ordinary process may raise the
        // soft one again in Release.
        low.rlim_cur = 256;
        setrlimit(RLIMIT_NOFILE, &low);
#endif
        for (int i = 0; i < 10000; ++i) {
            std::FILE* stream = std::fopen(path.c_str(), "rb");
            if (stream == nullptr) {
                break;
            }
            streams.push_back(stream);
        }
    }
    ~StreamExhaustion() { Release(); }
    // May run twice, by hand and from the destructor: the cleared list keeps a stream from being
    // closed again, and setting the saved limit again changes nothing.
    void Release() {
        for (std::FILE* stream : streams) {
            std::fclose(stream);
        }
        streams.clear();
#ifndef _WIN32
        setrlimit(RLIMIT_NOFILE, &saved);
#endif
    }
};

// A current file that exists but cannot be opened is the fatal resource error; the
// previous generation never replaces it. Cases: no free stream or descriptor left (the
// file could be renamed over), and, on Windows, another program holding the file
// without sharing reads.
TEST(InfoCacheFile, ACurrentFileThatCannotBeOpenedIsFatalAndStaysTheCurrentGeneration) {
    enum Blocker { NoFreeStream, HeldWithoutSharing };
    std::vector<Blocker> blockers = {NoFreeStream};
#ifdef _WIN32
    blockers.push_back(HeldWithoutSharing);
#endif
    for (Blocker blocker : blockers) {
        SCOPED_TRACE(blocker == NoFreeStream ? "no free stream" : "held without sharing");
        FolderFixture f;
        std::vector<uint8_t> current = SampleFile();
        std::vector<uint8_t> previous = CFileBuilder().Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(7, "Old")}).bytes;
        WriteFileBytes(f.Current(), current);
        WriteFileBytes(f.Old(), previous);
        WriteFileBytes(f.folder + "filler", {1});
        bool loaded = true;
        if (blocker == NoFreeStream) {
            // Lives only until the end of this block, because the checks below need to open files
            // again.
            StreamExhaustion exhausted(f.folder + "filler");
            ASSERT_FALSE(exhausted.streams.empty());
            loaded = f.cache->Load();
        }
#ifdef _WIN32
        if (blocker == HeldWithoutSharing) {
            // FILE_SHARE_DELETE without FILE_SHARE_READ makes other opens for reading fail but
            // still allows a rename, so a wrong fallback could replace the file and the byte
            // comparison would show it.
            HANDLE held = CreateFileA(f.Current().c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
            loaded = f.cache->Load();
            CloseHandle(held);
        }
#endif
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(f.host.fatal);
        EXPECT_EQ(f.host.fatalText, "Resource file error. Please close the program and reinstall.");
        EXPECT_EQ(ReadFileBytes(f.Current()), current);
        EXPECT_EQ(ReadFileBytes(f.Old()), previous);
    }
}

TEST(InfoCacheFile, SaveAfterADamagedLoadKeepsTheLastCompleteGeneration) {
    FolderFixture f;
    std::vector<uint8_t> complete = SampleFile();
    std::vector<uint8_t> damaged = complete;
    // The sample ends with an item block of 8 + 424 bytes and an empty 8-byte header. Cutting 300
    // bytes takes that header and 292 bytes of item 5's second record, so the maps before it still
    // load.
    damaged.resize(damaged.size() - 300);
    WriteFileBytes(f.Old(), complete);
    WriteFileBytes(f.Current(), damaged);
    ASSERT_TRUE(f.cache->Load());
    EXPECT_FALSE(f.cache->LoadWasComplete());
    ASSERT_TRUE(f.cache->Save());
    // A current file that loaded incomplete is replaced without moving to the old name; otherwise
    // its damaged bytes would overwrite the only whole copy.
    EXPECT_EQ(ReadFileBytes(f.Old()), complete);
    // The new current file is whole again.
    f.Recreate();
    ASSERT_TRUE(f.cache->Load());
    EXPECT_TRUE(f.cache->LoadWasComplete());
    EXPECT_STREQ(f.cache->GetMapInfo(1001)->name, "City");
    // ... so the save after it rotates as usual.
    std::vector<uint8_t> currentBefore = ReadFileBytes(f.Current());
    ASSERT_TRUE(f.cache->Save());
    EXPECT_EQ(ReadFileBytes(f.Old()), currentBefore);
}

TEST(InfoCacheFile, FailedSavesLeaveTheOldFilesAlone) {
    std::vector<uint8_t> current = SampleFile();
    std::vector<uint8_t> previous = CFileBuilder().Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(7, "Old")}).bytes;
    // NewFileBlocked stops the save before the new file is open, OldNameBlocked after it is
    // written, at the move of the current file, and FatalRun makes Save refuse while the host's
    // fatal flag is set.
    enum Fault { NewFileBlocked, OldNameBlocked, FatalRun };
    for (Fault fault : {NewFileBlocked, OldNameBlocked, FatalRun}) {
        SCOPED_TRACE(fault);
        FolderFixture f;
        WriteFileBytes(f.Current(), current);
        if (fault == OldNameBlocked) {
            // A folder that is not empty cannot be replaced by a file.
            std::filesystem::create_directories(f.Old() + "/inside");
        } else {
            WriteFileBytes(f.Old(), previous);
        }
        if (fault == NewFileBlocked) {
            std::filesystem::create_directories(f.New());
        }
        ASSERT_TRUE(f.cache->Load());
        ItemInfo answer = MakeItem(5, 0, "Answered");
        std::vector<uint8_t> wire = WireOf(answer);
        f.cache->StoreItemInfo(wire.data(), wire.size());
        f.host.fatal = fault == FatalRun;
        EXPECT_FALSE(f.cache->Save());
        EXPECT_EQ(ReadFileBytes(f.Current()), current);
        if (fault != OldNameBlocked) {
            EXPECT_EQ(ReadFileBytes(f.Old()), previous);
        }
        // Under NewFileBlocked the folder made by the test still holds the new name.
        if (fault != NewFileBlocked) {
            EXPECT_FALSE(FileExists(f.New()));
        }
    }
}

#ifndef _WIN32
TEST(InfoCacheFile, AWriteErrorLeavesTheOldFilesAlone) {
    if (!FileExists("/dev/full")) {
        FAIL() << "no /dev/full to stand for a full disk";
    }
    FolderFixture f;
    std::vector<uint8_t> current = SampleFile();
    WriteFileBytes(f.Current(), current);
    ASSERT_TRUE(f.cache->Load());
    // Every write to the new generation fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", f.New());
    // The save is only 1,366 bytes, which buffered output may accept and report as failed only on
    // flush or close, so Save must notice errors there too.
    EXPECT_FALSE(f.cache->Save());
    EXPECT_EQ(ReadFileBytes(f.Current()), current);
    EXPECT_FALSE(FileExists(f.Old()));
    // is_symlink looks at the link itself; an exists check would follow it to the device.
    EXPECT_FALSE(std::filesystem::is_symlink(f.New()));
}
#endif
