#pragma once
// Writes the map files the client loads: the map list "ms.wok", the data archive
// "%04d.dat" (terrain entry, "light" and "effect"), the ground images "%04d.map", the
// picture archive "%d.tex" and the water frames. The data builder makes the sample maps
// with it from data/sample/maps/; tests make small fixtures with it. Portable.
#include "core/services/ArchiveWriter.h"
#include "world/MapFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// How one map's ground is made: deterministic value noise of the given seed and
// amplitude over a base height, a flat round plateau (where the craft starts), a round
// lake basin that reaches below the water level and an optional steep crag.
// A rectangle of the ground (world x and z) whose whole tiles may be landed on: their
// landing word is 1 and their kind byte 1 (under a landing pad object).
struct LandingArea {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
};

// A rectangle of the ground (world x and z) whose tiles get a walk kind (tile byte 20): the
// tiles whose centre lies inside; a later rectangle wins over an earlier one.
struct WalkArea {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    uint8_t kind = 0;
};

struct MapRecipe {
    int mapNumber = 0;
    int tilesX = 256;
    int tilesZ = 256;
    float height88 = 0.0f;
    float waterLevel = 0.0f;
    float dayLight[6] = {};     // sun diffuse r, g, b, ambient r, g, b by day
    float nightLight[6] = {};   // the same at night
    uint32_t seed = 1;
    float amplitude = 0.0f;
    float baseHeight = 0.0f;
    float plateauX = 0.0f, plateauZ = 0.0f, plateauRadius = 0.0f, plateauHeight = 0.0f;
    float lakeX = 0.0f, lakeZ = 0.0f, lakeRadius = 0.0f, lakeDepth = 0.0f;
    // A steep crag (radius 0: none): a round flat top at `cragHeight` (world y) whose wall
    // falls to the ground over one tile.
    float cragX = 0.0f, cragZ = 0.0f, cragRadius = 0.0f, cragHeight = 0.0f;
    // When not empty: 16 flat colours for the ground images "map00".."map15" instead of
    // the height bands (orientation fixtures).
    std::vector<uint32_t> squareColours;
    // Tiles lying wholly inside one of these are landing cells.
    std::vector<LandingArea> landingAreas;
    // The walk kinds of the tiles a walking avatar may cross (3 town floor, 23 shop spot).
    std::vector<WalkArea> walkAreas;
};

// Ground colour of every height below `upTo` (the first band that fits; the last band
// takes everything above).
struct HeightBand {
    float upTo;
    uint32_t colour;    // 0x00RRGGBB
};

struct MapExtras {
    std::vector<MapLightRecord> lights;
    std::vector<MapEffectPlacement> effects;
    std::vector<MapObjectRecord> objects;
    // The practice monsters' placements of the training map (the "mon" entry's records).
    std::vector<MapZoneRecord> monsters;
};

namespace mapwriter {

// Ground height at a world position.
float HeightAt(const MapRecipe& recipe, float x, float z);
// Ground height at every tile corner, (tilesX + 1) x (tilesZ + 1), index i * (tilesZ + 1) + k.
std::vector<float> CornerHeights(const MapRecipe& recipe);
// The highest corner of the map's ground (world y).
float HighestGround(const MapRecipe& recipe);
// The band colour of a height.
uint32_t BandColour(const std::vector<HeightBand>& bands, float height);

// 20 bytes, the 44-byte header, then one record per recipe in the given order.
std::vector<uint8_t> BuildMapList(const std::vector<MapRecipe>& recipes);
MapListRecord MakeListRecord(const MapRecipe& recipe);

// The terrain entry: header, (X + 1)(Z + 1) corners, X x Z tiles (type 1 where a corner
// lies below the water), then the object records.
std::vector<uint8_t> BuildTerrainEntry(const MapRecipe& recipe, const std::vector<MapObjectRecord>& objects);
// The 20-byte lead, a count, then the records.
std::vector<uint8_t> BuildCountedEntry(const void* records, size_t recordSize, size_t count);

// Uncompressed bottom-up BMP files; `pixel(x, y)` gives 0xAARRGGBB with y = 0 the top row.
template <typename Pixel>
std::vector<uint8_t> BuildBmp(int width, int height, int bitsPerPixel, Pixel pixel);
std::vector<uint8_t> BmpFromPixels(int width, int height, int bitsPerPixel, const std::vector<uint32_t>& topDown);

// The ground image of one 64 x 64-tile square (128 x 128 pixels, v = 1 at low z).
std::vector<uint8_t> BuildGroundImage(const MapRecipe& recipe, const std::vector<HeightBand>& bands, int squareIndex);

struct MapArchives {
    CArchiveWriter data;      // "%04d.dat"
    CArchiveWriter ground;    // "%04d.map"
    CArchiveWriter pictures;  // "%d.tex"
};
MapArchives BuildMapArchives(const MapRecipe& recipe, const std::vector<HeightBand>& bands, const MapExtras& extras);

// The water frames: `frames` 32 x 32 images, 32-bit with alpha 0xB0, each a different blue.
CArchiveWriter BuildWaterFrames(int frames);
uint32_t WaterFrameColour(int frame);

// Reads the recipes (maplist.csv) and the height bands (bands.csv) of a folder of map
// sources; false with `error` set when a file is missing or a row is short.
bool ReadRecipes(const std::string& folder, std::vector<MapRecipe>* recipes, std::vector<HeightBand>* bands,
                 std::string* error);
// The recipe of one map, or null.
const MapRecipe* FindRecipe(const std::vector<MapRecipe>& recipes, int mapNumber);
// The lit colour of a ground colour under a directional light: each channel times
// min(1, ambient + diffuse x max(0, n . -direction)) (a white material), truncated.
uint32_t LitColour(uint32_t colour, const float diffuse[3], const float ambient[3], float lightDot);
// Linear fog between a colour and the fog colour: f = 1 unfogged, 0 all fog.
uint32_t FoggedColour(uint32_t colour, uint32_t fog, float f);

// Writes ms.wok, the three archives of each map and water.tex into `folder` (the
// client's "Res-Map"). False with `error` set when a file cannot be written.
bool WriteMapFolder(const std::string& folder, const std::vector<MapRecipe>& recipes,
                    const std::vector<HeightBand>& bands, const std::vector<MapExtras>& extras, std::string* error);

}  // namespace mapwriter

template <typename Pixel>
std::vector<uint8_t> mapwriter::BuildBmp(int width, int height, int bitsPerPixel, Pixel pixel)
{
    std::vector<uint32_t> topDown(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            topDown[size_t(y) * width + x] = pixel(x, y);
    return BmpFromPixels(width, height, bitsPerPixel, topDown);
}
