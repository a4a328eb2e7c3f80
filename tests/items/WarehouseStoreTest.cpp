// The warehouse's rules and its window on recording hooks: the list's order, the grid's
// scroll, the tabs with and without the extended-capacity flag, the requests' bytes, the
// deposit and withdrawal boxes of a drop, the SPI boxes' answers, and the brigade log's
// lines.
#include "interface/MessageBoxAnswer.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "windows/items/WarehouseRules.h"
#include "windows/items/WarehouseWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace WarehouseRules;

// The Win32 codes of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP.
constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;

// One message handed to writeFieldMessage, with its body copied so that it can be compared after
// the call.
struct Sent { uint16_t type; std::vector<uint8_t> body; };
// One addBox call. For the count boxes p2 is the largest amount offered; for a deposit p3 and p4
// carry the item's unique number in two halves.
struct Box { std::string text; int kind; uint32_t p1, p2, p3, p4; };

ItemRecord Record(uint8_t kind, uint64_t unique, uint32_t item, int32_t count)
{
    ItemRecord record = {};
    record.kind = kind;
    record.uniqueNumber = unique;
    record.itemNumber = item;
    record.count = count;
    record.windowPosition = 99;
    return record;
}

// Writes two lower-case digits per byte in memory order, so a little-endian field shows its low
// byte first: 1001 is 0x3e9 and reads e9030000.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Packs a point as a mouse message's lParam, x in the low 16 bits and y in the high ones. Going
// through uint16_t keeps a negative x from spilling into y. (500, 200) gives 0x00C801F4.
intptr_t Point(int x, int y)
{
    return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

// A window whose hooks read and write the fixture's members. A test sets the game's state through
// members such as extended, brigade and dragKind, drives the window, then reads sent, messages and
// boxes. The hooks look at the members on each call, so a change made mid-test takes effect at
// once.
class WarehouseFixture : public ::testing::Test
{
protected:
    WarehouseFixture()
    {
        auto& h = window.host;
        // The pointer leads into the map, whose elements stay in place while other records are
        // added.
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        h.rareName = [](uint32_t code) { return code == 101 ? std::string("Keen") : std::string("Heavy"); };
        h.extendedCapacity = [this] { return extended; };
        h.warehouseCapacity = [] { return 100; };
        // There is no range check, so the window may ask for slots 0 to 2 only.
        h.slotCharacter = [this](int slot) { return slots[slot]; };
        h.slotName = [](int slot) { return std::string(slot == 0 ? "Lyra" : "Orrin"); };
        h.selectedSlot = [] { return 0; };
        h.ownAccount = [] { return 1001u; };
        h.ownCharacter = [] { return 2001u; };
        h.ownBrigade = [this] { return brigade; };
        h.inventorySpi = [this] { return heldSpi; };
        h.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const auto* bytes = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
            return 1;
        };
        h.setInputReady = [this](int ready) { inputReady = ready; };
        h.inputReady = [this] { return inputReady; };
        h.addMessage = [this](const char* text, uint32_t) { messages.push_back(text); };
        h.addBox = [this](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
            boxes.push_back({text, kind, p1, p2, p3, p4});
        };
        // No box ever counts as open, so a test can raise a second one without answering the
        // first.
        h.isBoxOpen = [](int) { return 0; };
        h.dragKind = [this] { return dragKind; };
        h.draggedInventoryItem = [this] { return dragged; };
        // Keeps the record's address and not a copy, so dragRecord is good only as long as the
        // window's record behind it.
        h.startDrag = [this](const WarehouseDragRecord* record, int, int) {
            dragKind = CWarehouseWindow::kDragKind;
            dragRecord = record;
        };
        // Clears the kind but leaves dragRecord alone; dragKind is what tells whether a drag is
        // on.
        h.endDrag = [this] { dragKind = 0; };
        // Comes after the hooks are set, so whatever the reset asks of the host gets an answer.
        window.ResetForEntry();
    }

    // Files an item record under its number, replacing an earlier one, and returns the map's copy
    // so that a test can still change it. Items whose number was never added here count as
    // unknown.
    ItemInfo& AddInfo(uint32_t number, uint8_t kind, uint8_t level, const char* name = "Thing")
    {
        ItemInfo info{};
        info.itemNumber = number;
        info.kind = kind;
        info.minLevel = level;
        std::snprintf(info.name, sizeof info.name, "%s", name);
        return infos[number] = info;
    }

    // Goes in as raw bytes through AddItem, the way a store-list record does. The list is put in
    // order only by a later RefreshList.
    void Add(uint8_t kind, uint64_t unique, uint32_t item, int32_t count)
    {
        const ItemRecord record = Record(kind, unique, item, count);
        window.AddItem(reinterpret_cast<const uint8_t*>(&record), 0);
    }

    void Mouse(uint32_t message, int x, int y) { window.WndProc(message, 0, Point(x, y)); }

    CWarehouseWindow window{nullptr, nullptr};
    std::map<uint32_t, ItemInfo> infos;
    int extended = 0;
    uint32_t slots[3] = {2001, 2002, 0};
    uint32_t brigade = 0;
    int64_t heldSpi = 0;
    // Starts at 1, because at 0 the window consumes mouse messages without acting on them.
    int inputReady = 1;
    int dragKind = 0;
    CItemInstance* dragged = nullptr;
    const WarehouseDragRecord* dragRecord = nullptr;
    std::vector<Sent> sent;
    std::vector<std::string> messages;
    std::vector<Box> boxes;
};

// ---- Rules ----

TEST(WarehouseRules, SortByKindThenLevelThenNumberWithUnknownRecordsLast)
{
    ItemInfo ingot{}, bullet{}, lowCard{}, highCard{};
    ingot.kind = ITEMKIND_INGOT;
    ingot.minLevel = 50;
    bullet.kind = ITEMKIND_BULLET;
    bullet.minLevel = 1;
    lowCard.kind = highCard.kind = ITEMKIND_CARD;
    lowCard.minLevel = 3;
    highCard.minLevel = 9;
    // Where kind, level or a missing record should decide, the item expected first has the larger
    // number, 9 against 1, so an order by number alone would fail.
    struct Case { const char* what; uint32_t numberA; const ItemInfo* a; uint32_t numberB; const ItemInfo* b; bool less; };
    const Case cases[] = {
        {"an ingot before a bullet whatever the levels", 9, &ingot, 1, &bullet, true},
        {"a bullet not before an ingot", 1, &bullet, 9, &ingot, false},
        {"the lower level first within a kind", 9, &lowCard, 1, &highCard, true},
        {"equal kind and level: the smaller number", 1, &lowCard, 2, &lowCard, true},
        {"equal kind and level: not the larger number", 2, &lowCard, 1, &lowCard, false},
        {"a known record before an unknown one", 9, &bullet, 1, nullptr, true},
        {"an unknown record never before a known one", 1, nullptr, 9, &bullet, false},
        {"two unknown ones by number", 1, nullptr, 2, nullptr, true},
        {"nothing before itself", 5, &ingot, 5, &ingot, false},
        {"nothing unknown before itself", 5, nullptr, 5, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemLess(0, c.numberA, c.a, 0, c.numberB, c.b), c.less) << c.what;
}

TEST(WarehouseRules, TheGridScrollsOnlyPastFiveFullRows)
{
    struct Case { size_t items; int rows; int range; };
    // Only full rows of seven count: 41 / 7 gives 5. The range is rows + 1 - 5 and not below zero,
    // so 35 items give 1 and 120 items, with 17 rows, give 13.
    const Case cases[] = {{0, 0, 0}, {34, 4, 0}, {35, 5, 1}, {41, 5, 1}, {42, 6, 2}, {120, 17, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(GridRowCount(c.items), c.rows) << c.items;
        EXPECT_EQ(GridScrollRange(c.items), c.range) << c.items;
    }
}

TEST(WarehouseRules, TabChoices)
{
    // The middle slot holds no character, which is what makes tab 1 do nothing below.
    const uint32_t slots[3] = {2001, 0, 2003};
    struct Case { const char* what; bool extended; int current; int index; uint32_t brigade; TabAction action; };
    // Tabs 0 to 2 are the character slots, 3 is the brigade store and 4 its log. The flag is
    // tested before the brigade, so without it there is not even a NotInBrigade answer.
    const Case cases[] = {
        {"without the flag nothing", false, 0, 2, 7, TabAction::Nothing},
        {"without the flag not even the brigade", false, 0, 3, 7, TabAction::Nothing},
        {"the current tab", true, 2, 2, 7, TabAction::Nothing},
        {"an empty slot", true, 0, 1, 7, TabAction::Nothing},
        {"another character's store", true, 0, 2, 7, TabAction::CharacterStore},
        {"the brigade store", true, 0, 3, 7, TabAction::BrigadeStore},
        {"the brigade log", true, 3, 4, 7, TabAction::BrigadeLog},
        {"the brigade store without a brigade", true, 0, 3, 0, TabAction::NotInBrigade},
        {"the log without a brigade", true, 0, 4, 0, TabAction::NotInBrigade},
        {"out of range", true, 0, 5, 7, TabAction::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseTab(c.extended, c.current, c.index, slots, c.brigade), c.action) << c.what;
    EXPECT_EQ(StoreOfTab(0), 1);
    EXPECT_EQ(StoreOfTab(2), 1);
    EXPECT_EQ(StoreOfTab(3), 2);
    // The same 100 passed in gives 99 on a character's tab and 200 on the brigade's.
    EXPECT_EQ(CapacityOfTab(1, 100), 99);
    EXPECT_EQ(CapacityOfTab(3, 100), 200);
}

TEST(WarehouseRules, TextIsBoundedOnACharacterBoundary)
{
    std::string longName(138, 'a');
    longName += "\xB0\xA1";   // a double-byte character across byte 139
    longName += "tail";
    // The limit is 139 bytes. Cutting there would keep the lead byte \xB0 without its second byte,
    // so the whole character goes and 138 bytes are left.
    const std::string cut = BoundedText(longName.c_str(), longName.size(), kMaxItemText);
    EXPECT_EQ(cut.size(), 138u);
    EXPECT_EQ(cut, std::string(138, 'a'));
    // 137 + 2 bytes fill the limit exactly, so nothing is cut.
    const std::string fits = std::string(137, 'b') + "\xB0\xA1";
    EXPECT_EQ(BoundedText(fits.c_str(), fits.size(), kMaxItemText), fits);
    // A field without its zero stops at its size; a lead byte without its second is dropped.
    const char field[4] = {'a', 'b', 'c', '\xB0'};
    EXPECT_EQ(BoundedText(field, sizeof field, 100), "abc");
    EXPECT_EQ(ShortSlotName("Lyra"), "Lyra");
    // Eleven letters are one too many: ten are kept and two dots added.
    EXPECT_EQ(ShortSlotName("Bartholomew"), "Bartholome..");
    EXPECT_EQ(ItemText("Keen", "Vulcan", "Heavy"), "\\gKeen\\g Vulcan \\gHeavy\\g");
    // An empty prefix or suffix leaves neither its colour marks nor a stray space.
    EXPECT_EQ(ItemText("", "Vulcan", ""), "Vulcan");
    EXPECT_EQ(ItemText(std::string(200, 'k'), "Vulcan", "").size(), kMaxItemText);
}

TEST(WarehouseRules, LogLines)
{
    GuildLogRecord record{};
    std::snprintf(record.name, sizeof record.name, "Orrin");
    // The kind alone chooses the wording; the count's sign never shows. INT32_MIN is here because
    // its positive value does not fit an int32_t, so the sign has to be dropped in a wider type.
    // An unknown kind gives an empty line.
    struct Case { char kind; int32_t count; bool spi; const char* line; };
    const Case cases[] = {
        {'5', 400, false, "D Orrin has deposited ITEM. 400 counts have been deposited."},
        {'6', -3, false, "D Orrin has withdrawn ITEM. 3 counts have been withdrawn."},
        {'5', 2500, true, "D Orrin has deposited 2500 SPI"},
        {'6', -2500, true, "D Orrin has withdrawn 2500 SPI"},
        {'6', INT32_MIN, true, "D Orrin has withdrawn 2147483648 SPI"},
        {'7', 1, false, ""},
    };
    for (const Case& c : cases) {
        record.kind = uint8_t(c.kind);
        record.count = c.count;
        EXPECT_EQ(LogLineText(record, "D", "ITEM", c.spi), c.line);
    }
    // A name that fills its field without a zero stays inside it.
    std::memset(record.name, 'n', sizeof record.name);
    record.kind = '5';
    record.count = 1;
    // Exactly 19 letters are expected; reading on would bring in bytes of the fields that follow.
    EXPECT_EQ(LogLineText(record, "D", "I", true), "D " + std::string(19, 'n') + " has deposited 1 SPI");
}

// ---- The window ----

TEST_F(WarehouseFixture, RefreshSortsScrollsAndGivesInputBack)
{
    AddInfo(7000790, ITEMKIND_BULLET, 1);
    AddInfo(7001000, ITEMKIND_INGOT, 40);
    // These cards get no item record, so they have to sort after the bullet although they are
    // added before it.
    for (int i = 0; i < 33; ++i)
        Add(ITEMKIND_CARD, 900 + uint64_t(i), 7100000 + uint32_t(i), 1);
    Add(ITEMKIND_BULLET, 1, 7000790, 50);
    // Stands for a list request still waiting for its answer, which the refresh has to end.
    inputReady = 0;
    window.RefreshList();
    EXPECT_EQ(inputReady, 1);
    EXPECT_EQ(window.listReady, 1);
    ASSERT_EQ(window.items.size(), 34u);
    EXPECT_EQ(window.items[0]->itemNumber, 7000790u) << "known records first";
    EXPECT_EQ(window.ScrollRange(), 0) << "34 items do not scroll";
    Add(ITEMKIND_INGOT, 2, 7001000, 1);
    window.RefreshList();
    EXPECT_EQ(window.items[0]->itemNumber, 7001000u) << "the ingot before the bullet";
    EXPECT_EQ(window.ScrollRange(), 1) << "35 items scroll by one row";
    // 5 is past the range of 1, so the position is held at 1.
    window.SetScrollPosition(5);
    EXPECT_EQ(window.scroll.position, 1);
}

// The bar right of the grid is the framework's scroll bar: its thumb drags the grid by
// rows, the wheel turns it over the store's area only, and the press on the thumb is the
// bar's own.
TEST_F(WarehouseFixture, TheScrollBarsThumbDragsAndTheWheelTurnsOverTheStore)
{
    for (int i = 0; i < 70; ++i)
        Add(ITEMKIND_CARD, 900 + uint64_t(i), 7100000 + uint32_t(i), 1);
    window.RefreshList();
    ASSERT_EQ(window.ScrollRange(), 6) << "ten rows, five shown: 10 + 1 - 5";
    int cx = 0, cy = 0;
    // Reads this test's locals by reference, so it must not be called once the test body has
    // returned.
    window.host.cursorPoint = [&](int* x, int* y) {
        *x = cx;
        *y = cy;
        return true;
    };
    window.host.mirrorPoint = [](int*, int*) {};
    // The wheel's turn sits in the high word of wParam; -120 is one notch down.
    const uintptr_t down = uintptr_t(uint16_t(-120)) << 16;
    // The position carries over from row to row: the two points over the store move it to 1 and
    // then 2, and the two outside leave it and return 1 instead of 2.
    struct Wheel {
        int x, y, result, position;
    } wheels[] = {{600, 250, 2, 1}, {200, 250, 1, 1}, {700, 200, 2, 2}, {600, 341, 1, 2}};
    for (const Wheel& w : wheels) {
        // The cursor is set to the message's own point, so the result does not hang on which of
        // the two the window reads.
        cx = w.x;
        cy = w.y;
        EXPECT_EQ(window.WndProc(0x020A, down, Point(w.x, w.y)), w.result) << w.x << "," << w.y;
        EXPECT_EQ(window.scroll.position, w.position) << w.x << "," << w.y;
    }
    // The thumb at (724, 181 + 121 / 6 x 2) = (724, 221): pressed, then dragged 61 pixels
    // down, three rows of 20.2 pixels.
    EXPECT_EQ(window.WndProc(0x0201, 1, Point(729, 225)), 2) << "the thumb's press is the bar's";
    EXPECT_EQ(dragKind, 0) << "and starts no item drag";
    // From 225 to 286 is 61 pixels, three rows, which takes the position from 2 to 5.
    EXPECT_EQ(window.WndProc(0x0200, 1, Point(729, 286)), 2);
    EXPECT_EQ(window.scroll.position, 5);
    EXPECT_EQ(window.WndProc(0x0200, 1, Point(729, 500)), 2);
    EXPECT_EQ(window.scroll.position, 6) << "no further than the range";
    window.WndProc(0x0202, 0, Point(729, 500));
    EXPECT_EQ(window.scroll.dragging, 0);
    // The first cell now shows the 43rd item: a press there drags it.
    Mouse(0x0201, 507, 192);
    ASSERT_NE(dragRecord, nullptr);
    // Six rows of seven cells are scrolled away, so the first visible cell holds index 42.
    EXPECT_EQ(dragRecord->item, window.items[42].get());
}

// Leaves extended at 0. Tab 3 would otherwise answer that there is no brigade, so the empty
// message list shows that the flag is asked first.
TEST_F(WarehouseFixture, WithoutTheFlagTabsDoNothing)
{
    window.SelectTab(1);
    window.SelectTab(3);
    EXPECT_EQ(window.tab, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(WarehouseFixture, TabsAskTheirStoreOrSayWhyNot)
{
    extended = 1;
    // One item in the list makes it visible that changing the tab empties it.
    Add(ITEMKIND_CARD, 5, 7100000, 1);
    window.SelectTab(2);   // an empty slot
    EXPECT_EQ(window.tab, 0);
    EXPECT_TRUE(sent.empty());
    window.SelectTab(1);
    EXPECT_EQ(window.tab, 1);
    EXPECT_TRUE(window.items.empty());
    // Input stays locked from the request until the new list arrives.
    EXPECT_EQ(inputReady, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4200);
    // {account 1001, character 2002, store 1, 3 x 0, 1}
    EXPECT_EQ(Hex(sent[0].body), "e9030000" "d2070000" "01000000" "01000000");
    // No list arrives in this test, so the lock is lifted by hand.
    inputReady = 1;
    window.SelectTab(3);
    // A refused tab leaves the current one selected.
    EXPECT_EQ(window.tab, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "You are not in a brigade.");
    brigade = 77;
    window.SelectTab(3);
    EXPECT_EQ(window.tab, 3);
    // The brigade store is asked for with the player's own character, 2001 or d1070000, and store
    // 2; tab 1 sent the slot's character 2002 instead.
    EXPECT_EQ(Hex(sent.back().body), "e9030000" "d1070000" "02000000" "01000000");
    window.SelectTab(4);
    EXPECT_EQ(window.tab, 4);
    // The log has its own message type, and its body names only the account and the character.
    EXPECT_EQ(sent.back().type, 0x4215);
    EXPECT_EQ(Hex(sent.back().body), "e9030000" "d1070000");
}

TEST_F(WarehouseFixture, DropsAskTheRightBoxAndWithdrawalsGoOnTheWire)
{
    AddInfo(7030010, ITEMKIND_BULLET, 1, "Rounds");
    AddInfo(7000010, 0, 1, "Vulcan");
    // This unique number has bits in both 32-bit halves, so losing either half on the way through
    // the box would show.
    CItemInstance rounds(Record(ITEMKIND_BULLET, 0x100000001ULL, 7030010, 40));
    CItemInstance gun(Record(0, 12, 7000010, 1));
    CItemInstance worn(Record(0, 13, 7000010, 1));
    worn.wear = 1;
    CItemInstance unknown(Record(0, 14, 7999999, 1));
    // Points below are written as x0 plus an offset and h minus one: x0 + 500, h - 400 is (540,
    // 200), over the store's grid.
    const int x0 = 40, h = 600;
    struct Case { CItemInstance* item; int kind; };
    // A stack asks for a count, a single item asks for a plain confirmation, and a worn one is
    // refused.
    const Case cases[] = {{&rounds, 46}, {&gun, 48}, {&worn, 39}};
    for (const Case& c : cases) {
        boxes.clear();
        dragKind = CWarehouseWindow::kInventoryDragKind;
        dragged = c.item;
        Mouse(kLeftUp, x0 + 500, h - 400);
        ASSERT_EQ(boxes.size(), 1u) << c.kind;
        EXPECT_EQ(boxes[0].kind, c.kind);
        EXPECT_EQ(dragKind, 0) << "the drop ends the drag";
    }
    // Still the box of the loop's last case, the worn gun.
    EXPECT_EQ(boxes[0].text, "Equipped item cannot be deposited.");
    boxes.clear();
    dragKind = CWarehouseWindow::kInventoryDragKind;
    dragged = &rounds;
    Mouse(kLeftUp, x0 + 500, h - 400);
    EXPECT_EQ(boxes[0].text, "Rounds How many do you want to deposit?[price:30(SPI)]");
    EXPECT_EQ(boxes[0].p2, 40u);
    // Both halves of 0x100000001 are 1; AskedUnique puts them together again.
    EXPECT_EQ(boxes[0].p3, 1u);
    EXPECT_EQ(boxes[0].p4, 1u);
    EXPECT_EQ(window.AskedUnique(), 0x100000001ULL);
    boxes.clear();
    dragged = &unknown;
    dragKind = CWarehouseWindow::kInventoryDragKind;
    Mouse(kLeftUp, x0 + 500, h - 400);
    EXPECT_TRUE(boxes.empty()) << "an unknown record opens no box";

    // From the grid to the inventory: the gun at once, the rounds through box 49.
    Add(0, 21, 7000010, 1);
    Add(ITEMKIND_BULLET, 22, 7030010, 300);
    window.RefreshList();
    ASSERT_EQ(window.items[0]->uniqueNumber, 21u);
    // The first cell starts at (497, 182), and the press lands 10 pixels inside it.
    Mouse(kLeftDown, x0 + 457 + 10, h - 418 + 10);
    ASSERT_EQ(dragKind, CWarehouseWindow::kDragKind);
    ASSERT_NE(dragRecord, nullptr);
    EXPECT_EQ(std::string(dragRecord->itemName), "Vulcan");
    // The release at (390, 300) is left of the grid, over the inventory, which makes the drop a
    // withdrawal.
    Mouse(kMouseMove, x0 + 350, h - 300);
    Mouse(kLeftUp, x0 + 350, h - 300);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().type, 0x4204);
    // {unique 21, from 1, to 0, 2 x 0, count 1}
    EXPECT_EQ(Hex(sent.back().body), "1500000000000000" "0100" "0000" "01000000");
    // The request locks input until it is answered, so the next drag needs it set back to 1.
    EXPECT_EQ(inputReady, 0);
    inputReady = 1;
    boxes.clear();
    // Cells stand 32 pixels apart, so this is the second one, with the rounds.
    Mouse(kLeftDown, x0 + 457 + 32 + 10, h - 418 + 10);
    Mouse(kMouseMove, x0 + 350, h - 300);
    Mouse(kLeftUp, x0 + 350, h - 300);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 49);
    EXPECT_EQ(boxes[0].text, "Rounds How many items do you want to take?");
    // A press on the gap between two cells picks nothing up.
    dragKind = 0;
    // Offset 31 is the last pixel before the second cell starts.
    Mouse(kLeftDown, x0 + 457 + 31, h - 418 + 10);
    EXPECT_EQ(dragKind, 0);
}

TEST_F(WarehouseFixture, WhileWaitingEverythingIsConsumed)
{
    inputReady = 0;
    // 2 is the result for a consumed message.
    EXPECT_EQ(window.WndProc(kLeftDown, 0, Point(500, 200)), 2);
}

TEST_F(WarehouseFixture, SpiBoxesAndTheirAnswers)
{
    heldSpi = 120;
    Mouse(kLeftDown, 40 + 350, 600 - 240);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 56);
    // The box offers what is left after the deposit price of 30: 120 - 30 = 90.
    EXPECT_EQ(boxes[0].p2, 90u);
    Add(16, 77, kMoneyItemNumber, 500);
    Mouse(kLeftDown, 40 + 650, 600 - 225);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, 57);
    // Taking money out costs nothing here, so the box offers all 500 stored.
    EXPECT_EQ(boxes[1].p2, 500u);
    // Depositing 100 SPI: refused from 120 held, sent from 130.
    struct Case { uint32_t held; bool sent; };
    // 100 plus the price of 30 is 130, so the cases stand just at the limit, above it and well
    // below.
    for (const Case c : {Case{120, false}, Case{130, true}, Case{131, true}}) {
        AnswerFacts facts;
        facts.kind = 56;
        // The trailing underscore must not spoil the number: it still counts as 100.
        facts.input = "100_";
        facts.ownSpi = c.held;
        facts.openBuildingKind = 13;
        const AnswerPlan plan = BuildBoxAnswer(facts);
        // The emptiness test comes first, since a refusal may leave no call to look at.
        const bool deposit = !plan.calls.empty() && plan.calls[0].call == AnswerCall::WarehouseDeposit;
        EXPECT_EQ(deposit, c.sent) << c.held;
        // A refusal has to tell the player why, while a deposit that is sent adds no line.
        EXPECT_EQ(plan.lines.empty(), c.sent) << c.held;
    }
}

TEST_F(WarehouseFixture, BrigadeLogLinesAndTheirScroll)
{
    AddInfo(7030010, ITEMKIND_BULLET, 1, "Rounds");
    window.BeginGuildLog();
    GuildLogRecord record{};
    record.kind = '5';
    record.when.Set(2026, 3, 14, 9, 30, 0);
    std::snprintf(record.name, sizeof record.name, "Vesna");
    record.itemNumber = 7030010;
    record.rarePrefix = 101;
    record.rareSuffix = 102;
    // A negative count on a deposit still has to read as 4.
    record.count = -4;
    for (int i = 0; i < 13; ++i)
        window.AddGuildLogLine(record);
    // A kind without a wording gives no text, so no entry is added and the count stays at 13.
    record.kind = 'x';
    window.AddGuildLogLine(record);
    ASSERT_EQ(window.logEntries.size(), 13u);
    EXPECT_EQ(window.logEntries[0].lines[0],
              "03-14-2026 09:30:00 Vesna has deposited \\gKeen\\g Rounds \\gHeavy\\g. 4 counts have been deposited.");
    inputReady = 0;
    window.EndGuildLog();
    EXPECT_EQ(inputReady, 1);
    EXPECT_EQ(window.scrollVisible, 11);
    // The same sum as for the grid, with lines for rows: 13 + 1 - 11 = 3.
    EXPECT_EQ(window.ScrollRange(), 3);
    window.BeginGuildLog();
    EXPECT_TRUE(window.logEntries.empty());
    // The total has to be cleared along with the entries, or the next listing's scroll range would
    // count lines that are gone.
    EXPECT_EQ(window.totalLogLines, 0);
}
}  // namespace
