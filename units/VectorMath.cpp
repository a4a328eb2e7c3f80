/*
 * Vector and matrix arithmetic for row vectors, where the translation sits in the fourth row of a
 * matrix. The view, world and axis-rotation builders get their axes from Vec3Normalize, whose
 * caller supplies the direction to use when the input has none, so a zero-length input still
 * yields a defined axis. Nothing here keeps state; results come back by value, or through a
 * pointer where the return value carries something else.
 */
#include "units/VectorMath.h"

#include <cmath>

float Vec3Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Vec3Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3LengthSq(const Vec3& v)
{
    return Vec3Dot(v, v);
}

float Vec3Length(const Vec3& v)
{
    return std::sqrt(Vec3LengthSq(v));
}

bool Vec3IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 Vec3Normalize(const Vec3& v, const Vec3& previous)
{
    const float length = Vec3Length(v);
    // The negated comparison also catches NaN. Finite components can overflow when squared, as
    // 1e20 does in a float, and the infinite length then selects previous too. That vector is
    // returned as it is, not normalised.
    if (!(length > 0.0f) || !std::isfinite(length))
        return previous;
    return v * (1.0f / length);
}

Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

float Vec3Reflect(Vec3* out, const Vec3& v, const Vec3& n, bool negate)
{
    // With negate, v = (1, -1, 0) and n = (0, 1, 0) give dot = 1 and v + 2n = (1, 1, 0), stored as
    // about (0.707, 0.707, 0). The length of v is lost, so a caller that needs the speed must keep
    // it.
    const float dot = (negate ? -1.0f : 1.0f) * Vec3Dot(v, n);
    *out = Vec3Normalize(v + n * (2.0f * dot), v);
    return dot;
}

float ClampedAcos(float value)
{
    // Written as a negation so that NaN also lands here and yields pi.
    if (!(value > -1.0f))
        return std::acos(-1.0f);
    if (value > 1.0f)
        return 0.0f;
    return std::acos(value);
}

Mat4 MatIdentity()
{
    Mat4 r = {};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Mat4 MatMultiply(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Mat4 MatLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up)
{
    const Vec3 z = Vec3Normalize(at - eye, Vec3(0, 0, 1));
    // When up is parallel to z the cross product is zero and x falls back to (1, 0, 0).
    const Vec3 x = Vec3Normalize(Vec3Cross(up, z), Vec3(1, 0, 0));
    const Vec3 y = Vec3Cross(z, x);
    Mat4 r = {};
    r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
    r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
    r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
    // The negated dot products move eye to the origin: with eye (0, 0, -5) looking at (0, 0, 0),
    // the target lands at z = 5.
    r.m[3][0] = -Vec3Dot(x, eye);
    r.m[3][1] = -Vec3Dot(y, eye);
    r.m[3][2] = -Vec3Dot(z, eye);
    r.m[3][3] = 1.0f;
    return r;
}

Mat4 MatRotationAxis(const Vec3& axis, float angle)
{
    // A zero axis turns about Y, which MatRotationAxisOrIdentity avoids. For the axis (0, 1, 0)
    // the result equals MatRotationY.
    const Vec3 v = Vec3Normalize(axis, Vec3(0, 1, 0));
    const float s = std::sin(angle), c = std::cos(angle), d = 1.0f - c;
    Mat4 r = MatIdentity();
    r.m[0][0] = d * v.x * v.x + c;
    r.m[1][0] = d * v.x * v.y - s * v.z;
    r.m[2][0] = d * v.x * v.z + s * v.y;
    r.m[0][1] = d * v.y * v.x + s * v.z;
    r.m[1][1] = d * v.y * v.y + c;
    r.m[2][1] = d * v.y * v.z - s * v.x;
    r.m[0][2] = d * v.z * v.x - s * v.y;
    r.m[1][2] = d * v.z * v.y + s * v.x;
    r.m[2][2] = d * v.z * v.z + c;
    return r;
}

Mat4 MatRotationY(float angle)
{
    Mat4 r = MatIdentity();
    const float s = std::sin(angle), c = std::cos(angle);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Mat4 MatTranslation(float x, float y, float z)
{
    Mat4 r = MatIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

bool MatInverse(const Mat4& in, Mat4* out)
{
    // Gauss-Jordan elimination with partial pivoting on a double copy.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = in.m[i][j];
            // The right half starts as the identity and receives the same row operations as the
            // left, so it holds the inverse once the left has become the identity.
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        // The limit is absolute, and a NaN pivot fails it as well. The input was copied
        // beforehand, so out may point to the same matrix as in.
        if (!(std::fabs(a[pivot][col]) > 1e-12)) {
            *out = MatIdentity();
            return false;
        }
        if (pivot != col)
            for (int j = 0; j < 8; ++j) {
                const double t = a[col][j];
                a[col][j] = a[pivot][j];
                a[pivot][j] = t;
            }
        // p, and f below, are copied first because the loops overwrite the very elements they come
        // from.
        const double p = a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col];
            for (int j = 0; j < 8; ++j)
                a[r][j] -= f * a[col][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = static_cast<float>(a[i][j + 4]);
    return true;
}

Vec3 Vec3TransformCoord(const Vec3& v, const Mat4& m)
{
    const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    // An affine matrix gives w = 1 and the division changes nothing; w = 0 returns the undivided
    // coordinates.
    if (w == 0.0f)
        return {x, y, z};
    return {x / w, y / w, z / w};
}

Vec3 Vec3TransformNormal(const Vec3& v, const Mat4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Mat4 MatObjectWorld(const Vec3& position, const Vec3& forward, const Vec3& up)
{
    const Vec3 f = Vec3Normalize(forward, Vec3(0, 0, 1));
    const Vec3 side = Vec3Normalize(Vec3Cross(up, f), Vec3(1, 0, 0));
    const Vec3 u = Vec3Cross(f, side);
    Mat4 r = MatIdentity();
    // These rows are the axes that MatLookAtLH puts in columns, so local (0, 0, 1) maps onto f.
    r.m[0][0] = side.x; r.m[0][1] = side.y; r.m[0][2] = side.z;
    r.m[1][0] = u.x; r.m[1][1] = u.y; r.m[1][2] = u.z;
    r.m[2][0] = f.x; r.m[2][1] = f.y; r.m[2][2] = f.z;
    r.m[3][0] = position.x; r.m[3][1] = position.y; r.m[3][2] = position.z;
    return r;
}

Mat4 MatLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up)
{
    // z points from the target back to the eye, so what lies ahead has a negative z: from eye (0,
    // 0, 5) the origin lands at z = -5.
    const Vec3 z = Vec3Normalize(eye - at, Vec3(0, 0, 1));
    const Vec3 x = Vec3Normalize(Vec3Cross(up, z), Vec3(1, 0, 0));
    const Vec3 y = Vec3Cross(z, x);
    Mat4 r = {};
    r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
    r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
    r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
    r.m[3][0] = -Vec3Dot(x, eye);
    r.m[3][1] = -Vec3Dot(y, eye);
    r.m[3][2] = -Vec3Dot(z, eye);
    r.m[3][3] = 1.0f;
    return r;
}

Mat4 MatScaling(float s)
{
    Mat4 r = MatIdentity();
    r.m[0][0] = r.m[1][1] = r.m[2][2] = s;
    return r;
}

Mat4 MatBillboard(const Mat4& view)
{
    Mat4 r = MatIdentity();
    // Transposing inverts a pure rotation only; a scale in the view would not be undone.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = view.m[j][i];
    return r;
}

Mat4 MatRotationAxisOrIdentity(const Vec3& axis, float angle)
{
    if (!(Vec3LengthSq(axis) > 0.0f) || !Vec3IsFinite(axis))
        return MatIdentity();
    return MatRotationAxis(axis, angle);
}
