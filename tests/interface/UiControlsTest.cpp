// Scroll bars, combo box, file image and list box under Wine: their edge cases as tables
// of window messages as the roots pass them (points in lParam, the wheel at the cursor),
// and captured frames of the open combo box and list box.
#include "core/services/GameData.h"
#include "interface/UiButtonScrollBar.h"
#include "interface/HudImageCanvas.h"
#include "interface/NameTagOverlay.h"
#include "interface/TextBalloon.h"
#include "interface/UiComboBox.h"
#include "interface/UiFileImage.h"
#include "interface/UiImage.h"
#include "interface/UiScrollBar.h"
#include "tests/interface/UiArchiveTest.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tools/databuilder/Painter.h"
#include "windows/items/ItemIconCache.h"
#include "windows/items/ListBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kBackground = 0x204060;

int Send(CUiWindow& window, UINT message, int x, int y)
{
    return window.WndProc(message, 0, MAKELPARAM(x, y));
}

int Wheel(CUiWindow& window, int x, int y, short delta)
{
    SetCursorPos(x, y);
    return window.WndProc(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
}

class UiControlsTest : public UiArchiveTest
{
};

TEST_F(UiControlsTest, ScrollBarRangesDragsClicksAndWheel)
{
    struct Count { int items, visible, range; };
    for (const Count& c : {Count{10, 10, 1}, Count{3, 10, 0}, Count{25, 10, 16}, Count{0, 0, 1}})
    {
        CUiScrollBar bar(nullptr, 100, 50, 200, c.visible, 11, 38, nullptr, 0);
        bar.SetItemCount(c.items);
        EXPECT_EQ(c.range, bar.scrollRange) << c.items << "/" << c.visible;
    }

    CUiScrollBar bar(nullptr, 100, 50, 200, 10, 11, 38, nullptr, 0);
    bar.SetItemCount(25);                    // range 16, 162 / 16 = 10.125 pixels a line
    bar.position = 4;
    bar.UpdateThumb(0);
    EXPECT_EQ(96, bar.thumbX);
    EXPECT_EQ(90, bar.thumbY);
    struct Step { UINT message; int x, y; int result, position, dragging; };
    const Step drag[] = {
        {WM_LBUTTONDOWN, 96, 100, 1, 4, 0},     // on the thumb's left edge: no drag
        {WM_LBUTTONDOWN, 101, 95, 2, 4, 1},
        {WM_MOUSEMOVE, 101, 120, 2, 6, 1},      // 25 pixels: two lines
        {WM_MOUSEMOVE, 101, 125, 2, 6, 1},      // 5 more: less than a line, kept
        {WM_MOUSEMOVE, 101, 2000, 2, 16, 1},    // clamped to the range
        {WM_MOUSEMOVE, 101, 0, 2, 0, 1},        // points are unsigned 16-bit: 0 is the top
        {WM_LBUTTONUP, 500, 500, 1, 0, 0},
        {WM_MOUSEMOVE, 101, 300, 1, 0, 0},      // not dragging
    };
    for (const Step& s : drag)
    {
        EXPECT_EQ(s.result, Send(bar, s.message, s.x, s.y)) << s.message << " " << s.y;
        EXPECT_EQ(s.position, bar.position) << s.message << " " << s.y;
        EXPECT_EQ(s.dragging, bar.dragging) << s.message << " " << s.y;
    }

    // Clicks in the wheel area: 10 lines of 16 pixels from y 20; line 10 is below them.
    bar.SetWheelArea(10, 20, 210, 185);
    bar.position = 3;
    struct Click { int x, y, selected; };
    for (const Click& c : {Click{50, 21 + 16 * 2, 5}, Click{50, 20 + 161, -1}, Click{10, 40, -1}, Click{50, 20, -1}})
    {
        bar.selectedLine = -1;
        EXPECT_EQ(1, Send(bar, WM_LBUTTONDOWN, c.x, c.y));
        EXPECT_EQ(c.selected, bar.selectedLine) << c.x << "," << c.y;
    }
    // No visible lines: the area has no line height, so no line and no fault.
    CUiScrollBar flat(nullptr, 100, 50, 200, 0, 11, 38, nullptr, 0);
    flat.SetWheelArea(10, 20, 210, 185);
    EXPECT_EQ(1, Send(flat, WM_LBUTTONDOWN, 50, 40));
    EXPECT_EQ(-1, flat.selectedLine);

    // The wheel over the area: toward the user scrolls on, away scrolls back, at most to
    // the ends; outside it passes the message on.
    bar.position = 0;
    EXPECT_EQ(2, Wheel(bar, 50, 60, 120));
    EXPECT_EQ(0, bar.position);
    EXPECT_EQ(2, Wheel(bar, 50, 60, -120));
    EXPECT_EQ(1, bar.position);
    bar.position = 16;
    EXPECT_EQ(2, Wheel(bar, 50, 60, -120));
    EXPECT_EQ(16, bar.position);
    EXPECT_EQ(1, Wheel(bar, 300, 60, -120));

    // A list shorter than the bar: the thumb stays at the top and cannot be dragged.
    CUiScrollBar shortList(nullptr, 100, 50, 200, 10, 11, 38, nullptr, 0);
    shortList.SetItemCount(3);
    EXPECT_EQ(2, Send(shortList, WM_LBUTTONDOWN, 101, 55));
    EXPECT_EQ(1, Send(shortList, WM_MOUSEMOVE, 101, 150));
    EXPECT_EQ(0, shortList.position);
    shortList.Reset();
    EXPECT_EQ(0, shortList.dragging);

    // A control whose Tick is the empty one never ticks (nor removes) its node children.
    CNodeBase* child = new CNodeBase;
    shortList.AddChild(child);
    child->alive = 0;
    shortList.Tick();
    EXPECT_EQ(child, shortList.firstChild);
}

TEST_F(UiControlsTest, ScrollBarDrawsItsTrackAndThumbWhereTheFormulasPutThem)
{
    CUiScrollBar bar(nullptr, 100, 50, 200, 10, 11, 38, nullptr, 0);
    bar.SetArchive(&ui);
    bar.InitDeviceObjects();
    bar.RestoreDeviceObjects();
    bar.SetItemCount(25);
    bar.position = 8;   // thumb at 50 + 81
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { bar.Render(); });
    EXPECT_EQ(Blend(Texel("scrline0", 5, 1), kBackground), PixelAt(frame, 105, 51));
    EXPECT_EQ(Blend(Texel("scrline1", 2, 0), kBackground), PixelAt(frame, 102, 120));
    EXPECT_EQ(Blend(Texel("scrline1", 9, 0), kBackground), PixelAt(frame, 109, 246));   // last stretched row
    EXPECT_EQ(Blend(Texel("scrline2", 5, 2), kBackground), PixelAt(frame, 105, 249));
    for (int v = 0; v < 38; v += 7)
        for (int u = 0; u < 11; u += 3)
            EXPECT_EQ(Blend(Texel("c_scrlb", u, v), kBackground), PixelAt(frame, 96 + u, 131 + v)) << u << "," << v;
    EXPECT_EQ(kBackground, PixelAt(frame, 96, 130));
    bar.InvalidateDeviceObjects();
    bar.DeleteDeviceObjects();
}

TEST_F(UiControlsTest, ButtonScrollBarFollowsItsOwnerAndSnapsAtTheEnds)
{
    int32_t ownerX = 100, ownerY = 100;
    CUiButtonScrollBar bar(&ui, &ownerX, &ownerY, 226, 19, 11, 38, 0, 0, 72);   // as the help window
    EXPECT_EQ(34, bar.travel);
    EXPECT_EQ(0, bar.OffsetForPosition(5));   // no range yet
    bar.ScrollToEnd();
    EXPECT_EQ(0, bar.thumbOffset);
    bar.SetItemCount(20, 5);                  // range 15
    EXPECT_EQ(22, bar.OffsetForPosition(10));
    EXPECT_EQ(7, bar.PositionForOffset(17.0f));

    struct Step { UINT message; int x, y; int result, offset, position; };
    const Step steps[] = {
        {WM_LBUTTONDOWN, 330, 124, 2, 0, 0},     // on the thumb (bar at 326, 119)
        {WM_MOUSEMOVE, 330, 141, 1, 17, 7},
        {WM_MOUSEMOVE, 500, 160, 1, 17, 7},     // outside the column: nothing
        {WM_MOUSEMOVE, 330, 400, 1, 34, 15},    // past the travel: the end
        {WM_MOUSEMOVE, 330, 10, 1, 0, 0},       // before it: the start
        {WM_LBUTTONUP, 330, 10, 1, 0, 0},
        {WM_LBUTTONDOWN, 330, 300, 1, 0, 0},    // nothing there
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.result, Send(bar, s.message, s.x, s.y)) << s.y;
        EXPECT_EQ(s.offset, bar.thumbOffset) << s.y;
        EXPECT_EQ(s.position, bar.position) << s.y;
    }
    // The bar follows its owner.
    ownerX = 0;
    EXPECT_EQ(226, bar.BarLeft());
    // The down arrow is hit where it is drawn, below the whole track.
    bar.downHeight = 10;
    EXPECT_EQ(1, bar.HitTest(230, 119 + 72 + 5, CUiButtonScrollBar::kDownArrow));
    EXPECT_EQ(0, bar.HitTest(230, 119 + 34 + 5, CUiButtonScrollBar::kDownArrow));
    // A thumb as long as its track cannot travel: every offset is the first line.
    CUiButtonScrollBar full(&ui, &ownerX, &ownerY, 0, 0, 11, 38, 20, 5, 38);
    EXPECT_EQ(0, full.PositionForOffset(10.0f));

    bar.LoadImages("c_scrlb", nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, bar.thumb);
    EXPECT_EQ(nullptr, bar.track);
    bar.RestoreDeviceObjects();
    bar.thumbOffset = 20;
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { bar.Render(); });
    EXPECT_EQ(Blend(Texel("c_scrlb", 4, 4), kBackground), PixelAt(frame, 230, 119 + 24));
    bar.InvalidateDeviceObjects();
}

TEST_F(UiControlsTest, ComboBoxOpensChoosesAndClosesAsTheMessagesSay)
{
    for (int w : {128, 200, 256, 257, 300})
        EXPECT_EQ(w <= 128 ? 128 : w > 256 ? 512 : 256, CUiComboBox(nullptr, 0, 0, w, 15, -1).TextTextureWidth());

    CUiComboBox combo(nullptr, 100, 100, 200, 15, -1);
    combo.SetArchive(&ui);
    combo.AddItem("Ace", nullptr, 11);
    combo.AddItem("Bee", nullptr, 22);
    combo.AddItem(std::string(100, 'x').c_str(), nullptr, 33);
    EXPECT_EQ(63u, std::strlen(combo.entries[2]->label));
    EXPECT_EQ(0, combo.GetSelectedData());

    struct Step { UINT message; int x, y; int result, open, selected, hover, changed; };
    const Step steps[] = {
        {WM_LBUTTONDOWN, 150, 107, 1, 0, -1, -1, 0},   // press on the closed box line
        {WM_LBUTTONUP, 150, 107, 2, 1, -1, -1, 0},     // release there opens it
        {WM_MOUSEMOVE, 150, 135, 2, 1, -1, 1, 0},      // line 2: entry 1
        {WM_MOUSEMOVE, 280, 135, 1, 1, -1, 1, 0},      // the rightmost 50 pixels do not count
        {WM_LBUTTONDOWN, 150, 135, 2, 1, -1, 1, 0},
        {WM_LBUTTONUP, 150, 135, 2, 0, 1, -1, 1},      // chosen on release
        {WM_LBUTTONUP, 150, 107, 2, 1, 1, -1, 1},      // reopened
        {WM_LBUTTONUP, 150, 135, 1, 1, 1, -1, 1},      // the selected entry: nothing
        {WM_LBUTTONDOWN, 500, 500, 2, 0, 1, -1, 0},    // a press elsewhere closes
        {WM_LBUTTONUP, 150, 107, 2, 1, 1, -1, 0},
        {WM_LBUTTONDOWN, 280, 120, 2, 0, 1, -1, 0},    // the right 50 pixels of an open list close it
        {WM_LBUTTONUP, 280, 120, 1, 0, 1, -1, 0},      // and a release there does nothing
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.result, Send(combo, s.message, s.x, s.y)) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.open, combo.open) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.selected, combo.selected) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.hover, combo.hover) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.changed, combo.changed) << s.message << " " << s.x << "," << s.y;
    }
    EXPECT_EQ(22, combo.GetSelectedData());

    // No line height: no line anywhere, and no fault.
    CUiComboBox flat(nullptr, 100, 100, 200, 0, -1);
    flat.AddItem("Ace", nullptr, 1);
    flat.open = 1;
    EXPECT_EQ(1, Send(flat, WM_MOUSEMOVE, 150, 130));
    EXPECT_EQ(-1, flat.hover);

    // The open list: every line on the stretched background, the hovered one highlighted.
    combo.InitDeviceObjects();
    combo.RestoreDeviceObjects();
    combo.open = 1;
    combo.hover = 2;
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { combo.RenderSelection(1); });
    const uint32_t line = Blend(Texel("combobak", 0, 0), kBackground);
    const uint32_t lit = Blend(Texel("combosel", 0, 0), kBackground);
    for (int i = 0; i < 3; ++i)
        for (int dy : {0, 7, 14})
            EXPECT_EQ(i == 2 ? lit : line, PixelAt(frame, 297, 115 + 15 * i + dy)) << i << " " << dy;
    EXPECT_EQ(kBackground, PixelAt(frame, 300, 120));   // the width ends the line
    EXPECT_EQ(kBackground, PixelAt(frame, 150, 160));   // no fourth line
    combo.InvalidateDeviceObjects();
    combo.DeleteDeviceObjects();
}

TEST_F(UiControlsTest, FileImageLoadsAnImageFileWithItsInformation)
{
    const std::string folder = TestFolder("yvex-ui-file");
    CPainter canvas(32, 16, 0xFF8040C0);
    canvas.Put(3, 4, 0xFFFFFFFF);
    const std::string bmp = folder + "\\mark.bmp";
    ASSERT_TRUE(WriteBytes(bmp, WriteBmp32(canvas)));
    const std::string text = folder + "\\notes.txt";
    ASSERT_TRUE(WriteBytes(text, std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));

    CUiFileImage image;
    image.Move(9, 9);
    image.SetFileName(bmp.c_str(), static_cast<int>(bmp.size()));
    EXPECT_EQ(0.0f, image.x);
    ASSERT_EQ(0, image.RestoreDeviceObjects());
    EXPECT_EQ(32u, image.imageInfo.Width);
    EXPECT_EQ(16u, image.imageInfo.Height);
    EXPECT_EQ(D3DXIFF_BMP, image.imageInfo.ImageFileFormat);
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
        image.Move(40, 40);
        image.Render();
    });
    EXPECT_EQ(0x8040C0u, PixelAt(frame, 40, 40));
    EXPECT_EQ(0xFFFFFFu, PixelAt(frame, 43, 44));
    image.InvalidateDeviceObjects();

    CUiFileImage wrong;
    wrong.SetFileName(text.c_str(), static_cast<int>(text.size()));
    EXPECT_EQ(E_FAIL, wrong.RestoreDeviceObjects());
    EXPECT_EQ(nullptr, wrong.sprite);
    wrong.SetFileName("abcdef", 3);
    EXPECT_STREQ("abc", wrong.fileName);
    const std::string longName(400, 'n');
    wrong.SetFileName(longName.c_str(), 400);
    EXPECT_EQ(259u, std::strlen(wrong.fileName));
}

void FillList(CListBox& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.AddEntry(i, ("Entry " + std::to_string(i)).c_str());
}

// The list draws on a canvas of the interface archive and takes the cursor for the wheel,
// as the private shop binds it.
void BindList(CListBox& list, CHudCanvas* canvas)
{
    list.host.canvas = [canvas] { return canvas; };
    list.host.mirrorPoint = [](int*, int*) {};
    list.host.cursorPoint = [](int* x, int* y) {
        const POINT p = UiCursorPoint();
        *x = p.x;
        *y = p.y;
        return true;
    };
}

TEST_F(UiControlsTest, ListBoxScrollsHighlightsAndReportsCompleteClicks)
{
    const std::unique_ptr<CHudCanvas> canvas = CHudImageCanvas::Make(&ui);
    ASSERT_NE(nullptr, canvas);
    canvas->RestoreDeviceObjects();
    // Before SetItemCount and SetScrollBar: no line height and no travel.
    CListBox empty(nullptr, &ui);
    EXPECT_EQ(-1, empty.LineAt(50));
    EXPECT_EQ(0, empty.GetScrollOffsetForValue(10.0f));
    EXPECT_EQ(0, empty.GetValueForScrollOffset(3));

    CListBox list(nullptr, &ui);
    BindList(list, canvas.get());
    list.SetTextSlots(100);
    list.SetImageNames("Name", "SelName", "Sm-Scroll-and-more");
    EXPECT_STREQ("Sm-Scroll-and-m", list.thumbName);   // 15 characters
    list.SetImageNames("Name", "SelName", "Sm-Scroll");
    list.InitDeviceObjects();
    list.RestoreDeviceObjects();
    EXPECT_EQ(226, list.backgroundWidth);
    EXPECT_EQ(15, list.highlightHeight);
    FillList(list, 20);
    list.AddEntry(99, std::string(300, 'y').c_str());
    EXPECT_EQ(127u, std::strlen(list.entries.back().text));
    list.entries.pop_back();
    list.SetScrollBar(214, 5, 119, 9, 30);   // as the private shop
    list.SetItemCount(20, 8, 204, 15);
    list.Move(100, 100);
    EXPECT_EQ(105, list.trackTop);
    EXPECT_EQ(310, list.thumbX);
    EXPECT_EQ(89, list.travel);
    EXPECT_EQ(12, list.GetScrollRange());

    struct Step { UINT message; int x, y; int result, hover, clicked, position, thumb; };
    const Step steps[] = {
        {WM_LBUTTONDOWN, 150, 137, 1, 2, -1, 0, 0},    // the press marks the line
        {WM_LBUTTONUP, 150, 137, 1, 2, 2, 0, 0},       // the release on it clicks it
        {WM_LBUTTONDOWN, 150, 152, 1, 3, 2, 0, 0},
        {WM_LBUTTONUP, 150, 167, 1, -1, 2, 0, 0},      // released elsewhere: nothing, hover cleared
        {WM_LBUTTONUP, 500, 500, 1, -1, 2, 0, 0},
        {WM_LBUTTONDOWN, 314, 110, 2, -1, 2, 0, 0},    // on the thumb
        {WM_MOUSEMOVE, 314, 150, 2, -1, 2, 5, 40},     // dragged 40 pixels: 12 x 40 / 89
        {WM_MOUSEMOVE, 330, 190, 2, -1, 2, 5, 40},     // beyond 5 pixels of the column
        {WM_MOUSEMOVE, 305, 2000, 2, -1, 2, 12, 89},
        {WM_MOUSEMOVE, 305, 0, 2, -1, 2, 0, 0},
        {WM_LBUTTONUP, 305, 0, 1, -1, 2, 0, 0},
        {WM_MOUSEMOVE, 150, 108, 2, 0, 2, 0, 0},       // hover follows the mouse
        {WM_MOUSEMOVE, 400, 108, 2, -1, 2, 0, 0},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(s.result, Send(list, s.message, s.x, s.y)) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.hover, list.hover) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.clicked, list.clicked) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.position, list.position) << s.message << " " << s.x << "," << s.y;
        EXPECT_EQ(s.thumb, list.thumbOffset) << s.message << " " << s.x << "," << s.y;
    }

    EXPECT_EQ(2, Wheel(list, 150, 150, -120));
    EXPECT_EQ(1, list.position);
    EXPECT_EQ(7, list.thumbOffset);   // 1 x 89 / 12
    EXPECT_EQ(2, Wheel(list, 150, 150, 120));
    EXPECT_EQ(2, Wheel(list, 150, 150, 120));
    EXPECT_EQ(0, list.position);
    EXPECT_EQ(1, Wheel(list, 600, 150, -120));
    list.position = 12;
    EXPECT_EQ(2, Wheel(list, 150, 150, -120));
    EXPECT_EQ(12, list.position);
    EXPECT_EQ(89, list.thumbOffset);
    list.Move(100, 100);   // moving starts at the first entry again
    EXPECT_EQ(0, list.position);
    EXPECT_EQ(0, list.thumbOffset);

    // Fewer entries than lines: range 0, the wheel keeps the first line and the thumb.
    CListBox few(nullptr, &ui);
    BindList(few, canvas.get());
    FillList(few, 3);
    few.SetScrollBar(214, 5, 119, 9, 30);
    few.SetItemCount(3, 8, 204, 15);
    few.backgroundWidth = 226;
    few.backgroundHeight = 130;
    few.Move(100, 100);
    EXPECT_EQ(2, Wheel(few, 150, 150, -120));
    EXPECT_EQ(0, few.position);
    EXPECT_EQ(0, few.thumbOffset);

    // The drawn list: background, highlight on the hovered line, thumb on the track; then
    // the same after a lost device and after a second InitDeviceObjects.
    for (int pass = 0; pass < 3; ++pass)
    {
        list.hover = 2;
        list.thumbOffset = 20;
        int drawn = 0;
        const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { drawn = list.RenderList(); });
        EXPECT_EQ(1, drawn);
        const uint32_t back = Blend(Texel("Name", 220, 60), kBackground);
        EXPECT_LE(ChannelDistance(back, PixelAt(frame, 320, 160)), 1) << pass;
        const uint32_t lit = Blend(Texel("SelName", 200, 7), Blend(Texel("Name", 203, 41), kBackground));
        EXPECT_LE(ChannelDistance(lit, PixelAt(frame, 303, 141)), 1) << pass;
        for (int v = 0; v < 30; v += 6)
            for (int u = 0; u < 9; u += 2)
                EXPECT_EQ(Blend(Texel("Sm-Scroll", u, v), kBackground), PixelAt(frame, 310 + u, 125 + v))
                    << pass << ": " << u << "," << v;
        if (pass == 0)
        {
            list.InvalidateDeviceObjects();
            canvas->InvalidateDeviceObjects();
            canvas->RestoreDeviceObjects();
            list.RestoreDeviceObjects();
        }
        else if (pass == 1)
        {
            list.InvalidateDeviceObjects();
            canvas->InvalidateDeviceObjects();
            list.InitDeviceObjects();   // the same fonts again: nothing is made twice
            canvas->RestoreDeviceObjects();
            list.RestoreDeviceObjects();
        }
    }
    list.position = 25;   // past the count: only the background
    int drawn = 0;
    device.Frame(kBackground, [&] { drawn = list.RenderList(); });
    EXPECT_EQ(-1, drawn);
    list.InvalidateDeviceObjects();
    list.DeleteDeviceObjects();
    EXPECT_TRUE(list.entries.empty());
    canvas->InvalidateDeviceObjects();
    canvas->DeleteDeviceObjects();
}

TEST_F(UiControlsTest, OneWindowShowsEveryControlOfTheSampleInterface)
{
    CUiScrollBar bar(nullptr, 20, 40, 200, 10, 11, 38, nullptr, 0);
    bar.SetArchive(&ui);
    bar.InitDeviceObjects();
    bar.RestoreDeviceObjects();
    bar.SetItemCount(30);
    bar.position = 10;
    CUiComboBox combo(nullptr, 60, 40, 150, 15, 0);
    combo.SetArchive(&ui);
    for (const char* text : {"Wing", "Squad", "Leader"})
        combo.AddItem(text, nullptr, 0);
    combo.InitDeviceObjects();
    combo.RestoreDeviceObjects();
    combo.open = 1;
    combo.hover = 1;
    const std::unique_ptr<CHudCanvas> canvas = CHudImageCanvas::Make(&ui);
    ASSERT_NE(nullptr, canvas);
    canvas->RestoreDeviceObjects();
    CListBox list(nullptr, &ui);
    BindList(list, canvas.get());
    list.SetTextSlots(100);
    list.SetImageNames("Name", "SelName", "Sm-Scroll");
    list.InitDeviceObjects();
    list.RestoreDeviceObjects();
    FillList(list, 12);
    list.SetScrollBar(214, 5, 119, 9, 30);
    list.SetItemCount(12, 8, 204, 15);
    list.Move(240, 40);
    list.hover = 3;
    CNameTagOverlay overlay(nullptr);
    overlay.SetArchive(&ui);
    overlay.InitDeviceObjects();
    overlay.RestoreDeviceObjects();
    CTextBalloon balloon(nullptr, "[pilot]:framed balloons stand above their point", CTextBalloon::kChatColour, 9,
                         1024, 32, 120, 1, 0);
    balloon.InitDeviceObjects();
    balloon.RestoreDeviceObjects();
    CItemIconCache icons;
    ASSERT_EQ(0, icons.InitDeviceObjects());
    icons.RestoreDeviceObjects();
    CGameData items;
    ASSERT_EQ(1, items.SetFile((SampleFolder() + "\\Res-Tex\\item.tex").c_str(), 0, nullptr, 0, 1));
    const std::string icon = items.GetFirstEntry()->name;

    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
        bar.Render();
        combo.RenderSelection(1);
        list.RenderList();
        balloon.Draw(600, 120);
        icons.SetIcon(icon.c_str(), 500, 300, 1.0f);
        icons.Render();
        icons.SetIcon("unknown", 540, 300, 2.0f);
        icons.Render();
    });
    // A few pixels of each: the thumb, the open list's highlighted line, the list's thumb,
    // the balloon frame's middle and both icons.
    EXPECT_EQ(Blend(Texel("c_scrlb", 5, 5), kBackground), PixelAt(frame, bar.thumbX + 5, bar.thumbY + 5));
    EXPECT_EQ(Blend(Texel("combosel", 0, 0), kBackground), PixelAt(frame, 60 + 148, 40 + 30 + 7));
    EXPECT_EQ(Blend(Texel("Sm-Scroll", 4, 4), kBackground), PixelAt(frame, list.thumbX + 4, list.trackTop + 4));
    const int left = 600 - balloon.textWidth / 2 - 4;
    const int top = 120 - static_cast<int>(balloon.lines.size()) * balloon.lineHeight - 4;
    EXPECT_EQ(Blend(Texel("c_bal5", 3, 0), kBackground),
              PixelAt(frame, left + balloon.frameWidth + 3, top + balloon.frameHeight / 2))
        << "the balloon's right edge";
    EXPECT_EQ(Blend(Texel("c_bal0", 2, 2), kBackground), PixelAt(frame, left + 2, top + 2));
    int w, h;
    std::vector<uint32_t> known, fallback;
    ASSERT_TRUE(EntryPixels(items, icon.c_str(), &w, &h, &known));
    ASSERT_TRUE(EntryPixels(items, "07900270", &w, &h, &fallback));
    EXPECT_EQ(known[3 * 28 + 3] & 0xFFFFFF, PixelAt(frame, 503, 303));
    EXPECT_EQ(fallback[3 * 28 + 3] & 0xFFFFFF, PixelAt(frame, 546, 306));

    // The frame is kept beside the test's build folder for a look.
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(device.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
    {
        D3DXSaveSurfaceToFileA((TestEnv("YVEX_BINARY_DIR") + "/interface/ui-controls.bmp").c_str(), D3DXIFF_BMP,
                               back, nullptr, nullptr);
        back->Release();
    }
    for (CUiWindow* w : std::initializer_list<CUiWindow*>{&bar, &combo, &list, &overlay})
        w->InvalidateDeviceObjects();
    balloon.InvalidateDeviceObjects();
    icons.InvalidateDeviceObjects();
    icons.DeleteDeviceObjects();
    canvas->InvalidateDeviceObjects();
    canvas->DeleteDeviceObjects();
}

}  // namespace
