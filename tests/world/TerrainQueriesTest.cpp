// Height queries and grid geometry over a small terrain: the diagonal, the outside answer,
// the water rule, the map without terrain, truncation towards zero, block windows and the
// craft's quarter with its collision blocks.
#include "world/TerrainQueries.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 3 x 3 tiles; corner (i, k) at height 10 i + k, tile (1, 1) a water tile.
TerrainData SlopedTerrain()
{
    TerrainData t;
    t.tileCountX = 3;
    t.tileCountZ = 3;
    // The corners are stored with k running fastest, so corner (i, k) is at index 4 i + k. The
    // heights form one plane, x / 4 + z / 40, from which the expected values below can be worked
    // out.
    for (int i = 0; i <= 3; ++i)
        for (int k = 0; k <= 3; ++k)
            t.vertices.push_back(TerrainVertex{40.0f * i, 10.0f * i + k, 40.0f * k, {}});
    t.tiles.assign(9, TerrainTile{});
    // Index 4 is 1 x 3 + 1, the middle tile, covering 40 to 80 on both axes.
    t.tiles[4].type = 1;
    return t;
}

TEST(TerrainQueries, GroundHeightTable)
{
    const TerrainData t = SlopedTerrain();
    // At (60, 50) the plane gives 60 / 4 + 50 / 40 = 16.25, whatever y is. Tile numbers are cut
    // towards zero: -20 / 40 becomes 0 and still asks tile 0, -41 / 40 becomes -1 and is outside,
    // and 121 / 40 becomes 3, one past the last tile. Being outside and missing the triangles both
    // answer 1000, while a map without terrain answers 0. With the blocked flag set, the higher of
    // water level and ground wins.
    struct Case { const char* what; bool hasTerrain, blocked; float water, x, y, z, expected; } cases[] = {
        {"corner", true, false, 0, 40, 500, 40, 11.0f},
        {"inside, y ignored", true, false, 0, 60, -900, 50, 15.0f + 1.25f},
        {"on the diagonal", true, false, 0, 20, 0, 20, 5.0f + 0.5f},
        {"outside x", true, false, 0, 121, 0, 10, 1000.0f},
        {"outside negative", true, false, 0, -41, 0, 10, 1000.0f},
        {"x = -20: tile 0, whose triangles the line misses", true, false, 0, -20, 0, 20, 1000.0f},
        {"no terrain surface", false, false, 0, 60, 0, 60, 0.0f},
        {"water rule below the level", true, true, 30.0f, 60, 0, 60, 30.0f},
        {"water rule above the ground", true, true, 5.0f, 60, 0, 60, 16.5f},
        {"not blocked keeps the ground", true, false, 30.0f, 60, 0, 60, 16.5f},
    };
    for (const Case& c : cases) {
        WorldVec3 normal{9, 9, 9};
        const float h = TerrainGroundHeight(t, c.hasTerrain, c.blocked, c.water, c.x, c.y, c.z, &normal);
        EXPECT_NEAR(h, c.expected, 1e-3f) << c.what;
    }
}

TEST(TerrainQueries, NormalOfFlatAndSlopedTiles)
{
    TerrainData flat;
    flat.tileCountX = flat.tileCountZ = 1;
    for (int i = 0; i <= 1; ++i)
        for (int k = 0; k <= 1; ++k)
            flat.vertices.push_back(TerrainVertex{40.0f * i, 7.0f, 40.0f * k, {}});
    for (float x : {10.0f, 30.0f}) {
        WorldVec3 n{};
        float h = 0;
        ASSERT_EQ(GroundOnGrid(flat, x, 0, 35.0f, &h, &n), GroundHit::Hit);
        EXPECT_FLOAT_EQ(h, 7.0f);
        // The sign matters too: the normal has to point up, not down through the ground.
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    }
    const TerrainData sloped = SlopedTerrain();
    WorldVec3 n{};
    float h = 0;
    ASSERT_EQ(GroundOnGrid(sloped, 5, 0, 5, &h, &n), GroundHit::Hit);
    // The ground rises 10 along x and 1 along z over a 40 unit tile, so the normal is (-10, 40,
    // -1) divided by this length. It leans away from the rising side, hence the negative x.
    const float len = std::sqrt(10.0f * 10.0f + 1 + 40.0f * 40.0f);
    EXPECT_NEAR(n.x, -10.0f / len, 1e-4f);
    EXPECT_NEAR(n.y, 40.0f / len, 1e-4f);
}

TEST(TerrainQueries, DegenerateTilesMissAndCameraGroundIgnoresWater)
{
    TerrainData t = SlopedTerrain();
    // Collapse tile (2, 2) to a line: both triangles have no area.
    for (int i = 2; i <= 3; ++i)
        for (int k = 2; k <= 3; ++k)
            t.vertices[size_t(i) * 4 + k].x = 80.0f;
    WorldVec3 n{5, 5, 5};
    // A tile without area answers like a place outside the map, so the caller sees 1000 in both
    // cases.
    EXPECT_FLOAT_EQ(TerrainGroundHeight(t, true, false, 0, 100, 0, 100, &n), 1000.0f);
    EXPECT_FLOAT_EQ(n.x, 5.0f);   // not written on a miss
    // The camera's ground: 100 - distance, 0 outside or on a miss, no water rule.
    EXPECT_NEAR(CameraGroundOnGrid(t, 60, 60), 16.5f, 1e-3f);
    EXPECT_FLOAT_EQ(CameraGroundOnGrid(t, 100, 100), 0.0f);
    EXPECT_FLOAT_EQ(CameraGroundOnGrid(t, 500, 10), 0.0f);
    EXPECT_FLOAT_EQ(CameraGroundOnGrid(t, -20, 20), 0.0f);   // tile 0 asked, the line misses it
    EXPECT_TRUE(IsWaterTileAt(t, 60, 60));
    EXPECT_FALSE(IsWaterTileAt(t, 20, 60));
    EXPECT_FALSE(IsWaterTileAt(t, -1000, 60));
    // NaN must be caught before a tile number is made from it, because converting NaN to an
    // integer is undefined.
    EXPECT_FALSE(IsWaterTileAt(t, NAN, 60));
}

TEST(TerrainQueries, TriangleTest)
{
    // The long side runs along x + z = 10: the point (2, 2) with sum 4 is inside, (8, 8) with sum
    // 16 is beyond it.
    const WorldVec3 c0{0, 0, 0}, c1{0, 0, 10}, c2{10, 0, 0};
    float d = 0;
    EXPECT_EQ(IntersectTerrainTriangle({2, 5, 2}, {0, -1, 0}, c0, c1, c2, &d), 1);
    EXPECT_FLOAT_EQ(d, 5.0f);
    EXPECT_EQ(IntersectTerrainTriangle({2, -5, 2}, {0, -1, 0}, c0, c1, c2, &d), 1);   // behind counts
    // The distance is signed, so a caller that wants only hits ahead has to test the sign itself.
    EXPECT_FLOAT_EQ(d, -5.0f);
    EXPECT_EQ(IntersectTerrainTriangle({8, 5, 8}, {0, -1, 0}, c0, c1, c2, &d), 0);
    EXPECT_EQ(IntersectTerrainTriangle({2, 5, 2}, {1, 0, 0}, c0, c1, c2, &d), 0);    // parallel
}

TEST(TerrainQueries, BlocksQuadrantsAndCollisionWindows)
{
    // Position 700 lies in block 700 / 640 = 1, and one neighbour on each side gives 0 to 2.
    // Position 100 lies in block 0, where the lower neighbour is cut off at the map's edge.
    BlockWindow w = GetBlockWindowFor(700, 100, 640, 16, 16);
    EXPECT_EQ(w.firstX, 0); EXPECT_EQ(w.lastX, 2); EXPECT_EQ(w.firstZ, 0); EXPECT_EQ(w.lastZ, 1);
    w = GetBlockWindowFor(10000, 10000, 640, 16, 16);
    EXPECT_EQ(w.lastX, 15); EXPECT_EQ(w.firstX, 14);

    int bx = 0, bz = 0;
    struct Block { float x, z; int bx, bz; } blocks[] = {
        {700, 100, 1, 0}, {-5, 20000, 0, 15}, {99999, -99999, 15, 0}, {NAN, 3000, 0, 4}};
    // Positions off the map are moved to the nearest edge block: 20000 / 640 is 31 and becomes 15.
    // NaN becomes block 0, while the other axis still counts normally, with 3000 / 640 giving 4.
    for (const Block& b : blocks) {
        BlockOfPosition(b.x, b.z, 16, 16, &bx, &bz);
        EXPECT_EQ(bx, b.bx) << b.x;
        EXPECT_EQ(bz, b.bz) << b.z;
    }

    struct Quad { float x, z; int q; int fx, lx, fz, lz; } quads[] = {
        {100, 100, 1, 0, 0, 0, 0},
        {400, 100, 2, 0, 1, 0, 0},
        {100, 400, 3, 0, 0, 0, 1},
        {1000, 1000, 4, 1, 2, 1, 2},
        {10200, 10200, 4, 15, 15, 15, 15},   // clamped to the map's last block
    };
    // The quarter tells which half of its 640 unit block the craft is in on each axis, and the
    // window grows towards that side. For 1000 the offset in block 1 is 360, past the middle at
    // 320, so the quarter is 4 and the window runs from 1 to 2.
    for (const Quad& c : quads) {
        EXPECT_EQ(CraftQuadrantOf(c.x, c.z), c.q) << c.x << "," << c.z;
        const BlockWindow cw = CollisionBlocksFor(c.x, c.z, c.q, 10240.0f, 10240.0f);
        EXPECT_EQ(cw.firstX, c.fx); EXPECT_EQ(cw.lastX, c.lx);
        EXPECT_EQ(cw.firstZ, c.fz); EXPECT_EQ(cw.lastZ, c.lz);
    }
}

}  // namespace
