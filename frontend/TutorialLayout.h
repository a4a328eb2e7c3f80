#pragma once
// Where the tutorial's pictures stand on a screen of any size: the page, title and button
// places, the countdown's big digits and the highlight outlines around HUD pieces.
// Integer arithmetic throughout, so a layout is the same on every machine. Portable.
#include <cstdint>

// Size of each of the three buttons; the hit test includes all four edges.
constexpr int kTutorialButtonWidth = 62;
constexpr int kTutorialButtonHeight = 36;

struct TutorialLayout {
    int pictureX = 0, pictureY = 0;   // instruction pictures (496 wide)
    int titleX = 0, titleY = 0;       // lesson titles (342 wide)
    int startX = 0, startY = 0;
    int nextX = 0, nextY = 0;
    int skipX = 0, skipY = 0;
    int keyX = 0, keyY = 0;           // base of the key pictures
    int mouseX = 0, mouseY = 0;       // centre of the mouse picture

    static TutorialLayout For(int screenWidth, int screenHeight);
};

// One picture of the countdown: "0" to "9" or "CL" (the decimal separator).
struct TutorialDigit {
    const char* picture;
    int x, y;
};

// The countdown in big digits, most significant first, the separator and the tenths last;
// nothing (0) for a countdown of 0 or less or one that is no number. `out` takes at most 6.
int LayOutCountdown(float countdown, int screenWidth, int pictureY, TutorialDigit (&out)[6]);

// The picture name of a digit 0..9.
const char* TutorialDigitPicture(int digit);

// The outline of a HUD element by highlight index: its picture and place, from the
// screen width, the main interface's left and right panel top edges and the target's
// screen point. false for an index without a place (12 to 15 and above 16).
struct TutorialHighlightPlace {
    const char* picture;
    int x, y;
};
bool PlaceHighlight(uint32_t index, int screenWidth, int leftPanelTop, int rightPanelTop, int targetX, int targetY,
                    TutorialHighlightPlace* out);

// The title picture of a lesson (1 to 10); nullptr for lessons without a title page.
const char* TutorialTitlePicture(uint32_t lesson);
