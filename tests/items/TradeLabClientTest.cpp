// The trade window and the laboratories in the running application against the stand-in
// under Wine. The craft stopped with B counts as landed: F8 asks for a partner's name, and
// the name typed (or taken from the pilot drawn beside the box) asks the stand-in's pilot
// Trader, who holds still ahead of the stopped craft, for a trade (0x4500 on the wire). The
// trade panel opens with the partner's item, an inventory item dropped on the own side goes
// up, OK and the completion question trade it away (0x450E) and the partner's item arrives;
// a second trade is cancelled with the cancel button (0x4510). Then the stand-in's warps
// put the craft over the laboratories' pads, where it stops and C lands it. In the
// enchanting laboratory a card and the traded item are dragged from the inventory beside
// it into its input cells, its action pressed while the field link takes no message leaves
// input ready and the items in, and pressed again sends the enchant (0x3913); the answers
// put the enchant on the item, which OK gives back to the inventory. In the mixing
// laboratory a stack asks for its count, again after the question was closed with the
// other boxes, and two cards are mixed. Checks read the captured pictures, the bytes the
// stand-in logged and the client's item store.
// The stand-in's script adds what a server sends unasked: another pilot's trade request
// (asked about while trades are accepted, refused at once while "/refusetrade" refuses them
// or the pilot is on the reject list), the mix result's new item number (0x4211), a cleared
// enchant (0x3916) on the item the laboratory gave back and the shutdown notice (0x1207).
// F8 during a trade asks whether to cancel it.
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/RejectListPage.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/TradeWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{


constexpr uint64_t kTwinLaser = 1000000008;       // standin/inventory.csv
constexpr uint64_t kEnchantCard = 1000000301;     // three Power Enchant Cards
constexpr uint64_t kPartnerLaser = 0x7100000001;  // the stand-in pilot's offer
constexpr uint64_t kRenameCard = 1000000214;      // standin/inventory.csv
constexpr uint64_t kLuckyCard = 1000000215;
constexpr uint64_t kMixResult = 0x7200000000;     // the stand-in's first mix result
constexpr int kInsideBuilding = 8;
// The stand-in's trade partner answers every request as client index 60; Trader is that
// pilot in the scene.
constexpr int kTraderIndex = 60;
// The laboratories' pads of map 3001 (data/sample/maps/3001-objects.csv), and a height some
// 50 over the ground there.
constexpr int16_t kPadX = 3300, kEnchantPadZ = 1900, kMixingPadZ = 2200, kOverPads = 390;
// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kTradePanelColour = 0x35506B;
constexpr uint32_t kOwnTitleColour = 0x1E7A4B;
constexpr uint32_t kLabPanelColour = 0x4B2D5E;
constexpr uint32_t kInventorySlotColour = 0x5E2A71;   // "itemsl" (item-windows.txt)
// Inside a building on the 800 x 600 screen: the laboratory's input cells and its action
// (and OK) button, and the talk panel's close button.
constexpr int kInputX = 560, kInputY = 200;
constexpr int kActionX = 640, kActionY = 370;
constexpr int kCloseX = 700, kCloseY = 484;

// A pilot's name as the trade messages carry it: 20 bytes, zeros after the name.
std::string NameFieldHex(const char* name)
{
    char field[20] = {};
    std::snprintf(field, sizeof field, "%s", name);
    return HexOf(field, sizeof field);
}

// A 0x4501 body: the requester's name and its client index.
std::string TradeRequestHex(const char* name, uint32_t index)
{
    return NameFieldHex(name) + HexU32(index);
}

class TradeLabClient : public ClientTestHarness
{
public:
    TradeLabClient() : ClientTestHarness("items") {}

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }
    // Whether the chat has printed a line holding the text.
    bool Printed(const char* text)
    {
        const CChatWindow* chat = Hud().chatWindow.get();
        if (chat == nullptr)
            return false;
        for (const CChatWindow::Line& line : chat->lines)
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    size_t Count(const char* name) { return LoggedBodies(Log(), name).size(); }

    CMainInterface& Hud() { return *app.interfaceRoot->mainInterface; }
    CTradeWindow& Trade() { return *Hud().tradeWindow; }

    // Trader as the scene holds him, null while he is not there.
    const COtherCharacter* Trader() const
    {
        if (app.scene == nullptr)
            return nullptr;
        const auto found = app.scene->characters.find(kTraderIndex);
        return found != app.scene->characters.end() ? found->second : nullptr;
    }

    // A held item picked up on its inventory cell and carried to a point, where the
    // button is released; false when its cell never shows.
    bool DragFromInventory(uint64_t unique, int toX, int toY)
    {
        int x = 0, y = 0;
        if (!itemplay::InventoryCellPoint(*this, unique, &x, &y))
            return false;
        itemplay::Drag(*this, x, y, toX, toY);
        return true;
    }

    // The laboratory of a kind once the landing on its pad has taken the craft inside.
    CLaboratoryWindow* LaboratoryEntered(int kind)
    {
        CLaboratoryWindow* lab = nullptr;
        StepUntil(
            [&] {
                CCityFrame* frame = app.interfaceRoot->cityFrame;
                lab = frame != nullptr ? static_cast<CLaboratoryWindow*>(frame->GetBuildingWindow(kind)) : nullptr;
                return app.gameState == kInsideBuilding && lab != nullptr;
            },
            20000);
        return app.gameState == kInsideBuilding ? lab : nullptr;
    }
};

TEST(TradeLabClient, TradeCompletesAndCancelsThenTheLaboratoryEnchants)
{
    TradeLabClient client;
    std::string why;
    ClientRunSetup setup;
    const std::string visitor = TradeRequestHex("Visitor", 0x3D);
    // Spammer is on the pilot's reject list (standin/social.csv).
    const std::string spammer = TradeRequestHex("Spammer", 0x3E);
    // Trader holds still ahead of where the craft stops after the entry (it starts at
    // (2400, 300, 2400) heading north-east and stops some 230 further on), and to its right.
    const std::string units = itemplay::PlayFile(
        client, "trade-lab-units.csv",
        "map,3001,1\n"
        "character,60,3105,Trader,2,1,0,7010010,7000010,0,0,339,0,99,0,60,\n");
    const std::string source = TestEnv("YVEX_SOURCE_DIR");
    setup.standin.environment = {{"YVEX_STANDIN_SOCIAL", source + "/data/sample/standin/social.csv"},
                                 {"YVEX_STANDIN_MIXES", source + "/data/sample/standin/mixes.csv"},
                                 {"YVEX_STANDIN_UNITS", units}};
    setup.standin.script = "field wait-file trade-request\n"
                           "field send T_FC_TRADE_REQUEST_TRADE_OK " + visitor + "\n"
                           "field wait-file trade-refused\n"
                           "field send T_FC_TRADE_REQUEST_TRADE_OK " + visitor + "\n"
                           "field wait-file trade-rejected-name\n"
                           "field send T_FC_TRADE_REQUEST_TRADE_OK " + spammer + "\n" +
                           itemplay::WarpStep("enchant-pad", kPadX, kOverPads, kEnchantPadZ) +
                           "field wait-file enchant-cleared\n"
                           "field send 0x3916 0100000071000000\n" +
                           itemplay::WarpStep("mixing-pad", kPadX, kOverPads, kMixingPadZ) +
                           // The mix's result (the stand-in's first new unique number) becomes
                           // a Prevention Card (7090030).
                           "field wait-file item-number\n"
                           "field send 0x4211 00000000720000006e2f6c0000000000\n"
                           "field wait-file shutdown\n"
                           "field send T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN\n";
    ASSERT_TRUE(client.Start("trade-lab", setup, &why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CItemStore& store = *app.ship->itemStore;
    CMainInterface& hud = client.Hud();
    ASSERT_TRUE(hud.tradeWindow && hud.messageBoxes && hud.chatWindow);
    // Stopped, the craft counts as landed: F8 asks for a partner.
    ASSERT_TRUE(itemplay::StopCraft(client));

    // Another pilot asks to trade: the question names it, and refusing sends 0x4506 {its
    // index}. With trades refused through the chat's "/refusetrade" the request is refused
    // at once, without a question, and a line says so; the command again accepts them.
    client.GoOn("trade-request");
    ASSERT_TRUE(client.StepUntil([&] { return hud.messageBoxes->IsBoxOpen(18) != 0; }, 10000)) << client.Log();
    ASSERT_TRUE(itemplay::ClickBoxCancel(client, 18));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_REJECT_TRADE"); }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_REJECT_TRADE")[0]), "06453d000000");
    EXPECT_EQ(client.Trade().tradeInProgress, 0);
    itemplay::Say(client, "/refusetrade");
    EXPECT_TRUE(client.Printed("Trade reject state."));
    client.GoOn("trade-refused");
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_TRADE_REJECT_TRADE") == 2; }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_REJECT_TRADE")[1]), "06453d000000");
    EXPECT_EQ(hud.messageBoxes->IsBoxOpen(18), 0);
    EXPECT_TRUE(client.Printed("Visitor has rejected the trade."));
    itemplay::Say(client, "/refusetrade");
    EXPECT_TRUE(client.Printed("Trade reject has been cancelled."));

    // A pilot on the reject list is refused at once while trades are accepted: no question,
    // 0x4506 {its index}.
    ASSERT_TRUE(hud.communityWindow && hud.communityWindow->rejectPage);
    ASSERT_TRUE(client.StepUntil([&] { return hud.communityWindow->rejectPage->Contains("Spammer"); }, 10000))
        << client.Log();
    client.GoOn("trade-rejected-name");
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_TRADE_REJECT_TRADE") == 3; }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_REJECT_TRADE")[2]), "06453e000000");
    EXPECT_EQ(hud.messageBoxes->IsBoxOpen(18), 0);
    EXPECT_EQ(client.Trade().tradeInProgress, 0);

    // Trader shows ahead of the craft, right of the middle of the screen. F8 asks for the
    // partner's name: "Trader" typed and OK send the request 0x4500 {the 20-byte name}, and
    // the stand-in's pilot accepts it.
    ASSERT_TRUE(client.StepUntil([&] { return client.Trader() != nullptr && client.Trader()->onScreen != 0; }, 20000))
        << "Trader is not in sight\n" << client.Log();
    itemplay::Key(client, VK_F8);
    ASSERT_NE(itemplay::OpenBox(app, 17), nullptr) << "F8 asks for a name";
    itemplay::Type(client, "Trader");
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 17));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_REQUEST_TRADE"); }, 10000)) << client.Log();
    const std::string traderRequest = "0045" + NameFieldHex("Trader");
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_REQUEST_TRADE")[0]), traderRequest);
    ASSERT_TRUE(client.StepUntil(
        [&] { return hud.left.type == 2 && hud.left.sliding == 0 && client.Trade().partnerOffers.size() == 1; }, 15000))
        << client.Log();
    EXPECT_EQ(client.Trade().tradeInProgress, 1);
    EXPECT_STREQ(client.Trade().partnerName, "Trader");
    EXPECT_EQ(client.Trade().partnerOffers[0]->enchantCount, 1);
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_SEE_ITEM"); }, 10000));
    // The acknowledgement: {index 60, 0, the item's unique number, item, count}.
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_SEE_ITEM")[0]),
              "0c453c00000000000000" "0100000071000000" "d4cf6a00" "01000000");

    // The Twin Laser dragged from the inventory onto the own side goes up at once (not
    // countable).
    const int top = hud.left.y;
    ASSERT_TRUE(client.DragFromInventory(kTwinLaser, 450, top + 180));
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
    itemplay::Click(client, 560, top + 240);
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 19));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_OK_TRADE"); }, 10000)) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return store.FindByUniqueNumber(kPartnerLaser) != nullptr; }, 10000))
        << client.Log();
    EXPECT_EQ(client.Trade().tradeInProgress, 0);
    EXPECT_TRUE(client.Trade().ownOffers.empty());
    EXPECT_TRUE(client.StepUntil([&] { return hud.left.type == 1; }, 5000));

    // A second trade: the name taken from Trader, drawn beside the box, by a click on him,
    // then OK; the same request goes out. It is cancelled with the cancel button and its
    // question.
    itemplay::Key(client, VK_F8);
    ASSERT_NE(itemplay::OpenBox(app, 17), nullptr) << "F8 asks for a name";
    ASSERT_NE(client.Trader(), nullptr);
    const int traderX = int(client.Trader()->screenX), traderY = int(client.Trader()->screenY);
    const CMessageBox& nameBox = *itemplay::OpenBox(app, 17);
    ASSERT_TRUE(traderX >= nameBox.x + nameBox.width || traderY >= nameBox.y + nameBox.height)
        << "Trader at (" << traderX << ", " << traderY << ") is under the box";
    itemplay::Click(client, traderX, traderY);
    EXPECT_STREQ(itemplay::OpenBox(app, 17)->input, "Trader_") << "the name of the pilot beside the box";
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 17));
    ASSERT_TRUE(client.StepUntil([&] { return client.Count("T_FC_TRADE_REQUEST_TRADE") == 2; }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_REQUEST_TRADE")[1]), traderRequest);
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Trade().tradeInProgress == 1 && hud.left.type == 2 && hud.left.sliding == 0; }, 10000));
    // F8 during the trade asks whether to cancel it; keeping the trade leaves it open.
    itemplay::Key(client, VK_F8);
    ASSERT_EQ(hud.messageBoxes->IsBoxOpen(20), 1) << "F8 during a trade";
    EXPECT_EQ(hud.messageBoxes->IsBoxOpen(17), 0);
    ASSERT_TRUE(itemplay::ClickBoxCancel(client, 20));
    client.Step();
    EXPECT_EQ(client.Trade().tradeInProgress, 1);
    EXPECT_FALSE(client.Logged("T_FC_TRADE_CANCEL_TRADE"));
    const int top2 = hud.left.y;
    itemplay::Click(client, 600, top2 + 240);
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 20));
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_TRADE_CANCEL_TRADE"); }, 10000)) << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_TRADE_CANCEL_TRADE")[0]), "10453c000000");
    EXPECT_TRUE(client.StepUntil([&] { return client.Trade().tradeInProgress == 0; }, 10000));
    EXPECT_TRUE(client.StepUntil([&] { return hud.left.type == 1 || hud.left.type == 0; }, 5000));

    // The enchant pad: the stand-in's warp puts the craft over it, and the landing there
    // takes the craft into the enchanting laboratory.
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "enchant-pad", kPadX, kEnchantPadZ)) << client.Log();
    CLaboratoryWindow* lab = client.LaboratoryEntered(10);
    ASSERT_NE(lab, nullptr) << "no laboratory: state " << app.gameState << "\n" << client.Log();
    ASSERT_EQ(lab->Kind(), 10);

    // The card, then the traded laser, dragged from the inventory beside the laboratory
    // onto its input cells from (550, 191).
    ASSERT_TRUE(client.DragFromInventory(kEnchantCard, kInputX, kInputY));
    ASSERT_TRUE(client.DragFromInventory(kPartnerLaser, kInputX, kInputY));
    ASSERT_EQ(lab->inputs.size(), 2u);
    ASSERT_TRUE(client.StepUntil([&] { return lab->costText[0] != '\0'; }, 10000)) << client.Log();
    EXPECT_STREQ(lab->costText, "900");
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> laboratory = client.Capture("laboratory");
    EXPECT_EQ(at(laboratory, 700, 300), kLabPanelColour);
    // The inventory beside it in its building layout: the slot frame of its first grid
    // cell at (349, 153) shows left of the cell's icon.
    int slotFrame = 0;
    for (int y = 153; y < 183; ++y)
        slotFrame += at(laboratory, 349, y) == kInventorySlotColour;
    EXPECT_GT(slotFrame, 20) << "the inventory's first slot frame";
    // The two inputs' icons in the first input cells from (550, 191), 31 apart.
    int inputPixels = 0;
    for (int y = 193; y < 215; ++y)
        for (int x = 552; x < 574; ++x)
            inputPixels += at(laboratory, x, y) != kLabPanelColour && at(laboratory, x + 31, y) != kLabPanelColour;
    EXPECT_GT(inputPixels, 22 * 22 / 2) << "both inputs' icons";

    // The action pressed while the field link takes no message waits for no answer: input
    // stays ready and both items stay in the input cells. (A link the server drops ends
    // the game at once, so the client's own guard is what is checked here.)
    // The press and release go to the window with no frame run meanwhile: a frame's link
    // check would take the missing link for a lost one.
    ASSERT_EQ(app.waitMarkHidden, 1);
    CFieldWinSocket* link = app.fieldSocket;
    app.fieldSocket = nullptr;
    itemplay::Mouse(app, WM_MOUSEMOVE, kActionX, kActionY);
    itemplay::Mouse(app, WM_LBUTTONDOWN, kActionX, kActionY);
    itemplay::Mouse(app, WM_LBUTTONUP, kActionX, kActionY);
    app.fieldSocket = link;
    client.Step();
    EXPECT_EQ(app.waitMarkHidden, 1) << "input is not left waiting";
    EXPECT_EQ(lab->inputs.size(), 2u);
    EXPECT_TRUE(lab->results.empty());
    EXPECT_FALSE(client.Logged("T_FC_ITEM_USE_ENCHANT"));
    // Pressed again with the link back, the enchant goes out.
    itemplay::Click(client, kActionX, kActionY);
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
    itemplay::Click(client, kActionX, kActionY);
    client.Step();
    CItemInstance* laser = store.FindByUniqueNumber(kPartnerLaser);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->enchantCount, 1);
    ASSERT_NE(store.FindByUniqueNumber(kEnchantCard), nullptr);
    EXPECT_EQ(store.FindByUniqueNumber(kEnchantCard)->count, 2);
    EXPECT_TRUE(lab->inputs.empty() && lab->results.empty());

    // The server clears the laser's enchants (0x3916) while the laboratory is open but no
    // longer holds it: the inventory's laser loses them.
    client.GoOn("enchant-cleared");
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CItemInstance* held = store.FindByUniqueNumber(kPartnerLaser);
            return held != nullptr && held->enchantCount == 0;
        },
        10000))
        << client.Log();

    // Out of the enchanting laboratory and onto the mixing one's pad: two cards put in and
    // mixed, and while the result waits in the laboratory the server changes its item
    // number (0x4211): the result row takes the new item.
    ASSERT_TRUE(itemplay::EscapeUntilLeft(client, [&] { return client.Logged("T_FC_EVENT_LEAVE_BUILDING"); }))
        << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState != kInsideBuilding; }, 10000));
    ASSERT_TRUE(itemplay::LandAfterWarp(client, "mixing-pad", kPadX, kMixingPadZ)) << client.Log();
    CLaboratoryWindow* mixer = client.LaboratoryEntered(11);
    ASSERT_NE(mixer, nullptr) << "no mixing laboratory: state " << app.gameState << "\n" << client.Log();
    // A stack asks how many go in (box 44). The question dropped with the other boxes (a
    // press on the talk panel's close button, released off it, closes them and leaves the
    // building open) takes the stack's wait with it: dragged again, it asks again.
    ASSERT_TRUE(client.DragFromInventory(kRenameCard, kInputX, kInputY));
    ASSERT_TRUE(client.StepUntil([&] { return itemplay::OpenBox(app, 44) != nullptr; }, 5000));
    itemplay::Mouse(app, WM_MOUSEMOVE, kCloseX, kCloseY);
    itemplay::Mouse(app, WM_LBUTTONDOWN, kCloseX, kCloseY);
    itemplay::Mouse(app, WM_MOUSEMOVE, kCloseX, kCloseY - 60, true);
    itemplay::Mouse(app, WM_LBUTTONUP, kCloseX, kCloseY - 60);
    client.Step();
    ASSERT_EQ(itemplay::OpenBox(app, 44), nullptr) << "the close button's press closes the boxes";
    ASSERT_EQ(app.interfaceRoot->cityFrame->GetBuildingWindow(11), mixer);
    ASSERT_EQ(app.gameState, kInsideBuilding) << "the release off the button stays inside";
    EXPECT_TRUE(mixer->inputs.empty());
    // Both cards go in one each: the box's up arrow, then its OK.
    for (uint64_t card : {kRenameCard, kLuckyCard}) {
        ASSERT_TRUE(client.DragFromInventory(card, kInputX, kInputY));
        ASSERT_TRUE(itemplay::ClickBoxNumberUp(client, 44)) << "no count question for " << card;
        ASSERT_TRUE(itemplay::ClickBoxOk(client, 44));
    }
    ASSERT_EQ(mixer->inputs.size(), 2u);
    itemplay::Click(client, kActionX, kActionY);
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_ITEM_MIX_ITEMS"); }, 10000)) << client.Log();
    auto result = [&]() -> CItemInstance* {
        for (const auto& item : mixer->results)
            if (item->uniqueNumber == kMixResult)
                return item.get();
        return nullptr;
    };
    ASSERT_TRUE(client.StepUntil([&] { return result() != nullptr; }, 10000))
        << mixer->results.size() << " results\n" << client.Log();
    EXPECT_EQ(result()->itemNumber, 7090040u);
    client.GoOn("item-number");
    ASSERT_TRUE(client.StepUntil([&] { return result() != nullptr && result()->itemNumber == 7090030u; }, 10000))
        << client.Log();

    // The shutdown notice (0x1207, no body) starts the 30-second countdown and says so.
    client.GoOn("shutdown");
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Printed("You will be disconnected when the server goes down in 30 seconds."); }, 10000))
        << client.Log();
    EXPECT_EQ(app.interfaceRoot->shutdownRunning, 1);
}

}  // namespace
