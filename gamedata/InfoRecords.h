// Game-info records: the fixed binary descriptions of items, rare prefixes and
// suffixes, monsters, map objects, city buildings and maps. They travel byte for byte
// between the field server's answers, memory and the cache file omi.tex, so each is a
// packed little-endian struct whose size and field offsets are pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "game-info records are copied raw and need a little-endian host");
#endif

#pragma pack(push, 1)

// One of the four option slots of an item: a desired-parameter code and its value.
struct ItemOption {
    uint8_t code;  // 0 = empty
    uint8_t padding[3];
    float value;
};
static_assert(sizeof(ItemOption) == 8, "ItemOption size");

// Bytes 0-223 come from the field server; 224-423 exist only in the cache file.
struct ItemInfo {
    static constexpr size_t kWireSize = 224;

    uint32_t itemNumber;             // 0  key; 0 = no item
    uint8_t kind;                    // 4
    char name[43];                   // 5
    float minValue;                  // 48 min damage / min speed / primary lock-on distance
    float maxValue;                  // 52 max damage / max speed / secondary lock-on distance
    uint8_t reserved56[2];           // 56
    int16_t requiredStats[6];        // 58 attack, defense, fuel, spirit, shield, agility
    uint16_t unitKindMask;           // 70
    uint8_t minLevel;                // 72
    uint8_t maxLevel;                // 73
    uint8_t targetKind;              // 74
    uint8_t reserved75;              // 75
    uint16_t weight;                 // 76
    uint16_t hitRate;                // 78 out of 255
    uint8_t defense;                 // 80
    uint8_t reserved81;              // 81
    int16_t attributeResistance;     // 82
    uint8_t reserved84;              // 84
    uint8_t strafeSpeed;             // 85
    uint16_t range;                  // 86 reach / booster speed / sensing radius
    uint8_t inventoryValue;          // 88
    uint8_t reserved89[3];           // 89
    float endurance;                 // 92
    uint16_t wearingRate;            // 96
    uint16_t bulletsOrGroundSpeed;   // 98
    uint8_t reserved100[2];          // 100
    uint16_t stackUnit;              // 102
    uint32_t price;                  // 104 SPI
    uint8_t reserved108[4];          // 108
    ItemOption options[4];           // 112
    uint32_t reattackTime;           // 144 ms
    uint32_t overheatTime;           // 148 ms
    uint16_t projectileSpeed;        // 152
    uint8_t reserved154[6];          // 154
    float validAngle;                // 160 radians
    uint8_t reserved164[4];          // 164
    uint32_t linkedItemNumber;       // 168
    uint8_t concurrentTargets;       // 172
    uint8_t reserved173;             // 173
    uint16_t explosionRadius;        // 174
    uint16_t reactionDistance;       // 176
    uint8_t continuousFireCount;     // 178
    uint8_t multiShotCount;          // 179
    uint16_t activityTime;           // 180 ms
    uint8_t skillPoints;             // 182
    uint8_t reserved183[11];         // 183
    int16_t skillAttackProbability;  // 194
    uint8_t skillKind;               // 196
    uint8_t skillTargetType;         // 197
    uint8_t bulletMatchCode;         // 198
    uint8_t flightType;              // 199
    uint32_t shortAnswerValue200;    // 200
    uint32_t shortAnswerValue204;    // 204
    float turnAngle;                 // 208
    uint32_t cameraTrackNumber;      // 212
    uint32_t modelNumber;            // 216
    uint8_t reserved220[4];          // 220
    uint8_t fileOnly[200];           // 224 carried unchanged
};
static_assert(sizeof(ItemInfo) == 424, "ItemInfo size");
static_assert(offsetof(ItemInfo, name) == 5 && offsetof(ItemInfo, minValue) == 48 &&
              offsetof(ItemInfo, requiredStats) == 58 && offsetof(ItemInfo, unitKindMask) == 70 &&
              offsetof(ItemInfo, weight) == 76 && offsetof(ItemInfo, attributeResistance) == 82 &&
              offsetof(ItemInfo, range) == 86 && offsetof(ItemInfo, endurance) == 92 &&
              offsetof(ItemInfo, stackUnit) == 102 && offsetof(ItemInfo, price) == 104 &&
              offsetof(ItemInfo, options) == 112 && offsetof(ItemInfo, reattackTime) == 144 &&
              offsetof(ItemInfo, projectileSpeed) == 152 && offsetof(ItemInfo, validAngle) == 160 &&
              offsetof(ItemInfo, linkedItemNumber) == 168 &&
              offsetof(ItemInfo, explosionRadius) == 174 && offsetof(ItemInfo, activityTime) == 180 &&
              offsetof(ItemInfo, skillPoints) == 182 &&
              offsetof(ItemInfo, skillAttackProbability) == 194 &&
              offsetof(ItemInfo, flightType) == 199 && offsetof(ItemInfo, turnAngle) == 208 &&
              offsetof(ItemInfo, modelNumber) == 216 && offsetof(ItemInfo, fileOnly) == 224,
              "ItemInfo offsets");

// The short answer that refreshes the changeable fields of an item held in the file.
struct SimpleItemInfo {
    // The answer's body carries the record padded to 112 bytes.
    static constexpr size_t kWireSize = 112;

    uint32_t itemNumber;             // 0
    uint8_t kind;                    // 4
    uint8_t padding5[3];             // 5
    uint32_t minValue;               // 8  -> 48 (raw bits of the float)
    uint32_t maxValue;               // 12 -> 52
    uint16_t unitKindMask;           // 16 -> 70
    uint8_t minLevel;                // 18 -> 72
    uint8_t padding19;               // 19
    uint16_t hitRate;                // 20 -> 78
    uint8_t defense;                 // 22 -> 80
    uint8_t strafeSpeed;             // 23 -> 85
    uint16_t range;                  // 24 -> 86
    uint8_t padding26[2];            // 26
    uint32_t price;                  // 28 -> 104
    uint8_t unused32[4];             // 32
    ItemOption options[4];           // 36 -> 112
    uint32_t reattackTime;           // 68 -> 144
    uint32_t overheatTime;           // 72 -> 148
    uint16_t projectileSpeed;        // 76 -> 152
    uint8_t padding78[2];            // 78
    uint32_t validAngle;             // 80 -> 160
    uint8_t concurrentTargets;       // 84 -> 172
    uint8_t padding85;               // 85
    uint16_t explosionRadius;        // 86 -> 174
    uint16_t reactionDistance;       // 88 -> 176
    uint8_t continuousFireCount;     // 90 -> 178
    uint8_t multiShotCount;          // 91 -> 179
    uint16_t activityTime;           // 92 -> 180
    uint8_t skillPoints;             // 94 -> 182
    uint8_t flightType;              // 95 -> 199
    uint32_t shortAnswerValue200;    // 96 -> 200
    uint32_t shortAnswerValue204;    // 100 -> 204
    uint32_t turnAngle;              // 104 -> 208
};
static_assert(sizeof(SimpleItemInfo) == 108, "SimpleItemInfo size");
static_assert(offsetof(SimpleItemInfo, minValue) == 8 && offsetof(SimpleItemInfo, price) == 28 &&
              offsetof(SimpleItemInfo, options) == 36 &&
              offsetof(SimpleItemInfo, reattackTime) == 68 &&
              offsetof(SimpleItemInfo, validAngle) == 80 &&
              offsetof(SimpleItemInfo, explosionRadius) == 86 &&
              offsetof(SimpleItemInfo, skillPoints) == 94 && offsetof(SimpleItemInfo, turnAngle) == 104,
              "SimpleItemInfo offsets");

struct RareItemInfo {
    uint32_t rareCode;        // 0 key; 0 = none
    char name[58];            // 4
    uint8_t optionCodes[9];   // 62
    uint8_t padding71;        // 71
    float optionValues[9];    // 72
    uint8_t reserved108[4];   // 108
};
static_assert(sizeof(RareItemInfo) == 112, "RareItemInfo size");
static_assert(offsetof(RareItemInfo, optionCodes) == 62 && offsetof(RareItemInfo, optionValues) == 72,
              "RareItemInfo offsets");

struct MonsterInfo {
    uint32_t monsterNumber;   // 0 key
    char name[40];            // 4
    uint8_t level;            // 44
    uint8_t reserved45[3];    // 45
    int32_t maxHp;            // 48
    uint8_t radius;           // 52
    uint8_t classCode;        // 53 10-19: influence (war) monsters
    uint8_t stateValue;       // 54
    uint8_t reserved55[5];    // 55
    float scale;              // 60
    uint8_t textureNumber;    // 64 texture for mesh subsets without one of their own
    uint8_t reserved65[3];    // 65
    uint32_t modelNumber;     // 68
    uint8_t flags;            // 72
    uint8_t reserved73[3];    // 73
};
static_assert(sizeof(MonsterInfo) == 76, "MonsterInfo size");
static_assert(offsetof(MonsterInfo, level) == 44 && offsetof(MonsterInfo, maxHp) == 48 &&
              offsetof(MonsterInfo, scale) == 60 && offsetof(MonsterInfo, textureNumber) == 64 &&
              offsetof(MonsterInfo, modelNumber) == 68 && offsetof(MonsterInfo, flags) == 72,
              "MonsterInfo offsets");

struct MapObjectInfo {
    uint32_t objectNumber;    // 0 key; also the model number
    uint8_t alphaTest;        // 4
    uint8_t collision;        // 5
    uint8_t reserved6;        // 6
    uint8_t kind;             // 7 9 = building
    uint8_t reserved8[4];     // 8
};
static_assert(sizeof(MapObjectInfo) == 12, "MapObjectInfo size");
static_assert(offsetof(MapObjectInfo, kind) == 7, "MapObjectInfo offsets");

struct BuildingNpcInfo {
    uint32_t buildingIndex;   // 0 key; 0 = none
    char buildingName[20];    // 4
    uint8_t buildingKind;     // 24
    uint8_t reserved25;       // 25
    uint16_t mapIndex;        // 26
    uint32_t npcIndex;        // 28
    char npcName[40];         // 32
    char talkText[1000];      // 72
    uint16_t groupKey;        // 1072
    uint8_t reserved1074[2];  // 1074
    uint32_t occupationThreshold;   // 1076 defences won after which it counts as occupied
};
static_assert(sizeof(BuildingNpcInfo) == 1080, "BuildingNpcInfo size");
static_assert(offsetof(BuildingNpcInfo, mapIndex) == 26 && offsetof(BuildingNpcInfo, npcIndex) == 28 &&
              offsetof(BuildingNpcInfo, npcName) == 32 && offsetof(BuildingNpcInfo, talkText) == 72 &&
              offsetof(BuildingNpcInfo, groupKey) == 1072,
              "BuildingNpcInfo offsets");

struct MapInfo {
    uint16_t mapIndex;             // 0 key
    uint16_t dataMapNumber;        // 2 map whose terrain file is used; 0 = itself
    uint8_t reserved4[2];          // 4
    char name[40];                 // 6
    uint16_t homeCity;             // 46
    uint8_t reserved48[24];        // 48
    int16_t sightDistance;         // 72
    uint8_t reserved74[2];         // 74
    uint32_t requiredQuest;        // 76
    uint8_t reserved80[6];         // 80
    int16_t vector[3];             // 86
    int16_t terrainHeight;         // 92
    uint8_t reserved94[2];         // 94
    uint32_t fogColor[2];          // 96 day, night
    int16_t fogStartDay;           // 104
    int16_t fogEndDay;             // 106
    int16_t fogStartNight;         // 108
    int16_t fogEndNight;           // 110
    int16_t lightDirection[2][3];  // 112
    uint8_t surfaceKind;           // 124 1 water, 2 black
    uint8_t pvpPossible;           // 125
    uint8_t hasTerrain;            // 126
    uint8_t skyFlag;               // 127
    uint8_t showSun;               // 128
    uint8_t fogEnable;             // 129
    uint8_t reserved130[10];       // 130
};
static_assert(sizeof(MapInfo) == 140, "MapInfo size");
static_assert(offsetof(MapInfo, name) == 6 && offsetof(MapInfo, homeCity) == 46 &&
              offsetof(MapInfo, sightDistance) == 72 && offsetof(MapInfo, requiredQuest) == 76 &&
              offsetof(MapInfo, vector) == 86 && offsetof(MapInfo, terrainHeight) == 92 &&
              offsetof(MapInfo, fogColor) == 96 && offsetof(MapInfo, fogStartDay) == 104 &&
              offsetof(MapInfo, lightDirection) == 112 && offsetof(MapInfo, surfaceKind) == 124 &&
              offsetof(MapInfo, fogEnable) == 129,
              "MapInfo offsets");

// The three words that precede a guild mark's image bytes in the cache file.
struct GuildMarkHeader {
    uint32_t markVersion;
    uint32_t guildId;
    uint32_t byteSize;
};
static_assert(sizeof(GuildMarkHeader) == 12, "GuildMarkHeader size");

struct OtherGuildInfo {
    char guildName[32];       // 0
    uint32_t guildId;         // 32
    uint32_t markVersion;     // 36
};
static_assert(sizeof(OtherGuildInfo) == 40, "OtherGuildInfo size");

// Block kind 7: kept in load order and written back unchanged.
struct InfoCacheExtraRecord {
    uint8_t bytes[56];
};
static_assert(sizeof(InfoCacheExtraRecord) == 56, "InfoCacheExtraRecord size");

struct InfoCacheBlockHeader {
    int32_t kind;
    int32_t count;
};
static_assert(sizeof(InfoCacheBlockHeader) == 8, "InfoCacheBlockHeader size");

#pragma pack(pop)

// Block kinds of the cache file.
enum InfoBlockKind : int32_t {
    INFO_BLOCK_ITEM = 0,
    INFO_BLOCK_MONSTER = 1,
    INFO_BLOCK_MAPOBJECT = 2,
    INFO_BLOCK_RARE_ITEM = 3,
    INFO_BLOCK_BUILDINGNPC = 4,
    INFO_BLOCK_GUILD_MARK = 5,
    INFO_BLOCK_MAP = 6,
    INFO_BLOCK_EXTRA = 7,
};

// A mark is drawn as a 24 x 12 picture: even uncompressed at 32 bits per pixel with
// the largest header and palette an image file can carry it stays far below this.
constexpr uint32_t kMaxGuildMarkBytes = 8192;

// Record decoding. Each takes the bytes as received or read, refuses too few, copies
// the record raw and forces every fixed-width text to end in a zero, so no reader can
// run past a field however the sender filled it.
bool DecodeItemInfoWire(const void* bytes, size_t length, ItemInfo& out);  // 224 bytes
bool DecodeRecord(const void* bytes, size_t length, ItemInfo& out);        // 424 bytes
bool DecodeRecord(const void* bytes, size_t length, SimpleItemInfo& out);
bool DecodeRecord(const void* bytes, size_t length, RareItemInfo& out);
bool DecodeRecord(const void* bytes, size_t length, MonsterInfo& out);
bool DecodeRecord(const void* bytes, size_t length, MapObjectInfo& out);
bool DecodeRecord(const void* bytes, size_t length, BuildingNpcInfo& out);
bool DecodeRecord(const void* bytes, size_t length, MapInfo& out);
bool DecodeRecord(const void* bytes, size_t length, OtherGuildInfo& out);
bool DecodeRecord(const void* bytes, size_t length, InfoCacheExtraRecord& out);

void TerminateTexts(ItemInfo& record);
void TerminateTexts(RareItemInfo& record);
void TerminateTexts(MonsterInfo& record);
void TerminateTexts(BuildingNpcInfo& record);
void TerminateTexts(MapInfo& record);
void TerminateTexts(OtherGuildInfo& record);

// Copies the changeable fields of a short answer into a full item record; the name,
// stack unit, weight, bullet code, model number and file-only bytes stay as they are.
void ApplySimpleItemInfo(ItemInfo& item, const SimpleItemInfo& answer);
// The short answer the server makes of a full item record: its number and the same
// fields, so applying it to a record of that item changes nothing.
SimpleItemInfo MakeSimpleItemInfo(const ItemInfo& item);
