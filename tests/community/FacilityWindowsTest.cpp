// The goods agency and the supply depot on a recording canvas at 800 x 600 over a real
// game-info cache: rows and prices where they belong, tabs, scrolling, the register
// checks, buy and cancel per tab; the depot's costs, tax, sliders and what OK sends.
#include "gamedata/ItemInstance.h"
#include "tests/community/ChatTestSupport.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "windows/community/GoodsAgencyWindow.h"
#include "windows/community/ResupplyWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace facilitywin {

using chattest::RecordingCanvas;

// These carry the values of the Windows messages for mouse move, left button down, left button up
// and mouse wheel, so the windows under test see the numbers a real message loop would hand them.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kWheel = 0x020A;
constexpr int L = 40;    // (800 - 720) / 2
// Vertical positions in the tests are written as distances up from this bottom edge, so H - 446 is
// y 154 on the 600-pixel canvas.
constexpr int H = 600;

// Packs a point the way mouse messages carry it in their last parameter, x in the low 16 bits and
// y in the next 16. At(570, 181) gives 0x00B5023A. The mask on x keeps a negative x from spilling
// into y.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// Holds its own copy of the bytes, so a test can inspect a message after the sending window's
// buffer is gone.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// Builds the raw bytes that AddItem takes for one agency entry. The body is zeroed first, so every
// field not set here is 0, and it is copied out bytewise because the window is given a pointer and
// a length, not the struct.
std::vector<uint8_t> InsertBody(uint8_t kind, uint64_t unique, uint32_t item, int32_t price)
{
    AuctionInsertBody body{};
    body.listKind = kind;
    std::memcpy(body.text, "seller", 6);
    body.item = MakeItemRecord(unique, item, 1, 100);
    body.price = price;
    std::vector<uint8_t> bytes(sizeof body);
    std::memcpy(bytes.data(), &body, sizeof body);
    return bytes;
}

// Gives each test an agency window whose host callbacks record into the fields below or answer
// from them. The window keeps a pointer to the canvas and is declared after it, so it is destroyed
// before the canvas is.
struct AgencyTest : ::testing::Test {
    AgencyTest()
    {
        // Item 7885001 has to be in the cache for its rows and boxes to show the name Agency Gun.
        // The register test uses 7885099, which is not stored, to get the answer for unknown
        // items.
        StoreItem(*fixture.cache, MakeItem(7885001, 1, "Agency Gun"));
        auto& h = window.host;
        h.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return 1;
        };
        h.addMessage = [this](const char* text, uint32_t colour) {
            // The colour is checked for every printed line here, so tests compare only the texts.
            EXPECT_EQ(colour, 0xFFB4FFu);
            lines.push_back(text);
        };
        // Kind, parameter and text are joined into one string, so a single comparison covers all
        // three, as in "25 0 Would you like to cancel ...".
        h.addBox = [this](const char* text, int kind, uint32_t param) {
            boxes.push_back(std::to_string(kind) + " " + std::to_string(param) + " " + text);
        };
        h.isBoxOpen = [](int) { return 0; };
        h.ownCharacter = [] { return 9291u; };
        // The window gets a borrowed pointer to an item that lives inside the test, so a test that
        // sets dragged puts it back to null before it ends.
        h.draggedInventoryItem = [this] { return dragged; };
        h.showItem = [this](CItemInstance* item, int, int) { tooltip = item; };
        h.drawIcon = [this](const char* name, int x, int y) { icons.push_back({name, x, y}); };
        h.mirrorPoint = [](int*, int*) {};
        // Stands in for the mouse position when a message carries none: the wheel test passes 0 as
        // the last parameter and sets cursorX and cursorY instead.
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
            return true;
        };
        window.canvas = &canvas;
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
    }
    // Adds n entries with item numbers from 0x500000000 and prices from 1000 upwards, so entry 1
    // is 0x500000001 at 1001. The numbers lie above 32 bits on purpose of the buy check, which
    // looks at the low half. A second call for the same tab starts again at the same first number
    // and price.
    void Fill(int tab, int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::vector<uint8_t> body = InsertBody(uint8_t(tab), 0x500000000ull + uint64_t(i), 7885001, 1000 + i);
            window.AddItem(body.data(), body.size());
        }
    }
    // Sends a full move, press and release. The release alone is also what drops a dragged item,
    // so dragged has to be null when a plain click is meant.
    void Click(int x, int y)
    {
        window.WndProc(kMove, 0, At(x, y));
        window.WndProc(kDown, 0, At(x, y));
        window.WndProc(kUp, 0, At(x, y));
    }
    void ClickOk() { Click(L + 600, H - 239); }
    void ClickCancel() { Click(L + 640, H - 239); }
    // Aims 16 pixels below the top of the row's name: row 0 is hit at (570, 181) and row 1 at
    // (570, 217).
    void ClickRow(int r) { Click(L + 530, H - 419 + 36 * r); }

    struct Icon {
        std::string name;
        int x, y;
    };
    CacheFixture fixture;
    RecordingCanvas canvas;
    CGoodsAgencyWindow window{nullptr, nullptr};
    std::vector<Sent> sent;
    std::vector<std::string> lines, boxes;
    std::vector<Icon> icons;
    CItemInstance* dragged = nullptr;
    CItemInstance* tooltip = nullptr;
    int cursorX = 0, cursorY = 0;
};

TEST_F(AgencyTest, RowsStandAtTheirPlacesWithGroupedPrices)
{
    // Setting the field directly switches the tab without the 0x4806 request that a click on a tab
    // button sends, so sent stays free of it.
    window.currentTab = 1;
    Fill(1, 2);
    const std::vector<uint8_t> big = InsertBody(1, 9, 7885001, 1234567);
    window.AddItem(big.data(), big.size());
    // Drops whatever was drawn before, so the counts below belong to the one Render that follows.
    canvas.drawn.clear();
    window.Render();
    const chattest::Drawn* strip = canvas.Find("staau1");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->x, float(L + 479));
    EXPECT_EQ(strip->y, float(H - 453));
    std::vector<const chattest::Drawn*> names, prices;
    // Texts and pictures share the name field of a drawn record; the text flag tells them apart.
    for (const chattest::Drawn& d : canvas.drawn)
        if (d.text && d.name == "Agency Gun")
            names.push_back(&d);
    ASSERT_EQ(names.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(names[size_t(r)]->x, float(L + 518));
        EXPECT_EQ(names[size_t(r)]->y, float(H - 435 + 36 * r));
    }
    const chattest::Drawn* price = canvas.Find("1,234,567", true);
    ASSERT_NE(price, nullptr);
    // The expensive entry is the third, so its price stands two rows of 36 down and 17 below its
    // name: 165 + 72 + 17 = 254.
    EXPECT_EQ(price->y, float(H - 435 + 72 + 17));
    EXPECT_NE(canvas.Find("  1,000", true), nullptr);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].x, L + 488);
    EXPECT_EQ(icons[0].y, H - 432);
    int slots = 0;
    for (const chattest::Drawn& d : canvas.drawn)
        slots += !d.text && d.name == "auslot";
    // Five slots are expected for three entries: the slot picture belongs to each visible row,
    // filled or not.
    EXPECT_EQ(slots, 5);
}

TEST(AgencyPrices, GroupedAndPaddedToSevenCharacters)
{
    // The separators count towards the seven characters, so 1000 becomes the five characters
    // "1,000" with two spaces before them. A longer text such as "1,234,567" is neither padded nor
    // cut.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {1234567, "1,234,567"}, {999, "    999"}, {1000, "  1,000"}, {0, "      0"}};
    for (const auto& [price, text] : cases)
        EXPECT_EQ(CGoodsAgencyWindow::PriceText(price), text) << price;
}

TEST_F(AgencyTest, TabButtonsGiveTabsOneTwoThreeZeroAndAskOnlyOnAChange)
{
    // The buttons from left to right stand for tabs 1, 2, 3 and 0. Starting on tab 0 makes each of
    // the four clicks a real change.
    const int expected[4] = {1, 2, 3, 0};
    window.currentTab = 0;
    for (int i = 0; i < 4; ++i) {
        sent.clear();
        Click(L + 479 + 47 * i + 20, H - 446);
        EXPECT_EQ(window.currentTab, expected[i]) << i;
        ASSERT_EQ(sent.size(), 1u) << i;
        EXPECT_EQ(sent[0].type, 0x4806);
        // The request starts with a four-byte character number and has the tab in the byte after
        // it. The number is the player's own, 9291, for tab 0 and 0 for the other tabs.
        EXPECT_EQ(sent[0].body[4], uint8_t(expected[i]));
        uint32_t own = 0;
        std::memcpy(&own, sent[0].body.data(), 4);
        EXPECT_EQ(own, expected[i] == 0 ? 9291u : 0u);
    }
    sent.clear();
    Click(L + 479 + 47 * 3 + 20, H - 446);   // tab 0 again
    EXPECT_TRUE(sent.empty());
}

// Five of the ten entries fit on the screen, so the first visible one can go no further than 5.
TEST_F(AgencyTest, TenEntriesScrollTwelvePixelsAndStopAtTheLastFive)
{
    window.currentTab = 2;
    Fill(2, 10);
    EXPECT_EQ(window.ScrollStep(), 12);
    cursorX = L + 530;
    cursorY = H - 409;
    // The wheel distance sits in the high half of the parameter; going through uint32_t turns -120
    // into 0xFF880000 without sign bits above it. Nine notches are four more than the list can
    // move, and those four must still be reported as consumed.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window.WndProc(kWheel, uintptr_t(uint32_t(-120) << 16), 0), CUiWindow::kConsumed);
    EXPECT_EQ(window.firstVisible[2], 5);
    canvas.drawn.clear();
    window.Render();
    const chattest::Drawn* thumb = canvas.Find("c_scrlb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->x, float(L + 646));
    // The thumb moves one step of 12 for each entry scrolled past, so at entry 5 it stands 60
    // pixels below its start, at y 239.
    EXPECT_EQ(thumb->y, float(H - 421 + 5 * 12));
    window.WndProc(kWheel, uintptr_t(120) << 16, 0);
    EXPECT_EQ(window.firstVisible[2], 4);
    // A list longer than 121 entries keeps a step of 1.
    Fill(2, 120);
    EXPECT_EQ(window.ScrollStep(), 1);
}

// Tab 1 allows buying and refuses cancelling, while tab 0 does the reverse, each refusal with its
// own line.
TEST_F(AgencyTest, BuyAndCancelPerTab)
{
    window.currentTab = 1;
    Fill(1, 2);
    ClickRow(1);
    EXPECT_EQ(window.selected[1], 1);
    ClickOk();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4804);
    uint32_t low = 0;
    std::memcpy(&low, sent[0].body.data(), 4);
    EXPECT_EQ(low, 1u);   // the low 32 bits of 0x500000001
    ClickCancel();
    EXPECT_EQ(lines, (std::vector<std::string>{"Auction items cannot be deleted at your present location."}));

    window.currentTab = 0;
    Fill(0, 1);
    ClickRow(0);
    // Removes the purchase sent from tab 1, so the empty check below speaks for tab 0 alone.
    sent.clear();
    lines.clear();
    ClickOk();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"Purchases cannot be made at your present location."}));
    ClickCancel();
    EXPECT_EQ(boxes, (std::vector<std::string>{"25 0 Would you like to cancel Agency Gun from registration?"}));
    // A row without an entry is selected all the same; OK and cancel then do nothing.
    boxes.clear();
    ClickRow(3);
    EXPECT_EQ(window.selected[0], 3);
    ClickCancel();
    EXPECT_TRUE(boxes.empty());
}

// Drops one item per case onto the window and expects either a box or a line. The first case is
// worn and also on the wrong tab, yet gets the answer for worn items, which fixes that check ahead
// of the tab check.
TEST_F(AgencyTest, RegisterChecksInOrder)
{
    StoreItem(*fixture.cache, MakeItem(7885002, 20, "Agency Flare"));
    struct Case {
        uint32_t item;
        uint8_t kind, wear;
        int tab;
        std::string box, line;
    };
    // The last case passes every check. Its box parameter 7 is the low 32 bits of the item number
    // 0x300000007.
    const std::vector<Case> cases = {
        {7885001, 1, 1, 2, "39 0 Equipped items cannot be sold.", ""},
        {7885002, 20, 0, 0, "", "This present item cannot be agencied."},
        {7885001, 1, 0, 1, "", "You must be at the register in order to register your item."},
        {7885099, 1, 0, 0, "", "Receiving information from server...Please try again."},
        {7885001, 1, 0, 0, "24 7 Would you like to enter this to Agency Gun goods agency shop??", ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        lines.clear();
        CItemInstance item(MakeItemRecord(0x300000007ull, c.item, c.kind, 100, 1, c.wear));
        dragged = &item;
        window.currentTab = c.tab;
        // A release without a press is the end of a drag. The point (570, 291) lies inside the
        // drop area.
        window.WndProc(kUp, 0, At(L + 530, H - 309));
        // Both recordings are compared in full, so a case that expects a box also fails if a line
        // is printed, and the other way round.
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.item;
        EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.item;
    }
    // The whole 64-bit number is kept for the answer.
    EXPECT_EQ(window.registeringUnique, 0x300000007ull);
    dragged = nullptr;
}

TEST_F(AgencyTest, EntryConfirmationAndRefreshEmptyTheLists)
{
    window.currentTab = 2;
    Fill(2, 3);
    Fill(0, 2);
    // List kind 9 is beyond the four tabs, and the entry is expected in list 3.
    const std::vector<uint8_t> high = InsertBody(9, 77, 7885001, 5);
    window.AddItem(high.data(), high.size());
    EXPECT_EQ(window.List(3).size(), 1u);
    // The entry is found by its item number 77 in list 3 although the first argument is 7, so that
    // argument is not bound to the tab range either.
    window.ApplyEnchant(7, 77, 7885001);
    EXPECT_EQ(window.List(3)[0].item->enchantCount, 1);
    window.ApplyEnchant(3, 78, 7885001);   // no such item: nothing
    // Empties the list of the current tab, 2, and has to leave the two entries of tab 0 alone.
    window.RefreshCurrentList();
    EXPECT_TRUE(window.List(2).empty());
    EXPECT_EQ(window.List(0).size(), 2u);
    window.ClearLists();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(window.List(i).empty());
        EXPECT_EQ(window.selected[i], -1);
    }
    // A body that is too short has to be dropped whole. Its zero bytes would mean list kind 0,
    // which is why list 0 is the one checked.
    const std::vector<uint8_t> shortBody(135, 0);
    window.AddItem(shortBody.data(), shortBody.size());
    EXPECT_TRUE(window.List(0).empty());
}

// The agency stands right of the shop marker (L + 426), where the item shops stand: nothing
// of it is drawn on the inventory's building layout (L to L + 426 across, H - 477 to H - 202
// down), and a press, a move or a drop there does nothing to it. The drop area for
// registering excludes its edges.
TEST_F(AgencyTest, TheAgencyLeavesTheInventorysBuildingLayoutFree)
{
    window.currentTab = 0;
    // Six entries are one more than the visible rows, so the check also covers a list that can
    // scroll.
    Fill(0, 6);
    canvas.drawn.clear();
    window.Render();
    // Without this the loop below would pass on an empty canvas.
    ASSERT_FALSE(canvas.drawn.empty());
    for (const chattest::Drawn& d : canvas.drawn)
        EXPECT_GE(d.x, float(L + 479)) << d.name;
    for (const Icon& icon : icons)
        EXPECT_GE(icon.x, L + 479) << icon.name;

    // Over the inventory's grid, its weapon cell, and where a tab button, OK and cancel lie
    // on the inventory's side: no row, tab or button.
    const std::vector<std::pair<int, int>> inventoryPoints = {
        {L + 350, H - 400}, {L + 31, H - 395}, {L + 270, H - 437}, {L + 380, H - 230}, {L + 420, H - 230}};
    for (const auto& [x, y] : inventoryPoints) {
        window.WndProc(kMove, 0, At(x, y));
        window.WndProc(kDown, 0, At(x, y));
        // The checks stand between press and release, because a button that wrongly took the press
        // would show it in its state at this moment.
        EXPECT_EQ(window.selected[0], -1) << x << "," << y;
        EXPECT_EQ(window.okState, CGoodsAgencyWindow::kIdle) << x << "," << y;
        EXPECT_EQ(window.cancelState, CGoodsAgencyWindow::kIdle) << x << "," << y;
        EXPECT_EQ(window.currentTab, 0) << x << "," << y;
        window.WndProc(kUp, 0, At(x, y));
    }
    EXPECT_TRUE(sent.empty());

    // The item passes every register check on tab 0, so whether a box appears depends on the drop
    // point alone.
    CItemInstance item(MakeItemRecord(0x300000007ull, 7885001, 1, 100, 1, 0));
    dragged = &item;
    // With the edges excluded, the accepted points run from x 526 to 680 and from y 166 to 341.
    // The two accepted drops are the opposite corners of that area, and the refused ones on the
    // edges lie just outside it.
    const struct {
        int x, y;
        bool asks;
    } drops[] = {
        {L + 350, H - 400, false},   // the inventory's grid
        {L + 485, H - 400, false},   // the drop area's left edge
        {L + 486, H - 434, true},
        {L + 640, H - 259, true},
        {L + 641, H - 300, false},   // its right edge
        {L + 600, H - 435, false},   // its top edge
        {L + 600, H - 258, false},   // its bottom edge
    };
    for (const auto& d : drops) {
        boxes.clear();
        window.WndProc(kUp, 0, At(d.x, d.y));
        EXPECT_EQ(boxes.size(), d.asks ? 1u : 0u) << d.x << "," << d.y;
    }
    dragged = nullptr;
}

TEST_F(AgencyTest, OpenQuestionBoxesTakeEveryMessage)
{
    // Kind 24 is the box that asks about registering an item. While it is open, a click that would
    // otherwise open tab 1 and send a request has to change nothing.
    window.host.isBoxOpen = [](int kind) { return kind == 24 ? 1 : 0; };
    window.currentTab = 0;
    Click(L + 479 + 20, H - 446);
    EXPECT_EQ(window.currentTab, 0);
    EXPECT_TRUE(sent.empty());
}

// ---- The supply depot ----

struct ResupplyTest : ::testing::Test {
    // Sets up a gun and its rounds, joined by match code 7, and a host that answers from the
    // fields below. A test has to set weapon itself; until then the craft carries none.
    ResupplyTest()
    {
        ItemInfo gun = MakeItem(7885010, 1, "Depot Gun");
        gun.bulletsOrGroundSpeed = 300;
        gun.bulletMatchCode = 7;
        StoreItem(*fixture.cache, gun);
        ItemInfo rounds = MakeItem(7885011, 16, "Depot Rounds");
        // The price of 40 is per single round, not per purchase unit, while rounds are sold in
        // hundreds.
        rounds.stackUnit = 100;
        rounds.price = 40;
        // This is a copy, and the host hands out its address, so a test can change the purchase
        // unit without touching the cache.
        ammunition = *StoreItem(*fixture.cache, rounds);
        auto& h = window.host;
        h.craftValues = [this](ResupplyCraftValues& v) {
            v = values;
            return true;
        };
        // The advanced slot is empty in every test here, which leaves row 4 with nothing missing.
        h.weaponItem = [this](int advanced) { return advanced ? nullptr : weapon.get(); };
        h.linkedItemInfo = [this](uint8_t code) { return code == 7 ? &ammunition : nullptr; };
        h.itemInfo = [](uint32_t) { return static_cast<const ItemInfo*>(nullptr); };
        h.spiHeld = [this] { return spi; };
        h.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return 1;
        };
        h.addMessage = [this](const char* text, uint32_t) { lines.push_back(text); };
        h.drawIcon = [](const char*, int, int) {};
        h.mirrorPoint = [](int*, int*) {};
        window.canvas = &canvas;
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
    }
    // Copies the bytes of the float into userWord as they are, with no numeric conversion, so a
    // rate such as 7.5 keeps its fraction.
    void SetTax(float tax) { std::memcpy(&window.userWord, &tax, sizeof tax); }
    void Missing(int row, float amount) { window.rows[row].missing = amount; }
    void Click(int x, int y)
    {
        window.WndProc(kDown, 0, At(x, y));
        window.WndProc(kUp, 0, At(x, y));
    }
    void ClickOk() { Click(L + 350, H - 230); }
    // Decodes the recorded messages in sending order, each a four-byte code followed by a
    // four-byte amount, and checks the message type on the way.
    std::vector<std::pair<uint32_t, int32_t>> Requests() const
    {
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (const Sent& s : sent) {
            EXPECT_EQ(s.type, 0x400C);
            uint32_t code = 0;
            int32_t amount = 0;
            std::memcpy(&code, s.body.data(), 4);
            std::memcpy(&amount, s.body.data() + 4, 4);
            out.push_back({code, amount});
        }
        return out;
    }

    CacheFixture fixture;
    ItemInfo ammunition = {};
    std::unique_ptr<CItemInstance> weapon;
    RecordingCanvas canvas;
    CResupplyWindow window{nullptr, nullptr};
    ResupplyCraftValues values;
    int64_t spi = 100000;
    std::vector<Sent> sent;
    std::vector<std::string> lines;
};

TEST_F(ResupplyTest, CostsOfTheExamples)
{
    struct Case {
        int row;
        float missing;
        int position;
        float tax;
        int64_t chosen, remaining, cost;
    };
    // Position 67 is the full end of the slider. Row 1 at 33 gives 10 * 33 / 67 = 4.9, which is
    // cut to 4 and leaves 6; at 3 SPI each that costs 12. In the first case the tax on 605 is
    // 45.375 and adds 45.
    const std::vector<Case> cases = {
        {0, 121, 67, 7.5f, 121, 0, 650},   // 605 + 45
        {2, 3, 67, 0, 3, 0, 600},
        {1, 10, 33, 0, 4, 6, 12},
        {5, 1000, 67, 0, 1000, 0, 1000},
    };
    for (const Case& c : cases) {
        SetTax(c.tax);
        Missing(c.row, c.missing);
        window.rows[c.row].position = c.position;
        const ResupplyRowCost cost = window.RowCost(c.row);
        EXPECT_EQ(cost.chosen, c.chosen) << c.row;
        EXPECT_EQ(cost.remaining, c.remaining) << c.row;
        EXPECT_EQ(cost.taxedCost, c.cost) << c.row;
    }
    EXPECT_EQ(CResupplyWindow::Grouped(1000), "1,000");
}

TEST_F(ResupplyTest, RoundsAreBoughtInWholePurchaseUnits)
{
    // Row 3 takes its purchase unit and price from the rounds linked to this weapon, so the weapon
    // has to exist before RowCost is asked.
    weapon = std::make_unique<CItemInstance>(MakeItemRecord(41, 7885010, 1, 2, 50));
    struct Case {
        float missing;
        int position;
        int64_t chosen, remaining, cost;
    };
    // Amounts go up to whole units of 100, so 250 missing means buying 300. With the slider at 0
    // the remaining amount is rounded the same way and reads 300, not 250.
    const std::vector<Case> cases = {{250, 67, 300, 0, 120}, {200, 67, 200, 0, 80}, {250, 0, 0, 300, 0}};
    for (const Case& c : cases) {
        Missing(3, c.missing);
        window.rows[3].position = c.position;
        const ResupplyRowCost cost = window.RowCost(3);
        EXPECT_EQ(cost.chosen, c.chosen) << c.missing << " " << c.position;
        EXPECT_EQ(cost.remaining, c.remaining);
        EXPECT_EQ(cost.taxedCost, c.cost);
    }
    // A purchase unit of 0 counts as 1.
    ammunition.stackUnit = 0;
    Missing(3, 250);
    window.rows[3].position = 67;
    EXPECT_EQ(window.RowCost(3).chosen, 250);
    EXPECT_EQ(window.RowCost(3).taxedCost, 250 * 40);
}

TEST_F(ResupplyTest, MissingAmountsFromTheCraftAndItsWeapons)
{
    weapon = std::make_unique<CItemInstance>(MakeItemRecord(41, 7885010, 1, 2, 50));
    values.maximum[0] = 300;
    values.current[0] = 100;
    values.displayed[0] = 250;
    values.maximum[3] = 80;
    values.current[3] = 20;
    values.displayed[3] = 20;
    // With 0 the missing amount is maximum less current, 300 - 100 = 200; the call with 1 below
    // uses the displayed value instead, 300 - 250 = 50. Entry 3 of the craft values feeds row 5,
    // not row 3.
    window.ComputeAmounts(0);
    EXPECT_EQ(window.rows[0].missing, 200.0f);
    EXPECT_EQ(window.rows[5].missing, 60.0f);
    EXPECT_EQ(window.rows[3].missing, 250.0f);   // capacity 300, 50 held
    EXPECT_EQ(window.rows[4].missing, 0.0f);     // no advanced weapon
    window.ComputeAmounts(1);
    EXPECT_EQ(window.rows[0].missing, 50.0f);   // the rise being filled in counts
}

TEST_F(ResupplyTest, SelectAllThenOneDragAndOkSendsEveryChosenRowInOrder)
{
    Missing(0, 10);
    Missing(1, 20);
    Missing(5, 30);
    Click(L + 330, H - 510);   // select all
    EXPECT_EQ(window.selectAll, 1);
    for (const ResupplyRow& row : window.rows) {
        EXPECT_EQ(row.position, 67);
        EXPECT_EQ(row.allFlag, 1);
    }
    // Dragging row 1's thumb to the track's start turns its flag and select-all off.
    const int y1 = H - 478 + 36 + 5;
    // Row 1's thumb starts at the track start L + 140 plus its position 67, and the press lands 3
    // pixels inside it. The move ends 40 pixels left of the track, so the position has to stop at
    // 0.
    window.WndProc(kDown, 0, At(L + 140 + 67 + 3, y1));
    window.WndProc(kMove, 0, At(L + 100, y1));
    window.WndProc(kUp, 0, At(L + 100, y1));
    EXPECT_EQ(window.rows[1].position, 0);
    EXPECT_EQ(window.rows[1].allFlag, 0);
    EXPECT_EQ(window.selectAll, 0);
    window.Render();
    ClickOk();
    // Rows 0 and 5 send codes 13 and 15. Rows 2, 3 and 4 also stand at 67 but have nothing
    // missing, so they send no message.
    EXPECT_EQ(Requests(), (std::vector<std::pair<uint32_t, int32_t>>{{13, 10}, {15, 30}}));
    // OK resets the sliders.
    EXPECT_EQ(window.rows[0].position, 0);
}

TEST_F(ResupplyTest, SpiCheckRefusesOnlyATotalAboveWhatIsHeld)
{
    Missing(0, 10);   // 50 SPI
    window.rows[0].position = 67;
    spi = 50;
    window.Buy();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(lines.empty());
    sent.clear();
    spi = 49;
    // Buy called directly leaves the slider where it was, unlike a click on OK, so this second
    // call faces the same total of 50 with one SPI too few.
    window.Buy();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"Insufficient SPI for resupply."}));
    // Nothing chosen: nothing sent and nothing printed, even without SPI.
    lines.clear();
    spi = 0;
    window.rows[0].position = 0;
    window.Buy();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ResupplyTest, LayoutAt800x600)
{
    SetTax(5.0f);
    Missing(0, 121);
    window.rows[0].position = 67;
    canvas.drawn.clear();
    window.Render();
    const chattest::Drawn* back = canvas.Find("FS_bk");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, float(L + 9));
    EXPECT_EQ(back->y, float(H - 513));
    std::vector<float> thumbs;
    for (const chattest::Drawn& d : canvas.drawn)
        if (!d.text && d.name == "scrl_b")
            thumbs.push_back(d.y);
    ASSERT_EQ(thumbs.size(), 6u);
    // All six thumbs are drawn, also for rows with nothing missing, and the rows lie 36 pixels
    // apart.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(thumbs[size_t(i)] - thumbs[size_t(i - 1)], 36.0f);
    const chattest::Drawn* tax = canvas.Find("Tax: 5%", true);
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->x, float(L + 353));
    EXPECT_NE(canvas.Find("635", true), nullptr);   // 605 + 30
    // Render also leaves the sum in total; the 5% tax on 605 is 30.25, of which 30 is added.
    EXPECT_EQ(window.total, 635);
}

}  // namespace facilitywin
