#pragma once
// World matrices of objects posed by an eye point, a target point and an up vector.
// Portable.
#include "units/VectorMath.h"

// The inverse of the right-handed look-at view from eye towards target: rows
// x = normalise(up x z), y = z x x, z = normalise(eye - target), then the eye point.
// A degenerate pose (eye on target, up along the view) keeps the identity's axes.
Mat4 MatPoseLookAtRH(const Vec3& eye, const Vec3& target, const Vec3& up);
