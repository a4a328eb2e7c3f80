#pragma once
// The current terrain's tile types as the units read them, reached without the terrain
// map's device side (portable). The terrain map publishes its grid here while it lives.
struct TerrainData;

// Publishes (or, with null, withdraws) the grid of the current terrain map.
void PublishTerrainGrid(const TerrainData* terrain);
// True when the tile under (x, z) is a water tile of the published grid.
bool IsWaterUnderPoint(float x, float z);
