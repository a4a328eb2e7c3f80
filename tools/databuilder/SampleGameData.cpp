// The sample game-info records: items, rare prefixes and suffixes, monsters, map
// objects, buildings and maps, built from the tables in data/sample/gamedata/.
//   Res-Tex/omi.tex        the cache file an installation ships: every map and the
//                          records marked shipped, eight blocks in kind order;
//   standin/gameinfo.tex   every server-answered record in the same block format, which
//                          the stand-in field server answers info requests from.
#include "tools/databuilder/SampleRegistry.h"

#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Comma-separated rows; '#' starts a comment line. Texts hold no commas.
// Rows of `columns` cells, or up to `optional` more (missing trailing cells read as 0).
bool ReadTable(const SampleContext& ctx, const std::string& name, size_t columns, std::vector<Row>* rows,
               size_t optional = 0) {
    // Reads the whole file before parsing. Rows that parsed before a failing one stay in `rows`,
    // so a caller must drop the vector when this returns false, as the Build functions here do.
    std::string text;
    if (!ctx.ReadSource("data/sample/gamedata/" + name, &text)) {
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    // Counts physical lines, comments and blanks included, so the number in an error message
    // matches what a text editor shows.
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline cuts at the line feed alone. With CR LF line ends the carriage return would
        // otherwise stay in the last cell, and a blank line would count as a row.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Row row;
        std::istringstream cells(line);
        std::string cell;
        // An empty cell between two commas is kept as an empty string, but getline yields nothing
        // after a trailing comma, so a row ending in an empty last cell counts one short.
        while (std::getline(cells, cell, ',')) {
            row.push_back(cell);
        }
        // For items.csv (40 columns, 7 optional) a row of 42 cells is filled up to 47, while one
        // of 39 is left alone and fails the next test. With no optional columns the range is empty
        // and nothing is padded. The builders can therefore index every optional cell without
        // testing the size.
        if (row.size() >= columns && row.size() < columns + optional) {
            row.resize(columns + optional, "0");
        }
        if (row.size() != columns + optional) {
            return ctx.Fail(name + ":" + std::to_string(number) + ": expected " + std::to_string(columns + optional) +
                            " columns, found " + std::to_string(row.size()));
        }
        rows->push_back(row);
    }
    return true;
}

// Base 0 lets a cell be decimal, hexadecimal with 0x, or octal with a leading zero: "010" reads as
// 8. Text that is no number reads as 0 without an error. Colours such as 0xFF000000 need this
// unsigned reader, since strtol clamps them where long has 32 bits.
unsigned long Number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }
long Signed(const std::string& text) { return std::strtol(text.c_str(), nullptr, 0); }
float Real(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Takes the array by reference so that N comes from the field itself; a pointer would not compile.
// Longer text is cut to N - 1 bytes without an error, and strncpy fills the rest of a shorter one
// with zeros.
template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

// Records of one kind, all of them and the shipped share.
struct KindRecords {
    // A shipped record is held twice, once in each buffer, so `shipped` is a subset of `all` in
    // the same row order. One object must hold records of a single type, because the block header
    // states just one kind and one count.
    explicit KindRecords(int32_t blockKind) : kind(blockKind) {}

    int32_t kind;
    std::vector<uint8_t> all, shipped;
    int32_t allCount = 0, shippedCount = 0;

    template <typename Record>
    void Add(const Record& record, bool isShipped) {
        // The record's bytes in memory are the file format, so a change to a structure's layout or
        // packing changes both output files. Record must be a plain structure without pointers or
        // owning members.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        all.insert(all.end(), bytes, bytes + sizeof(Record));
        ++allCount;
        if (isShipped) {
            shipped.insert(shipped.end(), bytes, bytes + sizeof(Record));
            ++shippedCount;
        }
    }
};

// Writes the header and then the records without a gap. Nothing compares the count with the buffer
// size, so both must come from the same share: shippedCount with shipped, allCount with all.
void AppendBlock(std::vector<uint8_t>& file, int32_t kind, int32_t count, const std::vector<uint8_t>& records) {
    InfoCacheBlockHeader header{kind, count};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&header);
    file.insert(file.end(), bytes, bytes + sizeof(header));
    file.insert(file.end(), records.begin(), records.end());
}

// Skills (kinds 50-53) have no use for a weapon's firing columns; theirs carry the skill's
// own fields: continuousFire the skill kind, multiShot the target type, concurrentTargets
// the skill points it costs, bulletCode the weapon kind it needs (40: any) and strafeSpeed
// the level shown.
void ApplySkillColumns(const Row& r, ItemInfo& item) {
    // Must run after the plain assignments in BuildItems, which have already put these same cells
    // into the weapon fields; the zeros below take them out again. The kind needed from column 36
    // also replaces what ApplyDescriptionColumns took from column 43.
    item.skillKind = static_cast<uint8_t>(Number(r[30]));
    item.skillTargetType = static_cast<uint8_t>(Number(r[31]));
    item.skillPoints = static_cast<uint8_t>(Number(r[33]));
    item.targetKind = static_cast<uint8_t>(Number(r[36]));
    // Subtracting the array's own offset turns byte 192 of the record into an index: an array
    // starting at 183 would give index 9. The cash tab at bytes 184 to 187 is not touched.
    item.reserved183[192 - offsetof(ItemInfo, reserved183)] = static_cast<uint8_t>(Number(r[38]));
    item.continuousFireCount = 0;
    item.multiShotCount = 0;
    item.concurrentTargets = 0;
    item.bulletMatchCode = 0;
    item.strafeSpeed = 0;
}

// The attribute bits (at 200), the application kind (at 74; 0 leaves it) and the
// description (zero-terminated at 220, inside the record's last 204 bytes: cache file only).
void ApplyDescriptionColumns(const Row& r, ItemInfo& item) {
    item.shortAnswerValue200 = static_cast<uint32_t>(Number(r[42]));
    if (Number(r[43]) != 0) {
        item.targetKind = static_cast<uint8_t>(Number(r[43]));
    }
    // "0" is what ReadTable puts in a missing optional cell, so it stands for no description here.
    // A description made of that single character cannot be given.
    const std::string& text = r[44] == "0" ? std::string() : r[44];
    constexpr size_t kOffset = 220;
    char* at = reinterpret_cast<char*>(&item) + kOffset;
    // Clears everything from byte 220 to the end of the record, so a field in that range must not
    // be set before this call. The copy then stops one byte short of the end to keep a terminator:
    // of the 204 bytes, 203 can hold text, and a longer description is cut there.
    std::memset(at, 0, sizeof(ItemInfo) - kOffset);
    std::memcpy(at, text.data(), std::min(text.size(), sizeof(ItemInfo) - kOffset - 1));
}

// The cash shop's premium price (u32 at 108) and tab (u32 at 184, 0..3).
void ApplyCashColumns(const Row& r, ItemInfo& item) {
    // Both values are written by byte offset, so they replace whatever the record held there, with
    // 0 when the row lacks the cells. Adding or resizing a member of ItemInfo ahead of these
    // offsets would move the named fields but not these writes.
    const uint32_t price = static_cast<uint32_t>(Number(r[45]));
    const uint32_t tab = static_cast<uint32_t>(Number(r[46]));
    std::memcpy(reinterpret_cast<uint8_t*>(&item) + 108, &price, sizeof price);
    std::memcpy(reinterpret_cast<uint8_t*>(&item) + 184, &tab, sizeof tab);
}

bool BuildItems(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    // Optional cells at the end: a missile's homing speed and its path (cinema) number, then
    // the attribute bits, the kind a card applies to and the description; the cash shop's
    // premium price and tab.
    if (!ReadTable(ctx, "items.csv", 40, &rows, 7)) {
        return false;
    }
    for (const Row& r : rows) {
        // Starts from a zeroed record, so members without a column go to the file as zeros rather
        // than as leftover stack bytes.
        ItemInfo item{};
        item.itemNumber = Number(r[0]);
        // The casts narrow without a check: a cell of 300 in an 8-bit field is stored as 44. The
        // kind test further down also sees the narrowed value.
        item.kind = static_cast<uint8_t>(Number(r[1]));
        CopyText(item.name, r[2]);
        item.minValue = Real(r[3]);
        item.maxValue = Real(r[4]);
        item.unitKindMask = static_cast<uint16_t>(Number(r[5]));
        item.minLevel = static_cast<uint8_t>(Number(r[6]));
        item.maxLevel = static_cast<uint8_t>(Number(r[7]));
        item.weight = static_cast<uint16_t>(Number(r[8]));
        item.hitRate = static_cast<uint16_t>(Number(r[9]));
        item.defense = static_cast<uint8_t>(Number(r[10]));
        item.range = static_cast<uint16_t>(Number(r[11]));
        item.endurance = Real(r[12]);
        item.bulletsOrGroundSpeed = static_cast<uint16_t>(Number(r[13]));
        item.stackUnit = static_cast<uint16_t>(Number(r[14]));
        item.price = static_cast<uint32_t>(Number(r[15]));
        item.reattackTime = static_cast<uint32_t>(Number(r[16]));
        item.overheatTime = static_cast<uint32_t>(Number(r[17]));
        item.explosionRadius = static_cast<uint16_t>(Number(r[18]));
        item.flightType = static_cast<uint8_t>(Number(r[19]));
        item.modelNumber = static_cast<uint32_t>(Number(r[20]));
        // Columns 22 to 29 hold four pairs of code and value: option 0 reads 22 and 23, option 3
        // reads 28 and 29.
        for (int i = 0; i < 4; ++i) {
            item.options[i].code = static_cast<uint8_t>(Number(r[22 + 2 * i]));
            item.options[i].value = Real(r[23 + 2 * i]);
        }
        item.continuousFireCount = static_cast<uint8_t>(Number(r[30]));
        item.multiShotCount = static_cast<uint8_t>(Number(r[31]));
        item.validAngle = Real(r[32]);
        item.concurrentTargets = static_cast<uint8_t>(Number(r[33]));
        item.reactionDistance = static_cast<uint16_t>(Number(r[34]));
        item.activityTime = static_cast<uint16_t>(Number(r[35]));
        item.bulletMatchCode = static_cast<uint8_t>(Number(r[36]));
        item.linkedItemNumber = static_cast<uint32_t>(Number(r[37]));
        item.strafeSpeed = static_cast<uint8_t>(Number(r[38]));
        item.turnAngle = Real(r[39]);
        item.projectileSpeed = static_cast<uint16_t>(Number(r[40]));
        item.cameraTrackNumber = static_cast<uint32_t>(Number(r[41]));
        // The order of these steps matters. The description and cash columns write at fixed
        // offsets over the plain fields, and the skill step comes last because it overrides the
        // target kind and clears weapon fields.
        ApplyDescriptionColumns(r, item);
        ApplyCashColumns(r, item);
        if (item.kind >= 50 && item.kind <= 53) {
            ApplySkillColumns(r, item);
        }
        out.Add(item, Number(r[21]) != 0);
    }
    return true;
}

bool BuildRareItems(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    if (!ReadTable(ctx, "rareitems.csv", 7, &rows)) {
        return false;
    }
    for (const Row& r : rows) {
        RareItemInfo rare{};
        rare.rareCode = static_cast<uint32_t>(Number(r[0]));
        CopyText(rare.name, r[1]);
        // Two pairs of code and value: columns 2 and 3, then 4 and 5. Column 6 is the shipped
        // flag.
        for (int i = 0; i < 2; ++i) {
            rare.optionCodes[i] = static_cast<uint8_t>(Number(r[2 + 2 * i]));
            rare.optionValues[i] = Real(r[3 + 2 * i]);
        }
        out.Add(rare, Number(r[6]) != 0);
    }
    return true;
}

bool BuildMonsters(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    if (!ReadTable(ctx, "monsters.csv", 11, &rows)) {
        return false;
    }
    for (const Row& r : rows) {
        MonsterInfo monster{};
        monster.monsterNumber = static_cast<uint32_t>(Number(r[0]));
        CopyText(monster.name, r[1]);
        monster.level = static_cast<uint8_t>(Number(r[2]));
        // Read as signed because the field is a signed 32-bit number; the other whole numbers of a
        // monster go through the unsigned reader.
        monster.maxHp = static_cast<int32_t>(Signed(r[3]));
        monster.radius = static_cast<uint8_t>(Number(r[4]));
        monster.classCode = static_cast<uint8_t>(Number(r[5]));
        monster.scale = Real(r[6]);
        monster.textureNumber = static_cast<uint8_t>(Number(r[7]));
        monster.modelNumber = static_cast<uint32_t>(Number(r[8]));
        monster.flags = static_cast<uint8_t>(Number(r[9]));
        out.Add(monster, Number(r[10]) != 0);
    }
    return true;
}

bool BuildMapObjects(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    if (!ReadTable(ctx, "mapobjects.csv", 5, &rows)) {
        return false;
    }
    for (const Row& r : rows) {
        MapObjectInfo object{};
        object.objectNumber = static_cast<uint32_t>(Number(r[0]));
        object.alphaTest = static_cast<uint8_t>(Number(r[1]));
        object.collision = static_cast<uint8_t>(Number(r[2]));
        object.kind = static_cast<uint8_t>(Number(r[3]));
        out.Add(object, Number(r[4]) != 0);
    }
    return true;
}

bool BuildBuildings(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    // An optional tenth column: the occupation threshold (defences won).
    if (!ReadTable(ctx, "buildings.csv", 9, &rows, 1)) {
        return false;
    }
    for (const Row& r : rows) {
        BuildingNpcInfo building{};
        building.buildingIndex = static_cast<uint32_t>(Number(r[0]));
        CopyText(building.buildingName, r[1]);
        building.buildingKind = static_cast<uint8_t>(Number(r[2]));
        building.mapIndex = static_cast<uint16_t>(Number(r[3]));
        building.npcIndex = static_cast<uint32_t>(Number(r[4]));
        CopyText(building.npcName, r[5]);
        building.groupKey = static_cast<uint16_t>(Number(r[6]));
        CopyText(building.talkText, r[7]);
        // The threshold lies behind the shipped flag in column 8, so a row of nine cells still
        // works: ReadTable adds a "0" as the tenth and the building gets threshold 0.
        building.occupationThreshold = static_cast<uint32_t>(Number(r[9]));
        out.Add(building, Number(r[8]) != 0);
    }
    return true;
}

bool BuildMaps(const SampleContext& ctx, KindRecords& out) {
    std::vector<Row> rows;
    if (!ReadTable(ctx, "maps.csv", 19, &rows)) {
        return false;
    }
    for (const Row& r : rows) {
        MapInfo map{};
        map.mapIndex = static_cast<uint16_t>(Number(r[0]));
        map.dataMapNumber = static_cast<uint16_t>(Number(r[1]));
        CopyText(map.name, r[2]);
        map.homeCity = static_cast<uint16_t>(Number(r[3]));
        // Distances, heights and fog ranges are signed 16-bit fields, so their cells may be
        // negative; a value outside -32768 to 32767 does not survive the cast.
        map.sightDistance = static_cast<int16_t>(Signed(r[4]));
        map.requiredQuest = static_cast<uint32_t>(Number(r[5]));
        map.terrainHeight = static_cast<int16_t>(Signed(r[6]));
        map.fogColor[0] = static_cast<uint32_t>(Number(r[7]));
        map.fogColor[1] = static_cast<uint32_t>(Number(r[8]));
        map.fogStartDay = static_cast<int16_t>(Signed(r[9]));
        map.fogEndDay = static_cast<int16_t>(Signed(r[10]));
        map.fogStartNight = static_cast<int16_t>(Signed(r[11]));
        map.fogEndNight = static_cast<int16_t>(Signed(r[12]));
        // Sunlight from above and slightly ahead, a flatter night light.
        const int16_t day[3] = {0, -1000, 300}, night[3] = {200, -600, 700};
        // These two directions are the same for every map and have no columns in maps.csv. Index 0
        // is day and index 1 night, as in the fog colours' and fog distances' order above.
        std::memcpy(map.lightDirection[0], day, sizeof(day));
        std::memcpy(map.lightDirection[1], night, sizeof(night));
        map.surfaceKind = static_cast<uint8_t>(Number(r[13]));
        map.pvpPossible = static_cast<uint8_t>(Number(r[14]));
        map.hasTerrain = static_cast<uint8_t>(Number(r[15]));
        map.skyFlag = static_cast<uint8_t>(Number(r[16]));
        map.showSun = static_cast<uint8_t>(Number(r[17]));
        map.fogEnable = static_cast<uint8_t>(Number(r[18]));
        // maps.csv has no shipped column. Passing true makes both shares equal, so it does not
        // matter which of them the cache file is built from.
        out.Add(map, true);
    }
    return true;
}

bool WriteGameData(const SampleContext& ctx) {
    KindRecords items(INFO_BLOCK_ITEM);
    KindRecords monsters(INFO_BLOCK_MONSTER);
    KindRecords mapObjects(INFO_BLOCK_MAPOBJECT);
    KindRecords rareItems(INFO_BLOCK_RARE_ITEM);
    KindRecords buildings(INFO_BLOCK_BUILDINGNPC);
    KindRecords maps(INFO_BLOCK_MAP);
    // All six tables are read before the first output is written, so a bad row in any of them
    // leaves both files untouched. The chain stops at the first table that fails, and just that
    // one is reported.
    if (!BuildItems(ctx, items) || !BuildMonsters(ctx, monsters) || !BuildMapObjects(ctx, mapObjects) ||
        !BuildRareItems(ctx, rareItems) || !BuildBuildings(ctx, buildings) || !BuildMaps(ctx, maps)) {
        return false;
    }

    std::vector<uint8_t> installed, server;
    // The order of this list is the order of the blocks in both files. The two outputs differ in
    // the share they take: the cache file gets the shipped records, the server file all of them.
    // Pointers avoid copying the buffers.
    for (KindRecords* kind : {&items, &monsters, &mapObjects, &rareItems, &buildings}) {
        AppendBlock(installed, kind->kind, kind->shippedCount, kind->shipped);
        AppendBlock(server, kind->kind, kind->allCount, kind->all);
    }
    // Two kinds have no sample records, but still get a header with count 0, which brings the
    // cache file to its eight blocks: five from the loop, then these two and the maps.
    AppendBlock(installed, INFO_BLOCK_GUILD_MARK, 0, {});
    AppendBlock(installed, INFO_BLOCK_MAP, maps.allCount, maps.all);
    AppendBlock(installed, INFO_BLOCK_EXTRA, 0, {});

    // The server file is attempted only once the cache file has been written, so a failure of the
    // second write leaves a new cache file beside the old server file.
    return ctx.WriteFile("Res-Tex/omi.tex", installed.data(), installed.size()) &&
           ctx.WriteFile("standin/gameinfo.tex", server.data(), server.size());
}

}  // namespace

YVEX_SAMPLE_WRITER(GameData, 400, WriteGameData);
