// The inventory window over a real item store and game-info cache: cells, scrolling,
// grid moves, stat checks, throwing away, selling, equipment requests byte for byte, the
// preview buttons, item use and what the panel draws.
#include "windows/items/InventoryWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "net/MessageTypes.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/gamedata/QuietStoreHost.h"
#include "windows/items/InventoryRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGun = 7000010;       // standard weapon, matching code 3, 100 rounds
constexpr uint32_t kMissile = 7000110;   // advanced weapon, matching code 5, 20 rounds
constexpr uint32_t kArmour = 7010010;    // +4 defense
constexpr uint32_t kEngine = 7020010;    // needs 10 defense
constexpr uint32_t kBullet = 7030010;    // matching code 3
constexpr uint32_t kRocketAmmo = 7030020;// matching code 5
constexpr uint32_t kCell = 7040010;      // energy, option 100
constexpr uint32_t kReset = 7040020;     // energy, option 102
constexpr uint32_t kOdd = 7040030;       // energy, option 7
// Only a base number: SetCardCode stores the card under kCard + code, so code 110 becomes item
// 7050110 and cards of different codes stay side by side in the cache.
constexpr uint32_t kCard = 7050000;      // card, option set per test
constexpr uint32_t kRandomBox = 7060010;
constexpr uint32_t kEnchant = 7060020;
constexpr uint32_t kBuff = 7060030;
constexpr uint32_t kSupportItem = 7060040;

// The Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN
// and WM_MOUSEWHEEL, which the window's procedures take as their message.
constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202, kDoubleClick = 0x0203,
                   kRightDown = 0x0204, kWheel = 0x020A;

// Packs a point as a Win32 mouse lParam, x in the low word and y in the high one: (324, 145) gives
// 0x00910144. Both pass through uint16_t first, so a negative x cannot spread its sign bits into
// y.
intptr_t Point(int x, int y)
{
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

// One request given to the host's send. The type is kept apart, so offsets into body count from
// the first byte after the message type.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// One message box the window asked for, with its four parameters as passed. The tests read p2 as
// the largest count of a number box, and p3 and p4 as the low and high halves of an item's unique
// number.
struct Box {
    std::string text;
    int kind;
    uint32_t p1, p2, p3, p4;
};

// A canvas that keeps what was drawn.
class CRecordingCanvas : public CHudCanvas {
public:
    // Also used by the fixture for item icons, which come through the host's drawIcon and are
    // stored with colour 0.
    struct Image {
        std::string name;
        float x, y;
        uint32_t colour;
    };
    struct Text {
        int slot;
        float x, y;
        std::string text;
        uint32_t colour;
    };
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Reports 4 x 4 for any name and succeeds, so the drawing tests need no picture files.
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = 4;
        *h = 4;
        return true;
    }
    // The source rectangle and the last two numbers are dropped; tests can only check the name,
    // place and colour of a picture.
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect*, float, float) override
    {
        // Name becomes a std::string here, so the record stays readable after the caller's buffer
        // has changed.
        images.push_back({name, x, y, colour});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        texts.push_back({slot, x, y, text, colour});
    }
    // Six pixels a character makes text layout predictable: "5" is 6 wide, so right-aligned at 336
    // it must start at 330.
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }

    // Gives the first picture drawn under this name, or null. The pointer goes into the images
    // vector, so it is good only until the next draw or clear.
    const Image* FindImage(const std::string& name) const
    {
        for (const Image& i : images)
            if (i.name == name)
                return &i;
        return nullptr;
    }
    // Compares the whole text, so looking for "1" does not match "1,234,567". The pointer lasts
    // until texts changes.
    const Text* FindText(const std::string& text) const
    {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    // Both lists grow over successive renders; a test that draws twice must clear them in between,
    // or it finds the older picture first.
    std::vector<Image> images;
    std::vector<Text> texts;
};

// Runs a real CInventoryWindow over a real store and info cache. The rest of the client is
// replaced by callbacks that Bind sets on window.host: they answer from the fixture's fields and
// record what the window asks for. A test adds items, refreshes the cells, sends mouse messages
// and then checks the records.
class InventoryWindowTest : public ::testing::Test {
protected:
    // The item infos go into the cache before any item is added, because the window looks up
    // names, kinds, options and needs by item number through the host. Bind comes last and ties
    // the window to the finished fixture.
    InventoryWindowTest() : fixture(MakeScratchFolder("inventory")), store(storeHost)
    {
        ItemInfo gun = MakeItem(kGun, ITEMKIND_VULCAN, "Gun");
        gun.bulletMatchCode = 3;
        gun.bulletsOrGroundSpeed = 100;
        // CellsFollowWearCountsAndReportBadCounts expects this number as the icon name, padded to
        // eight digits: "07000010".
        gun.modelNumber = 7000010;
        StoreItem(*fixture.cache, gun);
        ItemInfo missile = MakeItem(kMissile, ITEMKIND_MISSILE, "Missile");
        missile.bulletMatchCode = 5;
        missile.bulletsOrGroundSpeed = 20;
        StoreItem(*fixture.cache, missile);
        ItemInfo armour = MakeItem(kArmour, ITEMKIND_DEFENSE, "Plating");
        // Option code 2 with value 4 is what the stat checks count as 4 points of defense while
        // the plating is worn.
        armour.options[0] = {2, {}, 4.0f};
        StoreItem(*fixture.cache, armour);
        ItemInfo engine = MakeItem(kEngine, ITEMKIND_SUPPORT, "Engine");
        // Index 1 is defense, the same index as in the fixture's stats array.
        engine.requiredStats[1] = 10;
        StoreItem(*fixture.cache, engine);
        ItemInfo bullet = MakeItem(kBullet, ITEMKIND_BULLET, "Rounds");
        bullet.bulletMatchCode = 3;
        // With these two values the shop's question quotes 10 SPI per 100 pieces; changing either
        // changes the text RightClickOffersTheSaleOnlyInShops expects.
        bullet.stackUnit = 100;
        bullet.price = 50;
        StoreItem(*fixture.cache, bullet);
        ItemInfo rocketAmmo = MakeItem(kRocketAmmo, ITEMKIND_BULLET, "Rockets");
        rocketAmmo.bulletMatchCode = 5;
        StoreItem(*fixture.cache, rocketAmmo);
        ItemInfo cell = MakeItem(kCell, ITEMKIND_ENERGY, "Cell");
        cell.options[0].code = 100;
        StoreItem(*fixture.cache, cell);
        ItemInfo reset = MakeItem(kReset, ITEMKIND_ENERGY, "Reset");
        reset.options[0].code = 102;
        StoreItem(*fixture.cache, reset);
        ItemInfo odd = MakeItem(kOdd, ITEMKIND_ENERGY, "Odd");
        odd.options[0].code = 7;
        StoreItem(*fixture.cache, odd);
        StoreItem(*fixture.cache, MakeItem(kRandomBox, ITEMKIND_RANDOMBOX, "Box"));
        StoreItem(*fixture.cache, MakeItem(kEnchant, ITEMKIND_ENCHANT, "Enchant"));
        StoreItem(*fixture.cache, MakeItem(kBuff, ITEMKIND_INFLUENCE_BUFF, "Buff"));
        StoreItem(*fixture.cache, MakeItem(kSupportItem, ITEMKIND_SKILL_SUPPORT_ITEM, "Support"));
        Bind();
    }

    // Must run before an item of this code is used, since the window reads the code from the
    // cached info and not from the item's record.
    void SetCardCode(uint8_t code)
    {
        ItemInfo card = MakeItem(kCard + code, ITEMKIND_CARD, "Card");
        card.options[0].code = code;
        StoreItem(*fixture.cache, card);
    }

    // Each callback that needs state captures this, so the fixture must stay where it is while the
    // window lives. Callbacks that return constants switch off parts these tests do not cover,
    // such as dropping onto the quick slots.
    void Bind()
    {
        auto& h = window.host;
        h.itemStore = [this] { return &store; };
        h.hudCanvas = [this] { return &canvas; };
        h.itemInfo = [this](uint32_t n) { return fixture.cache->GetItemInfo(n); };
        // Copies the body, as the bytes belong to the caller and may be gone when the test
        // compares them. Returning true reports a successful send.
        h.send = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return true;
        };
        h.printLine = [this](const char* text, uint32_t colour) {
            lines.push_back(text);
            colours.push_back(colour);
        };
        h.addBox = [this](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
            boxes.push_back({text, kind, p1, p2, p3, p4});
        };
        // A box counts as open as long as its record is in boxes. closeBox only notes the kind and
        // removes nothing, so a test has to clear boxes itself to have a kind closed again.
        h.isBoxOpen = [this](int kind) {
            for (const Box& b : boxes)
                if (b.kind == kind)
                    return 1;
            return 0;
        };
        h.closeBox = [this](int kind) { closed.push_back(kind); };
        h.clearChoices = [this] { choices.clear(); };
        // The mode is checked here and not stored, so any choice added with a mode other than 2
        // fails the running test.
        h.addChoice = [this](const char* text, int mode) {
            choices.push_back(text);
            EXPECT_EQ(mode, 2);
        };
        h.showItemTooltip = [this](uint64_t unique, uint32_t, int, int, int) { tooltips.push_back(unique); };
        h.hideItemTooltip = [this] { ++hides; };
        // Null, which takes the hint away, is stored as an empty string so that tests can compare
        // hint directly.
        h.setTextTooltip = [this](int, int, const char* text) { hint = text != nullptr ? text : ""; };
        // Together with draggedCell this keeps the drag outside the window: a cell starts it, null
        // ends it, and the window reads back what was set here.
        h.setDrag = [this](const InventoryCell* cell, int, int) {
            dragged = cell;
            ++dragCalls;
        };
        h.draggedCell = [this] { return dragged; };
        h.quickSlotDragKind = [] { return 0; };
        h.pointOnQuickSlots = [](int, int) { return 0; };
        h.bringPanelsToFront = [] {};
        // Reads and writes the fixture's top, from which GridY also computes, so clicks follow the
        // panel when the window moves it.
        h.panelTop = [this] { return top; };
        h.setPanelTop = [this](int t) { top = t; };
        h.drawBuildingFrame = [](int, int) {};
        h.screenWidth = [] { return 800; };
        h.screenHeight = [] { return 600; };
        // The time one Tick advances. It is 0 unless a test sets it, so pulses and fades stand
        // still by default.
        h.frameSeconds = [this] { return frame; };
        h.mirrorPoint = [](int*, int*) {};
        // The wheel tests send the point (0, 0) and place the mouse only through this callback;
        // setting cursorX and cursorY is what puts the wheel over the grid.
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
        };
        h.tradeInProgress = [this] { return trade; };
        h.buildingKind = [this] { return building; };
        h.privateShopOpen = [this] { return privateShop; };
        h.clearInputReady = [this] { inputCleared = true; };
        // The two bytes differ, so a body that starts with 34 12 proves both the field's place and
        // its little-endian order.
        h.clientIndex = [] { return uint16_t(0x1234); };
        h.characterNumber = [] { return 0xA1B2C3D4u; };
        h.ownStats = [this](int16_t out[6]) { std::memcpy(out, stats, sizeof stats); };
        // The panel shows a tenth of this: the drawing test expects "4/60" for four items held.
        h.carryCapacity = [] { return 600; };
        h.extendedCapacity = [] { return 0; };
        h.hasWeapon = [this](int secondary) { return weapons[secondary]; };
        // Adds to the angles, while setPreviewAngles replaces them. That is how the preview test
        // tells a turn from a reset.
        h.turnPreview = [this](float turn, float tilt) {
            turned += turn;
            tilted += tilt;
        };
        h.setPreviewAngles = [this](float turn, float tilt) {
            turned = turn;
            tilted = tilt;
        };
        h.drawCraftPreview = [this] { ++previews; };
        h.setInBuildingPreview = [this] { ++inBuildingPreviews; };
        h.setPanelFrameFlag = [this] { ++panelFrameMarks; };
        h.cancelSkillsForWeapon = [this](uint8_t kind) { cancels.push_back(kind); };
        h.openCommunityPage2 = [this] { ++communityPages; };
        h.setTargetChoice = [this] { ++targetChoices; };
        h.drawIcon = [this](const char* name, int x, int y) { icons.push_back({name, float(x), float(y), 0}); };
    }

    // Builds a record as the server would send it, gives it to the store and returns the store's
    // own instance. The pointer must not be used after store.Remove of that number. Grid positions
    // are 100 + 3 x row + column; worn items use low positions such as 2 for the standard weapon
    // and need wear 1. Tests that click on cells call RefreshGrid afterwards, as the cells are
    // built from the store.
    CItemInstance* Add(uint64_t unique, uint32_t number, uint8_t kind, int32_t position, int32_t count = 1,
                       uint8_t wear = 0)
    {
        const std::vector<uint8_t> bytes = Bytes(MakeItemRecord(unique, number, kind, position, count, wear));
        store.Add(bytes.data(), 0);
        return store.FindByUniqueNumber(unique);
    }

    // Goes through the field layout's procedure. The result is 2 when the window took the message
    // and 1 when it left it to others.
    int Send(uint32_t message, int x, int y, uintptr_t wParam = 0)
    {
        return window.WndProc(message, wParam, Point(x, y));
    }
    // Goes through the building layout's procedure, whose panel starts at x 40 and y 600 - 477 =
    // 123; points must include that shift, which GridX and GridY do not.
    int SendCity(uint32_t message, int x, int y, uintptr_t wParam = 0)
    {
        return window.CityWndProc(message, wParam, Point(x, y));
    }
    // The centre of grid cell (column, row) in the field layout.
    int GridX(int column) const { return 310 + 32 * column + 14; }
    // With top at 100, row 2 gives 100 + 31 + 64 + 14 = 209.
    int GridY(int row) const { return top + 31 + 32 * row + 14; }

    // The order of these members matters: store is constructed with storeHost, so storeHost must
    // be declared before it and is destroyed after it.
    CacheFixture fixture;
    CQuietStoreHost storeHost;
    CItemStore store;
    CInventoryWindow window;
    CRecordingCanvas canvas;
    std::vector<CRecordingCanvas::Image> icons;

    std::vector<Sent> sent;
    std::vector<std::string> lines;
    std::vector<uint32_t> colours;
    std::vector<Box> boxes;
    std::vector<int> closed;
    std::vector<std::string> choices;
    std::vector<uint64_t> tooltips;
    std::vector<uint8_t> cancels;
    int hides = 0;
    std::string hint;
    // Points at one of the window's cells and is not owned; null means no drag.
    const InventoryCell* dragged = nullptr;
    int dragCalls = 0;
    int top = 100;
    float frame = 0.0f;
    int cursorX = 0, cursorY = 0;
    // The building kinds used by the tests: 2 and 9 offer a sale, 13 does not, and 17 is the
    // colour shop.
    int trade = 0, building = -1, privateShop = 0;
    bool inputCleared = false;
    // Defense, at index 1, already includes worn armour: 12 meets the engine's 10, but without the
    // plating's 4 only 8 would be left.
    int16_t stats[6] = {0, 12, 0, 0, 0, 0};
    // Answers hasWeapon and is independent of the store: worn weapons in the store do not change
    // it, so the ammunition test can set the two apart.
    int weapons[2] = {1, 1};
    float turned = 0.0f, tilted = 0.0f;
    int previews = 0, communityPages = 0, targetChoices = 0;
    int inBuildingPreviews = 0, panelFrameMarks = 0;   // the building layout's two marks
};

// Builds the 40-byte body of a position change: character at 0, moved item at 8, its position at
// 16, the item it replaces at 24 and the target position at 32. The bytes between, such as 4 to 7,
// stay zero because the 64-bit numbers sit on multiples of 8. An empty target is written as item
// 0.
std::vector<uint8_t> ChangePositionBytes(uint32_t character, uint64_t unique, int32_t from, uint64_t other,
                                         int32_t to)
{
    std::vector<uint8_t> b(40, 0);
    std::memcpy(&b[0], &character, 4);
    std::memcpy(&b[8], &unique, 8);
    std::memcpy(&b[16], &from, 4);
    std::memcpy(&b[24], &other, 8);
    std::memcpy(&b[32], &to, 4);
    return b;
}

// ---- Cells and scrolling -------------------------------------------------------------

TEST_F(InventoryWindowTest, EighteenGridItemsDoNotScrollNineteenDo)
{
    // Worn, so it must not count: the 18 items added next fill the 6 visible rows of 3 exactly.
    Add(1, kArmour, ITEMKIND_DEFENSE, 5, 1, 1);
    for (int i = 0; i < 18; ++i)
        Add(10 + i, kGun, ITEMKIND_VULCAN, 100 + i);
    window.ResetScroll();
    EXPECT_EQ(window.MaxFirstRow(), 0);
    cursorX = GridX(1);
    cursorY = GridY(2);
    // The high word of wParam is the signed wheel delta: 0xFF88 is -120, one notch down. The
    // message is taken, as the mouse is over the grid, even though there is nothing to scroll.
    EXPECT_EQ(Send(kWheel, 0, 0, uintptr_t(0xFF880000u)), 2);
    EXPECT_EQ(window.firstRow, 0);
    EXPECT_EQ(window.thumb, 0);

    Add(40, kGun, ITEMKIND_VULCAN, 118);
    window.RefreshGrid();
    // 19 items need 7 rows and 6 are visible, so the first row can be at most 1.
    EXPECT_EQ(window.MaxFirstRow(), 1);
    Send(kWheel, 0, 0, uintptr_t(0xFF880000u));
    EXPECT_EQ(window.firstRow, 1);
    // The end of the thumb's way. With a single row to scroll, one notch covers all of it.
    EXPECT_EQ(window.thumb, 152);
    // Rows 1 to 6 are shown: the first cell holds position 103, the last 118.
    ASSERT_NE(window.gridCells[0], nullptr);
    // Cell i shows position 100 + 3 x firstRow + i: cell 0 gives 103 and cell 15 gives 118.
    EXPECT_EQ(window.gridCells[0]->item->windowPosition, 103);
    ASSERT_NE(window.gridCells[15], nullptr);
    EXPECT_EQ(window.gridCells[15]->item->windowPosition, 118);
    // Up again; outside the grid the wheel is not taken.
    Send(kWheel, 0, 0, uintptr_t(0x00780000u));
    EXPECT_EQ(window.firstRow, 0);
    EXPECT_EQ(window.thumb, 0);
    // Left of the grid, so the same notch is left to others.
    cursorX = 5;
    EXPECT_EQ(Send(kWheel, 0, 0, uintptr_t(0xFF880000u)), 1);
}

TEST_F(InventoryWindowTest, CellsFollowWearCountsAndReportBadCounts)
{
    Add(1, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(2, kBullet, ITEMKIND_BULLET, 100, 5);
    Add(3, kBullet, ITEMKIND_BULLET, 101, 0);
    Add(4, kGun, ITEMKIND_VULCAN, 102, -3);
    window.RefreshGrid();
    ASSERT_NE(window.equipCells[2], nullptr);
    EXPECT_STREQ(window.equipCells[2]->iconName, "07000010");
    EXPECT_STREQ(window.equipCells[2]->itemName, "Gun");
    ASSERT_NE(window.gridCells[0], nullptr);
    EXPECT_EQ(window.gridCells[1], nullptr);   // an emptied stack has no cell
    ASSERT_NE(window.gridCells[2], nullptr);   // a bad count keeps its cell
    // One line for two odd counts: the zero of item 3 is a normal end of a stack, and only the
    // negative count is reported.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "DB ERROR : item(7000010) count = -3");
    EXPECT_EQ(colours[0], 0xFFF6u);
}

TEST_F(InventoryWindowTest, ScrollHelpersClampAndJumpToTheEnd)
{
    for (int i = 0; i < 24; ++i)
        Add(10 + i, kGun, ITEMKIND_VULCAN, 100 + i);
    window.RefreshGrid();
    // 24 items make 8 rows, less the 6 visible ones.
    EXPECT_EQ(window.MaxFirstRow(), 2);
    window.ScrollToLastRow();
    EXPECT_EQ(window.firstRow, 2);
    EXPECT_EQ(window.thumb, 152);
    for (int i = 0; i < 6; ++i)
        store.Remove(10 + i);
    // The limit follows the number of items, not their places. The 18 left lie at 106 to 123, so
    // the last is in row 7, yet the view goes back to row 0. RefreshGrid is not called first, so
    // ClampScroll has to find the new count itself.
    window.ClampScroll();
    EXPECT_EQ(window.firstRow, 0);
    EXPECT_EQ(window.thumb, 0);
    // Asked while MaxFirstRow is 0, where a plain row divided by maximum would divide by zero.
    EXPECT_EQ(window.ThumbForRow(0), 0);
}

// ---- Grid moves --------------------------------------------------------------------

TEST_F(InventoryWindowTest, MovingForwardStopsBeforeTheFirstGap)
{
    CItemInstance* a = Add(1, kGun, ITEMKIND_VULCAN, 100);
    CItemInstance* b = Add(2, kGun, ITEMKIND_VULCAN, 101);
    CItemInstance* c = Add(3, kGun, ITEMKIND_VULCAN, 102);
    window.RefreshGrid();
    Send(kLeftDown, GridX(0), GridY(0));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->item, a);
    // Onto the empty cell (2, 1), position 105: b and c move forward and a stays just
    // before the gap at 103.
    Send(kMouseMove, GridX(2), GridY(1));
    // The drop works out the new order: 101 and 102 each go one place forward, the walk meets the
    // empty 103 and ends, and a takes 102 although 105 was pointed at.
    Send(kLeftUp, GridX(2), GridY(1));
    EXPECT_EQ(b->windowPosition, 100);
    EXPECT_EQ(c->windowPosition, 101);
    EXPECT_EQ(a->windowPosition, 102);
    // The store's lookup by position has to agree with the items' own positions after the shift,
    // otherwise later clicks and requests would name the wrong item.
    EXPECT_EQ(store.ItemAtPosition(102), a);
    EXPECT_EQ(store.ItemAtPosition(100), b);
    // Reordering inside the grid stays in the client; only a change of equipment sends a request.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dragged, nullptr);
}

TEST_F(InventoryWindowTest, MovingBackShiftsUpToTheTarget)
{
    CItemInstance* a = Add(1, kGun, ITEMKIND_VULCAN, 100);
    CItemInstance* b = Add(2, kGun, ITEMKIND_VULCAN, 101);
    CItemInstance* c = Add(3, kGun, ITEMKIND_VULCAN, 102);
    CItemInstance* d = Add(4, kGun, ITEMKIND_VULCAN, 104);
    window.RefreshGrid();
    // d at 104 onto 101: the gap at 103 right before it stops the shift at once, and d
    // stays just behind the gap, where it was.
    Send(kLeftDown, GridX(1), GridY(1));
    Send(kMouseMove, GridX(1), GridY(0));
    Send(kLeftUp, GridX(1), GridY(0));
    // Unlike a forward move, the walk here runs from the dragged item back towards the target, so
    // a gap next to the item leaves nothing to shift.
    EXPECT_EQ(d->windowPosition, 104);
    EXPECT_EQ(b->windowPosition, 101);
    EXPECT_EQ(store.ItemAtPosition(104), d);
    // c at 102 onto 100: b and a move back one place, c takes 100.
    Send(kLeftDown, GridX(2), GridY(0));
    Send(kMouseMove, GridX(0), GridY(0));
    Send(kLeftUp, GridX(0), GridY(0));
    EXPECT_EQ(c->windowPosition, 100);
    EXPECT_EQ(a->windowPosition, 101);
    EXPECT_EQ(b->windowPosition, 102);
}

// ---- Equipment -------------------------------------------------------------------------

TEST_F(InventoryWindowTest, DoubleClickedWeaponGoesToItsPositionWithTheWornOne)
{
    Add(1, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(2, kGun, ITEMKIND_VULCAN, 100);
    window.RefreshGrid();
    Send(kDoubleClick, GridX(0), GridY(0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_ITEM_CHANGE_WINDOW_POSITION);
    // Item 2 goes from grid position 100 to position 2, and item 1, worn there, is named as the
    // one it replaces. The client only asks; the store is not expected to change here.
    EXPECT_EQ(sent[0].body, ChangePositionBytes(0xA1B2C3D4u, 2, 100, 1, 2));
    ASSERT_EQ(cancels.size(), 1u);   // the leaving weapon's skills end
    EXPECT_EQ(cancels[0], ITEMKIND_VULCAN);
}

TEST_F(InventoryWindowTest, TakingOffSendsTheFirstFreeGridPosition)
{
    Add(1, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(2, kGun, ITEMKIND_VULCAN, 100);
    Add(3, kGun, ITEMKIND_VULCAN, 101);
    Add(4, kGun, ITEMKIND_VULCAN, 103);
    window.RefreshGrid();
    // The standard weapon's cell in the field layout, at (17, top + 68), which is position 2.
    Send(kLeftDown, 17 + 10, top + 68 + 10);
    ASSERT_NE(dragged, nullptr);
    Send(kMouseMove, GridX(2), GridY(2));
    // The drop is on the cell of position 108, yet the request names the first free place: where
    // in the grid the item is let go does not choose its position.
    Send(kLeftUp, GridX(2), GridY(2));
    ASSERT_EQ(sent.size(), 1u);
    // Four items held: the old rule would name 104; 102 is the first free place.
    EXPECT_EQ(sent[0].body, ChangePositionBytes(0xA1B2C3D4u, 1, 2, 0, 102));
}

TEST_F(InventoryWindowTest, StatChecksGuardTheEngine)
{
    CItemInstance* armour = Add(1, kArmour, ITEMKIND_DEFENSE, 5, 1, 1);
    CItemInstance* engine = Add(2, kEngine, ITEMKIND_SUPPORT, 6, 1, 1);
    // Defense 12 with the armour's +4: without it 8, below the engine's 10.
    EXPECT_FALSE(window.CanUnequip(armour, 5));
    EXPECT_TRUE(window.CanUnequip(engine, 6));
    stats[1] = 14;
    // 14 - 4 leaves 10, exactly the engine's need, so the limit itself is allowed.
    EXPECT_TRUE(window.CanUnequip(armour, 5));
    // Exchanging the engine judges the new engine itself.
    CItemInstance* spare = Add(3, kEngine, ITEMKIND_SUPPORT, 100);
    stats[1] = 9;
    // Defense 9 is below the spare engine's own need of 10. The worn engine's need does not decide
    // here, since it is the one leaving.
    EXPECT_FALSE(window.CanExchange(spare, engine, 6));
    stats[1] = 10;
    EXPECT_TRUE(window.CanExchange(spare, engine, 6));
    // Another position is judged by the worn engine.
    CItemInstance* plate = Add(4, kArmour, ITEMKIND_DEFENSE, 101);
    stats[1] = 10;
    EXPECT_TRUE(window.CanExchange(plate, armour, 5));   // + 4 - 4 keeps 10
    stats[1] = 9;
    // 9 + 4 - 4 stays at 9, below the worn engine's 10, even though the exchange itself changes
    // nothing.
    EXPECT_FALSE(window.CanExchange(plate, armour, 5));
}

TEST_F(InventoryWindowTest, RefusedTakeOffPrintsAndSendsNothing)
{
    Add(1, kArmour, ITEMKIND_DEFENSE, 5, 1, 1);
    Add(2, kEngine, ITEMKIND_SUPPORT, 6, 1, 1);
    window.RefreshGrid();
    // The plating's cell, position 5. Taking it off would leave 12 - 4 = 8 defense for an engine
    // that needs 10.
    Send(kLeftDown, 17 + 5, top + 173 + 5);
    Send(kMouseMove, GridX(0), GridY(0));
    Send(kLeftUp, GridX(0), GridY(0));
    EXPECT_TRUE(sent.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "You cannot de-equip that item, another item requires the stats it provides.");
    // The engine itself is always sent.
    Send(kLeftDown, 266 + 5, top + 138 + 5);
    Send(kMouseMove, GridX(0), GridY(0));
    Send(kLeftUp, GridX(0), GridY(0));
    ASSERT_EQ(sent.size(), 1u);
    // The target is 100, the first free grid position, as nothing else lies in the grid.
    EXPECT_EQ(sent[0].body, ChangePositionBytes(0xA1B2C3D4u, 2, 6, 0, 100));
}

// ---- Trash can ---------------------------------------------------------------------

TEST_F(InventoryWindowTest, TrashAsksANumberForStacksAndYesNoOtherwise)
{
    Add(1, kBullet, ITEMKIND_BULLET, 100, 5);
    Add(2, kBullet, ITEMKIND_BULLET, 101, 1);
    window.RefreshGrid();
    Send(kLeftDown, GridX(0), GridY(0));
    // A point on the trash can in the field layout.
    Send(kMouseMove, 280, top + 230);
    Send(kLeftUp, 280, top + 230);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 27);
    EXPECT_EQ(boxes[0].text, "How many pieces of Rounds do you want to throw away?");
    // Also the limit of the number box: the whole stack.
    EXPECT_EQ(boxes[0].p2, 5u);
    // Seven of five sends nothing and forgets the item.
    window.SendThrowAwayItem(7);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(window.pendingThrowAway, nullptr);

    // Without this the first box would still count as open for isBoxOpen and as an entry in the
    // size check below.
    boxes.clear();
    Send(kLeftDown, GridX(1), GridY(0));
    Send(kMouseMove, 280, top + 230);
    Send(kLeftUp, 280, top + 230);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 26);
    window.SendThrowAwayItem(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_ITEM_THROW_AWAY_ITEM);
    // The 24-byte body: client index 0x1234 at 0 with its low byte first, the item's unique number
    // at 8 and the count at 16.
    std::vector<uint8_t> expected(24, 0);
    expected[0] = 0x34;
    expected[1] = 0x12;
    expected[8] = 2;
    expected[16] = 1;
    EXPECT_EQ(sent[0].body, expected);
}

TEST_F(InventoryWindowTest, TrashRefusesWornItemsAndAnItemGoneMeanwhile)
{
    Add(1, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(2, kGun, ITEMKIND_VULCAN, 100);
    window.RefreshGrid();
    Send(kLeftDown, 17 + 5, top + 68 + 5);
    Send(kMouseMove, 280, top + 230);
    Send(kLeftUp, 280, top + 230);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 39);
    EXPECT_EQ(boxes[0].text, "Equipped items cannot be thrown away.");
    boxes.clear();
    Send(kLeftDown, GridX(0), GridY(0));
    Send(kMouseMove, 280, top + 230);
    Send(kLeftUp, 280, top + 230);
    ASSERT_EQ(boxes.size(), 1u);
    // The item leaves the store while its yes/no box is still open. The late OK must then send
    // nothing, so the window may not rely on the cell or item it had when the box opened.
    store.Remove(2);
    window.RefreshGrid();
    window.SendThrowAwayItem(1);
    EXPECT_TRUE(sent.empty());
}

// ---- Selling -------------------------------------------------------------------------

TEST_F(InventoryWindowTest, RightClickOffersTheSaleOnlyInShops)
{
    Add(1, kGun, ITEMKIND_VULCAN, 100);
    Add(2, kBullet, ITEMKIND_BULLET, 101, 250);
    window.RefreshGrid();
    // The origin of the building layout on an 800 x 600 screen; field coordinates are added to it.
    const int x0 = 40, t = 600 - 477;
    building = 13;
    // Building 13 buys nothing, so the right click opens no box and leaves no drag behind.
    SendCity(kRightDown, x0 + 310 + 14, t + 31 + 14);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dragged, nullptr);

    building = 2;
    SendCity(kRightDown, x0 + 310 + 14, t + 31 + 14);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 23);
    EXPECT_EQ(boxes[0].text, "Do you want to sell Gun?[Price:0(SPI)]");

    building = 9;
    // Cell (1, 0), which holds the rounds: 310 + 32 = 342.
    SendCity(kRightDown, x0 + 342 + 14, t + 31 + 14);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].kind, 22);
    EXPECT_EQ(boxes[1].text, "How many Rounds do you want to sell?[Price: per 100 piece 10(SPI)]");
    // The largest count offered is the whole stack, not a multiple of the 100 pieces the price is
    // quoted for.
    EXPECT_EQ(boxes[1].p2, 250u);
    // The fixture still lists box 23 as open, so the window closes it before it asks for the
    // number; otherwise two sales could wait for an answer together.
    ASSERT_EQ(closed.size(), 1u);   // the open yes/no sale box made way
    EXPECT_EQ(closed[0], 23);
}

// ---- Hover ---------------------------------------------------------------------------

TEST_F(InventoryWindowTest, HintsOfEmptyCellsDependOnTheLayout)
{
    window.RefreshGrid();
    // A cell without a hint leaves the message to others and returns 1; one with a hint takes it
    // and returns 2.
    EXPECT_EQ(Send(kMouseMove, 266 + 5, top + 138 + 5), 1);   // the engine cell: no hint
    EXPECT_EQ(hint, "");
    EXPECT_EQ(Send(kMouseMove, 266 + 5, top + 173 + 5), 2);
    EXPECT_EQ(hint, "This position is for an additional attached equipment.");
    const int x0 = 40, t = 600 - 477;
    // The same cell at the building layout's origin, with a different wording.
    SendCity(kMouseMove, x0 + 266 + 5, t + 173 + 5);
    EXPECT_EQ(hint, "This is the space for fitting other adhesive equipment.");
}

TEST_F(InventoryWindowTest, HoverShowsTheTooltipOnceAndPulsesTheFocus)
{
    Add(1, kGun, ITEMKIND_VULCAN, 100);
    window.RefreshGrid();
    Send(kMouseMove, GridX(0), GridY(0));
    // Still inside the same cell, so the tooltip must not be asked for a second time.
    Send(kMouseMove, GridX(0) + 1, GridY(0));
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0], 1u);
    // The focus marks the position where the item could be worn, not where it lies: a gun in the
    // grid lights up position 2.
    EXPECT_EQ(window.focusPosition, 2);
    frame = 0.5f;
    window.Tick();
    // Empties the record so that FindImage sees only the picture of the next Render.
    canvas.images.clear();
    window.Render();
    const CRecordingCanvas::Image* focus = canvas.FindImage("iFocus");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->colour >> 24, 85u);   // 255 x (0.75 - 0.5) / 0.75
    window.Tick();   // 1.0 s: hidden
    canvas.images.clear();
    window.Render();
    EXPECT_EQ(canvas.FindImage("iFocus"), nullptr);
    Send(kMouseMove, 5, 5);
    // 99 means no focus; the mouse is over no item.
    EXPECT_EQ(window.focusPosition, 99);
}

// ---- Preview buttons -----------------------------------------------------------------

TEST_F(InventoryWindowTest, HeldPreviewButtonTurnsTheCraftEachFrame)
{
    window.RefreshGrid();
    // The cursor fields and the message carry the same point, so the result does not depend on
    // which of them the window reads.
    cursorX = 16 + 5;
    cursorY = top + 220;
    Send(kLeftDown, cursorX, cursorY);
    EXPECT_EQ(window.previewButton, 0);
    EXPECT_EQ(window.buttonState, 1);
    window.Tick();
    window.Tick();
    // Two ticks of 0.05. The fixture's frame time is 0 here, so the turn is a fixed step per Tick
    // and not scaled by time.
    EXPECT_FLOAT_EQ(turned, 0.1f);
    cursorX = 200;   // off the button: no turn
    Send(kMouseMove, cursorX, cursorY);
    window.Tick();
    // Leaving the button pauses the turn without releasing it; the press is still held, which the
    // next step relies on.
    EXPECT_FLOAT_EQ(turned, 0.1f);
    cursorX = 16 + 5;   // back on while still pressed: turning again
    Send(kMouseMove, cursorX, cursorY);
    window.Tick();
    EXPECT_FLOAT_EQ(turned, 0.15f);
    cursorX = 16 + 20;
    cursorY = top + 225;
    Send(kLeftDown, cursorX, cursorY);   // reset
    // The reset sets absolute angles, so the 0.15 gathered so far does not show in the result.
    EXPECT_FLOAT_EQ(turned, -0.55f);
    EXPECT_FLOAT_EQ(tilted, -0.65f);
}

// ---- Colour shop --------------------------------------------------------------------

TEST_F(InventoryWindowTest, ColourShopBlocksEveryEquipmentChange)
{
    Add(1, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(2, kGun, ITEMKIND_VULCAN, 100);
    window.RefreshGrid();
    // Set after the cells are built: the shop is checked at each click and not when the grid is
    // refreshed.
    building = 17;
    const int x0 = 40, t = 600 - 477;
    // Returns 1 and starts no drag, so no later drop can take the weapon off.
    EXPECT_EQ(SendCity(kLeftDown, x0 + 17 + 5, t + 68 + 5), 1);
    EXPECT_EQ(dragged, nullptr);
    SendCity(kDoubleClick, x0 + 310 + 14, t + 31 + 14);
    EXPECT_TRUE(sent.empty());
    // One line for the press on the worn gun and one for the double click in the grid: both ways
    // of changing equipment are refused.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "This item cannot be used in color shop.");
    EXPECT_EQ(lines[1], "This item cannot be used in color shop.");
}

// ---- Drawing ---------------------------------------------------------------------------

TEST_F(InventoryWindowTest, BuildingLayoutDrawsShiftedWithCountsAndTexts)
{
    Add(1, kBullet, ITEMKIND_BULLET, 100, 5);
    Add(2, kBullet, ITEMKIND_BULLET, 101, 1);
    Add(3, kGun, ITEMKIND_VULCAN, 2, 1, 1);
    Add(4, kGun, ITEMKIND_VULCAN, 102);
    window.spiAmount = 1234567;
    window.RefreshGrid();
    window.RenderInCity();
    const float x0 = 40, t = 123;
    // Drawing in a building moves the panel itself, to 600 - 477 = 123, through setPanelTop; the
    // fixture started with 100.
    EXPECT_EQ(top, 123);
    const CRecordingCanvas::Image* panel = canvas.FindImage("cinven");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->x, x0 + 9);
    EXPECT_FLOAT_EQ(panel->y, t + 30);
    int slotFrames = 0;
    for (const auto& image : canvas.images)
        slotFrames += image.name == "itemsl" ? 1 : 0;
    // One frame for each visible cell, 6 rows of 3, filled or not.
    EXPECT_EQ(slotFrames, 18);
    EXPECT_NE(canvas.FindImage("scrline"), nullptr);   // four items held
    // The stack of 5 shows its count right-aligned; the single round shows none.
    const CRecordingCanvas::Text* five = canvas.FindText("5");
    ASSERT_NE(five, nullptr);
    // The right edge is at 336 in the panel and "5" is 6 pixels wide in this canvas.
    EXPECT_FLOAT_EQ(five->x, x0 + 336 - 6);
    EXPECT_FLOAT_EQ(five->y, t + 29);
    EXPECT_EQ(canvas.FindText("1"), nullptr);
    ASSERT_NE(canvas.FindText("1,234,567"), nullptr);
    EXPECT_FLOAT_EQ(canvas.FindText("1,234,567")->x, x0 + 310);
    // All four items count, the worn gun included, against the capacity of 600 shown as 60.
    ASSERT_NE(canvas.FindText("4/60"), nullptr);
    ASSERT_NE(canvas.FindText("Loadage"), nullptr);
    // Icons: the grid cell (0, 0) and the worn weapon.
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_FLOAT_EQ(icons[0].x, x0 + 310);
    EXPECT_FLOAT_EQ(icons[0].y, t + 31);
    EXPECT_FLOAT_EQ(icons[3].x, x0 + 17);
    EXPECT_FLOAT_EQ(icons[3].y, t + 68);
    EXPECT_EQ(previews, 1);
    // The building layout marks the box manager's panel frame and the craft's in-building
    // preview each time it draws.
    EXPECT_EQ(panelFrameMarks, 1);
    EXPECT_EQ(inBuildingPreviews, 1);
}

TEST_F(InventoryWindowTest, FewItemsHideTheScrollBar)
{
    Add(1, kGun, ITEMKIND_VULCAN, 100);
    Add(2, kGun, ITEMKIND_VULCAN, 101);
    Add(3, kGun, ITEMKIND_VULCAN, 102);
    window.RefreshGrid();
    window.Render();
    // Three items hide the scroll bar; the building test shows it with four.
    EXPECT_EQ(canvas.FindImage("scrline"), nullptr);
    EXPECT_EQ(canvas.FindImage("itemsl"), nullptr);
    ASSERT_NE(canvas.FindImage("innom"), nullptr);
    EXPECT_FLOAT_EQ(canvas.FindImage("innom")->y, float(top + 207));
    // The field layout marks neither.
    EXPECT_EQ(panelFrameMarks, 0);
    EXPECT_EQ(inBuildingPreviews, 0);
}

// ---- Item use ------------------------------------------------------------------------

TEST_F(InventoryWindowTest, EnergyItemsSendAtOnceExceptTheStatReset)
{
    window.UseItem(Add(1, kCell, ITEMKIND_ENERGY, 100, 3));
    // An option code without a case of its own is sent like an ordinary energy item.
    window.UseItem(Add(2, kOdd, ITEMKIND_ENERGY, 101, 3));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, T_FC_ITEM_USE_ENERGY);
    std::vector<uint8_t> expected(24, 0);
    expected[0] = 0x34;
    expected[1] = 0x12;
    expected[8] = 1;
    EXPECT_EQ(sent[0].body, expected);
    EXPECT_EQ(sent[1].type, T_FC_ITEM_USE_ENERGY);

    // A number wider than 32 bits, to show that the box carries it in two halves: p3 holds the low
    // part, 3, and p4 the high part, 1.
    window.UseItem(Add(0x100000003ull, kReset, ITEMKIND_ENERGY, 102, 1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 80);
    EXPECT_EQ(boxes[0].text, "Choose tha stat that you want to initialize.");
    EXPECT_EQ(boxes[0].p3, 3u);
    EXPECT_EQ(boxes[0].p4, 1u);
    // The order counts, not only the names: the choice's place in this list is all the box knows
    // of the stat here.
    EXPECT_EQ(choices, (std::vector<std::string>{"Attack", "defense", "Fuel", "Spirit", "Agility", "Shield"}));
    window.UseItem(store.FindByUniqueNumber(0x100000003ull));   // box 80 open: ignored
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(InventoryWindowTest, CardCodesChooseTheirRequestOrBox)
{
    // What using a card of one code must lead to: a request of this type and length, or, where
    // type is 0, a box of this kind.
    struct Row {
        uint8_t code;
        uint16_t type;   // 0: a box instead
        size_t length;
        int box;
    };
    const Row rows[] = {
        {110, T_FC_ITEM_USE_CARDITEM_GUILDSUMMON, 32, 0}, {111, 0, 0, 75}, {112, T_FC_ITEM_USE_CARDITEM_RESTORE, 32, 0},
        {113, 0, 0, 74}, {114, T_FC_ITEM_USE_CARDITEM_GUILD, 8, 0}, {115, T_FC_ITEM_USE_CARDITEM_MONSTERSUMMON, 8, 0},
        {116, 0, 0, 82}, {117, T_FC_ITEM_USE_ITEM, 16, 0}, {165, 0, 0, 96}, {109, T_FC_ITEM_USE_ITEM, 16, 0},
    };
    // Starts at 50 and goes up by one, so each card gets its own unique number and its own
    // position from 150 on, and the number fits the single byte compared below.
    uint64_t unique = 50;
    for (const Row& row : rows) {
        SetCardCode(row.code);
        sent.clear();
        boxes.clear();
        window.UseItem(Add(unique, kCard + row.code, ITEMKIND_CARD, 100 + int(unique), 2));
        if (row.type != 0) {
            ASSERT_EQ(sent.size(), 1u) << int(row.code);
            EXPECT_EQ(sent[0].type, row.type) << int(row.code);
            EXPECT_EQ(sent[0].body.size(), row.length) << int(row.code);
            // The 16-byte body starts with the client index and has the item at 8; the other
            // lengths start with the item itself.
            const size_t at = row.length == 16 ? 8 : 0;
            EXPECT_EQ(sent[0].body[at], uint8_t(unique)) << int(row.code);
        } else {
            EXPECT_TRUE(sent.empty()) << int(row.code);
            ASSERT_EQ(boxes.size(), 1u) << int(row.code);
            EXPECT_EQ(boxes[0].kind, row.box);
            EXPECT_EQ(boxes[0].p3, uint32_t(unique));
        }
        ++unique;
    }
    // These two counters are not cleared between rows, so they add up over the whole table.
    EXPECT_EQ(communityPages, 2);   // 111 and 114
    EXPECT_EQ(targetChoices, 3);    // 111, 113 and 114
}

TEST_F(InventoryWindowTest, AmmunitionFindsTheMatchingWeapon)
{
    // A worn weapon's count is the rounds loaded: 100 of 100 is full, while the missile launcher
    // holds 7 of 20.
    Add(1, kGun, ITEMKIND_VULCAN, 2, 100, 1);      // full standard weapon, code 3
    Add(2, kMissile, ITEMKIND_MISSILE, 4, 7, 1);   // advanced weapon, code 5, not full
    CItemInstance* rockets = Add(3, kRocketAmmo, ITEMKIND_BULLET, 100, 40);
    CItemInstance* rounds = Add(4, kBullet, ITEMKIND_BULLET, 101, 40);
    // Code 5 matches the launcher and not the gun, so the full gun in front of it must not stop
    // the request.
    window.UseItem(rockets);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_ITEM_USE_ITEM);
    EXPECT_EQ(sent[0].body[8], 3);
    window.UseItem(rounds);
    // Still 1: the matching gun is full, so nothing is sent and only the line is printed.
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Bullets have already been reloaded.");
    EXPECT_EQ(colours[0], 0xFFB4FFu);

    // Both worn weapons are still in the store, so this shows that hasWeapon is asked before the
    // store is searched.
    weapons[0] = weapons[1] = 0;
    window.UseItem(rounds);
    EXPECT_EQ(lines.back(), "There is no equipped item.");
    // Now a weapon is reported but no worn item matches the code, which gives a different line.
    weapons[0] = 1;
    store.Remove(1);
    store.Remove(2);
    window.UseItem(rounds);
    EXPECT_EQ(lines.back(), "There is no weapon to load these bullets.");
}

TEST_F(InventoryWindowTest, OtherKindsSendTheirRequestOrRefuse)
{
    window.UseItem(Add(1, kRandomBox, ITEMKIND_RANDOMBOX, 100));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_ITEM_USE_RANDOMBOX);
    EXPECT_EQ(sent[0].body.size(), 8u);
    // Using a random box also clears the input-ready state; this is checked before other items are
    // used, so it can only come from the box.
    EXPECT_TRUE(inputCleared);
    window.UseItem(Add(2, kBuff, ITEMKIND_INFLUENCE_BUFF, 101));
    EXPECT_EQ(sent.back().type, T_FC_ITEM_USE_INFLUENCE_BUFF);
    window.UseItem(Add(3, kSupportItem, ITEMKIND_SKILL_SUPPORT_ITEM, 102));
    EXPECT_EQ(sent.back().type, T_FC_ITEM_USE_SKILL_SUPPORT_ITEM);
    EXPECT_EQ(sent.back().body.size(), 16u);
    EXPECT_EQ(sent.back().body[0], 0x34);
    window.UseItem(Add(4, kEnchant, ITEMKIND_ENCHANT, 103));
    // The enchant item adds neither a request nor a line: it is passed over in silence, unlike the
    // gun below, which is refused with a message.
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_TRUE(lines.empty());
    window.UseItem(Add(5, kGun, ITEMKIND_VULCAN, 104));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[ Gun ] is not a usable item.");
    EXPECT_EQ(colours[0], 0xFFF6u);
}

TEST_F(InventoryWindowTest, DoubleClickUsesItemsWithoutAPosition)
{
    Add(1, kCell, ITEMKIND_ENERGY, 100, 4);
    window.RefreshGrid();
    Send(kDoubleClick, GridX(0), GridY(0));
    ASSERT_EQ(sent.size(), 1u);
    // Energy items have no worn position, so a double click uses them, where for a weapon it would
    // ask for a position change.
    EXPECT_EQ(sent[0].type, T_FC_ITEM_USE_ENERGY);
    // Not while a throw-away waits for its answer, nor during a trade.
    trade = 1;
    Send(kDoubleClick, GridX(0), GridY(0));
    // Still the one request from before the trade began.
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
