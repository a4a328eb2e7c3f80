#pragma once
// Three-component vectors and 4 x 4 matrices in the Direct3D conventions: row vectors
// (a point is transformed as v x M), left-handed look-at, rotations as the D3DX helpers
// build them. Portable: the flight code uses it natively and in the client alike, so the
// craft moves the same way in the trace tool and on screen.
#include <cstdint>

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    // Component access by index (0 x, 1 y, 2 z), for code that walks the three axes.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    const float& operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    // The three components as an array, for the device's vector and matrix types.
    float* data() { return &x; }
    const float* data() const { return &x; }
};
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 is three packed floats");

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return {a.x * s, a.y * s, a.z * s}; }

float Vec3Dot(const Vec3& a, const Vec3& b);
// a x b as D3DXVec3Cross computes it.
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
float Vec3Length(const Vec3& v);
float Vec3LengthSq(const Vec3& v);
// The unit vector along v; a zero (or not finite) vector has no direction, so the
// caller's previous vector is kept instead of dividing by zero.
Vec3 Vec3Normalize(const Vec3& v, const Vec3& previous);
// Linear blend a + (b - a) x t.
Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t);
bool Vec3IsFinite(const Vec3& v);

// The collision reflection: with d = v, or -v when `negate`, out = normalise(v + 2 (d . n) n)
// (with `negate` and a unit n, v mirrored about the plane of normal n); returns d . n. A
// zero result keeps v.
float Vec3Reflect(Vec3* out, const Vec3& v, const Vec3& n, bool negate);

// acos with its argument clamped to [-1, 1]: dot products of unit vectors may stray a
// rounding step beyond the range and would give NaN.
float ClampedAcos(float value);

struct Mat4 {
    float m[4][4];
};

Mat4 MatIdentity();
// a x b (a applied first to a row vector).
Mat4 MatMultiply(const Mat4& a, const Mat4& b);
// The left-handed view matrix from eye towards at with the given up.
Mat4 MatLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Rotation by angle (radians) about the axis (normalised first), as D3DXMatrixRotationAxis.
Mat4 MatRotationAxis(const Vec3& axis, float angle);
Mat4 MatRotationY(float angle);
Mat4 MatTranslation(float x, float y, float z);
// The inverse; false (and identity) when the matrix is singular.
bool MatInverse(const Mat4& in, Mat4* out);
// (v, 1) x M divided by the resulting w.
Vec3 Vec3TransformCoord(const Vec3& v, const Mat4& m);
// (v, 0) x M: directions, no translation.
Vec3 Vec3TransformNormal(const Vec3& v, const Mat4& m);

// The right-handed view matrix from eye towards at with the given up (the effect objects
// are placed by its inverse).
Mat4 MatLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Uniform scale.
Mat4 MatScaling(float s);
// The camera's billboard matrix: the inverse of the view's rotation (its transpose),
// without translation, so a quad in the x-y plane faces the camera.
Mat4 MatBillboard(const Mat4& view);
// Rotation by angle (radians) about an axis given as a unit-free vector; a zero axis
// gives the identity instead of a rotation about an arbitrary axis.
Mat4 MatRotationAxisOrIdentity(const Vec3& axis, float angle);

// The world matrix of an object at `position` looking along `forward` with `up`: the
// rows are side, up, forward and position (the inverse of the look-at view).
Mat4 MatObjectWorld(const Vec3& position, const Vec3& forward, const Vec3& up);
