/*
 * Runs a scroll bar whose place is read from its owner's coordinates on every use, so it follows
 * the owner without being told. The item counts give the scroll range, and the thumb's pixel
 * offset and the scroll position are converted into each other through that range and the thumb's
 * travel. Mouse messages change the arrow states, the drag and the position, and Render draws from
 * those fields. The pictures are optional, so LoadImages may leave some null and drawing skips
 * them.
 */
#include "interface/UiButtonScrollBar.h"

#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

namespace {

// Stands in for a missing owner coordinate, so BarLeft and BarTop can dereference without a test
// and the bar sits at its plain offsets.
const int32_t kNoOwner = 0;

} // namespace

// The owner's coordinates are kept as pointers and must outlive the bar. Travel is the track less
// the thumb: a track of 200 with a thumb of 40 leaves 160. It is computed only here.
CUiButtonScrollBar::CUiButtonScrollBar(CGameData* archive, const int32_t* ownerX, const int32_t* ownerY,
                                       int newXOffset, int newYOffset, int newWidth, int newThumbLength,
                                       int newItemCount, int newVisibleCount, int newTrackLength)
    : xOffset(newXOffset), yOffset(newYOffset), itemCount(newItemCount), visibleCount(newVisibleCount),
      trackLength(newTrackLength), travel(newTrackLength - newThumbLength), width(newWidth),
      thumbLength(newThumbLength), ownerX_(ownerX != nullptr ? ownerX : &kNoOwner),
      ownerY_(ownerY != nullptr ? ownerY : &kNoOwner)
{
    archive_ = archive;
}

CUiButtonScrollBar::~CUiButtonScrollBar()
{
    DeleteDeviceObjects();
}

void CUiButtonScrollBar::LoadImages(const char* thumbName, const char* trackName, const char* upPrefix,
                                    const char* downPrefix)
{
    // Pictures already made are left alone, so a second call fills in only what is still absent.
    if (thumbName != nullptr && thumb == nullptr)
        thumb = CreateOptionalImage(this, thumbName);
    if (trackName != nullptr && track == nullptr)
        track = CreateOptionalImage(this, trackName);
    for (int state = 0; state < 4; ++state)
    {
        char name[80];
        if (upPrefix != nullptr && upArrow[state] == nullptr)
        {
            // The state digit completes the name: a prefix "up" asks for up0 to up3.
            std::snprintf(name, sizeof name, "%s%d", upPrefix, state);
            upArrow[state] = CreateOptionalImage(this, name);
        }
        if (downPrefix != nullptr && downArrow[state] == nullptr)
        {
            std::snprintf(name, sizeof name, "%s%d", downPrefix, state);
            downArrow[state] = CreateOptionalImage(this, name);
        }
    }
}

// Visits all ten picture pointers, null ones included, so the step must cope with null. They are
// passed by reference, which lets a step change the member itself.
template <typename Step>
static void ForEachPicture(CUiButtonScrollBar& bar, Step step)
{
    step(bar.thumb);
    step(bar.track);
    for (CUiImage*& image : bar.upArrow)
        step(image);
    for (CUiImage*& image : bar.downArrow)
        step(image);
}

int32_t CUiButtonScrollBar::RestoreDeviceObjects()
{
    ForEachPicture(*this, [](CUiImage*& image) {
        if (image != nullptr)
            image->RestoreDeviceObjects();
    });
    return 0;
}

int32_t CUiButtonScrollBar::InvalidateDeviceObjects()
{
    ForEachPicture(*this, [](CUiImage*& image) {
        if (image != nullptr)
            image->InvalidateDeviceObjects();
    });
    return 0;
}

int32_t CUiButtonScrollBar::DeleteDeviceObjects()
{
    ForEachPicture(*this, [](CUiImage*& image) { DeleteWindowImage(image); });
    return 0;
}

int CUiButtonScrollBar::ScrollRange() const
{
    const int range = itemCount - visibleCount;
    // When everything fits on the page the range is 0, not negative.
    return range > 0 ? range : 0;
}

void CUiButtonScrollBar::SetItemCount(int newItemCount, int newVisibleCount)
{
    itemCount = newItemCount;
    visibleCount = newVisibleCount;
    // The position is kept and the thumb is moved to suit the new range: with travel 160 and
    // position 5, growing the range from 20 to 40 moves the thumb from 40 to 20.
    thumbOffset = OffsetForPosition(position);
}

void CUiButtonScrollBar::ScrollToStart()
{
    thumbOffset = 0;
    position = 0;
}

void CUiButtonScrollBar::ScrollToEnd()
{
    position = ScrollRange();
    // With nothing to scroll the thumb stays at the top.
    thumbOffset = ScrollRange() != 0 ? travel : 0;
}

int CUiButtonScrollBar::PositionForOffset(float offset) const
{
    if (travel == 0)
        return 0;
    // The float operand keeps the division from being a whole-number one, and the cast then cuts
    // the fraction: range 20, offset 44 and travel 160 give 5.5, so position 5.
    return static_cast<int>(ScrollRange() * offset / travel);
}

int CUiButtonScrollBar::OffsetForPosition(int newPosition) const
{
    const int range = ScrollRange();
    // The inverse of PositionForOffset, in whole numbers: position 5 with travel 160 and range 20
    // gives offset 40. The test avoids dividing by zero.
    return range != 0 ? newPosition * travel / range : 0;
}

int CUiButtonScrollBar::HitTest(int px, int py, int part) const
{
    const int left = BarLeft(), top = BarTop();
    // Both edges count as inside, here and in the vertical tests.
    if (px < left || px > left + width)
        return 0;
    switch (part)
    {
    case kUpArrow:
        return top <= py && py <= top + upHeight;
    case kDownArrow:
    {
        // Hit where it is drawn: below the whole track.
        const int start = top + upHeight + trackLength;
        return start <= py && py <= start + downHeight;
    }
    case kThumb:
        return top + thumbOffset <= py && py <= top + thumbOffset + thumbLength;
    default:
        return 0;
    }
}

void CUiButtonScrollBar::Render()
{
    const float left = static_cast<float>(BarLeft());
    const int top = BarTop();
    // The track goes first so that the thumb stays visible on it.
    if (track != nullptr)
    {
        track->Move(left, static_cast<float>(top + upHeight));
        track->Render();
    }
    if (thumb != nullptr)
    {
        thumb->Move(left, static_cast<float>(top + upHeight + thumbOffset));
        thumb->Render();
    }
    // The state is the picture's index: 0 at rest, 1 under the pointer, 2 pressed. The bound
    // protects the array, since the field is public.
    if (upState < 4 && upArrow[upState] != nullptr)
    {
        upArrow[upState]->Move(left, static_cast<float>(top));
        upArrow[upState]->Render();
    }
    if (downState < 4 && downArrow[downState] != nullptr)
    {
        downArrow[downState]->Move(left, static_cast<float>(top + upHeight + trackLength));
        downArrow[downState]->Render();
    }
}

int CUiButtonScrollBar::WndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    const POINT p = UiMousePoint(lParam);
    switch (message)
    {
    case WM_MOUSEMOVE:
        // Each move clears both arrows first, so an arrow the pointer has left falls back to its
        // rest picture.
        upState = downState = 0;
        if (dragging)
        {
            // Leaving the bar sideways freezes the thumb but does not end the drag; it goes on
            // when the pointer returns with the button still down.
            if (p.x < BarLeft() || p.x > BarLeft() + width)
                return kPassed;
            const int t = p.y - grabOffset;
            const int start = BarTop() + upHeight;
            if (t >= start && t <= start + travel)
            {
                thumbOffset = t - BarTop();
                position = PositionForOffset(static_cast<float>(thumbOffset));
            }
            else if (t > start + travel)
                ScrollToEnd();
            else
                ScrollToStart();
        }
        else if (HitTest(p.x, p.y, kUpArrow))
            upState = 1;
        else if (HitTest(p.x, p.y, kDownArrow))
            downState = 1;
        return kPassed;
    case WM_LBUTTONDOWN:
        // The thumb is tested first, so it wins where it shares a pixel with an arrow.
        if (HitTest(p.x, p.y, kThumb))
        {
            dragging = 1;
            // Remembers how far below the thumb's top it was gripped, so the thumb does not jump
            // to the pointer: bar top 100, offset 40 and a press at 150 give 10.
            grabOffset = p.y - (BarTop() + thumbOffset);
            return kConsumed;
        }
        if (HitTest(p.x, p.y, kUpArrow))
        {
            upState = 2;
            return kConsumed;
        }
        if (HitTest(p.x, p.y, kDownArrow))
        {
            downState = 2;
            return kConsumed;
        }
        return kPassed;
    case WM_LBUTTONUP:
        // Ends the drag wherever the pointer is, and passes the release on so that other windows
        // can see it too.
        dragging = 0;
        return kPassed;
    default:
        return kPassed;
    }
}
