// The private-shop windows over a real item store and game-info cache: scroll maths and
// hit areas, list ordering, the owner's entries, number editing, requests byte for byte,
// start refusals, trade events and the buying list; the visitor's offers, quantity,
// question and the answer that acts on what was asked.
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/gamedata/QuietStoreHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kPlate = 7010010;     // defense, tradeable
constexpr uint32_t kCells = 7040010;     // energy (countable), tradeable
constexpr uint32_t kLocked = 7010020;    // defense, no trade bit
constexpr uint32_t kOre = 7040020;       // ingot (countable), tradeable
// These are the Win32 message numbers, so the tests drive a shop window by calling its WndProc
// directly, with no real window or message queue.
constexpr uint32_t kChar = 0x0102, kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202, kKeyDown = 0x0100;
constexpr int X0 = 40;                   // (800 - 720) / 2
constexpr int H = 600;

// Packs a client position the way a mouse message's lParam does: x in the low 16 bits, y in the
// high 16. Point(540, 375) gives 0x0177021C. Both casts go through uint16_t so that a negative x
// cannot spill its sign bits into y.
intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

// One message captured by the host's writeFieldMessage. The body is copied out of the sender's
// buffer, so a test can compare it byte for byte long after the call returned.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// A canvas that records draw calls instead of painting. Nothing here empties the two lists, so a
// test that checks a second Render has to clear them first, or Drew would still match a call from
// the earlier one.
class CDrawnCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Succeeds for any name, so no picture counts as missing; names other than the two list-box
    // ones measure 4 by 4. The 226 given for "Name" comes back later as the list box's
    // backgroundWidth.
    bool ImageSize(const char* name, int* w, int* h) override
    {
        // The list box's background and highlight as the sample interface has them.
        const std::string picture = name;
        *w = picture == "Name" ? 226 : picture == "SelName" ? 200 : 4;
        *h = picture == "Name" ? 130 : picture == "SelName" ? 15 : 4;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        images.push_back({name, x, y});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override { texts.push_back({text, x, y}); }
    // Counts bytes, not characters: a two-byte character measures 12 pixels. The log wrapping
    // tests depend on this, since 46 bytes make 276 pixels and 47 make 282.
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }
    // Compares floats exactly. That works because the tests look for whole-number screen
    // positions, which a float holds without rounding.
    bool Drew(const std::string& name, float x, float y) const
    {
        for (const Drawn& d : images)
            if (d.name == name && d.x == x && d.y == y)
                return true;
        return false;
    }
    // Shared by both lists: for a picture the name is the image name, for a text line it is the
    // text itself.
    struct Drawn {
        std::string name;
        float x, y;
    };
    std::vector<Drawn> images, texts;
};

// Wires the windows' Host to recorders and to the plain fields below, so a test steers a window by
// setting a field such as spi or cursorX and then reads what the window did from boxes, sent,
// lines and the rest. GoogleTest builds a new fixture for each test, so no recording carries over
// between them.
class PrivateShopTest : public ::testing::Test {
protected:
    PrivateShopTest() : fixture(MakeScratchFolder("privateshop")), store(storeHost)
    {
        AddRecord(kPlate, ITEMKIND_DEFENSE, "Plate", true);
        AddRecord(kCells, ITEMKIND_ENERGY, "Cells", true);
        AddRecord(kLocked, ITEMKIND_DEFENSE, "Locked", false);
        AddRecord(kOre, ITEMKIND_INGOT, "Ore", true);
        host.canvas = [this] { return &canvas; };
        host.itemInfo = [this](uint32_t n) { return fixture.cache->GetItemInfo(n); };
        host.itemStore = [this] { return &store; };
        // Read at the time of the call, so a test can change spi between two requests and see the
        // second one refused.
        host.spiHeld = [this] { return spi; };
        host.refreshInventory = [this] { ++refreshes; };
        // Joins the box kind and its text, for example "39 Please input a price.", so that one
        // string comparison checks both.
        host.addBox = [this](const char* text, int kind) { boxes.push_back(std::to_string(kind) + " " + text); };
        host.closeBox = [this](int kind) { closedBoxes.push_back(kind); };
        host.addMessage = [this](const char* text, uint32_t, int) { lines.push_back(text); };
        host.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const auto* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return 1;
        };
        // Holds the last value the window gave. The request tests expect 0 after a send and 1 once
        // the answer has been handled.
        host.setInputReady = [this](int ready) { inputReady = ready; };
        host.chatInputMode = [] { return 0; };
        host.setFieldEdit = [](int) {};
        host.resetChatInput = [this] { ++chatResets; };
        host.fieldEditing = [this] { return fieldEditing; };
        // The application's text edit: characters and Backspace change it, whatever else
        // arrives (the input method's messages) may hand it a composed text.
        host.editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t) {
            // Counts messages that leave the text alone too, such as Backspace on an empty edit,
            // because the name test wants exactly one message per key typed.
            ++editMessages;
            if (message == kChar && wParam == 8 && !edit.empty())
                edit.pop_back();
            else if (message == kChar && wParam >= 0x20)
                edit.push_back(char(wParam));
            else if (message != kChar && !composed.empty())
                edit = composed;
            // Hands back the text as it stands after the message; this is how a window learns the
            // name being typed without keeping an edit of its own.
            return edit;
        };
        // Records each text as well as storing it, so a test can tell a window that wrote to the
        // shared edit from one that left it as it was.
        host.setEditText = [this](const std::string& text) {
            edit = text;
            editTexts.push_back(text);
        };
        // Index 5 is the one character the scene knows. A caller may pass a null name to ask only
        // whether the character exists.
        host.characterName = [](uint16_t index, std::string* name) {
            if (index != 5)
                return false;
            if (name != nullptr)
                *name = "Buyer";
            return true;
        };
        host.clearShopTitle = [this](uint16_t index) { clearedTitles.push_back(index); };
        host.ownName = [] { return std::string("Owner"); };
        host.setAvatarTitle = [this](const char* text, uint32_t) { title = text; };
        // A fixed time of 16 characters. The log tests compare whole lines and their break
        // positions, and a real clock would change both.
        host.timeStamp = [] { return std::string("12-16-2026 18:00"); };
        host.trace = [this](const char* text) { traces.push_back(text); };
        host.showTooltip = [this](CItemInstance* item, int, int) { tooltips.push_back(item); };
        host.dragKind = [] { return 0; };
        host.draggedItem = [] { return nullptr; };
        host.setDragEntry = [](const char*, CItemInstance*, int, int) {};
        host.endDrag = [] {};
        host.renderInventory = [] {};
        host.drawIcon = [](const char*, int, int) {};
        host.mirrorPoint = [](int*, int*) {};
        // A negative cursorX stands for "no cursor position": the call fails and leaves x and y
        // unwritten. A test that uses the wheel must set both fields first.
        host.cursorPoint = [this](int* x, int* y) {
            if (cursorX < 0)
                return false;
            *x = cursorX;
            *y = cursorY;
            return true;
        };
        host.bringToFront = [] {};
        // Energy is the one kind with something to ask for, so an item list filled after choosing
        // it has exactly one line, and one filled for another kind stays empty.
        host.wantedItems = [](uint8_t kind) {
            std::vector<CPrivateShopWindow::Choice> list;
            if (kind == ITEMKIND_ENERGY)
                list.push_back({int32_t(kCells), "Cells"});
            return list;
        };
    }

    void AddRecord(uint32_t number, uint8_t kind, const char* name, bool tradeable)
    {
        ItemInfo info = MakeItem(number, kind, name);
        // 0x2000 is the trade bit that listing looks at. kLocked is stored without it and is
        // therefore refused in ListingRefusals.
        info.shortAnswerValue200 = tradeable ? 0x2000u : 0u;
        StoreItem(*fixture.cache, info);
    }
    // Puts an item into the inventory store and looks it up again by its unique number. The store
    // owns the result: once a non-countable item is registered in a shop it leaves the store, so
    // the pointer must not be used after that. A wear other than 0 makes the item count as
    // equipped.
    CItemInstance* Hold(uint64_t unique, uint32_t number, uint8_t kind, int32_t count, uint8_t wear = 0)
    {
        const std::vector<uint8_t> bytes = Bytes(MakeItemRecord(unique, number, kind, 100 + int32_t(unique), count, wear));
        store.Add(bytes.data(), 0);
        return store.FindByUniqueNumber(unique);
    }
    // Copies the number in the machine's own byte order. The expected bodies are written low byte
    // first, so the comparisons assume a little-endian machine.
    static std::vector<uint8_t> U64(uint64_t v)
    {
        std::vector<uint8_t> b(8);
        std::memcpy(b.data(), &v, 8);
        return b;
    }
    // Lists an inventory item and registers it at a count and price.
    void ListAndRegister(CPrivateShopOwnerWindow& w, CItemInstance* item, int32_t count, int32_t price)
    {
        // If the listing is refused, entries.back() below is the previous entry and gets the new
        // numbers instead. SixteenEntriesAndTheSeventeenthRefused runs into this; it does no harm
        // there because the count and price are the same for all its items. The list must not be
        // empty at that point.
        w.AddInventoryItem(item);
        w.selectedRow = int(w.entries.size()) - 1;
        w.entries.back().count = count;
        w.entries.back().price = price;
        w.entries.back().total = count * price;
        // Plays the server's answer without a request having been sent. The number is read from
        // the item before the answer is handled, because the answer may take the item out of the
        // store.
        const std::vector<uint8_t> body = U64(item->uniqueNumber);
        w.OnSellPutItemOk(body.data(), body.size());
    }
    // Sends one character message per byte; "\b" acts as Backspace. The cast through uint8_t keeps
    // bytes above 0x7F from being sign-extended into a huge wParam.
    void Type(CPrivateShopWindow& w, const char* keys)
    {
        for (const char* k = keys; *k != 0; ++k)
            w.WndProc(kChar, uintptr_t(uint8_t(*k)), 0);
    }

    CacheFixture fixture;
    // Must stay declared before store: members are built in the order of declaration, and store is
    // constructed with a reference to this host.
    CQuietStoreHost storeHost;
    CItemStore store;
    CDrawnCanvas canvas;
    CPrivateShopWindow::Host host;
    int64_t spi = 1000000;
    int refreshes = 0;
    int inputReady = 1;
    std::vector<std::string> boxes, lines, traces;
    std::vector<int> closedBoxes;
    std::vector<uint16_t> clearedTitles;
    std::vector<Sent> sent;
    std::vector<CItemInstance*> tooltips;
    std::string title;
    std::string edit, composed;
    std::vector<std::string> editTexts;
    int editMessages = 0;
    int chatResets = 0;
    int fieldEditing = 0;
    int cursorX = -1, cursorY = -1;
};

// ---- Base -------------------------------------------------------------------------

TEST_F(PrivateShopTest, ScrollRangeAndThumb)
{
    CPrivateShopVisitorWindow w(host, 1, 5);
    // The range is 16 rows less the 5 that show. Eleven steps over 143 pixels of track make 13
    // pixels a step, so index 5 puts the thumb at 65, and the inverse call leads from 65 back to
    // 5.
    EXPECT_EQ(w.GetScrollRange(), 11);
    EXPECT_EQ(w.ThumbForScrollIndex(5), 65);
    EXPECT_EQ(w.ThumbForScrollIndex(11), 143);
    EXPECT_EQ(w.ScrollIndexForThumb(65.0f), 5);
    EXPECT_EQ(w.ScrollIndexForThumb(143.0f), 11);
    // Three rows all fit, so the range must stop at 0 and not go negative. Index 5 then gives
    // thumb 0, and scrolling to the end moves nothing.
    w.totalRows = 3;
    EXPECT_EQ(w.GetScrollRange(), 0);
    EXPECT_EQ(w.ThumbForScrollIndex(5), 0);
    w.ScrollToEnd();
    EXPECT_EQ(w.thumbOffset, 0);
    EXPECT_EQ(w.firstRow, 0);
}

TEST_F(PrivateShopTest, HitAreasStrictAndInclusiveBorders)
{
    CPrivateShopVisitorWindow w(host, 2, 5);
    // The index means a row for the row areas and the thumb's current offset for kThumb. Rows are
    // 36 pixels apart, which is why the row 1 case adds 36 to y. The cases sit on a border or one
    // pixel off it, since some areas count their border as inside and others do not.
    const struct {
        int x, y, area, index, hit;
    } cases[] = {
        {X0 + 691, H - 417, CPrivateShopWindow::kRowButton, 0, 1},        // inclusive border
        {X0 + 727, H - 398, CPrivateShopWindow::kRowButton, 0, 1},
        {X0 + 728, H - 400, CPrivateShopWindow::kRowButton, 0, 0},
        {X0 + 691, H + 36 - 417, CPrivateShopWindow::kRowButton, 1, 1},  // row 1
        {X0 + 623, H - 400, CPrivateShopWindow::kVisitorBuyQuantity, 0, 0},  // strict border
        {X0 + 624, H - 400, CPrivateShopWindow::kVisitorBuyQuantity, 0, 1},
        {X0 + 736, H + 65 - 425, CPrivateShopWindow::kThumb, 65, 1},
        {X0 + 736, H + 64 - 426, CPrivateShopWindow::kThumb, 65, 0},
        {800 - 100, H - 50, CPrivateShopWindow::kMinimizedSign, 0, 1},
        {800 - 210, H - 50, CPrivateShopWindow::kMinimizedSign, 0, 0},
        {X0 + 46 + 435, H - 440, CPrivateShopWindow::kTab, 1, 1},
        {X0 + 100, H - 300, 2, 0, 0},                                       // no such area
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.HitTest(c.x, c.y, c.area, c.index), c.hit) << c.area << " " << c.x << "," << c.y;
    EXPECT_EQ(w.X0(), X0);
    // 73 pixels below the top of the list is row 2, as 73 / 36 = 2. At 109 pixels the row would be
    // 3, which is past the three entries, so the result is -1.
    EXPECT_EQ(w.RowAtY(H - 426 + 36 * 2 + 1, 3), 2);
    EXPECT_EQ(w.RowAtY(H - 426 + 36 * 3 + 1, 3), -1);
    // The row on screen is added to firstRow: the topmost row now stands for entry 4, and with
    // only three entries there is nothing under the cursor.
    w.firstRow = 4;
    EXPECT_EQ(w.RowAtY(H - 420, 3), -1);
}

TEST_F(PrivateShopTest, ListEntryTextOrder)
{
    // The equal pair must give false both ways, as std::sort requires a strict ordering. The last
    // case pins unsigned bytes: with a signed char, 0xE9 would be negative and sort before "z".
    const struct {
        const char *a, *b;
        bool less;
    } cases[] = {{"Box", "Box2", true}, {"box", "Box", false}, {"Box", "box", true}, {"Box", "Box", false},
                 {"", "A", true},       {"A", "", false},      {"\xE9", "z", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ListEntryTextLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST_F(PrivateShopTest, TooltipCallsOnlyOnChange)
{
    CPrivateShopOwnerWindow w(host, 1);
    CItemInstance* item = Hold(1, kPlate, ITEMKIND_DEFENSE, 1);
    w.SetTooltipItem(item, 1, 2);
    // The same item at another position causes no second call; only a change of item counts. Four
    // calls therefore reach the host twice, once to show and once with null to hide.
    w.SetTooltipItem(item, 3, 4);
    w.SetTooltipItem(nullptr, 0, 0);
    w.SetTooltipItem(nullptr, 0, 0);
    EXPECT_EQ(tooltips, (std::vector<CItemInstance*>{item, nullptr}));
}

TEST_F(PrivateShopTest, EventsOfTheOtherSideChangeNothing)
{
    CPrivateShopOwnerWindow owner(host, 1);
    // Forty bytes is the size of a sell offer record, so the owner window would have a complete
    // record to read if it did handle the offer.
    uint8_t record[40] = {};
    record[0] = 1;
    owner.AddSellOffer(record);
    owner.AddBuyOffer(record);
    owner.ConfirmTrade(1);
    EXPECT_TRUE(owner.entries.empty());
    CPrivateShopVisitorWindow visitor(host, 1, 5);
    const std::vector<uint8_t> body = U64(1);
    visitor.OnSellPutItemOk(body.data(), body.size());
    visitor.OnStartOk();
    EXPECT_TRUE(visitor.offers.empty());
    EXPECT_EQ(visitor.started, 0);
    EXPECT_TRUE(sent.empty());
}

// ---- Owner: selling shop ----------------------------------------------------------

TEST_F(PrivateShopTest, ListingRefusals)
{
    CPrivateShopOwnerWindow w(host, 1);
    CItemInstance* worn = Hold(1, kPlate, ITEMKIND_DEFENSE, 1, 1);
    CItemInstance* locked = Hold(2, kLocked, ITEMKIND_DEFENSE, 1);
    CItemInstance* plate = Hold(3, kPlate, ITEMKIND_DEFENSE, 1);
    CItemInstance* other = Hold(4, kPlate, ITEMKIND_DEFENSE, 1);
    // The order of the calls matters. The first two are refused for the item itself. The third is
    // accepted and stays unregistered, so the fourth meets two reasons at once and must report the
    // duplicate, while the fifth, a different item, reports the unfinished registration.
    w.AddInventoryItem(worn);
    w.AddInventoryItem(locked);
    w.AddInventoryItem(plate);
    w.AddInventoryItem(plate);
    w.AddInventoryItem(other);
    EXPECT_EQ(boxes, (std::vector<std::string>{"39 Equipped items cannot be sold.",
                                               "39 This is an item that cannot be registered.",
                                               "39 Already registered to the list.",
                                               "39 You must complete item registration."}));
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].count, 1);
    EXPECT_EQ(w.entries[0].price, 0);
    EXPECT_NE(w.entries[0].item, plate);   // a copy
}

TEST_F(PrivateShopTest, SixteenEntriesAndTheSeventeenthRefused)
{
    CPrivateShopOwnerWindow w(host, 1);
    for (uint64_t u = 1; u <= 17; ++u) {
        // The seventeenth item is refused, so its answer finds no entry with that unique number.
        // That leaves the total at 16 * 10 = 160 and the item itself in the inventory.
        CItemInstance* item = Hold(u, kPlate, ITEMKIND_DEFENSE, 1);
        ListAndRegister(w, item, 1, 10);
    }
    EXPECT_EQ(w.entries.size(), 16u);
    EXPECT_EQ(boxes, (std::vector<std::string>{"39 You cannot register anymore."}));
    // Registering scrolls to the end: 16 entries less 5 visible rows is 11, which puts the thumb
    // at the bottom of its track.
    EXPECT_EQ(w.firstRow, 11);
    EXPECT_EQ(w.thumbOffset, 143);
    EXPECT_EQ(w.shopTotal, 160);
    // Registered non-countable items left the inventory.
    EXPECT_EQ(store.FindByUniqueNumber(1), nullptr);
    EXPECT_NE(store.FindByUniqueNumber(17), nullptr);
}

TEST_F(PrivateShopTest, NumberEditing)
{
    CPrivateShopOwnerWindow w(host, 1);
    w.AddInventoryItem(Hold(1, kCells, ITEMKIND_ENERGY, 1000));
    w.selectedRow = 0;
    // The reference stays valid because nothing below adds or removes an entry. An editFocus of 3
    // sends digits to the price, 2 to the count and 1 to the shop name.
    PrivateShopEntry& e = w.entries[0];
    // Price 200,000,000 with count 10 is accepted; one more count digit is refused.
    w.editFocus = 3;
    Type(w, "200000000");
    EXPECT_EQ(e.price, 200000000);
    w.editFocus = 2;
    // The count starts at 1, so Backspace makes it 0 and the digits then give 1 and 10. The total
    // is 10 * 200,000,000, which is exactly the limit and still allowed.
    Type(w, "\b10");
    EXPECT_EQ(e.count, 10);
    EXPECT_EQ(e.total, 2000000000);
    // A count of 100 would make the total 20,000,000,000. That does not fit in 32 bits, so the
    // check has to work in a wider type; the digit is dropped and the count stays 10.
    Type(w, "0");
    EXPECT_EQ(e.count, 10);
    EXPECT_EQ(boxes.back(), "39 You have exceeded the maximum amount of SPI.(2 billion SPI)");
    // The count is lowered to what the inventory holds.
    w.editFocus = 3;
    Type(w, "\b\b\b\b\b\b\b\b\b5");
    EXPECT_EQ(e.price, 5);
    w.editFocus = 2;
    // Two Backspaces take 10 to 0, then the digits grow to 9, 99 and 999. The last would give
    // 9999, which is cut to the 1000 held.
    Type(w, "\b\b9999");
    EXPECT_EQ(e.count, 1000);
    // A price past two billion becomes two billion when the count allows it.
    Type(w, "\b\b\b\b1");
    w.editFocus = 3;
    // Nine nines still fit. The tenth would give 9,999,999,999 and is replaced by 2,000,000,000,
    // and the eleventh ends at the same cap. With a count of 1 the total is at the limit too, so
    // no refusal follows.
    Type(w, "\b99999999999");
    EXPECT_EQ(e.price, 2000000000);
    // Backspace: 7 gives 0, 0 stays 0.
    w.entries[0].price = 7;
    Type(w, "\b");
    EXPECT_EQ(e.price, 0);
    Type(w, "\b");
    EXPECT_EQ(e.price, 0);
    EXPECT_EQ(e.total, 0);
}

TEST_F(PrivateShopTest, PutCancelAndStartRequestsByteForByte)
{
    CPrivateShopOwnerWindow w(host, 1);
    // The name is checked before the list: no name and a one-letter name give the same refusal,
    // and only "Deals" gets as far as the empty list.
    w.SendStart();
    w.SetShopName("A");
    w.SendStart();
    w.SetShopName("Deals");
    w.SendStart();
    w.AddInventoryItem(Hold(0x1122, kPlate, ITEMKIND_DEFENSE, 1));
    w.selectedRow = 0;
    // The price is checked before the quantity. The entry starts with price 0 and count 1, so the
    // first box is about the price; with price 250 and count 0 the next one is about the quantity.
    w.SendPutItem();
    w.entries[0].price = 250;
    w.entries[0].count = 0;
    w.SendPutItem();
    w.entries[0].count = 1;
    w.SendStart();
    w.SendPutItem();
    EXPECT_EQ(boxes, (std::vector<std::string>{"39 Shop names must be at least 2 character long.",
                                               "39 Shop names must be at least 2 character long.",
                                               "39 Cannot find the corresponding item.",
                                               "39 Please input a price.", "39 Please input a quantity.",
                                               "39 You must complete item registration."}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4B03);
    // Eight bytes of unique number, four of count and four of price: 0x1122, 1 and 250 (0xFA), low
    // byte first.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x22, 0x11, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFA, 0, 0, 0}));
    EXPECT_EQ(inputReady, 0);
    const std::vector<uint8_t> body = U64(0x1122);
    w.OnSellPutItemOk(body.data(), body.size());
    EXPECT_EQ(inputReady, 1);
    // The cancel only sends a request. The entry stays listed and registered until the answer
    // comes, which is why the start right after it is still accepted.
    w.SendCancelItem();
    w.SendStart();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].type, 0x4B05);
    EXPECT_EQ(sent[1].body, U64(0x1122));
    EXPECT_EQ(sent[2].type, 0x4B07);
    // The name travels in a fixed field of 32 bytes filled up with zeros, which leaves room for 31
    // bytes and a terminator.
    std::vector<uint8_t> name(32, 0);
    std::memcpy(name.data(), "Deals", 5);
    EXPECT_EQ(sent[2].body, name);
    // Too much SPI with the shop's total is refused.
    spi = 2000000000;
    // Puts the entry back to unregistered by hand so that it can be sent again. The 2,000,000,000
    // SPI held plus the 250 it would bring in pass the limit, and sent stays at three.
    w.entries[0].registered = 0;
    w.entries[0].total = 250;
    w.UpdateShopTotal();
    w.SendPutItem();
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(boxes.back(), "39 You have exceeded the maximum amount of SPI.(2 billion SPI)");
}

TEST_F(PrivateShopTest, ShopNameKeepsThirtyOneBytesOnACharacterBoundary)
{
    CPrivateShopOwnerWindow w(host, 1);
    w.SetShopName(std::string(40, 'a').c_str());
    EXPECT_EQ(std::string(w.shopName), std::string(31, 'a'));
    // A two-byte character across byte 31 is left out whole.
    const std::string wide = std::string(30, 'b') + "\xC3\xA9" + "c";
    // The pair takes bytes 31 and 32. Cutting at 31 would keep its first half and leave a broken
    // character at the end of the name.
    w.SetShopName(wide.c_str());
    EXPECT_EQ(std::string(w.shopName), std::string(30, 'b'));

    // Typed through the text edit: a 32nd byte is cut and the edit gets the name back;
    // one message reaches the edit per key (no key press is made up to shorten it).
    w.SetShopName("");
    // WndProc gives 2 when the window keeps a message for itself and 1 when the message goes on to
    // the rest of the client, as with the layout change below.
    ASSERT_EQ(w.WndProc(kLeftDown, 0, Point(X0 + 500, H - 225)), 2);   // the name field
    EXPECT_EQ(w.editFocus, 1);
    EXPECT_EQ(editTexts, (std::vector<std::string>{""}));
    Type(w, std::string(32, 'd').c_str());
    EXPECT_EQ(std::string(w.shopName), std::string(31, 'd'));
    EXPECT_EQ(edit, std::string(31, 'd'));
    EXPECT_EQ(editMessages, 32);
    // The edit was put back to 31 bytes, so two Backspaces leave 29 and the two letters fill it
    // again. Had the edit kept its 32nd byte, the first Backspace would have removed a letter
    // nobody could see.
    Type(w, "\b\bxy");
    EXPECT_EQ(std::string(w.shopName), std::string(29, 'd') + "xy");
    // A composition that would end inside a character past byte 31 keeps the whole
    // characters before it.
    composed = std::string(30, 'b') + "\xC3\xA9";
    EXPECT_EQ(w.WndProc(0x010F, 0, 0), 2);   // WM_IME_COMPOSITION
    EXPECT_EQ(std::string(w.shopName), std::string(30, 'b'));
    EXPECT_EQ(edit, std::string(30, 'b'));
    // A layout change goes through the edit and on to the rest of the client.
    EXPECT_EQ(w.WndProc(0x0051, 0, 0), 1);
    // An emptied edit empties the name.
    edit = "x";
    Type(w, "\b");
    EXPECT_EQ(std::string(w.shopName), "");
    // Editing the name sends nothing; it reaches the server only inside the start request.
    EXPECT_TRUE(sent.empty());

    // Pressing the name field again carries the name into the shared edit.
    w.SetShopName("Stall");
    edit = "chat words";
    w.WndProc(kLeftDown, 0, Point(X0 + 500, H - 225));
    EXPECT_EQ(edit, "Stall");
}

TEST_F(PrivateShopTest, TypingOutsideEveryFieldClearsTheChatEdit)
{
    CPrivateShopOwnerWindow w(host, 1);
    Type(w, "a");
    // With no field focused the character goes nowhere, and the chat edit is reset so that it does
    // not gather what was typed over the window.
    EXPECT_EQ(chatResets, 1);
    EXPECT_EQ(editMessages, 0);   // the edit never saw it
    fieldEditing = 1;             // another field has the keyboard
    Type(w, "a");
    EXPECT_EQ(chatResets, 1);
    fieldEditing = 0;
    // Set before the second window is built, so that window works with an open chat line from the
    // start.
    host.chatInputMode = [] { return 1; };
    CPrivateShopOwnerWindow chatting(host, 1);
    Type(chatting, "a");
    EXPECT_EQ(chatResets, 1);
    // While the chat line is open the name takes nothing.
    chatting.editFocus = 1;
    Type(chatting, "a");
    EXPECT_EQ(editMessages, 0);
    EXPECT_EQ(std::string(chatting.shopName), "");
}

TEST_F(PrivateShopTest, EveryTypedNameKeySoundsTheKeyClick)
{
    // The fixture leaves playSound unset, so the other tests show that the windows also work
    // without it.
    std::vector<int> sounds;
    host.playSound = [&](int sound) { sounds.push_back(sound); };
    CPrivateShopOwnerWindow w(host, 1);
    Type(w, "a");   // the name has no focus: a number key, no click
    EXPECT_TRUE(sounds.empty());
    w.editFocus = 1;
    Type(w, "ab\b");
    EXPECT_EQ(sounds, (std::vector<int>{41, 41, 41}));
    // A key past the 31 bytes still clicks.
    edit = std::string(31, 'd');
    Type(w, "e");
    EXPECT_EQ(sounds.size(), 4u);
    EXPECT_EQ(std::string(w.shopName), std::string(31, 'd'));
}

TEST_F(PrivateShopTest, StartTitleAndTradeLog)
{
    CPrivateShopOwnerWindow w(host, 1);
    // Lists 20 of the 50 cells held. OnStartOk is then called directly, as the server's answer,
    // without a start request.
    ListAndRegister(w, Hold(9, kCells, ITEMKIND_ENERGY, 50), 20, 3);
    w.SetShopName("Cells");
    w.OnStartOk();
    EXPECT_EQ(w.started, 1);
    EXPECT_EQ(w.startState, CPrivateShopWindow::kDisabled);
    EXPECT_EQ(w.rowButton[0], uint32_t(CPrivateShopWindow::kDisabled));
    EXPECT_EQ(title, "[WTS] Cells");
    // The body is the customer's client index in two bytes, low byte first. Index 5 resolves to
    // "Buyer"; index 6 is unknown to the scene and must add no log line.
    const uint8_t visitor[2] = {5, 0};
    w.OnCustomerInfoOk(visitor, 2);
    const uint8_t stranger[2] = {6, 0};
    w.OnCustomerInfoOk(stranger, 2);
    // The test canvas measures 6 pixels a character: 46 fit the log's 282 pixels.
    ASSERT_EQ(w.tradeLog.size(), 3u);
    EXPECT_EQ(w.tradeLog[0].text, "Owner has started a private shop.(12-16-2026 1");
    EXPECT_EQ(w.tradeLog[1].text, "8:00)");
    EXPECT_EQ(w.tradeLog[2].text, "Buyer is browsing the shop.(12-16-2026 18:00)");
}

TEST_F(PrivateShopTest, SaleByAnUnknownCustomerStillCounts)
{
    CPrivateShopOwnerWindow w(host, 1);
    ListAndRegister(w, Hold(9, kCells, ITEMKIND_ENERGY, 50), 20, 3);
    EXPECT_EQ(w.shopTotal, 60);
    // The sale body has the buyer's client index at 0, the item's unique number at 8 and the count
    // sold at 16.
    std::vector<uint8_t> sale(24, 0);
    sale[0] = 77;   // a client index the scene does not know
    std::memcpy(sale.data() + 8, U64(9).data(), 8);
    sale[16] = 5;
    w.OnSellBuyItemOk(sale.data(), sale.size());
    EXPECT_EQ(w.entries[0].count, 15);
    // The entry's own count and the count in its item copy must fall together. The copy is what
    // goes back to the inventory on cancel or close, so a stale count there would return cells
    // already sold.
    EXPECT_EQ(w.entries[0].item->count, 15);
    EXPECT_EQ(w.entries[0].total, 45);
    EXPECT_EQ(w.shopTotal, 45);
    ASSERT_EQ(w.tradeLog.size(), 3u);
    EXPECT_EQ(w.tradeLog[0].text, "client 77 has bought Cells 5. ");
    EXPECT_EQ(w.tradeLog[1].text, "Selling cost of 15 SPI has been received.(12-1");
    EXPECT_EQ(w.tradeLog[2].text, "6-2026 18:00)");
    // The unknown index is traced once, but the sale is still booked: the item has changed hands
    // whether or not the buyer's name is known.
    EXPECT_EQ(traces.size(), 1u);
    // A known buyer takes the rest: the entry goes.
    sale[0] = 5;
    sale[16] = 15;
    w.OnSellBuyItemOk(sale.data(), sale.size());
    EXPECT_TRUE(w.entries.empty());
    EXPECT_EQ(w.shopTotal, 0);
    EXPECT_EQ(w.tradeLog[3].text, "Buyer has bought Cells 15. ");
    // A short body or an unknown entry changes nothing.
    w.OnSellBuyItemOk(sale.data(), 19);
    // Each of the two sales wrote three lines, since the line about the money wraps in two. A body
    // of 19 bytes ends one byte short of the complete count, which takes bytes 16 to 19.
    EXPECT_EQ(w.tradeLog.size(), 6u);
}

// Log lines are cut at their breaks and wherever they would reach the view's 282 pixels
// (6 pixels a character on the test canvas: 46 characters), never inside a two-byte
// character; the log keeps its last 200 lines.
TEST_F(PrivateShopTest, TradeLogLinesFitTheView)
{
    // A line must stay below 282 pixels. 46 characters measure 276 and fit; 47 measure exactly 282
    // and already break.
    const std::string fits(46, 'a'), reaches(47, 'b');
    // The 45 letters end at pixel 270 and the pair would reach 282, so it moves to the next line
    // whole. The "dd" is kept as a separate literal because a hex escape takes in all hex digits
    // that follow, and "\xA1dd" would be read as one number.
    const std::string wide = std::string(45, 'c') + "\xB0\xA1" + "dd";   // the pair at 270..281
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", {"short"}},
        {fits, {fits}},
        {reaches, {std::string(46, 'b'), "b"}},
        {"first\nsecond", {"first", "second"}},
        {fits + "x\n" + "tail", {fits, "x", "tail"}},
        {wide, {std::string(45, 'c'), "\xB0\xA1" "dd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new window for each case, so its log starts empty and the indexes below begin at 0.
        CPrivateShopOwnerWindow w(host, 1);
        w.AddLogLine(c.text.c_str(), 0x00FF00);
        ASSERT_EQ(w.tradeLog.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(w.tradeLog[i].text, c.lines[i]);
            EXPECT_EQ(w.tradeLog[i].colour, 0x00FF00u);
        }
    }
    // Every piece counts against the 200 lines; the view follows the end.
    CPrivateShopOwnerWindow w(host, 1);
    w.view = 1;
    w.visibleRows = CPrivateShopOwnerWindow::kLogRows;
    // Each message wraps into two pieces, so 150 messages make 300 lines and the oldest 100 drop
    // out. The last one is "149:" plus 47 letters, 51 characters in all: 46 on one line and 5 on
    // the next.
    for (int i = 0; i < 150; ++i)
        w.AddLogLine((std::to_string(i) + ":" + reaches).c_str(), 0xFFFFFF);
    ASSERT_EQ(w.tradeLog.size(), size_t(CPrivateShopOwnerWindow::kLogLines));
    EXPECT_EQ(w.tradeLog.back().text, std::string(5, 'b'));
    EXPECT_EQ(w.tradeLog[w.tradeLog.size() - 2].text, "149:" + std::string(42, 'b'));
    EXPECT_EQ(w.totalRows, CPrivateShopOwnerWindow::kLogLines);
    // With the log in view, adding lines keeps it scrolled to the end: the first visible row is
    // the line count less the rows that show.
    EXPECT_EQ(w.firstRow, CPrivateShopOwnerWindow::kLogLines - CPrivateShopOwnerWindow::kLogRows);
    // Without a canvas nothing can be measured: the line stays whole.
    host.canvas = [] { return static_cast<CHudCanvas*>(nullptr); };
    CPrivateShopOwnerWindow blind(host, 1);
    blind.AddLogLine(reaches.c_str(), 0xFFFFFF);
    ASSERT_EQ(blind.tradeLog.size(), 1u);
    EXPECT_EQ(blind.tradeLog[0].text, reaches);
}

TEST_F(PrivateShopTest, ClosingGivesRegisteredItemsBack)
{
    CPrivateShopOwnerWindow w(host, 1);
    CItemInstance* cells = Hold(9, kCells, ITEMKIND_ENERGY, 8);
    ListAndRegister(w, cells, 5, 3);
    // A countable item is only reduced on registration: 8 held less 5 listed leaves 3 in the
    // store. The plate below is not countable and leaves the store altogether.
    EXPECT_EQ(store.FindByUniqueNumber(9)->count, 3);
    ListAndRegister(w, Hold(10, kPlate, ITEMKIND_DEFENSE, 1), 1, 3);
    EXPECT_EQ(store.FindByUniqueNumber(10), nullptr);
    // Listed but not registered, so it was never taken from the inventory and closing has nothing
    // to give back for it.
    w.AddInventoryItem(Hold(11, kPlate, ITEMKIND_DEFENSE, 1));
    w.DeleteDeviceObjects();
    EXPECT_EQ(store.FindByUniqueNumber(9)->count, 8);
    EXPECT_NE(store.FindByUniqueNumber(10), nullptr);
    EXPECT_TRUE(w.entries.empty());
    // One refresh for the whole close, although two items went back. Registering asked for none.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(title, "");
}

TEST_F(PrivateShopTest, CancelAnswerReturnsTheCopy)
{
    CPrivateShopOwnerWindow w(host, 1);
    ListAndRegister(w, Hold(9, kCells, ITEMKIND_ENERGY, 8), 5, 3);
    EXPECT_EQ(w.GetListedCount(9), 5);
    EXPECT_NE(w.GetListedItem(9), nullptr);
    const std::vector<uint8_t> body = U64(9);
    // The entry goes and its 5 cells join the 3 left in the store. The match is by unique number,
    // so the stack in the inventory grows and no second one is made.
    w.OnSellCancelItemOk(body.data(), body.size());
    EXPECT_EQ(store.FindByUniqueNumber(9)->count, 8);
    EXPECT_TRUE(w.entries.empty());
    EXPECT_EQ(w.GetListedCount(9), 0);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PrivateShopTest, MinimizeAndRestoreTheSign)
{
    CPrivateShopOwnerWindow w(host, 1);
    w.WndProc(kLeftDown, 0, Point(X0 + 745, H - 466));
    w.WndProc(kLeftUp, 0, Point(X0 + 745, H - 466));
    EXPECT_EQ(w.expanded, 0);
    // Drops the pictures recorded so far; without this the check that "sellback" is not drawn
    // could fail on an earlier frame.
    canvas.images.clear();
    w.Render();
    EXPECT_TRUE(canvas.Drew("selbar", 590, 543));
    EXPECT_FALSE(canvas.Drew("sellback", X0 + 424, H - 477));
    // While minimized, the window answers on the sign at the lower right of the screen. The same
    // spot is the kMinimizedSign case in the hit area test.
    w.WndProc(kLeftDown, 0, Point(700, 550));
    w.WndProc(kLeftUp, 0, Point(700, 550));
    EXPECT_EQ(w.expanded, 1);
    canvas.images.clear();
    w.Render();
    EXPECT_TRUE(canvas.Drew("sellback", X0 + 424, H - 477));
    // The owner window does not react to Escape.
    w.WndProc(kKeyDown, 0x1B, 0);
    EXPECT_EQ(w.closeRequest, 0);
}

// ---- Owner: buying list -----------------------------------------------------------

TEST_F(PrivateShopTest, KindListHoldsTheTwentyTwoKindsInTextOrder)
{
    CPrivateShopOwnerWindow w(host, 2);
    // A buying shop starts with one empty entry, the row in which the owner chooses what to ask
    // for.
    w.InitDeviceObjects();
    ASSERT_EQ(w.entries.size(), 1u);
    w.FillItemList(1);
    ASSERT_EQ(w.kindList->entries.size(), 22u);
    EXPECT_TRUE(std::is_sorted(w.kindList->entries.begin(), w.kindList->entries.end(),
                               [](const auto& a, const auto& b) { return ListEntryTextLess(a.text, b.text); }));
    EXPECT_EQ(w.kindList->itemCount, 22);
    EXPECT_EQ(w.kindList->GetScrollRange(), 14);   // 22 kinds, 8 lines
    EXPECT_EQ(w.kindList->travel, 89);             // 119 - 30
    std::vector<int> codes;
    for (const auto& c : w.kindList->entries)
        codes.push_back(c.value);
    // The codes were collected in the order of their texts, so they are sorted by value before the
    // comparison.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 9, 10, 16, 17, 18, 19, 20, 21, 25, 26, 27, 31, 32, 35, 36}));
    // Takes one line away by hand: if a second fill rebuilt the list, the count would return to
    // 22.
    w.kindList->entries.pop_back();
    w.FillItemList(1);
    EXPECT_EQ(w.kindList->entries.size(), 21u);   // filled once only
}

TEST_F(PrivateShopTest, WantedItemsAndTheStackableRefusal)
{
    CPrivateShopOwnerWindow w(host, 2);
    w.InitDeviceObjects();
    w.FillItemList(1);
    // Marks the energy line as clicked, because filling the item list takes its kind from the
    // clicked line of the kind list.
    for (size_t i = 0; i < w.kindList->entries.size(); ++i)
        if (w.kindList->entries[i].value == ITEMKIND_ENERGY)
            w.kindList->clicked = int(i);
    w.FillItemList(2);
    ASSERT_EQ(w.itemList->entries.size(), 1u);
    w.SetWantedItem(kPlate, ITEMKIND_DEFENSE);
    EXPECT_EQ(w.entries.back().item->itemNumber, kPlate);
    w.SetWantedItem(kCells, ITEMKIND_ENERGY);
    // Replaced, not added (the new instance may take the freed one's address).
    EXPECT_EQ(w.entries.back().item->itemNumber, kCells);
    EXPECT_EQ(w.entries.size(), 1u);
    // Registered, then the same stackable number again is refused.
    w.selectedRow = 0;
    w.entries[0].price = 10;
    w.SendPutItem();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4B23);
    // Four bytes each for the item number, count and price. The first four, 0A 6C 6B 00, are
    // kCells; a wanted item has no unique number yet.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x0A, 0x6C, 0x6B, 0, 1, 0, 0, 0, 10, 0, 0, 0}));
    // The answer names the item and gives the number by which this request is known from now on,
    // here 33. Later cancel messages use that number, not the item's.
    uint8_t answer[8] = {0x0A, 0x6C, 0x6B, 0, 33, 0, 0, 0};
    w.OnBuyPutItemOk(answer, 8);
    EXPECT_EQ(w.entries[0].registered, 1);
    EXPECT_EQ(w.entries[0].wantedNumber, 33u);
    // A registered entry is followed by a new empty one, and the clicked kind is cleared so that
    // the next choice starts over.
    EXPECT_EQ(w.entries.size(), 2u);
    EXPECT_EQ(w.kindList->clicked, -1);
    // Sets a clicked line by hand to show that the refusal clears it; otherwise the -1 below would
    // prove nothing.
    w.itemList->clicked = 0;
    w.SetWantedItem(kCells, ITEMKIND_ENERGY);
    EXPECT_EQ(boxes.back(), "39 You cannot reregister a stackable item.");
    EXPECT_EQ(w.itemList->clicked, -1);
    EXPECT_EQ(w.entries[1].item, nullptr);
    // A non-countable item may be asked for twice.
    w.SetWantedItem(kPlate, ITEMKIND_DEFENSE);
    // Registers the plate by hand, so the next request meets a registered entry with the same
    // number. The box count stays at the one refusal from the cells.
    w.entries[1].registered = 1;
    w.SetWantedItem(kPlate, ITEMKIND_DEFENSE);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PrivateShopTest, BuyingRowChoosesKindAndItemThroughTheListBoxes)
{
    CPrivateShopOwnerWindow w(host, 2);
    w.InitDeviceObjects();
    w.RestoreDeviceObjects();
    // A choice needs the press and the release on the same spot, so the helper sends both.
    auto click = [&](int x, int y) {
        w.WndProc(kLeftDown, 0, Point(x, y));
        w.WndProc(kLeftUp, 0, Point(x, y));
    };
    // No kind clicked yet: the name line opens nothing.
    click(X0 + 500, H - 404);
    EXPECT_EQ(w.openList, 0);
    // The kind line of the selected empty row opens the kind list under it.
    click(X0 + 500, H - 418);
    ASSERT_EQ(w.openList, 1);
    EXPECT_EQ(w.selectedRow, 0);
    EXPECT_EQ(w.kindList->x, X0 + 481);
    EXPECT_EQ(w.kindList->y, H - 411);
    EXPECT_EQ(w.kindList->backgroundWidth, 226);
    size_t energy = 0;
    while (energy < w.kindList->entries.size() && w.kindList->entries[energy].value != ITEMKIND_ENERGY)
        ++energy;
    ASSERT_LT(energy, w.kindList->entries.size());
    // The wheel over the list scrolls it until the energy line shows.
    cursorX = X0 + 600;
    cursorY = H - 350;
    // The wheel message carries its delta in the high word, and -120 is one notch toward the user.
    // The cast through uint16_t keeps the negative sign out of the bits above it.
    const uintptr_t towardUser = uintptr_t(uint16_t(int16_t(-120))) << 16;
    // Stops once the energy line is among the visible ones. The position over the list comes from
    // the host's cursorPoint, not from the message, so cursorX and cursorY have to be set before
    // this.
    while (int(energy) - w.kindList->position >= CPrivateShopOwnerWindow::kListLines)
        ASSERT_EQ(w.WndProc(0x020A, towardUser, 0), 2);
    const int line = int(energy) - w.kindList->position;
    // Lines are 15 pixels high, and 7 more aims at the middle of the line.
    const int lineY = w.kindList->y + 15 * line + 7;
    // Pressed on one line and released on another: nothing is chosen, the list stays.
    w.WndProc(kLeftDown, 0, Point(X0 + 600, lineY));
    // Releases on the line above, or on the one below if the energy line is the top one, so the
    // release still falls inside the list.
    w.WndProc(kLeftUp, 0, Point(X0 + 600, line > 0 ? lineY - 15 : lineY + 15));
    EXPECT_EQ(w.openList, 1);
    EXPECT_EQ(w.kindList->clicked, -1);
    // Hovered, the line draws its highlight over the list's background, thumb on its track.
    w.WndProc(kMouseMove, 0, Point(X0 + 600, lineY));
    canvas.images.clear();
    canvas.texts.clear();
    w.Render();
    EXPECT_TRUE(canvas.Drew("Name", float(X0 + 481), float(H - 411)));
    EXPECT_TRUE(canvas.Drew("SelName", float(X0 + 484), float(H - 411 + 15 * line + 4)));
    EXPECT_TRUE(canvas.Drew("Sm-Scroll", float(X0 + 481 + 214 - 4), float(H - 411 + 5 + w.kindList->thumbOffset)));
    // Confirms that the wheel really moved the list. With the thumb at 0 the position check above
    // would also pass for a thumb that is always drawn at the top.
    EXPECT_GT(w.kindList->thumbOffset, 0);
    bool kindShown = false;
    for (const auto& t : canvas.texts)
        kindShown = kindShown || t.name == w.kindList->entries[energy].text;
    EXPECT_TRUE(kindShown);
    // A complete click picks the kind, fills the item list and closes the kind list.
    click(X0 + 600, lineY);
    EXPECT_EQ(w.openList, 0);
    ASSERT_NE(w.kindList->ClickedEntry(), nullptr);
    EXPECT_EQ(w.kindList->ClickedEntry()->value, ITEMKIND_ENERGY);
    ASSERT_EQ(w.itemList->entries.size(), 1u);
    // The empty row names the clicked kind in its upper line.
    canvas.texts.clear();
    w.Render();
    bool upperLine = false;
    for (const auto& t : canvas.texts)
        upperLine = upperLine || (t.name == w.kindList->entries[energy].text && t.x == float(X0 + 481) && t.y == float(H - 424));
    EXPECT_TRUE(upperLine);
    // The name line opens the item list; a press outside it closes it again.
    click(X0 + 500, H - 404);
    ASSERT_EQ(w.openList, 2);
    EXPECT_EQ(w.itemList->y, H - 397);
    // The press alone closes the list; no release is needed.
    w.WndProc(kLeftDown, 0, Point(X0 + 300, H - 300));
    EXPECT_EQ(w.openList, 0);
    click(X0 + 500, H - 404);
    ASSERT_EQ(w.openList, 2);
    click(X0 + 600, H - 397 + 7);
    EXPECT_EQ(w.openList, 0);
    ASSERT_NE(w.entries[0].item, nullptr);
    EXPECT_EQ(w.entries[0].item->itemNumber, kCells);
}

TEST_F(PrivateShopTest, BuyingShopStartRefusalsAndTheTrailingEntry)
{
    CPrivateShopOwnerWindow w(host, 2);
    w.InitDeviceObjects();
    w.SetShopName("Wanted");
    // The single empty entry does not count as something to buy, so the start is refused just as
    // for an empty list.
    w.SendStart();
    EXPECT_EQ(boxes, (std::vector<std::string>{"39 Cannot find the corresponding item."}));
    w.SetWantedItem(kPlate, ITEMKIND_DEFENSE);
    w.selectedRow = 0;
    w.entries[0].price = 100;
    // A buyer must hold the money in advance: one plate at 100 is refused with 50 SPI and accepted
    // with 1000.
    spi = 50;
    w.SendPutItem();
    EXPECT_EQ(boxes.back(), "39 The buyer has insufficient SPI.");
    spi = 1000;
    w.SendPutItem();
    uint8_t answer[8] = {0xDA, 0xF6, 0x6A, 0, 4, 0, 0, 0};
    w.OnBuyPutItemOk(answer, 8);
    ASSERT_EQ(w.entries.size(), 2u);
    w.SendStart();
    // The start drops the empty entry that followed the registered one, so only real requests stay
    // in the list.
    EXPECT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(sent.back().type, 0x4B27);
    // A cancel answer removes the entry by its wanted number.
    w.selectedRow = 0;
    w.SendCancelItem();
    EXPECT_EQ(sent.back().body, (std::vector<uint8_t>{4, 0, 0, 0}));
    const uint8_t cancelled[4] = {4, 0, 0, 0};
    // The request only named the entry; the removal happens here, when the answer brings back
    // wanted number 4.
    w.OnBuyCancelItemOk(cancelled, 4);
    EXPECT_TRUE(w.entries.empty());
}

TEST_F(PrivateShopTest, SeventeenthEmptyBuyingEntryRefused)
{
    CPrivateShopOwnerWindow w(host, 2);
    w.InitDeviceObjects();
    // One entry exists already, so fifteen of these calls fill the list to 16 and the last one is
    // refused with the single box.
    for (int i = 1; i < 17; ++i)
        w.AddEmptyEntry();
    EXPECT_EQ(w.entries.size(), 16u);
    EXPECT_EQ(boxes, (std::vector<std::string>{"39 You cannot register anymore."}));
}

// ---- Visitor ----------------------------------------------------------------------

std::vector<uint8_t> SellRecord(uint32_t item, int32_t count, int32_t price, uint64_t unique)
{
    // An offer takes 40 bytes: item number at 0, count at 4, price at 8 and unique number at 16.
    // What is not written stays zero, including the two rare numbers at 24 and 28.
    std::vector<uint8_t> r(40, 0);
    std::memcpy(r.data(), &item, 4);
    std::memcpy(r.data() + 4, &count, 4);
    std::memcpy(r.data() + 8, &price, 4);
    std::memcpy(r.data() + 16, &unique, 8);
    return r;
}

// A buying offer is shorter and starts with the wanted number. It carries no unique number, since
// the piece to hand over is picked from the visitor's own inventory.
std::vector<uint8_t> BuyRecord(uint32_t wanted, uint32_t item, int32_t count, int32_t price)
{
    std::vector<uint8_t> r(16, 0);
    std::memcpy(r.data(), &wanted, 4);
    std::memcpy(r.data() + 4, &item, 4);
    std::memcpy(r.data() + 8, &count, 4);
    std::memcpy(r.data() + 12, &price, 4);
    return r;
}

TEST_F(PrivateShopTest, VisitorOffersQuantityAndTheQuestion)
{
    CPrivateShopVisitorWindow w(host, 1, 0x0C0D);
    w.AddSellOffer(SellRecord(kPlate, 1, 500, 0xAA).data());
    w.AddSellOffer(SellRecord(kCells, 30, 7, 0xBB).data());
    // A single item needs no number typed and starts at quantity 1. A countable one starts at 0,
    // so the visitor has to enter an amount.
    EXPECT_EQ(w.offers[0].quantity, 1);
    EXPECT_EQ(w.offers[1].quantity, 0);
    EXPECT_EQ(std::string(w.offers[0].name), " Plate");
    // Typing 4 then 5 gives 4 then 30.
    w.selectedRow = 1;
    w.editFocus = 2;
    Type(w, "4");
    EXPECT_EQ(w.offers[1].quantity, 4);
    // The digits make 45, which is cut to the 30 on offer, and the total follows at 30 * 7 = 210.
    // Two Backspaces then lead through 3 to 0, and a quantity of 0 is refused.
    Type(w, "5");
    EXPECT_EQ(w.offers[1].quantity, 30);
    EXPECT_EQ(w.tradeTotal, 210);
    Type(w, "\b\b");
    w.ConfirmTrade(0);
    EXPECT_EQ(boxes.back(), "39 Please input a quantity.");
    w.selectedRow = 0;
    w.ConfirmTrade(0);
    EXPECT_EQ(boxes.back(), "94 Do you want to purchase Plate?");
    // The answer acts on the offer asked about, not on a later selection.
    w.selectedRow = 1;
    w.ConfirmTrade(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4B0C);
    // The owner's index 0x0C0D stands in the first two bytes, the unique number at 8 and the
    // quantity at 16, with zeros between them.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x0D, 0x0C, 0, 0, 0, 0, 0, 0, 0xAA, 0, 0, 0, 0, 0, 0, 0,
                                                  1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(inputReady, 0);
    // An offer sold out since the question sends nothing.
    w.selectedRow = 0;
    // Asks again, then lets the offer sell out before the answer. The yes that follows must find
    // the offer gone and send nothing, not buy the offer that moved up into its row.
    w.ConfirmTrade(0);
    std::vector<uint8_t> sold(24, 0);
    std::memcpy(sold.data() + 8, U64(0xAA).data(), 8);
    sold[16] = 1;
    w.OnSellBuyItemOk(sold.data(), sold.size());
    EXPECT_EQ(inputReady, 1);
    w.ConfirmTrade(1);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(w.offers.size(), 1u);
}

// Rare names stand green around the item name; long rare names on both sides of a long item
// name outgrow the offer's 140 name bytes, and the end of the suffix is cut.
TEST_F(PrivateShopTest, VisitorNamesCarryTheRareNamesWithinTheirBytes)
{
    const uint32_t gun = 7300090;
    AddRecord(gun, ITEMKIND_VULCAN, std::string(42, 'G').c_str(), true);
    StoreRare(*fixture.cache, MakeRare(402, "Keen"));
    StoreRare(*fixture.cache, MakeRare(403, "of Reach"));
    StoreRare(*fixture.cache, MakeRare(404, std::string(57, 'P').c_str()));
    StoreRare(*fixture.cache, MakeRare(405, std::string(57, 'S').c_str()));
    auto rareRecord = [](uint32_t item, uint64_t unique, uint32_t prefix, uint32_t suffix) {
        std::vector<uint8_t> r = SellRecord(item, 1, 500, unique);
        std::memcpy(r.data() + 24, &prefix, 4);
        std::memcpy(r.data() + 28, &suffix, 4);
        return r;
    };
    CPrivateShopVisitorWindow w(host, 1, 0x0C0D);
    w.AddSellOffer(rareRecord(kPlate, 0xAA, 402, 403).data());
    w.AddSellOffer(rareRecord(gun, 0xBB, 404, 405).data());
    ASSERT_EQ(w.offers.size(), 2u);
    EXPECT_EQ(std::string(w.offers[0].name), "\\gKeen\\g \\gPlate\\g \\gof Reach\\g");
    const std::string whole = "\\g" + std::string(57, 'P') + "\\g \\g" + std::string(42, 'G') + "\\g \\g" +
                              std::string(57, 'S') + "\\g";
    // The whole name is 170 bytes; 139 remain beside the terminator. Prefix, item name and the
    // opening mark of the suffix use 111, so 28 letters of the suffix survive and its closing mark
    // is lost.
    EXPECT_EQ(std::string(w.offers[1].name), whole.substr(0, 139));
}

TEST_F(PrivateShopTest, LastPieceClosesTheVisitedShop)
{
    CPrivateShopVisitorWindow w(host, 1, 5);
    w.AddSellOffer(SellRecord(kCells, 3, 7, 0xBB).data());
    w.selectedRow = 0;
    w.offers[0].quantity = 3;
    std::vector<uint8_t> sold(24, 0);
    std::memcpy(sold.data() + 8, U64(0xBB).data(), 8);
    sold[16] = 2;
    w.OnSellBuyItemOk(sold.data(), sold.size());
    EXPECT_EQ(w.offers[0].count, 1);
    // The quantity chosen was 3, but only one piece is left after the sale, so it is lowered along
    // with the count.
    EXPECT_EQ(w.offers[0].quantity, 1);
    EXPECT_EQ(w.closeRequest, 0);
    sold[16] = 1;
    w.OnSellBuyItemOk(sold.data(), sold.size());
    EXPECT_TRUE(w.offers.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{"Private shop has been closed."}));
    EXPECT_EQ(clearedTitles, (std::vector<uint16_t>{5}));
    // With the last offer gone the window says so, clears the title over owner 5 and only requests
    // its closing; it does not delete itself.
    EXPECT_EQ(w.closeRequest, 1);
}

TEST_F(PrivateShopTest, BuyingShopSellButtonFollowsWhatIsHeld)
{
    // Held before the offers arrive, because an offer is marked as owned or not by the time
    // AddBuyOffer returns.
    Hold(50, kOre, ITEMKIND_INGOT, 4);
    CPrivateShopVisitorWindow w(host, 2, 5);
    w.AddBuyOffer(BuyRecord(1, kPlate, 2, 100).data());
    w.AddBuyOffer(BuyRecord(2, kOre, 10, 3).data());
    EXPECT_EQ(w.offers[0].owned, 0);
    EXPECT_EQ(w.offers[1].owned, 1);
    w.Render();
    EXPECT_TRUE(canvas.Drew("sellBtn_2", X0 + 691, H - 417));
    EXPECT_TRUE(canvas.Drew("sellBtn_3", X0 + 691, H + 36 - 417));
    // Scrolled so the held item's offer is on row 0: its button is enabled there.
    w.firstRow = 1;
    canvas.images.clear();
    w.Render();
    EXPECT_TRUE(canvas.Drew("sellBtn_3", X0 + 691, H - 417));
    // Selling: the quantity is capped by the held count; not holding it is refused.
    w.selectedRow = 1;
    w.editFocus = 2;
    // The shop wants 10 but the visitor holds 4, and the smaller of the two is the cap for 9.
    Type(w, "9");
    EXPECT_EQ(w.offers[1].quantity, 4);
    w.ConfirmTrade(0);
    EXPECT_EQ(boxes.back(), "95 Will you sell Ore item?");
    w.ConfirmTrade(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4B2B);
    // Shop index 5, wanted number 2 at byte 4, the unique number 50 of the visitor's own ore at 8
    // and the quantity 4 at 16.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{5, 0, 0, 0, 2, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0,
                                                  4, 0, 0, 0, 0, 0, 0, 0}));
    w.selectedRow = 0;
    w.offers[0].quantity = 1;
    w.ConfirmTrade(0);
    EXPECT_EQ(boxes.back(), "39 Cannot find the corresponding item.");
    // Escape closes the visitor window; closing it closes its questions.
    w.WndProc(kKeyDown, 0x1B, 0);
    EXPECT_EQ(w.closeRequest, 1);
    w.DeleteDeviceObjects();
    // Both questions are closed, whichever one was open, so no answer can arrive for a window that
    // is gone.
    EXPECT_EQ(closedBoxes, (std::vector<int>{95, 94}));
    EXPECT_TRUE(w.offers.empty());
}

TEST_F(PrivateShopTest, VisitorRowPressSelectsAndTheButtonAsks)
{
    CPrivateShopVisitorWindow w(host, 1, 5);
    w.AddSellOffer(SellRecord(kPlate, 1, 500, 0xAA).data());
    w.WndProc(kMouseMove, 0, Point(X0 + 700, H - 410));
    EXPECT_EQ(w.rowButton[0], uint32_t(CPrivateShopWindow::kHover));
    // The press already selects the offer and sets the total to 1 * 500; the question waits for
    // the release on the same button.
    w.WndProc(kLeftDown, 0, Point(X0 + 700, H - 410));
    EXPECT_EQ(w.selectedRow, 0);
    EXPECT_EQ(w.tradeTotal, 500);
    w.WndProc(kLeftUp, 0, Point(X0 + 700, H - 410));
    EXPECT_EQ(boxes, (std::vector<std::string>{"94 Do you want to purchase Plate?"}));
    // A press outside any offer deselects.
    w.WndProc(kLeftDown, 0, Point(X0 + 500, H - 300));
    EXPECT_EQ(w.selectedRow, -1);
}
}  // namespace
