// The frame-time histogram of the soak run: ranks, its bins of a tenth of a millisecond,
// frames past its range and times that are no times.
#include "core/app/FrameTimeHistogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FrameTimeHistogram, MedianAndTailOfARun)
{
    CFrameTimeHistogram frames;
    EXPECT_EQ(0u, frames.Count());
    EXPECT_EQ(0.0, frames.Percentile(0.5));
    // 98 frames of 16.6 ms, one of 40.2 ms and one of 250 ms.
    for (int i = 0; i < 98; ++i)
        frames.Add(16.65);
    frames.Add(40.25);
    frames.Add(250.0);
    EXPECT_EQ(100u, frames.Count());
    // Each figure is the upper edge of its bin.
    EXPECT_NEAR(16.7, frames.Percentile(0.5), 1e-9);
    EXPECT_NEAR(16.7, frames.Percentile(0.98), 1e-9);
    EXPECT_NEAR(40.3, frames.Percentile(0.99), 1e-9);
    // The longest frame caps the top: no frame lay above 250 ms.
    EXPECT_NEAR(250.0, frames.Percentile(1.0), 1e-9);
    EXPECT_NEAR(250.0, frames.Longest(), 1e-9);
    // The smallest rank is the first frame.
    EXPECT_NEAR(16.7, frames.Percentile(0.0), 1e-9);
}

TEST(FrameTimeHistogram, LongFramesAndBadTimes)
{
    CFrameTimeHistogram frames;
    frames.Add(5000.0);   // past the two seconds of bins
    frames.Add(-3.0);     // a clock step back counts as 0
    frames.Add(std::numeric_limits<double>::quiet_NaN());
    frames.Add(1999.95);  // the last bin
    EXPECT_EQ(4u, frames.Count());
    EXPECT_NEAR(0.1, frames.Percentile(0.5), 1e-9);
    EXPECT_NEAR(2000.0, frames.Percentile(0.75), 1e-9);
    EXPECT_NEAR(5000.0, frames.Percentile(0.99), 1e-9);
    EXPECT_NEAR(5000.0, frames.Longest(), 1e-9);
    // A share outside 0 .. 1 is held to it.
    EXPECT_NEAR(5000.0, frames.Percentile(7.0), 1e-9);
    EXPECT_NEAR(0.1, frames.Percentile(-1.0), 1e-9);
}
