// The mission window of the running application against the stand-in under Wine. The
// sample pilot (Kestrima, the first scenario mission completed) presses P: the 590 x 396
// window opens centred at (105, 102) with its tab strip and the scenario rows. The other
// tab holds the nation choice: its start plays "Influence.tex" and then asks the stand-in,
// whose answer (ratios 60/40) opens the two-nation dialog, while which a building's entry
// event enters nothing; Kestrima, above half, asks for a confirmation, Cancel goes back,
// and Halvoren sends the value 4 at once, whose success clears the character window's
// mission details. Then the timed scenario mission is started from its row:
// T_FC_QUEST_REQUEST_START goes out with its 44 bytes, a second start result keeps the
// mission's record and its timer's start, and the objective lines stand at the top right,
// line i at (410, 20 + 17 i), the remaining time among them. Last the stand-in puts the
// pilot down on foot beside the plateau's launch object: the HUD's take-off and mission-map
// buttons appear, and the mission-map button takes off from the launch pad the object links
// to (the character-mode change with the pad's position) and, at the exit marker, asks for
// the mission's map (T_FC_QUEST_MOVE_QUEST_MAP with the mission in progress). On foot in
// the city of map 1001, though, neither button shows, a click where either would stand
// does nothing, and the menu bar's mission button opens no window, while its inventory
// button still opens the inventory.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/HexText.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "gamedata/QuestManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "handlers/QuestBodies.h"
#include "windows/community/MissionWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace MissionClientTest {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
constexpr uint32_t kNationQuest = 112;
constexpr uint32_t kTimedMission = 5102;   // data/sample/quests/30missions.txt, 5 minutes
constexpr intptr_t kMissionKey = 0x190001;  // P, scan code 0x19

// Colours of data/sample/interface/missions.txt (0x00RRGGBB as captured; the alpha of the
// gradients is 0xF0, so the world shows through by a sixteenth).
constexpr uint32_t kBackTop = 0x283C5A, kBackBottom = 0x182436;   // misbak
constexpr uint32_t kScenarioTab = 0x6E3C9C;                        // missce, tab 2 active
constexpr uint32_t kOtherTab = 0x3C9C6E;                           // misscd, tab 3 active
constexpr uint32_t kChoiceTop = 0x302A48;                          // frc_bk
constexpr uint32_t kConfirmTop = 0x503A28;                         // inftex
// Row texts: the colour words are blue-green-red, so the solved row's 0x2DD7D7 is captured
// as 0xD7D72D.
constexpr uint32_t kSolvedRow = 0xD7D72D, kSelectedRow = 0xC29B00, kWhite = 0xFFFFFF;
// The HUD's take-off ("goshn", hovered "gosho") and mission-map ("migon", "migoo")
// buttons, 124 x 30 at (W - 127, H - 72) and (W - 252, H - 72).
constexpr uint32_t kTakeOff = 0x8C5A2E, kTakeOffHover = 0xB4743C;
constexpr uint32_t kMissionMap = 0x5A2E8C, kMissionMapHover = 0x743CB4;

// The launch walk of data/sample/maps/3001-objects.csv: the launch object a pilot on foot
// leaves from stands at (3150, 2950) and links to the launch pad at (3150, 3200).
constexpr int16_t kLaunchPadX = 3150, kLaunchPadZ = 3200;
// Once the test says so, the stand-in warps the pilot on foot to (3150, 262, 2930), beside
// the launch object (T_FC_EVENT_WARP_SAME_MAP: x, y, z, character mode 1).
// Before that, once told, it answers the timed mission's start a second time (a start result
// {5102, 1, 11 x 0, no text, 60.0, 40.0}).
const char kScript[] =
    "field wait-file again.go\n"
    "field send T_FC_QUEST_REQUEST_START_RESULT ee130000 01 0000000000000000000000 "
    "000000000000000000000000000000000000000000000000 00007042 00002042\n"
    "field wait-file walk.go\n"
    "field send T_FC_EVENT_WARP_SAME_MAP 4e0c 0601 720b 01 00\n";

// Mira's city (map 1001): once told, the stand-in puts her on foot at its centre.
const char kCityWalkScript[] =
    "field wait-file walk.go\n"
    "field send T_FC_EVENT_WARP_SAME_MAP 6009 1300 6009 01 00\n";
// In the city Mira has "Plains Picket" in progress, a mission with a map of its own
// (data/sample/quests/30missions.txt), and flies the sample pilot's craft, which wears an
// engine and armour: wherever the HUD's buttons were drawn, she could take off.
const char kCityQuests[] = "2301,5141,1\n";
constexpr uint32_t kPilotCharacter = 2001, kCitizenCharacter = 2301;   // standin/accounts.csv

// The vertical gradient of a picture `height` rows high at row `row`.
uint32_t GradientAt(uint32_t top, uint32_t bottom, int row, int height)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((top >> shift) & 0xFF), b = int((bottom >> shift) & 0xFF);
        out |= uint32_t(a + (b - a) * row / (height - 1)) << shift;
    }
    return out;
}

class MissionClient : public ClientTestHarness
{
public:
    MissionClient() : ClientTestHarness("missions") {}

    bool Start(std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.environment = {
            {"YVEX_STANDIN_QUESTS", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/quests.csv"}};
        setup.standin.script = kScript;
        return Start("mission-window", setup, why);
    }

    // Mira in the city with her mission and the pilot's craft.
    bool StartInTheCity(std::string* why)
    {
        ClientRunSetup setup;
        setup.account = "citizen";
        const std::string quests = Unix("mission-city-quests.csv");
        std::ofstream(quests) << kCityQuests;
        setup.standin.environment = {{"YVEX_STANDIN_QUESTS", quests}};
        setup.standin.script = kCityWalkScript;
        setup.standin.prepare = [](const std::string& work, const std::string&, std::string* failed) {
            if (MoveStandinStoreList(work, kPilotCharacter, kCitizenCharacter))
                return true;
            *failed = "the citizen's store list could not be written";
            return false;
        };
        return Start("mission-city", setup, why);
    }

    bool Start(const char* run, const ClientRunSetup& setup, std::string* why)
    {
        if (!ClientTestHarness::Start(run, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    CMissionWindow& Window() { return *app.interfaceRoot->mainInterface->missionWindow; }

    void Press(UINT message, int x, int y)
    {
        SendMessageA(app.mainWindow, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    // The window reads the cursor itself, so the X pointer stands on the point first.
    void Click(int x, int y)
    {
        EXPECT_TRUE(MoveCursor(x, y)) << "the pointer at " << x << ", " << y;
        Press(WM_MOUSEMOVE, x, y);
        Press(WM_LBUTTONDOWN, x, y);
        Press(WM_LBUTTONUP, x, y);
        Step();
    }

    // The craft stands landed on the ground of the start pad, as the menu keys want it.
    bool Land()
    {
        app.ship->SetState(5);
        const int16_t point[3] = {int16_t(app.ship->position[0]), int16_t(app.ship->position[1]),
                                  int16_t(app.ship->position[2])};
        app.fieldSocket->WriteMessage(T_FC_MOVE_LANDING_DONE, point, int(sizeof point));
        return StepUntil([&] { return app.ship->IsLanded(); }, 5000);
    }

    // P until the window shows: the keys reach the interface once the game takes input.
    bool OpenWithMissionKey()
    {
        CMissionWindow& window = Window();
        for (int press = 0; press < 10 && window.visible == 0; ++press) {
            SendMessageA(app.mainWindow, WM_KEYDOWN, 'P', kMissionKey);
            SendMessageA(app.mainWindow, WM_KEYUP, 'P', kMissionKey | LPARAM(0xC0000000));
            StepUntil([&] { return window.visible == 1; }, 1500);
        }
        return window.visible == 1;
    }

    // The list row of a quest, -1 when the list does not hold it.
    int RowOf(uint32_t quest)
    {
        const std::vector<uint32_t>& rows = Window().listQuests;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == quest)
                return int(r);
        return -1;
    }

    // A click on a row of the list, then on the start button.
    void StartFromRow(int row)
    {
        const int x = Window().x, y = Window().y;
        Click(x + 120, y + 88 + 17 * row);
        Click(x + 517, y + 298);
    }

    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }
    // Messages of one type the stand-in sent.
    size_t Sent(const char* name)
    {
        const std::string log = Log(), needle = std::string("-> ") + name + " (";
        size_t n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    }

    // Lets the stand-in's script go on past "wait-file <flag>".
    void Release(const std::string& flag) { std::ofstream(standin.work + "/" + flag) << "go\n"; }
};

// The pixels of a HUD button 124 x 30 at (left, H - 72) in its normal or hovered picture.
int HudButtonPixels(const std::vector<uint32_t>& frame, int left, uint32_t normal, uint32_t hover)
{
    return CountPixelsNear(frame, left + 2, H - 70, left + 122, H - 44, normal, 24) +
           CountPixelsNear(frame, left + 2, H - 70, left + 122, H - 44, hover, 24);
}

// The mean of every channel of every pixel of a capture, 0 to 255.
double MeanLevel(const std::vector<uint32_t>& frame)
{
    double sum = 0.0;
    for (uint32_t pixel : frame)
        sum += double((pixel >> 16) & 0xFF) + double((pixel >> 8) & 0xFF) + double(pixel & 0xFF);
    return frame.empty() ? 0.0 : sum / (3.0 * double(frame.size()));
}

// The share (percent) of the background's left margin, where nothing else is drawn, that
// shows the background's gradient of a window at (105, 102).
int BackgroundShare(const std::vector<uint32_t>& frame)
{
    int matching = 0, tried = 0;
    for (int row = 100; row < 300; row += 20) {
        const uint32_t expected = GradientAt(kBackTop, kBackBottom, row, CMissionWindow::kHeight);
        matching += CountPixelsNear(frame, 105 + 2, 102 + row, 105 + 30, 102 + row + 1, expected, 24);
        tried += 28;
    }
    return matching * 100 / tried;
}

TEST(MissionClient, NationChoiceThenATimedMissionWithItsObjectives)
{
    MissionClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.interfaceRoot->mainInterface, nullptr);
    ASSERT_NE(app.interfaceRoot->mainInterface->missionWindow, nullptr);
    ASSERT_NE(g_pQuestManager, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return g_pQuestManager->IsCompleted(5101); }, 20000))
        << "the entry's progress\n" << client.Log();
    CMissionWindow& window = client.Window();
    const std::vector<uint32_t> field = client.Capture("mission-field");

    // ---- Landed, P opens the window centred on the 800 x 600 screen ----
    ASSERT_TRUE(client.Land());
    ASSERT_TRUE(client.OpenWithMissionKey()) << "state " << app.gameState << ", input " << app.waitMarkHidden;
    EXPECT_EQ(window.x, 105);
    EXPECT_EQ(window.y, 102);
    client.Step();
    const std::vector<uint32_t> shown = client.Capture("mission-window");
    EXPECT_GT(BackgroundShare(shown), 90) << "misbak at (105, 102)";
    EXPECT_LT(BackgroundShare(field), 50) << "the field before";
    EXPECT_GT(CountPixelsNear(shown, 105, 102, 115, 104, kBackTop, 24), 15) << "the background's top left corner";
    EXPECT_GT(CountPixelsNear(shown, 120, 126, 120 + 286, 126 + 15, kScenarioTab, 24), 400)
        << "tab strip of tab 2 at (120, 126)";
    ASSERT_EQ(client.RowOf(5101), 0) << "the completed scenario mission first";
    // The game entry asks the window to refresh its details, which selects row 0 when the
    // first render comes before any click: row 0 is solved or selected.
    EXPECT_GT(CountPixelsNear(shown, 158, 182, 290, 199, window.selectedRow == 0 ? kSelectedRow : kSolvedRow, 40), 10)
        << "row 0 at (158, 182), selected row " << window.selectedRow;
    const int timedRow = client.RowOf(kTimedMission);
    ASSERT_GT(timedRow, 0) << "the chain's next mission";
    EXPECT_GT(CountPixelsNear(shown, 158, 182 + 17 * timedRow, 290, 199 + 17 * timedRow, kWhite, 40), 10)
        << "the startable mission's row in white";

    // ---- The nation choice from tab 3 ----
    client.Click(105 + 240, 102 + 31);
    EXPECT_EQ(window.tab, 3);
    const int nationRow = client.RowOf(kNationQuest);
    ASSERT_GE(nationRow, 0);
    client.Step();
    EXPECT_GT(CountPixelsNear(client.Capture("mission-tab3"), 120, 126, 120 + 286, 126 + 15, kOtherTab, 24), 400);
    client.StartFromRow(nationRow);
    // The frame animation plays first; its end sends the start request, whose answer opens
    // the dialog.
    ASSERT_TRUE(client.StepUntil([&] { return window.nationChoiceMode == 1; }, 30000)) << client.Log();
    // While the dialog asks for a nation no building is entered: the craft lands on the shop
    // pad, the stand-in moves it in, and it stays in the open field.
    const size_t entryEvents = client.Sent("T_FC_EVENT_ENTER_BUILDING");
    app.ship->SetState(5);
    const int16_t pad[3] = {2900, int16_t(app.ship->position[1]), 1900};
    app.fieldSocket->WriteMessage(T_FC_MOVE_LANDING_DONE, pad, int(sizeof pad));
    ASSERT_TRUE(client.StepUntil([&] { return client.Sent("T_FC_EVENT_ENTER_BUILDING") > entryEvents; }, 10000))
        << client.Log();
    for (int i = 0; i < 5; ++i)
        client.Step();
    EXPECT_EQ(app.gameState, 7) << "not inside the building";
    EXPECT_EQ(client.Count("T_FC_EVENT_ENTER_BUILDING_OK"), 0u);
    const CCityFrame* cityFrame = app.interfaceRoot->cityFrame;
    EXPECT_TRUE(cityFrame == nullptr || cityFrame->GetBuildingWindow(2) == nullptr) << "no shop window made";
    auto starts = LoggedBodies(client.Log(), "T_FC_QUEST_REQUEST_START");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].size(), 2u + 44u);
    EXPECT_EQ(HexOf(starts[0]).substr(0, 16), "003d" + HexU32(kNationQuest) + "0000");
    EXPECT_EQ(window.kestrimaRatio, 60.0f);
    EXPECT_EQ(window.halvorenRatio, 40.0f);
    EXPECT_EQ(window.visible, 0) << "the list gives way to the dialog";
    client.Step();
    const int X = window.nationX, Y = window.nationY;
    EXPECT_EQ(X, W / 2 - 380);
    EXPECT_EQ(Y, H / 2 - 270);
    const std::vector<uint32_t> dialog = client.Capture("mission-nation-dialog");
    EXPECT_GT(CountPixelsNear(dialog, X + 2, Y + 2, X + 40, Y + 6, kChoiceTop, 24), 100)
        << "frc_bk at the dialog origin";

    // Kestrima holds 60 %: its button asks first.
    client.Click(X + 190, Y + 505);
    EXPECT_EQ(window.nationChoice, 2);
    client.Step();
    const std::vector<uint32_t> confirm = client.Capture("mission-nation-confirm");
    EXPECT_GT(CountPixelsNear(confirm, W / 2 - 223, H / 2 - 101, W / 2 - 150, H / 2 - 96, kConfirmTop, 24), 200)
        << "inftex at (W/2 - 225, H/2 - 103)";
    EXPECT_GT(CountPixelsNear(confirm, W / 2 - 178, H / 2 - 30, W / 2 + 170, H / 2 + 12, kWhite, 40), 60)
        << "the three confirmation lines";
    EXPECT_EQ(client.Count("T_FC_QUEST_REQUEST_SUCCESS"), 0u) << "nothing sent before the confirmation";
    client.Click(W / 2 + 45, H / 2 + 41);   // Cancel
    EXPECT_EQ(window.nationChoice, 1);
    client.Step();
    EXPECT_LT(CountPixelsNear(client.Capture("mission-nation-cancelled"), W / 2 - 223, H / 2 - 101, W / 2 - 150,
                        H / 2 - 96, kConfirmTop, 24),
              20)
        << "the confirmation has gone";

    // Halvoren holds 40 %: its button sends the choice 4 at once. The mission's end clears
    // the character window's mission details (a line and a selection stand there first).
    CCharacterInfoWindow* character = app.interfaceRoot->mainInterface->characterInfoWindow.get();
    ASSERT_NE(character, nullptr);
    character->detailLines = {"Choose a nation."};
    character->missionList.selectedLine = 0;
    character->lastSelectedLine = 0;
    client.Click(X + 570, Y + 505);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_QUEST_REQUEST_SUCCESS") == 1; }, 10000))
        << client.Log();
    const auto success = LoggedBodies(client.Log(), "T_FC_QUEST_REQUEST_SUCCESS")[0];
    ASSERT_EQ(success.size(), 2u + 20u);
    EXPECT_EQ(HexOf(success).substr(0, 20), "043d" + HexU32(kNationQuest) + HexU32(4));
    ASSERT_TRUE(client.StepUntil([&] { return window.nationChoiceMode == 0; }, 10000)) << client.Log();
    EXPECT_TRUE(g_pQuestManager->IsCompleted(int32_t(kNationQuest)));
    EXPECT_TRUE(character->detailLines.empty()) << "the mission details cleared";
    EXPECT_EQ(character->missionList.selectedLine, -1);

    // ---- The timed scenario mission ----
    ASSERT_TRUE(client.OpenWithMissionKey());
    client.Click(105 + 60, 102 + 31);
    ASSERT_EQ(window.tab, 2);
    const int row = client.RowOf(kTimedMission);
    ASSERT_GT(row, 0);
    client.Step();
    const std::vector<uint32_t> before = client.Capture("mission-before-start");
    client.StartFromRow(row);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_QUEST_REQUEST_START") == 2; }, 10000))
        << client.Log();
    const auto start = LoggedBodies(client.Log(), "T_FC_QUEST_REQUEST_START")[1];
    ASSERT_EQ(start.size(), 2u + 44u);
    const std::string hex = HexOf(start);
    EXPECT_EQ(hex.substr(0, 16), "003d" + HexU32(kTimedMission) + "0000") << "index, values A and B 0";
    EXPECT_EQ(hex.substr(2 * 14), std::string(2 * 32, '0')) << "no coupon text, zero tail";
    EXPECT_NEAR(I16(start, 8), int(app.ship->position[0]), 200) << "the craft's x";
    EXPECT_NEAR(I16(start, 12), int(app.ship->position[2]), 200) << "the craft's z";
    ASSERT_TRUE(client.StepUntil([&] { return g_pQuestManager->CurrentQuestNumber() == int32_t(kTimedMission); },
                                 10000))
        << client.Log();
    EXPECT_EQ(window.visible, 0) << "a mission that does not end at once hides the window";
    for (int i = 0; i < 3; ++i)
        client.Step();
    ASSERT_EQ(app.interfaceRoot->mainInterface->missionTimerRunning, 1);

    // A second start result for the mission in progress keeps its record: the start time
    // and name a game entry gave it stay, and the timer goes on from that start (two of the
    // five minutes gone), not from the full limit.
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    app.ship->character.currentTime = 1700000000;
    QuestProgressRecord entered = {};
    entered.questIndex = kTimedMission;
    entered.state = 1;
    entered.startTime = 1700000000 - 120;
    std::snprintf(entered.text, sizeof entered.text, "kept name");
    ASSERT_TRUE(g_pQuestManager->SetProgress(reinterpret_cast<const uint8_t*>(&entered), sizeof entered));
    const size_t startResults = client.Sent("T_FC_QUEST_REQUEST_START_RESULT");
    client.Release("again.go");
    ASSERT_TRUE(client.StepUntil([&] { return client.Sent("T_FC_QUEST_REQUEST_START_RESULT") > startResults; }, 10000))
        << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();
    const QuestProgress* progress = g_pQuestManager->FindProgress(int32_t(kTimedMission));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->state, 1);
    QuestProgressRecord kept = {};
    std::memcpy(&kept, progress->record.data(), std::min(progress->record.size(), sizeof kept));
    EXPECT_EQ(kept.startTime, 1700000000u - 120u);
    EXPECT_STREQ(kept.text, "kept name");
    EXPECT_EQ(hud.missionTimerRunning, 1);
    EXPECT_GE(hud.missionSeconds, 175);
    EXPECT_LE(hud.missionSeconds, 180) << "three minutes left, not five";

    // The objective lines at (W - 390, 20 + 17 i): the name, the target, the remaining time.
    const std::vector<uint32_t> objectives = client.Capture("mission-objectives");
    const std::vector<std::string> lines = window.ObjectiveLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Drone Sweep East");
    bool timeShown = false;
    for (const std::string& line : lines)
        timeShown = timeShown || line.rfind("[Remaining time]", 0) == 0;
    EXPECT_TRUE(timeShown);
    for (size_t i = 0; i < lines.size() && i < CMissionWindow::kObjectiveLines; ++i) {
        const int top = 20 + 17 * int(i);
        EXPECT_GT(CountPixelsNear(objectives, W - 390, top, W - 160, top + 17, kWhite, 40), 12) << "line " << i;
        EXPECT_LT(CountPixelsNear(before, W - 390, top, W - 160, top + 17, kWhite, 40), 6)
            << "nothing there before, line " << i;
    }
    const int below = 20 + 17 * int(lines.size()) + 2;
    EXPECT_LT(CountPixelsNear(objectives, W - 390, below, W - 160, below + 15, kWhite, 40), 6) << "no line more";
    EXPECT_LT(CountPixelsNear(objectives, W - 420, 20, W - 392, 20 + 17 * int(lines.size()), kWhite, 40), 4)
        << "the lines start at x = W - 390";

    // A quest map left by the go button: the craft's quest-map move names the mission in
    // progress, once.
    ASSERT_NE(app.ownCraftHost, nullptr);
    uint32_t moved = 0;
    EXPECT_FALSE(app.ownCraftHost->PendingQuestMapMove(&moved)) << "nothing waits";
    window.questMapToFly = 3001;
    EXPECT_TRUE(app.ownCraftHost->PendingQuestMapMove(&moved));
    EXPECT_EQ(moved, kTimedMission);
    EXPECT_FALSE(app.ownCraftHost->PendingQuestMapMove(&moved)) << "the move is sent once";

    // ---- On foot beside the launch object, the mission-map button takes off ----
    EXPECT_LT(HudButtonPixels(objectives, W - 127, kTakeOff, kTakeOffHover), 100) << "no take-off button in flight";
    EXPECT_LT(HudButtonPixels(objectives, W - 252, kMissionMap, kMissionMapHover), 100);
    const size_t modeChanges = client.Count("T_FC_CHARACTER_CHANGE_CHARACTER_MODE");
    client.Release("walk.go");
    ASSERT_TRUE(client.StepUntil([&] { return app.characterMode != FALSE; }, 10000)) << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> onFoot = client.Capture("mission-on-foot");
    EXPECT_GT(HudButtonPixels(onFoot, W - 127, kTakeOff, kTakeOffHover), 1500) << "goshn at (W - 127, H - 72)";
    EXPECT_GT(HudButtonPixels(onFoot, W - 252, kMissionMap, kMissionMapHover), 1500)
        << "migon at (W - 252, H - 72): the mission in progress has a map";
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Count("T_FC_CHARACTER_CHANGE_CHARACTER_MODE") == modeChanges + 1; }, 10000))
        << client.Log();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_CHARACTER_CHANGE_CHARACTER_MODE").back()[2], 1) << "on foot";
    EXPECT_EQ(client.Count("T_FC_QUEST_MOVE_QUEST_MAP"), 0u);

    client.Click(W - 190, H - 57);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_QUEST_MOVE_QUEST_MAP") == 1; }, 15000))
        << client.Log();
    EXPECT_EQ(app.characterMode, FALSE) << "the pilot flies again";
    const auto modes = LoggedBodies(client.Log(), "T_FC_CHARACTER_CHANGE_CHARACTER_MODE");
    ASSERT_EQ(modes.size(), modeChanges + 2) << "one change on foot, one at the launch pad";
    const std::vector<uint8_t>& launch = modes.back();
    ASSERT_EQ(launch.size(), 16u);
    EXPECT_EQ(HexOf(launch).substr(0, 8), "50320000") << "character mode off";
    EXPECT_EQ(I16(launch, 4), kLaunchPadX) << "the launch pad's x";
    EXPECT_EQ(I16(launch, 8), kLaunchPadZ) << "the launch pad's z";
    const auto questMap = LoggedBodies(client.Log(), "T_FC_QUEST_MOVE_QUEST_MAP")[0];
    EXPECT_EQ(HexOf(questMap), "093d" + HexU32(kTimedMission)) << "the mission in progress, at the exit marker";
}

// On foot in Mira's city (map 1001) the mission window stays shut: no take-off or
// mission-map button on the HUD, though her mission has a map and her craft could take off;
// a press and release where either button would stand takes nothing off, and the menu bar's
// mission button opens no window while its inventory button beside it opens the inventory.
TEST(MissionClient, OnFootInTheCityTheMissionWindowAndItsButtonsStayShut)
{
    MissionClient client;
    std::string why;
    ASSERT_TRUE(client.StartInTheCity(&why)) << why;
    ClientTestHarness::EntryOptions entry;
    entry.cityBase = true;
    ASSERT_TRUE(client.Enter(&why, entry)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.interfaceRoot->mainInterface, nullptr);
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    CMissionWindow& window = client.Window();
    ASSERT_EQ(app.ship->mapIndex, 1001);

    client.Release("walk.go");
    ASSERT_TRUE(client.StepUntil([&] { return app.characterMode != FALSE && app.gameState == 7; }, 10000))
        << client.Log();
    // The open field fades in from the city base's black.
    ASSERT_TRUE(client.StepUntil([&] { return app.GetScreenFadeProgress() <= 0.0f; }, 10000));
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> onFoot = client.Capture("mission-city-on-foot");
    EXPECT_LT(HudButtonPixels(onFoot, W - 127, kTakeOff, kTakeOffHover), 100) << "no take-off button in the city";
    EXPECT_LT(HudButtonPixels(onFoot, W - 252, kMissionMap, kMissionMapHover), 100) << "no mission-map button";
    ASSERT_NE(g_pQuestManager, nullptr);
    ASSERT_EQ(g_pQuestManager->CurrentQuestNumber(), 5141) << "the mission of the plains in progress";

    // A press and release on the empty spots of the take-off and the mission-map button:
    // the pilot stays on foot, no take-off fade covers the screen and nothing goes out.
    const size_t modeChanges = client.Count("T_FC_CHARACTER_CHANGE_CHARACTER_MODE");
    const struct {
        const char* button;
        int x, y;
    } spots[] = {{"take-off", W - 65, H - 57}, {"mission-map", W - 190, H - 57}};
    for (const auto& spot : spots) {
        ASSERT_TRUE(client.MoveCursor(spot.x, spot.y));
        client.Step();
        const std::string shot = std::string("mission-city-") + spot.button;
        const std::vector<uint32_t> before = client.Capture((shot + "-before").c_str());
        client.Press(WM_LBUTTONDOWN, spot.x, spot.y);
        client.Press(WM_LBUTTONUP, spot.x, spot.y);
        for (int i = 0; i < 3; ++i)
            client.Step();
        const std::vector<uint32_t> after = client.Capture((shot + "-after").c_str());
        // The avatar turns as it idles, but the screen keeps its light: a take-off's fade
        // would start by covering it in black.
        EXPECT_GT(MeanLevel(after), 0.85 * MeanLevel(before)) << "the screen as it was, " << spot.button;
        EXPECT_LT(HudButtonPixels(after, W - 252, kMissionMap, kMissionMapHover), 100) << spot.button;
        EXPECT_NE(app.characterMode, FALSE) << "still on foot, " << spot.button;
        EXPECT_LE(app.GetScreenFadeProgress(), 0.0f) << "no take-off fade, " << spot.button;
    }
    // The walking pilot's next position report follows on the same link whatever the
    // clicks had sent: once it has arrived, nothing else came.
    const size_t moves = client.Count("T_FC_MOVE");
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_MOVE") > moves; }, 10000)) << client.Log();
    EXPECT_EQ(client.Count("T_FC_CHARACTER_CHANGE_CHARACTER_MODE"), modeChanges) << client.Log();
    EXPECT_EQ(client.Count("T_FC_QUEST_MOVE_QUEST_MAP"), 0u);

    // The menu bar's fourth button (mission) and then its first (inventory), at H - 13.
    client.Click(W - 251 + 3 * 50 + 23, H - 13);
    for (int i = 0; i < 5; ++i)
        client.Step();
    EXPECT_EQ(window.visible, 0) << "the mission button opens no mission window in the city";
    EXPECT_LT(BackgroundShare(client.Capture("mission-city-button")), 50) << "no misbak at (105, 102)";
    client.Click(W - 251 + 23, H - 13);
    EXPECT_TRUE(client.StepUntil([&] { return hud.left.type == 1; }, 5000)) << "the inventory button works there";
}

}  // namespace MissionClientTest
