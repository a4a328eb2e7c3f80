/*
 * Draws a scrolling list of text lines and turns mouse messages into a hovered line, a clicked
 * line and a scroll position. The owner sets pictures, scroll bar and item count, adds the
 * entries, and reads the choice through ClickedEntry. position, the first visible line, and
 * thumbOffset, the thumb's distance from the track's top, describe the same scroll state, so
 * dragging, the wheel and the jumps to either end set both. Moves and presses set the hover, and a
 * release on the hovered line makes it the clicked one.
 */
#include "windows/items/ListBox.h"

#include "interface/HudCanvas.h"
#include "interface/UiGeometry.h"

#include <cstdio>

namespace {
// These are the values of WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEWHEEL.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;
constexpr uint32_t kWheel = 0x020A;
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

CListBox::CListBox(CNodeBase* parent, CGameData* archive) : CUiWindow(parent)
{
    archive_ = archive;
}

CListBox::~CListBox() = default;

CHudCanvas* CListBox::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

// A null name is stored as an empty string, and a name too long for its field is cut.
void CListBox::SetImageNames(const char* backgroundPicture, const char* highlightPicture, const char* thumbPicture)
{
    std::snprintf(backgroundName, sizeof backgroundName, "%s", backgroundPicture != nullptr ? backgroundPicture : "");
    std::snprintf(highlightName, sizeof highlightName, "%s", highlightPicture != nullptr ? highlightPicture : "");
    std::snprintf(thumbName, sizeof thumbName, "%s", thumbPicture != nullptr ? thumbPicture : "");
}

int32_t CListBox::InitDeviceObjects()
{
    // A second call (after a lost device) only sets the same fonts again, which the canvas
    // keeps: nothing is made twice.
    if (CHudCanvas* canvas = Canvas())
        for (int line = 0; line < visibleLines; ++line)
            canvas->SetTextFont(firstSlot + line, kFontSize, kFontFlags, 1, kTextWidth, kTextHeight);
    return 0;
}

int32_t CListBox::RestoreDeviceObjects()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return 0;
    int width = 0, height = 0;
    // A picture that cannot be measured keeps the former size. The background's size also limits
    // where the wheel and presses work.
    if (canvas->ImageSize(highlightName, &width, &height)) {
        highlightWidth = width;
        highlightHeight = height;
    }
    if (canvas->ImageSize(backgroundName, &width, &height)) {
        backgroundWidth = width;
        backgroundHeight = height;
    }
    return 0;
}

int32_t CListBox::InvalidateDeviceObjects()
{
    return 0;
}

int32_t CListBox::DeleteDeviceObjects()
{
    // The entries go with the device objects, while itemCount and the scroll state stay. The owner
    // has to add the entries again afterwards.
    entries.clear();
    return 0;
}

void CListBox::AddEntry(int32_t value, const char* entryText)
{
    ListBoxEntry entry;
    entry.value = value;
    std::snprintf(entry.text, sizeof entry.text, "%s", entryText != nullptr ? entryText : "");
    entries.push_back(entry);
}

void CListBox::PlaceTrack()
{
    trackTop = y + trackYOffset;
    // Centres the thumb on the track's line: a track offset of 200 and a thumb 10 wide give x +
    // 195.
    thumbX = x + trackXOffset - thumbWidth / 2;
}

void CListBox::SetScrollBar(int newTrackXOffset, int newTrackYOffset, int trackLength, int newThumbWidth,
                            int newThumbHeight)
{
    trackXOffset = newTrackXOffset;
    trackYOffset = newTrackYOffset;
    thumbWidth = newThumbWidth;
    thumbHeight = newThumbHeight;
    // The thumb's top can move only this far: a track of 120 with a thumb of 20 leaves 100.
    travel = trackLength - newThumbHeight;
    PlaceTrack();
}

// The count is kept apart from the entries: LineAt and scrolling use it, while drawing runs over
// the entries. The two must agree.
void CListBox::SetItemCount(int count, int newVisibleLines, int newLineWidth, int newLineHeight)
{
    const bool newLines = newVisibleLines != visibleLines;
    itemCount = count;
    visibleLines = newVisibleLines;
    lineWidth = newLineWidth;
    lineHeight = newLineHeight;
    // Goes negative when all lines fit, such as 5 - 8 = -3. GetScrollRange turns that into 0, so
    // read the range through it.
    scrollRange = count - newVisibleLines;
    // More lines than before need their slots' font too.
    if (newLines)
        InitDeviceObjects();
}

void CListBox::Move(int newX, int newY)
{
    x = newX;
    y = newY;
    PlaceTrack();
    // Moving the list also scrolls it back to the first line.
    position = 0;
    thumbOffset = 0;
}

int CListBox::GetScrollRange() const
{
    return scrollRange > 0 ? scrollRange : 0;
}

int CListBox::GetScrollOffsetForValue(float offset) const
{
    // No travel (before SetScrollBar, or a thumb as long as its track): the first line.
    if (travel == 0)
        return 0;
    return static_cast<int>(GetScrollRange() * offset / travel);
}

int CListBox::GetValueForScrollOffset(int newPosition) const
{
    const int range = GetScrollRange();
    return range != 0 ? newPosition * travel / range : 0;
}

void CListBox::ScrollToEnd()
{
    // A list that cannot scroll keeps its thumb at the top of the track.
    thumbOffset = GetScrollRange() != 0 ? travel : 0;
    position = GetScrollRange();
}

void CListBox::ScrollToStart()
{
    thumbOffset = 0;
    position = 0;
}

int CListBox::LineAt(int mouseY) const
{
    // Without a line height (before SetItemCount) no line is under any point.
    if (itemCount < position || lineHeight <= 0)
        return -1;
    const int line = position + (mouseY - y) / lineHeight;
    return line < itemCount ? line : -1;
}

bool CListBox::StrictlyInside(int px, int py) const
{
    return PointInRect(px, py, x, y, backgroundWidth, backgroundHeight) != 0;
}

const ListBoxEntry* CListBox::ClickedEntry() const
{
    // Null before the first click, and also when the clicked index no longer has an entry.
    return clicked >= 0 && clicked < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(clicked)] : nullptr;
}

int CListBox::RenderList()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return -1;
    canvas->DrawImage(backgroundName, static_cast<float>(x), static_cast<float>(y));
    if (itemCount < position)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        // a is the row on screen. It selects the text slot too, so visibleLines slots serve a list
        // of any length.
        const int a = static_cast<int>(i) - position;
        if (a < 0)
            continue;
        if (a >= visibleLines)
            break;
        const float lineX = static_cast<float>(x + 3);
        const float lineY = static_cast<float>(y + a * lineHeight + 4);
        if (static_cast<int>(i) == hover)
            canvas->DrawImage(highlightName, lineX, lineY);
        canvas->DrawTextLine(firstSlot + a, lineX, lineY, entries[i].text, kWhite);
    }
    canvas->DrawImage(thumbName, static_cast<float>(thumbX), static_cast<float>(trackTop + thumbOffset));
    return 1;
}

bool CListBox::InBackground(int px, int py) const
{
    return x <= px && px <= x + backgroundWidth && y <= py && py <= y + backgroundHeight;
}

bool CListBox::OnVisibleLine(int px, int py) const
{
    if (px < x || px > x + lineWidth)
        return false;
    for (int k = 0; k < visibleLines; ++k)
        if (y + k * lineHeight <= py && py <= y + (k + 1) * lineHeight)
            return true;
    return false;
}

void CListBox::UpdateHover(int px, int py)
{
    // Reset first, so a point outside the lines or below the last item leaves no line highlighted.
    hover = -1;
    if (OnVisibleLine(px, py)) {
        const int line = LineAt(py);
        if (line != -1)
            hover = line;
    }
}

void CListBox::MousePoint(intptr_t lParam, int* px, int* py) const
{
    int32_t dx = 0, dy = 0;
    DecodeMousePoint(lParam, &dx, &dy);
    *px = dx;
    *py = dy;
    if (host.mirrorPoint)
        host.mirrorPoint(px, py);
}

int CListBox::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int px = 0, py = 0;
    switch (message) {
    case kMouseMove: {
        MousePoint(lParam, &px, &py);
        // The thumb follows only while the pointer is within 5 pixels of it sideways. Farther out
        // it stays put, but the drag goes on when the pointer returns.
        if (dragging && thumbX - 5 <= px && px <= thumbX + thumbWidth + 5) {
            // Taking off the grab point keeps the thumb from jumping under the pointer. With
            // trackTop 50, grabOffset 4 and py 104, t is 100 and the thumb offset 50.
            const int t = py - grabOffset;
            if (t < trackTop)
                ScrollToStart();
            else if (t <= trackTop + travel) {
                thumbOffset = t - trackTop;
                position = GetScrollOffsetForValue(static_cast<float>(thumbOffset));
            } else
                ScrollToEnd();
        }
        UpdateHover(px, py);
        return kConsumed;
    }
    case kLeftDown: {
        MousePoint(lParam, &px, &py);
        // The thumb is tested before the lines, and only a press on it is consumed. Presses on the
        // list set the hover and are passed on.
        const int thumbTop = trackTop + thumbOffset;
        if (thumbX < px && px < thumbX + thumbWidth && thumbTop < py && py < thumbTop + thumbHeight) {
            dragging = 1;
            grabOffset = py - thumbTop;
            return kConsumed;
        }
        if (InBackground(px, py))
            UpdateHover(px, py);
        return kPassed;
    }
    case kLeftUp: {
        MousePoint(lParam, &px, &py);
        dragging = 0;
        if (OnVisibleLine(px, py)) {
            // A click counts only when the release is on the hovered line; otherwise the highlight
            // goes and the former choice stays.
            if (hover != -1 && LineAt(py) == hover)
                clicked = hover;
            else
                hover = -1;
        }
        return kPassed;
    }
    case kWheel: {
        // The wheel's point is the cursor's, not the message's.
        if (!host.cursorPoint || !host.cursorPoint(&px, &py))
            return kPassed;
        if (host.mirrorPoint)
            host.mirrorPoint(&px, &py);
        if (!InBackground(px, py))
            return kPassed;
        // The upper half of the low 32 bits holds the signed wheel delta. Negative values scroll
        // down, and each message moves one line whatever its size.
        const int16_t delta = static_cast<int16_t>((static_cast<uint64_t>(wParam) >> 16) & 0xFFFF);
        if (delta < 0) {
            // The step is taken inside the test, so position may pass the end for a moment;
            // ScrollToEnd then sets it back to the last valid value.
            if (++position > GetScrollRange())
                ScrollToEnd();
            else
                thumbOffset = GetValueForScrollOffset(position);
        } else if (delta > 0) {
            if (--position < 0)
                ScrollToStart();
            else
                thumbOffset = GetValueForScrollOffset(position);
        }
        return kConsumed;
    }
    default:
        return kPassed;
    }
}
