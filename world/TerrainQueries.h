#pragma once
// Geometry over the terrain grid that needs no device: the line-triangle test, the
// height under a point, the 640-unit block windows and the craft's block quarter. The
// terrain map and the camera answer their height questions through these. Portable.
#include "world/MapFormat.h"

#include <cstdint>

struct WorldVec3 {
    float x, y, z;
};

// Two-sided line-triangle test; hits behind the origin count. 1 and the distance along
// the direction on a hit, else 0.
int IntersectTerrainTriangle(const WorldVec3& origin, const WorldVec3& direction, const WorldVec3& c0,
                             const WorldVec3& c1, const WorldVec3& c2, float* distance);

// Tile index of a coordinate (x 0.025, truncated towards zero); INT32_MIN for values that
// are not finite or too large for an index.
int TileIndexOf(float coordinate);

enum class GroundHit { Hit, Outside, Missed };

// The ground below (x, y, z) on the grid: a vertical line through the tile's first
// triangle, corners (i, k), (i, k + 1), (i + 1, k), then its second. `normal` (may be
// null) receives the unit normal of the triangle hit.
GroundHit GroundOnGrid(const TerrainData& terrain, float x, float y, float z, float* height, WorldVec3* normal);

// The terrain map's height: 0 without a terrain surface, 1000.0 outside the grid or when
// both triangles miss, the water level when the point is blocked and the ground lies at or
// below it.
float TerrainGroundHeight(const TerrainData& terrain, bool hasTerrain, bool blocked, float waterLevel, float x,
                          float y, float z, WorldVec3* normal);

// True when the tile under (x, z) is a water tile (type 1).
bool IsWaterTileAt(const TerrainData& terrain, float x, float z);

// The camera's view of the ground: a line from (x, 100, z) down, 100 - distance on a hit,
// 0 outside the grid or on a miss; no water rule.
float CameraGroundOnGrid(const TerrainData& terrain, float x, float z);

// Blocks of 640 units that a square of half-width `radius` around (x, z) touches, clamped
// to the block grid.
struct BlockWindow {
    int16_t firstX, firstZ, lastX, lastZ;
};
BlockWindow GetBlockWindowFor(float x, float z, float radius, int blockCountX, int blockCountZ);

// The block that holds a position; positions outside the grid go to the nearest block.
void BlockOfPosition(float x, float z, int blockCountX, int blockCountZ, int* blockX, int* blockZ);

// Which quarter of its 640-unit block the point lies in: 1 (both 320-unit indices even),
// 2 (x odd), 3 (z odd), 4 (both odd).
int CraftQuadrantOf(float x, float z);

// The 2 x 2 blocks nearest the craft for its quarter, clamped to the map.
BlockWindow CollisionBlocksFor(float x, float z, int quadrant, float widthUnits, float depthUnits);
