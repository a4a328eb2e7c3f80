// The rows and scroll bar the warehouse, the skill shop and the item shop share: the first
// row's clamping, the strict row bands, the wheel, the thumb's proportion and its drag.
#include "windows/items/RowScroll.h"

#include "world/Hook.h"

#include <gtest/gtest.h>

TEST(RowScrollTest, FirstRowStaysWithinTheRange)
{
    struct Case { int first, rows, last, expected; };
    const Case cases[] = {
        {0, 1, 4, 1}, {4, 1, 4, 4}, {0, -1, 4, 0}, {2, 100, 4, 4},
        {3, 0, 1, 1},      // a shorter list pulls the first row back
        {3, 0, -2, 0},     // a list that cannot scroll shows its first row
    };
    for (const Case& c : cases) {
        CRowScroll scroll;
        scroll.first = c.first;
        scroll.Step(c.rows, c.last);
        EXPECT_EQ(scroll.first, c.expected) << c.first << " + " << c.rows << " within " << c.last;
    }
    CRowScroll scroll;
    scroll.first = 3;
    scroll.thumb = 40;
    EXPECT_EQ(scroll.EntryAt(2), 5);
    EXPECT_EQ(scroll.EntryAt(-1), -1);
    scroll.Reset();
    EXPECT_EQ(scroll.first, 0);
    EXPECT_EQ(scroll.thumb, 0);
}

TEST(RowScrollTest, RowBandsAreStrictOnBothSides)
{
    // Five rows of 36 pixels from y = 165: row r holds 165 + 36r < y < 201 + 36r.
    struct Case { int y, row; };
    const Case cases[] = {
        {165, -1}, {166, 0}, {200, 0}, {201, -1}, {202, 1}, {344, 4}, {345, -1}, {400, -1}, {100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRowScroll::ScreenRowAt(c.y, 165, 36, 5), c.row) << c.y;
    EXPECT_EQ(CRowScroll::ScreenRowAt(170, 165, 0, 5), -1);
}

TEST(RowScrollTest, WheelThumbAndDrag)
{
    EXPECT_EQ(CRowScroll::WheelRows(-120), 1);
    EXPECT_EQ(CRowScroll::WheelRows(120), -1);
    EXPECT_EQ(CRowScroll::WheelRows(0), 0);

    EXPECT_EQ(CRowScroll::ProportionalThumb(1, 3, 121), 40);
    EXPECT_EQ(CRowScroll::ProportionalThumb(3, 3, 121), 121);
    EXPECT_EQ(CRowScroll::ProportionalThumb(2, 0, 121), 0);

    CRowScroll::ThumbDrag drag;
    drag.Begin(100);
    EXPECT_EQ(drag.held, 1);
    EXPECT_EQ(drag.TakeRows(105, 12), 0);    // less than a row: the point stays
    EXPECT_EQ(drag.TakeRows(113, 12), 1);    // 13 pixels since the press
    EXPECT_EQ(drag.lastY, 113);
    EXPECT_EQ(drag.TakeRows(80, 12), -2);
    EXPECT_EQ(drag.TakeRows(90, 0), 0);
    EXPECT_EQ(drag.TakePixels(95), 15);
    EXPECT_EQ(drag.TakePixels(95), 0);
    drag.End();
    EXPECT_EQ(drag.held, 0);
}

TEST(RowScrollTest, TheWheelCountsOnlyStrictlyInsideAtTheMirroredCursor)
{
    struct Host {
        CHook<bool(int*, int*)> cursorPoint{"RowScrollTest.cursorPoint"};
        CHook<void(int*, int*)> mirrorPoint{"RowScrollTest.mirrorPoint"};
    } host;
    EXPECT_FALSE(CRowScroll::CursorInside(host, 0, 100, 0, 100)) << "no cursor";
    int cx = 50, cy = 50;
    host.cursorPoint = [&](int* x, int* y) {
        *x = cx;
        *y = cy;
        return true;
    };
    EXPECT_TRUE(CRowScroll::CursorInside(host, 0, 100, 0, 100));
    cx = 100;
    EXPECT_FALSE(CRowScroll::CursorInside(host, 0, 100, 0, 100)) << "on the border";
    host.mirrorPoint = [](int* x, int*) { *x = 800 - *x; };
    cx = 750;
    EXPECT_TRUE(CRowScroll::CursorInside(host, 0, 100, 0, 100)) << "mirrored to 50";
}
