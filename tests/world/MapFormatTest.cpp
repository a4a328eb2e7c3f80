// The map files: the map list's search and its refusals, the terrain entry's count checks,
// the water correction, the optional entries and the effect keys, all on bytes made by the
// project's map writer.
#include "tools/databuilder/MapWriter.h"
#include "world/MapFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

MapRecipe Recipe(int map, int tilesX = 4, int tilesZ = 4)
{
    MapRecipe r;
    r.mapNumber = map;
    r.tilesX = tilesX;
    r.tilesZ = tilesZ;
    r.waterLevel = 50.0f;
    r.baseHeight = 100.0f;
    return r;
}

void SetCount(std::vector<uint8_t>& list, int32_t count)
{
    std::memcpy(list.data() + kMapListLeadBytes + 40, &count, 4);
}

TEST(MapList, FindsTheFirstRecordWithTheKeyAndItsMapKind)
{
    std::vector<MapRecipe> recipes = {Recipe(100), Recipe(1001), Recipe(3001, 8, 8), Recipe(3001, 16, 16)};
    const std::vector<uint8_t> list = mapwriter::BuildMapList(recipes);
    ASSERT_EQ(list.size(), 64u + 4 * 148u);
    struct Case { const char* key; MapListResult result; uint8_t kind; int tiles; } cases[] = {
        {"0100", MapListResult::Found, 0, 4},
        {"1001", MapListResult::Found, 3, 4},
        {"3001", MapListResult::Found, 3, 8},     // the first of two records with the key
        {"0200", MapListResult::NotFound, 0, 0},
        {"100", MapListResult::NotFound, 0, 0},   // keys compare whole, not as prefixes
    };
    for (const Case& c : cases) {
        MapListRecord record{};
        uint8_t kind = 99;
        EXPECT_EQ(FindMapListRecord(list.data(), list.size(), c.key, &record, &kind), c.result) << c.key;
        if (c.result == MapListResult::Found) {
            EXPECT_EQ(kind, c.kind) << c.key;
            EXPECT_EQ(record.tileCountX, c.tiles) << c.key;
            EXPECT_STREQ(record.key, c.key);
        }
    }
}

TEST(MapList, RefusesEmptyShortAndOvercountedLists)
{
    std::vector<uint8_t> list = mapwriter::BuildMapList({Recipe(3001)});
    MapListRecord record;
    uint8_t kind;
    SetCount(list, 0);
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), "3001", &record, &kind), MapListResult::NotFound);
    SetCount(list, -3);
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), "3001", &record, &kind), MapListResult::NotFound);
    // A count the file does not hold is a damaged list, not a read past its end.
    SetCount(list, 2);
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), "3001", &record, &kind), MapListResult::Damaged);
    SetCount(list, 0x7FFFFFFF);
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), "3001", &record, &kind), MapListResult::Damaged);
    EXPECT_EQ(FindMapListRecord(list.data(), 63, "3001", &record, &kind), MapListResult::Damaged);
    EXPECT_EQ(FindMapListRecord(nullptr, 0, "3001", &record, &kind), MapListResult::Damaged);
}

TEST(MapList, KeyWithoutTerminatorInItsFieldMatchesNothing)
{
    std::vector<uint8_t> list = mapwriter::BuildMapList({Recipe(3001)});
    // Fill the whole 80-byte key field: the comparison must stay within it.
    std::memset(list.data() + 64 + 4, '7', 80);
    MapListRecord record;
    uint8_t kind;
    const std::string longKey(80, '7');
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), longKey.c_str(), &record, &kind), MapListResult::NotFound);
    EXPECT_EQ(FindMapListRecord(list.data(), list.size(), "7777", &record, &kind), MapListResult::NotFound);
}

TEST(MapList, UnitGridCellsRoundUp)
{
    struct Case { int tiles, cells; } cases[] = {{128, 43}, {129, 43}, {130, 44}, {256, 86}, {3, 1}, {1, 1}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(UnitGridCells(c.tiles), c.cells) << c.tiles;
}

TEST(TerrainEntry, DecodesTheWritersTerrainOntoTheGrid)
{
    MapRecipe r = Recipe(3001, 6, 4);
    r.amplitude = 80.0f;
    r.seed = 5;
    const std::vector<uint8_t> entry = mapwriter::BuildTerrainEntry(r, {});
    TerrainData t;
    ASSERT_TRUE(DecodeTerrainEntry(entry.data(), entry.size(), 6, 4, &t));
    ASSERT_EQ(t.vertices.size(), 7u * 5u);
    ASSERT_EQ(t.tiles.size(), 24u);
    // Corner (i, k) at i x 5 + k sits at (40 i, h, 40 k).
    EXPECT_FLOAT_EQ(t.vertices[3 * 5 + 2].x, 120.0f);
    EXPECT_FLOAT_EQ(t.vertices[3 * 5 + 2].z, 80.0f);
    EXPECT_FLOAT_EQ(t.vertices[3 * 5 + 2].y, mapwriter::HeightAt(r, 120.0f, 80.0f));
    EXPECT_TRUE(t.objects.empty());
}

TEST(TerrainEntry, RefusesCountsBeyondTheGridOrTheBytes)
{
    MapRecipe r = Recipe(1, 4, 4);
    const std::vector<uint8_t> good = mapwriter::BuildTerrainEntry(r, {MapObjectRecord{}});
    TerrainData t;
    ASSERT_TRUE(DecodeTerrainEntry(good.data(), good.size(), 4, 4, &t));
    EXPECT_EQ(t.objects.size(), 1u);
    struct Case { const char* what; size_t offset; int32_t value; } cases[] = {
        {"vertices beyond the grid", 24, 26},
        {"tiles beyond the grid", 28, 17},
        {"negative vertices", 24, -1},
        {"negative objects", 32, -1},
        {"objects beyond the bytes", 32, 2},
        {"huge objects", 32, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(DecodeTerrainEntry(bad.data(), bad.size(), 4, 4, &t)) << c.what;
    }
    // The grid itself: a map list record asking for a smaller grid than the entry holds.
    EXPECT_FALSE(DecodeTerrainEntry(good.data(), good.size(), 3, 3, &t));
    EXPECT_FALSE(DecodeTerrainEntry(good.data(), good.size(), 0, 4, &t));
    EXPECT_FALSE(DecodeTerrainEntry(good.data(), 35, 4, 4, &t));
    // Fewer records than the grid: the rest stays zero.
    std::vector<uint8_t> few = good;
    const int32_t v = 3;
    std::memcpy(few.data() + 24, &v, 4);
    ASSERT_TRUE(DecodeTerrainEntry(few.data(), few.size() - 22 * 24, 4, 4, &t));
    EXPECT_FLOAT_EQ(t.vertices[4].y, 0.0f);
}

std::shared_ptr<char[]> Kept(const std::vector<uint8_t>& bytes)
{
    std::shared_ptr<char[]> kept(new char[bytes.size()]);
    std::memcpy(kept.get(), bytes.data(), bytes.size());
    return kept;
}

TEST(TerrainEntry, AKeptEntryIsUsedInPlaceAndGivesTheSameGrid)
{
    MapRecipe r = Recipe(3001, 6, 4);
    r.amplitude = 80.0f;
    r.seed = 5;
    MapObjectRecord object{};
    object.objectNumber = 3001100;
    const std::vector<uint8_t> entry = mapwriter::BuildTerrainEntry(r, {object});
    TerrainData copied;
    ASSERT_TRUE(DecodeTerrainEntry(entry.data(), entry.size(), 6, 4, &copied));

    // A whole grid: corners and tiles stay in the kept bytes, the objects are copied out.
    std::shared_ptr<char[]> kept = Kept(entry);
    TerrainData t;
    ASSERT_TRUE(DecodeTerrainEntry(kept, entry.size(), 6, 4, &t));
    EXPECT_TRUE(t.vertices.IsView());
    EXPECT_TRUE(t.tiles.IsView());
    EXPECT_EQ(reinterpret_cast<const char*>(t.vertices.data()), kept.get() + sizeof(TerrainEntryHeader));
    ASSERT_EQ(t.vertices.size(), copied.vertices.size());
    ASSERT_EQ(t.tiles.size(), copied.tiles.size());
    EXPECT_EQ(std::memcmp(t.vertices.data(), copied.vertices.data(), t.vertices.size() * sizeof(TerrainVertex)), 0);
    EXPECT_EQ(std::memcmp(t.tiles.data(), copied.tiles.data(), t.tiles.size() * sizeof(TerrainTile)), 0);
    ASSERT_EQ(t.objects.size(), 1u);
    EXPECT_EQ(t.objects[0].objectNumber, 3001100);

    // The grid keeps the bytes alive after the caller lets go of them, and the water
    // correction writes into them.
    const char* bytes = kept.get();
    kept.reset();
    for (TerrainVertex& v : t.vertices) v.y = 100.0f;
    t.vertices[2 * 5 + 0].y = 0.0f;    // corner (2, 0): a corner of tile (2, 0) = tile 8
    t.tiles[7].type = 1;               // tile (1, 3): every corner above the water
    t.tiles[8].type = 1;
    ApplyWaterCorrection(t, 50.0f);
    auto storedType = [&](int n) {
        TerrainTile stored;
        std::memcpy(&stored, bytes + sizeof(TerrainEntryHeader) + 35 * sizeof(TerrainVertex) + n * sizeof(TerrainTile),
                    sizeof stored);
        return stored.type;
    };
    EXPECT_EQ(storedType(7), 0);
    EXPECT_EQ(storedType(8), 1);

    // A copy owns its records: changing it leaves the grid as it was.
    TerrainData copy = t;
    EXPECT_FALSE(copy.vertices.IsView());
    copy.vertices[3].y = 77.0f;
    EXPECT_FLOAT_EQ(t.vertices[3].y, 100.0f);
    // Growing a viewed array moves it into storage of its own with the records kept.
    t.tiles.push_back(TerrainTile{});
    EXPECT_FALSE(t.tiles.IsView());
    ASSERT_EQ(t.tiles.size(), 25u);
    EXPECT_EQ(t.tiles[8].type, 1);

    // Fewer corners than the grid: they are copied onto zeroed storage, the whole tile
    // array still used in place.
    std::vector<uint8_t> few = mapwriter::BuildTerrainEntry(r, {});
    const int32_t v = 3;
    std::memcpy(few.data() + 24, &v, 4);
    std::vector<uint8_t> shorter(few.begin(), few.begin() + 36);
    shorter.insert(shorter.end(), few.begin() + 36, few.begin() + 36 + 3 * 24);
    shorter.insert(shorter.end(), few.begin() + 36 + 35 * 24, few.end());
    TerrainData partial;
    ASSERT_TRUE(DecodeTerrainEntry(Kept(shorter), shorter.size(), 6, 4, &partial));
    EXPECT_FALSE(partial.vertices.IsView());
    EXPECT_TRUE(partial.tiles.IsView());
    ASSERT_EQ(partial.vertices.size(), 35u);
    EXPECT_FLOAT_EQ(partial.vertices[2].y, copied.vertices[2].y);
    EXPECT_FLOAT_EQ(partial.vertices[3].y, 0.0f);
    EXPECT_EQ(std::memcmp(partial.tiles.data(), copied.tiles.data(), 24 * sizeof(TerrainTile)), 0);

    // Damaged entries are refused as by the copying decode, and the grid stays as it was.
    struct Case { const char* what; size_t offset; int32_t value; } cases[] = {
        {"vertices beyond the grid", 24, 36},
        {"tiles beyond the grid", 28, 25},
        {"objects beyond the bytes", 32, 2},
        {"negative tiles", 28, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = entry;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(DecodeTerrainEntry(Kept(bad), bad.size(), 6, 4, &partial)) << c.what;
        EXPECT_FALSE(partial.vertices.IsView()) << c.what;
        EXPECT_FLOAT_EQ(partial.vertices[2].y, copied.vertices[2].y) << c.what;
    }
    EXPECT_FALSE(DecodeTerrainEntry(Kept(entry), 35, 6, 4, &partial));
    EXPECT_FALSE(DecodeTerrainEntry(std::shared_ptr<char[]>(), entry.size(), 6, 4, &partial));
}

TEST(TerrainEntry, WaterCorrectionKeepsOnlyTilesWithACornerBelowTheWater)
{
    TerrainData t;
    t.tileCountX = 2;
    t.tileCountZ = 3;   // unequal counts: each axis is indexed by its own count
    t.vertices.assign(3 * 4, TerrainVertex{0, 100.0f, 0, {}});
    t.tiles.assign(6, TerrainTile{});
    for (TerrainTile& tile : t.tiles) tile.type = 1;
    t.vertices[1 * 4 + 3].y = 49.0f;   // corner (1, 3): only tile (0, 2) and (1, 2) touch it
    t.vertices[0].y = 50.0f;           // exactly at the level: not below
    t.tiles[5].type = 4;               // other types stay
    ApplyWaterCorrection(t, 50.0f);
    const int expected[6] = {0, 0, 1, 0, 0, 4};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(t.tiles[n].type, expected[n]) << "tile " << n;
}

TEST(TerrainEntry, WaterQuadsAndFrameIndex)
{
    TerrainData t;
    t.tileCountX = 4;
    t.tileCountZ = 2;
    t.tiles.assign(8, TerrainTile{});
    t.tiles[1 * 2 + 1].type = 1;   // tile (1, 1) lies in quad (0, 0)
    static int calls = 0;
    const std::vector<WaterQuad> quads = BuildWaterQuads(t, 57.9f, [] { return 83 + calls++; });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].hasWater, 1);
    EXPECT_EQ(quads[0].height, 57);
    EXPECT_EQ(quads[0].frameOffset, 3);
    EXPECT_EQ(quads[1].hasWater, 0);
    struct Case { int frame, offset, loaded, index; } cases[] = {
        {39, 39, 40, 38}, {5, 0, 40, 5}, {39, 1, 40, 0}, {30, 20, 12, 2}, {3, 4, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(WaterFrameIndex(c.frame, c.offset, c.loaded), c.index);
}

TEST(OptionalEntries, LightsAndZonesAreCheckedAgainstTheirEntries)
{
    std::vector<MapLightRecord> two(2, MapLightRecord{});
    two[1].range = 800.0f;
    std::vector<uint8_t> entry = mapwriter::BuildCountedEntry(two.data(), sizeof(MapLightRecord), 2);
    std::vector<MapLightRecord> lights;
    ASSERT_TRUE(DecodeLightEntry(entry.data(), entry.size(), &lights));
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_FLOAT_EQ(lights[1].range, 800.0f);
    EXPECT_FALSE(DecodeLightEntry(entry.data(), entry.size() - 1, &lights));
    EXPECT_FALSE(DecodeLightEntry(entry.data(), 23, &lights));

    // "mon": 2 x 3 tiles of 76 bytes to skip, then the zone records.
    std::vector<uint8_t> mon(20 + 6 * 76, 0);
    const int32_t count = 2;
    mon.insert(mon.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
    mon.insert(mon.end(), 120, 0x5A);
    std::vector<MapZoneRecord> zones;
    ASSERT_TRUE(DecodeZoneEntry(mon.data(), mon.size(), 2, 3, &zones));
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[1].bytes[59], 0x5A);
    EXPECT_FALSE(DecodeZoneEntry(mon.data(), mon.size(), 3, 3, &zones));   // the skip does not fit
    EXPECT_FALSE(DecodeZoneEntry(mon.data(), mon.size() - 1, 2, 3, &zones));
}

TEST(OptionalEntries, EffectKeys)
{
    std::vector<MapEffectPlacement> p(6, MapEffectPlacement{});
    p[0].mapWide = 1;
    p[1].x = 3020; p[1].z = 3020;      // tile (75, 75)
    p[2].x = 3030; p[2].z = 3010;      // the same tile
    p[3].mapWide = 5;
    p[4].x = -50;  p[4].z = 10;        // outside: dropped
    p[5].x = -20;  p[5].z = 10;        // truncates to tile 0
    p[1].word28 = 77;
    const std::vector<uint8_t> entry = mapwriter::BuildCountedEntry(p.data(), sizeof p[0], p.size());
    std::map<int, MapEffectPlacement> table;
    ASSERT_TRUE(DecodeEffectEntry(entry.data(), entry.size(), 256, 256, &table));
    const int tile = 75 * 256 + 75;
    std::vector<int> keys;
    for (const auto& e : table) keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<int>{0 * 100, tile * 100, tile * 100 + 1, 9999900, 9999901}));
    EXPECT_EQ(table[tile * 100].word28, 0);
    EXPECT_FLOAT_EQ(table[tile * 100 + 1].x, 3030.0f);
    EXPECT_FALSE(DecodeEffectEntry(entry.data(), entry.size() - 4, 256, 256, &table));
}

}  // namespace

namespace {

TEST(MapObjects, FilingTable)
{
    struct Case { const char* what; int32_t eventFlag; uint8_t eventType; int32_t number; int kind; int map;
                  MapObjectList list; bool companion, duplicate, checkpoint; } cases[] = {
        {"event of type 9: event list and a second object", 1, 9, 5, 2, 3001, MapObjectList::Event, false, true, false},
        {"event of kind 7: companion", 1, 9, 5, 7, 3001, MapObjectList::Event, true, false, false},
        {"plain event", 1, 1, 5, -1, 3001, MapObjectList::Event, false, false, false},
        {"kind 1", 0, 9, 5, 1, 3001, MapObjectList::Object, false, false, false},
        {"kind 10", 0, 0, 5, 10, 3001, MapObjectList::Object, false, false, false},
        {"checkpoint on 8001", 0, 0, 3024500, 4, 8001, MapObjectList::Object, false, false, true},
        {"no checkpoint elsewhere", 0, 0, 3024500, 4, 3001, MapObjectList::Object, false, false, false},
        {"building", 0, 0, 5, 9, 3001, MapObjectList::WaterPass, false, false, false},
        {"kind 0", 0, 0, 5, 0, 3001, MapObjectList::Block, false, false, false},
        {"no info", 0, 0, 5, -1, 3001, MapObjectList::Block, false, false, false},
    };
    for (const Case& c : cases) {
        MapObjectRecord r{};
        r.eventFlag = c.eventFlag;
        r.eventType = c.eventType;
        r.objectNumber = c.number;
        const MapObjectFiling f = FileMapObject(r, c.kind, c.map);
        EXPECT_EQ(f.list, c.list) << c.what;
        EXPECT_EQ(f.companion, c.companion) << c.what;
        EXPECT_EQ(f.duplicateInObjects, c.duplicate) << c.what;
        EXPECT_EQ(f.checkpoint, c.checkpoint) << c.what;
    }
}

}  // namespace
