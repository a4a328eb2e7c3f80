// The atlas shelves: which shelf a rectangle joins (rounded heights, the allowed waste),
// new shelves under the last, the page's edges, and no two places overlapping.
#include "interface/ShelfLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(ShelfLayout, RectanglesJoinShelvesOfTheirRoundedHeight)
{
    // Shelves four rows apart in height, taking lines up to three rows lower.
    CShelfLayout layout(100, 64, 4, 3);
    struct Case {
        int width, height, x, y;
    } cases[] = {
        {40, 10, 0, 0},    // opens a shelf of 12 rows at the top
        {40, 11, 40, 0},   // joins it
        {30, 13, 0, 12},   // too tall: a shelf of 16 under it
        {20, 9, 80, 0},    // three rows lower than 12: joins the first
    };
    int x = -1, y = -1;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        ASSERT_TRUE(layout.Place(cases[i].width, cases[i].height, &x, &y)) << i;
        EXPECT_EQ(x, cases[i].x) << i;
        EXPECT_EQ(y, cases[i].y) << i;
    }
    // Four rows lower than 12 and eight lower than 16: a shelf of its own under the second.
    ASSERT_TRUE(layout.Place(10, 8, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 28);
    EXPECT_FALSE(layout.Place(101, 4, &x, &y)) << "wider than the page";
    EXPECT_FALSE(layout.Place(10, 0, &x, &y)) << "empty";
    EXPECT_FALSE(layout.Place(10, 29, &x, &y)) << "a shelf of 32 rows under row 36 passes the page's foot";
    layout.Clear();
    ASSERT_TRUE(layout.Place(10, 29, &x, &y));
    EXPECT_EQ(y, 0);
}

TEST(ShelfLayout, AnyLowerRectangleJoinsWhenWasteIsUnbounded)
{
    CShelfLayout layout(64, 64, 1, -1);
    int x = 0, y = 0;
    ASSERT_TRUE(layout.Place(20, 30, &x, &y));
    ASSERT_TRUE(layout.Place(20, 2, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
}

TEST(ShelfLayout, RandomPlacesStayInsideThePageAndApart)
{
    std::mt19937 random(17);
    for (int round = 0; round < 50; ++round) {
        CShelfLayout layout(128, 96, 1 + int(random() % 4), int(random() % 6) - 1);
        struct Box {
            int x, y, w, h;
        };
        std::vector<Box> boxes;
        for (int i = 0; i < 60; ++i) {
            Box b{0, 0, 1 + int(random() % 40), 1 + int(random() % 20)};
            if (!layout.Place(b.w, b.h, &b.x, &b.y))
                continue;
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, 128);
            EXPECT_LE(b.y + b.h, 96);
            for (const Box& o : boxes)
                EXPECT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h)
                    << "round " << round << " box " << i;
            boxes.push_back(b);
        }
    }
}
