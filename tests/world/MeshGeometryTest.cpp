// The project's own mesh geometry: ray-mesh intersection with the mesh library's meaning
// (nearest face, u, v, distance) for 16- and 32-bit indices and any stride, face normals,
// software skinning and the largest number of bones on one face.
#include "world/MeshGeometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A mesh of vertices of `stride` bytes: position, normal (when the stride holds one), then
// filler bytes that skinning must copy untouched.
struct TestMesh {
    uint32_t stride = 32;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> idx16;
    std::vector<uint32_t> idx32;
    bool use32 = false;

    void AddVertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1)
    {
        const size_t at = vertices.size();
        vertices.resize(at + stride, 0xAB);
        const float p[6] = {x, y, z, nx, ny, nz};
        std::memcpy(vertices.data() + at, p, stride >= 24 ? 24 : 12);
    }
    void AddFace(uint32_t a, uint32_t b, uint32_t c)
    {
        for (uint32_t i : {a, b, c}) {
            idx16.push_back((uint16_t)i);
            idx32.push_back(i);
        }
    }
    MeshView View() const
    {
        MeshView v;
        v.vertices = vertices.data();
        v.vertexCount = (uint32_t)(vertices.size() / stride);
        v.stride = stride;
        v.indices = use32 ? (const void*)idx32.data() : (const void*)idx16.data();
        v.indices32 = use32;
        v.faceCount = (uint32_t)(idx32.size() / 3);
        v.normalOffset = stride >= 24 ? 12 : -1;
        return v;
    }
};

// Two unit squares facing +z, at z = 0 (faces 0, 1) and z = -5 (faces 2, 3).
TestMesh TwoSquares(uint32_t stride, bool use32)
{
    TestMesh m;
    m.stride = stride;
    m.use32 = use32;
    for (float z : {0.0f, -5.0f}) {
        const uint32_t b = (uint32_t)(m.vertices.size() / stride);
        m.AddVertex(0, 0, z);
        m.AddVertex(1, 0, z);
        m.AddVertex(0, 1, z);
        m.AddVertex(1, 1, z);
        m.AddFace(b, b + 1, b + 2);
        m.AddFace(b + 1, b + 3, b + 2);
    }
    return m;
}

TEST(MeshRay, NearestFaceWithUVAndDistanceForEveryLayout)
{
    struct Layout { uint32_t stride; bool use32; } layouts[] = {{32, false}, {32, true}, {12, false}, {44, true}};
    for (const Layout& l : layouts) {
        const TestMesh m = TwoSquares(l.stride, l.use32);
        const float origin[3] = {0.25f, 0.5f, 10.0f};
        const float down[3] = {0, 0, -1};
        MeshRayHit hit;
        ASSERT_TRUE(IntersectMeshRay(m.View(), origin, down, &hit));
        ASSERT_TRUE(hit.hit) << l.stride;
        EXPECT_EQ(hit.face, 0u);
        EXPECT_NEAR(hit.u, 0.25f, 1e-5f);  // hit = v0 + u (v1 - v0) + v (v2 - v0)
        EXPECT_NEAR(hit.v, 0.5f, 1e-5f);
        EXPECT_NEAR(hit.distance, 10.0f, 1e-5f);
        EXPECT_EQ(hit.hitCount, 2u);

        // Two-sided: from below the nearest is the lower square, seen from its back.
        const float below[3] = {0.75f, 0.75f, -20.0f};
        const float up[3] = {0, 0, 2};  // distance counts in direction lengths
        ASSERT_TRUE(IntersectMeshRay(m.View(), below, up, &hit));
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.face, 3u);
        EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);

        // Behind the start and beside the mesh: misses.
        const float away[3] = {0, 0, 1};
        ASSERT_TRUE(IntersectMeshRay(m.View(), origin, away, &hit));
        EXPECT_FALSE(hit.hit);
        const float beside[3] = {3.0f, 0.5f, 10.0f};
        ASSERT_TRUE(IntersectMeshRay(m.View(), beside, down, &hit));
        EXPECT_FALSE(hit.hit);
    }
}

TEST(MeshRay, BadViewsAndIndicesOutsideTheVertices)
{
    TestMesh m = TwoSquares(32, false);
    m.idx16[0] = 999;  // face 0 names a vertex that does not exist
    const float origin[3] = {0.25f, 0.25f, 10.0f};
    const float down[3] = {0, 0, -1};
    MeshRayHit hit;
    ASSERT_TRUE(IntersectMeshRay(m.View(), origin, down, &hit));
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.face, 2u);  // the face behind it, face 0 skipped
    uint32_t idx[3];
    EXPECT_FALSE(FaceIndices(m.View(), 0, idx));
    EXPECT_FALSE(FaceIndices(m.View(), 4, idx));
    float n[3];
    EXPECT_FALSE(FaceNormal(m.View(), 0, nullptr, n));

    MeshView bad = m.View();
    bad.stride = 8;
    EXPECT_FALSE(IntersectMeshRay(bad, origin, down, &hit));
    EXPECT_FALSE(hit.hit);
    bad = m.View();
    bad.vertices = nullptr;
    EXPECT_FALSE(IntersectMeshRay(bad, origin, down, &hit));
}

TEST(MeshRay, FaceNormalsUseTheStrideAndTheWorldMatrix)
{
    for (bool use32 : {false, true}) {
        const TestMesh m = TwoSquares(44, use32);
        float n[3];
        ASSERT_TRUE(FaceNormal(m.View(), 1, nullptr, n));
        // (p0 - p1) x (p1 - p2) for a counter-clockwise square seen from +z.
        EXPECT_NEAR(n[0], 0.0f, 1e-6f);
        EXPECT_NEAR(n[2], 1.0f, 1e-6f);
        // A quarter turn about x moves the normal from +z to -y (row vectors).
        const float turn[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 5, 6, 7, 1};
        ASSERT_TRUE(FaceNormal(m.View(), 1, turn, n));
        EXPECT_NEAR(n[1], -1.0f, 1e-6f);
        EXPECT_NEAR(n[2], 0.0f, 1e-6f);
    }
}

// Two bones over a strip of three vertices: bone 0 moves by +10 x, bone 1 turns a quarter
// about z; vertex 0 only bone 0, vertex 1 half of each, vertex 2 untouched.
TEST(Skinning, BlendsPositionsAndNormalsAndKeepsOtherBytes)
{
    TestMesh m;
    m.AddVertex(1, 0, 0, 1, 0, 0);
    m.AddVertex(0, 2, 0, 1, 0, 0);
    m.AddVertex(3, 3, 3, 0, 1, 0);
    m.AddFace(0, 1, 2);
    const float bones[32] = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1,   // translate +10 x
        0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,   // x -> y, y -> -x
    };
    std::vector<BoneInfluence> influences(2);
    influences[0].vertices = {0, 1};
    influences[0].weights = {1.0f, 0.5f};
    influences[1].vertices = {1};
    influences[1].weights = {0.5f};
    std::vector<uint8_t> out(m.vertices.size(), 0);
    ASSERT_TRUE(SkinVertices(m.View(), out.data(), influences, bones, 2));
    float v[6];
    std::memcpy(v, out.data(), 24);
    EXPECT_FLOAT_EQ(v[0], 11.0f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);   // a translation leaves the normal
    std::memcpy(v, out.data() + 32, 24);
    EXPECT_FLOAT_EQ(v[0], 0.5f * 10.0f + 0.5f * -2.0f);
    EXPECT_FLOAT_EQ(v[1], 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(v[3], 0.5f);   // half unmoved (1, 0, 0), half turned to (0, 1, 0)
    EXPECT_FLOAT_EQ(v[4], 0.5f);
    std::memcpy(v, out.data() + 64, 24);
    EXPECT_FLOAT_EQ(v[0], 3.0f);   // untouched vertex keeps its source
    EXPECT_FLOAT_EQ(v[4], 1.0f);
    EXPECT_EQ(out[24], 0xAB);      // the bytes after the normal are copied
    EXPECT_EQ(out[95], 0xAB);

    // Sizes that do not fit are refused.
    EXPECT_FALSE(SkinVertices(m.View(), out.data(), influences, bones, 1));
    influences[1].vertices = {3};
    EXPECT_FALSE(SkinVertices(m.View(), out.data(), influences, bones, 2));
    influences[1].vertices = {1, 2};
    EXPECT_FALSE(SkinVertices(m.View(), out.data(), influences, bones, 2));
}

TEST(Skinning, MaxFaceInfluencesCountsDistinctBonesPerFace)
{
    TestMesh m = TwoSquares(32, true);  // faces (0,1,2) (1,3,2) (4,5,6) (5,7,6)
    std::vector<BoneInfluence> bones(4);
    bones[0].vertices = {0, 1, 2, 3};
    bones[0].weights = {1, 1, 1, 1};
    bones[1].vertices = {3};
    bones[1].weights = {0.5f};
    bones[2].vertices = {1, 4};
    bones[2].weights = {0.5f, 1};
    bones[3].vertices = {2};
    bones[3].weights = {0.0f};  // a zero weight does not count
    uint32_t most = 0;
    ASSERT_TRUE(MaxFaceInfluences(m.View(), bones, &most));
    EXPECT_EQ(most, 3u);  // face 1: bones 0, 1 and 2
    ASSERT_TRUE(MaxFaceInfluences(m.View(), {}, &most));
    EXPECT_EQ(most, 0u);
    bones[1].vertices = {8};
    EXPECT_FALSE(MaxFaceInfluences(m.View(), bones, &most));
}

TEST(Matrices, InverseAndTransforms)
{
    const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1};
    float inv[16];
    ASSERT_TRUE(InvertMatrix(m, inv));
    const float p[3] = {1, 2, 3};
    float q[3], back[3];
    TransformPoint(m, p, q);
    TransformPoint(inv, q, back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], p[i], 1e-5f);
    const float singular[16] = {};
    EXPECT_FALSE(InvertMatrix(singular, inv));
}

}  // namespace
