// The process-wide frame timer on the real clock: stopped time stands still.
#include "core/services/D3DUtil.h"

#include <gtest/gtest.h>

TEST(AppTimer, StopHoldsApplicationAndElapsedTimeUntilStart)
{
    AppTimer(TIMER_RESET);
    Sleep(5);
    AppTimer(TIMER_STOP);
    const double stoppedAt = AppTimer(TIMER_GETAPPTIME);
    EXPECT_GT(stoppedAt, 0.0);
    // Comparing exactly works on a real clock because a stopped timer answers from its stop time,
    // not from the current count.
    EXPECT_EQ(0.0, AppTimer(TIMER_GETELAPSEDTIME));
    Sleep(20);
    EXPECT_EQ(stoppedAt, AppTimer(TIMER_GETAPPTIME));
    EXPECT_EQ(0.0, AppTimer(TIMER_GETELAPSEDTIME));

    AppTimer(TIMER_ADVANCE);
    // The elapsed query just before left the mark at the stop time, so the advance shows up whole
    // in both values.
    EXPECT_NEAR(stoppedAt + 0.1, AppTimer(TIMER_GETAPPTIME), 1e-6);
    EXPECT_NEAR(0.1, AppTimer(TIMER_GETELAPSEDTIME), 1e-6);

    const double absoluteBefore = AppTimer(TIMER_GETABSOLUTETIME);
    Sleep(5);
    EXPECT_GT(AppTimer(TIMER_GETABSOLUTETIME), absoluteBefore);

    AppTimer(TIMER_START);
    Sleep(5);
    // The start resumes from the advanced time, so the added tenth of a second is kept.
    EXPECT_GT(AppTimer(TIMER_GETAPPTIME), stoppedAt + 0.1);
    EXPECT_EQ(-1.0, AppTimer(42));
}
