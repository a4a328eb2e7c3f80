/*
 * Turns the raw bytes of map files into records, and derives water quads and object filings from
 * them. The entry decoders check the stored counts against the entry's size before they write any
 * output, so a false return leaves the output as it was. Both DecodeTerrainEntry overloads share
 * one layout check and one record step, which chooses between viewing and copying. BuildWaterQuads
 * reads the tile types that ApplyWaterCorrection changes, so the correction has to run first to
 * show in the quads.
 */
#include "world/MapFormat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The largest grid a map may have along one axis; the map files of the game stay far
// below it, and it keeps every count product well inside 32 bits.
constexpr int kMaxTilesPerAxis = 4096;

// Reads the count behind the lead bytes and `skip`, and accepts it only if that many records fit
// in the rest. With skip 0 and 60-byte records, a 144-byte entry leaves 144 - 24 = 120 bytes: a
// count of 2 passes, 3 fails. Bytes after the last record are ignored.
bool ReadCountedHeader(const uint8_t* data, size_t size, size_t recordSize, size_t skip, int32_t* count,
                       size_t* recordsOffset)
{
    if (data == nullptr || size < kMapListLeadBytes + skip + sizeof(int32_t))
        return false;
    int32_t n = 0;
    std::memcpy(&n, data + kMapListLeadBytes + skip, sizeof n);
    const size_t offset = kMapListLeadBytes + skip + sizeof(int32_t);
    // The size test above ensures offset <= size, so the subtraction cannot wrap. A negative count
    // is refused before the cast would make it huge.
    if (n < 0 || static_cast<uint64_t>(n) * recordSize > size - offset)
        return false;
    *count = n;
    *recordsOffset = offset;
    return true;
}

}  // namespace

// Works on a terminated copy, so a field without a zero byte can still be read as a string. "0100"
// gives 0, but "100" gives 3 because the text itself must match.
uint8_t MapKindOfKey(const char* key, size_t fieldSize)
{
    char text[84] = {};
    const size_t n = fieldSize < sizeof text - 1 ? fieldSize : sizeof text - 1;
    std::memcpy(text, key, n);
    text[n] = '\0';
    if (std::atoi(text) <= 1000 && std::strcmp(text, "0100") == 0)
        return 0;
    return 3;
}

MapListResult FindMapListRecord(const uint8_t* data, size_t size, const char* key, MapListRecord* record,
                                uint8_t* mapKind)
{
    if (data == nullptr || size < kMapListRecordsOffset)
        return MapListResult::Damaged;
    MapListHeader header;
    std::memcpy(&header, data + kMapListLeadBytes, sizeof header);
    if (header.recordCount <= 0)
        return MapListResult::NotFound;
    // Only whole records count: a 360-byte file has room for (360 - 64) / 148 = 2, so a stored
    // count of 3 is damaged.
    const uint64_t available = (size - kMapListRecordsOffset) / sizeof(MapListRecord);
    if (static_cast<uint64_t>(header.recordCount) > available)
        return MapListResult::Damaged;
    const size_t keyLength = std::strlen(key);
    for (int32_t i = 0; i < header.recordCount; ++i) {
        MapListRecord r;
        std::memcpy(&r, data + kMapListRecordsOffset + size_t(i) * sizeof r, sizeof r);
        // The key must end inside its field: a field without terminator matches nothing.
        if (keyLength < sizeof r.key && std::memcmp(r.key, key, keyLength + 1) == 0) {
            *record = r;
            if (mapKind != nullptr)
                *mapKind = MapKindOfKey(r.key, sizeof r.key);
            return MapListResult::Found;
        }
    }
    return MapListResult::NotFound;
}

// Adding 2 before dividing rounds up: 6 tiles give 2 cells, 7 give 3.
int UnitGridCells(int tileCount)
{
    return tileCount <= 0 ? 0 : (tileCount + 2) / 3;
}

namespace {

// The checked counts of a terrain entry and where its records start.
struct TerrainEntryLayout {
    int64_t corners = 0, tiles = 0;
    size_t vertexCount = 0, tileCount = 0, objectCount = 0;
    size_t vertexOffset = 0, tileOffset = 0, objectOffset = 0;
};

// Checks the counts and works out where each record block starts. A full 2 x 3 grid has 3 x 4 = 12
// corners and 6 tiles, so corners start at 36, tiles at 36 + 12 x 24 = 324 and objects at 324 + 6
// x 24 = 468.
bool ReadTerrainLayout(const uint8_t* data, size_t size, int tileCountX, int tileCountZ, TerrainEntryLayout* layout)
{
    if (data == nullptr || size < sizeof(TerrainEntryHeader))
        return false;
    if (tileCountX <= 0 || tileCountZ <= 0 || tileCountX > kMaxTilesPerAxis || tileCountZ > kMaxTilesPerAxis)
        return false;
    TerrainEntryHeader header;
    std::memcpy(&header, data, sizeof header);
    const int64_t corners = int64_t(tileCountX + 1) * (tileCountZ + 1);
    const int64_t tiles = int64_t(tileCountX) * tileCountZ;
    if (header.vertexCount < 0 || header.tileCount < 0 || header.objectCount < 0)
        return false;
    // Fewer records than the grid needs are accepted; DecodeTerrainRecords then leaves the
    // remainder zero.
    if (header.vertexCount > corners || header.tileCount > tiles)
        return false;
    // Summed in 64 bits, since a count near the int32 limit times 112 bytes would overflow 32
    // bits.
    const uint64_t need = uint64_t(header.vertexCount) * sizeof(TerrainVertex) +
                          uint64_t(header.tileCount) * sizeof(TerrainTile) +
                          uint64_t(header.objectCount) * sizeof(MapObjectRecord);
    if (need > size - sizeof header)
        return false;
    layout->corners = corners;
    layout->tiles = tiles;
    layout->vertexCount = size_t(header.vertexCount);
    layout->tileCount = size_t(header.tileCount);
    layout->objectCount = size_t(header.objectCount);
    layout->vertexOffset = sizeof header;
    layout->tileOffset = layout->vertexOffset + layout->vertexCount * sizeof(TerrainVertex);
    layout->objectOffset = layout->tileOffset + layout->tileCount * sizeof(TerrainTile);
    return true;
}

// The records the entry holds, on a zeroed array of the full grid's length.
template <class T>
void CopyRecords(const uint8_t* data, size_t offset, size_t count, int64_t fullCount, GridRecords<T>* out)
{
    // assign also lets go of a buffer the array was viewing, so the copy below lands in owned
    // storage.
    out->assign(size_t(fullCount), T{});
    if (count > 0)
        std::memcpy(out->data(), data + offset, count * sizeof(T));
}

void DecodeTerrainRecords(const uint8_t* data, const TerrainEntryLayout& layout, int tileCountX, int tileCountZ,
                          const std::shared_ptr<char[]>& keep, TerrainData* out)
{
    out->tileCountX = tileCountX;
    out->tileCountZ = tileCountZ;
    // A view is no longer than the records in the buffer, so it is taken only when they cover the
    // whole grid. With 11 records for 12 corners the array is copied, which keeps index 11 valid.
    // Corners and tiles are decided separately, so one may be a view while the other owns its
    // elements.
    if (keep != nullptr && int64_t(layout.vertexCount) == layout.corners)
        out->vertices.View(keep, layout.vertexOffset, layout.vertexCount);
    else
        CopyRecords(data, layout.vertexOffset, layout.vertexCount, layout.corners, &out->vertices);
    if (keep != nullptr && int64_t(layout.tileCount) == layout.tiles)
        out->tiles.View(keep, layout.tileOffset, layout.tileCount);
    else
        CopyRecords(data, layout.tileOffset, layout.tileCount, layout.tiles, &out->tiles);
    out->objects.resize(layout.objectCount);
    if (layout.objectCount > 0)
        std::memcpy(out->objects.data(), data + layout.objectOffset, layout.objectCount * sizeof(MapObjectRecord));
}

}  // namespace

bool DecodeTerrainEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ, TerrainData* out)
{
    TerrainEntryLayout layout;
    if (!ReadTerrainLayout(data, size, tileCountX, tileCountZ, &layout))
        return false;
    // Without a buffer to keep, everything is copied, so the caller may free `data` afterwards.
    DecodeTerrainRecords(data, layout, tileCountX, tileCountZ, nullptr, out);
    return true;
}

bool DecodeTerrainEntry(std::shared_ptr<char[]> bytes, size_t size, int tileCountX, int tileCountZ, TerrainData* out)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.get());
    TerrainEntryLayout layout;
    if (!ReadTerrainLayout(data, size, tileCountX, tileCountZ, &layout))
        return false;
    DecodeTerrainRecords(data, layout, tileCountX, tileCountZ, bytes, out);
    return true;
}

void ApplyWaterCorrection(TerrainData& terrain, float waterLevel)
{
    const int tz = terrain.tileCountZ;
    for (int i = 0; i < terrain.tileCountX; ++i) {
        for (int k = 0; k < tz; ++k) {
            // Tiles and corners use different strides. With tz = 3, tile (1, 2) is element 5, and
            // its corners are 6 and 7 (c00 = 1 x 4 + 2) and 10 and 11 (c10 = 2 x 4 + 2).
            TerrainTile& tile = terrain.tiles[size_t(i) * tz + k];
            if (tile.type != 1)
                continue;
            // Each axis indexed by its own count: corner (i, k) at i x (tz + 1) + k.
            const TerrainVertex* v = terrain.vertices.data();
            const size_t c00 = size_t(i) * (tz + 1) + k;
            const size_t c10 = size_t(i + 1) * (tz + 1) + k;
            // The comparison is strict: a corner exactly at the water level does not keep the tile
            // as water.
            const bool below = v[c00].y < waterLevel || v[c00 + 1].y < waterLevel || v[c10].y < waterLevel ||
                               v[c10 + 1].y < waterLevel;
            if (!below)
                tile.type = 0;
        }
    }
}

// Replaces whatever the list held, unlike DecodeZoneEntry, which appends.
bool DecodeLightEntry(const uint8_t* data, size_t size, std::vector<MapLightRecord>* lights)
{
    int32_t count = 0;
    size_t offset = 0;
    if (!ReadCountedHeader(data, size, sizeof(MapLightRecord), 0, &count, &offset))
        return false;
    lights->resize(size_t(count));
    if (count > 0)
        std::memcpy(lights->data(), data + offset, size_t(count) * sizeof(MapLightRecord));
    return true;
}

bool DecodeEffectEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ,
                       std::map<int, MapEffectPlacement>* table)
{
    int32_t count = 0;
    size_t offset = 0;
    if (!ReadCountedHeader(data, size, sizeof(MapEffectPlacement), 0, &count, &offset))
        return false;
    // Numbers the map-wide placements within this call. Their position is not tested, since they
    // belong to no tile.
    int mapWide = 0;
    for (int32_t n = 0; n < count; ++n) {
        MapEffectPlacement placement;
        std::memcpy(&placement, data + offset + size_t(n) * sizeof placement, sizeof placement);
        placement.word28 = 0;
        if (placement.mapWide != 0) {
            (*table)[9999900 + mapWide++] = placement;
            continue;
        }
        // Truncation towards zero, as every tile lookup; NaN and far-off values are outside.
        if (!(placement.x > -40.0f && placement.z > -40.0f && placement.x < 40.0f * tileCountX &&
              placement.z < 40.0f * tileCountZ))
            continue;
        // Positions just below 0 fall into tile 0: x = -39 gives int(-0.975) = 0. The range test
        // has to come first, because converting NaN or a value too large for int is undefined.
        const int i = int(placement.x * 0.025f);
        const int k = int(placement.z * 0.025f);
        if (i < 0 || k < 0 || i >= tileCountX || k >= tileCountZ)
            continue;
        // On a map with tileCountZ 10, tile (2, 3) gets base (2 x 10 + 3) x 100 = 2300; a second
        // placement there takes 2301.
        const int base = (i * tileCountZ + k) * 100;
        int key = base;
        while (table->count(key) != 0)
            ++key;
        (*table)[key] = placement;
    }
    return true;
}

bool DecodeZoneEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ,
                     std::vector<MapZoneRecord>* zones)
{
    // The limit keeps the skipped part at or below 4096 x 4096 x 76 = 1,275,068,416 bytes, which
    // fits a 32-bit size_t. Unlike the terrain check, a count of 0 is allowed and skips nothing.
    if (tileCountX < 0 || tileCountZ < 0 || tileCountX > kMaxTilesPerAxis || tileCountZ > kMaxTilesPerAxis)
        return false;
    const uint64_t skip = uint64_t(tileCountX) * uint64_t(tileCountZ) * kMonTileRecordSize;
    if (data == nullptr || skip > size)
        return false;
    int32_t count = 0;
    size_t offset = 0;
    if (!ReadCountedHeader(data, size, sizeof(MapZoneRecord), size_t(skip), &count, &offset))
        return false;
    // New zones go behind those already in the list.
    const size_t first = zones->size();
    zones->resize(first + size_t(count));
    if (count > 0)
        std::memcpy(zones->data() + first, data + offset, size_t(count) * sizeof(MapZoneRecord));
    return true;
}

std::vector<WaterQuad> BuildWaterQuads(const TerrainData& terrain, float waterLevel, int (*random)())
{
    // An odd last row or column gets no quad: 5 x 5 tiles give 2 x 2 quads.
    const int qx = terrain.tileCountX / 2;
    const int qz = terrain.tileCountZ / 2;
    std::vector<WaterQuad> quads(size_t(qx) * size_t(qz), WaterQuad{0, 0, 0});
    const int tz = terrain.tileCountZ;
    for (int a = 0; a < qx; ++a) {
        for (int b = 0; b < qz; ++b) {
            bool water = false;
            for (int di = 0; di < 2; ++di)
                for (int dk = 0; dk < 2; ++dk)
                    water = water || terrain.tiles[size_t(2 * a + di) * tz + size_t(2 * b + dk)].type == 1;
            WaterQuad& q = quads[size_t(a) * qz + b];
            if (!water)
                continue;
            q.hasWater = 1;
            // The bounds keep the conversion to int defined; NaN fails both comparisons and gives
            // 0. The fraction is cut off, so 12.7 becomes 12.
            q.height = waterLevel > -2.0e9f && waterLevel < 2.0e9f ? int(waterLevel) : 0;
            // The cast makes a negative random value usable, giving 0 to 39. `random` is called
            // only for quads with water, so dry quads do not advance its sequence.
            q.frameOffset = int16_t(unsigned(random()) % 40u);
        }
    }
    return quads;
}

int WaterFrameIndex(int waterFrame, int frameOffset, int framesLoaded)
{
    if (framesLoaded <= 0)
        return -1;
    // Sum 45 with 40 frames gives 5. The unsigned cast keeps a negative sum in range too, though
    // not as a step backwards: -1 gives 15, not 39.
    return int(unsigned(waterFrame + frameOffset) % unsigned(framesLoaded));
}

MapObjectFiling FileMapObject(const MapObjectRecord& record, int infoKind, int mapNumber)
{
    MapObjectFiling f{MapObjectList::Block, false, false, false};
    // The event flag outranks the info kind, so such a record never reaches the switch. Info kind
    // 7 is tested before event type 9, so a record with both gets only the companion.
    if (record.eventFlag != 0) {
        f.list = MapObjectList::Event;
        if (infoKind == 7)
            f.companion = true;
        else if (record.eventType == 9)
            f.duplicateInObjects = true;
        return f;
    }
    switch (infoKind) {
    case 1: case 2: case 3: case 4: case 10:
        f.list = MapObjectList::Object;
        f.checkpoint = mapNumber == 8001 && record.objectNumber == 3024500;
        break;
    case 9:
        f.list = MapObjectList::WaterPass;
        break;
    // Other kinds, including -1 for no info, keep the Block list set at the start.
    default:
        break;
    }
    return f;
}
