// The item shop in the running application against the stand-in under Wine: in the open
// field the quick-slot bar covers a skill whose weapon is not worn; the stand-in's warp
// puts the craft over map 3001's shop pad, and stopped there with B, C lands it and the
// landing's end puts it into the pad's weapon shop (game state 8), the goods rows are drawn
// from (525, 165) with the inventory beside them, a row and OK buy one bundle, a right
// click on an inventory item asks whether to sell it and the box's OK sells it in one
// 26-byte write, whose answer gives input back, and Escape leaves the shop with its 0x360A
// request. The paint shop, entered twice, offers the colours of the own craft's model. A
// warehouse entered by the landed craft asks for its store, and the store list the stand-in
// then sends with the warehouse target fills the warehouse window, not the inventory.
// Checks read the captured pictures, the bytes the stand-in logged and the client's
// windows.
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "interface/UiContext.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"
#include "handlers/SkillBodies.h"
#include "windows/items/CityFrame.h"
#include "windows/items/ItemShopWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/WarehouseWindow.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{


constexpr uint32_t kPadShop = 30;
// The shop pad of map 3001 (data/sample/maps/3001-objects.csv), and a height some 50 over
// the ground there.
constexpr int16_t kShopPadX = 2900, kShopPadZ = 1900, kOverShopPad = 390;
constexpr int kInsideBuilding = 8;
constexpr uint64_t kTwinLaser = 1000000008ULL;   // standin/inventory.csv
// The pilot's two skills on the quick-slot bar (slots 0 and 1): Weapon Mastery (skill
// kind 0) and Rail Focus, which needs a rail cannon the pilot does not wear. Both show
// the same icon.
constexpr uint32_t kWeaponMastery = 7810011;
constexpr uint32_t kRailFocus = 7813011;
constexpr uint64_t kRailFocusUnique = 1000000111ULL;
// The sample pictures' colours (data/sample/interface/item-windows.txt), as captured.
constexpr uint32_t kRowColour = 0x46E371;
constexpr uint32_t kSelectedRowColour = 0x2C8B8F;
constexpr uint32_t kTabColour = 0xB79D82;
constexpr uint32_t kInventorySlotColour = 0x5E2A71;   // "itemsl", under every grid cell
// The framework's scroll pictures (data/sample/interface/framework.txt): the thumb's fill
// ("c_scrlb") and the track's middle ("scrline1", from 0x4A6484 to 0x2A3A50 across).
constexpr uint32_t kThumbColour = 0x6C88B0;
constexpr uint32_t kTrackColour = 0x2A3A50;

class ShopClient : public ClientTestHarness
{
public:
    ShopClient() : ClientTestHarness("items") {}

    bool Start(const std::string& name, std::string* why, const std::string& script = std::string())
    {
        // Six goods for the B-Gear's tab: one more than the five rows shown.
        const std::string shops = itemplay::PlayFile(*this, name + "-shops.csv",
                                                     "30,7030010,Vulcan Rounds,100,10,23\n"
                                                     "30,7000010,Vulcan Mk1,1,1500,0\n"
                                                     "30,7000020,Twin Laser,1,4200,1\n"
                                                     "30,7000030,Rail Cannon,1,9800,2\n"
                                                     "30,7000110,Seeker Missile,1,2600,8\n"
                                                     "30,7010010,Light Plating,1,800,16\n");
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_SHOPS", shops}};
        setup.standin.script = script;
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    CItemShopWindow* Shop() const
    {
        CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
        return frame != nullptr ? static_cast<CItemShopWindow*>(frame->GetBuildingWindow(2)) : nullptr;
    }

    CItemShopWindow* PaintShop() const
    {
        CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
        return frame != nullptr ? static_cast<CItemShopWindow*>(frame->GetBuildingWindow(17)) : nullptr;
    }

    void Click(int x, int y) { itemplay::Click(*this, x, y); }

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }

    // Escape until the building is left, then the leave's answer and the frame closed.
    bool LeaveBuilding(size_t leavesBefore)
    {
        if (!itemplay::EscapeUntilLeft(
                *this, [&] { return LoggedBodies(Log(), "T_FC_EVENT_LEAVE_BUILDING").size() > leavesBefore; }))
            return false;
        CCityFrame* frame = app.interfaceRoot->cityFrame;
        return StepUntil([&] { return frame->buildingOpen == 0 && app.gameState != kInsideBuilding; }, 10000);
    }
};

// The shop record of the sample city's paint shop (data/sample/gamedata/buildings.csv).
BuildingNpcInfo PaintShopRecord()
{
    BuildingNpcInfo record{};
    record.buildingIndex = 21;
    std::snprintf(record.buildingName, sizeof record.buildingName, "Paint Shop");
    record.buildingKind = 17;
    record.mapIndex = 1001;
    record.npcIndex = 121;
    std::snprintf(record.npcName, sizeof record.npcName, "Lumi");
    std::snprintf(record.talkText, sizeof record.talkText, "A new colour for your armour?");
    return record;
}

// Pixels of a rectangle that differ from one colour.
int CountOtherThan(const std::vector<uint32_t>& shot, int left, int top, int right, int bottom, uint32_t colour)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += (shot[size_t(y) * 800 + size_t(x)] & 0xFFFFFF) != colour;
    return n;
}

TEST(ItemShopClient, PadShopListsBuysSellsAndLeaves)
{
    // When asked, the server teaches the pilot Rail Focus and sends the quick-slot rows
    // again with Weapon Mastery and Rail Focus in the first two slots. The paint shop comes
    // twice, the second time after its colour records have come with the first visit.
    MsgFcSkillSetupSkillOk learned{};
    learned.skill.kind = 50;
    learned.skill.uniqueNumber = kRailFocusUnique;
    learned.skill.skillNumber = kRailFocus;
    uint32_t slots[27] = {};
    slots[1] = kWeaponMastery;
    slots[2] = kRailFocus;
    const float tax = 5.0f;
    const std::string enterPaintShop =
        "field send T_FC_EVENT_ENTER_BUILDING " + HexOfRecord(PaintShopRecord()) + HexOfRecord(tax) + "\n";
    ShopClient client;
    std::string why;
    ASSERT_TRUE(client.Start("shop-pad", &why,
                             "field wait-file quick-slots\n"
                             "field send T_FC_SKILL_SETUP_SKILL_OK " + HexOfRecord(learned) + "\n"
                             "field send 0x4213 " + HexOfRecord(slots) + "\n" +
                                 itemplay::WarpStep("shop-pad", kShopPadX, kOverShopPad, kShopPadZ) +
                                 "field wait-file enter-paint\n" + enterPaintShop +
                                 "field wait-file enter-paint-again\n" + enterPaintShop))
        << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->canvas, nullptr) << "the interface archive and its canvas";

    // The quick-slot bar at (273, 566): both skills show the same icon, and the one whose
    // rail cannon is not worn lies under the cover of a skill that cannot be used now.
    ASSERT_TRUE(hud->quickSlotBar);
    client.GoOn("quick-slots");
    ASSERT_TRUE(client.StepUntil([&] { return hud->quickSlotBar->IsUsable(0) && hud->quickSlotBar->IsUsable(1); },
                                 10000))
        << hud->quickSlotBar->HeldNumber(0) << " " << hud->quickSlotBar->HeldNumber(1) << " "
        << hud->quickSlotBar->IsUsable(0) << hud->quickSlotBar->IsUsable(1);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> bar = client.Capture("shop-quick-slots");
    ASSERT_EQ(bar.size(), size_t(800 * 600));
    int covered = 0, drawn = 0;
    for (int y = 568; y < 594; ++y)
        for (int x = 276; x < 302; ++x) {
            const uint32_t mastery = bar[size_t(y) * 800 + size_t(x)] & 0xFFFFFF;
            covered += mastery != (bar[size_t(y) * 800 + size_t(x + 32)] & 0xFFFFFF);
            drawn += mastery != (bar[size_t(y) * 800 + size_t(x + 64)] & 0xFFFFFF);
        }
    EXPECT_GT(drawn, 26 * 26 / 2) << "the skill's icon in slot 0 (slot 2 is empty)";
    EXPECT_GT(covered, 26 * 26 * 9 / 10) << "the cover over the unusable skill of slot 1";

    // The stand-in's warp puts the craft over the shop pad, and the landing there takes it
    // into the pad's shop.
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "shop-pad", kShopPadX, kShopPadZ)) << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CItemShopWindow* shop = client.Shop();
            return app.gameState == kInsideBuilding && shop != nullptr && shop->hasCounts[shop->currentTab];
        },
        20000))
        << "no shop list: state " << app.gameState << "\n" << client.Log();
    CItemShopWindow& shop = *client.Shop();
    EXPECT_EQ(shop.GetBuilding().index, kPadShop);
    EXPECT_EQ(shop.lists[shop.currentTab].size(), 6u);
    // The frame asked for the list with the entry answer.
    const auto entered = LoggedBodies(client.Log(), "T_FC_EVENT_ENTER_BUILDING_OK");
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(HexOf(entered.back()), "09361e00000001000000");

    for (int i = 0; i < 4; ++i)
        client.Step();
    CCityFrame* frame = app.interfaceRoot->cityFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->buildingOpen, 1);
    EXPECT_NE(shop.canvas, nullptr);
    EXPECT_NE(frame->canvas, nullptr);
    EXPECT_GT(shop.renders, 0);
    const std::vector<uint32_t> rows = client.Capture("shop-rows");
    ASSERT_EQ(rows.size(), size_t(800 * 600));
    auto at = [&](int x, int y) { return rows[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    // Rows from (525, 165), 36 apart, and the tab strip above them at (519, 147); each row's
    // item icon lies over it from x 528, so the row is read left of the icon.
    EXPECT_EQ(at(526, 180), kRowColour);
    EXPECT_EQ(at(526, 180 + 36 * 4), kRowColour);
    EXPECT_EQ(at(521, 148), kTabColour);
    // The inventory in its building layout beside the goods: the slot frame under each of
    // its 18 grid cells from (349, 153), 32 apart, shows around the cell's icon.
    int slotFrame = 0;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 6; ++r)
            for (int y = 153 + 32 * r; y < 183 + 32 * r; ++y)
                slotFrame += at(349 + 32 * c, y) == kInventorySlotColour;
    EXPECT_GT(slotFrame, 18 * 30 * 3 / 4) << "the inventory's slot frames";

    // The keeper's talk (data/sample/gamedata/buildings.csv) has more lines than the
    // panel's four: the talk's scroll bar stands right of them, its thumb at the top of its
    // track at (739, 404). The wheel over the goods scrolls the goods, the wheel over the
    // talk lines scrolls the talk, and the thumb drags the talk.
    ASSERT_GT(frame->talkLines.size(), size_t(CCityFrame::kTalkLinesShown));
    // Pixels within 24 of a colour in every channel.
    auto count = [](const std::vector<uint32_t>& frameShot, int left, int top, int right, int bottom, uint32_t colour) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = frameShot[size_t(y) * 800 + size_t(x)];
                bool within = true;
                for (int shift = 0; shift <= 16; shift += 8)
                    within = within && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 24;
                n += within ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(count(rows, 740, 406, 749, 440, kThumbColour), 8 * 34 * 3 / 4) << "the talk's thumb at (739, 404)";
    EXPECT_GT(count(rows, 753, 444, 754, 466, kTrackColour), 15) << "the talk's track's right edge at x 753";
    const int tab = shop.currentTab;
    ASSERT_EQ(shop.scroll[tab].first, 0);
    auto wheel = [&](int x, int y, int delta) {
        ASSERT_TRUE(client.MoveCursor(x, y)) << x << "," << y;
        SendMessageA(app.mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(x, y));
        client.Step();
    };
    wheel(600, 250, -120);
    EXPECT_EQ(shop.scroll[tab].first, 1) << "the wheel over the goods scrolls the goods";
    EXPECT_EQ(frame->talkBar.position, 0);
    wheel(300, 440, -120);
    EXPECT_EQ(frame->talkBar.position, 1) << "the wheel over the talk scrolls the talk";
    EXPECT_EQ(shop.scroll[tab].first, 1);
    wheel(600, 250, 120);
    EXPECT_EQ(shop.scroll[tab].first, 0);
    const std::vector<uint32_t> talkBefore = client.Capture("shop-talk-line-two");
    // The thumb dragged to the track's end: the talk's last lines.
    const int thumbY = frame->talkBar.ThumbY();
    client.Click(744, thumbY + 10);   // a press on the thumb and its release change nothing
    EXPECT_EQ(frame->talkBar.position, 1);
    SendMessageA(app.mainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(744, thumbY + 10));
    SendMessageA(app.mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(744, thumbY + 10));
    SendMessageA(app.mainWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(744, thumbY + 60));
    SendMessageA(app.mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(744, thumbY + 60));
    client.Step();
    EXPECT_EQ(frame->talkBar.position, frame->talkBar.scrollRange);
    EXPECT_EQ(shop.scroll[tab].first, 0) << "the drag is the talk bar's alone";
    client.Step();
    const std::vector<uint32_t> talkAfter = client.Capture("shop-talk-end");
    int changed = 0;
    for (int y = 413; y < 413 + 15; ++y)
        for (int x = 62; x < 700; ++x)
            changed += talkBefore[size_t(y) * 800 + size_t(x)] != talkAfter[size_t(y) * 800 + size_t(x)];
    EXPECT_GT(changed, 50) << "another first talk line";
    EXPECT_GT(count(talkAfter, 740, 404 + 27 + 2, 749, 404 + 65, kThumbColour), 8 * 30 * 3 / 4)
        << "the thumb at the track's end";

    // Row 0 (the lowest level: the rounds, a bundle of 100), then OK.
    client.Click(600, 180);
    EXPECT_EQ(shop.selected[shop.currentTab], 0);
    client.Step();
    const std::vector<uint32_t> selected = client.Capture("shop-selected");
    EXPECT_EQ(selected[size_t(180) * 800 + 526] & 0xFFFFFF, kSelectedRowColour);
    client.Click(640, 362);
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_SHOP_BUY_ITEM"); }, 10000))
        << client.Log();
    const auto bought = LoggedBodies(client.Log(), "T_FC_SHOP_BUY_ITEM");
    // 0x4005 {building 30, the row's item, one bundle}.
    const ShopItem& first = *shop.lists[shop.currentTab][0];
    std::vector<uint8_t> expected = {0x05, 0x40, 30, 0, 0, 0};
    for (uint32_t field : {first.itemNumber, uint32_t(first.bundleSize == 0 ? 1 : first.bundleSize)})
        for (int i = 0; i < 4; ++i)
            expected.push_back(uint8_t(field >> (8 * i)));
    EXPECT_EQ(HexOf(bought.back()), HexOf(expected));
    ASSERT_TRUE(client.StepUntil([&] { return app.waitMarkHidden == 1; }, 10000));

    // A sale of the held Twin Laser (not countable: box 23): a right click on its
    // inventory cell asks, the box's OK sells.
    int laserX = 0, laserY = 0;
    ASSERT_TRUE(itemplay::InventoryCellPoint(client, kTwinLaser, &laserX, &laserY));
    itemplay::RightClick(client, laserX, laserY);
    ASSERT_NE(itemplay::OpenBox(app, 23), nullptr) << "no sale question";
    EXPECT_FALSE(client.Logged("T_FC_SHOP_SELL_ITEM")) << "the question comes first";
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 23));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_SHOP_SELL_ITEM"); }, 10000)) << client.Log();
    const auto sold = LoggedBodies(client.Log(), "T_FC_SHOP_SELL_ITEM");
    // One write of 26 bytes: {30, 0, unique 1000000008, kind 1, 3 x 0, count 1}.
    EXPECT_EQ(HexOf(sold.back()), "07401e00000000000000" "08ca9a3b00000000" "01000000" "01000000");
    ASSERT_TRUE(client.StepUntil([&] { return client.Log().find("-> T_FC_SHOP_SELL_ITEM_OK") != std::string::npos; },
                                 10000));

    // The sale's answer gives input back.
    EXPECT_TRUE(client.StepUntil([&] { return app.waitMarkHidden == 1; }, 10000));

    // Escape leaves the shop: 0x360A {building 30} on the wire, and the frame closes it.
    ASSERT_FALSE(client.Logged("T_FC_EVENT_LEAVE_BUILDING"));
    ASSERT_TRUE(client.LeaveBuilding(0)) << client.Log();
    const auto left = LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING");
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(HexOf(left.back()), "0a361e000000");
    EXPECT_NE(client.Log().find("-> T_FC_EVENT_LEAVE_BUILDING_OK"), std::string::npos);
    EXPECT_EQ(app.interfaceRoot->mainInterface->right.type, 0) << "no system menu over the leaving shop";

    // The paint shop offers the colours of the own craft's model: the sample's armoured
    // craft has its skin and its ground shadow, one colour besides the plain one, so of the
    // Light Plating's three paints only the first is offered. Its records come with the
    // first visit; the second lists it, in its one row of the last tab it was put in. The
    // craft still stands on the shop pad, where the server's entry events take it in.
    client.GoOn("enter-paint");
    ASSERT_TRUE(client.StepUntil(
        [&] { return app.gameState == kInsideBuilding && client.PaintShop() != nullptr; }, 20000))
        << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return app.infoCache->GetItemInfo(7010001) != nullptr; }, 10000));
    ASSERT_TRUE(client.LeaveBuilding(1)) << client.Log();
    client.GoOn("enter-paint-again");
    CItemShopWindow* paint = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            paint = client.PaintShop();
            return app.gameState == kInsideBuilding && paint != nullptr && paint->hasCounts[paint->currentTab];
        },
        20000))
        << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> colours = client.Capture("shop-paint");
    EXPECT_GT(CountOtherThan(colours, 530, 170, 554, 194, kRowColour), 24 * 24 / 2) << "the first colour's icon";
    EXPECT_EQ(CountOtherThan(colours, 530, 206, 554, 230, kRowColour), 0) << "no second colour";
    EXPECT_EQ(paint->lists[paint->currentTab].size(), 1u);
}

// The sample city's warehouse (building 18, kind 13) entered from the field by the
// stand-in's entry event; the warehouse's list comes back with the warehouse target: two
// items, a repeated energy record with a new count, the store's SPI and a skill record.
TEST(ItemShopClient, WarehouseListGoesToTheWarehouseWindow)
{
    constexpr uint32_t kWarehouse = 18;
    BuildingNpcInfo record{};
    record.buildingIndex = kWarehouse;
    std::snprintf(record.buildingName, sizeof record.buildingName, "Hangar Store");
    record.buildingKind = 13;
    record.mapIndex = 1001;
    record.npcIndex = 118;
    std::snprintf(record.npcName, sizeof record.npcName, "Pim");
    std::snprintf(record.talkText, sizeof record.talkText, "Your things are safe here.");
    const float tax = 0.0f;
    auto item = [](uint8_t kind, uint64_t unique, uint32_t number, int32_t count) {
        ItemRecord r{};
        r.kind = kind;
        r.uniqueNumber = unique;
        r.itemNumber = number;
        r.count = count;
        r.windowPosition = 99;
        return HexOfRecord(r);
    };
    const std::string skill = item(50, 9105, 7800000, 1).substr(0, 96);
    const std::string list = item(1, 9101, 7000010, 1) + item(18, 9102, 7000790, 3) + item(16, 9103, 7000022, 450) +
                             skill + item(18, 9102, 7000790, 8) + item(1, 9104, 7000020, 1);
    const uint32_t listBytes = uint32_t(list.size() / 2);
    const std::string script = "field wait-file enter-warehouse\n"
                               "field send T_FC_EVENT_ENTER_BUILDING " + HexOfRecord(record) + HexOfRecord(tax) +
                               "\n"
                               "field wait-for T_FC_STORE_GET_ITEM\n"
                               "field send T_FC_STORE_PUT_ITEM_HEADER 00000000 01000000\n"
                               "field send T_FC_STORE_PUT_ITEM " + HexOfRecord(listBytes) + list + "\n"
                               "field send T_FC_STORE_PUT_ITEM_DONE 00000000 00000000\n";
    ShopClient client;
    std::string why;
    ASSERT_TRUE(client.Start("warehouse-list", &why, script)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CItemStore* store = app.ship->itemStore.get();
    ASSERT_NE(store, nullptr);
    const size_t heldBefore = store->Positions().size();

    // The craft lands where it entered, on the ground of the landing pad (the entry event
    // moves only a landing or landed craft in).
    ASSERT_TRUE(itemplay::LandHere(client)) << client.Log();
    client.GoOn("enter-warehouse");
    CWarehouseWindow* warehouse = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
            warehouse = frame != nullptr ? static_cast<CWarehouseWindow*>(frame->GetBuildingWindow(13)) : nullptr;
            return warehouse != nullptr && warehouse->listReady == 1;
        },
        20000))
        << "no warehouse list: state " << app.gameState << "\n" << client.Log();

    // The entry answer and the store request on the wire (each after its 16-bit type): the
    // building; the own character's words, the warehouse store 1 and the value 1.
    const auto entered = LoggedBodies(client.Log(), "T_FC_EVENT_ENTER_BUILDING_OK");
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(HexOf(entered.back()), "09361200000000000000");
    const auto asked = LoggedBodies(client.Log(), "T_FC_STORE_GET_ITEM");
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 18u);
    EXPECT_EQ(HexOf(asked[0]).substr(0, 4), "0042");
    EXPECT_EQ(HexOf(asked[0]).substr(20), "0100000001000000");

    // The warehouse holds the three items, in its sort order (the energy with its last
    // count); the SPI is the store's, apart; the skill record is passed over; the inventory
    // did not change.
    ASSERT_EQ(warehouse->items.size(), 3u);
    std::map<uint64_t, int> held;
    for (const auto& item : warehouse->items)
        held[item->uniqueNumber] = item->count;
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(held.count(9101), 1u);
    EXPECT_EQ(held.count(9104), 1u);
    ASSERT_EQ(held.count(9102), 1u);
    EXPECT_EQ(held[9102], 8);
    EXPECT_EQ(warehouse->spiAmount, 450);
    EXPECT_EQ(warehouse->spiUnique, 9103u);
    EXPECT_EQ(store->Positions().size(), heldBefore);
    EXPECT_EQ(store->FindByUniqueNumber(9101), nullptr);
    // The list's end gave input back.
    EXPECT_EQ(app.waitMarkHidden, 1);
}

}  // namespace
