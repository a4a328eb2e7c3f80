// The application's hosts of the item store, the quest manager, the quest-completion
// check and the formation manager over the live client: the application object (no
// device) logged in at the stand-in on the sample set, its own craft, the main
// interface, the chat window, the message boxes and other characters in the scene.
// What they answer shows on the wire at the stand-in, in the store and in the chat
// window's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/hosts/AppQuestCompletionHost.h"
#include "core/hosts/AppQuestManagerHost.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppSelectScreen.h"
#include "core/services/KeySettings.h"
#include "frontend/SystemMenu.h"
#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ItemStoreHost.h"
#include "gamedata/QuestManager.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "handlers/UnitBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/MessageTypes.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "tests/handlers/StoreEntrySupport.h"
#include "tests/support/NativeTools.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

namespace
{
bool HasLine(const std::string& text)
{
    if (g_pChatWindow == nullptr)
        return false;
    for (const CChatWindow::Line& line : g_pChatWindow->lines)
        if (line.text == text)
            return true;
    return false;
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

FormationMemberInfo Member(uint32_t number, const char* name, uint16_t map, uint16_t channel)
{
    FormationMemberInfo info{};
    info.characterNumber = number;
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.mapIndex = map;
    info.channel = channel;
    return info;
}
}  // namespace

TEST(GameDataHostsWire, TheHostsAnswerFromTheLiveClient)
{
    CStandinScenario standin;
    std::string why;
    ASSERT_TRUE(standin.Start("gamedata-hosts", "", &why, true)) << why;
    ASSERT_TRUE(GiveStoreListsToTheAccounts(standin.work));

    AppHarness harness;
    ReadyAtTheSelectScreen(harness);
    CGameApp& app = harness.app;
    app.messageSink = new CSystemMessageSink;

    // The in-game parts the hosts reach: the main interface (its mission timer), the
    // chat window (the sink's lines), the message boxes and the notice images.
    CMainInterface* main = new CMainInterface;
    app.interfaceRoot->mainInterface = main;
    CChatWindow chat;
    CMessageBoxManager boxes;
    CNoticeImages notices;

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
        app.AttachOwnCraftHost();
        app.ship->InitDeviceObjects();
        app.AttachFormationHost();
        ASSERT_NE(app.ship->formation, nullptr);
        CFormationManager& formation = *app.ship->formation;

        ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
        ASSERT_EQ(1, app.imSocket->Connect("127.0.0.1", standin.imPort));
        ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(app); }, 5000)) << standin.Log();

        // The record's fuel part makes the carry capacity (fuel + 5) x 60: 60 here, which
        // the worn items' weight passes by far.
        app.ship->character.totalStats.values[2] = uint16_t(int16_t(-4));
        app.ship->character.unitKind = 0x0010;
        app.ship->character.level = 12;
        app.waitMarkHidden = 0;   // the game start waits for its answer
        app.waitMarkPhase = 0.5f;

        const uint16_t own = app.ship->character.clientIndex;
        const uint8_t start[8] = {uint8_t(own), uint8_t(own >> 8), 0, 0, 0xD1, 0x07, 0, 0};
        app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start);
        ASSERT_TRUE(PumpUntil([&] { return app.gameState == 7; }, 5000)) << standin.Log();

        // ---- The store list's end: the server wait ended, the load warned in the chat.
        ASSERT_TRUE(app.ship->itemStore);
        CItemStore& store = *app.ship->itemStore;
        EXPECT_GT(store.TotalWeight(), 54);
        EXPECT_EQ(app.waitMarkHidden, 1);
        EXPECT_EQ(app.waitMarkPhase, -4.0f);
        EXPECT_TRUE(HasLine("Your gear loadage has exceeded 90%."));
        EXPECT_TRUE(HasLine("Movement is limited to minimum speed, and fuel consumption will be increased."));
        EXPECT_FALSE(HasLine("Your gear loadage has exceeded 80%."));

        // ---- The item store's host: the range notice on the wire, notice image 0.
        ASSERT_NE(app.ship->itemStoreHost, nullptr);
        app.ship->itemStoreHost->SendParamFactorInRange(4);
        app.ship->itemStoreHost->ShowQuestCompleteNotice();
        EXPECT_EQ(notices.shown, 1);
        EXPECT_EQ(notices.index, 0);
        EXPECT_EQ(notices.actionFlag, 1);
        EXPECT_EQ(notices.period, 8.0f);
        EXPECT_EQ(notices.hold, 2.0f);

        // ---- The quest manager's host: the own record, the mission timer.
        CAppQuestManagerHost questHost(app);
        EXPECT_EQ(questHost.OwnUnitKind(), 0x0010);
        EXPECT_EQ(questHost.OwnLevel(), 12);
        int32_t stats[6] = {};
        questHost.OwnStats(stats);
        EXPECT_EQ(stats[2], int32_t(uint16_t(int16_t(-4))));
        EXPECT_EQ(questHost.MissionTimerSecondsLeft(), 0);
        main->StartMissionTimer(10, 0, "Patrol");
        EXPECT_EQ(questHost.MissionTimerSecondsLeft(), 600);
        EXPECT_STRNE(questHost.MapName(app.ship->character.mapIndex), "");

        // The success request of the sample's 10-minute quest while the mission timer shows
        // 475 seconds: 125 seconds used, the craft's position, on the wire.
        ASSERT_TRUE(CKeySettings::Global().LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini"));
        std::string password;
        ASSERT_TRUE(CKeySettings::Global().GetText("QuestPassword", &password));
        CQuestManager quests(&questHost, standin.work + "/Res-Tex/quest.tex", password);
        ASSERT_NE(quests.FindQuest(1000020), nullptr);
        main->missionSeconds = 475;
        quests.RequestSuccess(1000020, 7);
        const int16_t x = int16_t(app.ship->position[0]), y = int16_t(app.ship->position[1]),
                      z = int16_t(app.ship->position[2]);
        std::vector<uint8_t> success(20, 0);
        const uint32_t questNumber = 1000020, value = 7;
        const int32_t used = 125;
        std::memcpy(success.data(), &questNumber, 4);
        std::memcpy(success.data() + 4, &value, 4);
        std::memcpy(success.data() + 8, &used, 4);
        std::memcpy(success.data() + 12, &x, 2);
        std::memcpy(success.data() + 14, &y, 2);
        std::memcpy(success.data() + 16, &z, 2);

        // ---- The formation: two other characters in the scene, one on the own map and
        // channel, one a member elsewhere.
        app.scene = new CScene;
        COtherCharacter* wingman = new COtherCharacter;
        wingman->clientIndex = 120;
        wingman->info.characterNumber = 3001;
        COtherCharacter* rival = new COtherCharacter;
        rival->clientIndex = 121;
        rival->info.characterNumber = 3002;
        app.scene->characters[120] = wingman;
        app.scene->characters[121] = rival;

        // The completion check reads the record's capacity and the formation's member word.
        CAppQuestCompletionHost completion(app.quests, app.ship);
        EXPECT_EQ(completion.CarryCapacity(), 60);
        EXPECT_FALSE(completion.InFormation());

        // The invitation asks through box kind 1; Escape rejects the invitation asked about.
        uint8_t invite[28] = {};
        invite[0] = 0x44;
        invite[4] = 0x01;
        std::memcpy(invite + 8, "Leader", 6);
        formation.OnRequestInviteQuestion(invite, sizeof invite);
        ASSERT_EQ(boxes.IsBoxOpen(1), 1);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        boxes.DispatchToBoxes(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(boxes.IsBoxOpen(1), 0);
        // A second invitation is accepted with the box's OK.
        invite[0] = 0x45;
        formation.OnRequestInviteQuestion(invite, sizeof invite);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        boxes.boxes.back()->OnAnswer(0);
        // The server's answer for the own number: a member, the member list asked for on
        // the IM link, the main interface's formation page open.
        uint8_t joined[44] = {};
        joined[0] = 0x45;
        joined[4] = 0x01;
        std::memcpy(joined + 8, &app.ship->character.characterUniqueNumber, 4);
        formation.OnAcceptInviteOk(joined, sizeof joined);
        EXPECT_EQ(formation.role, 2);
        EXPECT_EQ(main->left.type, 3);
        EXPECT_TRUE(HasLine("You joined the formation."));

        // Members: the wingman present (its unit is asked about), the rival elsewhere.
        formation.formationId = 0x0000000100000045ull;
        formation.AddMember(Member(3001, "Wingman", app.ship->character.mapIndex, app.ship->character.channelIndex));
        formation.AddMember(Member(3002, "Rival", uint16_t(app.ship->character.mapIndex + 1), 0));
        EXPECT_TRUE(completion.InFormation());
        EXPECT_EQ(wingman->formationLink, 0x0000000100000045ull);
        EXPECT_EQ(rival->formationLink, 0x0000000100000045ull);
        ASSERT_NE(formation.FindMember(3001), nullptr);
        EXPECT_EQ(formation.FindMember(3001)->state, 2);
        EXPECT_EQ(formation.FindMember(3002)->state, 4);

        // The wingman's information through the client's dispatch: the member record now
        // points to its unit, and the member is asked about once more. While it flies in
        // formation its move reports are left to the formation flight; out of it they move
        // the unit again.
        OtherCharacterInfo wingmanInfo{};
        wingmanInfo.clientIndex = 120;
        wingmanInfo.characterNumber = 3001;
        std::memcpy(wingmanInfo.name, "Wingman", 7);
        wingmanInfo.mapIndex = app.ship->character.mapIndex;
        wingmanInfo.channelIndex = app.ship->character.channelIndex;
        wingmanInfo.position[0] = wingmanInfo.position[2] = 1000;
        wingmanInfo.position[1] = 100;
        wingmanInfo.forward[2] = 1000;
        const auto deliver = [&](uint16_t type, const auto& body) {
            return app.HandlerHost().HandleBound(true, type, reinterpret_cast<const uint8_t*>(&body), sizeof body);
        };
        ASSERT_TRUE(deliver(T_FC_CHARACTER_GET_OTHER_INFO_OK, wingmanInfo));
        ASSERT_EQ(app.scene->characters[120], wingman) << "the same character: updated, not made anew";
        FormationMember* flying = formation.FindMember(3001);
        ASSERT_NE(flying, nullptr);
        ASSERT_NE(flying->unit, nullptr) << "the member record points to the unit";
        EXPECT_EQ(flying->unit->clientIndex, 120);
        MoveInfo wingmanMove{};
        wingmanMove.clientIndex = 120;
        wingmanMove.position[0] = wingmanMove.position[2] = 1300;
        wingmanMove.position[1] = 100;
        wingmanMove.forward[2] = 1000;
        wingmanMove.up[1] = 1000;
        flying->inFlight = 1;
        const float reportedBefore = wingman->motion.reportedPosition.x;
        ASSERT_TRUE(deliver(T_FC_MOVE_OK, wingmanMove));
        EXPECT_EQ(wingman->motion.reportedPosition.x, reportedBefore) << "formation flight places it";
        flying->inFlight = 0;
        ASSERT_TRUE(deliver(T_FC_MOVE_OK, wingmanMove));
        EXPECT_EQ(wingman->motion.reportedPosition.x, 1300.0f);

        // A member's equipment change rebuilds the other character's slot.
        uint8_t itemPos[13] = {};
        const uint32_t wingmanNumber = 3001, armour = 7010010;
        std::memcpy(itemPos, &wingmanNumber, 4);
        itemPos[4] = 5;
        std::memcpy(itemPos + 5, &armour, 4);
        formation.OnUpdateItemPos(itemPos, sizeof itemPos);
        EXPECT_EQ(wingman->info.render[kRenderArmour], 7010010u);

        // Item names from the game-info cache: counted for countable kinds; an item the
        // cache does not hold yet prints nothing and is asked for.
        uint8_t gained[8] = {};
        const uint32_t spi = 7000022, plating = 7010010, rounds = 7030010;
        gained[4] = 40;
        gained[6] = 120;
        for (uint32_t item : {spi, plating, rounds}) {
            std::memcpy(gained, &item, 4);
            formation.OnPutItemOther(gained, sizeof gained);
        }
        EXPECT_TRUE(HasLine("Wingman has acquired SPI(40)."));
        EXPECT_TRUE(HasLine("Wingman has acquired Light Plating."));
        EXPECT_FALSE(HasLine("Wingman has acquired Vulcan Rounds(40)."));
        EXPECT_NE(std::find(items.begin(), items.end(), rounds), items.end());

        // A formation fight marks the opponents and ends with their flags cleared (the
        // own lock-on on one of them dropped).
        uint8_t battle[24] = {};
        battle[10] = 1;
        battle[16] = 121;
        std::memcpy(battle + 20, &rival->info.characterNumber, 4);
        formation.OnBattleStart(battle, sizeof battle);
        EXPECT_EQ(rival->HasEnemyFlag(2), 1);
        EXPECT_EQ(wingman->HasEnemyFlag(2), 0);
        EXPECT_EQ(app.ship->formationHost != nullptr && formation.Host().OwnEnemyFlag() == 2, true);
        app.ship->lockOnTarget = rival;
        const uint8_t lost[1] = {1};
        formation.OnBattleEnd(lost, sizeof lost);
        EXPECT_EQ(rival->HasEnemyFlag(2), 0);
        EXPECT_EQ(app.ship->lockOnTarget, nullptr);
        EXPECT_TRUE(HasLine("You have lost the formation fight."));

        // Leaving the formation clears the units' formation ids.
        formation.Clear();
        EXPECT_EQ(wingman->formationLink, 0u);
        EXPECT_EQ(rival->formationLink, 0u);
        EXPECT_FALSE(completion.InFormation());

        // What reached the stand-in: the range notice's one byte, the rejected and the
        // accepted invitation, the present member's question.
        PumpFor(300);
        EXPECT_EQ(standin.Bodies("(0x3D04)"), std::vector<std::vector<uint8_t>>{success});
        EXPECT_EQ(standin.Bodies("(0x323A)"), std::vector<std::vector<uint8_t>>{Bytes({4})}) << standin.Log();
        EXPECT_EQ(standin.Bodies("(0x3C04)"),
                  std::vector<std::vector<uint8_t>>{Bytes({0x44, 0, 0, 0, 1, 0, 0, 0})});
        EXPECT_EQ(standin.Bodies("(0x3C03)"),
                  std::vector<std::vector<uint8_t>>{Bytes({0x45, 0, 0, 0, 1, 0, 0, 0})});
        EXPECT_EQ(standin.Bodies("(0x3C06)"),
                  (std::vector<std::vector<uint8_t>>{Bytes({0xB9, 0x0B, 0, 0}), Bytes({0xB9, 0x0B, 0, 0})}))
            << "asked about when it joined and when its information came";
        EXPECT_EQ(standin.Bodies("(0x8304)"),
                  std::vector<std::vector<uint8_t>>{Bytes({0x45, 0, 0, 0, 1, 0, 0, 0})});

        // A rename card of the own character: the record takes the name, the system
        // menu's log-off runs out at the next tick.
        main->systemMenu.reset(new CSystemMenu(main));
        uint8_t rename[42] = {};
        std::memcpy(rename, &own, 2);
        std::memcpy(rename + 2, "Renamed", 7);
        std::memcpy(rename + 22, "Old", 3);
        app.OnItemUseCardItemChangeCharacterNameNotify(rename, sizeof rename);
        EXPECT_STREQ(app.ship->character.name, "Renamed");
        EXPECT_EQ(main->systemMenu->countdown.active, 1);
        EXPECT_EQ(main->systemMenu->countdown.isLogOff, 1);
        EXPECT_EQ(main->systemMenu->countdown.expireNow, 1);
        main->systemMenu.reset();

        app.scene->characters.clear();
        delete wingman;
        delete rival;
        delete app.scene;
        app.scene = nullptr;
        delete app.ship;   // before the store's host and the cache go
        app.ship = nullptr;
    }
    DeleteCriticalSection(&section);
    app.interfaceRoot->mainInterface = nullptr;
    delete main;
}
