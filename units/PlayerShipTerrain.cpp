// What the craft asks of the terrain: blocked points, the ground height and slope under a
// point, the distance along a ray, and the map bounds.
#include "units/PlayerShip.h"
#include "world/TerrainBlocking.h"
#include "world/TerrainQueries.h"

#include <cmath>

namespace {

// World units along one cell edge; ResetForMap finds the map centre with half of it, 20 units per
// cell.
constexpr float kCellSize = 40.0f;

bool OnTrainingMap(const CPlayerShip& ship)
{
    return ship.character.mapIndex == 100;
}

WorldVec3 W(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

// Tests a ray against the two triangles of cell (i, k); true and the distance on a hit.
bool RayCell(const TerrainData& t, int i, int k, const Vec3& o, const Vec3& d, float* distance, Vec3* normal)
{
    // Vertices outnumber tiles by one in each direction, so a cell inside the grid still has its i
    // + 1 and k + 1 corners. A vertex array that is too short counts as a miss.
    if (i < 0 || k < 0 || i >= t.tileCountX || k >= t.tileCountZ ||
        t.vertices.size() < static_cast<size_t>(t.tileCountX + 1) * static_cast<size_t>(t.tileCountZ + 1))
        return false;
    // Vertices lie in runs along z: with 100 tiles in z a run holds 101, and corner (2, 3) is
    // entry 205.
    const int row = t.tileCountZ + 1;
    auto corner = [&](int ci, int ck) {
        const TerrainVertex& v = t.vertices[static_cast<size_t>(ci) * row + ck];
        return WorldVec3{v.x, v.y, v.z};
    };
    const WorldVec3 tri[2][3] = {{corner(i, k), corner(i, k + 1), corner(i + 1, k)},
                                 {corner(i + 1, k), corner(i, k + 1), corner(i + 1, k + 1)}};
    for (const auto& c : tri) {
        float dist = 0.0f;
        if (IntersectTerrainTriangle(W(o), W(d), c[0], c[1], c[2], &dist)) {
            *distance = dist;
            if (normal != nullptr) {
                const Vec3 a(c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z);
                const Vec3 b(c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z);
                Vec3 n = Vec3Normalize(Vec3Cross(a, b), Vec3(0, 1, 0));
                // The normal is turned to the upper side whatever the winding, because
                // ClassifySlope reads its y as steepness.
                if (n.y < 0.0f)
                    n = -n;
                *normal = n;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

const TerrainTile* CPlayerShip::CellAt(float x, float z)
{
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    if (t == nullptr)
        return nullptr;
    const int i = TileIndexOf(x), k = TileIndexOf(z);
    if (i < 0 || k < 0 || i >= t->tileCountX || k >= t->tileCountZ ||
        t->tiles.size() < static_cast<size_t>(t->tileCountX) * static_cast<size_t>(t->tileCountZ))
        return nullptr;
    // Tiles run along z like the vertices, but with tileCountZ entries per run, not one more.
    return &t->tiles[static_cast<size_t>(i) * t->tileCountZ + k];
}

bool CPlayerShip::BuildingBelow()
{
    if (host == nullptr)
        return false;
    const void* map = host->Terrain();
    // The ray is cast again only when nothing is cached (-1), the map pointer changed or the craft
    // moved at all; several queries from one spot share one cast.
    if (buildingBelow < 0 || buildingProbeMap != map || buildingProbePosition.x != position[0] ||
        buildingProbePosition.y != position[1] || buildingProbePosition.z != position[2]) {
        buildingBelow = host->RayMapObjects(MapObjectRay::Building, Pos(), Vec3(0, -1, 0), nullptr) < kNoRayHit ? 1 : 0;
        buildingProbeMap = map;
        buildingProbePosition = Pos();
    }
    return buildingBelow != 0;
}

bool CPlayerShip::IsPositionBlocked(const Vec3& point)
{
    // The probe starts at the craft, not at the point, so a building under the craft blocks
    // whatever point is asked about.
    if (BuildingBelow())
        return true;
    // The host's map when it has one; else the grid the terrain map publishes.
    if (host != nullptr && host->Terrain() != nullptr) {
        const TerrainTile* cell = CellAt(point.x, point.z);
        // A point outside the grid has no cell and counts as free.
        return cell != nullptr && cell->type == 1;
    }
    return IsWaterUnderPoint(point.x, point.z);
}

int CPlayerShip::IsPositionBlocked(float x, float y, float z)
{
    return IsPositionBlocked(Vec3(x, y, z)) ? 1 : 0;
}

void CPlayerShip::ClassifySlope(const Vec3& normal, float height, float pointY)
{
    // The y of a unit normal is the cosine of the slope angle: 0.866 is about 30 degrees, 0.7
    // about 45, 0.5 is 60. A higher class means flatter ground, and a walking gear is judged more
    // strictly: 0.88 gives it class 2, but class 3 in flight.
    const float n = normal.y;
    if (IsAGear() && !airborne) {
        slopeClass = n > 0.9f ? 3 : n > 0.866f ? 2 : n > 0.7f ? 1 : 0;
        return;
    }
    if (n > 0.866f)
        slopeClass = 3;
    else if (n > 0.7f)
        slopeClass = 2;
    else if (n > 0.5f || height - pointY < 20.0f)
        slopeClass = 1;
    else
        slopeClass = 0;
}

// Besides returning the height, this refreshes the blocked flag, the normal and the slope class.
// It only ever sets groundTouch, so an earlier touch stays until other code clears it.
float CPlayerShip::GroundHeightAt(const Vec3& point)
{
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    const float water = host != nullptr ? host->WaterLevel() : 0.0f;
    if (t == nullptr || t->tileCountX <= 0 || t->tileCountZ <= 0) {
        if (point.y <= water + 1.0f)
            groundTouch = 1;
        return water;
    }
    overBlockedTile = IsPositionBlocked(point) ? 1 : 0;
    // Cells outside the grid are clamped to the edge cells.
    Vec3 p = point;
    int i = TileIndexOf(p.x), k = TileIndexOf(p.z);
    if (i < 0) {
        i = 0;
        p.x = 0.0f;
    } else if (i >= t->tileCountX) {
        i = t->tileCountX - 1;
        // With 100 tiles the last index is 99 and x becomes 3960, the near edge of that cell, so
        // the downward ray still meets the cell being tested.
        p.x = i * kCellSize;
    }
    if (k < 0) {
        k = 0;
        p.z = 0.0f;
    } else if (k >= t->tileCountZ) {
        k = t->tileCountZ - 1;
        p.z = k * kCellSize;
    }
    float distance = 0.0f;
    Vec3 normal(0, 1, 0);
    // A miss leaves the normal, slope class and touch flag of the previous call in place.
    if (!RayCell(*t, i, k, p, Vec3(0, -1, 0), &distance, &normal))
        return 0.0f;
    const float g = p.y - distance;
    groundNormal = normal;
    ClassifySlope(normal, g, point.y);
    // Over a blocked tile the water surface stands in for lower ground and counts as flat: water
    // at 50, ground at 30 and a point at 50.5 return 50 with groundTouch set.
    if (overBlockedTile && g <= water) {
        slopeClass = 3;
        if (point.y - water <= 1.0f)
            groundTouch = 1;
        return water;
    }
    if (point.y - g <= 1.0f)
        groundTouch = 1;
    return g;
}

// Samples the ray every 40 units, given a unit dir, to choose cells, but tests each from the
// origin, so the result is the full distance. Zero means no hit within the steps.
float CPlayerShip::TerrainDistanceAlong(const Vec3& origin, const Vec3& dir, int steps)
{
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    // Without a grid the answer is the height above the water, whatever the direction.
    if (t == nullptr)
        return origin.y - (host != nullptr ? host->WaterLevel() : 0.0f);
    for (int n = 0; n < steps; ++n) {
        const Vec3 at = origin + dir * (kCellSize * static_cast<float>(n));
        const int i = TileIndexOf(at.x), k = TileIndexOf(at.z);
        // The walk ends at the grid's edge: nothing beyond it can be hit.
        if (i < 0 || k < 0 || i >= t->tileCountX || k >= t->tileCountZ)
            return 0.0f;
        float distance = 0.0f;
        if (RayCell(*t, i, k, origin, dir, &distance, nullptr))
            return distance;
    }
    return 0.0f;
}

float CPlayerShip::AltitudeLimit()
{
    return host != nullptr ? host->SceneHeightLimit() + host->WaterLevel() : 1600.0f;
}

void CPlayerShip::ClampToMapBounds()
{
    Vec3 p = Pos();
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    if (OnTrainingMap(*this)) {
        p.x = clamp(p.x, 2660.0f, 3760.0f);
        p.z = clamp(p.z, 67.0f, 967.0f);
        p.y = clamp(p.y, 0.0f, 400.0f);
        SetPos(p);
        return;
    }
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    if (t != nullptr) {
        // One cell is kept free at each edge: 100 tiles allow 40 to 3960.
        p.x = clamp(p.x, kCellSize, static_cast<float>(t->tileCountX - 1) * kCellSize);
        p.z = clamp(p.z, kCellSize, static_cast<float>(t->tileCountZ - 1) * kCellSize);
    }
    if (p.y > AltitudeLimit())
        p.y = AltitudeLimit();
    // The floor at zero applies only without terrain; on a terrain map this function sets no lower
    // limit.
    if ((host == nullptr || !host->MapHasTerrain()) && p.y < 0.0f)
        p.y = 0.0f;
    SetPos(p);
}
