// The warehouse and the skill school in the running application against the stand-in under
// Wine, played by a member account (its premium card gives the larger capacities and the
// warehouse's tabs). The stand-in's warp puts the craft over map 3001's warehouse pad, and
// stopped there with B, C lands it and puts it inside (game state 8): the store's grid is
// drawn from (497, 182) beside the inventory with its count out of 120 (the inventory's out
// of 80), an inventory item dropped on it is deposited and a grid item dropped on the
// inventory withdrawn (0x4204 in the stand-in's log, the item changing sides), the second
// character's tab lists that character's long store, whose scroll bar's thumb drags it by
// rows, and the brigade log tab lists the stand-in's log. Then the skill school's pad,
// reached the same way: its rows from (295, 174) beside the character's skill panel and the
// SPI amount, one skill bought (0x4005).
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "interface/HudImageCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/SkillShopWindow.h"
#include "windows/items/WarehouseWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kInsideBuilding = 8;
// The warehouse's and the skill school's pads of map 3001 (data/sample/maps/3001-objects.csv),
// and a height some 50 over the ground there.
constexpr int16_t kStorePadX = 1900, kSchoolPadX = 2900, kStorePadsZ = 2900, kOverStorePads = 315;
constexpr uint64_t kHeldLaser = 1000000008ULL;       // the character's Twin Laser
constexpr uint64_t kStoredVulcan = 3000000001ULL;    // the warehouse's Vulcan Mk1
// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kStoreTabColour = 0x2F4A5E;
constexpr uint32_t kLogTabColour = 0x5E2F3C;
constexpr uint32_t kSkillRowColour = 0x527A3A;
constexpr uint32_t kSkillTabColour = 0x8C5A3C;
constexpr uint32_t kSecondTabColour = 0x4A2F5E;   // "store01"
constexpr uint32_t kThumbColour = 0x6C88B0;       // the framework's "c_scrlb"
constexpr uint32_t kSpiColour = 0x1BA3C9;         // "spi" (item-windows.txt)

// The texts every HUD canvas of the run drew, in any frame since they were last cleared.
std::set<std::string>& DrawnTexts()
{
    static std::set<std::string> texts;
    return texts;
}

// The client's own canvas, noting each text line it is given before drawing it.
class TextNotingCanvas : public CHudCanvas
{
public:
    explicit TextNotingCanvas(std::unique_ptr<CHudCanvas> inner) : inner_(std::move(inner)) {}
    int ScreenWidth() const override { return inner_->ScreenWidth(); }
    int ScreenHeight() const override { return inner_->ScreenHeight(); }
    bool ImageSize(const char* name, int* width, int* height) override { return inner_->ImageSize(name, width, height); }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source, float scaleX,
                   float scaleY) override
    {
        inner_->DrawImage(name, x, y, colour, source, scaleX, scaleY);
    }
    void DrawImageTurned(const char* name, float x, float y, float centreX, float centreY, float angle, float scale,
                         const HudRect* source, uint32_t colour) override
    {
        inner_->DrawImageTurned(name, x, y, centreX, centreY, angle, scale, source, colour);
    }
    void PaintImage(const char* name, int width, int height, const uint32_t* argb) override
    {
        inner_->PaintImage(name, width, height, argb);
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        DrawnTexts().insert(text);
        inner_->DrawTextLine(slot, x, y, text, colour);
    }
    int TextWidth(const char* text) override { return inner_->TextWidth(text); }
    int TextWidthInSlot(int slot, const char* text) override { return inner_->TextWidthInSlot(slot, text); }
    void SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height) override
    {
        inner_->SetTextFont(slot, pointSize, fontFlags, outline, width, height);
    }
    void BeginBatch() override { inner_->BeginBatch(); }
    void Flush() override { inner_->Flush(); }
    void EndBatch() override { inner_->EndBatch(); }
    int32_t RestoreDeviceObjects() override { return inner_->RestoreDeviceObjects(); }
    int32_t InvalidateDeviceObjects() override { return inner_->InvalidateDeviceObjects(); }
    int32_t DeleteDeviceObjects() override { return inner_->DeleteDeviceObjects(); }

private:
    std::unique_ptr<CHudCanvas> inner_;
};

// The run's accounts: the pilot's two characters, Lyra (2001) and Orrin (2002), become the
// first two of the member account (1002, premium card), before its Vesna (2101).
bool MovePilotsToTheMember(const std::string& work)
{
    const std::string path = work + "/standin/accounts.csv";
    std::istringstream lines(ReadTextFile(path));
    std::string line, kept, moved;
    const std::string pilot = "pilot,sample,1001,0,";
    while (std::getline(lines, line)) {
        if (line.rfind(pilot, 0) == 0) {
            moved += "member,sample,1002,1," + line.substr(pilot.size()) + "\n";
            continue;
        }
        if (line.rfind("member,", 0) == 0 && !moved.empty()) {
            kept += moved;
            moved.clear();
        }
        kept += line + "\n";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kept;
    return moved.empty() && kept.find("member,sample,1002,1,2001,Lyra,") != std::string::npos && bool(out);
}

// The sample warehouses, and a long store of Orrin's: 48 more items, ten each of four
// kinds (so a scrolled grid starts with another item) and eight cards.
bool WriteWarehouses(const std::string& work)
{
    std::string rows = ReadTextFile(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/warehouse.csv");
    const uint32_t items[5] = {7000010, 7000020, 7000030, 7010010, 7060010};
    for (int i = 0; i < 48; ++i)
        rows += "1,2002," + std::to_string(3000000300u + unsigned(i)) + "," + std::to_string(items[i / 10]) + ",1\n";
    std::ofstream out(work + "/warehouse-tabs.csv", std::ios::binary | std::ios::trunc);
    out << rows;
    return bool(out);
}

class StoreClient : public ClientTestHarness
{
public:
    StoreClient() : ClientTestHarness("store") {}

    bool Start(std::string* why)
    {
        const std::string data = TestEnv("YVEX_SOURCE_DIR") + "/data/sample/";
        ClientRunSetup setup;
        setup.account = "member";
        // Lyra leads the sample brigade 7: her record carries its number.
        setup.standin.environment = {{"YVEX_STANDIN_SHOPS", data + "gamedata/shops.csv"},
                                     {"YVEX_STANDIN_WAREHOUSE", Unix("store-pads/warehouse-tabs.csv")},
                                     {"YVEX_STANDIN_GUILDLOG", data + "standin/guildlog.csv"},
                                     {"YVEX_STANDIN_BRIGADE", data + "standin/brigade.csv"}};
        // The server's warps put the craft over the warehouse's pad, then the school's.
        setup.standin.script = itemplay::WarpStep("store-pad", kStorePadX, kOverStorePads, kStorePadsZ) +
                               itemplay::WarpStep("school-pad", kSchoolPadX, kOverStorePads, kStorePadsZ);
        setup.standin.prepare = [](const std::string& work, const std::string&, std::string* reason) {
            if (MovePilotsToTheMember(work) && WriteWarehouses(work))
                return true;
            *reason = "the run's accounts and warehouses could not be written";
            return false;
        };
        if (!ClientTestHarness::Start("store-pads", setup, why))
            return false;
        UseInterfacePictures();
        // The HUD's canvases note the texts they draw (made at the game's start, after this).
        g_hudCanvasFactory = [](CGameData* archive) -> std::unique_ptr<CHudCanvas> {
            return std::make_unique<TextNotingCanvas>(CHudImageCanvas::Make(archive));
        };
        return true;
    }

    CCityFrame* Frame() const { return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr; }
    CWarehouseWindow* Warehouse() const
    {
        return Frame() != nullptr ? static_cast<CWarehouseWindow*>(Frame()->GetBuildingWindow(13)) : nullptr;
    }
    CSkillShopWindow* SkillShop() const
    {
        return Frame() != nullptr ? static_cast<CSkillShopWindow*>(Frame()->GetBuildingWindow(14)) : nullptr;
    }

    void Press(UINT message, int x, int y) { itemplay::Mouse(app, message, x, y); }
    void Click(int x, int y) { itemplay::Click(*this, x, y); }

    bool Ready() { return StepUntil([&] { return app.waitMarkHidden == 1; }, 10000); }
    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }

    // The texts drawn in a few frames from now.
    std::set<std::string> TextsOfNextFrames()
    {
        DrawnTexts().clear();
        for (int i = 0; i < 3; ++i)
            Step();
        return DrawnTexts();
    }
};

// Whether a text "N/80" (the inventory's count out of the larger capacity) was drawn.
bool HasInventoryCount(const std::set<std::string>& texts, int capacity)
{
    for (const std::string& text : texts) {
        const size_t slash = text.find('/');
        if (slash != std::string::npos && slash > 0 && text.substr(slash + 1) == std::to_string(capacity) &&
            text.find_first_not_of("0123456789") == slash)
            return true;
    }
    return false;
}

TEST(StoreClient, WarehouseDepositWithdrawLogAndSkillSchool)
{
    StoreClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->canvas, nullptr);
    // The member's premium card came with the game start, the brigade's number with the
    // character's record: the brigade tabs can be used.
    ASSERT_TRUE(client.StepUntil([&] { return app.ExtendedCapacity() == 1; }, 10000)) << client.Log();

    // The stand-in's warp puts the craft over the warehouse's pad; the landing there takes
    // it inside.
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "store-pad", kStorePadX, kStorePadsZ)) << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CWarehouseWindow* store = client.Warehouse();
            return app.gameState == kInsideBuilding && store != nullptr && store->listReady == 1;
        },
        20000))
        << "no warehouse list: state " << app.gameState << "\n" << client.Log();
    CWarehouseWindow& store = *client.Warehouse();
    // {account 1002, character 2001, store 1, 3 x 0, 1}
    const auto asked = LoggedBodies(client.Log(), "T_FC_STORE_GET_ITEM");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(HexOf(asked.back()), "0042" "ea030000" "d1070000" "01000000" "01000000");
    ASSERT_EQ(store.items.size(), 4u);
    EXPECT_EQ(store.spiAmount, 5000);
    EXPECT_EQ(store.items[0]->uniqueNumber, kStoredVulcan) << "kind 0 first";
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> grid = client.Capture("store-grid");
    ASSERT_EQ(grid.size(), size_t(800 * 600));
    auto at = [](const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    // The first character's tab ("store00", drawn only with the membership's tabs) from
    // (484, 151); the grid's first cell at (497, 182) holds an icon.
    EXPECT_EQ(at(grid, 487, 200), kStoreTabColour);
    EXPECT_EQ(at(grid, 700, 300), kStoreTabColour);
    // The counts out of the larger capacities: the store's of 120, the inventory's of 80;
    // the three character tabs' labels.
    const std::set<std::string> texts = client.TextsOfNextFrames();
    EXPECT_EQ(texts.count("[  4/120]"), 1u);
    EXPECT_TRUE(HasInventoryCount(texts, 80)) << "the inventory's count of 80";
    EXPECT_FALSE(HasInventoryCount(texts, 60));
    EXPECT_EQ(texts.count("Lyra"), 1u);
    EXPECT_EQ(texts.count("Orrin"), 1u);
    EXPECT_EQ(texts.count("Vesna"), 1u);
    EXPECT_EQ(texts.count("Brigade"), 1u);
    int iconPixels = 0;
    for (int y = 184; y < 210; ++y)
        for (int x = 499; x < 525; ++x)
            iconPixels += at(grid, x, y) != kStoreTabColour;
    EXPECT_GT(iconPixels, 300) << "an icon in the first cell";

    // Deposit: the held Twin Laser, dragged from the inventory, dropped on the grid; box 48
    // and its OK.
    int laserX = 0, laserY = 0;
    ASSERT_TRUE(itemplay::InventoryCellPoint(client, kHeldLaser, &laserX, &laserY));
    itemplay::Drag(client, laserX, laserY, 600, 250);
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 48)) << "no deposit question";
    ASSERT_TRUE(client.StepUntil([&] { return store.FindItem(kHeldLaser) != nullptr; }, 10000)) << client.Log();
    EXPECT_EQ(app.ship->itemStore->FindByUniqueNumber(kHeldLaser), nullptr);
    auto moves = LoggedBodies(client.Log(), "T_FC_STORE_MOVE_ITEM");
    ASSERT_EQ(moves.size(), 1u);
    // {unique, from 0, to 1, 2 x 0, count 1}
    EXPECT_EQ(HexOf(moves[0]), "0442" "08ca9a3b00000000" "0001" "0000" "01000000");
    ASSERT_TRUE(client.Ready());

    // Withdrawal: the Vulcan from the grid's first cell dropped on the inventory's grid.
    ASSERT_EQ(store.items[0]->uniqueNumber, kStoredVulcan);
    client.Press(WM_MOUSEMOVE, 507, 192);
    client.Press(WM_LBUTTONDOWN, 507, 192);
    client.Step();
    EXPECT_EQ(hud->dragKind, CWarehouseWindow::kDragKind);
    client.Press(WM_MOUSEMOVE, 390, 300);
    client.Press(WM_LBUTTONUP, 390, 300);
    client.Step();
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->itemStore->FindByUniqueNumber(kStoredVulcan) != nullptr; },
                                 10000))
        << client.Log();
    EXPECT_EQ(store.FindItem(kStoredVulcan), nullptr);
    moves = LoggedBodies(client.Log(), "T_FC_STORE_MOVE_ITEM");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(HexOf(moves[1]), "0442" "015ed0b200000000" "0100" "0000" "01000000");
    ASSERT_TRUE(client.Ready());

    // The second character's tab: Orrin's store (0x4200 {1002, 2002, 1, 3 x 0, 1}), 49
    // items in seven rows, the grid drawn on "store01".
    client.Click(580, 158);
    ASSERT_TRUE(client.StepUntil([&] { return store.tab == 1 && store.listReady == 1; }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_STORE_GET_ITEM").back()),
              "0042" "ea030000" "d2070000" "01000000" "01000000");
    ASSERT_EQ(store.items.size(), 49u);
    ASSERT_EQ(store.ScrollRange(), 3) << "seven rows, five shown";
    EXPECT_EQ(client.TextsOfNextFrames().count("[ 49/120]"), 1u);
    const std::vector<uint32_t> top = client.Capture("store-second-tab");
    EXPECT_EQ(at(top, 487, 200), kSecondTabColour);
    int thumbPixels = 0;
    for (int y = 183; y < 217; ++y)
        for (int x = 725; x < 734; ++x)
            thumbPixels += at(top, x, y) == kThumbColour;
    EXPECT_GT(thumbPixels, 9 * 34 * 3 / 4) << "the bar's thumb at (724, 181)";
    // Its thumb dragged down by two rows of 121 / 3 pixels: the grid starts two rows on,
    // with another item in its first cell.
    client.Press(WM_MOUSEMOVE, 729, 190);
    client.Press(WM_LBUTTONDOWN, 729, 190);
    client.Press(WM_MOUSEMOVE, 729, 190 + 85);
    client.Press(WM_LBUTTONUP, 729, 190 + 85);
    client.Step();
    EXPECT_EQ(store.scroll.position, 2);
    EXPECT_EQ(hud->dragKind, 0) << "the thumb's press starts no item drag";
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> scrolled = client.Capture("store-second-tab-scrolled");
    int cellChanged = 0;
    for (int y = 184; y < 210; ++y)
        for (int x = 499; x < 525; ++x)
            cellChanged += at(top, x, y) != at(scrolled, x, y);
    EXPECT_GT(cellChanged, 100) << "the first cell shows the third row's first item";
    int thumbBelow = 0;
    for (int y = 183 + 80; y < 217 + 80; ++y)
        for (int x = 725; x < 734; ++x)
            thumbBelow += at(scrolled, x, y) == kThumbColour;
    EXPECT_GT(thumbBelow, 9 * 34 * 3 / 4) << "the thumb two steps down";

    // The brigade log tab: 0x4215 {account, character}, three lines listed and drawn.
    client.Click(580, 358);
    ASSERT_TRUE(client.StepUntil([&] { return store.logEntries.size() == 3 && app.waitMarkHidden == 1; }, 10000))
        << client.Log();
    const auto logAsked = LoggedBodies(client.Log(), "T_FC_STORE_LOG_GUILD_ITEM");
    ASSERT_EQ(logAsked.size(), 1u);
    EXPECT_EQ(HexOf(logAsked[0]), "1542" "ea030000" "d1070000");
    EXPECT_EQ(store.tab, 4);
    std::string orrin;
    for (const std::string& line : store.logEntries[1].lines)
        orrin += line;
    EXPECT_NE(orrin.find("Orrin has withdrawn 2500 SPI"), std::string::npos) << orrin;
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> log = client.Capture("store-log");
    EXPECT_EQ(at(log, 487, 200), kLogTabColour);
    int textPixels = 0;
    for (int y = 181; y < 181 + 13 * 3; ++y)
        for (int x = 499; x < 700; ++x)
            textPixels += at(log, x, y) != kLogTabColour;
    EXPECT_GT(textPixels, 100) << "the log's lines are drawn";

    // Out of the warehouse, then down on the skill school's pad.
    ASSERT_TRUE(itemplay::EscapeUntilLeft(client, [&] { return client.Count("T_FC_EVENT_LEAVE_BUILDING") != 0; }))
        << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return client.Frame()->buildingOpen == 0; }, 10000)) << client.Log();
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "school-pad", kSchoolPadX, kStorePadsZ)) << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CSkillShopWindow* school = client.SkillShop();
            return app.gameState == kInsideBuilding && school != nullptr && school->hasMarks[0];
        },
        20000))
        << client.Log();
    CSkillShopWindow& school = *client.SkillShop();
    // Lyra owns Weapon Mastery at level 1: the school lists its level 2, not level 1 again.
    bool level2 = false, level1 = false;
    for (const ShopItem* item : school.lists[0]) {
        level2 = level2 || item->itemNumber == 7810012;
        level1 = level1 || item->itemNumber == 7810011;
    }
    EXPECT_TRUE(level2);
    EXPECT_FALSE(level1);
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> rows = client.Capture("school-rows");
    EXPECT_EQ(at(rows, 297, 176), kSkillRowColour);
    EXPECT_EQ(at(rows, 297, 176 + 36 * 4 + 2), kSkillRowColour);
    EXPECT_EQ(at(rows, 291, 157), kSkillTabColour);
    // The SPI symbol (16 x 12) at (66, 361) below the skill panel, which ends at y 367.
    int spiPixels = 0;
    for (int y = 367; y < 373; ++y)
        for (int x = 66; x < 82; ++x)
            spiPixels += at(rows, x, y) == kSpiColour;
    EXPECT_EQ(spiPixels, 16 * 6) << "the SPI amount's symbol";
    // 0x4005 {building 32, the skill, 1}.
    const uint32_t skill = school.lists[0][0]->itemNumber;
    // Row 0, then OK, clicked on the application's window: the presses reach the school
    // through the interface root and the city frame.
    client.Click(440, 190);
    EXPECT_EQ(school.selected[0], 0);
    client.Click(408, 370);
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_SHOP_BUY_ITEM") != 0; }, 10000)) << client.Log();
    const auto bought = LoggedBodies(client.Log(), "T_FC_SHOP_BUY_ITEM");
    std::vector<uint8_t> expected = {0x05, 0x40, 32, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        expected.push_back(uint8_t(skill >> (8 * i)));
    for (uint8_t b : {1, 0, 0, 0})
        expected.push_back(b);
    EXPECT_EQ(HexOf(bought.back()), HexOf(expected));
    EXPECT_TRUE(client.Ready());
}
}  // namespace
