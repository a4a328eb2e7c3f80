// Placing positional sounds around the listener.
#include "core/services/SoundPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Rotation about y by `angle` then translation, in the row-vector convention.
void Pose(float angle, float tx, float ty, float tz, float m[16])
{
    Identity(m);
    m[0] = std::cos(angle);
    m[2] = -std::sin(angle);
    m[8] = std::sin(angle);
    m[10] = std::cos(angle);
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

} // namespace

TEST(SoundPlacement, InverseTimesMatrixIsIdentity)
{
    float m[16] = {2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0.5f, 0, 1.5f, 0, 10, -20, 30, 1};
    float inv[16];
    ASSERT_TRUE(InvertMatrix4(m, inv));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[r * 4 + k] * inv[k * 4 + c];
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, sum, 1e-5f) << r << "," << c;
        }
    }
    float singular[16] = {};
    EXPECT_FALSE(InvertMatrix4(singular, inv));
}

TEST(SoundPlacement, PointsGoIntoTheListenersFrameWithXAndZNegated)
{
    struct Case
    {
        float angle, tx, ty, tz;
        float point[3];
        float expected[3];
    };
    const float halfPi = 1.5707963f;
    Case cases[] = {
        {0, 0, 0, 0, {100, 20, 300}, {-100, 20, -300}},
        {0, 1000, 50, -400, {1100, 50, -100}, {-100, 0, -300}},
        // Turned a quarter: the world's +z lies along the listener's -x (then negated).
        {halfPi, 0, 0, 0, {0, 0, 200}, {200, 0, 0}},
        {halfPi, 500, 0, 500, {500, 0, 700}, {200, 0, 0}},
    };
    for (const Case& c : cases) {
        float pose[16];
        Pose(c.angle, c.tx, c.ty, c.tz, pose);
        float listener[3] = {c.tx, c.ty, c.tz};
        float out[3];
        ASSERT_TRUE(PlaceForListener(listener, pose, c.point, true, out));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], out[i], 0.01f) << "axis " << i;
    }
}

TEST(SoundPlacement, SoundsFifteenHundredUnitsAwayAreNotPlaced)
{
    float pose[16];
    Pose(0, 100, 0, 0, pose);
    float listener[3] = {100, 0, 0};
    float out[3];
    float atLimit[3] = {1600, 0, 0};
    float inside[3] = {1599.9f, 0, 0};
    float diagonal[3] = {100 + 900, 1200, 0};   // exactly 1500 away
    EXPECT_FALSE(PlaceForListener(listener, pose, atLimit, true, out));
    EXPECT_FALSE(PlaceForListener(listener, pose, diagonal, true, out));
    EXPECT_TRUE(PlaceForListener(listener, pose, inside, true, out));
    EXPECT_NEAR(-1499.9f, out[0], 0.01f);
    // Without the limit (caller's own wave sounds) any distance is placed.
    EXPECT_TRUE(PlaceForListener(listener, pose, atLimit, false, out));
    float nan[3] = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    EXPECT_FALSE(PlaceForListener(listener, pose, nan, true, out));
}

TEST(SoundPlacement, APoseWithoutInversePlacesAtTheListener)
{
    float flat[16] = {};
    float listener[3] = {0, 0, 0};
    float point[3] = {50, 0, 0};
    float out[3] = {9, 9, 9};
    EXPECT_TRUE(PlaceForListener(listener, flat, point, true, out));
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.0f, out[1]);
    EXPECT_EQ(0.0f, out[2]);
}

TEST(SoundPlacement, PointsCloserThanTenUnitsSoundAtTheListener)
{
    struct { float p[3]; bool kept; } cases[] = {
        {{5, 5, 0}, false}, {{9.99f, 0, 0}, false}, {{0, 0, 0}, false},
        {{10, 0, 0}, true}, {{6, 8, 0}, true}, {{0, -300, 2}, true},
    };
    for (const auto& c : cases) {
        float out[3];
        ClampNearPosition(c.p, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.kept ? c.p[i] : 0.0f, out[i]);
    }
}

// A craft's pose from its position, direction and up: a point on its right-hand side
// lands on the listener's +x, one ahead on +z, one above on +y, wherever it faces.
TEST(SoundPlacement, PoseFromDirectionAndUpPutsTheCraftsRightOnPlusX)
{
    struct Case
    {
        float position[3], direction[3], up[3];
        float point[3];
        float expected[3];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {300, 0, 0}, {300, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 250}, {0, 0, 250}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 40, 0}, {0, 40, 0}},
        // Facing +x: its right is -z. A direction need not be normalised.
        {{100, 0, -50}, {5, 0, 0}, {0, 1, 0}, {100, 0, -350}, {300, 0, 0}},
        {{100, 0, -50}, {5, 0, 0}, {0, 1, 0}, {400, 0, -50}, {0, 0, 300}},
        // Rolled onto its side (up = -x while facing +z): its right is +y.
        {{0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 300, 0}, {300, 0, 0}},
    };
    for (const Case& c : cases) {
        float pose[16];
        ASSERT_TRUE(BuildPoseMatrix(c.position, c.direction, c.up, pose));
        // The up axis is the pose's second row and the position its last.
        EXPECT_NEAR(pose[12], c.position[0], 1e-4f);
        EXPECT_NEAR(pose[14], c.position[2], 1e-4f);
        float out[3];
        ASSERT_TRUE(PlaceForListener(c.position, pose, c.point, true, out));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], out[i], 0.01f) << "axis " << i;
    }
    float pose[16] = {};
    const float origin[3] = {0, 0, 0}, none[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    EXPECT_FALSE(BuildPoseMatrix(origin, none, up, pose));
    EXPECT_FALSE(BuildPoseMatrix(origin, up, up, pose)) << "direction along up";
}
