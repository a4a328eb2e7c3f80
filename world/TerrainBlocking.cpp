/*
 * Keeps one atomic pointer to the published grid and answers water queries through it, false while
 * none is published.
 */
#include "world/TerrainBlocking.h"

#include "world/TerrainQueries.h"

#include <atomic>

namespace {
std::atomic<const TerrainData*> g_grid{nullptr};
}  // namespace

void PublishTerrainGrid(const TerrainData* terrain)
{
    g_grid.store(terrain);
}

bool IsWaterUnderPoint(float x, float z)
{
    const TerrainData* grid = g_grid.load();
    return grid != nullptr && IsWaterTileAt(*grid, x, z);
}
