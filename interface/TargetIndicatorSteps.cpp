/*
 * Works out per-frame numbers for the target markers and keeps no state of its own: the caller
 * holds the Swing, the sizes and the angles between calls. AdvanceSwing's result paces
 * ShrinkCorner, whose size goes to LockCornerPoints. ScreenPlaneDirection yields the p that
 * ArrowAngle turns into an angle.
 */
#include "interface/TargetIndicatorSteps.h"

#include <algorithm>
#include <cmath>

namespace target {

namespace {

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
float ClampedAcos(float value) { return std::acos(std::max(-1.0f, std::min(1.0f, value))); }

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalise(float v[3])
{
    const float length = std::sqrt(Dot(v, v));
    // Negated so that a NaN length fails too; v is still unscaled here.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

}  // namespace

bool AdvanceSwing(Swing& swing, float dt)
{
    swing.timer -= dt;
    if (swing.value >= kSwingEnd) {
        if (swing.hold >= 0.0f) {
            swing.value = kSwingEnd;
            swing.hold -= dt;
        } else {
            swing.value = kSwingStart;
            swing.hold = kSwingHold;
        }
    }
    // At most one step a call: after a long frame the timer stays negative and later calls catch
    // up. Steps also fall due during the hold, returning true while value stays at 20.
    if (!(swing.timer < 0.0f))
        return false;
    swing.timer += kSwingStep;
    swing.value = std::min(kSwingEnd, swing.value + (swing.value < 10 ? 3 : 1));
    return true;
}

// From 40 the sizes run 36, 32, 28, 24, 20, then 13, 6, 0.
int ShrinkCorner(int size) { return std::max(0, size - (size < 21 ? 7 : 4)); }

void LockCornerPoints(float s, int x, int y, int size, CornerPoint corners[4])
{
    const int x0 = int(float(x) - 30.0f * s);
    const int y0 = int(float(y) - 28.0f * s);
    corners[0] = {x0 - size - 1, y0 - 1};
    corners[1] = {x0 + size + 1, y0 - 1};
    corners[2] = {x0, y0 - size - 1};
    corners[3] = {x0, y0 + size};
}

float SpinAngle(float angle, float rate, float dt)
{
    angle += rate * dt;
    return angle > kFullTurn ? 0.0f : angle;
}

float PointerAngle(int screenWidth, int screenHeight, int x, int y, float previous)
{
    const int cx = screenWidth / 2, cy = screenHeight / 2;
    float v[3] = {float(x - cx), float(y - cy), 0.0f};
    if (!Normalise(v))
        return previous;
    // Screen y grows downwards, so the angle is 0 straight above the centre, -pi/2 to the right
    // and pi straight below.
    const float angle = ClampedAcos(std::min(1.0f, -v[1]));
    return x > cx ? -angle : angle;
}

float ArrowAngle(const float p[3], const float up[3], const float cross[3])
{
    const float angle = ClampedAcos(Dot(p, up));
    return ClampedAcos(Dot(p, cross)) > 1.5707964f ? -angle : angle;
}

bool ScreenPlaneDirection(const float eye[3], const float view[3], const float point[3], float p[3])
{
    float v[3] = {point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]};
    const float dd = Dot(view, view);
    if (!Normalise(v) || !(dd > 0.0f))
        return false;
    // Dividing by d.d lets view have any length: view (0, 0, 2) and v (0.6, 0, 0.8) give k = 1.6 /
    // 4 = 0.4 and q = (0.6, 0, 0).
    const float k = Dot(v, view) / dd;
    float q[3] = {v[0] - k * view[0], v[1] - k * view[1], v[2] - k * view[2]};
    if (!Normalise(q))
        return false;
    for (int i = 0; i < 3; ++i)
        p[i] = q[i];
    return true;
}

bool NearCentre(int screenWidth, int screenHeight, float s, int x, int y)
{
    const float cx = float(screenWidth / 2), cy = float(screenHeight / 2), r = 45.0f * s;
    return cx - r < float(x) && float(x) < cx + r && cy - r < float(y) && float(y) < cy + r;
}

bool OffScreen(int screenWidth, int screenHeight, int x, int y)
{
    return x <= 30 || x >= screenWidth - 30 || y <= 20 || y >= screenHeight - 20;
}

float Fraction(float current, float maximum)
{
    if (!(maximum > 0.0f))
        return 0.0f;
    const float f = current / maximum;
    // An infinite or NaN quotient gives 0, not 1.
    return std::isfinite(f) ? std::max(0.0f, std::min(1.0f, f)) : 0.0f;
}

}  // namespace target
