// The application object (no device) against the stand-in on the data builder's sample
// set: logged in by its handlers, it starts the sample character's game as the loading
// screen would, and the store list's worn items reach the own craft through the real
// field socket, the dispatcher and the store-list handlers before the game-start answer
// places the craft in the field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/services/GameRules.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppSelectScreen.h"
#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "interface/InterfaceRoot.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "tests/handlers/StoreEntrySupport.h"
#include "units/PlayerShip.h"

TEST(GameEntryStoreWire, TheStoreListEquipsTheCraftBeforeItEntersTheField)
{
    CStandinScenario standin;
    std::string why;
    ASSERT_TRUE(standin.Start("store-entry", "", &why, true)) << why;
    ASSERT_TRUE(GiveStoreListsToTheAccounts(standin.work));

    AppHarness harness;
    ReadyAtTheSelectScreen(harness);
    CGameApp& app = harness.app;

    // What the start-up makes: the game-info cache on the installed omi.tex, and the own
    // craft with its item store.
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CCriticalSectionInfoLock lock(&section);
        std::vector<uint32_t> mapObjects, monsters, simpleItems, items;
        InfoRequestQueues queues{&mapObjects, &monsters, &simpleItems, &items};
        CSocketInfoCacheHost cacheHost(app.fieldSocket, nullptr);
        CInfoCache cache(lock, queues, cacheHost, standin.work + "/Res-Tex/");
        ASSERT_TRUE(cache.Load());
        app.ship = new CPlayerShip;
        app.AttachItemStoreHost();
        app.ship->InitDeviceObjects();
        ASSERT_TRUE(app.ship->itemStore);

        ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
        ASSERT_EQ(1, app.imSocket->Connect("127.0.0.1", standin.imPort));
        ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(app); }, 5000))
            << standin.Log();
        EXPECT_EQ(app.ship->character.characterUniqueNumber, 2001u);

        // The loading screen's game start of the first character.
        const uint16_t own = app.ship->character.clientIndex;
        const uint8_t start[8] = {uint8_t(own), uint8_t(own >> 8), 0, 0, 0xD1, 0x07, 0, 0};
        app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start);
        ASSERT_TRUE(PumpUntil([&] { return app.gameState == 7; }, 5000)) << standin.Log();
        EXPECT_EQ(standin.Lines("store list of character 2001: 0 records").size(), 0u) << standin.Log();

        // Everything at its place in the craft's store.
        CItemStore& store = *app.ship->itemStore;
        std::vector<int32_t> positions;
        for (const auto& entry : store.Positions())
            positions.push_back(entry.first);
        std::vector<int32_t> expected{1, 2, 4, 5, 6};
        for (int32_t grid = 100; grid <= 128; ++grid)   // the 29 grid items of the sample
            expected.push_back(grid);
        EXPECT_EQ(positions, expected);
        // The worn engine drives the craft with its record's speeds, the worn armour gives
        // it its model, the radar is the craft's.
        ASSERT_NE(app.ship->engineItem, nullptr);
        EXPECT_EQ(app.ship->engineItem->itemNumber, 7020010u);
        const ItemInfo* engine = app.ship->engineItem->GetRealInfo();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(app.ship->engineCruiseBase, engine->maxValue);
        EXPECT_EQ(app.ship->engineBoostBase, float(engine->range));
        EXPECT_EQ(app.ship->engineMinSpeed, engine->minValue);
        EXPECT_EQ(app.ship->modelNumber, int32_t(GetUnitModelNumber(0, 7010010, app.ship->character.unitKind, 0)))
            << "the gear model of the worn armour";
        ASSERT_NE(app.ship->radarItem, nullptr);
        EXPECT_EQ(app.ship->radarItem->itemNumber, 7050010u);
        // Then the game-start answer placed it.
        EXPECT_EQ(app.ship->position[0], 2400.0f);
        // The map information request went out with the answer; the stand-in logs it
        // once it has read it.
        EXPECT_TRUE(PumpUntil([&] { return !standin.Lines("(0x3810)").empty(); }, 5000)) << standin.Log();
        EXPECT_EQ(standin.Lines("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)").size(), 1u);

        delete app.ship;   // before the store's host and the cache go
        app.ship = nullptr;
    }
    DeleteCriticalSection(&section);
}
