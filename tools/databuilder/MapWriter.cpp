/*
 * Generates maps from recipes and packs them into the files of a map folder. HeightAt is the
 * common source of the ground: the terrain corners, the ground images and the overview pictures
 * all sample it, so geometry and colours agree as long as they get the same recipe. The builders
 * return byte vectors made by appending raw records, BuildMapArchives collects them under their
 * entry names, and WriteMapFolder writes the results to disk. Noise and detail depend only on the
 * recipe's seed and the position, so equal input gives equal pictures and heights. ReadRecipes
 * supplies the recipes and colour bands from CSV text.
 */
#include "tools/databuilder/MapWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mapwriter {
namespace {

// World units along one side of a tile.
constexpr float kTile = 40.0f;
// Spacing of the noise lattice: 16 tiles, so hills are much wider than a tile.
constexpr float kNoiseCell = 640.0f;

// A fixed hash of a lattice point and the seed: the same sample on every machine.
float LatticeValue(uint32_t seed, int32_t i, int32_t k)
{
    // Unsigned arithmetic wraps by definition, and negative lattice indices convert to large
    // unsigned values, so cells left of or below the origin hash just as well.
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(i) * 0x85EBCA77u ^ uint32_t(k) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the low 16 bits and scales them to 0..1, both ends included.
    return float(h & 0xFFFFu) / 65535.0f;
}

// Eases t from 0 to 1 with zero slope at both ends, so blended areas meet without a crease. For
// example 0.25 gives 0.15625 and 0.5 gives 0.5. Expects t within 0..1.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the four lattice values around the point, first along x and then along z. The result
// stays within 0..1, so the noise lifts the ground by at most the recipe's amplitude.
float ValueNoise(uint32_t seed, float x, float z)
{
    const float fx = x / kNoiseCell, fz = z / kNoiseCell;
    // Uses floor because a plain cast rounds towards zero: x = -10 must fall in cell -1 with a
    // fraction near 0.98, not in cell 0 with a negative fraction.
    const int32_t i = int32_t(std::floor(fx)), k = int32_t(std::floor(fz));
    const float tx = Smooth(fx - float(i)), tz = Smooth(fz - float(k));
    const float a = LatticeValue(seed, i, k), b = LatticeValue(seed, i + 1, k);
    const float c = LatticeValue(seed, i, k + 1), d = LatticeValue(seed, i + 1, k + 1);
    return (a * (1 - tx) + b * tx) * (1 - tz) + (c * (1 - tx) + d * tx) * tz;
}

// These overwrite bytes that already exist, so the vector must be long enough. memcpy is used
// because the position may be unaligned, such as the BMP file size at offset 2. Bytes go out in
// the machine's own order.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) { std::memcpy(out.data() + at, &v, 2); }
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

// Grows the vector and copies into the new room: GCC 12 at -O3 took an insert into an
// empty vector for a write past its end.
void Append(std::vector<uint8_t>& out, const void* data, size_t size)
{
    if (size == 0)
        return;
    const size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

// A failed open leaves the stream in an error state that the write keeps, so one test afterwards
// covers both opening and writing.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// The world point (x, z) shown at texel (u, v) of a map's 512 x 512 overview picture: the
// inverse of the radar's conversion rows (u = (a - x) 512 / b, v = (z - c) 512 / d, or
// u = 512 - x / 20, v = z / 20 for every other map).
void OverviewTexelToWorld(int mapNumber, bool town, float u, float v, float* x, float* z)
{
    struct Row {
        int map;
        bool townOnly;
        float ax, bx, az, bz;
    };
    // For map 1001 and u = 256, x = 2791 - 256 * 1036 / 512 = 2273. The rows marked true apply
    // only to the walking picture; the flying picture of those maps uses the general formula
    // below.
    static const Row kRows[] = {
        {1001, false, 2791, 1036, 1756, 1042},
        {1002, false, 2795, 1036, 1762, 1042},
        {2001, true, 1726, 1726, 4267, 1726},
        {2002, true, 1912, 1912, 4275, 1912},
    };
    for (const Row& row : kRows)
        if (row.map == mapNumber && (town || !row.townOnly)) {
            *x = row.ax - u * row.bx / 512.0f;
            *z = row.az + v * row.bz / 512.0f;
            return;
        }
    *x = (512.0f - u) * 20.0f;
    *z = v * 20.0f;
}
}  // namespace

// The shapes are applied in a fixed order, each on top of the result so far: noise, plateau, lake,
// crag. Where they overlap the lake cuts into the plateau, and the crag can stand in the lake. A
// radius of 0 switches a shape off and also avoids dividing by it.
float HeightAt(const MapRecipe& r, float x, float z)
{
    float h = r.baseHeight + r.amplitude * ValueNoise(r.seed, x, z);
    // The plateau is flat within its radius and blends into the noise over one more radius.
    const float dp = std::hypot(x - r.plateauX, z - r.plateauZ);
    if (r.plateauRadius > 0.0f) {
        if (dp <= r.plateauRadius)
            h = r.plateauHeight;
        else if (dp < 2.0f * r.plateauRadius) {
            // With radius 100 and distance 150, t is 0.5 and the ground lies halfway between
            // plateau and noise.
            const float t = Smooth((dp - r.plateauRadius) / r.plateauRadius);
            h = r.plateauHeight * (1.0f - t) + h * t;
        }
    }
    // The lake basin: a bowl whose floor lies `lakeDepth` below the water level.
    const float dl = std::hypot(x - r.lakeX, z - r.lakeZ);
    if (r.lakeRadius > 0.0f && dl < r.lakeRadius * 1.5f) {
        const float floor = r.waterLevel - r.lakeDepth;
        if (dl <= r.lakeRadius)
            h = floor;
        else {
            // The shore blends over half a radius, so at 1.5 radii the ground is back at its
            // surrounding height.
            const float t = Smooth((dl - r.lakeRadius) / (0.5f * r.lakeRadius));
            h = floor * (1.0f - t) + h * t;
        }
    }
    // The crag rises from whatever lies around it: its wall spans one tile, so it stands
    // steeper than any slope of the noise.
    const float dc = std::hypot(x - r.cragX, z - r.cragZ);
    if (r.cragRadius > 0.0f && dc < r.cragRadius + kTile) {
        const float t = dc <= r.cragRadius ? 0.0f : (dc - r.cragRadius) / kTile;
        // The maximum keeps a crag from lowering ground that is already higher than its wall or
        // top.
        h = std::max(h, r.cragHeight * (1.0f - t) + h * t);
    }
    return h;
}

// Bands must be sorted by rising `upTo`, since the search stops at the first hit. The limit itself
// belongs to the next band. Without bands the ground is mid-grey.
uint32_t BandColour(const std::vector<HeightBand>& bands, float height)
{
    for (const HeightBand& band : bands)
        if (height < band.upTo)
            return band.colour;
    return bands.empty() ? 0x808080u : bands.back().colour;
}

MapListRecord MakeListRecord(const MapRecipe& recipe)
{
    MapListRecord record{};
    // The key is padded to four digits, so map 7 becomes "0007", as in the names of its data and
    // ground files.
    std::snprintf(record.key, sizeof record.key, "%04d", recipe.mapNumber);
    record.tileCountX = int16_t(recipe.tilesX);
    record.tileCountZ = int16_t(recipe.tilesZ);
    record.height88 = recipe.height88;
    record.waterLevel = recipe.waterLevel;
    std::memcpy(record.dayLight, recipe.dayLight, sizeof record.dayLight);
    std::memcpy(record.nightLight, recipe.nightLight, sizeof record.nightLight);
    return record;
}

std::vector<uint8_t> BuildMapList(const std::vector<MapRecipe>& recipes)
{
    // Lead and header start as zeros, and only the record count is patched in; the records follow
    // right behind them.
    std::vector<uint8_t> out(kMapListRecordsOffset, 0);
    Put32(out, kMapListLeadBytes + offsetof(MapListHeader, recordCount), uint32_t(recipes.size()));
    for (const MapRecipe& recipe : recipes) {
        const MapListRecord record = MakeListRecord(recipe);
        Append(out, &record, sizeof record);
    }
    return out;
}

std::vector<float> CornerHeights(const MapRecipe& r)
{
    // There is one more corner than tiles in each direction: 256 x 256 tiles have 257 x 257
    // corners.
    const int cx = r.tilesX + 1, cz = r.tilesZ + 1;
    std::vector<float> heights(size_t(cx) * cz);
    for (int i = 0; i < cx; ++i)
        for (int k = 0; k < cz; ++k)
            heights[size_t(i) * cz + k] = HeightAt(r, kTile * i, kTile * k);
    return heights;
}

// Looks at tile corners only; HeightAt may return more for a point between them.
float HighestGround(const MapRecipe& r)
{
    const std::vector<float> heights = CornerHeights(r);
    return *std::max_element(heights.begin(), heights.end());
}

// The record order is x outside, z inside for corners and tiles alike, matching the index used by
// CornerHeights. Changing one loop means changing the others.
std::vector<uint8_t> BuildTerrainEntry(const MapRecipe& r, const std::vector<MapObjectRecord>& objects)
{
    const int cx = r.tilesX + 1, cz = r.tilesZ + 1;
    const std::vector<float> heights = CornerHeights(r);

    TerrainEntryHeader header{};
    header.vertexCount = cx * cz;
    header.tileCount = r.tilesX * r.tilesZ;
    header.objectCount = int32_t(objects.size());
    std::vector<uint8_t> out;
    // Only a size estimate to avoid regrowing the vector: 24 bytes for each corner and tile and
    // 112 for each object.
    out.reserve(sizeof header + size_t(header.vertexCount + header.tileCount) * 24 + objects.size() * 112);
    Append(out, &header, sizeof header);
    for (int i = 0; i < cx; ++i) {
        for (int k = 0; k < cz; ++k) {
            auto at = [&](int a, int b) {
                // Clamping lets border corners use themselves in place of the missing neighbour.
                a = a < 0 ? 0 : (a >= cx ? cx - 1 : a);
                b = b < 0 ? 0 : (b >= cz ? cz - 1 : b);
                return heights[size_t(a) * cz + b];
            };
            // Normal from the neighbouring corners' slopes.
            float nx = at(i - 1, k) - at(i + 1, k), nz = at(i, k - 1) - at(i, k + 1), ny = 2.0f * kTile;
            // With heights 10 and 70 on the two x sides and no slope in z, the vector is (-60, 80,
            // 0), its length 100 and the normal (-0.6, 0.8, 0). The y part is 80 throughout, so
            // the length can't be zero.
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            TerrainVertex v{kTile * i, heights[size_t(i) * cz + k], kTile * k, {nx / length, ny / length, nz / length}};
            Append(out, &v, sizeof v);
        }
    }
    for (int i = 0; i < r.tilesX; ++i) {
        for (int k = 0; k < r.tilesZ; ++k) {
            TerrainTile tile{};
            // z neighbours are adjacent in memory, so two pointers one x column apart reach all
            // four corners of the tile.
            const float* h = &heights[size_t(i) * cz + k];
            const float* h1 = &heights[size_t(i + 1) * cz + k];
            if (h[0] < r.waterLevel || h[1] < r.waterLevel || h1[0] < r.waterLevel || h1[1] < r.waterLevel)
                tile.type = 1;
            // The entire tile must fit: an area from 0 to 100 covers the tiles 0..40 and 40..80,
            // but not 80..120.
            for (const LandingArea& area : r.landingAreas)
                if (kTile * i >= area.x0 && kTile * (i + 1) <= area.x1 && kTile * k >= area.z0 &&
                    kTile * (k + 1) <= area.z1) {
                    tile.word16 = 1;   // landing allowed
                    tile.byte14 = 1;   // landing kind
                }
            // There is no early exit, which is what lets a later rectangle override an earlier
            // one.
            for (const WalkArea& area : r.walkAreas) {
                const float cx = kTile * (i + 0.5f), cz = kTile * (k + 0.5f);
                // The upper limits are exclusive, so a centre on the common edge of two adjoining
                // rectangles belongs to just one of them.
                if (cx >= area.x0 && cx < area.x1 && cz >= area.z0 && cz < area.z1)
                    tile.byte20 = area.kind;
            }
            Append(out, &tile, sizeof tile);
        }
    }
    for (const MapObjectRecord& object : objects)
        Append(out, &object, sizeof object);
    return out;
}

std::vector<uint8_t> BuildCountedEntry(const void* records, size_t recordSize, size_t count)
{
    MapCountedHeader header{};
    header.count = int32_t(count);
    std::vector<uint8_t> out;
    Append(out, &header, sizeof header);
    // With a count of 0 `records` isn't read, and the entry consists of the header alone.
    if (count > 0)
        Append(out, records, recordSize * count);
    return out;
}

// Handles 24 and 32 bits per pixel; at 24 the top byte of each pixel is dropped. `topDown` must
// hold width x height values.
std::vector<uint8_t> BmpFromPixels(int width, int height, int bitsPerPixel, const std::vector<uint32_t>& topDown)
{
    const int bytes = bitsPerPixel / 8;
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and are
    // stored as 12.
    const size_t rowSize = (size_t(width) * bytes + 3) & ~size_t(3);
    const size_t dataSize = rowSize * size_t(height);
    // 54 is the 14-byte file header plus the 40-byte info header. Starting from zeros covers the
    // row padding and the header fields not set below, among them the compression field, where 0
    // means none.
    std::vector<uint8_t> out(54 + dataSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, uint32_t(out.size()));
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    Put32(out, 18, uint32_t(width));
    Put32(out, 22, uint32_t(height));
    Put16(out, 26, 1);
    Put16(out, 28, uint16_t(bitsPerPixel));
    Put32(out, 34, uint32_t(dataSize));
    for (int y = 0; y < height; ++y) {
        // A positive height in the header means the bottom row comes first, so picture row 0 goes
        // to the end of the data.
        uint8_t* row = out.data() + 54 + rowSize * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = topDown[size_t(y) * width + x];
            uint8_t* px = row + size_t(x) * bytes;
            // The channels are stored as blue, green, red and then alpha.
            px[0] = uint8_t(p);
            px[1] = uint8_t(p >> 8);
            px[2] = uint8_t(p >> 16);
            if (bytes == 4)
                px[3] = uint8_t(p >> 24);
        }
    }
    return out;
}

std::vector<uint8_t> BuildGroundImage(const MapRecipe& r, const std::vector<HeightBand>& bands, int squareIndex)
{
    // The modulo repeats a list of fewer than 16 colours over the squares.
    if (!r.squareColours.empty())
        return BuildBmp(128, 128, 24, [&](int, int) { return r.squareColours[size_t(squareIndex) % r.squareColours.size()]; });
    // Image "mapNN" with NN = 4 x (3 - originZ / 64) + originX / 64.
    const int originX = (squareIndex % 4) * 64;
    // Square 6, for example, has originX = 2 * 64 = 128 and originZ = (3 - 1) * 64 = 128. Squares
    // 0 to 3 lie at the highest z.
    const int originZ = (3 - squareIndex / 4) * 64;
    return BuildBmp(128, 128, 24, [&](int col, int row) {
        const float x = kTile * originX + (float(col) + 0.5f) * 20.0f;
        // A pixel covers 20 world units, 64 tiles of 40 over 128 pixels, and is sampled at its
        // centre. Row 0 is the high z edge, 2550 above the square's origin, and row 127 lies 10
        // above it.
        const float z = kTile * originZ + (128.0f - float(row) - 0.5f) * 20.0f;
        return BandColour(bands, HeightAt(r, x, z));
    });
}

uint32_t WaterFrameColour(int frame)
{
    // Frame 0 is 0xB0103058 and frame 39 is 0xB0107EF4. The parts are joined without masking, so
    // blue fits its byte only up to frame 41 (0x58 + 164 = 252); a longer sequence needs smaller
    // steps.
    return 0xB0000000u | uint32_t(0x10) << 16 | uint32_t(0x30 + 2 * frame) << 8 | uint32_t(0x58 + 4 * frame);
}

CArchiveWriter BuildWaterFrames(int frames)
{
    CArchiveWriter archive;
    for (int n = 0; n < frames; ++n) {
        // Sized for the longest int, so the name is never cut off.
        char name[sizeof "water-2147483648"];
        std::snprintf(name, sizeof name, "water%02d", n);
        const uint32_t colour = WaterFrameColour(n);
        const std::vector<uint8_t> bmp = BuildBmp(32, 32, 32, [&](int, int) { return colour; });
        archive.AddEntry(name, bmp.data(), bmp.size());
    }
    return archive;
}

MapArchives BuildMapArchives(const MapRecipe& r, const std::vector<HeightBand>& bands, const MapExtras& extras)
{
    MapArchives archives;
    char name[12];
    std::snprintf(name, sizeof name, "%04d", r.mapNumber);
    const std::vector<uint8_t> terrain = BuildTerrainEntry(r, extras.objects);
    archives.data.AddEntry(name, terrain.data(), terrain.size());
    // Optional entries are left out altogether when their list is empty, rather than written with
    // a count of 0.
    if (!extras.lights.empty()) {
        const auto light = BuildCountedEntry(extras.lights.data(), sizeof(MapLightRecord), extras.lights.size());
        archives.data.AddEntry("light", light.data(), light.size());
    }
    if (!extras.effects.empty()) {
        const auto effect = BuildCountedEntry(extras.effects.data(), sizeof(MapEffectPlacement), extras.effects.size());
        archives.data.AddEntry("effect", effect.data(), effect.size());
    }
    if (!extras.monsters.empty()) {
        // The "mon" entry: 20 bytes, a 76-byte record per tile (none carries anything
        // here), then the counted 60-byte placement records.
        std::vector<uint8_t> mon(20 + size_t(r.tilesX) * size_t(r.tilesZ) * kMonTileRecordSize, 0);
        const int32_t count = int32_t(extras.monsters.size());
        Append(mon, &count, sizeof count);
        Append(mon, extras.monsters.data(), extras.monsters.size() * sizeof(MapZoneRecord));
        archives.data.AddEntry("mon", mon.data(), mon.size());
    }
    // Always 16 squares in a 4 x 4 layout, which spans 256 x 256 tiles whatever size the recipe
    // gives.
    for (int n = 0; n < 16; ++n) {
        std::snprintf(name, sizeof name, "map%02d", n);
        const std::vector<uint8_t> image = BuildGroundImage(r, bands, n);
        archives.ground.AddEntry(name, image.data(), image.size());
    }
    // Detail: grey noise centred on 128, so adding it signed keeps the ground's mean.
    uint32_t state = r.seed * 2654435761u + 1;
    // The generator's state runs on from pixel to pixel, so the picture depends on BuildBmp
    // calling the function row by row from the top.
    const std::vector<uint8_t> detail = BuildBmp(64, 64, 24, [&](int, int) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte of the state and reduces it to 0..64, giving greys from 96 to 160.
        const uint32_t g = 96 + ((state >> 24) % 65);
        return g << 16 | g << 8 | g;
    });
    std::snprintf(name, sizeof name, "%dd", r.mapNumber);
    archives.pictures.AddEntry(name, detail.data(), detail.size());
    // The overview pictures of the radar and the large map: 512 x 512 texels laid out as
    // the radar reads them, texel (u, v) showing the height band of the world point that
    // the map's row of the conversion puts there ("%d" flying, "%d_c" walking in a town).
    for (const bool town : {false, true}) {
        const std::vector<uint8_t> picture = BuildBmp(512, 512, 24, [&](int col, int row) {
            float x = 0.0f, z = 0.0f;
            // The half texel samples the centre of each texel instead of its corner.
            OverviewTexelToWorld(r.mapNumber, town, col + 0.5f, row + 0.5f, &x, &z);
            return BandColour(bands, HeightAt(r, x, z));
        });
        std::snprintf(name, sizeof name, town ? "%d_c" : "%d", r.mapNumber);
        archives.pictures.AddEntry(name, picture.data(), picture.size());
    }
    return archives;
}

namespace {

// Splits at every comma, without support for quoting. Rows longer than `columns` are accepted,
// which makes room for optional trailing columns. A comma at the very end of a line adds no empty
// field.
bool ReadCsv(const std::string& path, size_t columns, std::vector<std::vector<std::string>>* rows, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::vector<std::string> row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            row.push_back(field);
        if (row.size() < columns) {
            *error = path + ": a row has fewer than " + std::to_string(columns) + " fields";
            return false;
        }
        rows->push_back(row);
    }
    return true;
}

// Text that doesn't start with a number gives 0 without an error, and whatever follows the number
// is ignored, including a carriage return at the end of the row.
float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
// Base 0 lets colours be written as 0xRRGGBB, but a leading zero means octal: "010" reads as 8, so
// map numbers must be given without padding.
long N(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

}  // namespace

bool ReadRecipes(const std::string& folder, std::vector<MapRecipe>* recipes, std::vector<HeightBand>* bands,
                 std::string* error)
{
    std::vector<std::vector<std::string>> rows, bandRows;
    // Both files are read before anything is stored, so a failure leaves `recipes` and `bands` as
    // they were. On success the new items are added behind existing ones.
    if (!ReadCsv(folder + "/maplist.csv", 28, &rows, error) || !ReadCsv(folder + "/bands.csv", 2, &bandRows, error))
        return false;
    for (const auto& r : rows) {
        MapRecipe m;
        m.mapNumber = int(N(r[0]));
        m.tilesX = int(N(r[1]));
        m.tilesZ = int(N(r[2]));
        m.height88 = F(r[3]);
        m.waterLevel = F(r[4]);
        m.seed = uint32_t(N(r[5]));
        m.amplitude = F(r[6]);
        m.baseHeight = F(r[7]);
        m.plateauX = F(r[8]);
        m.plateauZ = F(r[9]);
        m.plateauRadius = F(r[10]);
        m.plateauHeight = F(r[11]);
        m.lakeX = F(r[12]);
        m.lakeZ = F(r[13]);
        m.lakeRadius = F(r[14]);
        m.lakeDepth = F(r[15]);
        // Columns 16 to 21 hold the day light and 22 to 27 the night light.
        for (int i = 0; i < 6; ++i) {
            m.dayLight[i] = F(r[16 + i]);
            m.nightLight[i] = F(r[22 + i]);
        }
        // The crag needs all four extra columns; a row with fewer keeps the default radius 0 and
        // so has no crag.
        if (r.size() >= 32) {
            m.cragX = F(r[28]);
            m.cragZ = F(r[29]);
            m.cragRadius = F(r[30]);
            m.cragHeight = F(r[31]);
        }
        recipes->push_back(m);
    }
    for (const auto& r : bandRows)
        bands->push_back(HeightBand{F(r[0]), uint32_t(N(r[1]))});
    return true;
}

// The pointer leads into the caller's vector and is invalid once that vector is resized or
// destroyed. With duplicate numbers the first recipe is returned.
const MapRecipe* FindRecipe(const std::vector<MapRecipe>& recipes, int mapNumber)
{
    for (const MapRecipe& r : recipes)
        if (r.mapNumber == mapNumber)
            return &r;
    return nullptr;
}

uint32_t LitColour(uint32_t colour, const float diffuse[3], const float ambient[3], float lightDot)
{
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        // A surface turned away from the light gets the ambient part only. With ambient 0.25,
        // diffuse 0.5 and lightDot 0.5, k is 0.5 and a channel of 255 becomes 127.
        float k = ambient[c] + diffuse[c] * (lightDot > 0.0f ? lightDot : 0.0f);
        if (k > 1.0f)
            k = 1.0f;
        out |= uint32_t(float((colour >> shift) & 0xFF) * k) << shift;
    }
    return out;
}

// `f` must lie within 0..1, as the sums aren't clamped and a larger one would spill into the next
// channel. For example 200 over fog 100 at f = 0.25 gives 50 + 75 = 125.
uint32_t FoggedColour(uint32_t colour, uint32_t fog, float f)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = float((colour >> shift) & 0xFF), b = float((fog >> shift) & 0xFF);
        out |= uint32_t(a * f + b * (1.0f - f)) << shift;
    }
    return out;
}

// Works in order and stops at the first failure, leaving the files written so far in place.
bool WriteMapFolder(const std::string& folder, const std::vector<MapRecipe>& recipes,
                    const std::vector<HeightBand>& bands, const std::vector<MapExtras>& extras, std::string* error)
{
    std::error_code ec;
    // The error code isn't examined: if the folder can't be made, writing ms.wok into it fails
    // next and reports that.
    std::filesystem::create_directories(folder, ec);
    if (!WriteBytes(folder + "/ms.wok", BuildMapList(recipes), error))
        return false;
    for (size_t n = 0; n < recipes.size(); ++n) {
        const MapRecipe& r = recipes[n];
        // Extras belong to recipes by position, not by map number. A shorter list is allowed, and
        // the remaining maps get none.
        const MapArchives archives = BuildMapArchives(r, bands, n < extras.size() ? extras[n] : MapExtras{});
        char base[32];
        std::snprintf(base, sizeof base, "/%04d", r.mapNumber);
        char pictures[32];
        // Unlike the other two archives the picture archive's number isn't padded: map 7 gives
        // "/0007.dat" and "/0007.map" but "/7.tex".
        std::snprintf(pictures, sizeof pictures, "/%d.tex", r.mapNumber);
        if (!archives.data.WriteFile(folder + base + ".dat") || !archives.ground.WriteFile(folder + base + ".map") ||
            !archives.pictures.WriteFile(folder + pictures)) {
            *error = "cannot write the archives of map " + std::to_string(r.mapNumber);
            return false;
        }
    }
    if (!BuildWaterFrames(40).WriteFile(folder + "/water.tex")) {
        *error = "cannot write water.tex";
        return false;
    }
    return true;
}

}  // namespace mapwriter
