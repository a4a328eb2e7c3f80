#pragma once
// The client's calendar date-time, the 8-byte record the servers also send, with
// conversion to the C library's time record, normalising arithmetic and text forms;
// the server's current time; and durations. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <ctime>

struct TextBuffer;

#pragma pack(push, 1)
class CDateTime
{
public:
    void Set(int year, int month, int day, int hour, int minute, int second);
    // The local date-time now; with zeroSeconds the seconds are 0.
    void SetNow(int zeroSeconds);
    // Fills tm from the fields, normalises it as local time and returns mktime's value.
    time_t ToTm(struct tm* tm) const;
    void FromTm(const struct tm& tm);
    time_t GetTime() const;
    // Adds each amount to its field and normalises, so overflow carries upwards. A
    // date-time the C library cannot represent is left unchanged.
    void AddTime(int years, int months, int days, int hours, int minutes, int seconds);
    // "MM-DD-YYYY hh:mm:ss", or "MM-DD-YYYY hh:mm" with noSeconds, cut to fit size bytes.
    // Returns out.
    char* FormatTo(char* out, size_t size, int noSeconds) const;
    // FormatTo into the buffer's data, which the caller has allocated; null when it has
    // no data.
    char* Format(TextBuffer& out, int noSeconds) const;

    uint16_t year;      // full year
    uint8_t month;      // 1-12
    uint8_t day;        // 1-31
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t spare;
};
#pragma pack(pop)

static_assert(sizeof(CDateTime) == 8, "date-time record is 8 bytes");
static_assert(offsetof(CDateTime, month) == 2 && offsetof(CDateTime, second) == 6, "date-time layout");

CDateTime GetLocalDateTime();

// Millisecond tick count of the server clock (a steady clock; wraps like timeGetTime).
uint32_t GetClockTicks();
// Stores the date-time the field server sent and the tick count at its arrival.
void SetServerTime(const CDateTime& serverTime, uint32_t ticksAtArrival);
// The stored server time plus the whole seconds elapsed since it arrived.
CDateTime GetServerTimeNow();
CDateTime GetServerTimeAt(uint32_t ticksNow);

// A duration record: day, hour, minute, second; year and month 0. A negative duration
// counts as 0; days beyond 255 are kept at 255 (the day byte cannot hold more).
CDateTime SecondsToDateTime(int seconds);
// Writes the non-zero parts "%d days ", "%dhr. ", "%dmin ", "%2dsec " into buffer (of
// size bytes) and returns it; a duration of 0 (or less) gives the empty text.
char* FormatDuration(char* buffer, size_t size, int seconds);
