/*
 * Tracks hover and press for buttons whose rectangles may overlap, so one point can hit two of
 * them. Each pointer event recomputes the pictures from the position and the remembered presses.
 * On release, OnLeftUp must run before EndPress, or no button would show pressed.
 */
#include "frontend/TutorialButtons.h"

namespace
{
void TutorialButtonCorner(const TutorialLayout& l, int button, int* x, int* y)
{
    switch (button) {
    case kTutorialStart: *x = l.startX, *y = l.startY; break;
    case kTutorialNext: *x = l.nextX, *y = l.nextY; break;
    default: *x = l.skipX, *y = l.skipY; break;
    }
}
}  // namespace

bool TutorialButtons::Hit(const TutorialLayout& layout, int button, int x, int y)
{
    int left = 0, top = 0;
    TutorialButtonCorner(layout, button, &left, &top);
    return x >= left && x <= left + kTutorialButtonWidth && y >= top && y <= top + kTutorialButtonHeight;
}

void TutorialButtons::OnMove(const TutorialLayout& layout, int x, int y)
{
    for (int b = 0; b < kTutorialButtonCount; ++b)
        state[b] = !Hit(layout, b, x, y) ? 0u : pressed[b] == 1 ? 2u : 1u;
}

void TutorialButtons::OnLeftDown(const TutorialLayout& layout, int x, int y)
{
    // Refreshes the pictures first, so the loop presses only what this point hits.
    OnMove(layout, x, y);
    for (int b = 0; b < kTutorialButtonCount; ++b)
        if (state[b] == 1) {
            state[b] = 2;
            pressed[b] = 1;
        }
}

void TutorialButtons::EndPress()
{
    // The pictures stay as they are until the next OnMove or Reset.
    for (uint32_t& p : pressed)
        p = 0;
}

void TutorialButtons::Reset()
{
    for (int b = 0; b < kTutorialButtonCount; ++b)
        state[b] = pressed[b] = 0;
}
