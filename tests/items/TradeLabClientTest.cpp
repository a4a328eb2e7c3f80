// The trade window and the enchanting laboratory in the running application against the
// stand-in under Wine. F8 asks for a partner; a request to the stand-in pilot opens the
// trade panel with the partner's item, an inventory item dropped on the own side goes up,
// OK and the completion question trade it away (0x450E on the wire) and the partner's item
// arrives; a second trade is cancelled with the cancel button (0x4510). Then the craft lands on the
// enchant pad of map 3001, a card and the traded item go into the laboratory and its
// action sends the enchant (0x3913); the answers put the enchant on the item, which OK
// gives back to the inventory. Checks read the captured pictures, the bytes the stand-in
// logged and the client's item store.
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/GameApp.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/TradeWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr uint64_t kTwinLaser = 1000000008;       // standin/inventory.csv
constexpr uint64_t kEnchantCard = 1000000301;     // three Power Enchant Cards
constexpr uint64_t kPartnerLaser = 0x7100000001;  // the stand-in pilot's offer
constexpr int kInsideBuilding = 8;
// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kTradePanelColour = 0x35506B;
constexpr uint32_t kOwnTitleColour = 0x1E7A4B;
constexpr uint32_t kLabPanelColour = 0x4B2D5E;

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

class TradeLabClient : public ClientTestHarness
{
public:
    TradeLabClient() : ClientTestHarness("items") {}

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }
    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }

    CMainInterface& Hud() { return *app.interfaceRoot->mainInterface; }
    CTradeWindow& Trade() { return *Hud().tradeWindow; }

    void Key(WPARAM key)
    {
        SendMessageA(app.mainWindow, WM_KEYDOWN, key, 0x00420001);
        SendMessageA(app.mainWindow, WM_KEYUP, key, LPARAM(0xC0420001));
        Step();
    }

    // Answers the open box of that kind (0 OK); false when none is open.
    bool Answer(int kind, int cancel)
    {
        for (CMessageBox* box : Hud().messageBoxes->boxes)
            if (box->kind == kind) {
                box->OnAnswer(cancel);
                Step();
                return true;
            }
        return false;
    }

    // The inventory's drag of a held item, as a press on its grid cell starts it.
    void Drag(InventoryCell& cell, uint64_t unique)
    {
        cell.item = app.ship->itemStore->FindByUniqueNumber(unique);
        Hud().dragItem = &cell;
        Hud().dragKind = 1;
    }

    void EndDrag()
    {
        Hud().dragItem = nullptr;
        Hud().dragKind = 0;
    }
};

TEST(TradeLabClient, TradeCompletesAndCancelsThenTheLaboratoryEnchants)
{
    TradeLabClient client;
    std::string why;
    ClientRunSetup setup;
    ASSERT_TRUE(client.Start("trade-lab", setup, &why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CItemStore& store = *app.ship->itemStore;
    CMainInterface& hud = client.Hud();
    ASSERT_TRUE(hud.tradeWindow && hud.messageBoxes);
    app.ship->SetState(5);   // landed: F8 asks for a partner
    client.Step();

    // F8 asks for the partner's name; the answer's request goes to the stand-in pilot.
    client.Key(VK_F8);
    ASSERT_TRUE(hud.messageBoxes->IsBoxOpen(17));
    ASSERT_TRUE(client.Answer(17, 1));
    client.Trade().SendRequest("Trader");
    ASSERT_TRUE(client.StepUntil(
        [&] { return hud.left.type == 2 && hud.left.sliding == 0 && client.Trade().partnerOffers.size() == 1; }, 15000))
        << client.Log();
    EXPECT_EQ(client.Trade().tradeInProgress, 1);
    EXPECT_STREQ(client.Trade().partnerName, "Trader");
    EXPECT_EQ(client.Trade().partnerOffers[0]->enchantCount, 1);
    const auto request = LoggedBodies(client.Log(), "T_FC_TRADE_REQUEST_TRADE");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(HexOf(request[0]).substr(0, 16), "0045547261646572");   // 0x4500 "Trader"
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_SEE_ITEM"); }, 10000));
    // The acknowledgement: {index 60, 0, the item's unique number, item, count}.
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_SEE_ITEM")[0]),
              "0c453c00000000000000" "0100000071000000" "d4cf6a00" "01000000");

    // The Twin Laser dropped on the own side goes up at once (not countable).
    InventoryCell cell;
    client.Drag(cell, kTwinLaser);
    ASSERT_NE(cell.item, nullptr);
    const int top = hud.left.y;
    client.Trade().WndProc(WM_LBUTTONUP, 0, MAKELPARAM(450, top + 180));
    client.EndDrag();
    ASSERT_TRUE(client.StepUntil([&] { return client.Trade().ownOffers.size() == 1; }, 10000)) << client.Log();
    const auto put = LoggedBodies(client.Log(), "T_FC_TRADE_TRANS_ITEM");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(HexOf(put[0]).substr(0, 4), "0a45");
    EXPECT_EQ(HexOf(put[0]).substr(20), "08ca9a3b00000000" "d4cf6a00" "01000000");
    EXPECT_EQ(store.FindByUniqueNumber(kTwinLaser), nullptr);

    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> panel = client.Capture("trade-panel");
    ASSERT_EQ(panel.size(), size_t(800 * 600));
    auto at = [&](const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    EXPECT_EQ(at(panel, 660, top + 120), kTradePanelColour);
    EXPECT_EQ(at(panel, 625, top + 160), kOwnTitleColour);

    // OK, then the completion question: the trade goes through.
    client.Trade().WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(560, top + 240));
    client.Trade().WndProc(WM_LBUTTONUP, 0, MAKELPARAM(560, top + 240));
    ASSERT_TRUE(client.Answer(19, 0));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_OK_TRADE"); }, 10000)) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return store.FindByUniqueNumber(kPartnerLaser) != nullptr; }, 10000))
        << client.Log();
    EXPECT_EQ(client.Trade().tradeInProgress, 0);
    EXPECT_TRUE(client.Trade().ownOffers.empty());
    EXPECT_TRUE(client.StepUntil([&] { return hud.left.type == 1; }, 5000));

    // A second trade, cancelled with the cancel button and its question.
    client.Trade().SendRequest("Trader");
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Trade().tradeInProgress == 1 && hud.left.type == 2 && hud.left.sliding == 0; }, 10000));
    const int top2 = hud.left.y;
    client.Trade().WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(600, top2 + 240));
    client.Trade().WndProc(WM_LBUTTONUP, 0, MAKELPARAM(600, top2 + 240));
    ASSERT_TRUE(client.Answer(20, 0));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_CANCEL_TRADE"); }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_CANCEL_TRADE")[0]), "10453c000000");
    EXPECT_TRUE(client.StepUntil([&] { return client.Trade().tradeInProgress == 0; }, 10000));
    EXPECT_TRUE(client.StepUntil([&] { return hud.left.type == 1 || hud.left.type == 0; }, 5000));

    // The enchant pad: landing there takes the craft into the enchanting laboratory.
    const int16_t point[3] = {3300, int16_t(app.ship->position[1]), 1900};
    app.fieldSocket->WriteMessage(T_FC_MOVE_LANDING_DONE, point, int(sizeof point));
    CLaboratoryWindow* lab = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CCityFrame* frame = app.interfaceRoot->cityFrame;
            lab = frame != nullptr ? static_cast<CLaboratoryWindow*>(frame->GetBuildingWindow(10)) : nullptr;
            return app.gameState == kInsideBuilding && lab != nullptr;
        },
        20000))
        << "no laboratory: state " << app.gameState << "\n" << client.Log();
    ASSERT_EQ(lab->Kind(), 10);

    // The card, then the traded laser, dropped on the input cells.
    client.Drag(cell, kEnchantCard);
    lab->WndProc(WM_LBUTTONUP, 0, MAKELPARAM(40 + 520, 600 - 400));
    client.Drag(cell, kPartnerLaser);
    lab->WndProc(WM_LBUTTONUP, 0, MAKELPARAM(40 + 520, 600 - 400));
    client.EndDrag();
    ASSERT_EQ(lab->inputs.size(), 2u);
    ASSERT_TRUE(client.StepUntil([&] { return lab->costText[0] != '\0'; }, 10000)) << client.Log();
    EXPECT_STREQ(lab->costText, "900");
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> laboratory = client.Capture("laboratory");
    EXPECT_EQ(at(laboratory, 700, 300), kLabPanelColour);

    lab->WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(40 + 600, 600 - 230));
    lab->WndProc(WM_LBUTTONUP, 0, MAKELPARAM(40 + 600, 600 - 230));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_ITEM_USE_ENCHANT"); }, 10000)) << client.Log();
    // {card, target, no prevention card}.
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_ITEM_USE_ENCHANT")[0]),
              "1339" "2dcb9a3b00000000" "0100000071000000" "0000000000000000");
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CItemInstance* target = lab->FindTargetItem();
            return target != nullptr && target->enchantCount == 1;
        },
        10000))
        << client.Log();
    // OK gives the enchanted laser back to the inventory; the card stack keeps two.
    lab->WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(40 + 600, 600 - 230));
    lab->WndProc(WM_LBUTTONUP, 0, MAKELPARAM(40 + 600, 600 - 230));
    client.Step();
    CItemInstance* laser = store.FindByUniqueNumber(kPartnerLaser);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->enchantCount, 1);
    ASSERT_NE(store.FindByUniqueNumber(kEnchantCard), nullptr);
    EXPECT_EQ(store.FindByUniqueNumber(kEnchantCard)->count, 2);
    EXPECT_TRUE(lab->inputs.empty() && lab->results.empty());
}

}  // namespace
