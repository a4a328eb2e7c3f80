// The sprite-sheet quads: texture coordinates per frame and the quad a layout draws.
#include "world/SheetQuadLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the sprite-sheet quads from three sides: the four vertices built for a sheet's size and
// frame, the sheet and frame behind each quad index, and the index a layout and frame select. The
// quad index links the last two tests, running through the sheets from 1x1 to 4x4. The tests share
// no state and need no order.
TEST(SheetQuadLayout, FramesOfEachSheet)
{
    // columns, rows, frame -> u range and v range (bottom, top).
    const struct { int c, r, f; float u0, u1, vBottom, vTop; } cases[] = {
        {1, 1, 0, 0.0f, 1.0f, 1.0f, 0.0f},
        {2, 1, 0, 0.0f, 0.5f, 1.0f, 0.0f},
        {2, 1, 1, 0.5f, 1.0f, 1.0f, 0.0f},
        {2, 2, 0, 0.0f, 0.5f, 0.5f, 0.0f},
        {2, 2, 1, 0.5f, 1.0f, 0.5f, 0.0f},
        {2, 2, 2, 0.0f, 0.5f, 1.0f, 0.5f},
        {2, 2, 3, 0.5f, 1.0f, 1.0f, 0.5f},
        {4, 2, 5, 0.25f, 0.5f, 1.0f, 0.5f},
        {4, 4, 0, 0.0f, 0.25f, 0.25f, 0.0f},
        {4, 4, 6, 0.5f, 0.75f, 0.5f, 0.25f},
        {4, 4, 15, 0.75f, 1.0f, 1.0f, 0.75f},
    };
    // Frames run left to right, then down: frame 5 of a 4x2 sheet is column 5 % 4 = 1, row 5 / 4 =
    // 1, so u is 0.25 to 0.5 and v is 0.5 to 1.
    for (const auto& c : cases) {
        SheetQuadVertex v[4];
        BuildSheetQuadVertices(c.c, c.r, c.f, v);
        // Vertices go bottom then top, left pair before right. y grows upwards but v downwards, so
        // the bottom vertices take the larger v.
        const float x[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        const float y[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(x[i], v[i].x);
            EXPECT_FLOAT_EQ(y[i], v[i].y);
            EXPECT_FLOAT_EQ(0.0f, v[i].z);
            EXPECT_EQ(0xffffffffu, v[i].colour);
        }
        const std::string where = std::to_string(c.c) + "x" + std::to_string(c.r) + " frame " +
                                  std::to_string(c.f);
        EXPECT_FLOAT_EQ(c.u0, v[0].u) << where;
        EXPECT_FLOAT_EQ(c.u0, v[1].u) << where;
        EXPECT_FLOAT_EQ(c.u1, v[2].u) << where;
        EXPECT_FLOAT_EQ(c.u1, v[3].u) << where;
        EXPECT_FLOAT_EQ(c.vBottom, v[0].v) << where;
        EXPECT_FLOAT_EQ(c.vTop, v[1].v) << where;
        EXPECT_FLOAT_EQ(c.vBottom, v[2].v) << where;
        EXPECT_FLOAT_EQ(c.vTop, v[3].v) << where;
    }
    EXPECT_EQ(96u, SHEET_QUAD_BYTES);
}

TEST(SheetQuadLayout, TheThirtyOneQuadsInSetOrder)
{
    const struct { int quad, c, r, f; } cases[] = {
        {0, 1, 1, 0}, {1, 2, 1, 0}, {2, 2, 1, 1}, {3, 2, 2, 0}, {6, 2, 2, 3},
        {7, 4, 2, 0}, {14, 4, 2, 7}, {15, 4, 4, 0}, {30, 4, 4, 15},
    };
    for (const auto& c : cases) {
        // Starting values no valid quad has, so an output left unwritten fails the comparison,
        // even for frame 0.
        int columns = 0, rows = 0, frame = -1;
        ASSERT_TRUE(GetSheetQuadFrame(c.quad, &columns, &rows, &frame)) << c.quad;
        EXPECT_EQ(c.c, columns) << c.quad;
        EXPECT_EQ(c.r, rows) << c.quad;
        EXPECT_EQ(c.f, frame) << c.quad;
    }
    int columns, rows, frame;
    EXPECT_FALSE(GetSheetQuadFrame(-1, &columns, &rows, &frame));
    EXPECT_FALSE(GetSheetQuadFrame(31, &columns, &rows, &frame));
}

TEST(SheetQuadLayout, SpriteLayoutsPickTheirSet)
{
    // The index is the set's first quad plus the frame: layout 1, frame 7 gives 7 + 7 = 14. Frame
    // 8 would give 15, the 4x4 set's first quad, hence -1.
    const struct { int layout, frame, quad; } cases[] = {
        {0, 0, 3}, {0, 3, 6}, {0, 4, -1},        // 2x2
        {1, 0, 7}, {1, 7, 14}, {1, 8, -1},       // 4x2
        {2, 0, 15}, {2, 15, 30}, {2, 16, -1},    // 4x4
        {3, 0, 1}, {3, 1, 2}, {3, 2, -1},        // 2x1
        {4, 0, 0}, {4, 1, -1},                   // 1x1
        {0, -1, -1}, {5, 0, -1}, {-1, 0, -1},    // outside: nothing drawn
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.quad, SheetQuadIndex(c.layout, c.frame)) << c.layout << "/" << c.frame;
    // In layout order, not quad order; the counts add up to the 31 quads.
    const int frames[] = {4, 8, 16, 2, 1};
    for (int layout = 0; layout < 5; ++layout)
        EXPECT_EQ(frames[layout], SheetLayoutFrameCount(layout));
    EXPECT_EQ(0, SheetLayoutFrameCount(5));
    EXPECT_EQ(0, SheetLayoutFrameCount(-1));
}

} // namespace
