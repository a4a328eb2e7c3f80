// The cash shop, the character window's skill grid and bonus buttons, and the player card
// on recording hooks and a recording canvas (800 x 600).
#include "windows/community/UserInfoWindow.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/SkillGrid.h"

#include "gamedata/InfoRecords.h"
#include "handlers/CharacterRecords.h"
#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

using CharacterInfoWindowSkill = CCharacterInfoWindow::OwnedSkill;

// Stands in for the screen in these tests: draws are kept in call order as names, texts and
// positions, and the tests search them afterwards. The lists keep growing over several Render
// calls, so a test that looks at a later frame has to call Clear first, or Find may return an
// entry of an earlier frame.
class RecordingCanvas : public CHudCanvas
{
public:
    struct Image { std::string name; float x, y; };
    struct Text { int slot; float x, y; std::string text; };
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Reports an image of any name as present and 10 x 10 pixels, so layout that depends on
    // picture sizes does not need the real picture files.
    bool ImageSize(const char*, int* w, int* h) override { *w = *h = 10; return true; }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        // The name is copied into a std::string, so the record stays valid after the caller's
        // buffer is gone. Colour, source rectangle and scale are dropped; no test can check them
        // here.
        images.push_back({name, x, y});
    }
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t) override
    {
        texts.push_back({slot, x, y, text});
    }
    // Six pixels a byte instead of a real font, so that measured widths are the same on all
    // machines: "Pilot" is 30 pixels wide.
    int TextWidth(const char* text) override { return int(std::strlen(text)) * 6; }
    // Returns the first image drawn under this name, or null. The pointer goes into the images
    // vector, so it must not be used after a further draw or a Clear.
    const Image* Find(const std::string& name) const
    {
        for (const auto& image : images)
            if (image.name == name)
                return &image;
        return nullptr;
    }
    // Compares the whole line, including padding blanks: "17" does not match a line drawn as "
    // 17".
    bool HasText(const std::string& text) const
    {
        for (const auto& line : texts)
            if (line.text == text)
                return true;
        return false;
    }
    void Clear() { images.clear(), texts.clear(); }
    std::vector<Image> images;
    std::vector<Text> texts;
};

intptr_t Point(int x, int y)
{
    // Packs a position the way mouse messages carry it in lParam: x in the low 16 bits, y in the
    // high 16. Point(300, 570) gives 0x023A012C. The casts to uint16_t keep the sign bits of a
    // negative x from running over y.
    return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

// The values of the Windows messages WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP. The bare
// 0x0203 and 0x020A further down are the left double click and the mouse wheel.
constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;

// ---- Cash shop ----

struct Sent { uint16_t type; std::vector<uint8_t> body; };

// Drives the shop window without game or server: the host hooks answer from the members below and
// record what the window sends, prints and asks. Tests prepare records with Item, put them on sale
// with Offer, then use Click and Render and read the recordings.
class CashShop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& h = shop.host;
        h.screenWidth = [] { return 800; };
        h.screenHeight = [] { return 600; };
        // Hands out a pointer into the map. Nodes of a std::map do not move when others are
        // inserted, so the pointer stays valid while a test adds more items.
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        h.ownLevel = [] { return 20; };
        h.frameSeconds = [] { return 0.1f; };
        h.loadBigPicture = [](uint32_t) { return std::unique_ptr<CItemPicture>(); };
        // Returns 0 and records nothing while written is false, which plays a failed write.
        // Otherwise the body is copied, since the caller's buffer need not outlive the call, and 1
        // is returned.
        h.writeFieldMessage = [this](uint16_t type, const void* body, size_t n) {
            if (!written)
                return 0;
            const auto* p = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(p, p + n)});
            return 1;
        };
        h.setInputReady = [this](int ready) { inputReady = ready; };
        h.addMessage = [this](const char* text, uint32_t, int) { lines.push_back(text); };
        h.addBox = [this](const char* text, int kind) { boxes.push_back({text, kind}); };
        h.isBoxOpen = [](int) { return 0; };
        // Leaves the point as it is, so the coordinates a test passes in are the ones used for the
        // hit areas.
        h.mirrorPoint = [](int*, int*) {};
        h.cursorPoint = [](int*, int*) { return false; };
        h.closeBuilding = [this] { ++closed; };
        h.topUpAddress = [] { return std::string("www.example.com"); };
        shop.canvas = &canvas;
    }

    // A cash item of a tab with its premium price (u32 at 108).
    void Item(uint32_t number, uint32_t tab, uint32_t price, uint16_t bundle = 1)
    {
        // Zeroed first, so that fields a test does not set are 0 and not leftover memory.
        ItemInfo info{};
        info.itemNumber = number;
        std::snprintf(info.name, sizeof info.name, "Cash %u", unsigned(number));
        // The bundle becomes the count in the purchase request: item 700 with a bundle of 5 is
        // asked for with the count 5.
        info.stackUnit = bundle;
        info.minLevel = 1;
        // Price and tab are written by byte offset, 108 and 184, so this helper depends on the
        // layout of ItemInfo. If fields are moved there, the offsets here have to move too, or the
        // values land in other fields without a compile error.
        std::memcpy(reinterpret_cast<uint8_t*>(&info) + 108, &price, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&info) + 184, &tab, 4);
        infos[number] = info;
    }
    void Offer(uint32_t number)
    {
        ShopItem record{};
        record.itemNumber = number;
        // The answer is 56 whether the offer is taken or refused, so it says nothing about
        // success. Tests have to look at RowCount for that.
        EXPECT_EQ(shop.AddShopItem(&record), 56);
    }
    int Click(int x, int y)
    {
        // Plays a full click: the mouse moves there first, then presses and releases, so no held
        // button is carried over into the next click. The result is the press's answer; 2 means
        // the window took it.
        shop.WndProc(kMouseMove, 0, Point(x, y));
        const int down = shop.WndProc(kLeftDown, 1, Point(x, y));
        shop.WndProc(kLeftUp, 0, Point(x, y));
        return down;
    }

    std::map<uint32_t, ItemInfo> infos;
    RecordingCanvas canvas;
    CCashShopWindow shop{nullptr, nullptr};
    std::vector<Sent> sent;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> boxes;
    int inputReady = 1;
    int closed = 0;
    bool written = true;   // what the field socket's write answers
};

TEST_F(CashShop, OffersNeedAKnownRecordATabAndNoTwin)
{
    Item(100, 0, 10);
    Item(101, 4, 10);   // no such tab
    Offer(100);
    Offer(100);
    Offer(101);
    Offer(999);         // unknown record
    EXPECT_EQ(shop.AddShopItem(nullptr), 56);
    // One row from five calls: the second 100 is the twin, 101 has tab 4 of tabs 0 to 3, 999 has
    // no record and the last was null. The loop below checks that 101 did not end up in one of the
    // other tabs.
    EXPECT_EQ(shop.RowCount(0), 1);
    for (int tab = 1; tab < 4; ++tab)
        EXPECT_EQ(shop.RowCount(tab), 0);
}

TEST_F(CashShop, SelectedRowStaysOnScreenWhileTheListScrolls)
{
    for (uint32_t n = 0; n < 9; ++n) {
        Item(200 + n, 0, 10);
        Offer(200 + n);
    }
    shop.Render();
    // Rows, tabs and buttons are all placed relative to this point, so the tests take it from the
    // window and add offsets. Here yc is half the screen height.
    const int xc = shop.Xc(), yc = shop.Yc();
    EXPECT_EQ(xc, 104);
    EXPECT_EQ(yc, 300);
    // Row 2 of the view.
    Click(xc + 100, yc - 145 + 64 * 2 + 10);
    // The click was at y = 300 - 145 + 128 + 10 = 293. Rows are 64 pixels high and start at yc -
    // 145, so row 2 covers 283 to 346.
    ASSERT_EQ(shop.selectedRow, 2);
    struct Case { int position; uint32_t shown; };
    // selectedRow counts within the view and not within the list, so scrolling changes which offer
    // is selected. The entry is position + row: at position 5 it is 5 + 2 = 7, item 207.
    for (const Case& c : {Case{0, 202}, Case{1, 203}, Case{3, 205}, Case{5, 207}}) {
        shop.SetScrollPosition(c.position);
        // Find returns the first match, so without this the mark of an earlier frame would be
        // checked.
        canvas.Clear();
        shop.Render();
        EXPECT_EQ(shop.selectedRow, 2);
        ASSERT_NE(shop.SelectedEntry(), nullptr);
        EXPECT_EQ(shop.SelectedEntry()->itemNumber, c.shown) << c.position;
        const auto* mark = canvas.Find("casel");
        ASSERT_NE(mark, nullptr);
        // The mark starts 2 pixels above the row's hit area: 300 - 147 + 128 = 281 against 283.
        EXPECT_EQ(mark->y, float(yc - 147 + 64 * 2));
        EXPECT_TRUE(canvas.HasText("Cash " + std::to_string(c.shown)));
    }
    // A row past the list's end is consumed and changes nothing; a selection past the end
    // returns to the top row.
    shop.SetScrollPosition(5);
    // At position 5 the view's row 4 stands for entry 9, while the nine offers are entries 0 to 8.
    // The press is still answered with 2, so it does not fall through to what lies behind the
    // window.
    EXPECT_EQ(Click(xc + 100, yc - 145 + 64 * 4 + 10), 2);
    EXPECT_EQ(shop.selectedRow, 2);
    // Set directly, because a click on the empty row would be ignored. Such a selection can come
    // about when the list is scrolled or gets shorter; Render is what puts it back.
    shop.selectedRow = 4;
    shop.Render();
    EXPECT_EQ(shop.selectedRow, 0);
}

TEST_F(CashShop, TabsSizeTheBarToThemselvesNewOffersToTheFirstTab)
{
    // Tab 0 gets three offers, which fit into the view, and tab 1 gets nine, which do not, so the
    // bar's range shows which tab it was sized to.
    for (uint32_t n = 0; n < 3; ++n) {
        Item(300 + n, 0, 10);
        Offer(300 + n);
    }
    for (uint32_t n = 0; n < 9; ++n) {
        Item(400 + n, 1, 10);
        Offer(400 + n);
    }
    // Offers size the bar to tab 0 (3 rows in a view of 5: no range).
    EXPECT_EQ(shop.scroll.scrollRange, 0);
    shop.Render();
    const int xc = shop.Xc(), yc = shop.Yc();
    // Tab 1 covers 58 pixels after tab 0's 88.
    EXPECT_EQ(Click(xc + 13 + 100, yc - 164), 2);
    // The click was 100 pixels into the strip. Tab 0 covers 0 to 87 and tab 1 covers 88 to 145.
    EXPECT_EQ(shop.currentTab, 1);
    // The range is rows + 1 - view, here 5, so the last position leaves one empty row at the
    // bottom. With tab 0's three rows the sum would be -1, and the range is 0.
    EXPECT_EQ(shop.scroll.scrollRange, 9 + 1 - 5);
    EXPECT_EQ(shop.ScrollPosition(), 0);
    shop.SetScrollPosition(3);
    // A late offer resizes the bar to tab 0 again, whatever tab is shown.
    Item(500, 1, 10);
    Offer(500);
    // Tab 1 is still shown and now has ten rows, but the range is that of tab 0, and the position
    // set to 3 before is back at 0.
    EXPECT_EQ(shop.scroll.scrollRange, 0);
    EXPECT_EQ(shop.ScrollPosition(), 0);
    // Tab 3 ends 289 pixels from the strip's start; past it is no tab.
    Click(xc + 13 + 280, yc - 164);
    EXPECT_EQ(shop.currentTab, 3);
    Click(xc + 13 + 295, yc - 164);
    // Offset 295 lies past the last tab, so the click leaves the current tab alone instead of
    // clearing it.
    EXPECT_EQ(shop.currentTab, 3);
}

TEST_F(CashShop, DraggingTheTitleMovesEveryHitArea)
{
    for (uint32_t n = 0; n < 7; ++n) {
        Item(600 + n, 0, 10);
        Offer(600 + n);
    }
    shop.SetBalance(100, 0);
    shop.Render();
    // Drag the title bar by (-60, 40).
    const int x0 = shop.Xc(), y0 = shop.Yc();
    // The press is 190 pixels above the centre line, on the title bar. The window moves by the
    // difference between press and mouse, here (140 - 200, -150 + 190) = (-60, 40), not to the
    // mouse position itself.
    shop.WndProc(kLeftDown, 1, Point(x0 + 200, y0 - 190));
    shop.WndProc(kMouseMove, 1, Point(x0 + 140, y0 - 150));
    shop.WndProc(kLeftUp, 0, Point(x0 + 140, y0 - 150));
    EXPECT_EQ(shop.Xc(), x0 - 60);
    EXPECT_EQ(shop.Yc(), y0 + 40);
    canvas.Clear();
    shop.Render();
    const int xc = shop.Xc(), yc = shop.Yc();
    ASSERT_NE(canvas.Find("ca_bas"), nullptr);
    EXPECT_EQ(canvas.Find("ca_bas")->x, float(xc));
    EXPECT_EQ(canvas.Find("ca_bas")->y, float(yc - 199));
    // The scroll bar keeps its own position, so it has to be moved along with the window. The
    // background alone being right would not prove that the bar can still be hit.
    EXPECT_EQ(shop.scroll.x, xc + 312);
    EXPECT_EQ(shop.scroll.y, yc - 137);

    // Each hit area answers at its moved place and not at the old one.
    struct Case { const char* what; int dx, dy; };
    // The offsets are from (xc, yc). Row 1 is hit at -71, that is 10 pixels below its top at -81.
    // Tab 2 is hit 150 pixels into the strip, just past tab 1's end at 146.
    const Case cases[] = {{"row 1", 100, -145 + 64 + 10}, {"tab 2", 13 + 150, -164}, {"buy", 450, 110},
                          {"top-up", 540, 170}, {"close", 579, -188}};
    for (const Case& c : cases) {
        // At the old place (shifted back by the drag) the area is not there.
        const int beforeTab = shop.currentTab, beforeRow = shop.selectedRow;
        const size_t beforeBoxes = boxes.size();
        const int beforeClosed = closed;
        // For row 1 the old point is now 40 pixels higher relative to the window, 34 pixels below
        // the top of row 0. Row 0 is already selected, so the selection stays the same there as
        // well.
        shop.WndProc(kLeftDown, 1, Point(x0 + c.dx, y0 + c.dy));
        shop.WndProc(kLeftUp, 0, Point(x0 + c.dx, y0 + c.dy));
        EXPECT_EQ(shop.currentTab, beforeTab) << c.what;
        EXPECT_EQ(shop.selectedRow, beforeRow) << c.what;
        EXPECT_EQ(boxes.size(), beforeBoxes) << c.what;
        EXPECT_EQ(closed, beforeClosed) << c.what;
        // At the new place it is.
        Click(xc + c.dx, yc + c.dy);
        const std::string what = c.what;
        if (what == "row 1")
            EXPECT_EQ(shop.selectedRow, 1);
        else if (what == "tab 2")
            EXPECT_EQ(shop.currentTab, 2);
        else if (what == "close")
            EXPECT_EQ(closed, beforeClosed + 1);
        else
            EXPECT_EQ(boxes.size(), beforeBoxes + 1) << what;
        // Tab 2 has no offers. Without going back to tab 0 the following buy case would have no
        // item to ask about.
        shop.currentTab = 0;
    }
    // Stops the test before the lines below index boxes that are not there. The order follows the
    // cases: buy comes first, then top-up.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].second, 71);
    EXPECT_EQ(boxes[1].second, 39);
    EXPECT_EQ(boxes[1].first, "Please visit www.example.com to Fill-Up on Tolbekes. In-game Tolbek Fill-Up will be "
                              "available in a later update.");
}

TEST_F(CashShop, PurchaseBuysWhatTheQuestionNamed)
{
    // 1500 is more than either part of the balance set below but not more than their sum, 1000 +
    // 600, so the purchase succeeds only if both parts count.
    Item(700, 0, 1500, 5);
    Item(701, 0, 20);
    Offer(700);
    Offer(701);
    shop.FinishShopList();
    EXPECT_TRUE(shop.SetBalance(1000, 600));
    shop.Render();
    shop.selectedRow = 0;
    shop.AskPurchase();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Do you want to purchase Cash 700?");
    // The selection moves before the answer: the question's item is still the one bought.
    shop.selectedRow = 1;
    // The test draws after the confirmation before it looks at what was sent. Confirming and
    // drawing belong together here, and a second Render must not repeat the request.
    shop.ConfirmPurchase();
    shop.Render();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x400E);
    // Three little-endian 32-bit values: 0x270F, then the item number 700 = 0x02BC, then the
    // bundle 5. Had the moved selection been bought, the last two would be 0x02BD and 1.
    const std::vector<uint8_t> body = {0x0F, 0x27, 0, 0, 0xBC, 0x02, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(sent[0].body, body);
    // Input is held back until the server answers, so the player cannot start a second purchase
    // meanwhile.
    EXPECT_EQ(inputReady, 0);
    // The confirmation is used up.
    shop.Render();
    EXPECT_EQ(sent.size(), 1u);

    // Not enough Tolbek: the line, nothing sent.
    shop.SetBalance(1000, 499);
    // 1000 + 499 is 1499, one less than the price, so this checks the edge of the comparison.
    shop.selectedRow = 0;
    shop.AskPurchase();
    shop.ConfirmPurchase();
    shop.Render();
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Insufficient Tolbek.");

    // An offer gone by the answer sends nothing; so does a confirmation without question.
    shop.SetBalance(5000, 0);
    shop.AskPurchase();
    // Empties the shop between question and answer. The confirmation must then find that the
    // remembered item is no longer offered.
    shop.ResetShop();
    shop.ConfirmPurchase();
    shop.Render();
    shop.ConfirmPurchase();
    shop.Render();
    EXPECT_EQ(sent.size(), 1u);
    // The flag is cleared even though nothing was sent. If it stayed set, the next offer list
    // could be met with a purchase nobody confirmed.
    EXPECT_EQ(shop.purchaseConfirmed, 0);
}

// A purchase whose request cannot be written waits for no answer: input stays ready.
TEST_F(CashShop, APurchaseNotWrittenLeavesInputReady)
{
    Item(700, 0, 1500, 5);
    Offer(700);
    shop.FinishShopList();
    shop.SetBalance(5000, 0);
    shop.selectedRow = 0;
    shop.AskPurchase();
    // Switched off after the question, so the failure hits the request itself and not an earlier
    // step.
    written = false;
    shop.ConfirmPurchase();
    shop.Render();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(inputReady, 1);
    written = true;
    // The question is asked again before the second try; the test does not count on the failed
    // confirmation being kept.
    shop.AskPurchase();
    shop.ConfirmPurchase();
    shop.Render();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(inputReady, 0) << "a written request waits for its answer";
}

TEST_F(CashShop, BalanceGivesInputBackOnlyOnceTheListIsComplete)
{
    inputReady = 0;
    // False means the list is not complete yet. The balance is stored all the same, as the sum 7 +
    // 8 = 15 below shows.
    EXPECT_FALSE(shop.SetBalance(7, 8));
    EXPECT_EQ(inputReady, 0);
    EXPECT_EQ(shop.Balance(), 15u);
    // The sum does not wrap at 32 bits.
    shop.SetBalance(0xFFFFFFFFu, 2);
    // In 32 bits the sum would wrap to 1, and a rich player would seem to have almost nothing.
    EXPECT_EQ(shop.Balance(), 0x100000001ull);
    shop.FinishShopList();
    // Set to 0 again, so that the 1 below can come only from the balance and not from finishing
    // the list.
    inputReady = 0;
    EXPECT_TRUE(shop.SetBalance(1, 2));
    EXPECT_EQ(inputReady, 1);
    shop.Render();
    EXPECT_TRUE(canvas.HasText("3"));
}

// ---- Skill grid ----

TEST(SkillGrid, CellsOfSkillNumbers)
{
    // The last four digits decide the cell: the thousands digit is the column 0 to 3, the next two
    // digits minus one are the row, and the last digit is left out. For 7802053 these are 2, 05
    // and 3, so column 2, row 4. A number without a cell gives -1 for both values.
    struct Case { uint32_t number; int column, row; };
    const Case cases[] = {
        {7802053, 2, 4},   // thousands digit 2, "05", level 3
        {7800013, 0, 0},
        {7803993, 3, 98},
        {7804013, -1, -1},  // a fifth column does not exist
        {7800003, -1, -1},  // row -1
        {999, -1, -1},      // no column digit
        {0, -1, -1},
        {1013, 1, 0},
        {4294967295u, -1, -1},
    };
    for (const Case& c : cases) {
        const SkillGrid::Cell cell = SkillGrid::CellOf(c.number);
        EXPECT_EQ(cell.column, c.column) << c.number;
        EXPECT_EQ(cell.row, c.row) << c.number;
    }
    // The result is the highest zero-based row, not one more: 7801083 lies in row 7. The number
    // 999 has no cell and does not count.
    EXPECT_EQ(SkillGrid::RowCount({7800013, 7801083, 7802033, 999}), 7);
    EXPECT_EQ(SkillGrid::RowCount({}), 0);
    // The thumb's way of 130 pixels is shared out in whole pixels: 130 / 7 = 18. With zero rows
    // the answer is 0, so there is no division by zero.
    EXPECT_EQ(SkillGrid::ThumbStep(7), 18);
    EXPECT_EQ(SkillGrid::ThumbStep(0), 0);
    EXPECT_EQ(SkillGrid::ThumbStep(1), 130);
}

// Sets up the character window like the shop above, with a record and a skill list that the tests
// change directly. Positions follow from the 800 pixel width and the panel top of 40; the panel
// hangs on the right edge.
class CharacterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& h = window.host;
        h.screenWidth = [] { return 800; };
        h.screenHeight = [] { return 600; };
        h.panelTop = [] { return 40; };
        // Gives out the fixture's own record, so a change to points, level or brigade shows at the
        // next press or Render without being handed over.
        h.ownRecord = [this]() -> CharacterRecord* { return &record; };
        // Returns a copy of the list. After changing skills a test calls RefreshSkillList, so that
        // the grid is built from the new list.
        h.ownedSkills = [this] { return skills; };
        // The bytes arrive here complete with their message type in front, unlike the shop's hook,
        // which gets the type as its own argument.
        h.writeFieldRaw = [this](const void* bytes, size_t n) {
            if (!written)
                return 0;
            const auto* p = static_cast<const uint8_t*>(bytes);
            writes.emplace_back(p, p + n);
            return 1;
        };
        h.setInputReady = [this](int ready) { inputReady = ready; };
        h.mirrorPoint = [](int*, int*) {};
        // Icons go into their own list and not into the canvas, so canvas.Clear does not empty it.
        h.drawIcon = [this](const char* name, int x, int y) { icons.push_back({name, float(x), float(y)}); };
        h.textTooltip = [this](int, int, const char* text) { tooltip = text; };
        h.useSkill = [this](uint32_t number) { used.push_back(number); };
        h.bringToFront = [] {};
        window.canvas = &canvas;
        // The two bytes differ, so a wrong byte order in a request would show: it must appear as
        // 0x34, 0x12.
        record.clientIndex = 0x1234;
        std::snprintf(record.name, sizeof record.name, "Pilot");
        record.level = 12;
    }
    CharacterInfoWindowSkill Skill(uint32_t number)
    {
        CharacterInfoWindowSkill skill;
        skill.number = number;
        skill.pictureNumber = number;
        // Type 1 can be dragged and used. Tests that need a passive skill or a toggle change it to
        // 0 or 3.
        skill.skillType = 1;
        skill.name = "S" + std::to_string(number);
        return skill;
    }

    CCharacterInfoWindow window;
    CharacterRecord record{};
    std::vector<CharacterInfoWindowSkill> skills;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<RecordingCanvas::Image> icons;
    std::vector<uint32_t> used;
    std::string tooltip;
    RecordingCanvas canvas;
    int inputReady = 1;
    bool written = true;   // what the field socket's write answers
};

// A bonus request that cannot be written waits for no answer: input stays ready.
TEST_F(CharacterWindow, ABonusRequestNotWrittenLeavesInputReady)
{
    record.bonusStatPoints = 3;
    written = false;
    // The press is answered with 2 although the write fails: taking the click and sending the
    // request are separate results.
    EXPECT_EQ(window.WndProc(kLeftDown, 1, Point(800 - 132, 40 + 193)), 2);
    window.WndProc(kLeftUp, 0, Point(800 - 132, 40 + 193));
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(inputReady, 1);
}

TEST_F(CharacterWindow, BonusButtonsSendTheirStatKind)
{
    const int w = 800, y0 = 40;
    // Buttons 0..5: left and right column of rows 0..2; stat kinds 0, 1, 2, 3, 5, 4.
    const uint8_t kinds[6] = {0, 1, 2, 3, 5, 4};
    for (int b = 0; b < 6; ++b) {
        // Points are filled up in each round, so the test does not depend on whether a press
        // lowers the count in the record.
        record.bonusStatPoints = 3;
        writes.clear();
        inputReady = 1;
        // Even buttons are in the left column and odd ones in the right, with rows 18 pixels
        // apart. Button 4 is at (668, 269) and sends kind 5, button 5 is at (773, 269) and sends
        // kind 4: the last row's kinds are swapped against the button order.
        const int x = b % 2 == 0 ? w - 132 : w - 27;
        const int y = y0 + 193 + 18 * (b / 2);
        EXPECT_EQ(window.WndProc(kLeftDown, 1, Point(x, y)), 2);
        EXPECT_EQ(window.pressedButton, b);
        ASSERT_EQ(writes.size(), 1u) << b;
        // Message type 0x3228 and client index 0x1234, both low byte first, then the stat kind and
        // a zero byte.
        const std::vector<uint8_t> expected = {0x28, 0x32, 0x34, 0x12, kinds[b], 0};
        EXPECT_EQ(writes[0], expected) << b;
        EXPECT_EQ(inputReady, 0);
        window.WndProc(kLeftUp, 0, Point(x, y));
        // 8 stands for no button pressed, as the real ones are 0 to 5.
        EXPECT_EQ(window.pressedButton, 8);
    }
    // Without points nothing is sent; the press inside the panel is still taken.
    record.bonusStatPoints = 0;
    writes.clear();
    EXPECT_EQ(window.WndProc(kLeftDown, 1, Point(w - 132, y0 + 193)), 2);
    EXPECT_TRUE(writes.empty());
    // Between the buttons' rows nothing is sent either.
    record.bonusStatPoints = 1;
    window.WndProc(kLeftDown, 1, Point(w - 132, y0 + 203));
    EXPECT_TRUE(writes.empty());
}

TEST_F(CharacterWindow, InfoPageDrawsStatsAndButtonsOnlyWithPoints)
{
    record.totalStats.values[0] = 17;
    record.bonusStatPoints = 2;
    window.Render();
    // Numbers are padded to four characters, and HasText compares the whole line, so the blanks
    // are part of the check.
    EXPECT_TRUE(canvas.HasText("  17"));
    EXPECT_TRUE(canvas.HasText("   2"));
    EXPECT_TRUE(canvas.HasText("Pilot"));
    EXPECT_NE(canvas.Find("stat02"), nullptr);
    record.bonusStatPoints = 0;
    canvas.Clear();
    window.Render();
    // Without points the buttons must not be drawn, which matches that a press there sends
    // nothing.
    EXPECT_EQ(canvas.Find("stat02"), nullptr);
}

TEST_F(CharacterWindow, SkillPageShowsFiveRowsFromTheFirstRow)
{
    for (uint32_t number : {7800013u, 7802053u, 7801073u, 999u, 7804013u})
        skills.push_back(Skill(number));
    window.RefreshSkillList();
    // The highest row comes from 7801073: 07 - 1 = 6. The last two numbers in the list have no
    // cell.
    EXPECT_EQ(window.rowCount, 6);
    // Column 2, row 4 holds the seven-digit number; column 1 row 6 is off the view.
    EXPECT_EQ(window.slots[2 * 5 + 4].skill.number, 7802053u);
    // The icon name is the number with its last digit set to 0 and padded to eight digits, so all
    // levels of a skill share one icon: 7800013 becomes 07800010.
    EXPECT_STREQ(window.slots[0].iconName, "07800010");
    int placed = 0;
    for (const auto& slot : window.slots)
        placed += slot.iconName[0] != '\0';
    // The view shows rows 0 to 4, so of the three skills with a cell the one in row 6 has no slot
    // yet.
    EXPECT_EQ(placed, 2);
    window.SetFirstRow(2);
    // Slots are stored column by column, five to a column, and hold the row within the view. With
    // first row 2, row 4 moves to slot row 2 and row 6 to slot row 4.
    EXPECT_EQ(window.slots[2 * 5 + 2].skill.number, 7802053u);
    EXPECT_EQ(window.slots[1 * 5 + 4].skill.number, 7801073u);
    // Row 0 is now above the view. Its slot must be emptied, or the old skill could still be
    // clicked there.
    EXPECT_EQ(window.slots[0].iconName[0], '\0');
    window.SetFirstRow(100);
    // The first row is limited to rowCount itself, so the last skill can be scrolled up to the top
    // of the view.
    EXPECT_EQ(window.firstRow, 6);

    window.SetFirstRow(0);
    window.currentPage = 2;
    window.Render();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].x, float(800 - 193));
    EXPECT_EQ(icons[0].y, float(40 + 92));
    const auto* thumb = canvas.Find("c_scrlb");
    ASSERT_NE(thumb, nullptr);
    // With first row 0 the thumb sits at the top of its way, y = 125.
    EXPECT_EQ(thumb->y, float(40 + 85));
    // A double click uses the skill under the mouse.
    window.WndProc(0x0203, 0, Point(800 - 194 + 43 * 2 + 5, 40 + 91 + 32 * 4 + 5));
    // The double click was at (697, 264), 5 pixels inside the cell of column 2, row 4.
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], 7802053u);
}

// The skill page's drags, thumb and tooltips, and the use of a skill.
class CharacterSkills : public CharacterWindow
{
protected:
    void SetUp() override
    {
        // The base comes first: it sets the common hooks and the record, to which this adds the
        // ones for dragging and using skills.
        CharacterWindow::SetUp();
        auto& h = window.host;
        // Refuses while another drag is running, and otherwise keeps a copy of the record. Kind 2
        // marks a skill drag.
        h.startDrag = [this](const QuickSlotDragRecord* record, int ox, int oy) {
            if (dragKind != 0)
                return false;
            dragged = *record;
            offset[0] = ox;
            offset[1] = oy;
            dragKind = 2;
            return true;
        };
        // The window asks for the drag's state through this hook, so a test can set dragKind to 0
        // to play a drag that was ended elsewhere.
        h.dragKind = [this] { return dragKind; };
        h.endDrag = [this] {
            dragKind = 0;
            ++ended;
        };
        h.overQuickSlotBar = [](int, int y) { return y > 560; };
        // Records a tooltip as "unique:number". The entry "0:0" is the call that hides it.
        h.itemTooltip = [this](uint64_t unique, uint32_t number, int, int) {
            tooltips.push_back(std::to_string(unique) + ":" + std::to_string(number));
        };
        h.characterMode = [this] { return characterMode; };
        h.ownShopKind = [this] { return shopKind; };
        h.addBox = [this](const char* text, int kind, uint32_t param) {
            boxes.push_back(std::to_string(kind) + " " + text + " " + std::to_string(param));
        };
        h.skillInUse = [this](uint32_t number) { return number == inUse; };
        h.switchOffSkill = [this](uint32_t number) { switchedOff.push_back(number); };
        h.isBoxOpen = [this](int kind) { return kind == openBox ? 1 : 0; };
        h.print = [this](const char* text, uint32_t) { printed.push_back(text); };
    }
    // The centre of page 2's cell (c, r) and of the city panel's.
    static intptr_t Cell(int c, int r) { return Point(800 - 194 + 43 * c + 10, 40 + 91 + 32 * r + 10); }
    // The city panel has the same cell steps of 43 x 32 but another origin, measured from the left
    // and from the screen's bottom: (72, 186).
    static intptr_t CityCell(int c, int r) { return Point(40 + 32 + 43 * c + 10, 600 - 414 + 32 * r + 10); }

    int dragKind = 0, ended = 0, characterMode = 0, shopKind = 0, openBox = 0;
    uint32_t inUse = 0;
    int offset[2] = {};
    QuickSlotDragRecord dragged;
    std::vector<std::string> tooltips, boxes, printed;
    std::vector<uint32_t> switchedOff;
};

TEST_F(CharacterSkills, DragsASkillOntoTheBarOrDropsIt)
{
    skills.push_back(Skill(7802053));
    skills.back().uniqueNumber = 77;
    CharacterInfoWindowSkill passive = Skill(7800013);
    passive.skillType = 0;
    skills.push_back(passive);
    window.RefreshSkillList();
    window.currentPage = 2;

    // A passive skill (type 0) is not dragged.
    window.WndProc(kLeftDown, 1, Cell(0, 0));
    EXPECT_EQ(dragKind, 0);

    // Press and release without a move: the skill stays on the cursor.
    EXPECT_EQ(window.WndProc(kLeftDown, 1, Cell(2, 4)), 2);
    ASSERT_EQ(dragKind, 2);
    EXPECT_EQ(dragged.entry.number, 7802053);
    EXPECT_EQ(dragged.entry.unique, 77u);
    EXPECT_STREQ(dragged.iconName, "07802050");
    // The offset is the distance from the icon's corner to the mouse, here 702 - 693 = 9 across
    // and 9 down, so the icon does not jump when it is picked up. Cells start one pixel left of
    // and above their icons.
    EXPECT_EQ(offset[0], 800 - 194 + 86 + 10 - (800 - 193 + 86));
    EXPECT_EQ(offset[1], 40 + 91 + 128 + 10 - (40 + 92 + 128));
    window.WndProc(kLeftUp, 0, Cell(2, 4));
    // This allows two ways of carrying a skill: holding the button down, or clicking once and
    // clicking again at the target.
    EXPECT_EQ(dragKind, 2);
    EXPECT_EQ(ended, 0);
    // Moved and released over the quick-slot bar: the bar takes it, this window leaves it.
    window.WndProc(kMouseMove, 0, Point(300, 570));
    window.WndProc(kLeftUp, 0, Point(300, 570));
    EXPECT_EQ(ended, 0);
    // Released anywhere else after a move: the drag ends.
    window.WndProc(kMouseMove, 0, Point(300, 300));
    window.WndProc(kLeftUp, 0, Point(300, 300));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(window.skillDragging, 0);

    // The bar ending the drag itself is noticed at the next tick.
    window.WndProc(kLeftDown, 1, Cell(2, 4));
    dragKind = 0;
    // dragKind was set to 0 without endDrag being called. Tick compares the window's own flag with
    // the host's state; without that the window would think it was still dragging.
    window.Tick();
    EXPECT_EQ(window.skillDragging, 0);
}

TEST_F(CharacterSkills, ThumbDragsByWholeRowsAndTooltipsFollowTheCells)
{
    for (uint32_t number : {7800013u, 7801083u, 7802033u})
        skills.push_back(Skill(number));
    skills[0].uniqueNumber = 5;
    window.RefreshSkillList();
    window.currentPage = 2;
    ASSERT_EQ(window.rowCount, 7);   // 130 / 7: 18 pixels a row
    // Takes the thumb 5 pixels below its top at y = 125. The moves below are written as this point
    // plus a distance.
    window.WndProc(kLeftDown, 1, Point(800 - 22, 40 + 85 + 5));
    window.WndProc(kMouseMove, 0, Point(800 - 22, 40 + 85 + 5 + 36));
    // 36 pixels at 18 a row are two rows.
    EXPECT_EQ(window.firstRow, 2);
    // Distances count from where the thumb was taken, not from the last move: 17 pixels are less
    // than one row, so the first row goes back to 0.
    window.WndProc(kMouseMove, 0, Point(800 - 22, 40 + 85 + 5 + 17));
    EXPECT_EQ(window.firstRow, 0);
    // 400 / 18 would be 22 rows, far past the end.
    window.WndProc(kMouseMove, 0, Point(800 - 22, 40 + 85 + 5 + 400));
    EXPECT_EQ(window.firstRow, 7) << "kept within the row count";
    // Released well away from the thumb, yet the drag must still end, as the next move shows.
    window.WndProc(kLeftUp, 0, Point(800 - 22, 500));
    window.WndProc(kMouseMove, 0, Point(800 - 22, 40 + 85 + 5));
    EXPECT_EQ(window.firstRow, 7) << "the drag ended with the release";

    // The list was left scrolled to row 7. Back at the top, cell (0, 0) holds skill 7800013 again.
    window.SetFirstRow(0);
    // Drops whatever the moves of the thumb drag may have recorded, so the exact comparison below
    // sees three moves and no more.
    tooltips.clear();
    window.WndProc(kMouseMove, 0, Cell(0, 0));
    window.WndProc(kMouseMove, 0, Cell(1, 1));   // an empty cell hides it
    window.WndProc(kMouseMove, 0, Cell(1, 2));   // still hidden: hidden once
    const std::vector<std::string> expected = {"5:7800013", "0:0"};
    EXPECT_EQ(tooltips, expected);
}

TEST_F(CharacterSkills, UseSkillByModeShopAndToggle)
{
    // One call of UseSkill with the state around it and the single outcome expected: the skill is
    // used, it is switched off, a box is asked, or nothing happens. An empty box text means no
    // box.
    struct Case {
        const char* what;
        uint8_t type, shop;
        int characterMode, shopOpen;
        uint32_t inUse;
        const char* box;
        bool used, switchedOff;
    };
    const Case cases[] = {
        {"plain", 1, 0, 0, 0, 0, "", true, false},
        {"type 0", 0, 0, 0, 0, 0, "", false, false},
        {"walking: not a shop skill", 1, 0, 1, 0, 0, "", false, false},
        {"walking: a shop skill", 1, 1, 1, 0, 0, "", true, false},
        {"own sell shop open", 1, 1, 1, 1, 0, "92 Do you want to close Sell shop? 7830013", false, false},
        {"own buy shop open", 1, 2, 0, 2, 0, "92 Do you want to close Buy shop? 7830013", false, false},
        {"toggle running", 3, 0, 0, 0, 7830013, "", false, true},
        {"toggle not running", 3, 0, 0, 0, 1, "", true, false},
    };
    for (const Case& c : cases) {
        CharacterInfoWindowSkill skill = Skill(7830013);
        skill.uniqueNumber = 9;
        skill.skillType = c.type;
        skill.shopKind = c.shop;
        // Puts the skill into the character's list with unique number 9, so the cases run with a
        // skill that is owned.
        skills = {skill};
        characterMode = c.characterMode;
        shopKind = c.shopOpen;
        inUse = c.inUse;
        // Emptied for each case, as the checks below look at whether something was recorded at
        // all.
        used.clear();
        boxes.clear();
        switchedOff.clear();
        window.UseSkill(skill);
        EXPECT_EQ(boxes.empty() ? std::string() : boxes[0], std::string(c.box)) << c.what;
        EXPECT_EQ(!used.empty(), c.used) << c.what;
        EXPECT_EQ(!switchedOff.empty(), c.switchedOff) << c.what;
    }
    // A shop skill the character does not own (a stale quick slot) asks nothing.
    CharacterInfoWindowSkill stranger = Skill(7830013);
    // Same skill number as the owned one but unique number 10 against 9. A comparison by skill
    // number alone would take it as owned and ask the question.
    stranger.uniqueNumber = 10;
    stranger.shopKind = 1;
    shopKind = 1;
    boxes.clear();
    window.UseSkill(stranger);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CharacterSkills, CityPanelScrollsDragsAndRefusesDeletion)
{
    for (uint32_t number : {7800013u, 7801083u})
        skills.push_back(Skill(number));
    window.RefreshSkillList();
    // X0 = 40 at 800 x 600. The wheel over the panel scrolls its bar and the grid.
    EXPECT_EQ(window.CitySkillPanelWndProc(0x020A, uintptr_t(uint32_t(-120) << 16), Point(100, 300)), 2);
    // The wheel's turn is in the high 16 bits of wParam. One notch toward the user is -120 and
    // moves the list down by one row; +120 moves it back up.
    EXPECT_EQ(window.firstRow, 1);
    EXPECT_EQ(window.slots[1 * 5 + 6].iconName[0], '\0');
    window.CitySkillPanelWndProc(0x020A, uintptr_t(120u << 16), Point(100, 300));
    EXPECT_EQ(window.firstRow, 0);
    window.RenderCitySkillPanel();
    const auto* panel = canvas.Find("shskill");
    ASSERT_NE(panel, nullptr);
    // The panel starts 26 pixels right of X0 and 443 above the screen's bottom, so at (66, 157)
    // here.
    EXPECT_EQ(panel->x, 40.0f + 26);
    EXPECT_EQ(panel->y, 600.0f - 443);

    // A skill dragged onto the deletion corner is refused with a line, unless box 26 is up.
    EXPECT_EQ(window.CitySkillPanelWndProc(kLeftDown, 1, CityCell(0, 0)), 2);
    ASSERT_EQ(dragKind, 2);
    window.CitySkillPanelWndProc(kMouseMove, 0, Point(40 + 30, 600 - 230));
    window.CitySkillPanelWndProc(kLeftUp, 0, Point(40 + 30, 600 - 230));
    EXPECT_EQ(printed, std::vector<std::string>{"Skill deletion is not yet supported."});
    // A refused deletion also ends the drag; otherwise the skill would stay on the cursor.
    EXPECT_EQ(dragKind, 0);
    openBox = 26;
    window.CitySkillPanelWndProc(kLeftDown, 1, CityCell(0, 0));
    window.CitySkillPanelWndProc(kMouseMove, 0, Point(40 + 30, 600 - 230));
    window.CitySkillPanelWndProc(kLeftUp, 0, Point(40 + 30, 600 - 230));
    // Still the one line from the first try: with box 26 open the same drop prints nothing.
    EXPECT_EQ(printed.size(), 1u);
}

TEST_F(CharacterWindow, DefencePageFromTheCraftsFacts)
{
    ItemInfo gun{};
    gun.minValue = 10.0f;
    CCharacterInfoWindow::GearFacts facts;
    facts.carried = 500;
    facts.capacity = 1000;
    bool withGun = false;
    // The facts and the gun flag are captured by reference, so the test changes them between two
    // Render calls. The gun pointer handed out is to a local that outlives those calls.
    window.host.gearFacts = [&](CCharacterInfoWindow::GearFacts* out) {
        *out = facts;
        out->primary = withGun ? &gun : nullptr;
        return true;
    };
    window.currentPage = 1;
    window.Render();
    EXPECT_NE(canvas.Find("ammo"), nullptr);
    EXPECT_TRUE(canvas.HasText("Loadage : 50%(500Kg/1000Kg)"));
    // Counts lines that begin with the text; rfind from position 0 can match just there. So
    // "Pierce Probability : " is not counted as "Probability : ".
    auto starts = [&](const std::string& head) {
        int n = 0;
        for (const auto& line : canvas.texts)
            n += line.text.rfind(head, 0) == 0;
        return n;
    };
    EXPECT_EQ(starts("Defense - Standard : "), 1);
    EXPECT_EQ(starts("Evasion - Standard : "), 1);
    // One line belongs to defence and the other to evasion.
    EXPECT_EQ(starts("       - Advanced : "), 2);
    EXPECT_EQ(starts("Pierce Probability : "), 1);
    EXPECT_EQ(starts("Probability : "), 0) << "no weapon, no weapon lines";
    withGun = true;
    canvas.Clear();
    window.Render();
    EXPECT_EQ(starts("Probability : "), 1);
    EXPECT_EQ(starts("Damage / sec : "), 1);
    // No capacity yet: no share, and nothing divides by it.
    facts.capacity = 0;
    canvas.Clear();
    window.Render();
    // With a capacity of 0 the percentage is shown as 0, while the carried weight still appears.
    EXPECT_TRUE(canvas.HasText("Loadage : 0%(500Kg/0Kg)"));
}

TEST(CharacterMissionText, LinesBreakAtBlanksBangsAndStops)
{
    // Lines keep the blank, bang or stop they were cut after, so the lines joined together give
    // the text again. "Fly to the gate and wait " is 25 characters; the next break would come at
    // 29, so the cut is made there. Text shorter than 28 stays whole, and an empty text gives no
    // line at all.
    struct Case { const char* text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"", {}},
        {"Short text.", {"Short text."}},
        // The break at 28 or more cuts after the last break below 28.
        {"Fly to the gate and wait for the escort there.",
         {"Fly to the gate and wait ", "for the escort there."}},
        {"Destroy!the!drones!before!they!reach!the!city.",
         {"Destroy!the!drones!before!", "they!reach!the!city."}},
        // A word longer than a line is cut at the width.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh end", {"ABCDEFGHIJKLMNOPQRSTUVWXYZab", "cdefgh end"}},
        // A last line of 28 or more is cut at its last break too.
        {"Short one now and then a last", {"Short one now and then a ", "last"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCharacterInfoWindow::SplitMissionText(c.text), c.lines) << c.text;
}

TEST_F(CharacterWindow, MissionPageListsAcceptedThenNewMissions)
{
    std::vector<CCharacterInfoWindow::AcceptedMission> accepted(2);
    // The second accepted mission is left without a description, to check that selecting it shows
    // no lines.
    accepted[0].name = "Escort";
    accepted[0].description = "Fly to the gate and wait for the escort there.";
    accepted[1].name = "Silent";
    std::vector<CCharacterInfoWindow::NewMission> fresh(2);
    fresh[0] = {"Patrol", 10, 20, "Outpost", "Vargo"};
    // An upper level of 101 is shown as no upper limit: "30 ~" instead of "10 ~ 20 ".
    fresh[1] = {"Hunt", 30, 101, "Rim", "Osk"};
    window.host.acceptedMissions = [&] { return accepted; };
    window.host.newMissions = [&] { return fresh; };
    window.currentPage = 3;
    window.Tick();
    window.Render();
    EXPECT_TRUE(canvas.HasText("Escort"));
    EXPECT_TRUE(canvas.HasText("Patrol"));
    // Nothing is selected at first, so no selection bar may be drawn.
    EXPECT_EQ(canvas.Find("q_select"), nullptr);

    auto line = [](int i) { return Point(800 - 150, 40 + 71 + 17 * i + 5); };
    struct Case { int line; std::vector<std::string> shown; };
    const Case cases[] = {
        {0, {"Fly to the gate and wait ", "for the escort there."}},
        {1, {}},
        {2, {"Mission information", "Limit level: 10 ~ 20 ", "Map:Outpost", "NPC: Vargo"}},
        {3, {"Mission information", "Limit level: 30 ~", "Map:Rim", "NPC: Osk"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window.WndProc(kLeftDown, 1, line(c.line)), 2);
        window.WndProc(kLeftUp, 0, line(c.line));
        canvas.Clear();
        window.Render();
        for (const std::string& text : c.shown)
            EXPECT_TRUE(canvas.HasText(text)) << c.line << ": " << text;
        // detailLines holds the split description of an accepted mission. New missions show their
        // information without it, so it must be empty for them and not keep the lines of the
        // mission before.
        EXPECT_EQ(window.detailLines.size(), c.line == 0 ? 2u : 0u) << c.line;
    }
    // The selected accepted mission gets the selection bar behind it.
    window.WndProc(kLeftDown, 1, line(0));
    canvas.Clear();
    window.Render();
    const auto* bar = canvas.Find("q_select");
    ASSERT_NE(bar, nullptr);
    // The bar starts one pixel above the first line's click area at 111.
    EXPECT_EQ(bar->y, float(40 + 70));
    // The handlers' clear.
    window.ShowMissionDetails(-1);
    EXPECT_TRUE(window.detailLines.empty());
    EXPECT_EQ(window.missionList.selectedLine, -1);
}

TEST_F(CharacterWindow, InfoPageShowsTheFaceAndTheBrigadeWar)
{
    std::vector<std::string> faces;
    window.host.drawFace = [&](int face, int x, int y) {
        faces.push_back(std::to_string(face) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    // This local hides the fixture's record, so the character's record is reached through this->
    // below.
    bool record = false;
    // Fills in both numbers even when it answers false. The missing line in the first frame
    // therefore shows that the answer decides, not the numbers.
    window.host.brigadeWar = [&](uint32_t* wins, uint32_t* losses) {
        *wins = 4;
        *losses = 12;
        return record;
    };
    this->record.avatarKind = 3;
    this->record.guildUniqueNumber = 7;
    window.Render();
    // The face is drawn once, at 800 - 202 and 40 + 69.
    EXPECT_EQ(faces, std::vector<std::string>{"3@598,109"});
    EXPECT_FALSE(canvas.HasText("Brig.War:  4win  12loss"));
    record = true;
    canvas.Clear();
    window.Render();
    EXPECT_TRUE(canvas.HasText("Brig.War:  4win  12loss"));
    // Without a brigade there is no war line.
    this->record.guildUniqueNumber = 0;
    canvas.Clear();
    window.Render();
    EXPECT_FALSE(canvas.HasText("Brig.War:  4win  12loss"));
}

// ---- Player card ----

TEST(UserInfoWindow, NationRule)
{
    // The own nation may be inspected without further rights. For another one the race value
    // 0x0080 or 0x0100 is enough, while 0x0040 is not. Nation 6 has the bit of 4 set and may
    // inspect 4.
    struct Case { uint32_t own; uint16_t race; uint32_t its; bool may; };
    const Case cases[] = {
        {2, 0, 2, true}, {2, 0, 4, false}, {2, 0x0080, 4, true}, {2, 0x0100, 4, true},
        {2, 0x0040, 4, false}, {6, 0, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUserInfoWindow::MayInspect(c.own, c.race, c.its), c.may) << c.own << " " << c.race << " " << c.its;
}

TEST(UserInfoWindow, ShowsTheOwnOrAnInspectableCharacter)
{
    CUserInfoWindow card;
    int mainShown = 0;
    uint16_t race = 0;
    card.host.screenWidth = [] { return 800; };
    card.host.screenHeight = [] { return 600; };
    card.host.gameState = [] { return 9; };
    // Race is read through a reference, so the test can make the player a game master later
    // without setting the hook again.
    card.host.ownCard = [&](CUserInfoWindow::Card* own, uint16_t* r) {
        own->name = "Me";
        own->influence = 2;
        own->unitKind = 1;
        own->brigadeName = "Wing";
        own->brigadeNumber = 5;
        *r = race;
        return true;
    };
    // Three characters that differ in nation and level: "Far" is of the other nation, "Near" and
    // "Kid" of the own one.
    std::vector<CUserInfoWindow::Card> sight(3);
    sight[0].name = "Far";
    sight[0].influence = 4;
    sight[0].level = 55;
    sight[1].name = "Near";
    sight[1].influence = 2;
    sight[1].level = 37;
    sight[1].unitKind = 16;
    sight[1].brigadeNumber = 9;
    sight[2].name = "Kid";
    sight[2].influence = 2;
    sight[2].level = 5;
    card.host.charactersInSight = [&] { return sight; };
    // The name of a brigade is unknown here, which is why the card of "Near" must drop brigade
    // number 9.
    card.host.brigadeName = [](uint32_t) { return std::string(); };
    card.host.hasBrigadeMark = [](uint32_t) { return false; };
    card.host.setShown = [&](int shown) { mainShown = shown; };

    card.ShowCharacter("Near", 1);
    EXPECT_EQ(card.shown, 1);
    EXPECT_EQ(mainShown, 1);
    EXPECT_EQ(card.name, "Near");
    EXPECT_EQ(card.gearName, "M-Gear");
    // The exact level is not given away: the last digit is replaced, so 37 shows as 3X and 5 as
    // 0X.
    EXPECT_EQ(card.levelBand, "[Lv.3X]");
    EXPECT_EQ(card.brigadeNumber, 0u) << "the brigade's name is not known yet";
    // The card opens near the bottom right corner, here at (532, 377).
    EXPECT_EQ(card.x, 800 - 268);
    EXPECT_EQ(card.y, 600 - 178 - 45);
    card.ShowCharacter("Kid", 1);
    EXPECT_EQ(card.levelBand, "[Lv.0X]");
    // Another nation, an unknown name and a near-match leave the card as it was.
    for (const char* name : {"Far", "Nobody", "near", "Near "}) {
        card.ShowCharacter(name, 1);
        EXPECT_EQ(card.name, "Kid") << name;
    }
    // A game master sees the other nation.
    race = 0x0100;
    card.ShowCharacter("Far", 1);
    EXPECT_EQ(card.name, "Far");
    EXPECT_EQ(card.levelBand, "[Lv.5X]");
    // The own card keeps the level band it had and takes the own brigade.
    card.ShowCharacter("Me", 0);
    EXPECT_EQ(card.name, "Me");
    EXPECT_EQ(card.brigadeName, "Wing");
    // The own card's hook fills in no level, and the band is still that of "Far", level 55.
    EXPECT_EQ(card.levelBand, "[Lv.5X]");

    // The close box hides it.
    card.ShowCharacter("Me", 0);
    // The card takes the mouse position from this hook and not from the message, which is why the
    // press below can pass 0. The point is 255 right of and 10 below the card's corner.
    card.host.cursorPoint = [&](int* x, int* y) {
        *x = card.x + 255;
        *y = card.y + 10;
        return true;
    };
    EXPECT_EQ(card.WndProc(kLeftDown, 1, 0), 2);
    EXPECT_EQ(card.shown, 0);
    // The host has to be told as well, or it would go on treating the card as open.
    EXPECT_EQ(mainShown, 0);
}

TEST(UserInfoWindow, DrawsTheFaceAndTheMarkInItsFrame)
{
    CUserInfoWindow card;
    RecordingCanvas canvas;
    card.canvas = &canvas;
    // A corner with round numbers, so the offsets can be read off the results: the face is at (8,
    // 24) from it and the mark at (78, 105).
    card.x = 500;
    card.y = 300;
    card.face = 4;
    card.brigadeNumber = 9;
    std::vector<std::string> drawn;
    bool markKnown = false;
    card.host.drawFace = [&](int face, int x, int y) {
        drawn.push_back("face " + std::to_string(face) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    // Having a brigade number is not enough. Until the mark itself is known, neither the mark nor
    // its frame "GuilCase" may be drawn, as the first Render shows.
    card.host.hasBrigadeMark = [&](uint32_t) { return markKnown; };
    card.host.drawBrigadeMark = [&](uint32_t brigade, int x, int y) {
        drawn.push_back("mark " + std::to_string(brigade) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    card.Render();
    EXPECT_EQ(drawn, std::vector<std::string>{"face 4@508,324"});
    EXPECT_EQ(canvas.Find("GuilCase"), nullptr);
    markKnown = true;
    drawn.clear();
    card.Render();
    const std::vector<std::string> expected = {"face 4@508,324", "mark 9@578,405"};
    EXPECT_EQ(drawn, expected);
    ASSERT_NE(canvas.Find("GuilCase"), nullptr);
    // The frame starts one pixel left of the mark, 577 against 578, so that it surrounds it.
    EXPECT_EQ(canvas.Find("GuilCase")->x, 577.0f);
}

}  // namespace
