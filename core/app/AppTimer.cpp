/*
 * Turns raw clock ticks into seconds for a timer that can be stopped and restarted. Command first
 * picks the effective time, then updates or reads the stored tick marks.
 */
#include "core/app/AppTimer.h"

// A frequency of 0 or less becomes 1, so Seconds never divides by zero.
CAppTimerState::CAppTimerState(int64_t ticksPerSecond)
    : m_frequency(ticksPerSecond > 0 ? ticksPerSecond : 1)
{
}

double CAppTimerState::Seconds(int64_t ticks) const
{
    return static_cast<double>(ticks) / static_cast<double>(m_frequency);
}

double CAppTimerState::Command(int command, int64_t nowTicks)
{
    // While stopped, time stands at the stop time; start and the absolute time look at
    // the real clock.
    int64_t now = nowTicks;
    if (m_stopTime != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
        now = m_stopTime;

    switch (command)
    {
    case TIMER_RESET:
        m_baseTime = now;
        m_stopTime = 0;
        m_lastElapsed = now;
        m_stopped = false;
        return 0.0;
    case TIMER_START:
        // Shifts the base by the pause: base 100, stopped at 500, started at 800 gives base 400,
        // and application time resumes at 400 ticks.
        if (m_stopped)
            m_baseTime += now - m_stopTime;
        m_stopTime = 0;
        m_lastElapsed = now;
        m_stopped = false;
        return 0.0;
    case TIMER_STOP:
        if (!m_stopped)
        {
            m_stopTime = now;
            m_lastElapsed = now;
            m_stopped = true;
        }
        return 0.0;
    case TIMER_ADVANCE:
        m_stopTime += m_frequency / 10;
        return 0.0;
    case TIMER_GETABSOLUTETIME:
        return Seconds(now);
    case TIMER_GETAPPTIME:
        return Seconds(now - m_baseTime);
    case TIMER_GETELAPSEDTIME:
    {
        const double elapsed = Seconds(now - m_lastElapsed);
        // Moving the mark makes each query measure from the previous one.
        m_lastElapsed = now;
        return elapsed;
    }
    default:
        return -1.0;
    }
}
