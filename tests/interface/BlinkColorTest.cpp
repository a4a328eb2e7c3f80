// The shared fade: alpha by mode and time, and the degenerate periods that draw nothing.
#include "interface/BlinkColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(GetBlinkColor, AlphaByModeAndTime)
{
    struct Case { float time; int mode; float period; float hold; uint32_t alpha; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // Fade in, hold, fade out over 8 s with 2 s held (the map-name banner).
        {4.0f, 1, 8.0f, 2.0f, 255}, {1.5f, 1, 8.0f, 2.0f, 127}, {0.0f, 1, 8.0f, 2.0f, 0},
        {5.0f, 1, 8.0f, 2.0f, 255}, {6.5f, 1, 8.0f, 2.0f, 127}, {9.5f, 1, 8.0f, 2.0f, 127},
        // Fade in, then stay; fade out.
        {2.0f, 2, 2.0f, 0.0f, 255}, {1.0f, 2, 2.0f, 0.0f, 127}, {-1.0f, 2, 2.0f, 0.0f, 0},
        {0.5f, 3, 2.0f, 0.0f, 191}, {-1.0f, 3, 2.0f, 0.0f, 255}, {3.0f, 3, 2.0f, 0.0f, 0},
        // Blink.
        {0.25f, 0, 1.0f, 0.0f, 127}, {0.75f, 0, 1.0f, 0.0f, 127}, {0.5f, 0, 1.0f, 0.0f, 255},
        {-0.25f, 0, 1.0f, 0.0f, 0},
        // Nothing to divide by, or no number at all: nothing drawn.
        {1.0f, 0, 0.0f, 0.0f, 0}, {1.0f, 1, 8.0f, 8.0f, 0}, {1.0f, 1, 8.0f, 9.0f, 0},
        {1.0f, 2, -1.0f, 0.0f, 0}, {nan, 1, 8.0f, 2.0f, 0}, {1.0f, 0, inf, 0.0f, 0},
        {inf, 2, 2.0f, 0.0f, 0}, {1.0f, 1, 8.0f, nan, 0}, {1.0f, 7, 2.0f, 0.0f, 0},
        {1e30f, 2, 1e-30f, 0.0f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " mode " << c.mode << " period " << c.period
                                        << " hold " << c.hold);
        const uint32_t colour = GetBlinkColor(c.time, c.mode, c.period, c.hold);
        EXPECT_EQ(c.alpha, colour >> 24);
        EXPECT_EQ(0xFFFFFFu, colour & 0xFFFFFF);
    }
}
