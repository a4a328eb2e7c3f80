/*
 * Computes where the tutorial's pictures go and which picture names to use, from the screen size,
 * panel edges and lesson or highlight numbers. Nothing is kept between calls, and the names are
 * string literals that the caller must not free. Unknown numbers are answered with nullptr or
 * false.
 */
#include "frontend/TutorialLayout.h"

#include <cmath>

TutorialLayout TutorialLayout::For(int w, int h)
{
    TutorialLayout l;
    l.pictureX = (w - 496) / 2;
    l.pictureY = h / 3 - 59;
    l.titleX = (w - 342) / 2;
    l.titleY = h / 3 - 66;
    // The buttons hang on the instruction picture and move with it. At 800 x 600 the picture is at
    // 152, 141 and start at 319, 260. Next stands only 50 pixels further right, less than a
    // button's width, so the two hit areas overlap.
    l.startX = l.pictureX + 167;
    l.startY = l.pictureY + 119;
    l.nextX = l.pictureX + 217;
    l.nextY = l.pictureY + 119;
    l.skipX = l.pictureX + 266;
    l.skipY = l.pictureY + 119;
    l.keyX = 100;
    l.keyY = h - 70;
    l.mouseX = w - 100;
    l.mouseY = h - 85;
    return l;
}

const char* TutorialDigitPicture(int digit)
{
    static const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return digit >= 0 && digit <= 9 ? kDigits[digit] : nullptr;
}

int LayOutCountdown(float countdown, int w, int pictureY, TutorialDigit (&out)[6])
{
    // Also refuses NaN; the upper bound keeps the tenths within the four digits shown.
    if (!(countdown > 0.0f) || !(countdown < 1000.0f))
        return 0;
    // Counts in tenths, cut rather than rounded, and digits includes the tenths digit. At w 800,
    // 12.34 becomes 123 with 3 digits: "1" at x 327, "2" at 361, "CL" at 395, "3" at 406.
    int value = static_cast<int>(countdown * 10.0f);
    const int digits = countdown >= 100.0f ? 4 : countdown >= 10.0f ? 3 : 2;
    const int firstX = w / 2 - (digits == 4 ? 107 : digits == 3 ? 73 : 39);
    const int y = static_cast<int>(pictureY * 0.4f);
    int power = 1;
    for (int i = 1; i < digits; ++i)
        power *= 10;
    int n = 0;
    int x = firstX;
    for (int i = 0; i < digits; ++i) {
        const int digit = value / power;
        value %= power;
        power /= 10;
        if (i == digits - 1) {
            // The tenths follow the separator, 45 pixels after the units digit.
            out[n++] = TutorialDigit{"CL", x, y};
            out[n++] = TutorialDigit{TutorialDigitPicture(digit), x + 11, y};
        } else {
            out[n++] = TutorialDigit{TutorialDigitPicture(digit), x, y};
            x += 34;
        }
    }
    return n;
}

bool PlaceHighlight(uint32_t index, int w, int l, int r, int targetX, int targetY, TutorialHighlightPlace* out)
{
    switch (index) {
    case 0: *out = {"wep1", 0, l - 28}; return true;
    case 1: *out = {"bull1", 0, l + 48}; return true;
    case 2: *out = {"heat_1st", 0, l - 74}; return true;
    case 3: *out = {"wep2", w - 228, r - 28}; return true;
    case 4: *out = {"bull2", w - 172, r + 48}; return true;
    case 5: *out = {"heat_2nd", w - 340, r - 74}; return true;
    case 6: *out = {"mont", targetX - 32, targetY - 32}; return true;
    case 7: *out = {"rader", w - 211, 48}; return true;
    case 8: *out = {"shield", 76, 21}; return true;
    case 9: *out = {"energy", 9, 21}; return true;
    case 10: *out = {"boo", 0, 13}; return true;
    case 11: *out = {"fuelind", 0, 0}; return true;
    case 16: *out = {"sp", 103, 5}; return true;
    // Here out is left unwritten, so it may be read only after true.
    default: return false;
    }
}

const char* TutorialTitlePicture(uint32_t lesson)
{
    // Lessons 1 and 2 keep the first two titles, though no step of theirs shows a page.
    static const char* const kTitles[11] = {nullptr,  "lsn_01",    "lsn_02",    "lsn_01",    "lsn_02", "lsn_03",
                                            "lsn_4_1_6", "lsn_4_2_6", "lsn_5_1_6", "lsn_05", "lsn_06"};
    return lesson <= 10 ? kTitles[lesson] : nullptr;
}
