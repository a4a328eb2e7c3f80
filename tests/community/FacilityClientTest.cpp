// The city facilities' pads of map 3001 in the running application against the stand-in
// under Wine, played as a pilot plays them: the stand-in's warp puts the craft over a pad,
// C lands it there and the landing takes it inside.
//
// A summon question (box 88, ten seconds) that the server opens stands still inside a
// building (the interface's clock does not run there) and goes by itself in the field.
// The goods agency stands beside the inventory: its tabs, rows and buttons right of the
// shop marker, the inventory in its building layout left of it, neither over the other.
// The entry asks for the own list (0x4806 {own number, 0}), the first tab button for list
// 1, the stand-in's listings fill the rows and OK buys the selected one (0x4804 {low 32
// bits}). On tab 0 a worn item dragged onto the list is refused with box 39, and a carried
// one dragged there asks box 24, whose OK asks the price in box 47: typed and confirmed it
// registers the item (0x4800 {low 32 bits, price}), the answer asks for list 0 again and
// the item leaves the inventory. Leaving the building clears the building layout's marks.
// The supply depot's select-all and OK send one 0x400C {code, amount} per missing value in
// row order. The mission board shows a mission in progress as started, and abandoned (box
// 50's OK, 0x3D07 {the quest}) it loses the mark at once, before the server's answer. The
// occupation office asks for the occupation (0x4905), shows the pilot as its occupying
// master, and the master's date line asks for the next defence date (box 67): a year
// before the earliest date is refused, the earliest date itself is sent. Last an item shop
// of kind 4, which draws nothing, takes no click either.
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "handlers/SkillBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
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
constexpr uint64_t kHeldLaser = 1000000008ULL;   // the character's Twin Laser, in the grid
constexpr uint64_t kWornVulcan = 1000000001ULL;  // worn in the standard weapon cell (2)
constexpr uint32_t kListedVulcan = 7885011;      // data/sample/standin/auction.csv, list 1
constexpr uint32_t kAgencyPrice = 2500;
// The facility pads of map 3001 (data/sample/maps/3001-objects.csv), and a height a little
// over each: the board's pad lies on a rise (its top some 465 high), the others lower (275
// to 375).
constexpr int16_t kPadsX = 3700, kBoardPadZ = 1900, kDepotPadZ = 2200, kAgencyPadZ = 2500, kOfficePadZ = 2800;
constexpr int16_t kOverPads = 390, kOverBoardPad = 480;
constexpr int kSummonBox = 88;
// The building layout's strip at 800 x 600: L = (800 - 720) / 2, the inventory from
// (L, H - 477), the agency and the item shops right of the shop marker at L + 426.
constexpr int L = 40, H = 600, kInventoryTop = H - 477;
// The sample pictures' colours (data/sample/interface/city-frame.txt, item-windows.txt).
constexpr uint32_t kOwnListStrip = 0x8C6A3C;      // "staau0"
constexpr uint32_t kSaleListStrip = 0x3C6A8C;     // "staau1"
constexpr uint32_t kRowColour = 0x46E371;         // "auslot"
constexpr uint32_t kOkColour = 0x9EA24E;          // "sauok3"
constexpr uint32_t kCancelColour = 0xA4613C;      // "shmcan03"
constexpr uint32_t kInventorySlotColour = 0x5E2A71;   // "itemsl", under every grid cell
constexpr uint32_t kPreviewControlColour = 0x3D5C1E;  // "innom"

// The sample city's supply depot (data/sample/gamedata/buildings.csv): an item shop of
// kind 4, which the city frame draws nothing for.
BuildingNpcInfo SupplyDepotRecord()
{
    BuildingNpcInfo record{};
    record.buildingIndex = 13;
    std::snprintf(record.buildingName, sizeof record.buildingName, "%s", "Supply Depot");
    record.buildingKind = 4;
    record.mapIndex = 1001;
    record.npcIndex = 113;
    std::snprintf(record.npcName, sizeof record.npcName, "%s", "Odo");
    std::snprintf(record.talkText, sizeof record.talkText, "%s", "Supplies for long flights.");
    return record;
}

// Another pilot's summons: the question the server puts to the own pilot (box 88).
std::string SummonHex()
{
    MsgFcSkillConfirmUse summon{};
    std::snprintf(summon.summonerName, sizeof summon.summonerName, "%s", "Orrin");
    return HexOfRecord(summon);
}

class FacilityClient : public ClientTestHarness
{
public:
    FacilityClient() : ClientTestHarness("facility") {}

    bool Start(std::string* why)
    {
        const std::string data = TestEnv("YVEX_SOURCE_DIR") + "/data/sample/";
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_AUCTION", data + "standin/auction.csv"},
                                     {"YVEX_STANDIN_OCCUPATION", data + "standin/occupation.csv"},
                                     {"YVEX_STANDIN_SHOPS", data + "gamedata/shops.csv"}};
        // The depot keeper's "Depot Manifest", which ends at Captain Orrin's board, is in
        // progress at the entry; the answer to an abandoned mission comes late, so that what
        // the box's OK does itself is seen first.
        const std::string quests = Unix("facility-pads-quests.csv");
        std::ofstream(quests) << "2001,5132,1\n";
        setup.standin.environment.push_back({"YVEX_STANDIN_QUESTS", quests});
        const float tax = 5.0f;
        setup.standin.script = "field hold T_FC_QUEST_DISCARD_QUEST_OK 30000\n" +
                               itemplay::WarpStep("agency-pad", kPadsX, kOverPads, kAgencyPadZ) +
                               "field wait-file summon-agency\n"
                               "field send T_FC_SKILL_CONFIRM_USE " + SummonHex() + "\n"
                               "field wait-file summon-field\n"
                               "field send T_FC_SKILL_CONFIRM_USE " + SummonHex() + "\n" +
                               itemplay::WarpStep("depot-pad", kPadsX, kOverPads, kDepotPadZ) +
                               itemplay::WarpStep("board-pad", kPadsX, kOverBoardPad, kBoardPadZ) +
                               itemplay::WarpStep("office-pad", kPadsX, kOverPads, kOfficePadZ) +
                               "field wait-file supply-depot\n"
                               "field send T_FC_EVENT_ENTER_BUILDING " + HexOfRecord(SupplyDepotRecord()) +
                               HexOfRecord(tax) + "\n";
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

    void Click(int x, int y) { itemplay::Click(*this, x, y); }
    CMessageBox* Box(int kind) { return itemplay::OpenBox(app, kind); }

    // Escape until the building's leave goes out, then the frame closed, and the craft's
    // lock after the leave run out: a warp during the lock sets the landed craft going.
    bool Leave()
    {
        const size_t before = Count("T_FC_EVENT_LEAVE_BUILDING");
        return itemplay::EscapeUntilLeft(*this, [&] { return Count("T_FC_EVENT_LEAVE_BUILDING") > before; }) &&
               StepUntil([&] { return Frame()->buildingOpen == 0 && app.gameState != kInsideBuilding; }, 10000) &&
               StepUntil([&] { return app.ship->takeoffLock <= 0.0f; }, 5000);
    }

    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }
    // Messages of a type the stand-in sent.
    size_t Received(const std::string& name)
    {
        const std::string log = Log(), needle = "-> " + name + " (";
        size_t n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    }

    // Pixels of a box in the frame whose colour differs between two captures.
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1)
    {
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                changed += a[size_t(y) * kWidth + size_t(x)] != b[size_t(y) * kWidth + size_t(x)] ? 1 : 0;
        return changed;
    }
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

    // ---- The goods agency ----
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "agency-pad", kPadsX, kAgencyPadZ)) << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CGoodsAgencyWindow* agency = client.Window<CGoodsAgencyWindow>(15);
            return app.gameState == kInsideBuilding && agency != nullptr && agency->List(0).size() == 1;
        },
        20000))
        << "no agency list: state " << app.gameState << "\n" << client.Log();
    CGoodsAgencyWindow& agency = *client.Window<CGoodsAgencyWindow>(15);
    EXPECT_EQ(agency.currentTab, 0);
    auto asked = LoggedBodies(client.Log(), "T_FC_AUCTION_GET_ITEM_LIST");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(HexOf(asked[0]), "0648" + HexU32(app.ship->character.characterUniqueNumber) + "00000000");

    // The agency's tab strip, rows and buttons right of the shop marker, the inventory's
    // grid and preview control in its building layout left of it: each on screen, and
    // neither's pictures over the other's grid or rows (an icon's pixel may match a colour;
    // a picture puts hundreds there). The pointer rests away from both.
    ASSERT_TRUE(client.MoveCursor(760, 80));
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> bare = client.Capture("facility-agency-bare");
    ASSERT_EQ(bare.size(), size_t(ClientTestHarness::kWidth * ClientTestHarness::kHeight));
    struct Shown {
        const char* what;
        int x0, y0, x1, y1;
        uint32_t colour;
        int more;   // pixels of the colour the rectangle holds more than
    };
    const Shown shown[] = {
        {"the own list's tab strip at (L + 479, H - 453)", L + 481, H - 451, L + 665, H - 441, kOwnListStrip, 1400},
        {"the empty rows 1 to 4 from (L + 485, H - 399)", L + 487, H - 397, L + 640, H - 257, kRowColour, 16000},
        {"OK at (L + 591, H - 246)", L + 593, H - 244, L + 624, H - 232, kOkColour, 300},
        {"cancel at (L + 628, H - 246)", L + 630, H - 244, L + 661, H - 232, kCancelColour, 300},
        {"the inventory's grid slots from (L + 309, T + 30)", L + 309, kInventoryTop + 30, L + 405,
         kInventoryTop + 222, kInventorySlotColour, 400},
        {"the inventory's preview control at (L + 16, T + 207)", L + 18, kInventoryTop + 209, L + 61,
         kInventoryTop + 243, kPreviewControlColour, 1200},
    };
    for (const Shown& s : shown)
        EXPECT_GT(CountPixelsNear(bare, s.x0, s.y0, s.x1, s.y1, s.colour, 12), s.more) << s.what;
    for (uint32_t agencyColour : {kOwnListStrip, kRowColour, kOkColour, kCancelColour})
        EXPECT_LT(CountPixelsNear(bare, L + 309, kInventoryTop + 30, L + 405, kInventoryTop + 222, agencyColour, 4),
                  20)
            << "agency colour " << std::hex << agencyColour << " over the inventory's grid";
    for (uint32_t inventoryColour : {kInventorySlotColour, kPreviewControlColour})
        EXPECT_LT(CountPixelsNear(bare, L + 487, H - 397, L + 640, H - 257, inventoryColour, 4), 20)
            << "inventory colour " << std::hex << inventoryColour << " over the agency's rows";
    // The inventory's building layout marks the box manager's wide panel frame and the
    // craft's in-building preview while it draws.
    EXPECT_EQ(hud->LeftFrameWide(), 1);
    EXPECT_EQ(app.ship->previewEnabled, 1);

    // Inside the building the interface's clock stands still: the server's summon question
    // is still on screen after twelve seconds of frames; then its cancel refuses it.
    client.GoOn("summon-agency");
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(kSummonBox) != nullptr; }, 10000)) << client.Log();
    for (int i = 0; i < 60; ++i)
        client.Step(0.2f);
    CMessageBox* summon = client.Box(kSummonBox);
    ASSERT_NE(summon, nullptr) << "the summon question timed out inside the building";
    const std::vector<uint32_t> held = client.Capture("facility-agency-summon");
    EXPECT_GT(FacilityClient::Changed(bare, held, summon->x, summon->y, summon->x + summon->width,
                                      summon->y + summon->height),
              summon->width * summon->height / 2)
        << "the question drawn at (" << summon->x << ", " << summon->y << ")";
    ASSERT_TRUE(itemplay::ClickBoxCancel(client, kSummonBox));
    EXPECT_EQ(client.Box(kSummonBox), nullptr);

    // The first tab button shows list 1: two listings, one of them enchanted.
    client.Click(L + 479 + 20, H - 446);
    ASSERT_TRUE(client.StepUntil([&] { return agency.List(1).size() == 2; }, 10000)) << client.Log();
    EXPECT_EQ(agency.currentTab, 1);
    asked = LoggedBodies(client.Log(), "T_FC_AUCTION_GET_ITEM_LIST");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(HexOf(asked[1]), "0648" "00000000" "01000000");
    EXPECT_EQ(agency.List(1)[1].item->enchantCount, 1);
    EXPECT_EQ(agency.List(1)[0].price, 1234567);
    client.Step();
    const std::vector<uint32_t> strip = client.Capture("facility-agency-list1");
    EXPECT_GT(CountPixelsNear(strip, L + 481, H - 451, L + 665, H - 441, kSaleListStrip, 12), 184 * 10 * 8 / 10)
        << "the agency's tab strip of list 1";

    // Row 0, then OK: the purchase of the Vulcan listed first, and the list asked again.
    client.Click(L + 530, H - 419);
    EXPECT_EQ(agency.selected[1], 0);
    client.Click(L + 600, H - 239);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_BUY_ITEM") == 1; }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_AUCTION_BUY_ITEM")[0]), "0448" + HexU32(kListedVulcan));
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_GET_ITEM_LIST") == 3; }, 10000))
        << client.Log();

    // Tab 0 (the fourth tab button) asks for the own list. The worn Vulcan, dragged from
    // its equipment cell onto the list, is refused with the notice box, and its OK closes
    // it; nothing is sent.
    client.Click(L + 479 + 141 + 20, H - 446);
    EXPECT_EQ(agency.currentTab, 0);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_GET_ITEM_LIST") == 4; }, 10000))
        << client.Log();
    ASSERT_NE(app.ship->itemStore->FindByUniqueNumber(kWornVulcan), nullptr);
    itemplay::Drag(client, L + 17 + 14, kInventoryTop + 68 + 14, L + 560, H - 300);
    CMessageBox* refused = client.Box(39);
    ASSERT_NE(refused, nullptr) << "no refusal of the worn item";
    EXPECT_STREQ(refused->text, "Equipped items cannot be sold.");
    client.Step();
    const std::vector<uint32_t> notice = client.Capture("facility-agency-worn");
    EXPECT_GT(FacilityClient::Changed(bare, notice, refused->x, refused->y, refused->x + refused->width,
                                      refused->y + refused->height),
              refused->width * refused->height / 2)
        << "the notice drawn at (" << refused->x << ", " << refused->y << ")";
    EXPECT_EQ(hud->dragItem, nullptr) << "the drag ended with the drop";
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 39));
    EXPECT_EQ(client.Box(39), nullptr);
    EXPECT_EQ(client.Box(24), nullptr);

    // The carried Twin Laser dragged from its grid cell onto the list: the registration
    // question, its OK the price box, 2500 typed and OK register it.
    int laserX = 0, laserY = 0;
    ASSERT_TRUE(itemplay::InventoryCellPoint(client, kHeldLaser, &laserX, &laserY));
    itemplay::Drag(client, laserX, laserY, L + 560, H - 300);
    CMessageBox* question = client.Box(24);
    ASSERT_NE(question, nullptr) << "no registration question";
    EXPECT_NE(std::string(question->text).find("Would you like to enter this to Twin Laser goods agency shop??"),
              std::string::npos)
        << question->text;
    EXPECT_EQ(hud->dragItem, nullptr) << "the drag ended with the drop";
    EXPECT_EQ(client.Count("T_FC_AUCTION_REGISTER_ITEM"), 0u) << "the question comes first";
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 24));
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(47) != nullptr; }, 5000)) << "no price box";
    itemplay::Type(client, std::to_string(kAgencyPrice));
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 47));
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_REGISTER_ITEM") == 1; }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_AUCTION_REGISTER_ITEM")[0]),
              "0048" + HexU32(uint32_t(kHeldLaser)) + HexU32(kAgencyPrice));
    // The answer asks for the own list again and the item leaves the inventory.
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_AUCTION_GET_ITEM_LIST") == 5; }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_AUCTION_GET_ITEM_LIST")[4]),
              "0648" + HexU32(app.ship->character.characterUniqueNumber) + "00000000");
    EXPECT_NE(client.Log().find("-> T_FC_AUCTION_REGISTER_ITEM_OK"), std::string::npos);
    EXPECT_TRUE(client.StepUntil([&] { return app.ship->itemStore->FindByUniqueNumber(kHeldLaser) == nullptr; },
                                 10000))
        << client.Log();

    // Leaving clears the building layout's marks.
    ASSERT_TRUE(client.Leave()) << client.Log();
    EXPECT_EQ(hud->LeftFrameWide(), 0);
    EXPECT_EQ(app.ship->previewEnabled, 0);

    // Out in the field, on the pad, the same summon question goes by itself.
    client.GoOn("summon-field");
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(kSummonBox) != nullptr; }, 10000)) << client.Log();
    bool gone = false;
    for (int i = 0; i < 80 && !gone; ++i) {
        client.Step(0.2f);
        gone = client.Box(kSummonBox) == nullptr;
    }
    EXPECT_TRUE(gone) << "the summon question never timed out in the field";

    // ---- The supply depot ----
    app.ship->character.hp = float(app.ship->character.hpMax) - 10.0f;
    app.ship->character.ep = float(app.ship->character.epMax) - 30.0f;
    const int64_t spi = hud->inventoryWindow != nullptr ? int64_t(hud->inventoryWindow->spiAmount) : app.heldSpiAmount;
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "depot-pad", kPadsX, kDepotPadZ)) << client.Log();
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
    client.Click(L + 330, H - 510);   // select all
    EXPECT_EQ(depot.selectAll, 1);
    client.Step();
    ASSERT_GT(spi, depot.total) << "the pilot's SPI pays the depot";
    client.Click(L + 350, H - 230);   // OK
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_SHOP_REQUEST_REPAIR") >= 2; }, 10000))
        << client.Log();
    const auto repairs = LoggedBodies(client.Log(), "T_FC_SHOP_REQUEST_REPAIR");
    EXPECT_EQ(HexOf(repairs.front()), "0c40" + HexU32(13) + HexU32(10));
    EXPECT_EQ(HexOf(repairs.back()), "0c40" + HexU32(15) + HexU32(30));
    EXPECT_EQ(depot.rows[0].position, 0) << "OK resets the sliders";
    ASSERT_TRUE(client.Leave()) << client.Log();

    // ---- The mission board ----
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "board-pad", kPadsX, kBoardPadZ)) << client.Log();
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
    ASSERT_NE(client.Box(50), nullptr) << "no abandon question";
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 50));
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
    ASSERT_TRUE(client.Leave()) << client.Log();
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "office-pad", kPadsX, kOfficePadZ)) << client.Log();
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

    // The master's click on the date line (the second) asks for the next defence date (box
    // 67), which takes the earliest date and refuses a year before it.
    ASSERT_NE(office.nextYear, 0);
    struct DateCase {
        int yearShift;
        size_t sent;
    } dates[] = {{-1, 0}, {0, 1}};
    for (const DateCase& d : dates) {
        client.Click(office.Left() + 100, office.Height() - 430 + 20 * 2 + 7);
        ASSERT_TRUE(client.StepUntil([&] { return client.Box(67) != nullptr; }, 5000)) << "no date box";
        char typed[32];
        std::snprintf(typed, sizeof typed, "%04d%02d%02d%02d%02d", office.nextYear + d.yearShift, office.nextMonth,
                      office.nextDay, office.nextHour, office.nextMinute);
        itemplay::Type(client, typed);
        ASSERT_TRUE(itemplay::ClickBoxOk(client, 67));
        client.StepUntil([&] { return client.Count("T_FC_CITYWAR_SET_SETTINGTIME") == d.sent; }, 5000);
        for (int i = 0; i < 5; ++i)
            client.Step();
        ASSERT_EQ(client.Count("T_FC_CITYWAR_SET_SETTINGTIME"), d.sent) << "typed " << typed;
    }
    const std::vector<uint8_t> date = LoggedBodies(client.Log(), "T_FC_CITYWAR_SET_SETTINGTIME")[0];
    ASSERT_EQ(date.size(), 2u + 8u);
    EXPECT_EQ(date[2] | date[3] << 8, office.nextYear);
    EXPECT_EQ(date[4], office.nextMonth);
    EXPECT_EQ(date[5], office.nextDay);
    EXPECT_EQ(date[6], office.nextHour);
    EXPECT_EQ(date[7], office.nextMinute);
    ASSERT_TRUE(client.Leave()) << client.Log();

    // ---- An item shop of kind 4 ----
    // Out of the office, the server takes the landed craft into the city's supply shop,
    // whose goods arrive; the frame draws nothing for its kind, and a click on its first row
    // and on OK, where the shops' rows and OK stand, buys nothing.
    const size_t goodsLists = client.Received("T_FC_SHOP_PUT_ITEM_DONE");
    client.GoOn("supply-depot");
    ASSERT_TRUE(client.StepUntil(
        [&] {
            return app.gameState == kInsideBuilding && client.Window<CUiWindow>(4) != nullptr &&
                   client.Received("T_FC_SHOP_PUT_ITEM_DONE") > goodsLists;
        },
        20000))
        << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> empty = client.Capture("facility-supply-shop");
    EXPECT_LT(CountPixelsNear(empty, L + 479, H - 453, L + 660, H - 230, kRowColour, 4), 500) << "no rows drawn";
    EXPECT_LT(CountPixelsNear(empty, L, kInventoryTop, L + 426, H - 202, kInventorySlotColour, 4), 500)
        << "no inventory drawn";
    client.Click(L + 560, H - 417);   // where the first row stands
    client.Click(L + 608, H - 238);   // where OK stands
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(client.Count("T_FC_SHOP_BUY_ITEM"), 0u) << "a click reached the shop nobody sees";
    ASSERT_TRUE(client.Leave()) << client.Log();
}
}  // namespace
