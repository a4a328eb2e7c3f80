/*
 * Answers height, water and block questions from grid data and coordinates, keeping no state
 * between calls. GroundOnGrid picks a tile, reads its corners and sends a vertical line through
 * IntersectTerrainTriangle; TerrainGroundHeight and CameraGroundOnGrid wrap it with fallback
 * values of their own. The block functions divide the map into 640-unit squares, and
 * CollisionBlocksFor expects the quarter that CraftQuadrantOf finds for the same point.
 */
#include "world/TerrainQueries.h"

#include <climits>
#include <cmath>

namespace {

WorldVec3 Sub(const WorldVec3& a, const WorldVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
WorldVec3 Cross(const WorldVec3& a, const WorldVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const WorldVec3& a, const WorldVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

WorldVec3 Corner(const TerrainData& t, int i, int k)
{
    // A row has one more vertex than it has tiles. There is no range check here; GroundOnGrid
    // makes it beforehand.
    const TerrainVertex& v = t.vertices[size_t(i) * size_t(t.tileCountZ + 1) + size_t(k)];
    return {v.x, v.y, v.z};
}

int TruncIndex(float value)
{
    // The negated form also catches NaN, which fails both comparisons. Casting a value that int
    // cannot hold is undefined, and the negative INT_MIN is caught by the callers' tests for
    // indices below zero.
    if (!(value > -2.0e9f && value < 2.0e9f))
        return INT_MIN;
    return int(value);
}

}  // namespace

int IntersectTerrainTriangle(const WorldVec3& origin, const WorldVec3& direction, const WorldVec3& c0,
                             const WorldVec3& c1, const WorldVec3& c2, float* distance)
{
    const WorldVec3 e1 = Sub(c1, c0);
    const WorldVec3 e2 = Sub(c2, c0);
    const WorldVec3 p = Cross(direction, e2);
    float det = Dot(e1, p);
    WorldVec3 s;
    // Turning s and det round together keeps det positive for a line that meets the back, so the
    // same range tests serve both sides.
    if (det > 0.0f) {
        s = Sub(origin, c0);
    } else {
        s = Sub(c0, origin);
        det = -det;
    }
    // Drops lines nearly parallel to the triangle, and NaN as well.
    if (!(det >= 0.0001f))
        return 0;
    // u and w are still multiplied by det, so they are compared with det and the division waits
    // for a hit. Values on the border count as hits.
    const float u = Dot(s, p);
    if (u < 0.0f || u > det)
        return 0;
    const WorldVec3 q = Cross(s, e1);
    const float w = Dot(direction, q);
    if (w < 0.0f || u + w > det)
        return 0;
    *distance = Dot(e2, q) / det;
    return 1;
}

int TileIndexOf(float coordinate)
{
    // Tiles are 40 units wide: 95 gives 2.375 and so tile 2. Truncation also puts -10 in tile 0.
    return TruncIndex(coordinate * 0.025f);
}

GroundHit GroundOnGrid(const TerrainData& terrain, float x, float y, float z, float* height, WorldVec3* normal)
{
    const int i = TileIndexOf(x);
    const int k = TileIndexOf(z);
    // The vertex count is checked because the corners at i + 1 and k + 1 are read below. Outside
    // and Missed leave height and normal untouched.
    if (i < 0 || k < 0 || i >= terrain.tileCountX || k >= terrain.tileCountZ ||
        terrain.vertices.size() < size_t(terrain.tileCountX + 1) * size_t(terrain.tileCountZ + 1))
        return GroundHit::Outside;
    const WorldVec3 origin{x, y, z};
    const WorldVec3 down{0.0f, -1.0f, 0.0f};
    const WorldVec3 first[3] = {Corner(terrain, i, k), Corner(terrain, i, k + 1), Corner(terrain, i + 1, k)};
    const WorldVec3 second[3] = {Corner(terrain, i + 1, k), Corner(terrain, i, k + 1), Corner(terrain, i + 1, k + 1)};
    for (const WorldVec3* c : {first, second}) {
        float distance = 0.0f;
        // The test is two-sided, so the corner order only matters for the normal.
        if (!IntersectTerrainTriangle(origin, down, c[0], c[1], c[2], &distance))
            continue;
        *height = y - distance;
        if (normal != nullptr) {
            // On a flat tile the first triangle's edges (0, 0, 40) and (40, 0, 0) cross to (0,
            // 1600, 0), which becomes (0, 1, 0). Swapping two corners would turn the normal
            // downwards.
            WorldVec3 n = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
            const float length = std::sqrt(Dot(n, n));
            if (length > 0.0f)
                n = {n.x / length, n.y / length, n.z / length};
            *normal = n;
        }
        return GroundHit::Hit;
    }
    return GroundHit::Missed;
}

float CameraGroundOnGrid(const TerrainData& terrain, float x, float z)
{
    float height = 0.0f;
    // The starting height does not limit the answer: ground at 130 gives a distance of -30, and
    // 100 + 30 is 130 again.
    if (GroundOnGrid(terrain, x, 100.0f, z, &height, nullptr) != GroundHit::Hit)
        return 0.0f;
    return height;
}

BlockWindow GetBlockWindowFor(float x, float z, float radius, int blockCountX, int blockCountZ)
{
    // The low end is clamped from below and the high end from above, so a window wholly beyond the
    // grid has first > last and is empty. With x = 700 and radius 100 the ends are 600 / 640,
    // block 0, and 800 / 640, block 1.
    auto first = [](float v) {
        const int i = TruncIndex(v * 0.0015625f);
        return i < 0 ? 0 : i;
    };
    auto last = [](float v, int count) {
        const int i = TruncIndex(v * 0.0015625f);
        // INT_MIN becomes the last block here and block 0 in the other lambda, so a value without
        // an index widens the window.
        return i > count - 1 || i == INT_MIN ? count - 1 : i;
    };
    BlockWindow w;
    w.firstX = int16_t(first(x - radius));
    w.firstZ = int16_t(first(z - radius));
    w.lastX = int16_t(last(x + radius, blockCountX));
    w.lastZ = int16_t(last(z + radius, blockCountZ));
    return w;
}

void BlockOfPosition(float x, float z, int blockCountX, int blockCountZ, int* blockX, int* blockZ)
{
    auto clamp = [](float v, int count) {
        int i = TruncIndex(v * 0.0015625f);
        // Huge positive values go to the last block; huge negative ones and NaN, which fails v >
        // 0, go to block 0.
        if (i == INT_MIN)
            i = v > 0.0f ? count - 1 : 0;
        if (i < 0)
            i = 0;
        if (i > count - 1)
            i = count - 1;
        return i;
    };
    *blockX = clamp(x, blockCountX);
    *blockZ = clamp(z, blockCountZ);
}

int CraftQuadrantOf(float x, float z)
{
    // For x = 1000 and z = 200 the indices are 3 and 0, odd and even, which gives quarter 2.
    const int qx = TruncIndex(x / 320.0f);
    const int qz = TruncIndex(z / 320.0f);
    const bool oddX = (qx & 1) != 0;
    const bool oddZ = (qz & 1) != 0;
    if (!oddX && !oddZ)
        return 1;
    if (oddX && !oddZ)
        return 2;
    if (!oddX)
        return 3;
    return 4;
}

BlockWindow CollisionBlocksFor(float x, float z, int quadrant, float widthUnits, float depthUnits)
{
    const int bx = TruncIndex(x * 0.0015625f);
    const int bz = TruncIndex(z * 0.0015625f);
    const bool lowX = quadrant == 1 || quadrant == 3;
    const bool lowZ = quadrant == 1 || quadrant == 2;
    // The second block is the neighbour on the craft's side. At (1000, 200) in quarter 2 the block
    // is (1, 0), so x covers 1 to 2 and z covers -1 to 0, clamped to 0 to 0.
    int firstX = lowX ? bx - 1 : bx, lastX = lowX ? bx : bx + 1;
    int firstZ = lowZ ? bz - 1 : bz, lastZ = lowZ ? bz : bz + 1;
    // The last block index: a width of 10240 units gives 10240 / 640 - 1 = 15.
    const int maxX = TruncIndex(widthUnits) / 640 - 1;
    const int maxZ = TruncIndex(depthUnits) / 640 - 1;
    if (firstX < 0) firstX = 0;
    if (firstZ < 0) firstZ = 0;
    if (lastX > maxX) lastX = maxX;
    if (lastZ > maxZ) lastZ = maxZ;
    return BlockWindow{int16_t(firstX), int16_t(firstZ), int16_t(lastX), int16_t(lastZ)};
}

float TerrainGroundHeight(const TerrainData& terrain, bool hasTerrain, bool blocked, float waterLevel, float x,
                          float y, float z, WorldVec3* normal)
{
    if (!hasTerrain)
        return 0.0f;
    float height = 0.0f;
    if (GroundOnGrid(terrain, x, y, z, &height, normal) != GroundHit::Hit)
        return 1000.0f;
    // The normal stays that of the ground even when the water level is returned.
    if (blocked && height <= waterLevel)
        return waterLevel;
    return height;
}

bool IsWaterTileAt(const TerrainData& terrain, float x, float z)
{
    const int i = TileIndexOf(x);
    const int k = TileIndexOf(z);
    if (i < 0 || k < 0 || i >= terrain.tileCountX || k >= terrain.tileCountZ ||
        terrain.tiles.size() < size_t(terrain.tileCountX) * size_t(terrain.tileCountZ))
        return false;
    // Tiles are stored with a stride of tileCountZ, without the extra one that vertices have.
    return terrain.tiles[size_t(i) * terrain.tileCountZ + k].type == 1;
}
