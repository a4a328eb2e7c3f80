/*
 * Keeps calendar times as separate fields and leaves carrying between them to the C library's
 * mktime. Server time is not tracked continuously: SetServerTime stores one time with the tick
 * count of its arrival, and each query adds the whole seconds passed since, so it must be called
 * before a query means anything. Durations take a separate path and are split directly from a
 * number of seconds.
 */
#include "core/services/DateTime.h"

#include "core/services/TextBuffer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

CDateTime g_serverTime = {};
// Tick count belonging to g_serverTime; the two are only meaningful as a pair and are replaced
// together.
uint32_t g_serverTimeTicks = 0;

bool LocalTime(time_t t, struct tm* out)
{
#ifdef _WIN32
    return localtime_s(out, &t) == 0;
#else
    return localtime_r(&t, out) != nullptr;
#endif
}

// Appends a formatted part to the zero-terminated text in buffer, within size bytes.
void Append(char* buffer, size_t size, const char* format, int value)
{
    size_t used = strlen(buffer);
    if (used + 1 < size)
        snprintf(buffer + used, size - used, format, value);
}

} // namespace

// Narrows without checking ranges, so values must already fit the fields.
void CDateTime::Set(int y, int mo, int d, int h, int mi, int s)
{
    year = (uint16_t)y;
    month = (uint8_t)mo;
    day = (uint8_t)d;
    hour = (uint8_t)h;
    minute = (uint8_t)mi;
    second = (uint8_t)s;
}

void CDateTime::SetNow(int zeroSeconds)
{
    struct tm now;
    // When the conversion fails the fields keep their former values; GetLocalDateTime then returns
    // all zeros.
    if (!LocalTime(time(nullptr), &now))
        return;
    FromTm(now);
    if (zeroSeconds)
        second = 0;
}

time_t CDateTime::ToTm(struct tm* tm) const
{
    memset(tm, 0, sizeof(*tm));
    tm->tm_year = (int)year - 1900;
    tm->tm_mon = (int)month - 1;
    tm->tm_mday = day;
    tm->tm_hour = hour;
    tm->tm_min = minute;
    tm->tm_sec = second;
    tm->tm_isdst = -1;   // let the C library decide whether daylight saving applies
    // mktime also rewrites tm in place with normalised fields.
    return mktime(tm);
}

void CDateTime::FromTm(const struct tm& tm)
{
    Set(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

time_t CDateTime::GetTime() const
{
    struct tm tm;
    return ToTm(&tm);
}

void CDateTime::AddTime(int years, int months, int days, int hours, int minutes, int seconds)
{
    struct tm tm;
    ToTm(&tm);
    // Start again from the stored fields: ToTm already normalised tm.
    tm.tm_year = (int)year - 1900 + years;
    // Out-of-range sums are intended, as mktime carries them: 31 January plus one month becomes 31
    // February and ends as 2 or 3 March.
    tm.tm_mon = (int)month - 1 + months;
    tm.tm_mday = (int)day + days;
    tm.tm_hour = (int)hour + hours;
    tm.tm_min = (int)minute + minutes;
    tm.tm_sec = (int)second + seconds;
    tm.tm_isdst = -1;
    // If the time cannot be represented, the object stays unchanged.
    if (mktime(&tm) == (time_t)-1)
        return;
    FromTm(tm);
}

char* CDateTime::FormatTo(char* out, size_t size, int noSeconds) const
{
    if (!out || size == 0)
        return out;
    if (noSeconds)
        snprintf(out, size, "%02d-%02d-%04d %02d:%02d", month, day, year, hour, minute);
    else
        snprintf(out, size, "%02d-%02d-%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return out;
}

char* CDateTime::Format(TextBuffer& out, int noSeconds) const
{
    if (!out.data || out.size == 0)
        return nullptr;
    return FormatTo(out.data, out.size, noSeconds);
}

CDateTime GetLocalDateTime()
{
    CDateTime now = {};
    now.SetNow(0);
    return now;
}

uint32_t GetClockTicks()
{
    using namespace std::chrono;
    // Cut to 32 bits, the millisecond count wraps after about 49.7 days.
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetServerTime(const CDateTime& serverTime, uint32_t ticksAtArrival)
{
    g_serverTime = serverTime;
    g_serverTimeTicks = ticksAtArrival;
}

CDateTime GetServerTimeAt(uint32_t ticksNow)
{
    CDateTime now = g_serverTime;
    // Unsigned subtraction survives one wrap: from 0xFFFFFF00 to 0x00000300 is 0x400, or 1024 ms,
    // giving 1 second.
    uint32_t elapsed = (ticksNow - g_serverTimeTicks) / 1000;   // wraps like the tick count
    now.AddTime(0, 0, 0, 0, 0, (int)elapsed);
    return now;
}

CDateTime GetServerTimeNow()
{
    return GetServerTimeAt(GetClockTicks());
}

CDateTime SecondsToDateTime(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    CDateTime d = {};
    int days = seconds / 86400;
    // The day field holds at most 255, so longer spans are capped instead of wrapping. 90061
    // seconds give 1 in each of day, hour, minute and second; month and year stay 0.
    d.day = (uint8_t)(days > 255 ? 255 : days);
    d.hour = (uint8_t)((seconds / 3600) % 24);
    d.minute = (uint8_t)((seconds / 60) % 60);
    d.second = (uint8_t)(seconds % 60);
    return d;
}

char* FormatDuration(char* buffer, size_t size, int seconds)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = '\0';
    if (seconds <= 0)
        return buffer;
    // The parts come from the seconds themselves, so long durations keep their days.
    int days = seconds / 86400;
    int hours = (seconds / 3600) % 24;
    int minutes = (seconds / 60) % 60;
    int secs = seconds % 60;
    // Parts that are zero are left out: 3605 seconds give "1hr.  5sec ", with the trailing space
    // kept.
    if (days)
        Append(buffer, size, "%d days ", days);
    if (hours)
        Append(buffer, size, "%dhr. ", hours);
    if (minutes)
        Append(buffer, size, "%dmin ", minutes);
    if (secs)
        Append(buffer, size, "%2dsec ", secs);
    return buffer;
}
