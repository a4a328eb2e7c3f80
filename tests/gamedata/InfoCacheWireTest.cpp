// End to end under Wine: the data builder writes the sample game data, the stand-in
// field server answers from it, and the application object (without device) with its own
// field socket, request lists and message procedure asks for what its installed omi.tex
// lacks: the frame step's flush packs the requests, the answers come back through the
// client's dispatch into its game-info cache, and the application's final clean-up saves
// them as the next generation of the file.
//
// The native tools come from the native build next to this one (…/native), or from
// YVEX_NATIVE_BINARY_DIR.
#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "net/FieldWinSocket.h"
#include "net/PacketKey.h"

#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/InfoRequestQueues.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sets the installed file's copy of an item to a stale price and marks its file-only
// part, so the test can tell the short answer's fields from the file's.
bool MakeInstalledItemStale(const std::string& path, uint32_t itemNumber) {
    std::vector<uint8_t> file = ReadAll(path);
    InfoCacheBlockHeader header{};
    if (file.size() < sizeof(header)) {
        return false;
    }
    std::memcpy(&header, file.data(), sizeof(header));
    if (header.kind != INFO_BLOCK_ITEM) {
        return false;
    }
    for (int32_t i = 0; i < header.count; ++i) {
        size_t at = sizeof(header) + static_cast<size_t>(i) * sizeof(ItemInfo);
        if (at + sizeof(ItemInfo) > file.size()) {
            return false;
        }
        ItemInfo item;
        std::memcpy(&item, &file[at], sizeof(item));
        if (item.itemNumber == itemNumber) {
            item.price = 1;
            item.fileOnly[0] = 0x77;
            std::memcpy(&file[at], &item, sizeof(item));
            WriteAll(path, file);
            return true;
        }
    }
    return false;
}

// The lookups the answers settle: every record the test asked for arrived.
bool AllAnswered(CInfoCache& cache) {
    const ItemInfo* refreshed = cache.GetItemInfo(7000010);
    return refreshed != nullptr && refreshed->price != 1 && cache.GetItemInfo(7000030) != nullptr &&
           cache.GetItemInfo(7020020) != nullptr && cache.GetMonsterInfo(2000200) != nullptr &&
           cache.GetMapObjectInfo(3002000) != nullptr && cache.GetRareItemInfo(201) != nullptr &&
           cache.GetBuildingNpcInfo(3) != nullptr;
}

class InfoCacheWire : public ::testing::Test {
protected:
    void SetUp() override {
        std::string binary = TestEnv("YVEX_BINARY_DIR");
        standin_ = NativeTool("tools/standin/yvex-standin");
        builder_ = NativeTool("tools/databuilder/yvex-databuilder");
        if (!Exists(standin_) || !Exists(builder_)) {
            FAIL() << "the native tools are not built: " << standin_ << ", " << builder_;
        }
        work_ = binary + "/gamedata/info-wire";
        status_ = binary + "/gamedata/info-wire.status";
        ASSERT_TRUE(CopySampleSet(work_));
        ASSERT_TRUE(Exists(work_ + "/Res-Tex/omi.tex"));
        ASSERT_TRUE(Exists(work_ + "/standin/gameinfo.tex"));

        CKeySettings keys;
        ASSERT_TRUE(keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini")) << keys.error();
        ASSERT_TRUE(LoadPacketKeyTable(keys));

        standinStarted_ = StartStandin(standin_, work_, "");
        ASSERT_TRUE(standinStarted_);
        WaitForStandinPorts(work_ + "/ready.txt", 10000, &fieldPort_, nullptr);
        ASSERT_GT(fieldPort_, 0) << "the stand-in did not report its port";
    }

    void TearDown() override {
        if (standinStarted_) {
            RunUnix(StopStandinCommand(work_), status_);
        }
    }

    std::string standin_, builder_, work_, status_;
    bool standinStarted_ = false;
    int fieldPort_ = 0;
};

TEST_F(InfoCacheWire, ClientFillsItsCacheFromTheStandinAndSavesIt) {
    const std::string folder = work_ + "/Res-Tex/";
    ASSERT_TRUE(MakeInstalledItemStale(folder + "omi.tex", 7000010));
    std::vector<uint8_t> installed = ReadAll(folder + "omi.tex");

    // The cache's lock and host outlive the application, whose final clean-up saves and
    // deletes the cache with them.
    std::unique_ptr<CCriticalSectionInfoLock> lock;
    std::unique_ptr<CSocketInfoCacheHost> host;
    {
        AppHarness harness;
        CGameApp& app = harness.app;
        // The connection logs in as the client does once it is up.
        std::strcpy(app.loginTexts[0], "pilot");
        std::strcpy(app.loginTexts[1], "sample");
        app.fieldSocket = new CFieldWinSocket(harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
        ASSERT_EQ(app.fieldSocket->Connect("127.0.0.1", fieldPort_), 1);
        ASSERT_TRUE(PumpUntil([&] { return app.fieldSocket->IsConnected(); }, 5000));

        // The cache as the application makes it at start-up: its lock over the
        // application's critical section, its requests into the application's lists.
        lock = std::make_unique<CCriticalSectionInfoLock>(&app.lock);
        host = std::make_unique<CSocketInfoCacheHost>(app.fieldSocket, nullptr);
        InfoRequestQueues queues{&app.mapObjectInfoRequests, &app.monsterInfoRequests,
                                 &app.simpleItemInfoRequests, &app.itemInfoRequests};
        app.infoCache = new CInfoCache(*lock, queues, *host, folder);
        CInfoCache& cache = *app.infoCache;
        ASSERT_TRUE(cache.Load());
        EXPECT_TRUE(cache.LoadWasComplete());
        ASSERT_NE(cache.GetMapInfo(1001), nullptr);
        EXPECT_STREQ(cache.GetMapInfo(1001)->name, "Port Aster");

        // First asks: the shipped item answers from the file, the rest are missing.
        const ItemInfo* stale = cache.GetItemInfo(7000010);
        ASSERT_NE(stale, nullptr);
        EXPECT_EQ(stale->price, 1u);
        EXPECT_EQ(cache.GetItemInfo(7000030), nullptr);
        EXPECT_EQ(cache.GetItemInfo(7020020), nullptr);
        EXPECT_EQ(cache.GetMonsterInfo(2000200), nullptr);
        EXPECT_EQ(cache.GetMapObjectInfo(3002000), nullptr);
        EXPECT_EQ(cache.GetRareItemInfo(201), nullptr);      // asked at once
        EXPECT_EQ(cache.GetBuildingNpcInfo(3), nullptr);     // asked at once
        EXPECT_EQ(app.simpleItemInfoRequests, std::vector<uint32_t>{7000010});
        EXPECT_EQ(app.itemInfoRequests, (std::vector<uint32_t>{7000030, 7020020}));

        // The frame step's flush sends each list packed; the answers reach the cache
        // through the application's message procedure and dispatch.
        app.FlushInfoRequests();
        EXPECT_TRUE(app.simpleItemInfoRequests.empty() && app.itemInfoRequests.empty() &&
                    app.monsterInfoRequests.empty() && app.mapObjectInfoRequests.empty());
        ASSERT_TRUE(PumpUntil([&] { return AllAnswered(cache); }, 10000)) << ReadTextFile(work_ + "/standin.log");

        const ItemInfo* refreshed = cache.GetItemInfo(7000010);
        ASSERT_NE(refreshed, nullptr);
        EXPECT_EQ(refreshed->price, 1500u) << "the short answer's price";
        EXPECT_STREQ(refreshed->name, "Vulcan Mk1");
        EXPECT_EQ(refreshed->fileOnly[0], 0x77) << "the file-only part stays";
        const ItemInfo* cannon = cache.GetItemInfo(7000030);
        ASSERT_NE(cannon, nullptr);
        EXPECT_STREQ(cannon->name, "Rail Cannon");
        EXPECT_EQ(cannon->price, 9800u);
        EXPECT_FLOAT_EQ(cannon->maxValue, 60.0f);
        EXPECT_STREQ(cache.GetMonsterInfo(2000200)->name, "Hornet");
        EXPECT_EQ(cache.GetMonsterInfo(2000200)->maxHp, 420);
        EXPECT_EQ(cache.GetMapObjectInfo(3002000)->kind, 9);
        EXPECT_STREQ(cache.GetRareItemInfo(201)->name, "of Speed");
        EXPECT_STREQ(cache.GetBuildingNpcInfo(3)->npcName, "Keeper Tal");
        EXPECT_TRUE(app.simpleItemInfoRequests.empty() && app.itemInfoRequests.empty()) << "nothing asked twice";
    }
    EXPECT_EQ(ReadAll(folder + "omi_o.tex"), installed) << "the installed file is the previous generation";
    EXPECT_FALSE(Exists(folder + "omi_n.tex"));

    // The next run finds every answer in its file without asking.
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CCriticalSectionInfoLock nextLock(&section);
        std::vector<uint32_t> a, b, c, d;
        InfoRequestQueues queues{&a, &b, &c, &d};
        CSocketInfoCacheHost offline(nullptr, nullptr);
        CInfoCache cache(nextLock, queues, offline, folder);
        ASSERT_TRUE(cache.Load());
        EXPECT_TRUE(cache.LoadWasComplete());
        ASSERT_NE(cache.GetItemInfo(7000030), nullptr);
        EXPECT_STREQ(cache.GetItemInfo(7000030)->name, "Rail Cannon");
        EXPECT_EQ(cache.GetItemInfo(7000010)->price, 1500u);
        EXPECT_EQ(cache.GetItemInfo(7000010)->fileOnly[0], 0x77);
        EXPECT_STREQ(cache.GetMonsterInfo(2000200)->name, "Hornet");
        EXPECT_STREQ(cache.GetBuildingNpcInfo(3)->buildingName, "Warehouse");
        EXPECT_STREQ(cache.GetMapInfo(3001)->name, "Cinder Plains");
        // A new run asks each key once again, but items the file now holds need only
        // the short answer.
        EXPECT_EQ(c, (std::vector<uint32_t>{7000030, 7000010}));
        EXPECT_TRUE(d.empty());
    }
    DeleteCriticalSection(&section);
}

}  // namespace
