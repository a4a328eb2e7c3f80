/*
 * Turns a time into white with a varying alpha, working in double precision. GetBlinkColor rejects
 * unusable input, computes the alpha for the chosen mode, and leaves clamping to White.
 */
#include "interface/BlinkColor.h"

#include <cmath>

namespace {

// The negated comparison also sends NaN to 0. The fraction is cut off: 127.5 gives alpha 127.
uint32_t White(double alpha)
{
    // Past its range a float-to-int conversion is undefined: saturate first.
    const double a = !(alpha > 0.0) ? 0.0 : alpha > 255.0 ? 255.0 : alpha;
    return uint32_t(a) << 24 | 0xFFFFFFu;
}

}  // namespace

uint32_t GetBlinkColor(float time, int mode, float period, float hold)
{
    const double t = time, p = period, h = hold;
    if (!std::isfinite(t) || !std::isfinite(p) || !(p > 0.0))
        return White(0.0);
    switch (mode) {
    // With a period of 2, times 0.5 and 1.5 both give 127.5, one rising and one falling.
    case 0: {
        const double g = std::fmod(t, p) / p;
        return White(g < 0.5 ? 510.0 * g : (2.0 - 2.0 * g) * 255.0);
    }
    case 1: {
        if (!std::isfinite(h))
            return White(0.0);
        const double r = std::fmod(t, p);
        // Each fade gets half of what the hold leaves: period 4 and hold 2 give 1 second each,
        // full alpha from 1 to 3.
        const double f = (p - h) / 2.0;
        if (!(f > 0.0))
            return White(0.0);
        if (r < f)
            return White(255.0 * r / f);
        if (r <= f + h)
            return White(255.0);
        return White((1.0 - (r - h - f) / f) * 255.0);
    }
    case 2:
        return White(t < 0.0 ? 0.0 : t < p ? 255.0 * t / p : 255.0);
    case 3:
        return White(t < 0.0 ? 255.0 : t < p ? (1.0 - t / p) * 255.0 : 0.0);
    default:
        return White(0.0);
    }
}
