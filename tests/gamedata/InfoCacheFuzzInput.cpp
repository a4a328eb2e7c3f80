// Fuzz entry: feeds one input to the cache-file reader and to every answer decoder, and
// checks on the way what must hold for any bytes: every text ends inside its field, an
// answer is stored exactly when its body is long enough and holds the body's bytes, an
// answered key is served from its answer, a key is asked once, and forgotten answers give
// the file's records back. Built as a libFuzzer target with clang, and driven by a bounded
// mutation test otherwise.
#include "tests/gamedata/InfoCacheFuzzInput.h"

#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "net/MessageTypes.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CFuzzLock : public CInfoLock {
public:
    void Enter() override {}
    void Leave() override {}
};

struct SentRequest {
    uint16_t type;
    std::vector<uint8_t> body;
};

class CFuzzHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override {
        field.push_back(Copy(type, body, length));
    }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override {
        im.push_back(Copy(type, body, length));
    }
    void ReloadMonsterModels(uint32_t monsterNumber) override { reloads.push_back(monsterNumber); }
    bool IsFatalClosing() const override { return true; }  // never touch files
    void FatalClose(const char*) override {}

    std::vector<SentRequest> field, im;
    std::vector<uint32_t> reloads;

private:
    static SentRequest Copy(uint16_t type, const void* body, size_t length) {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        return SentRequest{type, std::vector<uint8_t>(bytes, bytes + length)};
    }
};

// The first rule that broke.
class CRules {
public:
    void Check(bool holds, const char* rule) {
        if (!holds && fault.empty()) {
            fault = rule;
        }
    }
    std::string fault;
};

// A fixed-width text of a record.
struct TextField {
    size_t offset;
    size_t size;
};

template <typename Record>
std::vector<TextField> TextFields() {
    return {};
}
template <>
std::vector<TextField> TextFields<ItemInfo>() {
    return {{offsetof(ItemInfo, name), sizeof(ItemInfo::name)}};
}
template <>
std::vector<TextField> TextFields<RareItemInfo>() {
    return {{offsetof(RareItemInfo, name), sizeof(RareItemInfo::name)}};
}
template <>
std::vector<TextField> TextFields<MonsterInfo>() {
    return {{offsetof(MonsterInfo, name), sizeof(MonsterInfo::name)}};
}
template <>
std::vector<TextField> TextFields<BuildingNpcInfo>() {
    return {{offsetof(BuildingNpcInfo, buildingName), sizeof(BuildingNpcInfo::buildingName)},
            {offsetof(BuildingNpcInfo, npcName), sizeof(BuildingNpcInfo::npcName)},
            {offsetof(BuildingNpcInfo, talkText), sizeof(BuildingNpcInfo::talkText)}};
}
template <>
std::vector<TextField> TextFields<MapInfo>() {
    return {{offsetof(MapInfo, name), sizeof(MapInfo::name)}};
}
template <>
std::vector<TextField> TextFields<OtherGuildInfo>() {
    return {{offsetof(OtherGuildInfo, guildName), sizeof(OtherGuildInfo::guildName)}};
}

// Every text of the record ends inside its field (a null record has none).
template <typename Record>
bool TextsEnd(const Record* record) {
    if (record == nullptr) {
        return true;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(record);
    for (const TextField& text : TextFields<Record>()) {
        if (std::memchr(bytes + text.offset, 0, text.size) == nullptr) {
            return false;
        }
    }
    return true;
}

// The record's first `length` bytes are the body's, each text's last byte made zero.
template <typename Record>
bool HoldsBody(const Record* record, const uint8_t* body, size_t length) {
    std::vector<uint8_t> expected(body, body + length);
    for (const TextField& text : TextFields<Record>()) {
        if (text.offset + text.size <= length) {
            expected[text.offset + text.size - 1] = 0;
        }
    }
    return std::memcmp(record, expected.data(), length) == 0;
}

// An answer of a kind stored whole: stored exactly when the body holds a whole record,
// then holding it, texts ended.
template <typename Record>
void CheckWholeAnswer(CRules& rules, const Record* stored, const uint8_t* body, size_t size, const char* rule) {
    rules.Check((stored != nullptr) == (size >= sizeof(Record)), rule);
    rules.Check(stored == nullptr || (HoldsBody(stored, body, sizeof(Record)) && TextsEnd(stored)), rule);
}

// The file's records of one key, as the first asks found them.
struct FileRecords {
    const ItemInfo* item = nullptr;
    const MonsterInfo* monster = nullptr;
    const MapObjectInfo* object = nullptr;
    const RareItemInfo* rare = nullptr;
    const BuildingNpcInfo* building = nullptr;
};

bool SentOnce(const std::vector<SentRequest>& sent, uint16_t type, uint32_t key) {
    int count = 0;
    for (const SentRequest& request : sent) {
        if (request.type == type) {
            uint32_t asked = 0;
            if (request.body.size() == sizeof(asked)) {
                std::memcpy(&asked, request.body.data(), sizeof(asked));
            }
            count += request.body.size() == sizeof(asked) && asked == key ? 1 : 2;
        }
    }
    return count == 1;
}

// First asks: whatever the file holds for the key; items, monsters and map objects queued
// once each (an item the file holds for the short answer), rare and building records asked
// at once; a second ask finds the same and asks nothing more.
FileRecords AskFirst(CRules& rules, CInfoCache& cache, CFuzzHost& host, const InfoRequestQueues& queues,
                     uint32_t key) {
    FileRecords file;
    file.item = cache.GetItemInfo(key);
    file.monster = cache.GetMonsterInfo(key);
    file.object = cache.GetMapObjectInfo(key);
    file.rare = cache.GetRareItemInfo(key);
    file.building = cache.GetBuildingNpcInfo(key);
    rules.Check(file.item == nullptr || (file.item->itemNumber == key && TextsEnd(file.item)), "file item");
    rules.Check(file.monster == nullptr || (file.monster->monsterNumber == key && TextsEnd(file.monster)),
                "file monster");
    rules.Check(file.object == nullptr || file.object->objectNumber == key, "file map object");
    rules.Check(file.rare == nullptr || (file.rare->rareCode == key && TextsEnd(file.rare)), "file rare record");
    rules.Check(file.building == nullptr || (file.building->buildingIndex == key && TextsEnd(file.building)),
                "file building record");

    const std::vector<uint32_t> once{key};
    const std::vector<uint32_t> none;
    const bool simple = key != 0 && file.item != nullptr;
    const bool whole = key != 0 && file.item == nullptr;
    rules.Check(*queues.simpleItemInfoRequests == (simple ? once : none), "short item request queued once");
    rules.Check(*queues.itemInfoRequests == (whole ? once : none), "item request queued once");
    rules.Check(*queues.monsterInfoRequests == once, "monster request queued once");
    rules.Check(*queues.mapObjectInfoRequests == once, "map object request queued once");
    rules.Check(host.field.size() == (key != 0 ? 2u : 0u), "rare and building records asked at once");
    rules.Check(key == 0 || (SentOnce(host.field, T_FC_INFO_GET_RARE_ITEM_INFO, key) &&
                             SentOnce(host.field, T_FC_INFO_GET_BUILDINGNPC_INFO, key)),
                "the immediate requests carry the key");

    rules.Check(cache.GetItemInfo(key) == file.item && cache.GetMonsterInfo(key) == file.monster &&
                    cache.GetMapObjectInfo(key) == file.object && cache.GetRareItemInfo(key) == file.rare &&
                    cache.GetBuildingNpcInfo(key) == file.building,
                "a second ask finds the same record");
    return file;
}

// What the cache serves for the key: the same for every kind as `expected` says.
void CheckServed(CRules& rules, CInfoCache& cache, uint32_t key, const FileRecords& expected, const char* rule) {
    rules.Check(cache.GetItemInfo(key) == (key != 0 ? expected.item : nullptr), rule);
    rules.Check(cache.GetMonsterInfo(key) == expected.monster, rule);
    rules.Check(cache.GetMapObjectInfo(key) == expected.object, rule);
    rules.Check(cache.GetRareItemInfo(key) == (key != 0 ? expected.rare : nullptr), rule);
    rules.Check(cache.GetBuildingNpcInfo(key) == (key != 0 ? expected.building : nullptr), rule);
}

// The answers of the five keyed kinds, the same bytes as each kind's body.
FileRecords StoreAnswers(CRules& rules, CInfoCache& cache, CFuzzHost& host, const uint8_t* body, size_t size,
                         uint32_t key, const FileRecords& file) {
    FileRecords stored;
    const ItemInfo* item = cache.StoreItemInfo(body, size);
    rules.Check((item != nullptr) == (size >= ItemInfo::kWireSize), "item answer stored when whole");
    if (item != nullptr) {
        rules.Check(HoldsBody(item, body, ItemInfo::kWireSize) && TextsEnd(item), "item answer holds its body");
    }
    // Item 0 is no item: no lookup shows its file record.
    if (item != nullptr && key != 0) {
        uint8_t fileOnly[sizeof(item->fileOnly)] = {};
        if (file.item != nullptr) {
            std::memcpy(fileOnly, file.item->fileOnly, sizeof(fileOnly));
        }
        rules.Check(std::memcmp(item->fileOnly, fileOnly, sizeof(fileOnly)) == 0,
                    "item answer keeps the file's own part");
    }
    const ItemInfo* simple = cache.StoreSimpleItemInfo(body, size);
    rules.Check(simple == nullptr || size >= SimpleItemInfo::kWireSize, "short item answer stored when whole");
    rules.Check(simple == nullptr || (simple->itemNumber == key && TextsEnd(simple)),
                "short item answer keeps the name ended");
    rules.Check(item == nullptr || simple == nullptr || simple == item, "both item answers share one record");
    if (key != 0) {
        rules.Check((simple != nullptr) == (size >= SimpleItemInfo::kWireSize && file.item != nullptr),
                    "short item answer stored only over the file's item");
    }
    stored.item = item != nullptr ? item : (simple != nullptr ? simple : file.item);

    const RareItemInfo* rare = cache.StoreRareItemInfo(body, size);
    CheckWholeAnswer(rules, rare, body, size, "rare answer");
    stored.rare = rare != nullptr ? rare : file.rare;

    const MonsterInfo* monster = cache.StoreMonsterInfo(body, size);
    CheckWholeAnswer(rules, monster, body, size, "monster answer");
    rules.Check(host.reloads == (monster != nullptr ? std::vector<uint32_t>{key} : std::vector<uint32_t>()),
                "a monster answer reloads that monster's models once");
    stored.monster = monster != nullptr ? monster : file.monster;

    const MapObjectInfo* object = cache.StoreMapObjectInfo(body, size);
    CheckWholeAnswer(rules, object, body, size, "map object answer");
    stored.object = object != nullptr ? object : file.object;

    const BuildingNpcInfo* building = cache.StoreBuildingNpcInfo(body, size);
    CheckWholeAnswer(rules, building, body, size, "building answer");
    stored.building = building != nullptr ? building : file.building;
    return stored;
}

// The brigade answers: the other brigade's record and a mark, found again without asking.
void StoreBrigadeAnswers(CRules& rules, CInfoCache& cache, CFuzzHost& host, const uint8_t* body, size_t size) {
    const OtherGuildInfo* guild = cache.StoreOtherGuildInfo(body, size);
    CheckWholeAnswer(rules, guild, body, size, "brigade answer");
    if (guild != nullptr) {
        const size_t asked = host.im.size();
        rules.Check(cache.GetGuildName(guild->guildId) == guild && host.im.size() == asked,
                    "an answered brigade is found without asking");
    }
    if (size >= 8) {
        uint32_t guildId = 0, version = 0;
        std::memcpy(&guildId, body, 4);
        std::memcpy(&version, body + 4, 4);
        const bool stored = cache.StoreGuildMark(guildId, version, body + 8, size - 8);
        rules.Check(stored == (size - 8 <= kMaxGuildMarkBytes), "a mark is kept when not too large");
        const size_t asked = host.im.size();
        cache.GetGuildMark(guildId);
        rules.Check(!stored || host.im.size() == asked, "a kept mark is found without asking");
    }
}

// Reading back: the collections and searches keep to what they were asked for.
void CheckReadBack(CRules& rules, CInfoCache& cache, uint32_t key) {
    // The key as both rare codes: a code already asked for, so the name asks nothing new.
    const int code = key <= 0x7FFFFFFFu ? static_cast<int>(key) : 0;
    char name[64];
    std::memset(name, 0x7F, sizeof(name));
    const bool itemKnown = key != 0 && cache.GetItemInfo(key) != nullptr;
    const int kind = cache.FormatRareItemName(name, sizeof(name), key, code, code);
    rules.Check(kind >= 0 && kind <= 2, "rare name kind");
    rules.Check(!itemKnown || code <= 0 || cache.GetRareItemInfo(static_cast<uint32_t>(code)) == nullptr || kind == 2,
                "a known suffix names its kind");
    rules.Check(itemKnown ? std::memchr(name, 0, sizeof(name)) != nullptr
                          : kind == 0 && static_cast<uint8_t>(name[0]) == 0x7F,
                "rare name written ended, or not at all");

    std::vector<const ItemInfo*> items;
    cache.CollectItemsOfKind(items, static_cast<uint8_t>(key));
    for (const ItemInfo* item : items) {
        rules.Check(item->kind == static_cast<uint8_t>(key) && TextsEnd(item), "items of a kind");
    }
    std::vector<const BuildingNpcInfo*> buildings;
    cache.CollectBuildingNpcsOfGroup(buildings, static_cast<uint16_t>(key));
    for (size_t i = 0; i < buildings.size(); ++i) {
        rules.Check(buildings[i]->groupKey == static_cast<uint16_t>(key), "buildings of a group");
        for (size_t j = 0; j < i; ++j) {
            rules.Check(buildings[j]->mapIndex != buildings[i]->mapIndex, "one building of a group per map");
        }
    }
    const BuildingNpcInfo* npc = cache.FindBuildingNpcByNpcIndex(key);
    rules.Check(npc == nullptr || (npc->npcIndex == key && TextsEnd(npc)), "building by its NPC");
    const MapInfo* map = cache.FindMapInfo(static_cast<uint16_t>(key));
    rules.Check(map == nullptr || (map->mapIndex == static_cast<uint16_t>(key) && TextsEnd(map)), "map record");
}

}  // namespace

std::string InfoCacheInputFault(const uint8_t* data, size_t size) {
    CFuzzLock lock;
    CFuzzHost host;
    std::vector<uint32_t> a, b, c, d;
    InfoRequestQueues queues{&a, &b, &c, &d};
    CInfoCache cache(lock, queues, host, "/nonexistent/");
    CRules rules;
    cache.LoadFromBytes(data, size);

    // The same bytes as every kind of answer body; copied so the decoders see exactly
    // `size` bytes with nothing readable behind them.
    std::vector<uint8_t> body(data, data + size);
    const uint8_t* p = body.empty() ? nullptr : body.data();
    uint32_t key = 0;
    if (size >= 4) {
        std::memcpy(&key, p, 4);
    }

    const FileRecords file = AskFirst(rules, cache, host, queues, key);
    const size_t asked = host.field.size();
    const FileRecords stored = StoreAnswers(rules, cache, host, p, size, key, file);
    CheckServed(rules, cache, key, stored, "an answered key is served from its answer");
    StoreBrigadeAnswers(rules, cache, host, p, size);
    CheckReadBack(rules, cache, key);

    // Forgotten answers: items, monsters and map objects are served from the file again;
    // rare and building records keep their answers; nothing is asked again.
    const std::vector<uint32_t> queued[4] = {a, b, c, d};
    cache.ForgetAnswers();
    FileRecords forgotten = file;
    forgotten.rare = stored.rare;
    forgotten.building = stored.building;
    CheckServed(rules, cache, key, forgotten, "forgotten answers serve the file again");
    rules.Check(a == queued[0] && b == queued[1] && c == queued[2] && d == queued[3],
                "a forgotten answer is not asked again");
    rules.Check(host.field.size() == asked, "an answered key is not asked again");

    cache.RestoreGuildMarks();
    cache.InvalidateGuildMarks();
    return rules.fault;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!InfoCacheInputFault(data, size).empty()) {
        __builtin_trap();
    }
    return 0;
}
