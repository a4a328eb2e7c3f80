// The vector module's matrices the effects place themselves with, against d3dx9 itself
// (under Wine): the right- and left-handed look-at, axis rotations and the camera's
// billboard matrix.
#include "units/VectorMath.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>
#include <gtest/gtest.h>

namespace {

// These serve as eye and target positions in the look-at test and as rotation axes in the other;
// most are not unit length, so the axis rotations are also compared on unnormalized input.
const Vec3 kPoints[] = {{0, 0, 0}, {1, 2, 3}, {-150, 30, 7}, {2702, 178, 516.5f}, {0.1f, -0.9f, 0.3f}};
const Vec3 kUps[] = {{0, 1, 0}, {0.1f, 0.99f, 0}, {0, -1, 0}};

D3DXVECTOR3 D(const Vec3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// Compares element by element with an absolute tolerance; 0 demands equal values.
void ExpectSameMatrix(const Mat4& ours, const D3DXMATRIX& theirs, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(ours.m[i][j], theirs.m[i][j], tolerance) << i << "," << j;
}

TEST(EffectVectorsAgainstD3DX, LookAtBothHandednessesAndTheBillboard)
{
    for (const Vec3& eye : kPoints)
        for (const Vec3& at : kPoints) {
            if (Vec3Length(at - eye) < 1e-2f)
                continue;
            for (const Vec3& up : kUps) {
                // With up parallel to the view direction the cross product vanishes and leaves no
                // side axis; for a unit up, 1e-2 is about 0.6 degrees.
                if (Vec3Length(Vec3Cross(up, Vec3Normalize(at - eye, Vec3()))) < 1e-2f)
                    continue;
                // The translation row holds dot products with the eye, so rounding error grows
                // with its distance: 1e-4 at the origin, about 0.28 for the eye at (2702, 178,
                // 516.5).
                const float tolerance = 1e-4f * (1.0f + Vec3Length(eye));
                D3DXMATRIX rh, lh, inverse;
                D3DXVECTOR3 de = D(eye), da = D(at), du = D(up);
                D3DXMatrixLookAtRH(&rh, &de, &da, &du);
                D3DXMatrixLookAtLH(&lh, &de, &da, &du);
                ExpectSameMatrix(MatLookAtRH(eye, at, up), rh, tolerance);
                ExpectSameMatrix(MatLookAtLH(eye, at, up), lh, tolerance);
                // The billboard: the view's inverse without its translation.
                D3DXMatrixInverse(&inverse, nullptr, &lh);
                // The inverted view's last row is the eye position; clearing it leaves pure
                // rotation, so a fixed tolerance does for every eye.
                inverse._41 = inverse._42 = inverse._43 = 0.0f;
                ExpectSameMatrix(MatBillboard(MatLookAtLH(eye, at, up)), inverse, 1e-4f);
            }
        }
}

TEST(EffectVectorsAgainstD3DX, AxisRotationsAndScaling)
{
    const float angles[] = {0.0f, 1.1170107f, -2.5f, 3.14159f};
    for (const Vec3& axis : kPoints) {
        // A zero axis has no direction to compare; its identity fallback is checked after the
        // loop.
        if (Vec3Length(axis) == 0.0f)
            continue;
        for (float a : angles) {
            D3DXMATRIX r;
            D3DXVECTOR3 da = D(axis);
            D3DXMatrixRotationAxis(&r, &da, a);
            ExpectSameMatrix(MatRotationAxisOrIdentity(axis, a), r, 1e-5f);
        }
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The angle is nonzero, so the identity can only come from the zero axis.
    ExpectSameMatrix(MatRotationAxisOrIdentity(Vec3(), 1.0f), identity, 0.0f);
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, 2.5f, 2.5f, 2.5f);
    ExpectSameMatrix(MatScaling(2.5f), s, 0.0f);
}

}  // namespace
