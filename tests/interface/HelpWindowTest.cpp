// The help window inside a main interface with a recording canvas: the random help lines,
// the tips as chat lines, the tip pages and their place, the close clicks, and the main
// interface's calls (help tips, the tip timer, the menu pointers, the newbie help).
#include "interface/HelpWindow.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiPageScroll.h"
#include "windows/items/QuickSlotBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a help window owned by a main interface and checks what it prints, draws and counts. The
// fixture installs a global hook that connects the window to fixture fields, so a test changes
// level, frameTime or draw and the next call sees the new value. Tick moves the timers on by
// frameTime, Render sends its drawing to a recording canvas, and printed lines land in three
// parallel vectors. Tests clear the recorded drawings before a Render whose output they examine.
struct Drawn {
    std::string name;
    float x, y;
    bool text;
};

class PageCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        drawn.push_back({name, x, y, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override { drawn.push_back({text, x, y, true}); }
    // Six pixels a byte makes wrapping predictable: 33 characters are 198 pixels and fit into 203,
    // while 34 are 204 and do not.
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    // The result points into drawn, so it holds only until something more is drawn or the list is
    // cleared.
    const Drawn* Find(const std::string& name, bool text = false) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name && d.text == text)
                return &d;
        return nullptr;
    }
    std::vector<Drawn> drawn;
};

// A page scroll bar that keeps what it was told.
class CountingScroll : public CUiPageScroll {
public:
    void SetItemCount(int items, int visible) override
    {
        itemCount = items;
        visibleCount = visible;
    }
    void ScrollToStart() override { position = 0; }
    int ScrollPosition() const override { return position; }
    void Render() override { ++renders; }
    int itemCount = 0, visibleCount = 0, position = 0, renders = 0;
};

intptr_t Point(int x, int y)
{
    // Packs x into the low 16 bits and y into the high 16, as in a Win32 mouse message: (530, 140)
    // becomes 0x008C0212.
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

class HelpWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.printLine = [this](const char* text, uint32_t colour, int kind) {
            printed.push_back(text);
            colours.push_back(colour);
            kinds.push_back(kind);
        };
        root.gameState = [this] { return state; };
        // The same time is handed out on each call until a test changes it, so two Ticks at 20.0
        // count as 40 s.
        hud.host.elapsed = [this] { return frameTime; };
        hud.host.helpWindowSetting = [] { return 1; };
        hud.InitDeviceObjects();
        auto owned = std::make_unique<PageCanvas>();
        // The bare pointer is taken before the move, since owned is empty afterwards and the main
        // interface then owns the canvas.
        canvas = owned.get();
        hud.canvas = std::move(owned);
        g_bindHelpWindow = [this](CHelpWindow* window) {
            window->host.level = [this] { return level; };
            window->host.helpText = [this] { return helpText; };
            window->host.makeScrollBar = [](CGameData*, const int32_t*, const int32_t*) -> CUiPageScroll* {
                return new CountingScroll;
            };
            // Zero means the item is not owned. Only 7002830 gives it, which lets one quick slot
            // stay empty while others fill.
            window->host.ownItemUnique = [](uint32_t number) -> uint64_t { return number == 7002830 ? 0 : number + 1; };
            window->host.missionInProgress = [this](int quest) { return quest == 1002 ? mission1002 : 0; };
            // The range is ignored on purpose: tests can then feed draws that a real generator
            // would not give.
            window->randomInRange = [this](float, float) { return draw; };
        };
    }
    // The hook captures this fixture, so it must not stay installed once the fixture is gone.
    void TearDown() override { g_bindHelpWindow = nullptr; }

    CHelpWindow* Open()
    {
        // The window belongs to the main interface; the returned pointer is only borrowed.
        hud.ShowHelpWindow(1);
        return hud.helpWindowObject.get();
    }

    CInterfaceRoot root;
    CMainInterface hud;
    PageCanvas* canvas = nullptr;
    std::vector<std::string> printed;
    std::vector<uint32_t> colours;
    std::vector<int> kinds;
    std::string helpText = "Line zero\r\nA\r\nB\r\nC\r\n";
    int level = 5, state = 7, mission1002 = 0;
    float draw = 1.0f, frameTime = 0.0f;
};

TEST_F(HelpWindowFixture, RandomLinesEvery20SecondsAreNeverLineZero)
{
    CHelpWindow* help = Open();
    ASSERT_NE(nullptr, help);
    // Line zero has index 0, so A, B and C are indexes 1 to 3, the range the random line may use.
    ASSERT_EQ(help->lines.size(), 4u);
    EXPECT_TRUE(printed.empty()) << "level 5 in the field starts no newbie help";
    frameTime = 19.9f;
    hud.Tick();
    EXPECT_TRUE(printed.empty());
    // Draws below, inside and past the range all give a line of 1..3.
    const float draws[] = {0.0f, 1.5f, 3.99f, 4.0f, 250.0f};
    const char* expected[] = {"[Help] A", "[Help] A", "[Help] C", "[Help] C", "[Help] C"};
    for (size_t i = 0; i < 5; ++i) {
        draw = draws[i];
        frameTime = 20.0f;
        hud.Tick();
        ASSERT_EQ(printed.size(), i + 1);
        // The first two draws both give A and both print: a random line may repeat the current
        // one, unlike a tip asked for through ShowHelpTip.
        EXPECT_EQ(printed.back(), expected[i]) << draws[i];
        EXPECT_EQ(colours.back(), 0xFFA8u);
        EXPECT_EQ(kinds.back(), 10);
        // The timer restarts at a full 20 s without carrying over the excess: 0.1 s was left in
        // the first round and 20 s passed.
        EXPECT_FLOAT_EQ(help->lineTimer, 20.0f);
    }
    // With one line only, no random line.
    helpText = "Only\r\n";
    hud.ShowHelpWindow(1);
    frameTime = 25.0f;
    hud.Tick();
    EXPECT_EQ(printed.size(), 5u);
}

TEST_F(HelpWindowFixture, TheMainInterfacesTipSkipsTheCurrentLineAndRestartsTheTimer)
{
    CHelpWindow* help = Open();
    frameTime = 12.0f;
    hud.Tick();
    hud.ShowHelpTip(2, 180, 130);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "[Help] B");
    EXPECT_EQ(help->currentLine, 2);
    // 8 s were left after the 12 s Tick, so showing a tip pushes the next random line back to a
    // full 20 s.
    EXPECT_FLOAT_EQ(help->lineTimer, 20.0f);
    hud.ShowHelpTip(2, 180, 130);
    EXPECT_EQ(printed.size(), 1u) << "the line shown last is not shown again";
    hud.ShowHelpTip(17, 180, 130);
    EXPECT_EQ(printed.size(), 1u) << "a line the text does not have shows nothing";
    // The tip's own time: it ends after its 10 s.
    EXPECT_EQ(help->tipShown, 1);
    frameTime = 9.0f;
    hud.Tick();
    EXPECT_EQ(help->tipShown, 1);
    // 9.0 + 1.5 is 10.5 s, past the tip's time but well short of the next random line.
    frameTime = 1.5f;
    hud.Tick();
    EXPECT_EQ(help->tipShown, 0);
}

TEST_F(HelpWindowFixture, TheBonusPageShowsAtTheLowerRightBeforeTheMissionPage)
{
    CHelpWindow* help = Open();
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(help->pages[0].x, 554);
    EXPECT_EQ(help->pages[0].y, 373);
    hud.characterHighlight = 1;
    hud.missionHighlight = 1;
    help->ShowTip(0, 3);
    help->ShowTip(1, 0);
    EXPECT_NE(std::string(help->pages[0].text).find("Bonus stat has increased 3 point(s)."), std::string::npos);
    // The cast holds because the fixture's makeScrollBar creates only CountingScroll objects.
    auto* scroll = static_cast<CountingScroll*>(help->pages[0].scrollBar);
    ASSERT_NE(nullptr, scroll);
    EXPECT_GT(scroll->itemCount, 4) << "the text wraps at 203 pixels";
    EXPECT_EQ(scroll->visibleCount, 4);
    frameTime = 0.1f;
    hud.Tick();
    EXPECT_EQ(help->pages[0].active, 1);
    EXPECT_EQ(help->pages[1].active, 0);
    // The mission page loses to the bonus page but stays pending, so its menu pointer can still be
    // drawn.
    EXPECT_EQ(help->pages[1].pending, 1);
    canvas->drawn.clear();
    help->Render();
    const Drawn* page = canvas->Find("stathelp");
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page->x, 554.0f);
    EXPECT_EQ(page->y, 373.0f);
    ASSERT_FALSE(help->pages[0].wrapped.empty());
    const Drawn* row = canvas->Find(help->pages[0].wrapped[0], true);
    ASSERT_NE(nullptr, row);
    // The first text row starts 10 pixels right of the page's corner and 25 below it.
    EXPECT_EQ(row->x, 564.0f);
    EXPECT_EQ(row->y, 398.0f);
    EXPECT_EQ(scroll->renders, 1);
    // The menu pointers beside the character and mission buttons while both pages wait.
    hud.blinkPhase = 1;
    canvas->drawn.clear();
    hud.RenderMenuHighlights();
    int pointers = 0;
    for (const Drawn& d : canvas->drawn)
        if (d.name == "flash")
            ++pointers;
    EXPECT_EQ(pointers, 2);
    // The pages go after 60 s; a level-12 character never sees them.
    help->pageTimer = 60.0f;
    canvas->drawn.clear();
    help->Render();
    EXPECT_EQ(nullptr, canvas->Find("stathelp"));
    level = 12;
    help->ShowTip(0, 1);
    hud.Tick();
    canvas->drawn.clear();
    help->Render();
    EXPECT_EQ(nullptr, canvas->Find("stathelp"));
    EXPECT_EQ(help->pages[0].pending, 0);
}

TEST_F(HelpWindowFixture, TheFifthCloseClickRemovesTheWindowAfterItsDispatch)
{
    CHelpWindow* help = Open();
    hud.ShowHelpTip(1, 100, 130);   // close area x in (521, 539), y in (130, 148)
    for (int click = 1; click <= 4; ++click) {
        // A result of 2 means the window took the click, while 1 lets it pass on.
        EXPECT_EQ(hud.WndProc(0x0201, 0, Point(530, 140)), 2);
        ASSERT_EQ(hud.helpWindowObject.get(), help) << click;
        EXPECT_EQ(help->closeClicks, click);
    }
    EXPECT_EQ(hud.WndProc(0x0201, 0, Point(300, 140)), 1) << "outside the area the click passes on";
    // The click outside was not counted, so this is the fifth. It destroys the window, and from
    // here help must not be used; the checks go through the main interface.
    EXPECT_EQ(hud.WndProc(0x0201, 0, Point(530, 140)), 2);
    EXPECT_EQ(nullptr, hud.helpWindowObject);
    EXPECT_EQ(0, hud.helpWindow);
}

TEST_F(HelpWindowFixture, NewbieHelpFillsEmptySlotsWithOwnedItemsAndShowsLineZero)
{
    level = 1;
    state = 9;
    ASSERT_NE(nullptr, hud.quickSlotBar);
    Open();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "[Help] Line zero");
    EXPECT_EQ(hud.quickSlotBar->number[0], 7002600);
    EXPECT_EQ(hud.quickSlotBar->number[1], 0) << "an item the store does not hold leaves its slot";
    EXPECT_EQ(hud.quickSlotBar->number[2], 7000790);
    // In the field with mission 1002 running, line 6 becomes current without a print.
    state = 7;
    mission1002 = 1;
    printed.clear();
    Open();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(hud.helpWindowObject->currentLine, 6);
}

}  // namespace
