#pragma once
// The tutorial's three buttons (start, next, skip): their hover and pressed pictures and the
// press-then-release rule. A button acts only when the left button went down on it and comes
// up on it again; a press elsewhere that is dragged over it shows the hover picture only.
// Portable.
#include "frontend/TutorialLayout.h"

#include <cstdint>

enum TutorialButton : int { kTutorialStart = 0, kTutorialNext = 1, kTutorialSkip = 2, kTutorialButtonCount = 3 };

struct TutorialButtons {
    // 0 plain, 1 hover, 2 pressed picture.
    uint32_t state[kTutorialButtonCount] = {0, 0, 0};
    // 1 after a left-button press on the button, until the release.
    uint32_t pressed[kTutorialButtonCount] = {0, 0, 0};

    static bool Hit(const TutorialLayout& layout, int button, int x, int y);

    // The pointer moved: hover on every button under it, the pressed picture while the press
    // that began on it is held.
    void OnMove(const TutorialLayout& layout, int x, int y);
    // The left button went down: every button under the pointer shows pressed and
    // remembers the press.
    void OnLeftDown(const TutorialLayout& layout, int x, int y);
    // The left button came up: the pictures as for a move; the caller then reads which
    // buttons show pressed (they act) and calls EndPress.
    void OnLeftUp(const TutorialLayout& layout, int x, int y) { OnMove(layout, x, y); }
    bool Acts(int button) const { return state[button] == 2; }
    void EndPress();
    // Everything back to plain (a click during a screen fade).
    void Reset();
};
