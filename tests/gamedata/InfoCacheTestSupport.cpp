/*
 * Builds cache files, records and a ready cache for the game-info tests, and takes written files
 * apart again for checking. A test can compose a file with the builder, write it to a scratch
 * folder, let a fixture's cache work there, then read the bytes back and split them. The record
 * makers start from zeroed records and set a few fields, so what they leave alone is zero. Builder
 * and splitter rely on one layout: an 8-byte kind and count, then the records.
 */
#include "tests/gamedata/InfoCacheTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

CacheFixture::CacheFixture(const std::string& f) : folder(f) { Recreate(); }

// The cache goes while the lock, host and request lists it was built on are still alive.
CacheFixture::~CacheFixture() { cache.reset(); }

void CacheFixture::Recreate() {
    // Drops the old cache first: assignment alone would build the new one before destroying the
    // old, and both would briefly share the lock and folder. The request lists and the host's
    // records keep their contents.
    cache.reset();
    InfoRequestQueues queues;
    queues.mapObjectInfoRequests = &mapObjectInfoRequests;
    queues.monsterInfoRequests = &monsterInfoRequests;
    queues.simpleItemInfoRequests = &simpleItemInfoRequests;
    queues.itemInfoRequests = &itemInfoRequests;
    cache = std::make_unique<CInfoCache>(lock, queues, host, folder);
}

std::string MakeScratchFolder(const std::string& name) {
    std::filesystem::path base = std::filesystem::temp_directory_path() /
                                 ("yvex-gamedata-" + std::to_string(std::random_device()()) + "-" + name);
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string() + "/";
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // A file that cannot be opened reads as empty; FileExists tells the two cases apart.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

ItemInfo MakeItem(uint32_t number, uint8_t kind, const char* name) {
    ItemInfo r{};
    r.itemNumber = number;
    r.kind = kind;
    // Copies at most one byte less than the field holds. The last byte stays zero from the
    // initialiser, so a long name is cut but still terminated.
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.weight = 10;
    r.stackUnit = 1;
    r.modelNumber = number + 1;
    for (size_t i = 0; i < sizeof(r.fileOnly); ++i) {
        // Gives the item its own byte pattern, wrapping at 256: item 300 starts with 44, 45, 46.
        r.fileOnly[i] = static_cast<uint8_t>(i + number);
    }
    return r;
}

MonsterInfo MakeMonster(uint32_t number, const char* name) {
    MonsterInfo r{};
    r.monsterNumber = number;
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.scale = 1.0f;
    r.modelNumber = number;
    return r;
}

MapObjectInfo MakeMapObject(uint32_t number, uint8_t kind) {
    MapObjectInfo r{};
    r.objectNumber = number;
    r.kind = kind;
    r.collision = 1;
    return r;
}

RareItemInfo MakeRare(uint32_t code, const char* name) {
    RareItemInfo r{};
    r.rareCode = code;
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    return r;
}

BuildingNpcInfo MakeBuilding(uint32_t index, uint32_t npcIndex, uint16_t mapIndex, uint16_t group) {
    BuildingNpcInfo r{};
    r.buildingIndex = index;
    r.npcIndex = npcIndex;
    r.mapIndex = mapIndex;
    r.groupKey = group;
    std::snprintf(r.buildingName, sizeof(r.buildingName), "Building %u", index);
    return r;
}

MapInfo MakeMap(uint16_t index, const char* name) {
    MapInfo r{};
    r.mapIndex = index;
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    r.hasTerrain = 1;
    return r;
}

CFileBuilder& CFileBuilder::Header(int32_t kind, int32_t count) {
    // The count is written as given, not checked against what follows, so a header can announce
    // records that are not there.
    InfoCacheBlockHeader h{kind, count};
    return Raw(&h, sizeof(h));
}

CFileBuilder& CFileBuilder::Raw(const void* data, size_t length) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), b, b + length);
    return *this;
}

CFileBuilder& CFileBuilder::GuildMark(uint32_t version, uint32_t guildId, const std::vector<uint8_t>& image) {
    GuildMarkHeader h{version, guildId, static_cast<uint32_t>(image.size())};
    Raw(&h, sizeof(h));
    return Raw(image.data(), image.size());
}

std::vector<ParsedBlock> SplitBlocks(const std::vector<uint8_t>& file, const std::vector<size_t>& recordSizes) {
    std::vector<ParsedBlock> blocks;
    size_t at = 0;
    while (at + 8 <= file.size()) {
        ParsedBlock block{};
        std::memcpy(&block.kind, &file[at], 4);
        std::memcpy(&block.count, &file[at + 4], 4);
        at += 8;
        size_t length = 0;
        if (block.kind == INFO_BLOCK_GUILD_MARK) {
            // Guild marks vary in size, so their length is found by walking them: images of 5 and
            // 3 bytes take 17 and 15 with their headers, 32 in all.
            size_t p = at;
            for (int32_t i = 0; i < block.count; ++i) {
                uint32_t size = 0;
                std::memcpy(&size, &file[p + 8], 4);
                p += 12 + size;
            }
            length = p - at;
        } else {
            // Throws for a kind that has no entry, a negative one included, since the cast turns
            // it into a huge index.
            length = recordSizes.at(static_cast<size_t>(block.kind)) * static_cast<size_t>(block.count);
        }
        block.body.assign(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + length));
        at += length;
        blocks.push_back(block);
    }
    return blocks;
}
