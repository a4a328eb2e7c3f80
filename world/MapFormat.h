#pragma once
// The map files as stored: the map list "ms.wok", the terrain entry of "%04d.dat" with its
// corner, tile and map-object records, and the optional "light", "effect" and "mon"
// entries. Portable (no Windows header): every byte read from these files is checked
// here, natively, under the sanitizers and the fuzzer, before the terrain map uses it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/GridRecords.h"

#pragma pack(push, 1)

// One map of the map list, 148 bytes.
struct MapListRecord {
    uint8_t reserved0[4];
    char key[80];               // 4: "%04d" of the map number, zero-terminated
    int16_t tileCountX;         // 84
    int16_t tileCountZ;         // 86
    float height88;             // 88: read by the units
    uint8_t reserved92[4];      // 92
    float waterLevel;           // 96
    float dayLight[6];          // 100: sun diffuse r, g, b, ambient r, g, b
    float nightLight[6];        // 124: the same at night
};
static_assert(sizeof(MapListRecord) == 148, "MapListRecord size");
static_assert(offsetof(MapListRecord, key) == 4 && offsetof(MapListRecord, tileCountX) == 84 &&
                  offsetof(MapListRecord, height88) == 88 && offsetof(MapListRecord, waterLevel) == 96 &&
                  offsetof(MapListRecord, dayLight) == 100 && offsetof(MapListRecord, nightLight) == 124,
              "MapListRecord offsets");

// The 44-byte header after the 20 leading bytes of the map list.
struct MapListHeader {
    uint8_t reserved[40];
    int32_t recordCount;        // 40
};
static_assert(sizeof(MapListHeader) == 44, "MapListHeader size");

constexpr size_t kMapListLeadBytes = 20;
constexpr size_t kMapListRecordsOffset = kMapListLeadBytes + sizeof(MapListHeader);   // 64

// One grid corner: position, then three floats carried unread (the quadtree reads them
// as the corner's normal).
struct TerrainVertex {
    float x, y, z;
    float extra[3];
};
static_assert(sizeof(TerrainVertex) == 24, "TerrainVertex size");

// One 40 x 40 tile.
struct TerrainTile {
    int32_t word0;
    int32_t type;               // 4: 1 water
    uint8_t bytes8[6];          // 8
    uint8_t byte14;             // 14
    uint8_t byte15;             // 15
    int32_t word16;             // 16
    uint8_t byte20;             // 20
    uint8_t bytes21[3];         // 21
};
static_assert(sizeof(TerrainTile) == 24, "TerrainTile size");
static_assert(offsetof(TerrainTile, type) == 4 && offsetof(TerrainTile, byte14) == 14 &&
                  offsetof(TerrainTile, word16) == 16 && offsetof(TerrainTile, byte20) == 20,
              "TerrainTile offsets");

// One placed map object, 112 bytes.
struct MapObjectRecord {
    int32_t objectNumber;       // 0
    int32_t word4;              // 4
    float position[3];          // 8
    float forward[3];           // 20
    float up[3];                // 32
    int32_t linkedObjectNumber; // 44
    uint8_t byte48;             // 48
    uint8_t pad49[3];           // 49
    int32_t targetEventIndex;   // 52
    int32_t bodyConditionBit;   // 56
    int32_t eventFlag;          // 60
    uint8_t eventType;          // 64
    uint8_t pad65;              // 65
    int16_t eventIndex;         // 66
    int16_t word68;             // 68
    int16_t word70;             // 70
    char name[40];              // 72
};
static_assert(sizeof(MapObjectRecord) == 112, "MapObjectRecord size");
static_assert(offsetof(MapObjectRecord, position) == 8 && offsetof(MapObjectRecord, forward) == 20 &&
                  offsetof(MapObjectRecord, up) == 32 && offsetof(MapObjectRecord, linkedObjectNumber) == 44 &&
                  offsetof(MapObjectRecord, targetEventIndex) == 52 &&
                  offsetof(MapObjectRecord, bodyConditionBit) == 56 && offsetof(MapObjectRecord, eventFlag) == 60 &&
                  offsetof(MapObjectRecord, eventType) == 64 && offsetof(MapObjectRecord, eventIndex) == 66 &&
                  offsetof(MapObjectRecord, name) == 72,
              "MapObjectRecord offsets");

// The header of the terrain entry "%04d": 20 bytes not read, then four counts.
struct TerrainEntryHeader {
    uint8_t reserved[20];
    int32_t unusedCount;        // 20
    int32_t vertexCount;        // 24
    int32_t tileCount;          // 28
    int32_t objectCount;        // 32
};
static_assert(sizeof(TerrainEntryHeader) == 36, "TerrainEntryHeader size");

// A device light record as the "light" entry stores it (the device's own layout).
struct MapLightRecord {
    int32_t type;               // 1 point, 2 spot, 3 directional
    float diffuse[4];           // r, g, b, a
    float specular[4];
    float ambient[4];
    float position[3];
    float direction[3];
    float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};
static_assert(sizeof(MapLightRecord) == 104, "MapLightRecord size");

// One effect placement, 32 bytes.
struct MapEffectPlacement {
    int32_t word0;
    int32_t mapWide;            // 4: non-zero map-wide, 0 tied to a tile
    int32_t word8;
    int32_t word12;
    float x;                    // 16
    float word20;               // 20
    float z;                    // 24
    int32_t word28;             // 28: cleared at load
};
static_assert(sizeof(MapEffectPlacement) == 32, "MapEffectPlacement size");
static_assert(offsetof(MapEffectPlacement, x) == 16 && offsetof(MapEffectPlacement, z) == 24, "placement offsets");

// The 20-byte lead and count of the "light", "effect" and "mon" entries.
struct MapCountedHeader {
    uint8_t reserved[20];
    int32_t count;
};
static_assert(sizeof(MapCountedHeader) == 24, "MapCountedHeader size");

struct MapZoneRecord {
    uint8_t bytes[60];
};
static_assert(sizeof(MapZoneRecord) == 60, "MapZoneRecord size");

constexpr size_t kMonTileRecordSize = 76;

#pragma pack(pop)

// ---- Map list --------------------------------------------------------------------------

enum class MapListResult {
    Found,          // `record` holds the first record with the key
    NotFound,       // a sound list without the key, or a count of 0 or less
    Damaged,        // shorter than its header, or its count does not fit the file
};

// Finds the first record whose key field, read within its 80 bytes, equals `key`.
// `mapKind` is 0 for the key "0100", else 3.
MapListResult FindMapListRecord(const uint8_t* data, size_t size, const char* key, MapListRecord* record,
                                uint8_t* mapKind);

// 0 for the map "0100" (its number is 1000 or less and the key is exactly that), else 3.
uint8_t MapKindOfKey(const char* key, size_t fieldSize);

// Unit-grid cells (3 tiles each) along one axis: the tile count divided by 3, rounded up.
int UnitGridCells(int tileCount);

// ---- Terrain entry ---------------------------------------------------------------------

// The terrain of one map laid out on its full grid: corner (i, k) at i x (tileCountZ + 1)
// + k, tile (i, k) at i x tileCountZ + k. Records the file lacks stay zero. Corners and
// tiles may lie inside the map archive's entry (see the second decode below).
struct TerrainData {
    int tileCountX = 0;
    int tileCountZ = 0;
    GridRecords<TerrainVertex> vertices;
    GridRecords<TerrainTile> tiles;
    std::vector<MapObjectRecord> objects;
};

// Decodes the terrain entry for a grid of the given tile counts. False when the grid is
// empty or too large, or when a count is negative, larger than the grid, or larger than
// the entry's bytes; `out` is then left as it was.
bool DecodeTerrainEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ, TerrainData* out);

// The same checks and result for an entry whose bytes the terrain may keep (`bytes` holds
// at least `size` bytes). When the entry has a record for every corner, the corners are
// used where they lie, and the same for the tiles; `out` then keeps `bytes` alive and
// changes to those records (the water correction) are made in place. A grid the entry
// covers only in part is copied into zeroed storage as above. A map load thus touches its
// terrain's megabytes once, when the archive is read.
bool DecodeTerrainEntry(std::shared_ptr<char[]> bytes, size_t size, int tileCountX, int tileCountZ, TerrainData* out);

// A water tile none of whose four corners lies below the water level becomes type 0.
void ApplyWaterCorrection(TerrainData& terrain, float waterLevel);

// ---- Optional entries: false means the entry is damaged and counts as missing ----------

bool DecodeLightEntry(const uint8_t* data, size_t size, std::vector<MapLightRecord>* lights);

// Keys: map-wide placements 9999900 + n; tile-tied ones the first free tile x 100 + m.
// Placements outside the map are dropped.
bool DecodeEffectEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ,
                       std::map<int, MapEffectPlacement>* table);

// Skips the per-tile records (tileCountX x tileCountZ x 76 bytes), then reads the zone
// records.
bool DecodeZoneEntry(const uint8_t* data, size_t size, int tileCountX, int tileCountZ,
                     std::vector<MapZoneRecord>* zones);

// ---- Water quads -----------------------------------------------------------------------

struct WaterQuad {
    int32_t hasWater;
    int32_t height;
    int16_t frameOffset;
};

// One quad per 2 x 2 tiles, quad (a, b) at a x (tileCountZ / 2) + b. `random` gives the
// frame offsets of quads with water.
std::vector<WaterQuad> BuildWaterQuads(const TerrainData& terrain, float waterLevel, int (*random)());

// The water frame a quad shows: never outside the frames that were loaded, so no quad
// draws a missing frame. -1 when none were loaded.
int WaterFrameIndex(int waterFrame, int frameOffset, int framesLoaded);

// ---- Filing of map objects -------------------------------------------------------------

enum class MapObjectList { Event, Object, WaterPass, Block };

struct MapObjectFiling {
    MapObjectList list;
    bool companion;             // an event object of info kind 7: a companion is made
    bool duplicateInObjects;    // an event object of type 9: a second object in the object list
    bool checkpoint;            // map 8001, object 3024500 in the object list
};

// Where the loader files an object of that record with that info kind (-1 without info).
MapObjectFiling FileMapObject(const MapObjectRecord& record, int infoKind, int mapNumber);
