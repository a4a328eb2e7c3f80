// The city warp gate's destination window on a recording canvas at 800 x 600: the list,
// the taxed fees, the move button's checks and what it sends.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/WarpWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace warpwin {

using chattest::RecordingCanvas;

// Win32 mouse message numbers, passed straight to WndProc so that no real window or message queue
// is needed.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kWheel = 0x020A;

// Packs a point as mouse messages do, x in the low word and y in the high word. The masks keep a
// negative x from spilling into y; the fixture's mousePoint undoes this with int16_t casts, which
// restore the sign.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// d{} zeroes the fields not set here, and snprintf cuts a long name and ends it with a zero. A
// name without its terminator has to be written into mapName directly.
WarpWindowDestination Destination(uint16_t map, uint32_t target, const char* name, int32_t fee)
{
    WarpWindowDestination d{};
    d.mapIndex = map;
    d.targetIndex = target;
    std::snprintf(d.mapName, sizeof d.mapName, "%s", name);
    d.fee = fee;
    return d;
}

// Stands in for the game around the window: the host callbacks read the fixture's fields when
// called, so a test can change spi, engine, race or the cursor between two clicks and the next
// click sees it. What the window does comes back through printed, sent and log, where log keeps
// the order of leaving, marking the departure and sending.
struct WarpWindowTest : ::testing::Test {
    WarpWindowTest()
    {
        CWarpWindow::Host& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
        };
        // 0 stands for a map that requires no quest. The count check keeps the lookup from
        // inserting an entry for each map asked about.
        h.mapRequiredQuest = [this](uint16_t map) { return requiredQuest.count(map) ? requiredQuest[map] : 0; };
        h.questCompleted = [this](int quest) { return completed.count(quest) != 0; };
        h.heldSpi = [this] { return spi; };
        h.hasEngine = [this] { return engine; };
        h.ownRace = [this] { return race; };
        // Colour and kind are checked here for each message, so the tests compare the text alone.
        h.print = [this](const char* text, uint32_t colour, int kind) {
            printed.push_back(text);
            EXPECT_EQ(colour, 0xFFF6u);
            EXPECT_EQ(kind, 0);
        };
        h.leaveBuilding = [this] { log.push_back("leave"); };
        h.setPendingDeparture = [this](int kind) { log.push_back("pending " + std::to_string(kind)); };
        // The body is copied because the tests look at it after the call has returned; length 0
        // gives an empty vector. Returning true tells the window that the send worked.
        h.send = [this](uint16_t type, const void* body, int length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            log.push_back("send");
            return true;
        };
        // The host is filled first, so a callback made during these two calls already has a
        // target.
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
    }

    // Entry i gets map 2000 + i, target 70 + i and fee + i, so a mixed-up row shows in each value:
    // Fill(3, 1000) makes row 1 map 2001, target 71, fee 1001. The scroll range is updated after
    // the last addition because it depends on the count.
    void Fill(int n, int32_t fee = 100)
    {
        window.Clear();
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Map%d", i);
            window.AddDestination(Destination(uint16_t(2000 + i), uint32_t(70 + i), name, fee + i));
        }
        window.UpdateScrollRange();
    }
    // Press and release the move button.
    void ClickMove()
    {
        // All three messages use one point, (190, 367), on the move button. The release acts on
        // the pressed state left by the message before it.
        window.WndProc(kMove, 0, At(40 + 150, 600 - 233));
        window.WndProc(kDown, 0, At(40 + 150, 600 - 233));
        window.WndProc(kUp, 0, At(40 + 150, 600 - 233));
    }
    // Clears the canvas first, so that texts of an earlier frame cannot satisfy or spoil a search.
    std::vector<std::string> TextsDrawn()
    {
        canvas.drawn.clear();
        window.Render();
        std::vector<std::string> out;
        for (const auto& d : canvas.Texts())
            out.push_back(d.name);
        return out;
    }

    // Declared before the window, so it is destroyed after it and the canvas pointer handed out by
    // the host outlives the window.
    RecordingCanvas canvas;
    CWarpWindow window;
    std::map<uint16_t, int> requiredQuest;
    std::map<int, int> completed;
    // Enough for the fees of a plain Fill, so a test about another check is not stopped by the
    // money check.
    int64_t spi = 100000;
    bool engine = true;
    uint16_t race = 1;
    int cursorX = 0, cursorY = 0;
    std::vector<std::string> printed, log;
    std::vector<chattest::Sent> sent;
};

TEST_F(WarpWindowTest, LayoutAt800x600)
{
    window.taxPercent = 5.0f;
    Fill(2);
    // Selecting the second row makes the highlight's 17-pixel offset and the two text colours
    // visible in one frame.
    window.scroll.selectedLine = 1;
    canvas.drawn.clear();
    window.Render();
    const int L = 40, H = 600;
    ASSERT_NE(canvas.Find("wpbk"), nullptr);
    EXPECT_EQ(canvas.Find("wpbk")->x, L + 12);
    EXPECT_EQ(canvas.Find("wpbk")->y, H - 376);
    EXPECT_EQ(canvas.Find("wptitle")->x, L + 9);
    EXPECT_EQ(canvas.Find("wptitle")->y, H - 397);
    // Idle buttons draw nothing.
    EXPECT_EQ(canvas.Find("wpmove03"), nullptr);
    EXPECT_EQ(canvas.Find("shmcan03"), nullptr);
    ASSERT_NE(canvas.Find("wphlgt"), nullptr);
    EXPECT_EQ(canvas.Find("wphlgt")->x, L + 25);
    EXPECT_EQ(canvas.Find("wphlgt")->y, H - 349 + 17);
    const auto* first = canvas.Find("Map0", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, L + 25);
    EXPECT_EQ(first->y, H - 351);
    EXPECT_EQ(first->colour, CWarpWindow::kRowColour);
    const auto* second = canvas.Find("Map1", true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->y, H - 351 + 17);
    EXPECT_EQ(second->colour, CWarpWindow::kSelectedColour);
    // 101 at 5 %: 106, right-aligned at 189 - 7 per character.
    const auto* fee = canvas.Find("106", true);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->x, L + 189 - 21);
    const auto* tax = canvas.Find("Tax: 5%", true);
    ASSERT_NE(tax, nullptr);
    EXPECT_EQ(tax->x, L + 163);
    EXPECT_EQ(tax->y, H - 398);
    EXPECT_EQ(canvas.Find("c_scrlb")->x, L + 202 - 4);
    EXPECT_EQ(canvas.Find("scrline0")->y, H - 351);
}

TEST_F(WarpWindowTest, TaxedFeesAreCutTowardsZero)
{
    window.taxPercent = 5.5f;
    // 999 at 5.5 % is 1053.945, which rounding would turn into 1054.
    EXPECT_EQ(window.ShownFee(999), 1053);
    window.taxPercent = 3.0f;
    EXPECT_EQ(window.ShownFee(1234), 1271);
    // With bit 0x10 set the shown fee drops to 0, while the required fee is the bare 1234, without
    // the 3 % tax.
    race = 0x10 | 1;
    EXPECT_EQ(window.ShownFee(1234), 0);
    EXPECT_EQ(window.RequiredFee(1234), 1234);
}

TEST_F(WarpWindowTest, QuestLockedDestinationsAreNotListed)
{
    // Quest state is set before Fill because the list is filtered by the time Fill returns. Map
    // 2001 needs quest 44, which is not completed, so 2002 moves up to index 1: a row number is
    // not the position in the order of adding.
    requiredQuest[2001] = 44;
    requiredQuest[2002] = 45;
    completed[45] = 1;
    Fill(3);
    ASSERT_EQ(window.count, 2);
    EXPECT_EQ(window.destinations[0]->mapIndex, 2000);   // requires none
    EXPECT_EQ(window.destinations[1]->mapIndex, 2002);   // its quest is done
}

TEST_F(WarpWindowTest, SevenDestinationsShowSixRowsAndScroll)
{
    Fill(7);
    // This gives 2: the list can start at row 0 or row 1, and from row 1 the six visible rows
    // reach the seventh entry.
    EXPECT_EQ(window.scroll.scrollRange, 7 + 1 - 6);
    auto texts = TextsDrawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Map5"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Map6"), texts.end());
    // The wheel over the list shows the seventh.
    cursorX = 40 + 100;
    cursorY = 600 - 300;
    // One notch down: -120 goes into the high word as 0xFF88, and the unsigned casts keep its sign
    // out of the upper bits. lParam is 0, so the position over the list comes from cursorPoint.
    EXPECT_EQ(window.WndProc(kWheel, uintptr_t(uint32_t(uint16_t(-120)) << 16), 0), CUiWindow::kConsumed);
    texts = TextsDrawn();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Map0"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Map6"), texts.end());
}

TEST_F(WarpWindowTest, ClickSelectsARowAndMoveDeparts)
{
    window.taxPercent = 10.0f;
    Fill(3, 1000);
    // Rows are 17 pixels from the list's top at H - 350.
    window.WndProc(kDown, 0, At(40 + 60, 600 - 350 + 17 + 5));
    EXPECT_EQ(window.scroll.selectedLine, 1);
    ClickMove();
    // The order matters here: the building is left and departure kind 3 is set before the message
    // goes out.
    EXPECT_EQ(log, (std::vector<std::string>{"leave", "pending 3", "send"}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3407);
    // The departure message carries no destination. The choice waits in chosenMapIndex and
    // chosenTargetIndex until RequestShopWarp sends it.
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_EQ(window.chosenMapIndex, 2001);
    EXPECT_EQ(window.chosenTargetIndex, 71u);
    window.RequestShopWarp();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, 0x3616);
    // 2001 is 0x07D1, low byte first; two zero bytes follow, so the 32-bit target 71 starts at
    // offset 4.
    EXPECT_EQ(sent[1].body, (std::vector<uint8_t>{0xD1, 0x07, 0, 0, 71, 0, 0, 0}));
}

TEST_F(WarpWindowTest, MoneyCheckUsesTheTaxedFee)
{
    window.taxPercent = 10.0f;
    Fill(1, 1000);
    window.scroll.selectedLine = 0;
    spi = 1099;    // the row shows 1100
    ClickMove();
    EXPECT_EQ(printed, std::vector<std::string>{"Insufficient SPI for wrap."});
    EXPECT_TRUE(sent.empty());
    // An empty log shows that the money is checked before the building is left, so a refusal has
    // no side effects.
    EXPECT_TRUE(log.empty());
    spi = 1100;    // equal passes
    printed.clear();
    ClickMove();
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(sent.size(), 1u);
}

TEST_F(WarpWindowTest, RaceBitPaysNothingShownButTheBareFeeIsChecked)
{
    race = 0x10;
    window.taxPercent = 10.0f;
    Fill(1, 1000);
    window.scroll.selectedLine = 0;
    auto texts = TextsDrawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0"), texts.end());
    // One below the bare fee is refused even though the row shows 0; 1000 then passes, where the
    // taxed fee would have asked for 1100.
    spi = 999;
    ClickMove();
    EXPECT_EQ(printed, std::vector<std::string>{"Insufficient SPI for wrap."});
    spi = 1000;
    printed.clear();
    ClickMove();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(WarpWindowTest, NoEngineNoSelectionOrStaleIndexSendNothing)
{
    Fill(2);
    ClickMove();    // nothing selected
    EXPECT_TRUE(sent.empty());
    // With two entries, index 5 must be rejected before it is used on the destination list. Like a
    // missing selection, it is dropped without a message.
    window.scroll.selectedLine = 5;    // past the list
    ClickMove();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(printed.empty());
    window.scroll.selectedLine = 0;
    // The row is valid and the money suffices, so the missing engine is the one reason left to
    // refuse.
    engine = false;
    ClickMove();
    EXPECT_EQ(printed, std::vector<std::string>{"Engines must be equipped prior to taking off."});
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(WarpWindowTest, PressThenReleaseElsewhereSendsNothing)
{
    Fill(1);
    window.scroll.selectedLine = 0;
    window.WndProc(kDown, 0, At(190, 600 - 233));
    EXPECT_EQ(window.moveState, CWarpWindow::kPressed);
    // Moving off the button inside the band idles it; a release outside the band changes
    // nothing.
    window.WndProc(kMove, 0, At(120, 600 - 233));
    EXPECT_EQ(window.moveState, CWarpWindow::kIdle);
    window.WndProc(kUp, 0, At(190, 100));
    EXPECT_EQ(window.moveState, CWarpWindow::kIdle);
    // This release is over the button, but the state is idle by now, so it does not count as a
    // click.
    window.WndProc(kUp, 0, At(190, 600 - 233));
    EXPECT_TRUE(sent.empty());
    // Leaving the band idles both buttons.
    window.WndProc(kMove, 0, At(190, 600 - 233));
    EXPECT_EQ(window.moveState, CWarpWindow::kHovered);
    window.WndProc(kMove, 0, At(190, 300));
    EXPECT_EQ(window.moveState, CWarpWindow::kIdle);
}

TEST_F(WarpWindowTest, CancelShowsItsImagesOnly)
{
    Fill(1);
    window.scroll.selectedLine = 0;
    window.WndProc(kMove, 0, At(40 + 190, 600 - 233));
    EXPECT_EQ(window.cancelState, CWarpWindow::kHovered);
    canvas.drawn.clear();
    window.Render();
    EXPECT_NE(canvas.Find("shmcan00"), nullptr);
    window.WndProc(kDown, 0, At(40 + 190, 600 - 233));
    canvas.drawn.clear();
    window.Render();
    EXPECT_NE(canvas.Find("shmcan01"), nullptr);
    // The release is passed on instead of consumed, and the window itself neither sends nor leaves
    // the building.
    EXPECT_EQ(window.WndProc(kUp, 0, At(40 + 190, 600 - 233)), CUiWindow::kPassed);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window.cancelState, CWarpWindow::kHovered);
}

TEST_F(WarpWindowTest, ListAndSelectionStayForTheNextVisit)
{
    Fill(3);
    window.scroll.selectedLine = 2;
    // Losing and restoring the device objects must not touch the list or the selected row.
    window.InvalidateDeviceObjects();
    window.RestoreDeviceObjects();
    EXPECT_EQ(window.count, 3);
    EXPECT_EQ(window.scroll.selectedLine, 2);
}

TEST_F(WarpWindowTest, LongNamesAreCutInsideTheirField)
{
    WarpWindowDestination d = Destination(2000, 1, "", 10);
    // Fills the whole field and leaves no terminator, so drawing has to stop by length: 39
    // characters appear.
    std::memset(d.mapName, 'A', sizeof d.mapName);
    window.AddDestination(d);
    // AddDestination is called without Fill here, so the scroll range has to be updated by hand.
    window.UpdateScrollRange();
    auto texts = TextsDrawn();
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(39, 'A')), texts.end());
}

} // namespace warpwin
