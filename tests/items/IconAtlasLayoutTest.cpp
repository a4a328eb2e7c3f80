// The icon atlas's shelves: places inside the page with their gap, never overlapping, a new
// shelf for a taller picture, a new page when one is full, and the refusals.
#include "windows/items/IconAtlasLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Placed
{
    IconAtlasPlace at;
    int width, height;
};

bool Overlap(const Placed& a, const Placed& b, int gap)
{
    if (a.at.page != b.at.page)
        return false;
    return a.at.x < b.at.x + b.width + gap && b.at.x < a.at.x + a.width + gap && a.at.y < b.at.y + b.height + gap &&
           b.at.y < a.at.y + a.height + gap;
}

}  // namespace

TEST(IconAtlasLayoutTest, UniformIconsFillShelvesThenPages)
{
    // 28-texel icons with a gap of 1 on a 128 x 64 page: four to a shelf (4 x 29 = 116),
    // two shelves (58), so the ninth opens page 1 at its corner.
    CIconAtlasLayout layout(128, 64, 1);
    struct Case { int index, page, x, y; };
    const Case expected[] = {
        {0, 0, 0, 0}, {1, 0, 29, 0}, {3, 0, 87, 0}, {4, 0, 0, 29}, {7, 0, 87, 29}, {8, 1, 0, 0}, {9, 1, 29, 0},
    };
    std::vector<IconAtlasPlace> places;
    for (int i = 0; i < 10; ++i) {
        IconAtlasPlace at;
        ASSERT_TRUE(layout.Place(28, 28, &at)) << i;
        places.push_back(at);
    }
    for (const Case& c : expected) {
        EXPECT_EQ(places[size_t(c.index)].page, c.page) << c.index;
        EXPECT_EQ(places[size_t(c.index)].x, c.x) << c.index;
        EXPECT_EQ(places[size_t(c.index)].y, c.y) << c.index;
    }
    EXPECT_EQ(layout.Pages(), 2);
    layout.Clear();
    EXPECT_EQ(layout.Pages(), 0);
    IconAtlasPlace first;
    ASSERT_TRUE(layout.Place(28, 28, &first));
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
}

TEST(IconAtlasLayoutTest, MixedSizesStayInsideThePageAndApart)
{
    const int gap = 2;
    CIconAtlasLayout layout(256, 128, gap);
    const int sizes[][2] = {{28, 28}, {32, 32}, {16, 40}, {60, 10}, {30, 30}, {100, 60}, {8, 8}, {28, 28},
                            {120, 90}, {254, 126}, {1, 1}, {40, 20}, {64, 64}, {28, 28}, {33, 17}, {250, 5}};
    std::vector<Placed> placed;
    for (int round = 0; round < 6; ++round)
        for (const auto& s : sizes) {
            Placed p{{}, s[0], s[1]};
            ASSERT_TRUE(layout.Place(s[0], s[1], &p.at)) << s[0] << " x " << s[1];
            EXPECT_GE(p.at.x, 0);
            EXPECT_GE(p.at.y, 0);
            EXPECT_LE(p.at.x + p.width + gap, 256) << s[0] << " x " << s[1];
            EXPECT_LE(p.at.y + p.height + gap, 128) << s[0] << " x " << s[1];
            placed.push_back(p);
        }
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(Overlap(placed[i], placed[j], gap)) << i << " and " << j;
    // Pages are taken in order: a page once left behind gets nothing more.
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_GE(placed[i].at.page, placed[i - 1].at.page);
}

TEST(IconAtlasLayoutTest, RefusesWhatNoPageCanHold)
{
    CIconAtlasLayout layout(64, 64, 1);
    IconAtlasPlace at{7, 3, 4};
    const int refused[][2] = {{0, 10}, {10, 0}, {-1, 5}, {64, 10}, {10, 64}, {200, 200}};
    for (const auto& s : refused) {
        EXPECT_FALSE(layout.Place(s[0], s[1], &at)) << s[0] << " x " << s[1];
        EXPECT_EQ(at.page, 7);   // untouched
    }
    EXPECT_EQ(layout.Pages(), 0);
    EXPECT_TRUE(layout.Place(63, 63, &at));   // the whole page less its gap
    EXPECT_EQ(at.page, 0);
}
