/*
 * Runs a scroll bar whose whole state is a position between 0 and scrollRange. SetItemCount sets
 * the range, Step converts it to pixels per line, and UpdateThumb places the thumb from both.
 * WndProc changes the position by dragging or by the wheel, and records a clicked list line in
 * selectedLine. The owner reads these fields and supplies the wheel area, without which neither
 * wheel nor line clicks respond.
 */
#include "interface/UiScrollBar.h"

#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

CUiScrollBar::CUiScrollBar(CNodeBase*, int newX, int newY, int newTrackLength, int newVisibleLines,
                           int newThumbWidth, int newThumbLength, const char* newThumbName, int newHorizontal)
    : visibleLines(newVisibleLines), x(newX), y(newY), trackLength(newTrackLength), thumbWidth(newThumbWidth),
      thumbLength(newThumbLength), horizontal(newHorizontal)
{
    if (newThumbName != nullptr)
        std::snprintf(thumbName, sizeof thumbName, "%s", newThumbName);
    // The range is still 0 here, so the thumb starts at the beginning of the track.
    UpdateThumb(horizontal);
}

CUiScrollBar::~CUiScrollBar()
{
    DeleteDeviceObjects();
}

int32_t CUiScrollBar::InitDeviceObjects()
{
    // Stays null when the archive has no such entry, which is why later uses test it; the track
    // pictures are made regardless.
    thumb = CreateOptionalImage(this, thumbName[0] != '\0' ? thumbName : kDefaultThumb);
    for (int i = 0; i < 3; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "scrline%d", i);
        lines[i] = CreateWindowImage(this, name);
    }
    return 0;
}

int32_t CUiScrollBar::RestoreDeviceObjects()
{
    if (thumb != nullptr)
        thumb->RestoreDeviceObjects();
    for (CUiImage* line : lines)
        if (line != nullptr)
            line->RestoreDeviceObjects();
    return 0;
}

int32_t CUiScrollBar::InvalidateDeviceObjects()
{
    if (thumb != nullptr)
        thumb->InvalidateDeviceObjects();
    for (CUiImage* line : lines)
        if (line != nullptr)
            line->InvalidateDeviceObjects();
    return 0;
}

int32_t CUiScrollBar::DeleteDeviceObjects()
{
    DeleteWindowImage(thumb);
    for (CUiImage*& line : lines)
        DeleteWindowImage(line);
    return 0;
}

void CUiScrollBar::SetWheelArea(int left, int top, int right, int bottom)
{
    wheelLeft = left;
    wheelTop = top;
    wheelRight = right;
    wheelBottom = bottom;
}

void CUiScrollBar::SetItemCount(int count)
{
    // Five items with ten visible lines give -4, raised to 0, which stops both dragging and the
    // wheel.
    scrollRange = count + 1 - visibleLines;
    if (scrollRange < 0)
        scrollRange = 0;
}

void CUiScrollBar::Reset()
{
    // Clears the selection and any drag but keeps scrollRange, so the item count need not be given
    // again.
    selectedLine = -1;
    dragging = 0;
    position = 0;
    anchorX = anchorY = 0;
}

float CUiScrollBar::Step() const
{
    // A track of 200 with a thumb of 20 and a range of 12 gives 180 / 12 = 15 pixels per line. At
    // position 12 the thumb is 180 pixels along and ends flush with the track.
    return scrollRange != 0 ? static_cast<float>(trackLength - thumbLength) / scrollRange : 0.0f;
}

void CUiScrollBar::UpdateThumb(int horizontalFlag)
{
    const float step = Step();
    if (horizontalFlag)
    {
        thumbY = y - 4;
        thumbX = x + static_cast<int32_t>(step * position);
    }
    else
    {
        thumbX = x - 4;
        thumbY = y + static_cast<int32_t>(step * position);
    }
}

void CUiScrollBar::Render()
{
    if (!horizontal)
    {
        if (lines[0] != nullptr)
        {
            lines[0]->Move(static_cast<float>(x), static_cast<float>(y));
            lines[0]->Render();
        }
        if (lines[1] != nullptr)
        {
            lines[1]->Move(static_cast<float>(x), static_cast<float>(y + 3));
            // The end pieces take 3 pixels each and the middle is stretched between them: for a
            // track of 100 they sit at y and y + 97, with a factor of 94 from y + 3.
            lines[1]->SetScale(1.0f, static_cast<float>(trackLength - 6));
            lines[1]->Render();
        }
        if (lines[2] != nullptr)
        {
            lines[2]->Move(static_cast<float>(x), static_cast<float>(y + trackLength - 3));
            lines[2]->Render();
        }
    }
    // Position is public and may have changed since the last message, so the thumb is placed
    // afresh at each draw.
    UpdateThumb(horizontal);
    if (thumb != nullptr)
    {
        thumb->Move(static_cast<float>(thumbX), static_cast<float>(thumbY));
        thumb->Render();
    }
}

bool CUiScrollBar::InWheelArea(POINT p) const
{
    return wheelLeft < p.x && p.x < wheelRight && wheelTop < p.y && p.y < wheelBottom;
}

int CUiScrollBar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    {
        const float step = Step();
        // A thumb as long as its track gives a step of 0, which must not reach the division below.
        if (!dragging || scrollRange <= 0 || step <= 0.0f)
            return kPassed;
        const POINT p = UiMousePoint(lParam);
        const int moved = horizontal ? p.x - anchorX : p.y - anchorY;
        const int lines = static_cast<int>(moved / step);
        // The anchor moves only when a whole line is crossed, so slow movement adds up. At 15
        // pixels per line, a move of 10 does nothing and 8 more make 18, which is one line.
        if (lines != 0)
        {
            position += lines;
            position = position < 0 ? 0 : position > scrollRange ? scrollRange : position;
            anchorX = p.x;
            anchorY = p.y;
        }
        return kConsumed;
    }
    case WM_LBUTTONDOWN:
    {
        const POINT p = UiMousePoint(lParam);
        // The hit test needs the thumb where the current position puts it, not where it was last
        // drawn.
        UpdateThumb(horizontal);
        if (thumbX < p.x && p.x < thumbX + thumbWidth && thumbY < p.y && p.y < thumbY + thumbLength)
        {
            dragging = 1;
            anchorX = p.x;
            anchorY = p.y;
            return kConsumed;
        }
        // A line height of 0 (no visible lines, or an area lower than them) names no line.
        const int lineHeight = visibleLines > 0 ? (wheelBottom - wheelTop) / visibleLines : 0;
        if (InWheelArea(p) && lineHeight > 0)
        {
            const int line = (p.y - wheelTop) / lineHeight;
            if (line >= 0 && line < visibleLines)
                selectedLine = line + position;
        }
        return kPassed;
    }
    case WM_LBUTTONUP:
        // Ends a drag wherever the button is released, and passes the message on so other windows
        // see the release too.
        dragging = 0;
        return kPassed;
    case WM_MOUSEWHEEL:
    {
        // A wheel message carries screen coordinates in lParam, so the cursor is asked for in
        // client pixels instead.
        if (!InWheelArea(UiCursorPoint()))
            return kPassed;
        // The high word is signed: 0xFF88 becomes -120 and scrolls forward. Only the sign counts,
        // so each message moves one line at most.
        const short delta = static_cast<short>(HIWORD(wParam));
        if (delta < 0 && position < scrollRange)
            ++position;
        else if (delta > 0 && position > 0)
            --position;
        return kConsumed;
    }
    default:
        return kPassed;
    }
}
