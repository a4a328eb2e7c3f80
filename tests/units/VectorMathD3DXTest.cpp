// The portable vector module against d3dx9 itself (under Wine): the same table of inputs
// through both, results equal within float rounding.
#include "units/VectorMath.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>
#include <gtest/gtest.h>

namespace {

// No entry is the zero vector, since each one also serves as a direction to normalise and as a
// rotation axis. Lengths run from about 0.002 to about 2700, so the tolerances below have to
// follow the size of the input.
const Vec3 kInputs[] = {{0, 0, 1},     {1, 0, 0},         {0.6f, 0, 0.8f}, {3, -4, 12},
                        {-150, 30, 7}, {0.1f, 0.9f, -0.3f}, {2702, 178, 516.5f}, {1e-3f, -2e-3f, 5e-4f}};

D3DXVECTOR3 D(const Vec3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

void ExpectSame(const Vec3& ours, const D3DXVECTOR3& theirs, float tolerance)
{
    EXPECT_NEAR(ours.x, theirs.x, tolerance);
    EXPECT_NEAR(ours.y, theirs.y, tolerance);
    EXPECT_NEAR(ours.z, theirs.z, tolerance);
}

void ExpectSameMatrix(const Mat4& ours, const D3DXMATRIX& theirs, float tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(ours.m[i][j], theirs.m[i][j], tolerance) << i << "," << j;
}

// Float error grows with magnitude, so the tolerance does too: {3, -4, 12} has length 13 and gets
// 1e-5 * 14 = 1.4e-4. The 1 keeps it from shrinking to nothing for tiny vectors.
float Scale(const Vec3& v) { return 1e-5f * (1.0f + Vec3Length(v)); }

TEST(VectorMathAgainstD3DX, VectorOperations)
{
    for (const Vec3& a : kInputs)
        for (const Vec3& b : kInputs) {
            D3DXVECTOR3 out, da = D(a), db = D(b);
            D3DXVec3Cross(&out, &da, &db);
            // The factor 1e5 cancels one of the two 1e-5 factors, leaving 1e-5 * (1 + |a|) * (1 +
            // |b|); two unit vectors get 4e-5.
            ExpectSame(Vec3Cross(a, b), out, Scale(a) * Scale(b) * 1e5f);
            EXPECT_NEAR(Vec3Dot(a, b), D3DXVec3Dot(&da, &db), Scale(a) * Scale(b) * 1e5f);
        }
    for (const Vec3& a : kInputs) {
        D3DXVECTOR3 out, da = D(a);
        D3DXVec3Normalize(&out, &da);
        ExpectSame(Vec3Normalize(a, Vec3()), out, 1e-5f);
        EXPECT_NEAR(Vec3Length(a), D3DXVec3Length(&da), Scale(a));
    }
}

TEST(VectorMathAgainstD3DX, MatricesAndTransforms)
{
    const Vec3 ups[] = {{0, 1, 0}, {0.1f, 0.99f, 0}};
    for (const Vec3& eye : kInputs)
        for (const Vec3& at : kInputs) {
            // Eye and target must differ or there is no viewing direction; with this table that
            // drops just the pairs of an entry with itself.
            if (Vec3Length(at - eye) < 1e-2f)
                continue;
            for (const Vec3& up : ups) {
                const Vec3 look = Vec3Normalize(at - eye, Vec3());
                // An up vector parallel to the view leaves the side axis undefined, so rounding
                // alone would decide the result.
                if (Vec3Length(Vec3Cross(up, look)) < 1e-2f)
                    continue;
                D3DXMATRIX view;
                D3DXVECTOR3 de = D(eye), da = D(at), du = D(up);
                D3DXMatrixLookAtLH(&view, &de, &da, &du);
                // The translation row holds dot products with the eye, so the bound widens with
                // its distance: 2e-4 * (1 + 13) + 1e-4 = 2.9e-3 for {3, -4, 12}.
                ExpectSameMatrix(MatLookAtLH(eye, at, up), view, 2e-3f * (1.0f + Vec3Length(eye)) * 1e-1f + 1e-4f);
            }
        }
    const float angles[] = {0.0f, 0.3f, -1.2f, 3.0f};
    for (const Vec3& axis : kInputs)
        for (float angle : angles) {
            D3DXMATRIX rot;
            D3DXVECTOR3 dx = D(axis);
            D3DXMatrixRotationAxis(&rot, &dx, angle);
            // Most axes here are not unit length, so this also checks that both sides normalise
            // them. Rotation entries stay within 1, hence the fixed tolerance.
            ExpectSameMatrix(MatRotationAxis(axis, angle), rot, 1e-5f);
            for (const Vec3& v : kInputs) {
                D3DXVECTOR3 out, dv = D(v);
                D3DXVec3TransformNormal(&out, &dv, &rot);
                ExpectSame(Vec3TransformNormal(v, MatRotationAxis(axis, angle)), out, Scale(v) * 10.0f);
                D3DXVec3TransformCoord(&out, &dv, &rot);
                ExpectSame(Vec3TransformCoord(v, MatRotationAxis(axis, angle)), out, Scale(v) * 10.0f);
            }
        }
    for (float angle : angles) {
        D3DXMATRIX rot;
        D3DXMatrixRotationY(&rot, angle);
        ExpectSameMatrix(MatRotationY(angle), rot, 1e-6f);
    }
    const Mat4 world = MatObjectWorld(Vec3(10, 20, 30), Vec3(0.6f, 0, 0.8f), Vec3(0, 1, 0));
    D3DXMATRIX dw, inverse;
    // Both inversions start from the same numbers, so a difference comes from the inversion
    // itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            dw.m[i][j] = world.m[i][j];
    D3DXMatrixInverse(&inverse, nullptr, &dw);
    Mat4 ours;
    ASSERT_TRUE(MatInverse(world, &ours));
    ExpectSameMatrix(ours, inverse, 1e-4f);
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &dw, &inverse);
    // Each side multiplies by its own inverse, so both products should be close to the identity.
    ExpectSameMatrix(MatMultiply(world, ours), product, 1e-4f);
}

}  // namespace
