/*
 * Feeds CAppTimerState hand-picked tick counts, so the expected seconds are plain arithmetic and
 * no real time passes. Each test builds its own state and sends it commands in order; what a query
 * answers depends on the resets, stops, starts and advances before it. An elapsed-time query also
 * moves the mark that the next one measures from, so the order of the queries matters too.
 */
#include "core/app/AppTimer.h"

#include <gtest/gtest.h>

// Arithmetic of the frame timer on a made-up clock of 1000 ticks per second.
namespace
{
constexpr int64_t kHz = 1000;
}

TEST(AppTimerState, ElapsedTimeIsTheTimeBetweenTwoQueries)
{
    CAppTimerState t(kHz);
    t.Command(TIMER_RESET, 5000);
    // 250 ticks since the reset, none on the repeat, then 6750 - 5250 = 1500 ticks. Application
    // time still counts from the reset, 1750 ticks, and the elapsed queries do not disturb it.
    EXPECT_DOUBLE_EQ(0.25, t.Command(TIMER_GETELAPSEDTIME, 5250));
    EXPECT_DOUBLE_EQ(0.0, t.Command(TIMER_GETELAPSEDTIME, 5250));
    EXPECT_DOUBLE_EQ(1.5, t.Command(TIMER_GETELAPSEDTIME, 6750));
    EXPECT_DOUBLE_EQ(1.75, t.Command(TIMER_GETAPPTIME, 6750));
    EXPECT_DOUBLE_EQ(6.75, t.Command(TIMER_GETABSOLUTETIME, 6750));
}

TEST(AppTimerState, StopFreezesApplicationAndElapsedTimeUntilStart)
{
    CAppTimerState t(kHz);
    t.Command(TIMER_RESET, 1000);
    t.Command(TIMER_STOP, 3000);
    EXPECT_TRUE(t.stopped());
    // While stopped, the queries see the stop time.
    EXPECT_DOUBLE_EQ(2.0, t.Command(TIMER_GETAPPTIME, 9000));
    // Zero although 2000 ticks lie between reset and stop with no elapsed query among them: the
    // stop itself moves the elapsed mark.
    EXPECT_DOUBLE_EQ(0.0, t.Command(TIMER_GETELAPSEDTIME, 9000));
    EXPECT_DOUBLE_EQ(2.0, t.Command(TIMER_GETAPPTIME, 12000));
    // The absolute time keeps running.
    EXPECT_DOUBLE_EQ(12.0, t.Command(TIMER_GETABSOLUTETIME, 12000));
    // A second stop changes nothing.
    t.Command(TIMER_STOP, 13000);
    EXPECT_DOUBLE_EQ(2.0, t.Command(TIMER_GETAPPTIME, 13000));

    // Start removes the stopped span from the application time.
    t.Command(TIMER_START, 20000);
    EXPECT_FALSE(t.stopped());
    EXPECT_DOUBLE_EQ(2.0, t.Command(TIMER_GETAPPTIME, 20000));
    // The stopped span is 20000 - 3000 = 17000 ticks, counted from the first stop, so application
    // time now runs from 1000 + 17000 = 18000 and reads 2.5 at 20500. Elapsed time counts from the
    // start at 20000.
    EXPECT_DOUBLE_EQ(0.5, t.Command(TIMER_GETELAPSEDTIME, 20500));
    EXPECT_DOUBLE_EQ(2.5, t.Command(TIMER_GETAPPTIME, 20500));
}

TEST(AppTimerState, AdvanceMovesAStoppedTimerByATenthOfASecond)
{
    CAppTimerState t(kHz);
    t.Command(TIMER_RESET, 1000);
    t.Command(TIMER_STOP, 2000);
    t.Command(TIMER_ADVANCE, 50000);
    t.Command(TIMER_ADVANCE, 50000);
    // Two advances of 100 ticks move the stop time from 2000 to 2200, which is 1200 past the reset
    // and 200 past the elapsed mark. The clock value 50000 plays no part.
    EXPECT_DOUBLE_EQ(1.2, t.Command(TIMER_GETAPPTIME, 50000));
    EXPECT_DOUBLE_EQ(0.2, t.Command(TIMER_GETELAPSEDTIME, 50000));
}

TEST(AppTimerState, ResetWhileStoppedRestartsFromTheStopTime)
{
    CAppTimerState t(kHz);
    t.Command(TIMER_RESET, 1000);
    t.Command(TIMER_STOP, 4000);
    t.Command(TIMER_RESET, 9000);
    EXPECT_FALSE(t.stopped());
    // Counted from the stop at 4000, not from the reset at 9000.
    EXPECT_DOUBLE_EQ(5.0, t.Command(TIMER_GETAPPTIME, 9000));
}

TEST(AppTimerState, FirstStartBeginsTheApplicationTime)
{
    CAppTimerState t(kHz);
    t.Command(TIMER_START, 7000);
    EXPECT_DOUBLE_EQ(0.5, t.Command(TIMER_GETAPPTIME, 7500));
}

TEST(AppTimerState, UnknownCommandAnswersMinusOne)
{
    CAppTimerState t(kHz);
    EXPECT_DOUBLE_EQ(-1.0, t.Command(7, 1000));
    EXPECT_DOUBLE_EQ(-1.0, t.Command(-1, 1000));
    EXPECT_DOUBLE_EQ(0.0, t.Command(TIMER_RESET, 1000));
}

// A millisecond clock gives millisecond resolution.
TEST(AppTimerState, MillisecondClockResolution)
{
    CAppTimerState t(1000);
    t.Command(TIMER_RESET, 100);
    EXPECT_DOUBLE_EQ(0.001, t.Command(TIMER_GETELAPSEDTIME, 101));
}
