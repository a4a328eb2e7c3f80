#pragma once
// The target indicator's arithmetic: the swing of the target brackets and the shrinking
// lock corners (one step per 0.03 s of frame time), the corner points, the spinning lock
// mark's angle, the free-aim pointer's and the off-screen arrow's angles, and the strict
// test of a target near the screen centre. Portable: no Windows header.
namespace target {

constexpr float kSwingStep = 0.03f;      // seconds a swing or corner step
constexpr float kSwingHold = 0.05f;      // seconds the swing stays at its end
constexpr int kSwingStart = -10;
constexpr int kSwingEnd = 20;
constexpr int kCornerStart = 40;         // a new lock-list entry's corner size
constexpr float kFullTurn = 6.2831855f;

// The brackets' swing: value -10, -7, ... 8, 11, 12 ... 20, held 0.05 s, then -10 again.
struct Swing {
    float timer = kSwingStep;
    int value = kSwingStart;
    float hold = kSwingHold;
};
// One frame of dt seconds; true when a step fell due (the corners shrink with it).
bool AdvanceSwing(Swing& swing, float dt);

// A corner size one step later: 4 less from 21 up, 7 less below, never below 0.
int ShrinkCorner(int size);

// The four corners over a unit at (x, y) at scale s: x0 = trunc(x - 30s), y0 =
// trunc(y - 28s); corner 0 (x0 - size - 1, y0 - 1), 1 (x0 + size + 1, y0 - 1),
// 2 (x0, y0 - size - 1), 3 (x0, y0 + size).
struct CornerPoint {
    int x, y;
};
void LockCornerPoints(float s, int x, int y, int size, CornerPoint corners[4]);

// The spinning mark's angle after dt at `rate` radians a second: back to 0 past a full
// turn.
float SpinAngle(float angle, float rate, float dt);

// The free-aim pointer's angle at (x, y): the unit vector from the centre (W / 2, H / 2)
// to the point, acos(min(1, -uy)), negated right of the centre. The centre itself keeps
// `previous`.
float PointerAngle(int screenWidth, int screenHeight, int x, int y, float previous);

// The arrow's angle for the screen-plane direction p, the view's up u and cross r (unit
// vectors): acos(p.u), negated when acos(p.r) exceeds a quarter turn; every acos argument
// clamped to -1..1.
float ArrowAngle(const float p[3], const float up[3], const float cross[3]);

// The direction within the screen plane from the eye towards a point: v = normalise(point
// - eye), p = normalise(v - (v.d / d.d) d). False, leaving p, when either vector has no
// length (the point at the eye or straight along the view).
bool ScreenPlaneDirection(const float eye[3], const float view[3], const float point[3], float p[3]);

// Strictly within 45s of the centre on both axes.
bool NearCentre(int screenWidth, int screenHeight, float s, int x, int y);

// Whether the point lies off the usable screen (x <= 30 or >= W - 30, y <= 20 or >= H - 20).
bool OffScreen(int screenWidth, int screenHeight, int x, int y);

// A fraction clamped to 0..1; a maximum of 0 or less gives 0.
float Fraction(float current, float maximum);

}  // namespace target
