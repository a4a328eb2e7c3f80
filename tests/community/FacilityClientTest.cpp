// The city facilities' pads of map 3001 in the running application against the stand-in
// under Wine. The goods agency's pad puts the craft inside: the entry asks for the own list
// (0x4806 {own number, 0}), the first tab button for list 1, the stand-in's listings fill
// the rows, OK buys the selected one (0x4804 {low 32 bits}), and an inventory item dropped
// on tab 0 is registered after boxes 24 and 47 (0x4800 {low 32 bits, price}) and leaves the
// inventory; a timed notice that goes by itself in the field stands still in there (the
// interface's clock does not run inside a building). Then the supply depot's pad: select-all and
// OK send one 0x400C {code, amount} per missing value in row order. Then the mission
// board's pad opens the board: a mission in progress shows as started, and abandoned (box
// 50's OK, 0x3D07 {the quest}) it loses the mark at once, before the server's answer. Last
// the occupation office's pad opens the office, which asks for the occupation (0x4905) and
// shows the pilot as its occupying master.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/HexText.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/GoodsAgencyWindow.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/ResupplyWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kInsideBuilding = 8;
constexpr uint64_t kHeldLaser = 1000000008ULL;   // the character's Twin Laser
constexpr uint32_t kListedVulcan = 7885011;       // data/sample/standin/auction.csv, list 1

class FacilityClient : public ClientTestHarness
{
public:
    FacilityClient() : ClientTestHarness("facility") {}

    bool Start(std::string* why)
    {
        const std::string data = TestEnv("YVEX_SOURCE_DIR") + "/data/sample/";
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_AUCTION", data + "standin/auction.csv"},
                                     {"YVEX_STANDIN_OCCUPATION", data + "standin/occupation.csv"}};
        // The depot keeper's "Depot Manifest", which ends at Captain Orrin's board, is in
        // progress at the entry; the answer to an abandoned mission comes late, so that what
        // the box's OK does itself is seen first.
        const std::string quests = Unix("facility-pads-quests.csv");
        std::ofstream(quests) << "2001,5132,1\n";
        setup.standin.environment.push_back({"YVEX_STANDIN_QUESTS", quests});
        setup.standin.script = "field hold T_FC_QUEST_DISCARD_QUEST_OK 30000\n";
        if (!ClientTestHarness::Start("facility-pads", setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    CCityFrame* Frame() const { return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr; }
    template <class W>
    W* Window(int kind) const
    {
        return Frame() != nullptr ? static_cast<W*>(Frame()->GetBuildingWindow(kind)) : nullptr;
    }

    void LandAt(int16_t x, int16_t z)
    {
        app.ship->SetState(5);
        const int16_t point[3] = {x, int16_t(app.ship->position[1]), z};
        app.fieldSocket->WriteMessage(T_FC_MOVE_LANDING_DONE, point, int(sizeof point));
    }

    void Press(UINT message, int x, int y)
    {
        SendMessageA(app.mainWindow, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    void Click(int x, int y)
    {
        Press(WM_MOUSEMOVE, x, y);
        Press(WM_LBUTTONDOWN, x, y);
        Press(WM_LBUTTONUP, x, y);
        Step();
    }

    CMessageBox* Box(int kind)
    {
        CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
        for (CMessageBox* box : boxes != nullptr ? boxes->boxes : std::vector<CMessageBox*>())
            if (box->kind == kind)
                return box;
        return nullptr;
    }

    // The OK answer of an open box (with a typed text for the input boxes), then its close.
    bool AnswerBox(int kind, const char* typed = nullptr)
    {
        CMessageBox* box = Box(kind);
        if (box == nullptr)
            return false;
        if (typed != nullptr)
            std::snprintf(box->input, sizeof box->input, "%s|", typed);
        box->OnAnswer(0);
        app.interfaceRoot->windows.messageBoxes->CloseBox(kind);
        return true;
    }

    void Leave()
    {
        const size_t before = Count("T_FC_EVENT_LEAVE_BUILDING");
        for (int press = 0; press < 4 && Count("T_FC_EVENT_LEAVE_BUILDING") == before; ++press) {
            SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x10001);
            SendMessageA(app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
            StepUntil([&] { return Count("T_FC_EVENT_LEAVE_BUILDING") != before; }, 1500);
        }
    }

    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }
};

TEST(FacilityClient, AgencyDepotAndBoardPads)
{
    FacilityClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);

    // In the field a notice with a one-second time-out goes by itself.
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    boxes->AddBox("One second", 39, 0, 0, 1, 0, 0, "");
    ASSERT_NE(client.Box(39), nullptr);
    EXPECT_TRUE(client.StepUntil([&] { return client.Box(39) == nullptr; }, 10000)) << "the notice never timed out";

    // ---- The goods agency ----
    client.LandAt(3700, 2500);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CGoodsAgencyWindow* agency = client.Window<CGoodsAgencyWindow>(15);
            return app.gameState == kInsideBuilding && agency != nullptr && agency->List(0).size() == 1;
        },
        20000))
        << "no agency list: state " << app.gameState << "\n" << client.Log();
    CGoodsAgencyWindow& agency = *client.Window<CGoodsAgencyWindow>(15);
    EXPECT_EQ(agency.currentTab, 0);
    // Inside the building the interface's clock stands still: the same notice is still
    // on screen after two seconds of frames; then its OK closes it.
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> bare = client.Capture("facility-agency-bare");
    boxes->AddBox("One second", 39, 0, 0, 1, 0, 0, "");
    for (int i = 0; i < 40; ++i)
        client.Step();
    CMessageBox* notice = client.Box(39);
    ASSERT_NE(notice, nullptr) << "the notice timed out inside the building";
    const std::vector<uint32_t> held = client.Capture("facility-agency-notice");
    ASSERT_EQ(bare.size(), size_t(800 * 600));
    ASSERT_EQ(held.size(), bare.size());
    int changed = 0;
    for (int y = notice->y; y < notice->y + notice->height; ++y)
        for (int x = notice->x; x < notice->x + notice->width; ++x)
            changed += bare[size_t(y) * 800 + size_t(x)] != held[size_t(y) * 800 + size_t(x)] ? 1 : 0;
    EXPECT_GT(changed, notice->width * notice->height / 2)
        << "the notice drawn at (" << notice->x << ", " << notice->y << ")";
    ASSERT_TRUE(client.AnswerBox(39));
    client.Step();
    auto asked = LoggedBodies(client.Log(), "T_FC_AUCTION_GET_ITEM_LIST");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(HexOf(asked[0]), "0648" + HexU32(app.ship->character.characterUniqueNumber) + "00000000");

    // The first tab button shows list 1: two listings, one of them enchanted.
    client.Click(40 + 249 + 20, 600 - 437);
    ASSERT_TRUE(client.StepUntil([&] { return agency.List(1).size() == 2; }, 10000)) << client.Log();
    EXPECT_EQ(agency.currentTab, 1);
    asked = LoggedBodies(client.Log(), "T_FC_AUCTION_GET_ITEM_LIST");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(HexOf(asked[1]), "0648" "00000000" "01000000");
    EXPECT_EQ(agency.List(1)[1].item->enchantCount, 1);
    EXPECT_EQ(agency.List(1)[0].price, 1234567);
    // The strip of list 1 (data/sample/interface/city-frame.txt, "staau1") at (L + 249, H - 444).
    client.Step();
    const std::vector<uint32_t> strip = client.Capture("facility-agency-list1");
    int stripPixels = 0;
    for (int y = 600 - 444 + 2; y < 600 - 444 + 12; ++y)
        for (int x = 40 + 249 + 2; x < 40 + 249 + 186; ++x)
            stripPixels += ChannelDistance(PixelAt(strip, x, y), 0x3C6A8C) <= 24;
    EXPECT_GT(stripPixels, 184 * 10 * 8 / 10) << "the agency's tab strip of list 1";

    // Row 0, then OK: the purchase of the Vulcan listed first, and the list asked again.
    client.Click(340, 600 - 410);
    EXPECT_EQ(agency.selected[1], 0);
    client.Click(418, 600 - 230);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_BUY_ITEM") == 1; }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_AUCTION_BUY_ITEM")[0]), "0448" + HexU32(kListedVulcan));
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_GET_ITEM_LIST") == 3; }, 10000))
        << client.Log();

    // Tab 0 (the fourth tab button), then the held Twin Laser dropped on the list.
    client.Click(40 + 249 + 141 + 20, 600 - 437);
    EXPECT_EQ(agency.currentTab, 0);
    CItemInstance* laser = app.ship->itemStore->FindByUniqueNumber(kHeldLaser);
    ASSERT_NE(laser, nullptr);
    InventoryCell cell;
    std::snprintf(cell.iconName, sizeof cell.iconName, "%08u", unsigned(laser->itemNumber));
    cell.item = laser;
    hud->SetDragItem(&cell, cell.iconName, 0, 0, 1);
    client.Press(WM_MOUSEMOVE, 350, 300);
    client.Press(WM_LBUTTONUP, 350, 300);
    client.Step();
    ASSERT_TRUE(client.AnswerBox(24)) << "no registration question";
    client.Step();
    hud->SetDragItem(nullptr, nullptr, 0, 0, 0);
    ASSERT_TRUE(client.AnswerBox(47, "2500")) << "no price box";
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->itemStore->FindByUniqueNumber(kHeldLaser) == nullptr; },
                                 10000))
        << client.Log();
    const auto registered = LoggedBodies(client.Log(), "T_FC_AUCTION_REGISTER_ITEM");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(HexOf(registered[0]), "0048" + HexU32(uint32_t(kHeldLaser)) + HexU32(2500));

    // ---- The supply depot ----
    client.Leave();
    ASSERT_TRUE(client.StepUntil([&] { return client.Frame()->buildingOpen == 0; }, 10000)) << client.Log();
    app.ship->character.hp = float(app.ship->character.hpMax) - 10.0f;
    app.ship->character.ep = float(app.ship->character.epMax) - 30.0f;
    const int64_t spi = hud->inventoryWindow != nullptr ? int64_t(hud->inventoryWindow->spiAmount) : app.heldSpiAmount;
    client.LandAt(3700, 2200);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CResupplyWindow* depot = client.Window<CResupplyWindow>(9);
            return app.gameState == kInsideBuilding && depot != nullptr && client.Frame()->buildingOpen == 1;
        },
        20000))
        << client.Log();
    CResupplyWindow& depot = *client.Window<CResupplyWindow>(9);
    EXPECT_EQ(depot.rows[0].missing, 10.0f);
    EXPECT_EQ(depot.rows[5].missing, 30.0f);
    client.Click(40 + 330, 600 - 510);   // select all
    EXPECT_EQ(depot.selectAll, 1);
    client.Step();
    ASSERT_GT(spi, depot.total) << "the pilot's SPI pays the depot";
    client.Click(40 + 350, 600 - 230);   // OK
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_SHOP_REQUEST_REPAIR") >= 2; }, 10000))
        << client.Log();
    const auto repairs = LoggedBodies(client.Log(), "T_FC_SHOP_REQUEST_REPAIR");
    EXPECT_EQ(HexOf(repairs.front()), "0c40" + HexU32(13) + HexU32(10));
    EXPECT_EQ(HexOf(repairs.back()), "0c40" + HexU32(15) + HexU32(30));
    EXPECT_EQ(depot.rows[0].position, 0) << "OK resets the sliders";

    // ---- The mission board ----
    client.Leave();
    ASSERT_TRUE(client.StepUntil([&] { return client.Frame()->buildingOpen == 0; }, 10000)) << client.Log();
    client.LandAt(3700, 1900);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CCityFrame* frame = client.Frame();
            return frame != nullptr && frame->panelMode == CCityFrame::kMissionBoard && frame->missionBoard &&
                   frame->missionBoard->renders > 2;
        },
        20000))
        << client.Log();
    const auto entered = LoggedBodies(client.Log(), "T_FC_EVENT_ENTER_BUILDING_OK");
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(HexOf(entered.back()), "0936" + HexU32(41) + HexU32(0));
    EXPECT_EQ(client.Frame()->buildingOpen, 1);
    // Captain Orrin's two missions (data/sample/quests/30missions.txt) stand on the board,
    // and the depot keeper's mission in progress that ends here after them.
    ASSERT_TRUE(client.StepUntil([&] { return client.Frame()->missionBoard->missions.size() == 3; }, 5000))
        << client.Frame()->missionBoard->missions.size() << " missions\n" << client.Log();
    std::vector<int32_t> offered;
    for (const auto& row : client.Frame()->missionBoard->missions)
        offered.push_back(row.second);
    EXPECT_EQ(offered, (std::vector<int32_t>{5130, 5131, 5132}));

    // "Depot Manifest", in progress, stands in the started colour (0x00FFFF, yellow) on the
    // third row while another row is chosen.
    CMissionBoardWindow& board = *client.Frame()->missionBoard;
    const int boardX = board.Left(), boardH = board.Bottom();
    constexpr int kManifestRow = 2;
    auto row = [&](int k) { client.Click(boardX + 60, boardH - 441 + 17 * k + 8); };
    auto rowPixels = [&](const std::vector<uint32_t>& shot, uint32_t rgb) {
        const int top = boardH - 441 + 17 * kManifestRow;
        return CountPixelsNear(shot, boardX + 32, top, boardX + 203, top + 15, rgb, 40);
    };
    constexpr uint32_t kStartedRgb = 0xFFFF00, kOfferedRgb = 0x8080FF;
    EXPECT_EQ(board.started[kManifestRow], 1);
    row(0);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> started = client.Capture("board-started");
    EXPECT_GT(rowPixels(started, kStartedRgb), 10) << "the started mission in yellow";

    // Abandoned through the cancel button and box 50's OK: the discard request, and the
    // row's started mark goes at once (the server's answer is held back).
    row(kManifestRow);
    client.Click(boardX + 425, boardH - 234);
    CMessageBox* abandon = client.Box(50);
    ASSERT_NE(abandon, nullptr) << "no abandon question";
    client.Click(abandon->x + abandon->width / 2 - 23, abandon->y + abandon->height - 27);
    ASSERT_EQ(client.Box(50), nullptr) << "the OK button answered the box";
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_QUEST_DISCARD_QUEST") == 1; }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_QUEST_DISCARD_QUEST").back()), "073d" + HexU32(5132));
    row(0);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> abandoned = client.Capture("board-abandoned");
    ASSERT_EQ(client.Log().find("-> T_FC_QUEST_DISCARD_QUEST_OK"), std::string::npos)
        << "the server's answer came before the check";
    EXPECT_EQ(board.started[kManifestRow], 0);
    EXPECT_EQ(rowPixels(abandoned, kStartedRgb), 0) << "no started mark on the abandoned row";
    EXPECT_GT(rowPixels(abandoned, kOfferedRgb), 10) << "the row in the offered colour";

    // ---- The occupation office ----
    client.Leave();
    ASSERT_TRUE(client.StepUntil([&] { return client.Frame()->buildingOpen == 0; }, 10000)) << client.Log();
    client.LandAt(3700, 2800);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CCityOccupationWindow* office = client.Window<CCityOccupationWindow>(16);
            return office != nullptr && client.Frame()->buildingOpen == 1 && office->masterNumber != 0;
        },
        20000))
        << client.Log();
    EXPECT_GE(client.Count("T_FC_CITYWAR_GET_OCCUPYINFO"), 1u);
    CCityOccupationWindow& office = *client.Window<CCityOccupationWindow>(16);
    EXPECT_EQ(office.masterNumber, app.ship->character.characterUniqueNumber) << "the pilot holds the city";
    EXPECT_EQ(office.record.buildingIndex, 44u);

    // The master's date box (kind 67) accepts the next defence date as its earliest time,
    // and refuses a year before it.
    ASSERT_NE(office.nextYear, 0);
    struct DateCase {
        int yearShift;
        size_t sent;
    } dates[] = {{-1, 0}, {0, 1}};
    for (const DateCase& d : dates) {
        app.interfaceRoot->windows.messageBoxes->AddBox("Next brigade fight", 67, 0, 0, 0, 0, 0, "");
        CMessageBox* box = client.Box(67);
        ASSERT_NE(box, nullptr);
        std::snprintf(box->input, sizeof box->input, "%04d%02d%02d%02d%02d_", office.nextYear + d.yearShift,
                      office.nextMonth, office.nextDay, office.nextHour, office.nextMinute);
        box->OnAnswer(0);
        app.interfaceRoot->windows.messageBoxes->CloseBox(67);
        client.StepUntil([&] { return client.Count("T_FC_CITYWAR_SET_SETTINGTIME") == d.sent; }, 5000);
        for (int i = 0; i < 5; ++i)
            client.Step();
        ASSERT_EQ(client.Count("T_FC_CITYWAR_SET_SETTINGTIME"), d.sent) << "year " << office.nextYear + d.yearShift;
    }
    const std::vector<uint8_t> date = LoggedBodies(client.Log(), "T_FC_CITYWAR_SET_SETTINGTIME")[0];
    ASSERT_EQ(date.size(), 2u + 8u);
    EXPECT_EQ(date[2] | date[3] << 8, office.nextYear);
    EXPECT_EQ(date[4], office.nextMonth);
    EXPECT_EQ(date[5], office.nextDay);
    EXPECT_EQ(date[6], office.nextHour);
    EXPECT_EQ(date[7], office.nextMinute);
}
}  // namespace
