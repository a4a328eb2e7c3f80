/*
 * Checks the order in which overlapping pictures are drawn against a small painter written in
 * plain C++. DrawOrder takes the pictures of a pass and answers with indices into them, and it may
 * drop some or move others so that equal textures follow each other. Paint replays both that order
 * and the order as given and compares what every pixel holds. Fixed scenes also pin the exact
 * order, random scenes also compare the count of texture runs, and a last test covers the check of
 * texels for full alpha.
 */
#include "interface/PicturePassOrder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using PicturePass::DrawOrder;
using PicturePass::Picture;

namespace {

Picture Make(uintptr_t texture, float left, float top, float right, float bottom, bool opaque = false)
{
    Picture p;
    p.texture = texture;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    p.opaque = opaque;
    return p;
}

// What each pixel of a small screen ends up showing, as the list of pictures blended onto
// it in order: an opaque picture replaces the list, another adds to it. Two drawing orders
// give the same frame exactly when every pixel's list is the same.
std::vector<std::vector<size_t>> Paint(const std::vector<Picture>& pictures, const std::vector<size_t>& order)
{
    // Random pictures can reach 28 (19 plus 9), so what lies past 24 is clipped by the loops and
    // not compared.
    const int size = 24;
    std::vector<std::vector<size_t>> screen(size * size);
    for (size_t index : order) {
        const Picture& p = pictures[index];
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;   // pixel centres
                // Left and top are inside, right and bottom are not. A picture from 0 to 4 covers
                // the centres 0.5 to 3.5 and its neighbour from 4 begins at 4.5, so touching
                // pictures share no pixel, and one with left equal to right covers none.
                if (cx < p.left || cx >= p.right || cy < p.top || cy >= p.bottom)
                    continue;
                auto& pixel = screen[size_t(y * size + x)];
                if (p.opaque)
                    pixel.clear();
                pixel.push_back(index);
            }
    }
    return screen;
}

// Counts the stretches of equal texture in an order; the first picture opens one and an empty
// order has none. Textures 1, 2, 1, 2, 1, 2 drawn as asked give 6, and in the order 0, 2, 4, 1, 3,
// 5 they give 2.
size_t Runs(const std::vector<Picture>& pictures, const std::vector<size_t>& order)
{
    size_t runs = 0;
    for (size_t k = 0; k < order.size(); ++k)
        if (k == 0 || pictures[order[k]].texture != pictures[order[k - 1]].texture)
            ++runs;
    return runs;
}

// The order 0 to n - 1 with nothing left out, which is the reference for both pixels and runs.
std::vector<size_t> AsAsked(size_t n)
{
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    return order;
}

}  // namespace

TEST(PicturePassOrder, SceneCases)
{
    struct Case {
        const char* name;
        std::vector<Picture> pictures;
        std::vector<size_t> order;
    } cases[] = {
        {"a frame's centre under an opaque background of the same place is left out",
         {Make(1, 2, 2, 12, 10), Make(2, 2, 2, 12, 10, true), Make(3, 4, 4, 6, 6)},
         {1, 2}},
        {"a translucent background hides nothing",
         {Make(1, 2, 2, 12, 10), Make(2, 0, 0, 20, 20, false)},
         {0, 1}},
        {"an opaque picture hides only what lies wholly inside it",
         {Make(1, 0, 0, 10, 10), Make(1, 5, 5, 15, 15), Make(2, 0, 0, 12, 12, true)},
         {1, 2}},
        {"an opaque picture hides nothing drawn after it",
         {Make(2, 0, 0, 12, 12, true), Make(1, 2, 2, 4, 4)},
         {0, 1}},
        {"rows of two textures draw as two runs",
         {Make(1, 0, 0, 10, 2), Make(2, 0, 0, 2, 2), Make(1, 0, 3, 10, 5), Make(2, 0, 3, 2, 5),
          Make(1, 0, 6, 10, 8), Make(2, 0, 6, 2, 8)},
         {0, 2, 4, 1, 3, 5}},
        {"a picture stays after one it overlaps",
         {Make(1, 0, 0, 4, 4), Make(2, 2, 2, 6, 6), Make(1, 3, 3, 8, 8)},
         {0, 1, 2}},
        {"touching edges share no pixel",
         {Make(1, 0, 0, 4, 4), Make(2, 4, 0, 8, 4), Make(1, 8, 0, 12, 4)},
         {0, 2, 1}},
        {"empty pictures draw nothing",
         {Make(1, 3, 3, 3, 9), Make(1, 0, 0, 4, 4)},
         {1}},
    };
    for (const Case& c : cases) {
        const std::vector<size_t> order = DrawOrder(c.pictures);
        EXPECT_EQ(order, c.order) << c.name;
        // The listed order goes through the painter too, so a wrong expectation in the table
        // cannot pass merely because DrawOrder agrees with it.
        EXPECT_EQ(Paint(c.pictures, order), Paint(c.pictures, AsAsked(c.pictures.size()))) << c.name;
    }
}

// Random passes of pictures from a few textures: the order never changes a pixel and never
// makes more runs than the pictures as asked.
TEST(PicturePassOrder, RandomPassesKeepEveryPixel)
{
    // The fixed seed lets a failing scene number lead back to the same pictures in the next run of
    // the same build.
    std::mt19937 random(20261217);
    for (int scene = 0; scene < 600; ++scene) {
        std::vector<Picture> pictures(size_t(1 + random() % 14));
        for (Picture& p : pictures) {
            const int x = int(random() % 20), y = int(random() % 20);
            // Widths and heights run from 0 to 9, so empty pictures turn up as well, and about one
            // picture in three is opaque.
            p = Make(uintptr_t(1 + random() % 4), float(x), float(y), float(x + int(random() % 10)),
                     float(y + int(random() % 10)), random() % 3 == 0);
        }
        const std::vector<size_t> order = DrawOrder(pictures);
        ASSERT_EQ(Paint(pictures, order), Paint(pictures, AsAsked(pictures.size()))) << "scene " << scene;
        EXPECT_LE(Runs(pictures, order), Runs(pictures, AsAsked(pictures.size()))) << "scene " << scene;
    }
}

TEST(PicturePassOrder, OpaqueTexelsNeedFullAlphaInsideTheArea)
{
    const int pitch = 16;   // three texels and a padding texel a row
    std::vector<uint8_t> bits(size_t(pitch) * 2);
    const uint32_t solid = 0xFF102030, faint = 0xFE102030;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            std::memcpy(bits.data() + row * pitch + column * 4, column == 3 ? &faint : &solid, 4);
    EXPECT_TRUE(PicturePass::AllOpaque32(bits.data(), pitch, 3, 2));   // the padding is not looked at
    // Byte 20 is the second texel of the second row, inside the area of three by two; one texel a
    // single step below full alpha must be enough.
    std::memcpy(bits.data() + pitch + 4, &faint, 4);
    EXPECT_FALSE(PicturePass::AllOpaque32(bits.data(), pitch, 3, 2));
}
