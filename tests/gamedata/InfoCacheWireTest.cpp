// End to end under Wine: the data builder writes the sample game data, the stand-in
// field server answers from it, and a client made of the real field socket and the
// game-info cache asks for what its installed omi.tex lacks, stores the answers and
// saves them as the next generation of the file.
//
// The native tools come from the native build next to this one (…/native), or from
// YVEX_NATIVE_BINARY_DIR.
#include "core/services/KeySettings.h"
#include "net/FieldWinSocket.h"
#include "net/PacketKey.h"

#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/InfoRequestQueues.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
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

void PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

// The field socket's window: socket events to the socket, received messages to the
// cache (as the client's field dispatcher does for these answers).
CFieldWinSocket* g_socket = nullptr;
CInfoCache* g_cache = nullptr;
int g_answers = 0;

void DispatchAnswer(const QueuedMessage& message) {
    const uint8_t* body = message.Body();
    size_t length = static_cast<size_t>(message.BodyLength());
    bool stored = false;
    switch (message.Type()) {
    case T_FC_INFO_GET_ITEM_INFO_OK: stored = g_cache->StoreItemInfo(body, length) != nullptr; break;
    case T_FC_INFO_GET_SIMPLE_ITEM_INFO_OK: stored = g_cache->StoreSimpleItemInfo(body, length) != nullptr; break;
    case T_FC_INFO_GET_RARE_ITEM_INFO_OK: stored = g_cache->StoreRareItemInfo(body, length) != nullptr; break;
    case T_FC_INFO_GET_MONSTER_INFO_OK: stored = g_cache->StoreMonsterInfo(body, length) != nullptr; break;
    case T_FC_INFO_GET_MAPOBJECT_INFO_OK: stored = g_cache->StoreMapObjectInfo(body, length) != nullptr; break;
    case T_FC_INFO_GET_BUILDINGNPC_INFO_OK: stored = g_cache->StoreBuildingNpcInfo(body, length) != nullptr; break;
    default: break;
    }
    g_answers += stored ? 1 : 0;
}

LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FIELDSOCKET_EVENT && g_socket != nullptr) {
        return g_socket->OnAsyncSelect(lParam);
    }
    if (message == WM_FIELDSOCKET_NOTIFY && LOWORD(wParam) == WS_RECEIVED && g_socket != nullptr) {
        QueuedMessage* received = nullptr;
        while (g_socket->PopMessage(&received) && received != nullptr) {
            if (g_cache != nullptr) {
                DispatchAnswer(*received);
            }
            QueuedMessage::Release(received);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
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

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SocketWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "YvexInfoWireTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("YvexInfoWireTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SocketStartup(), 1);

    CFieldWinSocket socket(window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    g_socket = &socket;
    ASSERT_EQ(socket.Connect("127.0.0.1", fieldPort_), 1);
    for (int i = 0; i < 400 && !socket.IsConnected(); ++i) {
        PumpFor(10);
    }
    ASSERT_TRUE(socket.IsConnected());

    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CCriticalSectionInfoLock lock(&section);
        std::vector<uint32_t> mapObjectInfoRequests, monsterInfoRequests, simpleItemInfoRequests, itemInfoRequests;
        InfoRequestQueues queues{&mapObjectInfoRequests, &monsterInfoRequests, &simpleItemInfoRequests,
                                 &itemInfoRequests};
        CSocketInfoCacheHost host(&socket, nullptr);
        CInfoCache cache(lock, queues, host, folder);
        g_cache = &cache;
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
        EXPECT_EQ(simpleItemInfoRequests, std::vector<uint32_t>{7000010});
        EXPECT_EQ(itemInfoRequests, (std::vector<uint32_t>{7000030, 7020020}));

        // Each list goes out packed as the frame step's flush sends it.
        int writes = 0;
        const RawPacketWriter write = [&](const uint8_t* bytes, size_t length) {
            writes += socket.Write(bytes, static_cast<int>(length));
        };
        PackBatchedRequests32(T_FC_INFO_GET_MAPOBJECT_INFO, mapObjectInfoRequests, write);
        PackBatchedRequests32(T_FC_INFO_GET_MONSTER_INFO, monsterInfoRequests, write);
        PackBatchedRequests32(T_FC_INFO_GET_SIMPLE_ITEM_INFO, simpleItemInfoRequests, write);
        PackBatchedRequests32(T_FC_INFO_GET_ITEM_INFO, itemInfoRequests, write);
        EXPECT_EQ(writes, 4);  // map objects, monsters, simple items, items

        for (int i = 0; i < 500 && g_answers < 7; ++i) {
            PumpFor(10);
        }
        EXPECT_EQ(g_answers, 7);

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
        ASSERT_NE(cache.GetMonsterInfo(2000200), nullptr);
        EXPECT_STREQ(cache.GetMonsterInfo(2000200)->name, "Hornet");
        EXPECT_EQ(cache.GetMonsterInfo(2000200)->maxHp, 420);
        ASSERT_NE(cache.GetMapObjectInfo(3002000), nullptr);
        EXPECT_EQ(cache.GetMapObjectInfo(3002000)->kind, 9);
        ASSERT_NE(cache.GetRareItemInfo(201), nullptr);
        EXPECT_STREQ(cache.GetRareItemInfo(201)->name, "of Speed");
        ASSERT_NE(cache.GetBuildingNpcInfo(3), nullptr);
        EXPECT_STREQ(cache.GetBuildingNpcInfo(3)->npcName, "Keeper Tal");
        EXPECT_TRUE(simpleItemInfoRequests.empty() && itemInfoRequests.empty());

        ASSERT_TRUE(cache.Save());
        g_cache = nullptr;
    }
    EXPECT_EQ(ReadAll(folder + "omi_o.tex"), installed) << "the installed file is the previous generation";
    EXPECT_FALSE(Exists(folder + "omi_n.tex"));

    // The next run finds every answer in its file without asking.
    {
        CCriticalSectionInfoLock lock(&section);
        std::vector<uint32_t> a, b, c, d;
        InfoRequestQueues queues{&a, &b, &c, &d};
        CSocketInfoCacheHost offline(nullptr, nullptr);
        CInfoCache cache(lock, queues, offline, folder);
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
    g_socket = nullptr;
    socket.Close(0);
    DestroyWindow(window);
}

}  // namespace
