// ReflectVector: reflection about a plane normal, with and without negation.

#include "core/services/ReflectVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReflectVectorTest, Cases)
{
    const float r2 = std::sqrt(0.5f);
    const float r10 = 1.0f / std::sqrt(10.0f);
    struct Case {
        D3DXVECTOR3 v, n;
        int negate;
        float dot;
        D3DXVECTOR3 out;
    };
    const Case cases[] = {
        // Negated: v mirrored about the floor, the way a craft bounces off it.
        {{1, -1, 0}, {0, 1, 0}, 1, 1.0f, {r2, r2, 0}},
        // Not negated: v + 2 (v.n) n pushes further along the normal's side.
        {{1, -1, 0}, {0, 1, 0}, 0, -1.0f, {r10, -3 * r10, 0}},
        // Parallel to the plane: unchanged apart from normalisation.
        {{0, 0, 4}, {0, 1, 0}, 1, 0.0f, {0, 0, 1}},
        // Head-on into a wall: straight back.
        {{2, 0, 0}, {-1, 0, 0}, 1, 2.0f, {-1, 0, 0}},
        // Tilted normal.
        {{0, -1, 0}, {r2, r2, 0}, 1, r2, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 out(99, 99, 99);
        EXPECT_NEAR(ReflectVector(&out, c.v, c.n, c.negate), c.dot, 1e-5f);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
        EXPECT_NEAR(out.z, c.out.z, 1e-5f);
    }
}

TEST(ReflectVectorTest, OutputMayBeTheInput)
{
    D3DXVECTOR3 v(1, -1, 0);
    const D3DXVECTOR3 n(0, 1, 0);
    EXPECT_NEAR(ReflectVector(&v, v, n, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(v.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(v.y, std::sqrt(0.5f), 1e-6f);
}

TEST(ReflectVectorTest, ZeroVectorStaysZero)
{
    D3DXVECTOR3 out(5, 5, 5);
    EXPECT_EQ(ReflectVector(&out, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), 1), 0.0f);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

}  // namespace
