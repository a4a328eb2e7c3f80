/*
 * Turns an eye point, a target and an up vector into three axis rows and a translation row,
 * leaving the identity's fourth column in place.
 */
#include "world/PoseMatrix.h"

Mat4 MatPoseLookAtRH(const Vec3& eye, const Vec3& target, const Vec3& up)
{
    const Vec3 z = Vec3Normalize(eye - target, Vec3(0.0f, 0.0f, 1.0f));
    const Vec3 x = Vec3Normalize(Vec3Cross(up, z), Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 y = Vec3Cross(z, x);
    Mat4 m = MatIdentity();
    const Vec3 rows[4] = {x, y, z, eye};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    return m;
}
