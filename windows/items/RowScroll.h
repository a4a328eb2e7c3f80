#pragma once
// The rows and scroll bar of a window that shows a few rows of a longer list (the
// warehouse's grid rows and log lines, the skill shop's and the item shop's goods): the
// first row shown, kept within the list's range; the screen row under a point; the thumb's
// place on its track and its drag; the mouse wheel over the list. Each window keeps its own
// rule for the range and for the thumb's travel (the windows' scroll bars differ in that);
// the state and the mechanics they share live here. Portable.
#include <cstdint>

class CRowScroll
{
public:
    // The thumb held with the mouse: the press starts it at a y, each move measures from
    // the last point the window took.
    struct ThumbDrag
    {
        void Begin(int y)
        {
            held = 1;
            lastY = y;
        }
        void End() { held = 0; }
        // Pixels moved since the last point; that point becomes the new one.
        int TakePixels(int y);
        // Whole rows of `step` pixels moved since the last point; the last point moves only
        // when at least one row was taken, so slow moves add up. 0 for a step of 0 or less.
        int TakeRows(int y, int step);

        int held = 0;
        int lastY = 0;
    };

    // Shows `row` first, clamped into [0, last] (a negative last counts as 0).
    void SetFirst(int row, int last);
    // Moves the first row by `rows` within [0, last].
    void Step(int rows, int last) { SetFirst(first + rows, last); }
    void Reset()
    {
        first = 0;
        thumb = 0;
    }
    // The list entry on a screen row: first + row, -1 for no row.
    int EntryAt(int screenRow) const { return screenRow < 0 ? -1 : first + screenRow; }

    // The wheel's rows: toward the user (a negative delta) one row on, away one row back.
    static int WheelRows(intptr_t delta) { return delta < 0 ? 1 : (delta > 0 ? -1 : 0); }
    // The screen row r (0 .. rows - 1) with top + height r < y < top + height (r + 1):
    // both borders strict, so a point on the line between two rows is on neither; -1 then
    // and outside the rows.
    static int ScreenRowAt(int y, int top, int height, int rows);
    // travel x row / range in integers, 0 while the list cannot scroll.
    static int ProportionalThumb(int row, int range, int travel);
    // The cursor's client point (read through the window host's cursorPoint, mirrored
    // through its mirrorPoint) lies strictly inside the rectangle: where the wheel counts.
    template <class Host>
    static bool CursorInside(const Host& host, int left, int right, int top, int bottom)
    {
        int x = 0, y = 0;
        if (!host.cursorPoint || !host.cursorPoint(&x, &y))
            return false;
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
        return left < x && x < right && top < y && y < bottom;
    }

    int first = 0;   // the list entry (or grid row) on screen row 0
    int thumb = 0;   // pixels down the track, for a window that keeps it apart from the row
};
