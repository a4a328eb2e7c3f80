// libFuzzer target: random bytes as the map list, the terrain entry with its object
// records, the "light", "effect" and "mon" entries, followed by the height queries over
// whatever terrain decoded. Built with clang only (see world/CMakeLists.txt).
#include "world/MapFormat.h"
#include "world/TerrainQueries.h"

#include <cstdint>
#include <cstring>

namespace {
int FixedRandom() { return 7; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapListRecord record;
    uint8_t kind = 0;
    FindMapListRecord(data, size, "3001", &record, &kind);

    // The first two bytes choose a small grid, so the terrain entry can decode fully.
    const int tx = size > 0 ? 1 + data[0] % 8 : 1;
    const int tz = size > 1 ? 1 + data[1] % 8 : 1;
    const uint8_t* rest = size > 2 ? data + 2 : data;
    const size_t restSize = size > 2 ? size - 2 : 0;

    TerrainData terrain;
    if (DecodeTerrainEntry(rest, restSize, tx, tz, &terrain)) {
        ApplyWaterCorrection(terrain, 10.0f);
        BuildWaterQuads(terrain, 10.0f, FixedRandom);
        for (float x = -50.0f; x < 40.0f * tx + 50.0f; x += 13.0f) {
            float height = 0.0f;
            WorldVec3 normal{};
            GroundOnGrid(terrain, x, 5.0f, x * 0.5f, &height, &normal);
            CameraGroundOnGrid(terrain, x, x * 0.7f);
            IsWaterTileAt(terrain, x, x);
        }
    }
    std::vector<MapLightRecord> lights;
    DecodeLightEntry(rest, restSize, &lights);
    std::map<int, MapEffectPlacement> effects;
    DecodeEffectEntry(rest, restSize, tx, tz, &effects);
    std::vector<MapZoneRecord> zones;
    DecodeZoneEntry(rest, restSize, tx, tz, &zones);
    DecodeZoneEntry(rest, restSize, 0, 0, &zones);
    return 0;
}
