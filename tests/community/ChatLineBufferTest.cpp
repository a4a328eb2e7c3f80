// The 200-slot ring of chat lines: dropping the oldest, the view that keeps its distance
// from the newest line, scrolling limits and the thumb conversions.
#include "windows/community/ChatLineBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds the lines from..to, both ends included. The number serves as text and as colour, so either
// one identifies a line later. Into an empty buffer starting at 1, line n lands in slot (n - 1) %
// 200. The string is a temporary that dies with the statement, so reading the text back relies on
// Add keeping its own copy.
void AddNumbered(CChatLineBuffer& buffer, int from, int to)
{
    for (int i = from; i <= to; ++i)
        buffer.Add(("line " + std::to_string(i)).c_str(), uint32_t(i));
}

} // namespace

TEST(ChatLineBuffer, TheTwoHundredthLineDropsTheFirstAndTheCountStaysAt199)
{
    CChatLineBuffer buffer;
    AddNumbered(buffer, 1, 199);
    EXPECT_EQ(199, buffer.Count());
    EXPECT_EQ(0, buffer.OldestIndex());
    EXPECT_EQ(199, buffer.WriteIndex());
    EXPECT_STREQ("line 1", buffer.TextAt(buffer.OldestIndex()));

    AddNumbered(buffer, 200, 200);
    EXPECT_EQ(199, buffer.Count());
    EXPECT_EQ(1, buffer.OldestIndex());
    EXPECT_EQ(0, buffer.WriteIndex());
    EXPECT_STREQ("line 2", buffer.TextAt(buffer.OldestIndex()));
    EXPECT_STREQ("line 200", buffer.TextAt(199));
    EXPECT_EQ(199, buffer.ViewIndex()) << "the view stays on the newest line";

    AddNumbered(buffer, 201, 450);
    EXPECT_EQ(199, buffer.Count());
    EXPECT_STREQ("line 450", buffer.TextAt(buffer.ViewIndex()));
    EXPECT_EQ(uint32_t(450), buffer.ColorAt(buffer.ViewIndex()));
    // The walk from the view to the oldest line meets 199 lines, newest first.
    int seen = 0;
    // The end is tested after the comparison, so the oldest line is counted too. The walk covers
    // slots 49 to 0, then 199 to 51: 50 + 149 = 199 lines.
    for (int index = buffer.ViewIndex();; index = CChatLineBuffer::Older(index)) {
        EXPECT_EQ("line " + std::to_string(450 - seen), buffer.TextAt(index));
        ++seen;
        if (index == buffer.OldestIndex())
            break;
    }
    EXPECT_EQ(199, seen);
}

TEST(ChatLineBuffer, TheFirstLineTakesTheViewAndAOneLineBufferDoesNotScroll)
{
    CChatLineBuffer buffer;
    EXPECT_EQ(0, buffer.ScrollNewer());
    EXPECT_EQ(0, buffer.ScrollOlder());
    buffer.Add("only", 0x00FF00);
    EXPECT_EQ(0, buffer.ViewIndex());
    EXPECT_STREQ("only", buffer.TextAt(buffer.ViewIndex()));
    EXPECT_EQ(0, buffer.ScrollOlder());
    EXPECT_EQ(0, buffer.ScrollNewer());
    EXPECT_EQ(1, buffer.WriteIndex());
}

TEST(ChatLineBuffer, AViewScrolledBackKeepsItsDistanceWhenLinesArrive)
{
    CChatLineBuffer buffer;
    AddNumbered(buffer, 1, 20);
    for (int i = 0; i < 5; ++i)
        buffer.ScrollOlder();
    EXPECT_STREQ("line 15", buffer.TextAt(buffer.ViewIndex()));
    AddNumbered(buffer, 21, 21);
    EXPECT_STREQ("line 16", buffer.TextAt(buffer.ViewIndex())) << "still five lines behind the newest";
}

TEST(ChatLineBuffer, ScrollingStopsAtTheNewestAndTheOldestLine)
{
    CChatLineBuffer buffer;
    AddNumbered(buffer, 1, 3);
    for (int i = 0; i < 5; ++i)
        buffer.ScrollNewer();
    // The write slot holds no line, so the view has to stop one short of it: slot 2 with the write
    // index at 3.
    EXPECT_NE(buffer.WriteIndex(), buffer.ViewIndex());
    EXPECT_STREQ("line 3", buffer.TextAt(buffer.ViewIndex()));
    for (int i = 0; i < 5; ++i)
        buffer.ScrollOlder();
    EXPECT_EQ(buffer.OldestIndex(), buffer.ViewIndex());
    EXPECT_STREQ("line 1", buffer.TextAt(buffer.ViewIndex()));

    // Across the wrap from slot 0 to 199 as well.
    CChatLineBuffer wrapped;
    AddNumbered(wrapped, 1, 250);
    for (int i = 0; i < 300; ++i)
        wrapped.ScrollOlder();
    EXPECT_EQ(wrapped.OldestIndex(), wrapped.ViewIndex());
    EXPECT_STREQ("line 52", wrapped.TextAt(wrapped.ViewIndex()));
    for (int i = 0; i < 300; ++i)
        wrapped.ScrollNewer();
    EXPECT_STREQ("line 250", wrapped.TextAt(wrapped.ViewIndex()));
}

TEST(ChatLineBuffer, ThumbOffsets)
{
    CChatLineBuffer buffer;
    EXPECT_EQ(64, buffer.ThumbOffset(64, 6));
    buffer.Add("one", 0);
    EXPECT_EQ(64, buffer.ThumbOffset(64, 6)) << "one line: the thumb at the end";
    AddNumbered(buffer, 2, 3);
    EXPECT_EQ(64, buffer.ThumbOffset(64, 6)) << "no more lines than half the rows";
    AddNumbered(buffer, 4, 4);
    // Four lines, the view on the fourth: 64 / 4 x 4.
    EXPECT_EQ(64, buffer.ThumbOffset(64, 6));
    buffer.ScrollOlder();
    EXPECT_EQ(48, buffer.ThumbOffset(64, 6));
    buffer.ScrollOlder();
    buffer.ScrollOlder();
    // The view's place is counted from 1 at the oldest line, so the oldest of four gives 64 / 4 x
    // 1 = 16, not 0.
    EXPECT_EQ(16, buffer.ThumbOffset(64, 6));
    // 7 lines on a 64-pixel track: 64 / 7 x 2 = 18.28 -> 18.
    CChatLineBuffer seven;
    AddNumbered(seven, 1, 7);
    for (int i = 0; i < 5; ++i)
        seven.ScrollOlder();
    EXPECT_EQ(18, seven.ThumbOffset(64, 6));
}

TEST(ChatLineBuffer, TheThumbAtTheTrackEndShowsTheNewestLine)
{
    CChatLineBuffer buffer;
    AddNumbered(buffer, 1, 10);
    // A thumb at 64 works out as 64 / 6.4 = 10 lines past the oldest, one beyond the last, so the
    // result has to be held at the newest line.
    EXPECT_STREQ("line 10", buffer.TextAt(buffer.SetViewFromThumb(64, 64)));
    EXPECT_STREQ("line 1", buffer.TextAt(buffer.SetViewFromThumb(64, 0)));
    // 64 / 10 = 6.4 pixels a line: 32 / 6.4 = 5 -> the sixth line.
    EXPECT_STREQ("line 6", buffer.TextAt(buffer.SetViewFromThumb(64, 32)));
    // A single line: the view does not move.
    CChatLineBuffer one;
    one.Add("x", 0);
    EXPECT_EQ(0, one.SetViewFromThumb(64, 0));
}

TEST(ChatLineBuffer, IndicesOutsideTheRingGiveNothing)
{
    CChatLineBuffer buffer;
    buffer.Add("hello", 0x123456);
    for (int index : {-1, 200}) {
        EXPECT_EQ(nullptr, buffer.TextAt(index));
        EXPECT_EQ(0u, buffer.ColorAt(index));
        EXPECT_EQ(0, buffer.TextLengthAt(index));
        EXPECT_FALSE(CChatLineBuffer::IsValidIndex(index));
    }
    EXPECT_EQ(5, buffer.TextLengthAt(0));
    EXPECT_EQ(0, buffer.TextLengthAt(1)) << "an empty slot";
    EXPECT_TRUE(CChatLineBuffer::IsValidIndex(0));
    EXPECT_TRUE(CChatLineBuffer::IsValidIndex(199));
    buffer.Clear();
    EXPECT_EQ(0, buffer.Count());
    // Slot 0 is still a valid index after Clear, yet its text is null: a valid index alone does
    // not promise a text.
    EXPECT_EQ(nullptr, buffer.TextAt(0));
}
