/*
 * Keeps a scroll position for a list and converts between it, the thumb's place and the clicked
 * line. The owner sets the geometry with Configure and SetListArea and the length with
 * SetItemCount, then passes mouse input in and reads position and selectedLine back. Press, move
 * and release share dragging and anchorY.
 */
#include "windows/community/ListScroll.h"

#include "interface/HudCanvas.h"
#include "windows/community/ScrollSteps.h"

void CListScroll::Configure(int newX, int newY, int newTrackLength, int newVisibleLines, int newThumbWidth,
                            int newThumbLength)
{
    x = newX;
    y = newY;
    trackLength = newTrackLength;
    visibleLines = newVisibleLines;
    thumbWidth = newThumbWidth;
    thumbLength = newThumbLength;
}

void CListScroll::SetListArea(int left, int top, int right, int bottom)
{
    listLeft = left;
    listTop = top;
    listRight = right;
    listBottom = bottom;
}

// The extra 1 lets the list scroll one line past its end: 20 items with 11 visible lines give a
// range of 10.
void CListScroll::SetItemCount(int count)
{
    scrollRange = count + 1 - visibleLines;
    if (scrollRange < 0)
        scrollRange = 0;
    // A list that shrank must not leave its thumb below the track and its rows empty.
    if (position > scrollRange)
        position = scrollRange;
}

void CListScroll::Reset()
{
    selectedLine = -1;
    dragging = 0;
    position = 0;
    anchorY = 0;
}

// Pixels per line: a track of 188 with a thumb of 38 and a range of 10 gives 15. A zero range
// gives 0, which keeps the thumb at the top.
float CListScroll::Step() const
{
    return scrollRange != 0 ? float(trackLength - thumbLength) / float(scrollRange) : 0.0f;
}

int CListScroll::ThumbY() const
{
    return y + int(Step() * float(position));
}

bool CListScroll::InListArea(int px, int py) const
{
    return listLeft < px && px < listRight && listTop < py && py < listBottom;
}

int CListScroll::MouseMove(int, int py)
{
    const float step = Step();
    if (!dragging || scrollRange <= 0 || step <= 0.0f)
        return kPassed;
    FollowThumbDrag(py, anchorY, step, position, scrollRange);
    return kConsumed;
}

// Grabbing the thumb is consumed, but picking a line returns kPassed, so the owner must compare
// selectedLine afterwards.
int CListScroll::ButtonDown(int px, int py)
{
    const int tx = ThumbX(), ty = ThumbY();
    if (tx < px && px < tx + thumbWidth && ty < py && py < ty + thumbLength) {
        dragging = 1;
        anchorY = py;
        return kConsumed;
    }
    // An area lower than its lines names no line.
    const int lineHeight = visibleLines > 0 ? (listBottom - listTop) / visibleLines : 0;
    if (InListArea(px, py) && lineHeight > 0) {
        const int line = (py - listTop) / lineHeight;
        if (line >= 0 && line < visibleLines)
            selectedLine = line + position;
    }
    return kPassed;
}

int CListScroll::ButtonUp()
{
    dragging = 0;
    return kPassed;
}

int CListScroll::Wheel(int delta, int cursorX, int cursorY)
{
    if (!InListArea(cursorX, cursorY))
        return kPassed;
    StepByWheel(delta, position, scrollRange);
    return kConsumed;
}

void CListScroll::Render(CHudCanvas& canvas, const char* thumbName) const
{
    canvas.DrawImage("scrline0", float(x), float(y));
    canvas.DrawImage("scrline1", float(x), float(y + 3), 0xFFFFFFFF, nullptr, 1.0f, float(trackLength - 6));
    canvas.DrawImage("scrline2", float(x), float(y + trackLength - 3));
    canvas.DrawImage(thumbName, float(ThumbX()), float(ThumbY()));
}
