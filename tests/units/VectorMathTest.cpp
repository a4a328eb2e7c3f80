// The vector module against values worked out by hand in the Direct3D conventions (row
// vectors, left-handed look-at). The Windows tree also checks it against d3dx9 itself.
#include "units/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(VectorMath, CrossDotAndLength)
{
    ExpectVec(Vec3Cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), 0, 0, 1);
    ExpectVec(Vec3Cross(Vec3(0, 1, 0), Vec3(0, 0, 1)), 1, 0, 0);   // side = up x forward
    ExpectVec(Vec3Cross(Vec3(1, 2, 3), Vec3(4, 5, 6)), -3, 6, -3);
    EXPECT_FLOAT_EQ(Vec3Dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32.0f);
    EXPECT_FLOAT_EQ(Vec3Length(Vec3(3, 4, 12)), 13.0f);
}

TEST(VectorMath, NormaliseKeepsThePreviousVectorForZeroAndNonFinite)
{
    ExpectVec(Vec3Normalize(Vec3(0, 3, 4), Vec3(1, 0, 0)), 0, 0.6f, 0.8f);
    ExpectVec(Vec3Normalize(Vec3(0, 0, 0), Vec3(1, 0, 0)), 1, 0, 0);
    ExpectVec(Vec3Normalize(Vec3(NAN, 0, 1), Vec3(0, 1, 0)), 0, 1, 0);
    ExpectVec(Vec3Normalize(Vec3(INFINITY, 0, 0), Vec3(0, 0, 1)), 0, 0, 1);
}

TEST(VectorMath, ClampedAcosStaysFinite)
{
    const struct {
        float in, out;
    } cases[] = {{1.0000001f, 0.0f}, {-1.0000001f, 3.14159265f}, {0.0f, 1.57079633f}, {NAN, 3.14159265f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ClampedAcos(c.in), c.out, 1e-6f) << c.in;
}

TEST(VectorMath, LookAtMovesTheEyeToTheOriginLookingDownZ)
{
    const Vec3 eye(10, 20, 30), at(10, 20, 40);
    const Mat4 view = MatLookAtLH(eye, at, Vec3(0, 1, 0));
    ExpectVec(Vec3TransformCoord(eye, view), 0, 0, 0);
    ExpectVec(Vec3TransformCoord(at, view), 0, 0, 10);
    // Looking along +x: a point ahead is on +z, a point at -z world is to the right (+x).
    const Mat4 side = MatLookAtLH(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    ExpectVec(Vec3TransformCoord(Vec3(5, 0, 0), side), 0, 0, 5);
    ExpectVec(Vec3TransformCoord(Vec3(0, 0, -2), side), 2, 0, 0);
}

TEST(VectorMath, RotationsFollowTheLeftHandedRule)
{
    // D3DX: +90 degrees about y takes +z to +x.
    ExpectVec(Vec3TransformNormal(Vec3(0, 0, 1), MatRotationAxis(Vec3(0, 1, 0), 1.5707963f)), 1, 0, 0);
    ExpectVec(Vec3TransformNormal(Vec3(0, 0, 1), MatRotationY(1.5707963f)), 1, 0, 0);
    // About x: +z goes to -y.
    ExpectVec(Vec3TransformNormal(Vec3(0, 0, 1), MatRotationAxis(Vec3(2, 0, 0), 1.5707963f)), 0, -1, 0);
    // An axis that is not unit length is normalised first.
    const Mat4 a = MatRotationAxis(Vec3(0, 5, 0), 0.3f), b = MatRotationY(0.3f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-6f);
}

TEST(VectorMath, InverseAndObjectWorldUndoTheView)
{
    const Vec3 eye(100, 50, -20), forward(0.6f, 0, 0.8f);
    const Mat4 world = MatObjectWorld(eye, forward, Vec3(0, 1, 0));
    const Mat4 view = MatLookAtLH(eye, eye + forward, Vec3(0, 1, 0));
    const Mat4 product = MatMultiply(world, view);
    Mat4 inverse;
    ASSERT_TRUE(MatInverse(view, &inverse));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-4f);
            EXPECT_NEAR(inverse.m[i][j], world.m[i][j], 1e-4f);
        }
    Mat4 singular = {};
    Mat4 out;
    EXPECT_FALSE(MatInverse(singular, &out));
    ExpectVec(Vec3TransformCoord(Vec3(1, 2, 3), out), 1, 2, 3);
    ExpectVec(Vec3TransformCoord(Vec3(1, 2, 3), MatTranslation(1, 1, 1)), 2, 3, 4);
}

}  // namespace
