// End to end under Wine: the data builder writes the sample data, the stand-in field
// server sends the sample character's store list when the game starts, and a client made
// of the real field socket, the game-info cache on the installed omi.tex and the item
// store takes it in through the store-list handlers.
#include "core/services/KeySettings.h"
#include "net/FieldWinSocket.h"
#include "net/PacketKey.h"

#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "gamedata/StoreListReceiver.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void PumpFor(DWORD milliseconds)
{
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

// What the client's field dispatch does with the store list.
struct StoreListClient {
    CFieldWinSocket* socket = nullptr;
    CItemStore* store = nullptr;
    CRecordingStoreHost* host = nullptr;
    uint8_t target = 0xFF;
    int lists = 0;
    bool done = false;
};
StoreListClient g_client;

LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_FIELDSOCKET_EVENT && g_client.socket != nullptr)
        return g_client.socket->OnAsyncSelect(lParam);
    if (message == WM_FIELDSOCKET_NOTIFY && LOWORD(wParam) == WS_RECEIVED && g_client.socket != nullptr) {
        QueuedMessage* received = nullptr;
        while (g_client.socket->PopMessage(&received) && received != nullptr) {
            const uint8_t* body = received->Body();
            const size_t length = static_cast<size_t>(received->BodyLength());
            switch (received->Type()) {
            case T_FC_STORE_PUT_ITEM_HEADER: OnStorePutItemHeader(g_client.target, body, length); break;
            case T_FC_STORE_PUT_ITEM:
                OnStorePutItem(g_client.target, body, length, g_client.store, *g_client.host);
                ++g_client.lists;
                break;
            case T_FC_STORE_PUT_ITEM_DONE:
                OnStorePutItemDone(g_client.target, body, length, g_client.store, *g_client.host);
                g_client.done = true;
                break;
            default: break;
            }
            QueuedMessage::Release(received);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(StoreListWire, TheCharactersStoreListArrivesInTheItemStore)
{
    const std::string binary = TestEnv("YVEX_BINARY_DIR");
    const std::string standin = NativeTool("tools/standin/yvex-standin");
    const std::string builder = NativeTool("tools/databuilder/yvex-databuilder");
    ASSERT_TRUE(Exists(standin)) << "the native stand-in is not built: " << standin;
    ASSERT_TRUE(Exists(builder)) << "the native data builder is not built: " << builder;
    const std::string work = binary + "/gamedata/store-wire";
    const std::string status = binary + "/gamedata/store-wire.status";
    ASSERT_TRUE(CopySampleSet(work));
    ASSERT_TRUE(Exists(work + "/standin/inventory.tex"));

    CKeySettings keys;
    ASSERT_TRUE(keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini")) << keys.error();
    ASSERT_TRUE(LoadPacketKeyTable(keys));
    ASSERT_TRUE(StartStandin(standin, work, ""));
    struct StopStandin {
        std::string work, status;
        ~StopStandin() { RunUnix(StopStandinCommand(work), status); }
    } stop{work, status};
    int fieldPort = 0;
    WaitForStandinPorts(work + "/ready.txt", 10000, &fieldPort, nullptr);
    ASSERT_GT(fieldPort, 0) << "the stand-in did not report its port";

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SocketWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "YvexStoreWireTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("YvexStoreWireTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SocketStartup(), 1);

    CFieldWinSocket socket(window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    g_client.socket = &socket;
    ASSERT_EQ(socket.Connect("127.0.0.1", fieldPort), 1);
    for (int i = 0; i < 400 && !socket.IsConnected(); ++i)
        PumpFor(10);
    ASSERT_TRUE(socket.IsConnected());

    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CCriticalSectionInfoLock lock(&section);
        std::vector<uint32_t> mapObjects, monsters, simpleItems, items;
        InfoRequestQueues queues{&mapObjects, &monsters, &simpleItems, &items};
        CSocketInfoCacheHost cacheHost(&socket, nullptr);
        CInfoCache cache(lock, queues, cacheHost, work + "/Res-Tex/");
        ASSERT_TRUE(cache.Load());

        CRecordingStoreHost host;
        CItemStore store(host);
        g_client.store = &store;
        g_client.host = &host;

        // T_FC_CHARACTER_GAMESTART of the sample pilot's first character (client index 0).
        uint8_t gameStart[8] = {};
        const uint32_t character = 2001;
        std::memcpy(gameStart + 4, &character, sizeof character);
        ASSERT_EQ(socket.WriteMessage(T_FC_CHARACTER_GAMESTART, gameStart, sizeof gameStart), 1);
        for (int i = 0; i < 500 && !g_client.done; ++i)
            PumpFor(10);
        ASSERT_TRUE(g_client.done) << "no T_FC_STORE_PUT_ITEM_DONE";
        EXPECT_EQ(g_client.target, 0);
        EXPECT_GE(g_client.lists, 1);
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();

        // Money and the skill are not kept; everything else sits at its place.
        EXPECT_EQ(host.money, 25000);
        EXPECT_EQ(host.moneyUnique, 1000000010u);
        EXPECT_TRUE(Contains(host.calls, "HandSkillRecord 7820060 unknown"));
        std::vector<int32_t> positions;
        for (const auto& entry : store.Positions())
            positions.push_back(entry.first);
        // The worn items, then the grid: the two placed rows and, from 102 on, every row
        // that asks for any free place, in list order (the twin laser first, the
        // starter rounds, then the laboratories' cards).
        std::vector<int32_t> expected{1, 2, 4, 5, 6};
        for (int32_t place = 100; place <= 128; ++place)
            expected.push_back(place);
        EXPECT_EQ(positions, expected);
        EXPECT_EQ(store.ItemAtPosition(102)->itemNumber, 7000020u);
        EXPECT_EQ(store.ItemAtPosition(125)->itemNumber, 7000790u);
        EXPECT_EQ(store.ItemAtPosition(100)->count, 500);

        // The worn items mounted on the craft from the installed records.
        EXPECT_TRUE(Contains(host.calls, "ChangeModel 7010010"));
        EXPECT_TRUE(Contains(host.calls, "SetColour 10 both"));
        EXPECT_TRUE(Contains(host.calls, "ApplyEngineItem 7020010 1"));
        EXPECT_TRUE(Contains(host.calls, "MountWeapon 0 7000010 4000"));
        // The missile launcher overheats after 6 s of fire.
        EXPECT_TRUE(Contains(host.calls, "MountWeapon 1 7000110 6000"));
        EXPECT_TRUE(Contains(host.calls, "CreateMountEffects 4 7550010"));
        // The gun's rare prefix (Keen: minimum damage +5 %) is in its effective record.
        const ItemInfo* gun = store.ItemAtPosition(2)->GetRealInfo();
        ASSERT_NE(gun, nullptr);
        EXPECT_NEAR(gun->minValue, 12.0f * 1.05f, 1e-4);
        EXPECT_EQ(host.calls.back(), "LoadQuickSlots");

        g_client.store = nullptr;
        g_client.host = nullptr;
    }
    g_client.socket = nullptr;
    socket.Close(0);
    DeleteCriticalSection(&section);
    DestroyWindow(window);
}

}  // namespace
