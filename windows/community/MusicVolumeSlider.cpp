/*
 * Turns thumb drags and wheel turns into a new position and draws the thumb where that position
 * falls on the track. A press on the thumb stores the anchor, moves then adjust the position from
 * it, and a release ends the drag. Configure and SetItemCount must come first: without a range the
 * step is 0 and the thumb cannot be dragged.
 */
#include "windows/community/MusicVolumeSlider.h"

#include "interface/HudCanvas.h"
#include "windows/community/ScrollSteps.h"

void CMusicVolumeSlider::Configure(int newX, int newY, int newTrackLength, int newThumbWidth, int newThumbHeight,
                                   const char* newThumbName)
{
    x = newX;
    y = newY;
    trackLength = newTrackLength;
    thumbWidth = newThumbWidth;
    thumbHeight = newThumbHeight;
    thumbName = newThumbName;
}

void CMusicVolumeSlider::SetWheelArea(int left, int top, int right, int bottom)
{
    wheelLeft = left;
    wheelTop = top;
    wheelRight = right;
    wheelBottom = bottom;
}

void CMusicVolumeSlider::SetItemCount(int count)
{
    scrollRange = count < 0 ? 0 : count;
}

// Pixels per position: a track of 110, a thumbHeight of 10 and a range of 50 give 2. A zero range
// answers 0 instead of dividing by it.
float CMusicVolumeSlider::Step() const
{
    // The thumb's long side runs along the track.
    return scrollRange != 0 ? float(trackLength - thumbHeight) / float(scrollRange) : 0.0f;
}

int CMusicVolumeSlider::ThumbX() const
{
    return x + int(Step() * float(position));
}

int CMusicVolumeSlider::MouseMove(int px, int)
{
    const float step = Step();
    if (!dragging || scrollRange <= 0 || step <= 0.0f)
        return kPassed;
    FollowThumbDrag(px, anchorX, step, position, scrollRange);
    return kConsumed;
}

int CMusicVolumeSlider::ButtonDown(int px, int py)
{
    const int tx = ThumbX(), ty = ThumbY();
    // The edges do not count: with tx 10 and width 8, px hits from 11 to 17.
    if (tx < px && px < tx + thumbWidth && ty < py && py < ty + thumbHeight) {
        dragging = 1;
        anchorX = px;
        return kConsumed;
    }
    return kPassed;
}

int CMusicVolumeSlider::ButtonUp()
{
    dragging = 0;
    return kPassed;
}

int CMusicVolumeSlider::Wheel(int delta, int cursorX, int cursorY)
{
    if (!(wheelLeft < cursorX && cursorX < wheelRight && wheelTop < cursorY && cursorY < wheelBottom))
        return kPassed;
    StepByWheel(delta, position, scrollRange);
    return kConsumed;
}

void CMusicVolumeSlider::Render(CHudCanvas& canvas) const
{
    canvas.DrawImage(thumbName, float(ThumbX()), float(ThumbY()));
}
