// Answers the client's game-info requests (items, short item answers, rare records,
// monsters, map objects, buildings) from the sample game data that the data builder
// writes (standin/gameinfo.tex, the cache-file block format). The file is named by
// YVEX_STANDIN_GAMEINFO, else looked for as standin/gameinfo.tex in the working folder,
// and read once at the first request. A number the data lacks is logged and not
// answered.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/InfoCacheReader.h"
#include "gamedata/InfoRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Decoded records by kind, each map keyed by the number that a client request carries. One
// instance, held in Tables(), serves all sessions. It is filled once and not changed afterwards,
// so pointers to its records can be handed out.
struct GameInfoTables {
    // Set once loading has been tried, whether or not a file was found.
    bool loaded = false;
    std::map<uint32_t, ItemInfo> items;
    std::map<uint32_t, RareItemInfo> rareItems;
    std::map<uint32_t, MonsterInfo> monsters;
    std::map<uint32_t, MapObjectInfo> mapObjects;
    std::map<uint32_t, BuildingNpcInfo> buildings;
};

// Decodes `count` records lying back to back, each taking sizeof(Record) bytes of the file. False
// means that the bytes ran out or a record did not decode; the records stored before that point
// stay in the table.
template <typename Record>
bool ReadRecords(CInfoCacheReader& reader, int32_t count, std::map<uint32_t, Record>& table) {
    for (int32_t i = 0; i < count; ++i) {
        Record record;
        const uint8_t* at = reader.Take(sizeof(Record));
        if (at == nullptr || !DecodeRecord(at, sizeof(Record), record)) {
            return false;
        }
        // The key is taken from the first four bytes of the decoded record, so every Record type
        // used here must begin with its 32-bit number.
        uint32_t key = 0;
        std::memcpy(&key, &record, sizeof(key));
        // When a number occurs twice, the later record replaces the earlier one.
        table[key] = record;
    }
    return true;
}

// Reads the server-answered kinds; stops at the first block it cannot follow.
void ParseGameInfo(const std::vector<uint8_t>& bytes, GameInfoTables& tables) {
    CInfoCacheReader reader(bytes.data(), bytes.size());
    InfoCacheBlockHeader header;
    // A negative count ends the parse just as a failed header read does.
    while (reader.Read(header) && header.count >= 0) {
        bool ok = false;
        switch (header.kind) {
        case INFO_BLOCK_ITEM: ok = ReadRecords(reader, header.count, tables.items); break;
        case INFO_BLOCK_MONSTER: ok = ReadRecords(reader, header.count, tables.monsters); break;
        case INFO_BLOCK_MAPOBJECT: ok = ReadRecords(reader, header.count, tables.mapObjects); break;
        case INFO_BLOCK_RARE_ITEM: ok = ReadRecords(reader, header.count, tables.rareItems); break;
        case INFO_BLOCK_BUILDINGNPC: ok = ReadRecords(reader, header.count, tables.buildings); break;
        // The record size of any other kind is not known here, so its records cannot be stepped
        // over. An empty block of such a kind is passed, while one with a count of 3, say, ends
        // the parse.
        default: ok = header.count == 0; break;
        }
        // After a failure the reader no longer stands at a block header, so nothing further is
        // read. Tables filled so far are kept.
        if (!ok) {
            return;
        }
    }
}

// Loads the tables on the first call and returns the same ones afterwards. The session serves only
// for the log line, which therefore appears once, with the session that asked first.
GameInfoTables& Tables(CStandinSession& session) {
    static GameInfoTables tables;
    if (tables.loaded) {
        return tables;
    }
    // Set before the file is opened, so a missing file is not tried again: the tables stay empty
    // and every lookup misses.
    tables.loaded = true;
    const char* named = std::getenv("YVEX_STANDIN_GAMEINFO");
    // A variable that is set but empty counts as unset.
    std::string path = named != nullptr && *named != '\0' ? named : "standin/gameinfo.tex";
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        std::fclose(file);
    }
    ParseGameInfo(bytes, tables);
    session.Log("game info from %s: %zu items, %zu rare, %zu monsters, %zu map objects, %zu buildings",
                path.c_str(), tables.items.size(), tables.rareItems.size(), tables.monsters.size(),
                tables.mapObjects.size(), tables.buildings.size());
    return tables;
}

// Skips the two-byte message type and copies the number after it; memcpy is used because offset 2
// need not be aligned for a uint32_t. On a little-endian machine the bytes 2A 00 00 00 there give
// 42.
uint32_t RequestedKey(const uint8_t* message) {
    uint32_t key = 0;
    std::memcpy(&key, message + 2, sizeof(key));
    return key;
}

// The record of `key`, or null (logged) when the game info has none.
template <typename Record>
const Record* Find(CStandinSession& session, const std::map<uint32_t, Record>& table, uint32_t key,
                   const char* what) {
    auto found = table.find(key);
    if (found == table.end()) {
        session.Log("no %s %u in the game info", what, key);
        return nullptr;
    }
    // Points into the table itself, not to a copy.
    return &found->second;
}

// Sends the first `answerBytes` bytes of the stored record as the message body, so that length
// must not exceed sizeof(Record). On a miss Find has already logged, and nothing is sent.
template <typename Record>
void Answer(CStandinSession& session, const std::map<uint32_t, Record>& table, uint32_t key,
            MessageType answerType, size_t answerBytes, const char* what) {
    if (const Record* record = Find(session, table, key, what)) {
        session.SendMessage(answerType, record, static_cast<int>(answerBytes));
    }
}

// The length sent is ItemInfo::kWireSize, whereas the file is read in steps of sizeof(ItemInfo).
void OnItemInfo(CStandinSession& session, const uint8_t* message, int) {
    Answer(session, Tables(session).items, RequestedKey(message), T_FC_INFO_GET_ITEM_INFO_OK,
           ItemInfo::kWireSize, "item");
}

// The short answer is built from the full item record, so it needs no table of its own.
void OnSimpleItemInfo(CStandinSession& session, const uint8_t* message, int) {
    const ItemInfo* item = Find(session, Tables(session).items, RequestedKey(message), "item");
    if (item == nullptr) {
        return;
    }
    // Zeroed at the full wire size, so any bytes beyond the copied struct go out as zero. The
    // struct must not be larger than kWireSize.
    uint8_t body[SimpleItemInfo::kWireSize] = {};
    SimpleItemInfo answer = MakeSimpleItemInfo(*item);
    std::memcpy(body, &answer, sizeof(answer));
    session.SendMessage(T_FC_INFO_GET_SIMPLE_ITEM_INFO_OK, body, sizeof(body));
}

void OnRareItemInfo(CStandinSession& session, const uint8_t* message, int) {
    Answer(session, Tables(session).rareItems, RequestedKey(message), T_FC_INFO_GET_RARE_ITEM_INFO_OK,
           sizeof(RareItemInfo), "rare record");
}

void OnMonsterInfo(CStandinSession& session, const uint8_t* message, int) {
    Answer(session, Tables(session).monsters, RequestedKey(message), T_FC_INFO_GET_MONSTER_INFO_OK,
           sizeof(MonsterInfo), "monster");
}

void OnMapObjectInfo(CStandinSession& session, const uint8_t* message, int) {
    Answer(session, Tables(session).mapObjects, RequestedKey(message), T_FC_INFO_GET_MAPOBJECT_INFO_OK,
           sizeof(MapObjectInfo), "map object");
}

void OnBuildingNpcInfo(CStandinSession& session, const uint8_t* message, int) {
    Answer(session, Tables(session).buildings, RequestedKey(message), T_FC_INFO_GET_BUILDINGNPC_INFO_OK,
           sizeof(BuildingNpcInfo), "building");
}

}  // namespace

// Lookup for other modules. Unlike Find it returns null without logging, so the caller must handle
// a missing number.
const ItemInfo* StandinItemInfo(CStandinSession& session, uint32_t number) {
    const std::map<uint32_t, ItemInfo>& items = Tables(session).items;
    auto found = items.find(number);
    return found != items.end() ? &found->second : nullptr;
}

const BuildingNpcInfo* StandinBuildingInfo(CStandinSession& session, uint32_t number) {
    const std::map<uint32_t, BuildingNpcInfo>& buildings = Tables(session).buildings;
    auto found = buildings.find(number);
    return found != buildings.end() ? &found->second : nullptr;
}

// Walks the whole building table, as it is keyed by building number and not by map. The result is
// in ascending key order, is empty when no building matches, and points into the shared table.
std::vector<const BuildingNpcInfo*> StandinBuildingsOfMap(CStandinSession& session, uint16_t map) {
    std::vector<const BuildingNpcInfo*> out;
    for (const auto& entry : Tables(session).buildings) {
        if (entry.second.mapIndex == map) {
            out.push_back(&entry.second);
        }
    }
    return out;
}

// The size of 6 given to each request is the two-byte type plus the four-byte number, which is
// what RequestedKey reads without a length check of its own.
void RegisterInfoAnswers(CStandinHandlerRegistry& registry) {
    // Every info request is [u16 type][u32 number].
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_ITEM_INFO, 6, OnItemInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_SIMPLE_ITEM_INFO, 6, OnSimpleItemInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_RARE_ITEM_INFO, 6, OnRareItemInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_MONSTER_INFO, 6, OnMonsterInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_MAPOBJECT_INFO, 6, OnMapObjectInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_BUILDINGNPC_INFO, 6, OnBuildingNpcInfo));
}
