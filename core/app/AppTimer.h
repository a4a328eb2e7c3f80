#pragma once
// The application timer that drives frame times. CAppTimerState holds the arithmetic on
// counter ticks so that it can be checked with a made-up clock; the process-wide
// AppTimer (core/services/D3DUtil.h) feeds it the high-resolution counter, or timeGetTime in
// milliseconds where no such counter exists. Portable: no Windows header.
#include <cstdint>

enum AppTimerCommand
{
    TIMER_RESET = 0,
    TIMER_START = 1,
    TIMER_STOP = 2,
    TIMER_ADVANCE = 3,
    TIMER_GETABSOLUTETIME = 4,
    TIMER_GETAPPTIME = 5,
    TIMER_GETELAPSEDTIME = 6,
};

class CAppTimerState
{
public:
    // `ticksPerSecond` is the clock's frequency (1000 for a millisecond clock).
    explicit CAppTimerState(int64_t ticksPerSecond);

    // Runs `command` at clock reading `nowTicks`: seconds for the queries, 0 for the
    // other commands, -1 for an unknown command.
    double Command(int command, int64_t nowTicks);

    bool stopped() const { return m_stopped; }

private:
    double Seconds(int64_t ticks) const;

    int64_t m_frequency;
    int64_t m_baseTime = 0;
    int64_t m_stopTime = 0;      // 0 while running
    int64_t m_lastElapsed = 0;
    bool m_stopped = true;
};
