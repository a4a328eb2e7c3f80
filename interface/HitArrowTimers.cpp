/*
 * Keeps a countdown and its starting length for each arrow, from which Lit and Alpha are worked
 * out. Flash starts a countdown, Tick runs it down and Clear zeroes it. PlaceHitArrow is separate
 * and depends on the screen size alone.
 */
#include "interface/HitArrowTimers.h"

namespace {

bool Valid(int direction)
{
    return direction >= 0 && direction < HitArrowTimers::kArrows;
}

// The arrow picture's turning point in its own pixels (a 1024-wide screen), and how far the
// arrows' centre lies above the screen centre.
constexpr float kPivotX = 96.0f, kPivotY = 250.0f;
constexpr float kAboveCentre = 57.0f, kFixedDown = 45.0f;
constexpr float kQuarterPi = 0.7853982f;

} // namespace

void HitArrowTimers::Flash(int direction)
{
    if (!Valid(direction))
        return;
    // Tick never drops this bit; it stays set until Clear, while Lit goes by the time left.
    lit |= 1u << direction;
    remaining[direction] = kFlashSeconds;
    total[direction] = kFlashSeconds;
}

void HitArrowTimers::Clear(int direction)
{
    if (!Valid(direction))
        return;
    lit &= ~(1u << direction);
    remaining[direction] = 0.0f;
    total[direction] = 0.0f;
}

void HitArrowTimers::Tick(float dt)
{
    // An expired timer goes below 0 once and then stays there.
    for (float& left : remaining)
        if (!(left < 0.0f))
            left -= dt;
}

bool HitArrowTimers::Lit(int direction) const
{
    return Valid(direction) && remaining[direction] > 0.0f;
}

int HitArrowTimers::Alpha(int direction) const
{
    if (!Valid(direction) || !(total[direction] > 0.0f))
        return 0;
    // With 0.25 of 1 second left this is 63.75, returned as 63.
    const float alpha = remaining[direction] / total[direction] * 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255 : int(alpha);
}

HitArrowPlacement PlaceHitArrow(int screenWidth, int screenHeight, int arrow)
{
    const float s = float(screenWidth) / 1024.0f;
    HitArrowPlacement p;
    p.x = float(screenWidth / 2) - kPivotX * s;
    // Only kFixedDown is unscaled. At 1024 x 768, y is 384 - 57 + 45 - 250 = 122.
    p.y = float(screenHeight / 2) - kAboveCentre * s + kFixedDown - kPivotY * s;
    p.centreX = kPivotX * s;
    p.centreY = kPivotY * s;
    p.angle = -float(arrow) * kQuarterPi;
    p.scale = s;
    return p;
}
