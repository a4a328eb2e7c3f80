// What the field server's notices do in the running application against the native
// stand-in under Wine: the player creates a character at the select screen (its create
// button, the name typed, the creation screen's create button), the sample pilot
// enters the game, and the stand-in's script answers the client's requests with the war
// mode, the premium card, experience, damage, the total-gear stats, refusals that open
// boxes or print texts, other characters' influence and gear, a city war, level changes
// and a log-off. The captured back buffer (saved beside the test log) shows the status
// bar's experience, gauges, premium card and city-war warning, the boxes and the notice
// picture; the stand-in's log shows what the client sent back.
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/frontend/SystemMenuPlay.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/services/GameData.h"
#include "core/services/ParamFactorTables.h"
#include "frontend/CharacterCreateWindow.h"
#include "frontend/CharacterSelectScreen.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/QuestManager.h"
#include "handlers/MessageBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "net/ErrorCodes.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
// The stand-in gives the first character of an account's list the first client index.
constexpr uint16_t kOwnIndex = 50;
// The two pilots the stand-in plays ahead of the own craft (the test's units file): Vega
// of the own nation and Orin of the other.
constexpr uint16_t kVega = 60, kOrin = 61;
// Missions that end with a level change: one flown in a formation, one alone.
constexpr int32_t kFormationMission = 1000090, kSoloMission = 1000091;

template <class T>
std::string Send(MessageType type, const T& body)
{
    char head[32];
    std::snprintf(head, sizeof head, "field send 0x%04X ", type);
    return head + HexOfRecord(body) + "\n";
}

ErrorMessageBody Refusal(MessageType failed, uint16_t code, int32_t param2 = 0)
{
    ErrorMessageBody error = {};
    error.failedType = failed;
    error.errorCode = code;
    error.param2 = param2;
    return error;
}

MsgFcCityWarMonsterDead Occupied(uint16_t map)
{
    MsgFcCityWarMonsterDead notice = {};
    notice.mapIndex = map;
    return notice;
}

// The script: each step of the game waits for the request the test writes when it has
// set up what the step needs (T_FC_EVENT_REQUEST_OBJECT_EVENT, a refused warp object).
std::string Script(double experience)
{
    std::string s = "field wait-for T_FC_EVENT_REQUEST_OBJECT_EVENT\n";
    s += Send(T_FC_INFO_GET_CURRENT_MAP_INFO_OK, MsgFcInfoGetCurrentMapInfoOk{0, 1, 0});
    MsgFcCharacterCashPremiumCardInfo card = {};
    card.card.membership = 1;
    s += Send(T_FC_CHARACTER_CASH_PREMIUM_CARD_INFO, card);
    MsgFcCharacterChangeExp exp = {};
    exp.clientIndex = kOwnIndex;
    exp.experience = experience;
    s += Send(T_FC_CHARACTER_CHANGE_EXP, exp);
    MsgFcCharacterChangeHpDpSpEp gauges = {};
    gauges.hpMax = 1000, gauges.dpMax = 500, gauges.spMax = 100, gauges.epMax = 400;
    gauges.hp = 450.0f, gauges.dp = 500.0f, gauges.sp = 100, gauges.ep = 400.0f;
    s += Send(T_FC_CHARACTER_CHANGE_HPDPSPEP, gauges);
    // Agility -1: the worn engine (position 6) needs more and goes back to the inventory.
    MsgFcCharacterChangeTotalGearStat gear = {};
    gear.clientIndex = kOwnIndex;
    for (int i = 0; i < 5; ++i)
        gear.stats.values[i] = 50;
    gear.stats.values[5] = uint16_t(-1);
    s += Send(T_FC_CHARACTER_CHANGE_TOTALGEAR_STAT, gear);
    s += Send(T_ERROR, Refusal(T_FC_BAZAAR_SELL_BUY_ITEM, ERR_PROTOCOL_NOT_ENOUGH_MONEY));
    s += Send(T_ERROR, Refusal(T_FC_QUEST_REQUEST_SUCCESS, ERR_PROTOCOL_REQ_INFLUENCE_NOT_MATCHED, 0x102));
    s += Send(T_ERROR, Refusal(T_FC_EVENT_REQUEST_OBJECT_EVENT, ERR_REQ_WARP_COMPLETIONQUEST_NOT_MATCHED, 3001));
    s += Send(T_FC_CHARACTER_CHANGE_UNITKIND, MsgFcCharacterChangeUnitKind{kOrin, 16});
    s += Send(T_FC_CHARACTER_CHANGE_INFLUENCE_TYPE, MsgFcCharacterChangeInfluenceType{kVega, 4, 0});
    s += Send(T_FC_CITYWAR_MONSTER_DEAD, Occupied(4321));   // a map this client lacks
    s += Send(T_FC_CITYWAR_MONSTER_DEAD, Occupied(3001));
    s += Send(T_FC_CHARACTER_CHANGE_LEVEL, MsgFcCharacterChangeLevel{kOwnIndex, 9, 0});
    s += "field wait-for T_FC_EVENT_REQUEST_OBJECT_EVENT\n";
    s += Send(T_ERROR, Refusal(T_FC_BAZAAR_SELL_BUY_ITEM, ERR_INVALID_CHARACTER));
    s += Send(T_FC_CHARACTER_CHANGE_INFLUENCE_TYPE, MsgFcCharacterChangeInfluenceType{kOwnIndex, 4, 0});
    s += Send(T_FC_CHARACTER_CHANGE_LEVEL, MsgFcCharacterChangeLevel{kOwnIndex, 10, 0});
    return s;
}

// The application held 60 units above the ground where it entered the game.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("interface") {}

    // The interface's picture folder is read from the client's strings, as the client
    // reads it.
    bool Start(const std::string& name, const ClientRunSetup& setup, std::string* why)
    {
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    bool EnterHeld(std::string* why)
    {
        if (!EnterGame(why))
            return false;
        std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
        holdAt[1] = app.ship->GroundHeightAt(Vec3(holdAt[0], holdAt[1], holdAt[2])) + 60.0f;
        held = true;
        uint32_t cover = 0;
        if (!StepUntil([&] { return !app.interfaceRoot->fade.CoverColour(&cover); }, 60000)) {
            *why = "the entry fade did not end (state " + std::to_string(app.gameState) + ", progress " +
                   std::to_string(app.interfaceRoot->fade.progress) + ")" + (app.fatalPending ? ": " : "") +
                   (app.fatalPending ? app.fatalText : "");
            return false;
        }
        return true;
    }

    // The request the script's next step waits for.
    void NextStep()
    {
        const uint8_t request[12] = {};
        app.fieldSocket->WriteMessage(T_FC_EVENT_REQUEST_OBJECT_EVENT, request, sizeof request);
    }

    bool Printed(const std::string& text) const
    {
        if (g_pChatWindow == nullptr)
            return false;
        for (const CChatWindow::Line& line : g_pChatWindow->lines)
            if (line.text == text)
                return true;
        return false;
    }
    int PrintedContaining(const std::string& part) const
    {
        int n = 0;
        if (g_pChatWindow != nullptr)
            for (const CChatWindow::Line& line : g_pChatWindow->lines)
                n += line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    COtherCharacter* Character(uint16_t index) const
    {
        auto found = app.scene->characters.find(index);
        return found != app.scene->characters.end() ? found->second : nullptr;
    }

protected:
    void BeforeFrame() override
    {
        if (held)
            std::memcpy(app.ship->position.data(), holdAt, sizeof holdAt);
    }

private:
    bool held = false;
    float holdAt[3] = {};
};

// The pictures of the sample interface archive, read as the test's own reference.
struct Pictures {
    CGameData archive;
    bool Open() { return archive.SetFile(".\\Res-Tex\\interface.tex", 0, nullptr, 0, 1) == 1; }
    uint32_t Texel(const char* name, int x, int y)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(archive, name, &w, &h, &p) || x >= w || y >= h)
            return 0xFEFEFEFE;
        return p[size_t(y) * w + x] & 0xFFFFFF;
    }
    // The first opaque texel of an entry.
    bool Opaque(const char* name, int* tx, int* ty, uint32_t* colour)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(archive, name, &w, &h, &p))
            return false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if ((p[size_t(j) * w + i] >> 24) == 0xFF) {
                    *tx = i, *ty = j, *colour = p[size_t(j) * w + i] & 0xFFFFFF;
                    return true;
                }
        return false;
    }
};

// The sample pilot plays from an affiliated internet cafe in this run (member flags 2).
bool PlayFromInternetCafe(const std::string& work, const std::string&, std::string* why)
{
    const std::string path = work + "/standin/accounts.csv";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string row = "pilot,sample,1001,0,";
    size_t at = 0, rows = 0;
    while ((at = text.find(row, at)) != std::string::npos) {
        text.replace(at + row.size() - 2, 1, "2");
        at += row.size();
        ++rows;
    }
    if (rows == 0) {
        *why = "no pilot rows in " + path;
        return false;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return true;
}

std::vector<uint8_t> ProgressRecord(int32_t quest, uint8_t state)
{
    std::vector<uint8_t> record(40, 0);
    std::memcpy(record.data(), &quest, 4);
    record[4] = state;
    return record;
}

}  // namespace

TEST(ServerNoticesClient, TheServersNoticesReachTheHudTheBoxesTheUnitsAndTheWire)
{
    // Half the way from level 8 to level 9.
    const double level8 = ExperienceForLevel(8), level9 = ExperienceForLevel(9);
    ASSERT_LT(level8, level9);
    Client client;
    ClientRunSetup setup;
    setup.standin.script = Script(level8 + 0.5 * (level9 - level8));
    setup.standin.prepare = PlayFromInternetCafe;
    // Two pilots standing ahead of the craft: Vega of the own nation, Orin of the other.
    const std::string units = client.Unix("server-notices-units.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010010,7000010,0,0,-60,0,250,0,20,\n"
                            "character,61,3102,Orin,4,1,0,7010010,7000010,0,0,60,0,250,0,20,\n";
    setup.standin.environment = {{"YVEX_STANDIN_UNITS", units}};
    std::string why;
    ASSERT_TRUE(client.Start("server-notices", setup, &why)) << why;
    CGameApp& app = client.app;
    CGameAppHandlerHost& host = app.HandlerHost();

    // Once the splash has given way to the select screen, the player creates a new pilot
    // there: the select panel's create button (x from 628, y from 503) opens the creation
    // screen, whose carousel starts on the B-Gear; the name is typed and the creation
    // bar's create button (x from 529, y from 520) asks for the pilot with that gear. The
    // request is pending until the server's answer, which clears it and brings the select
    // screen back.
    ASSERT_TRUE(client.StepUntil(
        [&] {
            return app.gameState == 3 && g_pCharacterSelectScreen != nullptr &&
                   CCharacterSelectScreen::IsLoaded(g_pCharacterSelectScreen->records[0]);
        },
        20000))
        << client.Log();
    ASSERT_NE(nullptr, g_pCharacterCreateWindow);
    ASSERT_TRUE(client.MoveCursorStepping(664, 521, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == 4; }, 10000)) << "no creation screen";
    itemplay::Type(client, "Nova_7");
    ASSERT_TRUE(client.MoveCursorStepping(566, 537, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_CHARACTER_CREATE").empty(); }, 10000))
        << "no create request\n" << client.Log();
    const std::vector<uint8_t> create = LoggedBodies(client.Log(), "T_FC_CHARACTER_CREATE").front();
    ASSERT_EQ(create.size(), 2u + 48u);
    const char* const name = reinterpret_cast<const char*>(&create[2 + 4]);
    EXPECT_EQ(std::string(name, strnlen(name, 20)), "Nova_7");
    EXPECT_EQ(create[2 + 24] | create[2 + 25] << 8, 1) << "the B-Gear";
    ASSERT_TRUE(client.StepUntil([&] { return client.Log().find("-> T_FC_CHARACTER_CREATE_OK") != std::string::npos; },
                                 10000))
        << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return g_pCharacterCreateWindow->requestPending == 0; }, 5000));
    EXPECT_EQ(3, app.gameState);

    ASSERT_TRUE(client.EnterHeld(&why)) << why;
    ASSERT_EQ(kOwnIndex, app.ship->character.clientIndex) << "the script's own index";
    ASSERT_NE(nullptr, app.interfaceRoot->mainInterface);
    CStatusBar* bar = app.interfaceRoot->mainInterface->statusBar.get();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(host.HasStatusBar());
    EXPECT_EQ(int(app.backBufferDesc.Width), host.ScreenWidth());
    // Game start from the internet cafe: the bar lays its icons out for the cafe's mark.
    EXPECT_TRUE(client.Printed("This is affiliated internet cafe."));
    EXPECT_EQ(1, host.InternetCafe());
    EXPECT_EQ(W - 120, bar->firstX);
    // The game entry filled the gauges from the record.
    EXPECT_EQ("1000", bar->hpCurrent);
    EXPECT_EQ("/1000", bar->hpMaximum);
    Pictures pictures;
    ASSERT_TRUE(pictures.Open());

    // The stand-in's pilots are around; Vega wears a cloak, which a friend sees faintly.
    ASSERT_TRUE(client.StepUntil([&] { return client.Character(kVega) != nullptr && client.Character(kOrin) != nullptr; },
                                 20000))
        << client.Log();
    COtherCharacter* vega = client.Character(kVega);
    COtherCharacter* orin = client.Character(kOrin);
    vega->ApplyInvisibility();
    EXPECT_EQ(135, vega->alpha);
    EXPECT_EQ(0, vega->HasEnemyFlag(8));
    EXPECT_EQ(1, orin->HasEnemyFlag(8)) << "Orin is of the other nation";
    const std::vector<uint32_t> before = client.Capture("server-notices-before");

    // The formation mission is in progress, and the craft flies in formation.
    CQuestManager& quests = *g_pQuestManager;
    const std::vector<std::pair<std::string, std::vector<char>>> missions = {
        {"head", {'\n'}},
        {"levels", [] {
             const std::string text =
                 "quest (1000090) { BASIC_INFO { QUEST_INDEX = 1000090; QUEST_NAME = 'Wing Climb';"
                 " QUEST_END_TYPE = 2; QUEST_PARTY_MEMBERS = 2; }; };"
                 "quest (1000091) { BASIC_INFO { QUEST_INDEX = 1000091; QUEST_NAME = 'Solo Climb';"
                 " QUEST_END_TYPE = 2; }; };";
             return std::vector<char>(text.begin(), text.end());
         }()},
    };
    ASSERT_EQ(0, quests.LoadEntries(missions));
    std::vector<uint8_t> progress = ProgressRecord(kFormationMission, 1);
    ASSERT_TRUE(quests.SetProgress(progress.data(), progress.size()));
    ASSERT_NE(nullptr, app.ship->formation);
    app.ship->formation->role = 2;
    app.ship->formation->ownInFlight = 1;
    ASSERT_TRUE(host.IsFormationFlight());

    client.NextStep();
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_QUEST_REQUEST_SUCCESS_CHECK (0x3D0C)") != std::string::npos; }, 15000))
        << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> noticed = client.Capture("server-notices-first");

    // War mode: the attack countdown the banner reads.
    ASSERT_NE(nullptr, app.ship->attackCountdown);
    EXPECT_EQ(1, app.ship->attackCountdown->war);
    EXPECT_EQ(1, app.interfaceRoot->warMode());
    // Experience half way: the bar's fill ends in the middle of its 219 pixels.
    EXPECT_EQ("Lv.8  50.00%", bar->experienceText);
    const int expX = (W - 219) / 2, expY = H - 48;
    EXPECT_EQ(pictures.Texel("expbar", 50, 4), PixelAt(noticed, expX + 50, expY + 4)) << "the filled half";
    EXPECT_NE(pictures.Texel("expbar", 160, 4), PixelAt(noticed, expX + 160, expY + 4)) << "the empty half";
    EXPECT_NE(PixelAt(before, expX + 50, expY + 4), PixelAt(noticed, expX + 50, expY + 4)) << "empty before";
    // Its text lies on the bar and reads against it: nearly every light pixel touches the
    // text's dark rim.
    const TextContrast experience = MeasureTextContrast(noticed, W / 2 - 35, H - 54, W / 2 + 60, H - 38, 0xDEDEDE);
    EXPECT_GT(experience.lit, 15);
    EXPECT_GE(experience.rimmed * 10, experience.lit * 9) << experience.rimmed << " of " << experience.lit;
    // The premium card's mark.
    EXPECT_EQ(pictures.Texel("capri", 16, 12), PixelAt(noticed, W - 64 + 16, H - 82 + 12));
    EXPECT_NE(pictures.Texel("capri", 16, 12), PixelAt(before, W - 64 + 16, H - 82 + 12));
    // HP 450 of 1000: the gauge's frame 9, its figures on the bar.
    EXPECT_EQ(" 450", bar->hpCurrent);
    EXPECT_FLOAT_EQ(0.45f, bar->hpRatio);
    EXPECT_EQ(pictures.Texel("ene09", 20, 40), PixelAt(noticed, 15 + 20, 29 + 40));
    EXPECT_NE(pictures.Texel("ene19", 58, 20), PixelAt(noticed, 15 + 58, 29 + 20)) << "no longer full";
    // The city war on the own map: the warning replaces the fights-between-players line,
    // in orange (the text colour word 0x00A8FF; captured pixels read 0xRRGGBB).
    EXPECT_EQ(0, CountPixelsNear(before, W / 2, 4, W, 18, 0xFFA800, 24));
    EXPECT_GT(CountPixelsNear(noticed, W / 2, 4, W, 18, 0xFFA800, 24), 10) << "City occupying battle in progress";
    EXPECT_EQ(2, vega->cityWar);
    EXPECT_EQ(2, orin->cityWar);
    EXPECT_EQ(1, client.PrintedContaining("has presently occupied")) << "a map this client lacks prints nothing";
    EXPECT_TRUE(client.Printed("\"NPC\" has presently occupied \"Cinder Plains\"."));
    EXPECT_FALSE(app.fatalPending);
    // The refused purchase opens box 39 in the middle of the screen.
    EXPECT_TRUE(host.IsBoxOpen(39));
    ASSERT_FALSE(g_pMessageBoxManager->boxes.empty());
    const CMessageBox* box = g_pMessageBoxManager->boxes.back();
    EXPECT_EQ(39, box->kind);
    int tx = 0, ty = 0;
    uint32_t texel = 0;
    ASSERT_TRUE(pictures.Opaque("box00", &tx, &ty, &texel));
    EXPECT_EQ(texel, PixelAt(noticed, box->x + tx, box->y + ty)) << "the box's corner";
    EXPECT_GT(CountPixelsNear(noticed, box->x + 20, box->y + 20, box->x + box->width - 20, box->y + box->height - 20,
                        0xDEDEDE, 40),
              10)
        << "the box's text";
    // The refusals name the nation and the mission the warp waits for, and the craft
    // leaves formation flight.
    EXPECT_TRUE(client.Printed("That nation cannot be selected."));
    EXPECT_TRUE(client.Printed("This account has been bound to the Kestrima city regular army nation."));
    EXPECT_TRUE(client.Printed("Warp cannot be done until First Flight mission is solved."));
    EXPECT_TRUE(client.Printed("Out of formation flight."));
    EXPECT_FALSE(host.IsFormationFlight());
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_IC_PARTY_CANCEL_FLIGHT_POSITION (0x8312) 4 bytes") != std::string::npos; },
        5000))
        << client.Log();
    // The engine no longer fits the total gear: it goes back to the inventory.
    MsgFcItemChangeWindowPosition move = {};
    move.characterUniqueNumber = app.ship->character.characterUniqueNumber;
    move.itemUniqueNumber = 1000000004;   // the engine of standin/inventory.csv
    move.fromPosition = 6;
    move.toPosition = 9999;
    EXPECT_NE(std::string::npos,
              client.Log().find("<- T_FC_ITEM_CHANGE_WINDOW_POSITION (0x3908) 40 bytes: 0839" + HexOfRecord(move)))
        << client.Log();
    // Orin now flies a B-Gear; Vega went over to the other nation: an enemy now, and her
    // cloak hides her from the own craft.
    EXPECT_EQ(16, orin->info.unitKind);
    EXPECT_EQ(4, vega->info.influence);
    EXPECT_EQ(1, vega->HasEnemyFlag(8));
    EXPECT_EQ(0, vega->alpha);
    // The level change asked the server to check the formation mission, and the missions
    // the new level opens are listed.
    EXPECT_NE(std::string::npos,
              client.Log().find("<- T_FC_QUEST_REQUEST_SUCCESS_CHECK (0x3D0C) 20 bytes: 0c3d" + HexOfRecord(kFormationMission) +
                                "00000000"))
        << client.Log();
    EXPECT_EQ(9, app.ship->character.level);
    bool firstFlight = false;
    for (const auto& entry : quests.NewQuests())
        firstFlight = firstFlight || entry->questNumber == 1000010;
    EXPECT_TRUE(firstFlight) << "First Flight is offered";

    // The formation mission is done and the solo one runs; the player closes the box with
    // its OK button. The next step's refusal opens box 93, the own nation changes, and the
    // next level shows the mission's notice picture.
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 39));
    EXPECT_TRUE(client.StepUntil([&] { return !host.IsBoxOpen(39); }, 5000)) << "the OK left box 39 open";
    progress = ProgressRecord(kFormationMission, 2);
    quests.SetProgress(progress.data(), progress.size());
    progress = ProgressRecord(kSoloMission, 1);
    quests.SetProgress(progress.data(), progress.size());
    client.NextStep();
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->character.level == 10; }, 15000)) << client.Log();
    ASSERT_NE(nullptr, g_pNoticeImages);
    EXPECT_EQ(1, g_pNoticeImages->shown);
    EXPECT_EQ(0, g_pNoticeImages->index);
    EXPECT_TRUE(host.IsBoxOpen(93));
    ASSERT_TRUE(client.StepUntil([&] { return (g_pNoticeImages->colour >> 24) >= 0xF0; }, 40000));
    const std::vector<uint32_t> second = client.Capture("server-notices-second");
    int pw = 0, ph = 0;
    ASSERT_TRUE(g_pNoticeImages != nullptr);
    {
        std::vector<uint32_t> picture;
        ASSERT_TRUE(EntryPixels(pictures.archive, "toimg0", &pw, &ph, &picture));
        const int nx = g_pNoticeImages->x, ny = g_pNoticeImages->y;
        EXPECT_LE(ChannelDistance(picture[size_t(ph / 2) * pw + 6] & 0xFFFFFF, PixelAt(second, nx + 6, ny + ph / 2)), 24)
            << "the notice picture at (" << nx << ", " << ny << ")";
    }
    // Own nation 4: Vega and Orin are friends now.
    EXPECT_EQ(0, vega->HasEnemyFlag(8));
    EXPECT_EQ(0, orin->HasEnemyFlag(8));
    EXPECT_EQ(135, vega->alpha);

    // The player's log-off: the refusal's box 93 closed with its OK (the oldest box takes
    // the mouse first), B and the question's OK stop the craft (windows do not open in
    // flight), then the system menu's log-off button. The mission progress goes with the
    // character.
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 93));
    ASSERT_TRUE(client.StepUntil([&] { return !host.IsBoxOpen(93); }, 5000)) << "the OK left box 93 open";
    ASSERT_TRUE(itemplay::StopCraft(client)) << "the craft did not stop";
    ASSERT_TRUE(LeaveThroughSystemMenu(client, true, &why)) << why;
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == 3; }, 30000)) << client.Log();
    EXPECT_EQ(nullptr, quests.FindProgress(kSoloMission));
    EXPECT_EQ(nullptr, quests.FindProgress(kFormationMission));
    EXPECT_EQ(0, quests.InProgressCount());
}
