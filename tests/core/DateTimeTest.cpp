/*
 * Checks a date record and the services around it: conversion to and from time_t and struct tm,
 * adding time with carry, a server clock driven by a tick count, and durations as record and text.
 * Small helpers build a record and turn it into a string, so many cases compare plain text. The
 * server time is state kept between calls, so the test sets it before each group of reads.
 */
#include "core/services/DateTime.h"
#include "core/services/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

CDateTime Make(int y, int mo, int d, int h, int mi, int s)
{
    CDateTime t = {};
    t.Set(y, mo, d, h, mi, s);
    return t;
}

std::string Text(const CDateTime& t, int noSeconds = 0)
{
    // The longest date text is 19 characters and a zero. FormatTo writes into this local array, so
    // the text is copied into the returned string before the array goes.
    char buffer[32];
    return t.FormatTo(buffer, sizeof(buffer), noSeconds);
}

std::string Duration(int seconds)
{
    char buffer[64];
    return FormatDuration(buffer, sizeof(buffer), seconds);
}

} // namespace

TEST(DateTime, RecordLayoutMatchesTheWire)
{
    // The year takes two bytes, low byte first: 0x07D7 is 2007.
    const unsigned char wire[8] = {0xD7, 0x07, 3, 9, 8, 5, 2, 0};
    CDateTime t;
    memcpy(&t, wire, sizeof(t));
    EXPECT_EQ(2007, t.year);
    EXPECT_EQ(3, t.month);
    EXPECT_EQ(9, t.day);
    EXPECT_EQ(8, t.hour);
    EXPECT_EQ(5, t.minute);
    EXPECT_EQ(2, t.second);
    EXPECT_EQ("03-09-2007 08:05:02", Text(t));
    EXPECT_EQ("03-09-2007 08:05", Text(t, 1));

    // A short buffer gets a cut, terminated text.
    char small[6];
    EXPECT_STREQ("03-09", t.FormatTo(small, sizeof(small), 0));
}

TEST(DateTime, ConvertsToAndFromTheTimeRecord)
{
    CDateTime t = Make(2007, 3, 9, 8, 5, 2);
    struct tm tm;
    time_t seconds = t.ToTm(&tm);
    EXPECT_EQ(107, tm.tm_year);
    EXPECT_EQ(2, tm.tm_mon);
    EXPECT_EQ(9, tm.tm_mday);
    EXPECT_EQ(8, tm.tm_hour);
    EXPECT_EQ(5, tm.tm_min);
    EXPECT_EQ(2, tm.tm_sec);
    EXPECT_EQ(seconds, t.GetTime());
    CDateTime back = {};
    back.FromTm(tm);
    // Compares whole records, so bytes outside the named fields count too; both records start
    // zeroed.
    EXPECT_EQ(0, memcmp(&t, &back, sizeof(t)));

    CDateTime later = t;
    later.AddTime(0, 0, 0, 0, 0, 61);
    EXPECT_EQ(61, (long)(later.GetTime() - t.GetTime()));
}

TEST(DateTime, AddTimeCarriesIntoLargerFields)
{
    struct Case
    {
        CDateTime start;
        int add[6];
        const char* result;
    };
    // The six numbers are years, months, days, hours, minutes and seconds. A day past the month's
    // end rolls over: January 31 plus one month is February 31, which becomes March 3 in 2007 and
    // March 2 in the leap year 2008.
    const Case cases[] = {
        {Make(2007, 6, 10, 23, 0, 0), {0, 0, 0, 0, 90, 0}, "06-11-2007 00:30:00"},
        {Make(2007, 1, 31, 12, 0, 0), {0, 1, 0, 0, 0, 0}, "03-03-2007 12:00:00"},
        {Make(2008, 1, 31, 12, 0, 0), {0, 1, 0, 0, 0, 0}, "03-02-2008 12:00:00"},
        {Make(2007, 1, 15, 10, 0, 0), {0, 0, 30, 0, 0, 0}, "02-14-2007 10:00:00"},
        {Make(2007, 12, 31, 23, 59, 59), {0, 0, 0, 0, 0, 1}, "01-01-2008 00:00:00"},
        {Make(2007, 6, 10, 12, 0, 0), {1, 0, 0, -13, 0, 0}, "06-09-2008 23:00:00"},
    };
    for (const Case& c : cases) {
        CDateTime t = c.start;
        t.AddTime(c.add[0], c.add[1], c.add[2], c.add[3], c.add[4], c.add[5]);
        EXPECT_EQ(c.result, Text(t));
    }
}

TEST(DateTime, NowIsTheLocalTime)
{
    time_t before = time(nullptr);
    CDateTime now = GetLocalDateTime();
    time_t after = time(nullptr);
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);

    CDateTime zeroed = {};
    zeroed.SetNow(1);
    EXPECT_EQ(0, zeroed.second);
    EXPECT_GE(zeroed.year, 2020);
}

TEST(DateTime, ServerTimeAddsWholeElapsedSeconds)
{
    // Ties the time to tick 1000. Tick 1999 is 999 ms later, not yet a whole second; tick 3500 is
    // 2500 ms later, two whole seconds, which crosses midnight.
    SetServerTime(Make(2007, 3, 9, 23, 59, 59), 1000);
    EXPECT_EQ("03-09-2007 23:59:59", Text(GetServerTimeAt(1999)));
    EXPECT_EQ("03-10-2007 00:00:01", Text(GetServerTimeAt(3500)));
    // The tick count wraps around.
    SetServerTime(Make(2007, 3, 9, 12, 0, 0), 0xFFFFFC18u);   // 1000 ms before the wrap
    // The elapsed time spans the wrap: 1000 ms before it and 2000 after make three seconds.
    EXPECT_EQ("03-09-2007 12:00:03", Text(GetServerTimeAt(2000)));

    SetServerTime(Make(2007, 3, 9, 12, 0, 0), GetClockTicks());
    CDateTime now = GetServerTimeNow();
    EXPECT_EQ(2007, now.year);
    EXPECT_EQ(12, now.hour);
    EXPECT_EQ(0, now.minute);
}

TEST(DateTime, DurationsAsRecordAndText)
{
    CDateTime d = SecondsToDateTime(183600);
    EXPECT_EQ(0, d.year);
    EXPECT_EQ(0, d.month);
    EXPECT_EQ(2, d.day);
    EXPECT_EQ(3, d.hour);
    EXPECT_EQ(0, d.minute);
    EXPECT_EQ(0, d.second);
    d = SecondsToDateTime(3 * 86400 + 4 * 3600 + 5 * 60 + 6);
    EXPECT_EQ(3, d.day);
    EXPECT_EQ(4, d.hour);
    EXPECT_EQ(5, d.minute);
    EXPECT_EQ(6, d.second);
    // The day field is one byte and stops at 255; a plain cut of 300 would give 44.
    EXPECT_EQ(255, SecondsToDateTime(300 * 86400).day);
    EXPECT_EQ(0, SecondsToDateTime(-5).second);

    struct Case
    {
        int seconds;
        const char* text;
    };
    // Parts that are zero are left out, and seconds are padded to two places, hence the double
    // space in the 65-second text. The 300-day case shows that the text is not held to the
    // record's limit of 255.
    const Case cases[] = {
        {183600, "2 days 3hr. "},
        {65, "1min  5sec "},
        {86400, "1 days "},
        {3 * 86400 + 4 * 3600 + 5 * 60 + 16, "3 days 4hr. 5min 16sec "},
        {300 * 86400, "300 days "},
        {0, ""},
        {-30, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Duration(c.seconds)) << c.seconds;

    char tiny[8];
    EXPECT_STREQ("2 days ", FormatDuration(tiny, sizeof(tiny), 183600));
}

TEST(DateTime, FormatsIntoATextBuffer)
{
    TextBuffer buffer;
    EXPECT_EQ(nullptr, Make(2007, 3, 9, 8, 5, 2).Format(buffer, 0));
    buffer.Allocate(20);
    EXPECT_STREQ("03-09-2007 08:05:02", Make(2007, 3, 9, 8, 5, 2).Format(buffer, 0));
    EXPECT_STREQ("03-09-2007 08:05", Make(2007, 3, 9, 8, 5, 2).Format(buffer, 1));
    // Room for 10 characters and the zero, so the text is cut after the date.
    buffer.Allocate(11);
    EXPECT_STREQ("03-09-2007", Make(2007, 3, 9, 8, 5, 2).Format(buffer, 0));
}
