// The target indicator's swing, corner, angle and centre arithmetic.
#include "interface/TargetIndicatorSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kAimPi = 3.14159265f;

TEST(TargetIndicatorSteps, SwingRunsToTwentyHoldsAndStartsAgain)
{
    target::Swing swing;
    std::vector<int> values;
    // Only frames that take a step add a value. The cap of 200 frames ends the loop if the swing
    // stops advancing.
    for (int frame = 0; frame < 200 && values.size() < 16; ++frame)
        if (target::AdvanceSwing(swing, 0.01f))
            values.push_back(swing.value);
    // Steps of 3 from -10 up to 11, then steps of 1 up to 20: seven values and nine, 16 in all.
    const std::vector<int> expected{-7, -4, -1, 2, 5, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(values, expected);
    // At 20 it stays for 0.05 s of frame time, then starts again from -10 (its next step -7).
    float held = 0.0f;
    while (swing.value == 20 && held < 1.0f) {
        target::AdvanceSwing(swing, 0.01f);
        held += 0.01f;
    }
    EXPECT_GE(held, 0.05f - 1e-4f);
    // The upper bound allows the 0.05 s hold, one 0.03 s step interval and two frames of 0.01 s.
    EXPECT_LT(held, 0.05f + 0.03f + 0.02f);
    EXPECT_TRUE(swing.value == -10 || swing.value == -7) << swing.value;
}

TEST(TargetIndicatorSteps, OneStepPerThirtyMilliseconds)
{
    target::Swing swing;
    int steps = 0;
    for (int frame = 0; frame < 30; ++frame)   // 0.3 s
        steps += target::AdvanceSwing(swing, 0.01f) ? 1 : 0;
    // 0.3 s holds ten intervals of 0.03 s, but float sums may push the last step past the loop, so
    // nine also passes.
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 10);
}

TEST(TargetIndicatorSteps, CornersShrinkByFourThenSeven)
{
    std::vector<int> sizes;
    int size = target::kCornerStart;
    for (int i = 0; i < 9; ++i)
        sizes.push_back(size = target::ShrinkCorner(size));
    // From 40 the size drops by 4 down to 20, then by 7. The step from 6 would give -1 and is held
    // at 0, where it stays.
    EXPECT_EQ(sizes, (std::vector<int>{36, 32, 28, 24, 20, 13, 6, 0, 0}));
}

TEST(TargetIndicatorSteps, CornerPointsCloseOnTheUnit)
{
    struct Case {
        float s;
        int x, y, size;
        target::CornerPoint expected[4];
    };
    // The points come as left, right, top, bottom around (x0, y0) = (x - 30s, y - 28s), truncated.
    // The first case has (70, 72): left is 70 - 1 - 40 = 29, right 70 + 1 + 40 = 111, top 72 - 1 -
    // 40 = 31 and bottom 72 + 40 = 112. The scale moves the anchor only; the size is used in
    // pixels as given, as the 800-wide case shows with 376 + 1 + 36 = 413.
    const Case cases[] = {
        {1.0f, 100, 100, 40, {{29, 71}, {111, 71}, {70, 31}, {70, 112}}},
        {1.0f, 100, 100, 0, {{69, 71}, {71, 71}, {70, 71}, {70, 72}}},
        // At 800 pixels of width: x0 = trunc(400 - 23.4375) = 376, y0 = trunc(300 - 21.875) = 278.
        {800.0f / 1024.0f, 400, 300, 36, {{339, 277}, {413, 277}, {376, 241}, {376, 314}}},
    };
    for (const Case& c : cases) {
        target::CornerPoint got[4];
        target::LockCornerPoints(c.s, c.x, c.y, c.size, got);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << "corner " << i << " size " << c.size;
            EXPECT_EQ(got[i].y, c.expected[i].y) << "corner " << i << " size " << c.size;
        }
    }
}

TEST(TargetIndicatorSteps, SpinWrapsPastAFullTurn)
{
    EXPECT_FLOAT_EQ(target::SpinAngle(1.0f, 2.0f, 0.5f), 2.0f);
    // 6.2 + 11 * 0.01 = 6.31 passes 2 pi (about 6.283), and the angle restarts at exactly 0
    // instead of keeping the remainder. The next case stops at 6.22 and is left alone.
    EXPECT_FLOAT_EQ(target::SpinAngle(6.2f, 11.0f, 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(target::SpinAngle(6.2f, 2.0f, 0.01f), 6.22f);
}

TEST(TargetIndicatorSteps, PointerAngles)
{
    struct Case {
        int x, y;
        float expected;
    };
    // Angles are measured from straight up about the centre (400, 300), positive to the left and
    // negative to the right. (500, 200) is 100 right and 100 up, hence -pi/4.
    const Case cases[] = {
        {400, 100, 0.0f}, {500, 300, -kAimPi / 2}, {300, 300, kAimPi / 2}, {400, 500, kAimPi},
        {500, 200, -kAimPi / 4}, {300, 400, 3 * kAimPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(target::PointerAngle(800, 600, c.x, c.y, 9.0f), c.expected, 1e-5f) << c.x << "," << c.y;
    // The centre has no direction: the previous angle stays.
    EXPECT_FLOAT_EQ(target::PointerAngle(800, 600, 400, 300, 0.7f), 0.7f);
}

TEST(TargetIndicatorSteps, ArrowAngles)
{
    const float up[3] = {0, 1, 0}, cross[3] = {1, 0, 0};
    struct Case {
        float p[3];
        float expected;
    };
    // The size of the angle is measured from up, and its sign follows the side of cross: along
    // cross gives pi/2, against it -pi/2.
    const Case cases[] = {
        {{0, 1, 0}, 0.0f},
        {{0, -1, 0}, kAimPi},
        {{1, 0, 0}, kAimPi / 2},
        {{-1, 0, 0}, -kAimPi / 2},
        // Rounding may carry a unit vector's dot just past 1: the acos stays defined.
        {{0, 1.0000002f, 0}, 0.0f},
        {{-1.0000002f, 0, 0}, -kAimPi / 2},
    };
    for (const Case& c : cases) {
        const float angle = target::ArrowAngle(c.p, up, cross);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.expected, 1e-5f);
    }
}

TEST(TargetIndicatorSteps, ScreenPlaneDirection)
{
    const float eye[3] = {0, 0, 0}, view[3] = {0, 0, 1};
    float p[3] = {7, 7, 7};
    // Taking the part along the view out of (10, 0, 10) leaves (10, 0, 0), which is normalised to
    // (1, 0, 0).
    const float aside[3] = {10, 0, 10};
    ASSERT_TRUE(target::ScreenPlaneDirection(eye, view, aside, p));
    EXPECT_NEAR(p[0], 1.0f, 1e-6f);
    EXPECT_NEAR(p[1], 0.0f, 1e-6f);
    EXPECT_NEAR(p[2], 0.0f, 1e-6f);
    // Straight along the view and at the eye itself: no direction, p kept.
    const float ahead[3] = {0, 0, 10};
    float kept[3] = {7, 7, 7};
    EXPECT_FALSE(target::ScreenPlaneDirection(eye, view, ahead, kept));
    EXPECT_FALSE(target::ScreenPlaneDirection(eye, view, eye, kept));
    EXPECT_EQ(kept[0], 7.0f);
}

TEST(TargetIndicatorSteps, StrictCentreTest)
{
    struct Case {
        int w, h, x, y;
        bool near;
    };
    // Each axis is compared on its own, so 44 off on both still counts as near although the
    // diagonal distance is about 62. At 800 wide the limit is 45 * 0.78125 = 35.16, which lets 35
    // in and keeps 36 out.
    const Case cases[] = {
        {1024, 768, 512 + 45, 384, false},   // exactly 45s right
        {1024, 768, 512 + 44, 384, true},
        {1024, 768, 512 - 45, 384, false},
        {1024, 768, 512, 384 + 45, false},
        {1024, 768, 512 - 44, 384 - 44, true},
        {800, 600, 435, 300, true},   // 45s = 35.16 at 800
        {800, 600, 436, 300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(target::NearCentre(c.w, c.h, c.w / 1024.0f, c.x, c.y), c.near) << c.x << "," << c.y;
}

TEST(TargetIndicatorSteps, OffScreenBounds)
{
    // The margins are 30 pixels at the sides and 20 at top and bottom, and a point exactly on a
    // margin counts as off screen: x 30 and 770 are off, 31 and 769 are not.
    EXPECT_TRUE(target::OffScreen(800, 600, 25, 300));   // 25 pixels from the left edge
    EXPECT_TRUE(target::OffScreen(800, 600, 30, 300));
    EXPECT_FALSE(target::OffScreen(800, 600, 31, 300));
    EXPECT_TRUE(target::OffScreen(800, 600, 770, 300));
    EXPECT_FALSE(target::OffScreen(800, 600, 769, 579));
    EXPECT_TRUE(target::OffScreen(800, 600, 400, 580));
    EXPECT_TRUE(target::OffScreen(800, 600, 400, 20));
}

TEST(TargetIndicatorSteps, FractionsClamp)
{
    // A zero or negative maximum yields 0 instead of a division; otherwise the ratio is held
    // between 0 and 1.
    EXPECT_EQ(target::Fraction(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(target::Fraction(5.0f, -3.0f), 0.0f);
    EXPECT_EQ(target::Fraction(15.0f, 10.0f), 1.0f);
    EXPECT_EQ(target::Fraction(-5.0f, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(target::Fraction(5.0f, 10.0f), 0.5f);
}

}  // namespace
