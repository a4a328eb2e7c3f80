// The trade window over a real item store: requests byte for byte, the drop and count
// questions, the eleven-offer limit, SPI put up twice, a request while trading, the own
// and partner offers, completion and the cancellation that merges stacks back, and the
// name pick of the request boxes.
#include "windows/items/TradeWindow.h"

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/gamedata/QuietStoreHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The Windows mouse message numbers, since the tests feed the window through WndProc just as the
// system would.
constexpr uint32_t kLeftDown = 0x0201, kLeftUp = 0x0202, kMouseMove = 0x0200;
constexpr uint8_t kWeaponKind = 1;
constexpr uint8_t kBulletKind = 18 + 5;   // 23, countable
// Offers with this item number change the SPI amounts instead of joining the offer lists.
constexpr uint32_t kSpi = 7000022;

intptr_t Point(int x, int y)
{
    // Packs y into the high 16 bits and x into the low 16, like the position in a Windows mouse
    // message. The uint16_t casts stop a negative x from spilling into y. Point(450, 280) gives
    // 0x011801C2.
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

// One message as the window sent it. The body is a copy, so a test can inspect it after the send
// callback has returned.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// One question box. The tests meet kind 18 for an incoming request, 19 and 20 for the two buttons,
// and 28 for the count of a stack, where param2 carries the number held.
struct Box {
    std::string text;
    int kind;
    uint32_t param2;
    std::string sender;
};

// Draws nothing and records each image and text as "name@x,y", with the coordinates cut to whole
// numbers, so a test can search for an exact string.
class CTextCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int*, int*) override { return true; }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        images.push_back(std::string(name) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override
    {
        texts.push_back(std::string(text) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    // Six pixels for each character make text positions independent of a real font: "4,000" is 30
    // wide.
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }
    std::vector<std::string> images, texts;
};

// Connects a real trade window and a real store to recording callbacks. Tests act through WndProc
// or the window's methods, play the server by calling ApplyTradeItem, and then read the messages,
// boxes, store and counters. The callbacks capture this and read the members when called, so a
// test may change dragged, spi or nearName between steps.
class TradeWindowTest : public ::testing::Test {
protected:
    TradeWindowTest() : store(storeHost)
    {
        auto& h = window.host;
        h.canvas = [this] { return &canvas; };
        // The panel starts at 100, which is why the tests write their y positions as 100 plus an
        // offset within the panel.
        h.panelTop = [] { return 100; };
        h.mirrorPoint = [](int*, int*) {};
        h.send = [this](uint16_t type, const void* body, size_t length) {
            const auto* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return true;
        };
        h.addBox = [this](const char* text, int kind, uint32_t param2, const char* sender) {
            boxes.push_back({text, kind, param2, sender != nullptr ? sender : ""});
        };
        // The boxes list is both the record of questions and the state of what is open, so
        // clearing it in a test amounts to closing every box.
        h.isBoxOpen = [this](int kind) {
            for (const Box& b : boxes)
                if (b.kind == kind)
                    return 1;
            return 0;
        };
        h.closeBox = [this](int kind) {
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].kind == kind) {
                    boxes.erase(boxes.begin() + long(i));
                    // Leaves right after the erase, because the following elements have moved;
                    // only the first box of the kind is closed.
                    return;
                }
        };
        h.bringToFront = [](int) {};
        h.showInterface = [this] { ++shown; };
        h.leftPanelType = [this] { return panel; };
        // Writes the same variable leftPanelType reads, so the window sees the effect of its own
        // panel change.
        h.openLeftPanel = [this](int, int type) { panel = type; };
        h.draggedItem = [this] { return dragged; };
        h.showItem = [this](CItemInstance* item, int, int) { shownItem = item; };
        h.drawIcon = [this](const char* icon, int x, int y) {
            icons.push_back(std::string(icon) + "@" + std::to_string(x) + "," + std::to_string(y));
        };
        h.itemStore = [this] { return &store; };
        h.ownCharacterNumber = [] { return 4242u; };
        h.ownName = [] { return std::string("Pilot"); };
        h.spiAmount = [this] { return spi; };
        h.setSpiAmount = [this](int64_t amount) { spi = amount; };
        h.spiUnique = [] { return uint64_t(900); };
        h.refreshOwnCraft = [this] { ++refreshes; };
        h.refreshInventoryGrid = [this] { ++grids; };
        // Only the point 300, 200 can have a name, and only after a test has set nearName.
        h.characterNameAt = [this](int x, int y) { return x == 300 && y == 200 ? nearName : std::string(); };
    }

    // Puts an item into the store and returns the store's own object. The pointer is borrowed and
    // must not be used once the item has been removed.
    CItemInstance* Hold(uint64_t unique, uint32_t number, uint8_t kind, int32_t count)
    {
        const auto bytes = Bytes(MakeItemRecord(unique, number, kind, 100 + int32_t(unique % 50), count));
        store.Add(bytes.data(), 0);
        return store.FindByUniqueNumber(unique);
    }

    // The server's confirmation of an own offer: a copy of the held item with that count.
    void ConfirmOwn(uint64_t unique, uint32_t number, uint8_t kind, int32_t count)
    {
        // The final 1 marks the offer as the player's own; the tests pass 0 for the partner's
        // side.
        window.ApplyTradeItem(std::make_unique<CItemInstance>(MakeItemRecord(unique, number, kind, 99, count)), 1);
    }

    void Release(int x, int y) { window.WndProc(kLeftUp, 0, Point(x, y)); }

    CQuietStoreHost storeHost;
    // Constructed from storeHost, so it has to stay declared after it.
    CItemStore store;
    CTradeWindow window;
    CTextCanvas canvas;
    std::vector<Sent> sent;
    std::vector<Box> boxes;
    std::vector<std::string> icons;
    CItemInstance* dragged = nullptr;
    CItemInstance* shownItem = nullptr;
    int64_t spi = 1000;
    // The panel starts at 2, so finding 1 after a trade has ended proves that the window switched
    // it.
    int panel = 2, shown = 0, refreshes = 0, grids = 0;
    std::string nearName;
};

template <class T>
T At(const std::vector<uint8_t>& body, size_t offset)
{
    T value{};
    // Copying the bytes avoids a misaligned read. There is no bounds check, so offset plus the
    // size of T must fit within the body.
    std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

TEST_F(TradeWindowTest, RequestsCarryTheirBodiesByteForByte)
{
    window.SendRequest("AVeryLongPartnerNameThatOverflows");
    // The partner has to be set before accepting or cancelling, because both messages carry the
    // number 77 given here.
    window.SetPartner("Trader", 77);
    window.SendAccept();
    window.SendOk();
    window.SendCancel();
    window.SendReject();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].type, 0x4500);
    ASSERT_EQ(sent[0].body.size(), 20u);
    // The field is 20 bytes long, so the name is cut to 19 characters and the terminator still
    // fits.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data())), "AVeryLongPartnerNam");
    EXPECT_EQ(sent[1].type, 0x4504);
    EXPECT_EQ(At<uint32_t>(sent[1].body, 0), 77u);
    EXPECT_EQ(sent[2].type, 0x450E);
    EXPECT_EQ(At<uint32_t>(sent[2].body, 0), 4242u);
    EXPECT_EQ(sent[3].type, 0x4510);
    EXPECT_EQ(At<uint32_t>(sent[3].body, 0), 77u);
    EXPECT_EQ(sent[4].type, 0x4506);
    // Once the cancel and the reject have gone out, no trade and no partner number may remain.
    EXPECT_EQ(window.tradeInProgress, 0);
    EXPECT_EQ(window.partnerNumber, 0u);
    EXPECT_EQ(shown, 1);
}

TEST_F(TradeWindowTest, IncomingRequestAsksOnceAndIsRefusedWhileTrading)
{
    window.OnTradeRequest("Asker", 12);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 18);
    EXPECT_EQ(boxes[0].text, "Do you want to trade with Asker?");
    EXPECT_EQ(boxes[0].sender, "Asker");
    // Asking sends nothing yet; an answer goes out only when the player has decided.
    EXPECT_TRUE(sent.empty());

    window.SetPartner("Asker", 12);
    window.OnTradeRequest("Other", 13);
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    // While a trade runs, the window refuses by itself with the reject message. It is addressed to
    // the new asker, 13, and not to the partner, 12.
    EXPECT_EQ(sent[0].type, 0x4506);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 0), 13u);
    EXPECT_EQ(window.partnerNumber, 12u);   // the running trade keeps its partner
}

TEST_F(TradeWindowTest, DropsSendAtOnceOrAskTheCountAndStopAtElevenOffers)
{
    window.SetPartner("Trader", 5);
    CItemInstance* gun = Hold(1, 7000010, kWeaponKind, 1);
    CItemInstance* single = Hold(2, 7030010, kBulletKind, 1);
    CItemInstance* stack = Hold(3, 7030020, kBulletKind, 40);

    dragged = gun;
    // An offset of 180 lies in the own offer area; the offset of 60 used further down lies in the
    // partner's.
    Release(450, 100 + 180);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x450A);
    // The 24 bytes are the own character number at 0, a zero at 4, the 64-bit unique number at 8,
    // the item number at 16 and the count at 20.
    ASSERT_EQ(sent[0].body.size(), 24u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 0), 4242u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 4), 0u);
    EXPECT_EQ(At<uint64_t>(sent[0].body, 8), 1u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 16), 7000010u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 20), 1u);

    dragged = single;   // a count of 1 needs no question
    Release(450, 100 + 180);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(boxes.empty());

    dragged = stack;
    Release(450, 100 + 180);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 28);
    // The box is given the size of the stack, 40, which is also the limit: 41 is refused below,
    // while 15 goes out.
    EXPECT_EQ(boxes[0].param2, 40u);
    window.SendTransItem(41);   // more than held: nothing
    EXPECT_EQ(sent.size(), 2u);
    // Makes isBoxOpen report the count box as closed before the stack is dropped again.
    boxes.clear();
    Release(450, 100 + 180);
    window.SendTransItem(15);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(At<uint64_t>(sent[2].body, 8), 3u);
    EXPECT_EQ(At<uint32_t>(sent[2].body, 20), 15u);

    // A drop outside the own area sends nothing.
    dragged = gun;
    Release(450, 100 + 60);
    EXPECT_EQ(sent.size(), 3u);

    // Unique numbers 10 to 20 fill all eleven places. None of them is in the store, yet each
    // confirmation is still listed.
    for (uint64_t u = 10; u < 21; ++u)
        ConfirmOwn(u, 7000010, kWeaponKind, 1);
    ASSERT_EQ(window.ownOffers.size(), 11u);
    // The gun is still dragged and this spot sent a message at the start of the test, so only the
    // full list can explain the silence.
    Release(450, 100 + 180);
    EXPECT_EQ(sent.size(), 3u);   // the twelfth drop is ignored
}

TEST_F(TradeWindowTest, SpiPutUpTwiceReplacesTheFirstAmount)
{
    window.SetPartner("Trader", 5);
    // Pressing on the SPI field asks for an amount without any dragged item; the box carries the
    // full 1000 as its limit.
    window.WndProc(kLeftDown, 0, Point(300, 100 + 240));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "How much do you want to put up?");
    EXPECT_EQ(boxes[0].param2, 1000u);
    window.SendTransItem(300);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(At<uint64_t>(sent[0].body, 8), 900u);
    EXPECT_EQ(At<uint32_t>(sent[0].body, 16), kSpi);
    ConfirmOwn(900, kSpi, 18, 300);
    // The amount is taken when the confirmation arrives: 1000 minus 300 leaves 700.
    EXPECT_EQ(spi, 700);
    EXPECT_EQ(window.ownSpi, 300);
    ConfirmOwn(900, kSpi, 18, 100);
    // The first offer is given back before the new one is taken: 700 plus 300 minus 100 is 900.
    // Subtracting without the return would leave 600.
    EXPECT_EQ(spi, 900);
    EXPECT_EQ(window.ownSpi, 100);
    // One more than the 900 left after the current offer.
    window.SendTransItem(901);   // more than held: nothing
    EXPECT_EQ(sent.size(), 1u);

    window.Render();
    const std::string own = "100@443,336";
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), own), canvas.texts.end());
}

TEST_F(TradeWindowTest, CountableOffersAdjustTheStoreAndSkipItWhenTheItemIsGone)
{
    window.SetPartner("Trader", 5);
    Hold(3, 7030020, kBulletKind, 40);
    ConfirmOwn(3, 7030020, kBulletKind, 15);
    EXPECT_EQ(store.FindByUniqueNumber(3)->count, 25);
    ConfirmOwn(3, 7030020, kBulletKind, 10);   // the same offer changed: 5 come back
    // The stack went from 40 to 25 with the first offer. Lowering the offer from 15 to 10 returns
    // the difference, so it holds 30.
    EXPECT_EQ(store.FindByUniqueNumber(3)->count, 30);
    ASSERT_EQ(window.ownOffers.size(), 1u);
    EXPECT_EQ(window.ownOffers[0]->count, 10);

    // A confirmation for a stack no longer held still lists the offer.
    ConfirmOwn(4, 7030010, kBulletKind, 7);
    ASSERT_EQ(window.ownOffers.size(), 2u);
    EXPECT_EQ(window.ownOffers[1]->count, 7);
    // With the stack gone there is nothing to adjust, but the listed offer must still follow the
    // server and change from 10 to 12.
    store.Remove(3);
    ConfirmOwn(3, 7030020, kBulletKind, 12);
    EXPECT_EQ(window.ownOffers[0]->count, 12);

    // A non-countable offer leaves the store.
    Hold(1, 7000010, kWeaponKind, 1);
    ConfirmOwn(1, 7000010, kWeaponKind, 1);
    EXPECT_EQ(store.FindByUniqueNumber(1), nullptr);
}

TEST_F(TradeWindowTest, CancelMergesReturnedStacksAndGivesBackSpiAndItems)
{
    window.SetPartner("Trader", 5);
    Hold(3, 7030020, kBulletKind, 40);
    Hold(1, 7000010, kWeaponKind, 1);
    ConfirmOwn(3, 7030020, kBulletKind, 15);
    ConfirmOwn(1, 7000010, kWeaponKind, 1);
    ConfirmOwn(900, kSpi, 18, 250);
    window.ApplyTradeItem(std::make_unique<CItemInstance>(MakeItemRecord(50, 7000010, kWeaponKind, 99, 1)), 0);
    // A new stack of the same item number arrived meanwhile: the offer merges into it.
    store.Remove(3);
    // The new stack shares only the item number with the offer, not the unique number, so the
    // merge has to match by item number.
    Hold(8, 7030020, kBulletKind, 5);

    window.OnTradeCancelled();
    ASSERT_NE(store.FindByUniqueNumber(8), nullptr);
    // The 5 in the new stack plus the 15 offered. Number 3 must not reappear as a second stack.
    EXPECT_EQ(store.FindByUniqueNumber(8)->count, 20);
    EXPECT_EQ(store.FindByUniqueNumber(3), nullptr);
    EXPECT_NE(store.FindByUniqueNumber(1), nullptr);
    EXPECT_EQ(store.FindByUniqueNumber(50), nullptr);   // the partner's item stays theirs
    // The 250 put up had lowered the amount to 750, and the cancellation restores it.
    EXPECT_EQ(spi, 1000);
    EXPECT_EQ(panel, 1);
    // Three offers were returned, but the craft and the grid are each refreshed just once.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(grids, 1);
    EXPECT_EQ(window.tradeInProgress, 0);
    EXPECT_TRUE(window.ownOffers.empty());
    EXPECT_TRUE(window.partnerOffers.empty());
}

TEST_F(TradeWindowTest, PartnerOffersUpdateByUniqueNumberAndShowOnHover)
{
    window.SetPartner("Trader", 5);
    window.ApplyTradeItem(std::make_unique<CItemInstance>(MakeItemRecord(50, 7030020, kBulletKind, 99, 3)), 0);
    // The same unique number again replaces the count, 3 becoming 9, instead of adding a second
    // entry.
    window.ApplyTradeItem(std::make_unique<CItemInstance>(MakeItemRecord(50, 7030020, kBulletKind, 99, 9)), 0);
    window.ApplyTradeItem(std::make_unique<CItemInstance>(MakeItemRecord(51, kSpi, 18, 99, 4000)), 0);
    // Only the stack is listed; the 4000 SPI went to partnerSpi.
    ASSERT_EQ(window.partnerOffers.size(), 1u);
    EXPECT_EQ(window.partnerOffers[0]->count, 9);
    EXPECT_EQ(window.partnerSpi, 4000);
    window.AddItemEnchant(50, 7060020);
    window.AddItemEnchant(99, 7060020);   // no such offer: nothing
    EXPECT_EQ(window.partnerOffers[0]->enchantCount, 1);

    window.WndProc(kMouseMove, 0, Point(450, 100 + 60));
    EXPECT_EQ(shownItem, window.partnerOffers[0].get());
    // One cell further right there is no offer. The window must pass null to showItem, or the item
    // shown before would stay.
    window.WndProc(kMouseMove, 0, Point(450 + 31, 100 + 60));   // a cell without offer
    EXPECT_EQ(shownItem, nullptr);

    window.Render();
    EXPECT_NE(std::find(icons.begin(), icons.end(), "00000000@443,148"), icons.end());
    // Amounts are drawn with a thousands separator, unlike the plain 100 in the SPI test, which is
    // too small to need one.
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), "4,000@443,214"), canvas.texts.end());
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), "Trader@440,127"), canvas.texts.end());

    window.OnTradeDone();
    EXPECT_TRUE(window.partnerOffers.empty());
    EXPECT_EQ(window.partnerSpi, 0);
    EXPECT_EQ(panel, 1);
}

TEST_F(TradeWindowTest, ButtonsAskTheirQuestionsAndCloseTheOther)
{
    window.SetPartner("Trader", 5);
    window.WndProc(kLeftDown, 0, Point(560, 100 + 240));
    EXPECT_EQ(window.okState, CTradeWindow::kPressed);
    // The press only changes the button's look; the question comes with the release.
    Release(560, 100 + 240);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 19);
    window.WndProc(kLeftDown, 0, Point(600, 100 + 240));
    Release(600, 100 + 240);
    // Still one box: asking to cancel closed the open kind 19 question before kind 20 was added,
    // so the two never stand together.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 20);
    EXPECT_EQ(boxes[0].text, "Do you want to cancel the trade?");
}

TEST_F(TradeWindowTest, NamePickPutsTheNearestNameWithTheCursor)
{
    std::string input = "old_";
    // Without a name at the point the method returns 0 and leaves the typed text untouched.
    EXPECT_EQ(window.PickPartnerFromScreen(input, 300, 200), 0);
    EXPECT_EQ(input, "old_");
    nearName = "Trader";
    EXPECT_EQ(window.PickPartnerFromScreen(input, 300, 200), 1);
    // The picked name replaces the whole input instead of being appended to it, and the underscore
    // that serves as the cursor is put back at the end.
    EXPECT_EQ(input, "Trader_");
}

}  // namespace
