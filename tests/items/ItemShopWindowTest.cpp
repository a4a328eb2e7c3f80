// The item shop window on recording hooks and a recording canvas: tabs by gear, the
// list order, taxed totals in 64 bits, counts, buying, selling and scrolling.
#include "windows/items/ItemShopRules.h"
#include "windows/items/ItemShopWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Keeps images and text lines in call order, so a test can check both where something was drawn
// and in what sequence. Tint, clip rectangle and the last two image arguments are dropped, so no
// test can check them.
class RecordingCanvas : public CHudCanvas
{
public:
    struct Image { std::string name; float x, y; };
    struct Text { int slot; float x, y; std::string text; uint32_t colour; };
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // One fixed size for each image keeps any layout that asks for it independent of real art.
    bool ImageSize(const char*, int* w, int* h) override { *w = *h = 10; return true; }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        images.push_back({name, x, y});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        texts.push_back({slot, x, y, text, colour});
    }
    // A fixed 6 pixels per character makes measured widths predictable: "2,100" is 30 wide.
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }
    // Exact float comparison works here because the expected positions are whole numbers, which a
    // float holds exactly at this size.
    bool HasImage(const std::string& name, float x, float y) const
    {
        for (const auto& image : images)
            if (image.name == name && image.x == x && image.y == y)
                return true;
        return false;
    }
    std::vector<Image> images;
    std::vector<Text> texts;
};

// One typed field message. The body is copied during the hook call, so checks do not depend on the
// sender's buffer living on.
struct Sent { uint16_t type; std::vector<uint8_t> body; };
struct Box { std::string text; int kind; uint32_t p1, p2, p3, p4; };

// A shop on an 800 x 600 screen whose hooks record what it asks for.
class ShopFixture : public ::testing::Test
{
protected:
    void SetUp() override { Bind(shop); }

    // The hooks capture this fixture, so a bound window must not outlive it. The colour shop tests
    // bind a second window; both then write into the same recorders.
    void Bind(CItemShopWindow& window)
    {
        window.host.screenWidth = [] { return 800; };
        window.host.screenHeight = [] { return 600; };
        // An unregistered number gives null, which is how tests create an unknown record. Pointers
        // into a std::map stay valid when later records are added.
        window.host.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        // This and the hooks below read the members at call time, so a test may change spi,
        // unitKind or armour after binding.
        window.host.ownUnitKind = [this] { return unitKind; };
        window.host.spiHeld = [this] { return spi; };
        window.host.wornArmour = [this] { return armour.get(); };
        window.host.colourCount = [this] { return colours; };
        window.host.armourColour = [this] { return armourColour; };
        window.host.addMessage = [this](const char* text, uint32_t colour, int) {
            lines.push_back(text);
            lineColours.push_back(colour);
        };
        window.host.addBox = [this](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
            boxes.push_back({text, kind, p1, p2, p3, p4});
        };
        window.host.isBoxOpen = [this](int kind) { return openBox == kind ? 1 : 0; };
        // The message is recorded before writeOk is returned, so a failed write still shows up in
        // sent as an attempt.
        window.host.writeFieldMessage = [this](uint16_t type, const void* body, size_t n) {
            const auto* p = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(p, p + n)});
            return writeOk;
        };
        window.host.writeFieldRaw = [this](const void* bytes, size_t n) {
            const auto* p = static_cast<const uint8_t*>(bytes);
            raw.emplace_back(p, p + n);
            return writeOk;
        };
        window.host.setInputReady = [this](int ready) { inputReady = ready; };
        window.host.chatInputMode = [this] { return chatting; };
        window.host.pickedUpItem = [this] { return picked.get(); };
        window.host.previewItem = [this](uint32_t n, int colour) { previews.push_back({n, colour}); };
        window.host.showItemTooltip = [this](uint32_t n, int, int) { tooltips.push_back(n); };
        window.host.mirrorPoint = [](int*, int*) {};
        window.host.cursorPoint = [this](int* x, int* y) { *x = cursorX; *y = cursorY; return true; };
        // Name and position are folded into one string, such as "00007001@528,168", so a single
        // comparison covers all three.
        window.host.drawIcon = [this](const char* name, int x, int y) {
            icons.push_back(std::string(name) + "@" + std::to_string(x) + "," + std::to_string(y));
        };
        window.canvas = &canvas;
    }

    // Returns a reference to the stored record; adding the same number again overwrites it. Fields
    // without a parameter start at zero and are set afterwards through infos, as the sell test
    // does.
    ItemInfo& AddInfo(uint32_t number, uint16_t mask, uint8_t level, uint8_t kind = 0, uint32_t picture = 0)
    {
        ItemInfo info{};
        info.itemNumber = number;
        info.unitKindMask = mask;
        info.minLevel = level;
        info.kind = kind;
        info.modelNumber = picture;
        std::snprintf(info.name, sizeof info.name, "Item%u", unsigned(number));
        return infos[number] = info;
    }
    static ShopItem Offer(uint32_t number, uint32_t price, uint16_t bundle = 1)
    {
        ShopItem item{};
        item.itemNumber = number;
        std::snprintf(item.name, sizeof item.name, "Offer%u", unsigned(number));
        item.bundleSize = bundle;
        item.price = price;
        return item;
    }
    // The overload taking a record hands it to the window, while the static one builds it, hence
    // Offer(Offer(...)). The temporary dies at the end of that statement, so tests that read the
    // lists later rely on the window having its own copy.
    void Offer(const ShopItem& item) { shop.AddShopItem(&item); }

    // Packs a point the way Win32 mouse messages do: x in the low word, y in the high word.
    // Point(40, 600) is 0x02580028. The uint16_t casts keep a negative x from spilling into y.
    static intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }
    // Screen point of (X0 + dx, H - dy) on 800 x 600: X0 = 40.
    static intptr_t At(int dx, int dy) { return Point(40 + dx, 600 - dy); }
    // Sends left button down, then up, at the same point. Tests use the pair for the OK button,
    // while rows, tabs, arrows and plus or minus are driven by the press alone.
    void Click(int dx, int dy)
    {
        shop.WndProc(0x0201, 0, At(dx, dy));
        shop.WndProc(0x0202, 0, At(dx, dy));
    }
    void PressOk() { Click(600, 238); }
    // The plus and minus buttons of row r.
    void Plus(int r) { shop.WndProc(0x0201, 0, At(632, 425 - 36 * r)); }
    // The second argument of At counts up from the bottom edge, so each further row subtracts 36.
    // Minus(1) lands on screen point (672, 224), 13 pixels below Plus(1) at (672, 211).
    void Minus(int r) { shop.WndProc(0x0201, 0, At(632, 412 - 36 * r)); }
    // Presses in the row between its icon and its plus and minus buttons. Here r counts rows from
    // the top of the visible list.
    void SelectRow(int r) { shop.WndProc(0x0201, 0, At(560, 420 - 36 * r)); }

    // memcpy avoids a misaligned read. Nothing checks the length, so the body must hold at least
    // at + 4 bytes.
    static uint32_t U32(const std::vector<uint8_t>& b, size_t at)
    {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    }

    std::map<uint32_t, ItemInfo> infos;
    uint16_t unitKind = 0x0001;
    // Large enough that the spending limit stays out of the way unless a test lowers it.
    uint64_t spi = 1000000;
    std::unique_ptr<CItemInstance> armour;
    std::unique_ptr<CItemInstance> picked;
    int colours = 0;
    uint32_t armourColour = 0;
    std::vector<std::string> lines;
    std::vector<uint32_t> lineColours;
    std::vector<Box> boxes;
    // -1 equals none of the box kinds used here, so no box counts as open by default.
    int openBox = -1;
    std::vector<Sent> sent;
    std::vector<std::vector<uint8_t>> raw;
    int writeOk = 1;
    // Starts at 1, so a 0 afterwards proves that the window itself blocked input.
    int inputReady = 1;
    int chatting = 0;
    std::vector<std::pair<uint32_t, int>> previews;
    std::vector<uint32_t> tooltips;
    std::vector<std::string> icons;
    int cursorX = 0, cursorY = 0;
    RecordingCanvas canvas;
    // Declared last, so it is destroyed first, while the canvas and the members its hooks refer to
    // still exist. The 1080 reappears as the first field of the purchase body and inside the sell
    // bytes.
    CItemShopWindow shop{nullptr, CItemShopWindow::Building{1080, 2}};
};

// The caller owns the item, normally by storing it in armour or picked. A nonzero wear also moves
// it to window position 5 instead of 100, so both fields agree that it is worn.
std::unique_ptr<CItemInstance> MakeItem(uint32_t number, uint64_t unique, int32_t count, uint8_t wear = 0)
{
    ItemRecord record{};
    record.itemNumber = number;
    record.uniqueNumber = unique;
    record.count = count;
    record.wear = wear;
    record.windowPosition = wear ? 5 : 100;
    return std::make_unique<CItemInstance>(record);
}

ShopItem Numbered(uint32_t number)
{
    ShopItem item{};
    item.itemNumber = number;
    return item;
}

// ---- Rules ----

TEST(ShopRulesTest, TabsFollowTheGearBits)
{
    // Tab order is not bit order: tab 1 belongs to the highest group of bits, and tabs 2 and 3 to
    // the two middle ones.
    EXPECT_TRUE(ShopRules::TabHasMask(0, 0x0001));
    EXPECT_TRUE(ShopRules::TabHasMask(1, 0x1000));
    EXPECT_TRUE(ShopRules::TabHasMask(2, 0x0010));
    EXPECT_TRUE(ShopRules::TabHasMask(3, 0x0100));
    // All twelve lower bits are set and tab 1 still refuses, so only the top four bits can open
    // it.
    EXPECT_FALSE(ShopRules::TabHasMask(1, 0x0FFF));
    EXPECT_EQ(ShopRules::TabOfUnitKind(0x0001), 0);
    EXPECT_EQ(ShopRules::TabOfUnitKind(0x0010), 2);
    EXPECT_EQ(ShopRules::TabOfUnitKind(0x1000), 1);
    EXPECT_EQ(ShopRules::TabOfUnitKind(0x0100), 3);
    // No gear bit means no tab. ResetShop then leaves the current tab as it is.
    EXPECT_EQ(ShopRules::TabOfUnitKind(0), -1);
}

// Tax is cut to whole units: 5% of 750 is 37.5 and adds 37.
TEST(ShopRulesTest, CostsAreTaxedAndBundleZeroCountsAsOne)
{
    // 250 x 3 / 1 = 750, + 5% = 37 -> 787.
    EXPECT_EQ(ShopRules::EntryCost(250, 3, 1, 5.0f), 787);
    // A bundle of 0 is a bundle of 1.
    EXPECT_EQ(ShopRules::EntryCost(250, 3, 0, 5.0f), 787);
    // 100 pieces of a bundle of 100 at 40: 40, + 5% = 2.
    EXPECT_EQ(ShopRules::EntryCost(40, 100, 100, 5.0f), 42);
    EXPECT_EQ(ShopRules::ShownPrice(1000, 5.0f), 1050);
    // Beyond 32 bits the total stays exact in 64 bits.
    EXPECT_EQ(ShopRules::EntryCost(4000000000u, 4, 1, 0.0f), 16000000000LL);
    // 32 bytes hold even the longest signed 64-bit value: 19 digits, 6 commas, a sign and the
    // terminator make 27.
    char text[32];
    ShopRules::FormatGrouped(text, 16000000000LL);
    EXPECT_STREQ(text, "16,000,000,000");
}

// Five rows fit on screen, so nine entries leave 9 - 5 = 4 steps. The thumb travels 112 pixels
// over the range: row 2 of 4 sits at 112 x 2 / 4 = 56. A range of 0 must give offset 0, since
// there is nothing to divide by.
TEST(ShopRulesTest, ScrollRangeAndThumb)
{
    EXPECT_EQ(ShopRules::ScrollRange(0), 0);
    EXPECT_EQ(ShopRules::ScrollRange(5), 0);
    EXPECT_EQ(ShopRules::ScrollRange(9), 4);
    EXPECT_EQ(ShopRules::ThumbOffsetForRow(2, 4), 56);
    EXPECT_EQ(ShopRules::ThumbOffsetForRow(3, 0), 0);
    EXPECT_EQ(ShopRules::RowForThumbOffset(56, 4), 2);
    EXPECT_EQ(ShopRules::RowForThumbOffset(112, 4), 4);
}

// Unknown records after known ones, equal levels by item number: irreflexive, asymmetric
// and transitive over every triple of a mixed set.
TEST(ShopRulesTest, SortIsAStrictWeakOrdering)
{
    // low and same share level 1, which forces the tie to be settled by item number.
    ItemInfo low{}, high{}, same{};
    low.minLevel = 1;
    high.minLevel = 9;
    same.minLevel = 1;
    const ShopItem a = Numbered(10), b = Numbered(20), c = Numbered(30), d = Numbered(40);
    struct E { const ShopItem* item; const ItemInfo* info; };
    // Item a appears both with and without a record, so the same number is tried on the known and
    // the unknown side of the order.
    const E entries[] = {{&a, &high}, {&b, nullptr}, {&c, &low}, {&d, &same}, {&a, nullptr}};
    // Standard sorting has undefined behaviour if the comparison breaks any of these rules, so all
    // 125 triples of the five entries are tried.
    for (const E& x : entries) {
        EXPECT_FALSE(ShopRules::ShopItemLess(*x.item, x.info, *x.item, x.info));
        for (const E& y : entries) {
            const bool xy = ShopRules::ShopItemLess(*x.item, x.info, *y.item, y.info);
            const bool yx = ShopRules::ShopItemLess(*y.item, y.info, *x.item, x.info);
            EXPECT_FALSE(xy && yx);
            for (const E& z : entries) {
                if (xy && ShopRules::ShopItemLess(*y.item, y.info, *z.item, z.info)) {
                    EXPECT_TRUE(ShopRules::ShopItemLess(*x.item, x.info, *z.item, z.info));
                }
            }
        }
    }
    // Level outranks number: item 30 at level 1 comes before item 10 at level 9.
    EXPECT_TRUE(ShopRules::ShopItemLess(c, &low, a, &high));
    EXPECT_TRUE(ShopRules::ShopItemLess(a, &high, b, nullptr));
    EXPECT_TRUE(ShopRules::ShopItemLess(c, &low, d, &same));
}

// ---- The goods list ----

TEST_F(ShopFixture, ATwoGearItemIsListedInBothTabsOnce)
{
    // Mask 0x0011 carries one bit for tab 0 and one for tab 2. The second, identical offer must
    // add nothing to either list.
    AddInfo(7001, 0x0011, 1);
    Offer(Offer(7001, 100));
    Offer(Offer(7001, 100));
    EXPECT_EQ(shop.lists[0].size(), 1u);
    EXPECT_EQ(shop.lists[2].size(), 1u);
    EXPECT_TRUE(shop.lists[1].empty());
    EXPECT_TRUE(shop.lists[3].empty());
    // A null item must be tolerated: the call returns 56 instead of reading through the pointer.
    EXPECT_EQ(shop.AddShopItem(nullptr), 56);
}

TEST_F(ShopFixture, AnUnknownRecordGoesToTabZeroAndSortsLast)
{
    AddInfo(7002, 0x0001, 20);
    AddInfo(7003, 0x0001, 5);
    Offer(Offer(9999, 10));
    Offer(Offer(7002, 10));
    Offer(Offer(7003, 10));
    // Finishing puts the list in order, here level 5, level 20, then the unknown record, and sets
    // up one count per entry. Tab 1 is empty and gets no counts.
    shop.FinishShopList();
    ASSERT_EQ(shop.lists[0].size(), 3u);
    EXPECT_EQ(shop.lists[0][0]->itemNumber, 7003u);
    EXPECT_EQ(shop.lists[0][1]->itemNumber, 7002u);
    EXPECT_EQ(shop.lists[0][2]->itemNumber, 9999u);
    EXPECT_TRUE(shop.hasCounts[0]);
    EXPECT_EQ(shop.counts[0].size(), 3u);
    EXPECT_FALSE(shop.hasCounts[1]);
}

TEST_F(ShopFixture, ResetShopPicksTheOwnGearTabAndEmptiesTheLists)
{
    // With every gear bit set the item sits in all four tabs, so the loop below proves that each
    // one was emptied.
    AddInfo(7001, 0xFFFF, 1);
    Offer(Offer(7001, 100));
    shop.FinishShopList();
    unitKind = 0x0100;
    shop.ResetShop();
    EXPECT_EQ(shop.currentTab, 3);
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_TRUE(shop.lists[tab].empty());
        EXPECT_FALSE(shop.hasCounts[tab]);
        EXPECT_EQ(shop.selected[tab], -1);
    }
    // A unit kind without gear bits has no tab of its own, so the second reset must stay on tab 3.
    unitKind = 0;
    shop.ResetShop();
    EXPECT_EQ(shop.currentTab, 3);
}

// ---- Counts, totals and buying ----

TEST_F(ShopFixture, PlusOnAnUnselectedRowOnlySelectsIt)
{
    AddInfo(7001, 0x0001, 1);
    AddInfo(7002, 0x0001, 2);
    Offer(Offer(7001, 100, 10));
    Offer(Offer(7002, 100, 10));
    shop.FinishShopList();
    shop.SetTaxRate(5.0f);
    // The first press moves the selection and leaves the count at 0; each later press adds one
    // bundle of 10.
    Plus(1);
    EXPECT_EQ(shop.selected[0], 1);
    EXPECT_EQ(shop.counts[0][1], 0);
    Plus(1);
    EXPECT_EQ(shop.counts[0][1], 10);
    Plus(1);
    EXPECT_EQ(shop.counts[0][1], 20);
    // 100 x 20 / 10 = 200, + 10 tax.
    EXPECT_EQ(shop.GetTotalCost(), 210u);
    // Three presses against a count of 20 go 10, 0, 0: the count stops at zero instead of going
    // negative.
    Minus(1);
    Minus(1);
    Minus(1);
    EXPECT_EQ(shop.counts[0][1], 0);
}

TEST_F(ShopFixture, ACountAboveTheSpiHeldIsUndone)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 400));
    shop.FinishShopList();
    spi = 1000;
    // Typed digits go to the selected row, so a row must be selected before the character messages
    // (0x0102) below.
    SelectRow(0);
    shop.WndProc(0x0102, '2', 0);
    EXPECT_EQ(shop.counts[0][0], 2);
    shop.WndProc(0x0102, '5', 0);   // 25 x 400 would be 10,000
    EXPECT_EQ(shop.counts[0][0], 2);
    // Backspace drops the last digit, turning 2 into 0. Escape, 27 below, clears the count at
    // once.
    shop.WndProc(0x0102, 8, 0);
    EXPECT_EQ(shop.counts[0][0], 0);
    shop.WndProc(0x0102, '1', 0);
    shop.WndProc(0x0102, 27, 0);
    EXPECT_EQ(shop.counts[0][0], 0);
}

// With all counts at zero, OK falls back to one bundle of the selected row. The 12-byte body holds
// the building number, the item number and the amount in pieces, so a bundle of 100 is sent as
// 100, not 1. Input is blocked once the message is out, and the stored count stays 0.
TEST_F(ShopFixture, OkWithoutCountsBuysOneBundleOfTheSelectedEntry)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 100, 100));
    shop.FinishShopList();
    SelectRow(0);
    PressOk();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4005);
    ASSERT_EQ(sent[0].body.size(), 12u);
    EXPECT_EQ(U32(sent[0].body, 0), 1080u);
    EXPECT_EQ(U32(sent[0].body, 4), 7001u);
    EXPECT_EQ(U32(sent[0].body, 8), 100u);
    EXPECT_EQ(inputReady, 0);
    EXPECT_EQ(shop.counts[0][0], 0);
}

TEST_F(ShopFixture, OkWithCountsBuysEveryCountedEntryAndKeepsTheCounts)
{
    AddInfo(7001, 0x0011, 1);
    AddInfo(7002, 0x0001, 2);
    Offer(Offer(7001, 10));
    Offer(Offer(7002, 10));
    shop.FinishShopList();
    // Counts are set directly because changing tab by mouse would clear those of the other tab.
    shop.counts[0][0] = 3;
    shop.counts[0][1] = 4;
    shop.counts[2][0] = 1;
    PressOk();
    // One message goes out per counted entry, tab by tab and in row order. Item 7001 is counted in
    // tabs 0 and 2 and is therefore bought twice, as messages one and three.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(U32(sent[0].body, 8), 3u);
    EXPECT_EQ(U32(sent[1].body, 8), 4u);
    EXPECT_EQ(U32(sent[2].body, 4), 7001u);
    EXPECT_EQ(shop.counts[0][0], 3);
}

// The cost of 5000 is checked against the 100 held before anything is sent, so the only result is
// a chat line.
TEST_F(ShopFixture, BuyingMoreThanTheSpiPrintsTheRefusal)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 5000));
    shop.FinishShopList();
    spi = 100;
    SelectRow(0);
    PressOk();
    EXPECT_TRUE(sent.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Insufficient SPI for item purchase.");
    EXPECT_EQ(lineColours.back(), 0xFFF6u);
}

TEST_F(ShopFixture, AnEmptyRowIsSelectedButBuysNothing)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 10));
    shop.FinishShopList();
    // Row 3 lies past the single entry. Selection follows the visible row, not the list length, so
    // OK has to cope with an index that has no entry behind it.
    SelectRow(3);
    EXPECT_EQ(shop.selected[0], 3);
    PressOk();
    EXPECT_TRUE(sent.empty());
    canvas.images.clear();
    shop.Render();
    EXPECT_TRUE(canvas.HasImage("slosel", 40 + 485, 600 - 435 + 36 * 3));
}

// The attempt is recorded, but input is blocked only after a successful write; otherwise the
// player would wait for an answer to a request that never left.
TEST_F(ShopFixture, AFailedWriteLeavesInputReady)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 10));
    shop.FinishShopList();
    writeOk = 0;
    SelectRow(0);
    PressOk();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(inputReady, 1);
}

TEST_F(ShopFixture, TabChangeClearsEveryCount)
{
    AddInfo(7001, 0x0011, 1);
    Offer(Offer(7001, 10));
    shop.FinishShopList();
    shop.counts[0][0] = 2;
    shop.counts[2][0] = 2;
    // Tab buttons start at 479 and are 47 wide, so 479 + 94 + 10 = 583 falls inside tab 2. The
    // switch clears the counts of the tab being left and of the one being opened.
    shop.WndProc(0x0201, 0, At(479 + 47 * 2 + 10, 446));
    EXPECT_EQ(shop.currentTab, 2);
    EXPECT_EQ(shop.counts[0][0], 0);
    EXPECT_EQ(shop.counts[2][0], 0);
}

// ---- The colour shop ----

TEST_F(ShopFixture, ColourShopBuildsFromTheArmourAndCountsStayAtOne)
{
    CItemShopWindow colourShop(nullptr, CItemShopWindow::Building{1090, 17});
    Bind(colourShop);
    AddInfo(7100, 0x0001, 1, 16, 12345);   // armour, picture 12345: colours 12301..
    AddInfo(12301, 0x0001, 1, 40);
    AddInfo(12303, 0x0011, 1, 40);
    armour = MakeItem(7100, 55, 1, 1);
    // The colours run upward from 12301, but only 12301 and 12303 have records, so only two
    // entries are listed.
    colours = 4;
    colourShop.BuildColorShopList();
    ASSERT_EQ(colourShop.lists[0].size(), 2u);
    EXPECT_EQ(colourShop.lists[2].size(), 1u);
    EXPECT_EQ(colourShop.currentTab, 2);   // the last tab an entry went to
    EXPECT_TRUE(colourShop.hasCounts[0]);
    // Building the list left tab 2 open, so the test goes back to tab 0, where 12301 is the first
    // row.
    colourShop.currentTab = 0;
    colourShop.selected[0] = 0;
    // The row is already selected, so the first press counts to 1 and the second must change
    // nothing.
    colourShop.WndProc(0x0201, 0, At(632, 425));
    colourShop.WndProc(0x0201, 0, At(632, 425));
    EXPECT_EQ(colourShop.counts[0][0], 1);
    colourShop.WndProc(0x0102, '7', 0);
    EXPECT_EQ(colourShop.counts[0][0], 1);
    EXPECT_NE(colourShop.FindColorItem(12301), nullptr);
    EXPECT_EQ(colourShop.FindColorItem(99), nullptr);
    // OK sends the colour purchase, 8 bytes, input left alone.
    colourShop.WndProc(0x0201, 0, At(600, 238));
    colourShop.WndProc(0x0202, 0, At(600, 238));
    // A colour purchase carries no amount, hence 8 bytes where the ordinary purchase has 12.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x4010);
    EXPECT_EQ(sent[0].body.size(), 8u);
    EXPECT_EQ(U32(sent[0].body, 0), 1090u);
    EXPECT_EQ(inputReady, 1);
    // The colour in use is refused.
    sent.clear();
    // The difference is -44, which wraps in the unsigned member to 4294967252. Adding it to
    // picture 12345 wraps back to 12301, the colour being asked for.
    armourColour = 12301 - 12345;
    colourShop.SendBuyColorItem(12301);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lines.back(), "You're currently using this color.");
}

TEST_F(ShopFixture, ColourShopWithoutArmourStaysEmpty)
{
    CItemShopWindow colourShop(nullptr, CItemShopWindow::Building{1090, 17});
    Bind(colourShop);
    // Colours are on offer, but the wornArmour hook returns null, so there is no picture to derive
    // them from.
    colours = 4;
    colourShop.BuildColorShopList();
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(colourShop.lists[tab].empty());
}

// ---- Selling ----

TEST_F(ShopFixture, SellQuestionsByKind)
{
    AddInfo(7200, 0x0001, 1, 23);   // bullets: countable
    AddInfo(7300, 0x0001, 1, 0);
    infos[7200].stackUnit = 100;
    infos[7200].price = 1000;
    // The unique number needs more than 32 bits, while each box parameter has only 32, so it has
    // to travel in halves: low 2, high 1.
    picked = MakeItem(7200, 0x100000002ULL, 250);
    shop.WndProc(0x0204, 0, At(0, 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 22);
    EXPECT_EQ(boxes[0].p1, 2u);
    EXPECT_EQ(boxes[0].p2, 250u);
    EXPECT_EQ(boxes[0].p3, 2u);
    EXPECT_EQ(boxes[0].p4, 1u);
    EXPECT_NE(boxes[0].text.find("How many Item7200 do you want to sell?[Price: per 100 piece "), std::string::npos);
    picked = MakeItem(7300, 9, 1);
    shop.WndProc(0x0204, 0, At(0, 0));
    EXPECT_EQ(boxes.back().kind, 23);
    // rfind with position 0 can match only at the start, so this is a starts-with test that leaves
    // the price open.
    EXPECT_EQ(boxes.back().text.rfind("Do you want to sell Item7300?[Price:", 0), 0u);
    // The same item marked as worn gets a refusal box instead of the sell question.
    picked = MakeItem(7300, 9, 1, 1);
    shop.WndProc(0x0204, 0, At(0, 0));
    EXPECT_EQ(boxes.back().kind, 39);
    EXPECT_EQ(boxes.back().text, "Equipped items cannot be sold.");
    const size_t before = boxes.size();
    // Number 4444 has no record, so there is no name or price to ask about: a chat line appears
    // and no box is added.
    picked = MakeItem(4444, 9, 1);
    shop.WndProc(0x0204, 0, At(0, 0));
    EXPECT_EQ(boxes.size(), before);
    EXPECT_EQ(lines.back(), "Receiving information from the server... Please try again.");
}

TEST_F(ShopFixture, SellRequestIsOneRawWriteOf26Bytes)
{
    shop.SendSellItem(0x1122334455667788ULL, 7, 23);
    ASSERT_EQ(raw.size(), 1u);
    // Little-endian layout: type 0x4007 in two bytes, 1080 with zeros up to offset 10, the unique
    // number in eight bytes, then 23 and 7 in four bytes each. The last two arguments are thus
    // written in reverse order.
    const std::vector<uint8_t> expected = {0x07, 0x40, 0x38, 0x04, 0, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66,
                                           0x55, 0x44, 0x33, 0x22, 0x11, 23, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(raw[0], expected);
    EXPECT_EQ(inputReady, 0);
}

TEST_F(ShopFixture, InputIsIgnoredWhileASellBoxIsOpen)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 10));
    shop.FinishShopList();
    // Kind 23 is the question shown for selling a single item; while it is open, a press on a row
    // must leave the selection at -1.
    openBox = 23;
    SelectRow(0);
    EXPECT_EQ(shop.selected[0], -1);
}

// ---- Scrolling and drawing ----

TEST_F(ShopFixture, ShortListsDoNotScroll)
{
    // Five entries exactly fill the visible rows, so the scroll range is 0.
    for (uint32_t i = 0; i < 5; ++i) {
        AddInfo(7000 + i, 0x0001, uint8_t(i));
        Offer(Offer(7000 + i, 10));
    }
    shop.FinishShopList();
    shop.WndProc(0x0201, 0, At(650, 263));   // down arrow
    EXPECT_EQ(shop.scroll[0].first, 0);
    // The wheel message carries no position here; the window takes it from the cursorPoint hook,
    // so the cursor is placed over the list first.
    cursorX = 40 + 560;
    cursorY = 600 - 400;
    // The wheel step sits in the high word; -120 is one notch down. The result is 1 for a list
    // that cannot scroll and 2 for one that can.
    EXPECT_EQ(shop.WndProc(0x020A, uintptr_t(uint16_t(-120)) << 16, 0), 1);
}

TEST_F(ShopFixture, ArrowsAndWheelScrollLongLists)
{
    for (uint32_t i = 0; i < 9; ++i) {
        AddInfo(7000 + i, 0x0001, uint8_t(i));
        Offer(Offer(7000 + i, 10));
    }
    shop.FinishShopList();
    shop.WndProc(0x0201, 0, At(650, 263));
    EXPECT_EQ(shop.scroll[0].first, 1);
    EXPECT_EQ(shop.scroll[0].thumb, 28);
    cursorX = 40 + 560;
    cursorY = 600 - 400;
    // From row 1, five notches go 2, 3, 4, 4, 4. The result stays 2 even at the end, so it does
    // not tell whether the list moved.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shop.WndProc(0x020A, uintptr_t(uint16_t(-120)) << 16, 0), 2);
    EXPECT_EQ(shop.scroll[0].first, 4);
    EXPECT_EQ(shop.scroll[0].thumb, 112);
    shop.WndProc(0x0201, 0, At(650, 429));   // up arrow
    EXPECT_EQ(shop.scroll[0].first, 3);
}

TEST_F(ShopFixture, RenderDrawsRowsTotalAndTax)
{
    AddInfo(7001, 0x0001, 1, 0, 7001);
    Offer(Offer(7001, 1000));
    shop.FinishShopList();
    shop.SetTaxRate(5.0f);
    shop.counts[0][0] = 2;
    shop.Render();
    EXPECT_TRUE(canvas.HasImage("stab0", 40 + 479, 600 - 453));
    EXPECT_TRUE(canvas.HasImage("auslot", 40 + 485, 600 - 435));
    EXPECT_TRUE(canvas.HasImage("scash", 40 + 481, 600 - 247));
    EXPECT_TRUE(canvas.HasImage("sauok3", 40 + 591, 600 - 246));
    EXPECT_TRUE(canvas.HasImage("shmcan03", 40 + 628, 600 - 246));
    EXPECT_TRUE(canvas.HasImage("c_scrlbt", 40 + 646, 600 - 269));
    ASSERT_EQ(icons.size(), 1u);
    // Picture 7001 is padded to eight digits, and the icon sits 3 pixels inside the slot drawn at
    // (525, 165).
    EXPECT_EQ(icons[0], "00007001@528,168");
    std::vector<std::string> texts;
    for (const auto& t : canvas.texts)
        texts.push_back(t.text);
    // Texts are compared in drawing order: name, taxed unit price, count padded to three places,
    // total and tax rate. The total is 1000 x 2 plus 100 tax.
    EXPECT_EQ(texts, (std::vector<std::string>{"Offer7001", "1,050", "  2", "2,100", "Tax: 5%"}));
    for (const auto& t : canvas.texts)
        EXPECT_EQ(t.colour, 0xDEDEDEu);
}

// The offer is already in the list, but its counts do not exist until FinishShopList, so neither
// rows nor the total may be drawn.
TEST_F(ShopFixture, NoRowsBeforeTheListIsFinished)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 1000));
    shop.Render();
    EXPECT_FALSE(canvas.HasImage("auslot", 40 + 485, 600 - 435));
    EXPECT_FALSE(canvas.HasImage("scash", 40 + 481, 600 - 247));
}

TEST_F(ShopFixture, PreviewOfTheSelectedRow)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 10));
    Offer(Offer(9999, 10));
    shop.FinishShopList();
    SelectRow(0);
    ASSERT_EQ(previews.size(), 1u);
    // An ordinary shop item is previewed with colour -1.
    EXPECT_EQ(previews[0], std::make_pair(7001u, -1));
    SelectRow(1);   // unknown record: no preview
    EXPECT_EQ(previews.size(), 1u);
}

TEST_F(ShopFixture, HoveringAnIconShowsItsTooltip)
{
    AddInfo(7001, 0x0001, 1);
    Offer(Offer(7001, 10));
    shop.FinishShopList();
    shop.WndProc(0x0200, 0, At(500, 420));
    ASSERT_FALSE(tooltips.empty());
    EXPECT_EQ(tooltips.back(), 7001u);
    // Still in row 0 but to the right of the icon: the window reports item 0, which takes the
    // tooltip away.
    shop.WndProc(0x0200, 0, At(560, 420));
    EXPECT_EQ(tooltips.back(), 0u);
}

}  // namespace
