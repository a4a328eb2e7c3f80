#pragma once
// The position arithmetic the portable list scroll bar and the music player's volume
// slider share: a dragged thumb moves the position by the whole steps the pointer went
// from where it was grabbed, and a wheel notch moves it by one. Both keep the position
// within 0..range. Portable: no Windows header.

// Follows the pointer of a dragged thumb along its axis: `point` is the pointer's
// coordinate, `anchor` the one the last whole step was taken at (moved on with each step),
// `step` the track pixels of one position. The position never leaves 0..range.
inline void FollowThumbDrag(int point, int& anchor, float step, int& position, int range)
{
    const int lines = int(float(point - anchor) / step);
    if (lines == 0)
        return;
    position += lines;
    position = position < 0 ? 0 : position > range ? range : position;
    anchor = point;
}

// One wheel notch: towards the end for a negative delta, towards the start for a
// positive one, never past either.
inline void StepByWheel(int delta, int& position, int range)
{
    if (delta < 0 && position < range)
        ++position;
    else if (delta > 0 && position > 0)
        --position;
}
