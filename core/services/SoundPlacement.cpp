/*
 * Pure vector and matrix arithmetic that turns a world point into the position a head-relative 3-D
 * buffer needs. PlaceForListener is the main path: it tests the distance, inverts the listener's
 * pose, sends the point through the inverse and turns the result to the buffer's axes.
 * BuildPoseMatrix makes a pose in the same layout, and ClampNearPosition is a separate step for
 * points close to the listener. Nothing is kept between calls, and a function that returns false
 * has not written its output.
 */
#include "core/services/SoundPlacement.h"

#include <cmath>

namespace {

float Length3(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The negated comparison also rejects a NaN length, and the second test an infinite one, so a true
// result means a usable unit vector.
bool Normalise3(const float v[3], float out[3])
{
    float length = Length3(v);
    if (!(length > 1e-6f) || !std::isfinite(length))
        return false;
    out[0] = v[0] / length;
    out[1] = v[1] / length;
    out[2] = v[2] / length;
    return true;
}

// The output must not be one of the inputs: out[0] is written before a[0] and b[0] are read for
// the later components.
void Cross3(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

// Facing (0, 0, 1) with up (0, 1, 0) gives z = (0, 0, -1), x = (-1, 0, 0) and y = (0, 1, 0) as the
// first three rows.
bool BuildPoseMatrix(const float position[3], const float direction[3], const float up[3],
                     float out[16])
{
    // Right-handed look-at axes: z points from the target back to the eye.
    float back[3] = {-direction[0], -direction[1], -direction[2]};
    float z[3], x[3], y[3], side[3];
    if (!Normalise3(back, z))
        return false;
    // The up vector need be neither of unit length nor at right angles to the direction. If it is
    // parallel to it, the cross product is zero and the normalising fails.
    Cross3(up, z, side);
    if (!Normalise3(side, x))
        return false;
    // z and x are perpendicular unit vectors, so y has length 1 without being normalised.
    Cross3(z, x, y);
    const float rows[4][3] = {{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {z[0], z[1], z[2]},
                              {position[0], position[1], position[2]}};
    for (int row = 0; row < 4; ++row) {
        out[row * 4 + 0] = rows[row][0];
        out[row * 4 + 1] = rows[row][1];
        out[row * 4 + 2] = rows[row][2];
        out[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return true;
}

bool InvertMatrix4(const float m[16], float out[16])
{
    // Cofactor expansion in double precision.
    double inv[16];
    // The cofactors are stored already transposed: inv[4] belongs to m[1]. That is why the
    // determinant below pairs the first row of m with inv[0], inv[4], inv[8] and inv[12]. The
    // output is written only after the last read of m, so both may be the same array.
    inv[0] = (double)m[5] * m[10] * m[15] - (double)m[5] * m[11] * m[14] - (double)m[9] * m[6] * m[15]
           + (double)m[9] * m[7] * m[14] + (double)m[13] * m[6] * m[11] - (double)m[13] * m[7] * m[10];
    inv[4] = -(double)m[4] * m[10] * m[15] + (double)m[4] * m[11] * m[14] + (double)m[8] * m[6] * m[15]
           - (double)m[8] * m[7] * m[14] - (double)m[12] * m[6] * m[11] + (double)m[12] * m[7] * m[10];
    inv[8] = (double)m[4] * m[9] * m[15] - (double)m[4] * m[11] * m[13] - (double)m[8] * m[5] * m[15]
           + (double)m[8] * m[7] * m[13] + (double)m[12] * m[5] * m[11] - (double)m[12] * m[7] * m[9];
    inv[12] = -(double)m[4] * m[9] * m[14] + (double)m[4] * m[10] * m[13] + (double)m[8] * m[5] * m[14]
            - (double)m[8] * m[6] * m[13] - (double)m[12] * m[5] * m[10] + (double)m[12] * m[6] * m[9];
    inv[1] = -(double)m[1] * m[10] * m[15] + (double)m[1] * m[11] * m[14] + (double)m[9] * m[2] * m[15]
           - (double)m[9] * m[3] * m[14] - (double)m[13] * m[2] * m[11] + (double)m[13] * m[3] * m[10];
    inv[5] = (double)m[0] * m[10] * m[15] - (double)m[0] * m[11] * m[14] - (double)m[8] * m[2] * m[15]
           + (double)m[8] * m[3] * m[14] + (double)m[12] * m[2] * m[11] - (double)m[12] * m[3] * m[10];
    inv[9] = -(double)m[0] * m[9] * m[15] + (double)m[0] * m[11] * m[13] + (double)m[8] * m[1] * m[15]
           - (double)m[8] * m[3] * m[13] - (double)m[12] * m[1] * m[11] + (double)m[12] * m[3] * m[9];
    inv[13] = (double)m[0] * m[9] * m[14] - (double)m[0] * m[10] * m[13] - (double)m[8] * m[1] * m[14]
            + (double)m[8] * m[2] * m[13] + (double)m[12] * m[1] * m[10] - (double)m[12] * m[2] * m[9];
    inv[2] = (double)m[1] * m[6] * m[15] - (double)m[1] * m[7] * m[14] - (double)m[5] * m[2] * m[15]
           + (double)m[5] * m[3] * m[14] + (double)m[13] * m[2] * m[7] - (double)m[13] * m[3] * m[6];
    inv[6] = -(double)m[0] * m[6] * m[15] + (double)m[0] * m[7] * m[14] + (double)m[4] * m[2] * m[15]
           - (double)m[4] * m[3] * m[14] - (double)m[12] * m[2] * m[7] + (double)m[12] * m[3] * m[6];
    inv[10] = (double)m[0] * m[5] * m[15] - (double)m[0] * m[7] * m[13] - (double)m[4] * m[1] * m[15]
            + (double)m[4] * m[3] * m[13] + (double)m[12] * m[1] * m[7] - (double)m[12] * m[3] * m[5];
    inv[14] = -(double)m[0] * m[5] * m[14] + (double)m[0] * m[6] * m[13] + (double)m[4] * m[1] * m[14]
            - (double)m[4] * m[2] * m[13] - (double)m[12] * m[1] * m[6] + (double)m[12] * m[2] * m[5];
    inv[3] = -(double)m[1] * m[6] * m[11] + (double)m[1] * m[7] * m[10] + (double)m[5] * m[2] * m[11]
           - (double)m[5] * m[3] * m[10] - (double)m[9] * m[2] * m[7] + (double)m[9] * m[3] * m[6];
    inv[7] = (double)m[0] * m[6] * m[11] - (double)m[0] * m[7] * m[10] - (double)m[4] * m[2] * m[11]
           + (double)m[4] * m[3] * m[10] + (double)m[8] * m[2] * m[7] - (double)m[8] * m[3] * m[6];
    inv[11] = -(double)m[0] * m[5] * m[11] + (double)m[0] * m[7] * m[9] + (double)m[4] * m[1] * m[11]
            - (double)m[4] * m[3] * m[9] - (double)m[8] * m[1] * m[7] + (double)m[8] * m[3] * m[5];
    inv[15] = (double)m[0] * m[5] * m[10] - (double)m[0] * m[6] * m[9] - (double)m[4] * m[1] * m[10]
            + (double)m[4] * m[2] * m[9] + (double)m[8] * m[1] * m[6] - (double)m[8] * m[2] * m[5];

    double det = (double)m[0] * inv[0] + (double)m[1] * inv[4] + (double)m[2] * inv[8] + (double)m[3] * inv[12];
    // The limit is absolute, not relative to the matrix's scale. A pure rotation with a
    // translation has determinant 1, and a uniform scale of 0.001 still passes with 1e-9.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = (float)(inv[i] / det);
    return true;
}

void TransformPoint(const float p[3], const float m[16], float out[3])
{
    // The translation sits in m[12] to m[14]. The results go to locals first, so the output may be
    // the input point. For a pose matrix w is 1 and the division is skipped; w = 0 is left
    // undivided.
    float x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
    float y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
    float z = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
    float w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
    if (w != 0.0f && w != 1.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

bool PlaceForListener(const float listenerPosition[3], const float listenerWorld[16],
                      const float point[3], bool limitDistance, float out[3])
{
    // Tested before the inversion, so a point out of reach is refused even when the pose has no
    // inverse. A distance of exactly 1,500 is already out of reach.
    if (limitDistance) {
        float d[3] = {point[0] - listenerPosition[0], point[1] - listenerPosition[1],
                      point[2] - listenerPosition[2]};
        // Written so that a NaN distance also counts as out of reach.
        if (!(Length3(d) < kSoundAudibleDistance))
            return false;
    }
    float inverse[16];
    if (!InvertMatrix4(listenerWorld, inverse)) {
        out[0] = out[1] = out[2] = 0.0f;
        return true;
    }
    TransformPoint(point, inverse, out);
    // Flipping both signs is a half turn about y. For a listener at the origin posed by
    // BuildPoseMatrix to face +z with +y up, the point (0, 0, 5) has local z = -5 after the
    // inverse and ends at z = 5, which is straight ahead in DirectSound's default orientation.
    out[0] = -out[0];
    out[2] = -out[2];
    return true;
}

void ClampNearPosition(const float point[3], float out[3])
{
    // The point (6, 8, 0) has length 10 and is kept, while (6, 7, 0) with about 9.2 becomes the
    // origin. A NaN length fails the comparison and gives the origin too.
    if (Length3(point) >= kSoundMinPlacedDistance) {
        out[0] = point[0];
        out[1] = point[1];
        out[2] = point[2];
    } else {
        out[0] = out[1] = out[2] = 0.0f;
    }
}
