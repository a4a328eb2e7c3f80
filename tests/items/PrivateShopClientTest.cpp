// The private shops in the running application against the stand-in under Wine: the
// selling-shop skill opens the own shop's window beside the inventory from x 464, its
// minimize button shrinks it to the sign at (590, 543), ending the shop closes it, and a
// visited pilot's shop sells its single-piece offer through the purchase question with the
// 24-byte 0x4B0C request. Checks read the captured pictures and the bytes the stand-in
// logged.
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "gamedata/ItemStore.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kSellingShopSkill = 7870021;   // data/sample/gamedata/items.csv
// Two of the pilot's grid items (standin/inventory.csv): with and without the trade bit.
constexpr uint64_t kRepairKit = 1000000201;
constexpr uint64_t kRepairPack = 1000000202;
// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kShopBackground = 0x243848;
constexpr uint32_t kMinimizedSign = 0x304860;

class BazaarClient : public ClientTestHarness
{
public:
    BazaarClient() : ClientTestHarness("items") {}

    bool Start(const std::string& name, std::string* why)
    {
        const std::string bazaar = Unix(name + "-bazaar.csv");
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(bazaar).parent_path(), ignored);
        std::ofstream(bazaar) << "sell,60,7000010,1,15000,900001,0,0,7060020\n"
                                 "sell,60,7030010,40,12,900002,0,0\n";
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_BAZAAR", bazaar}};
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    void Click(int x, int y)
    {
        SendMessageA(app.mainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessageA(app.mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(app.mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Step();
    }

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }
};

std::string HexOf(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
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

    // The selling-shop skill: used, answered, and the own shop's window opens.
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->skills->FindSkill(kSellingShopSkill) != nullptr; }, 20000))
        << "the shop skill is not in the skill list\n" << client.Log();
    app.ship->skills->UseSkill(kSellingShopSkill);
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
    // Repair Kit has it, the Repair Pack has not (gamedata/items.csv). The kit's entry goes
    // to the server as 0x4B03 {unique, count, price} and its answer registers it.
    CPrivateShopOwnerWindow& own = *root.ownShop;
    CMessageBoxManager* notices = root.windows.messageBoxes;
    ASSERT_NE(notices, nullptr);
    own.AddInventoryItem(app.ship->itemStore->FindByUniqueNumber(kRepairPack));
    EXPECT_TRUE(own.entries.empty());
    bool refused = false;
    for (CMessageBox* box : notices->boxes)
        refused = refused || (box->kind == 39 && std::string(box->text) == "This is an item that cannot be registered.");
    EXPECT_TRUE(refused);
    notices->CloseBox(39);
    own.AddInventoryItem(app.ship->itemStore->FindByUniqueNumber(kRepairKit));
    ASSERT_EQ(own.entries.size(), 1u);
    own.selectedRow = 0;
    own.entries[0].count = 2;
    own.entries[0].price = 100;
    own.SendPutItem();
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_BAZAAR_SELL_PUT_ITEM"); }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_PUT_ITEM").back()),
              "034b" "c9ca9a3b00000000" "02000000" "64000000");
    EXPECT_TRUE(client.StepUntil([&] { return own.entries[0].registered != 0; }, 10000)) << client.Log();

    // The minimize button shrinks the window to the sign at the lower right.
    client.Click(785, 134);
    EXPECT_EQ(root.ownShop->expanded, 0);
    for (int i = 0; i < 2; ++i)
        client.Step();
    const std::vector<uint32_t> sign = client.Capture("private-shop-sign");
    EXPECT_EQ(at(sign, 592, 546), kMinimizedSign);
    EXPECT_EQ(at(sign, 780, 554), kMinimizedSign);
    EXPECT_NE(at(sign, 466, 126), kShopBackground);

    // Ending the shop: the skill's cancel request goes out and the window closes.
    root.CloseBazaar(0);
    ASSERT_TRUE(client.StepUntil([&] { return root.ownShop == nullptr; }, 10000)) << client.Log();
    EXPECT_TRUE(client.Logged("T_FC_SKILL_CANCEL_SKILL"));

    // The avatar's pick of pilot 60's selling shop asks for its list.
    ASSERT_EQ(root.RequestBazaarItemList(60, 1, 1), 1);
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
    ASSERT_TRUE(client.StepUntil([&] { return boxes->IsBoxOpen(94) != 0; }, 5000));
    for (CMessageBox* box : boxes->boxes)
        if (box->kind == 94) {
            box->OnAnswer(0);
            break;
        }
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_BAZAAR_SELL_BUY_ITEM"); }, 10000)) << client.Log();
    const auto bought = LoggedBodies(client.Log(), "T_FC_BAZAAR_SELL_BUY_ITEM");
    // 0x4B0C {u16 owner 60, 6 x 0, u64 unique 900001, i32 1, 4 x 0}.
    EXPECT_EQ(HexOf(bought.back()), "0c4b" "3c00" "000000000000" "a1bb0d0000000000" "01000000" "00000000");
    // The answer takes the single piece: the offer goes.
    ASSERT_TRUE(client.StepUntil([&] { return root.visitedShop == nullptr || visited.offers.size() == 1; }, 10000))
        << client.Log();
}

}  // namespace
