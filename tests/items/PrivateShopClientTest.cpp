// The private shops in the running application against the stand-in under Wine: the
// selling-shop skill, used by key 1 from the quick-slot bar, opens the own shop's window
// beside the inventory from x 464; an inventory item without the private-shop trade bit
// dropped on its list is refused with a notice, a card dropped there is listed, priced by
// typing and put (0x4B03), the shop's name is typed through the application's text edit
// and drawn, and the start request carries it (0x4B07); the minimize button shrinks the
// window to the sign at (590, 543), which brings it back, and its stop button ends the
// shop. The buying-shop skill's window (key 2) picks the wanted item through its two
// drop-down list boxes (kind, then item; the wheel scrolls the kinds) and puts it (0x4B23).
// Then the stand-in's warp puts the pilot on foot beside Vega, whose shop sign it puts up;
// the click on her asks for her shop (0x4B09), whose single-piece offer is bought through
// the purchase question with the 24-byte 0x4B0C request. Checks read the captured pictures
// and the bytes the stand-in logged.
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{


constexpr uint32_t kSellingShopSkill = 7870021;   // data/sample/gamedata/items.csv
constexpr uint32_t kBuyingShopSkill = 7871011;
constexpr uint32_t kTradeableCard = 7090010;      // carries the private-shop trade bit
constexpr uint32_t kWantedRadar = 7050010;        // shipped in the cache file, with the bit
constexpr uint8_t kRadarKind = 25;
// One of the pilot's grid items (standin/inventory.csv), without the trade bit.
constexpr uint64_t kRepairPack = 1000000202;
// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kShopBackground = 0x243848;
constexpr uint32_t kMinimizedSign = 0x304860;
constexpr uint32_t kNameBox = 0x182838;
constexpr uint32_t kListThumb = 0xA0B8D8;         // "Sm-Scroll", the list box's thumb
constexpr uint32_t kListEdge = 0x7088A8;          // "Name", the list box's lit edge
// Where the stand-in's warp puts the pilot on foot: beside the launch object of
// data/sample/maps/3001-objects.csv.
constexpr int16_t kOnFootX = 3150, kOnFootY = 262, kOnFootZ = 2930;
constexpr int kVegaIndex = 60;

class BazaarClient : public ClientTestHarness
{
public:
    BazaarClient() : ClientTestHarness("items") {}

    bool Start(const std::string& name, std::string* why)
    {
        const std::string bazaar = itemplay::PlayFile(*this, name + "-bazaar.csv",
                                                      "sell,60,7000010,1,15000,900001,0,0,7060020\n"
                                                      "sell,60,7030010,40,12,900002,0,0\n");
        // The pilot's quick-slot bar holds the two shop skills in its first two slots.
        std::string slots = "pilot," + std::to_string(kSellingShopSkill) + "," + std::to_string(kBuyingShopSkill);
        for (int i = 2; i < 24; ++i)
            slots += ",0";
        // Vega (client index 60, the bazaar file's shop owner) stands on the ground beside
        // the spot the stand-in's warp puts the pilot on foot, ahead of her, once the test has
        // seen the own shops; then the stand-in puts up Vega's shop sign (0x4B02 {60, selling,
        // the title}).
        const std::string units =
            itemplay::PlayFile(*this, name + "-units.csv",
                               "map,3001,1\n"
                               "character,60,3101,Vega,2,1,0,7010010,7000010,0,0,790,-30,570,0,60,\n");
        char sign[36] = {60, 0, 1};
        std::snprintf(sign + 3, sizeof sign - 3, "Vega's Goods");
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_BAZAAR", bazaar},
                                     {"YVEX_STANDIN_QUICKSLOTS", itemplay::PlayFile(*this, name + "-slots.csv", slots + "\n")},
                                     {"YVEX_STANDIN_UNITS", units}};
        setup.standin.script = itemplay::WarpStep("on-foot", kOnFootX, kOnFootY, kOnFootZ, true) +
                               "field wait-file shop-sign\n"
                               "field send T_FC_BAZAAR_INFO_OK " + HexOf(sign, sizeof sign) + "\n";
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    void Click(int x, int y) { itemplay::Click(*this, x, y); }

    // An inventory item dragged from its cell onto the own shop's list; false when its cell
    // never shows.
    bool DragToShop(uint64_t unique)
    {
        int x = 0, y = 0;
        if (!itemplay::InventoryCellPoint(*this, unique, &x, &y))
            return false;
        itemplay::Drag(*this, x, y, 600, 260);
        return true;
    }

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }

    // Characters as the keyboard's messages bring them to the main window.
    void Type(const char* text) { itemplay::Type(*this, text); }

    // One notch of the wheel toward the player with the cursor at a client point.
    bool WheelAt(int x, int y)
    {
        if (!MoveCursor(x, y))
            return false;
        POINT screen{x, y};
        ClientToScreen(app.mainWindow, &screen);
        SendMessageA(app.mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(screen.x, screen.y));
        Step();
        return true;
    }
};

CItemInstance* HeldItem(CGameApp& app, uint32_t itemNumber)
{
    for (const auto& held : app.ship->itemStore->Items())
        if (held.second->itemNumber == itemNumber)
            return held.second.get();
    return nullptr;
}

TEST(PrivateShopClient, OwnShopFromItsSkillAndAVisitedShopsPurchase)
{
    BazaarClient client;
    std::string why;
    ASSERT_TRUE(client.Start("private-shop", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    ASSERT_NE(app.ship->skills, nullptr);
    CInterfaceRoot& root = *app.interfaceRoot;

    // The selling-shop skill: its quick slot's key 1 uses it, the server answers, and the own
    // shop's window opens.
    const CQuickSlotBar& bar = *root.mainInterface->quickSlotBar;
    ASSERT_TRUE(client.StepUntil([&] { return bar.IsUsable(0) && bar.IsUsable(1); }, 20000))
        << "the shop skills are not on the quick-slot bar\n" << client.Log();
    ASSERT_TRUE(itemplay::UseQuickSlot(client, "1"));
    ASSERT_TRUE(client.StepUntil([&] { return root.ownShop != nullptr; }, 20000))
        << "no own shop window\n" << client.Log();
    EXPECT_EQ(root.ownShop->kind, 1);
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> open = client.Capture("private-shop-own");
    ASSERT_EQ(open.size(), size_t(800 * 600));
    auto at = [](const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    // The window from x 464 (X0 + 424), y 123 (H - 477); left of it the inventory.
    EXPECT_EQ(at(open, 466, 126), kShopBackground);
    EXPECT_EQ(at(open, 770, 360), kShopBackground);
    EXPECT_NE(at(open, 462, 126), kShopBackground);

    // Only an item whose record carries the private-shop trade bit (0x2000) is listed: the
    // Repair Pack has not (gamedata/items.csv), so its drop from the inventory beside the
    // window onto the list is refused with a notice, which its OK button closes.
    CPrivateShopOwnerWindow& own = *root.ownShop;
    ASSERT_TRUE(client.DragToShop(kRepairPack));
    EXPECT_TRUE(own.entries.empty());
    const CMessageBox* notice = itemplay::OpenBox(app, 39);
    ASSERT_NE(notice, nullptr) << "no refusal";
    EXPECT_STREQ(notice->text, "This is an item that cannot be registered.");
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 39));
    EXPECT_EQ(itemplay::OpenBox(app, 39), nullptr);
    // The card dropped on the list is listed, its price typed into the price field and the
    // row put: 0x4B03 {u64 unique, i32 count 1, i32 price 75}.
    CItemInstance* card = HeldItem(app, kTradeableCard);
    ASSERT_NE(card, nullptr) << "the sample inventory holds no power enchant card";
    const uint64_t cardUnique = card->uniqueNumber;
    ASSERT_TRUE(client.DragToShop(cardUnique));
    ASSERT_EQ(own.entries.size(), 1u);
    client.Click(660, 182);   // row 0's price field (X0 + 601 .. X0 + 668, H - 424 .. H - 411)
    EXPECT_EQ(own.editFocus, 3);
    client.Type("75");
    EXPECT_EQ(own.entries[0].price, 75);
    client.Click(749, 192);   // row 0's put button
    ASSERT_TRUE(client.StepUntil([&] { return own.entries[0].registered == 1; }, 10000)) << client.Log();
    std::vector<uint8_t> put(8);
    std::memcpy(put.data(), &cardUnique, 8);
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_PUT_ITEM").back()),
              "034b" + HexOf(put) + "01000000" "4b000000");

    // The name field takes the typing through the application's text edit; the name is
    // drawn in the name box (X0 + 435, H - 234) and goes out with the start request.
    auto textPixels = [&](const std::vector<uint32_t>& frame) {
        int count = 0;
        for (int y = 368; y < 384; ++y)
            for (int x = 515; x < 640; ++x)
                count += at(frame, x, y) != kNameBox ? 1 : 0;
        return count;
    };
    client.Click(540, 375);   // the name field
    EXPECT_EQ(own.editFocus, 1);
    for (int i = 0; i < 2; ++i)
        client.Step();
    const int emptyName = textPixels(client.Capture("private-shop-name-empty"));
    client.Type("Sky Bazaar");
    EXPECT_STREQ(own.shopName, "Sky Bazaar");
    for (int i = 0; i < 2; ++i)
        client.Step();
    const int typedName = textPixels(client.Capture("private-shop-name"));
    EXPECT_GT(typedName, emptyName + 40) << "the typed name is not drawn in the name box";
    client.Click(735, 375);   // the start button
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_BAZAAR_SELL_START"); }, 10000)) << client.Log();
    std::vector<uint8_t> name(32, 0);
    std::memcpy(name.data(), "Sky Bazaar", 10);
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_START").back()), "074b" + HexOf(name));
    ASSERT_TRUE(client.StepUntil([&] { return own.started == 1; }, 10000)) << client.Log();

    // The minimize button shrinks the window to the sign at the lower right.
    client.Click(785, 134);
    EXPECT_EQ(root.ownShop->expanded, 0);
    for (int i = 0; i < 2; ++i)
        client.Step();
    const std::vector<uint32_t> sign = client.Capture("private-shop-sign");
    EXPECT_EQ(at(sign, 592, 546), kMinimizedSign);
    EXPECT_EQ(at(sign, 780, 554), kMinimizedSign);
    EXPECT_NE(at(sign, 466, 126), kShopBackground);

    // Ending the shop: a click on the sign brings the window back, and its stop button sends
    // the skill's cancel request and the window closes.
    client.Click(700, 550);
    ASSERT_EQ(root.ownShop->expanded, 1);
    client.Click(774, 375);
    ASSERT_TRUE(client.StepUntil([&] { return root.ownShop == nullptr; }, 10000)) << client.Log();
    // The request is on its way to the stand-in, whose log takes it when it arrives.
    EXPECT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_SKILL_CANCEL_SKILL"); }, 10000)) << client.Log();

    // The buying-shop skill (key 2): the wanted item is picked through the two list boxes.
    ASSERT_TRUE(itemplay::UseQuickSlot(client, "2"));
    ASSERT_TRUE(client.StepUntil([&] { return root.ownShop != nullptr; }, 20000))
        << "no buying shop window\n" << client.Log();
    CPrivateShopOwnerWindow& buying = *root.ownShop;
    EXPECT_EQ(buying.kind, 2);
    ASSERT_EQ(buying.entries.size(), 1u);
    client.Click(540, 182);   // row 0's item-kind line: the kind list opens under it
    ASSERT_EQ(buying.openList, 1);
    EXPECT_EQ(buying.kindList->x, 40 + 481);
    EXPECT_EQ(buying.kindList->y, 600 - 411);
    for (int i = 0; i < 2; ++i)
        client.Step();
    const std::vector<uint32_t> kinds = client.Capture("private-shop-kind-list");
    // The list's lit edge at its corner and its thumb at the top of its track
    // (x + 214 - 9 / 2, y + 5).
    EXPECT_EQ(at(kinds, 521, 189), kListEdge);
    EXPECT_EQ(at(kinds, 735, 205), kListThumb);
    size_t radarLine = 0;
    while (radarLine < buying.kindList->entries.size() && buying.kindList->entries[radarLine].value != kRadarKind)
        ++radarLine;
    ASSERT_LT(radarLine, buying.kindList->entries.size());
    while (int(radarLine) - buying.kindList->position >= 8)
        ASSERT_TRUE(client.WheelAt(600, 250));
    const int line = int(radarLine) - buying.kindList->position;
    client.Click(600, 189 + 15 * line + 7);
    EXPECT_EQ(buying.openList, 0);
    ASSERT_NE(buying.kindList->ClickedEntry(), nullptr);
    EXPECT_EQ(buying.kindList->ClickedEntry()->value, kRadarKind);
    ASSERT_FALSE(buying.itemList->entries.empty()) << [&] {
        std::vector<const ItemInfo*> records;
        g_pInfoCache->CollectItemsOfKind(records, kRadarKind);
        const ItemInfo* info = g_pInfoCache->GetItemInfo(kWantedRadar);
        return std::to_string(records.size()) + " records of the kind; the radar's bits " +
               std::to_string(info != nullptr ? info->shortAnswerValue200 : 0u);
    }();
    EXPECT_EQ(buying.itemList->entries[0].value, int32_t(kWantedRadar));
    client.Click(540, 196);   // row 0's item-name line: the item list
    ASSERT_EQ(buying.openList, 2);
    client.Click(600, 203 + 7);
    EXPECT_EQ(buying.openList, 0);
    ASSERT_NE(buying.entries[0].item, nullptr);
    EXPECT_EQ(buying.entries[0].item->itemNumber, kWantedRadar);
    client.Click(660, 196);   // row 0's price field (X0 + 601 .. X0 + 676, H - 410 .. H - 397)
    EXPECT_EQ(buying.editFocus, 3);
    client.Type("40");
    client.Click(749, 192);   // row 0's put button: 0x4B23 {u32 item, i32 1, i32 40}
    ASSERT_TRUE(client.StepUntil([&] { return buying.entries[0].registered == 1; }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_BAZAAR_BUY_PUT_ITEM").back()),
              "234b" "1a936b00" "01000000" "28000000");
    EXPECT_EQ(buying.entries.size(), 2u);   // the next empty row waits
    client.Click(774, 375);   // the stop button
    ASSERT_TRUE(client.StepUntil([&] { return root.ownShop == nullptr; }, 10000)) << client.Log();

    // On foot beside Vega, whose shop sign the stand-in then puts up: a click on her asks
    // for her selling shop's list (0x4B09 {60}).
    client.GoOn("on-foot");
    auto vega = [&]() -> COtherCharacter* {
        const auto found = app.scene->characters.find(kVegaIndex);
        return found != app.scene->characters.end() ? found->second : nullptr;
    };
    // The view settles behind the pilot on foot: Vega's label stands still in sight.
    float lastX = -1.0f, lastY = -1.0f;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const COtherCharacter* seen = vega();
            if (!app.characterMode || seen == nullptr || !seen->onScreen)
                return false;
            const bool still = seen->screenX == lastX && seen->screenY == lastY;
            lastX = seen->screenX;
            lastY = seen->screenY;
            return still;
        },
        20000))
        << "Vega is not in sight of the pilot on foot\n" << client.Log();
    // Her shop's sign, "[WTS] Vega's Goods" in green, shows over her.
    client.GoOn("shop-sign");
    ASSERT_TRUE(client.StepUntil([&] { return vega()->bazaarKind == 1; }, 10000)) << client.Log();
    client.Step();
    const std::vector<uint32_t> withSign = client.Capture("private-shop-sign-over-vega");
    const int vx = int(vega()->screenX), vy = int(vega()->screenY);
    int green = 0;
    for (int y = std::max(vy - 60, 0); y < vy; ++y)
        for (int x = std::max(vx - 100, 0); x < std::min(vx + 100, 800); ++x)
            green += at(withSign, x, y) == 0x00FF00 ? 1 : 0;
    EXPECT_GT(green, 40) << "the shop sign over Vega at (" << vx << ", " << vy << ")";
    client.Click(vx, vy);
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_BAZAAR_SELL_REQUEST_ITEMLIST"); }, 10000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_REQUEST_ITEMLIST").back()), "094b3c00");
    ASSERT_TRUE(client.StepUntil(
        [&] { return root.visitedShop != nullptr && root.visitedShop->offers.size() == 2; }, 10000))
        << client.Log();
    CPrivateShopVisitorWindow& visited = *root.visitedShop;
    EXPECT_EQ(visited.offers[0].quantity, 1);
    // Row 0's buy button: the offer is selected and the purchase question opens.
    client.Click(40 + 700, 600 - 408);
    EXPECT_EQ(visited.selectedRow, 0);
    CMessageBoxManager* boxes = root.windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 94));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_BAZAAR_SELL_BUY_ITEM"); }, 10000)) << client.Log();
    const auto bought = LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_BUY_ITEM");
    // 0x4B0C {u16 owner 60, 6 x 0, u64 unique 900001, i32 1, 4 x 0}.
    EXPECT_EQ(HexOf(bought.back()), "0c4b" "3c00" "000000000000" "a1bb0d0000000000" "01000000" "00000000");
    // The answer takes the single piece: the offer goes.
    ASSERT_TRUE(client.StepUntil([&] { return root.visitedShop == nullptr || visited.offers.size() == 1; }, 10000))
        << client.Log();
}

}  // namespace
