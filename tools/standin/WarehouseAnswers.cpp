// The warehouse: the stores of each character and of the brigade (the warehouse file,
// YVEX_STANDIN_WAREHOUSE, e.g. data/sample/standin/warehouse.csv), moves between them and
// the inventory, the brigade warehouse's log (YVEX_STANDIN_GUILDLOG, e.g.
// data/sample/standin/guildlog.csv) and the landing pads of the warehouse and the skill
// school on map 3001. Bodies count from the byte after the 16-bit type.
//
//   0x4200 {u32 account, u32 character, u8 store, 3, u32 1}
//       -> 0x4201 {4, u8 target 1, 3}, 0x4202 {u32 n, n bytes of records}, 0x4203 {4, 1, 3}
//   0x4204 {u64 unique, u8 from, u8 to, 2, i32 count}
//       a whole item  -> 0x420A {u64 unique, u32 storage (the store it went to), u32 0}
//       part of a stack -> 0x4208 {unique, count left, reason 0} and 0x4206 of the moved part
//       SPI           -> 0x4208 of both SPI items (reason 0), and a deposit's 30 SPI fee
//                        as 0x4208 reason 17 first
//       every deposit of an item pays the fee too; a move of something not there
//       -> T_ERROR {0x4204, 0x2400}
//   0x4215 {u32 account, u32 character} -> 0x4217, n x 0x4216 (52 bytes), 0x4218
//   0x3B08 (landing done) on the warehouse pad (x 1840..1960, z 2840..2960) or the skill
//       school's pad (x 2840..2960, z 2840..2960) -> 0x3608 of building 31 or 32
//
// Warehouse rows: store (1 a character's, 2 the brigade's),owner character (0 for the
// brigade),unique,item,count. Log rows: kind (5 deposit, 6 withdrawal),year,month,day,
// hour,minute,name,item,rare prefix,rare suffix,count.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "core/services/DateTime.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kMoneyItem = 7000022;
constexpr int32_t kFee = 30;
constexpr uint16_t kNoSuchItem = 0x2400;
constexpr uint8_t kFeeReason = 17;
constexpr float kTaxRate = 5.0f;
constexpr uint32_t kWarehouseBuilding = 31;
constexpr uint32_t kSkillSchoolBuilding = 32;
constexpr size_t kMaxListBytes = 1400;

#pragma pack(push, 1)
struct LogRow {
    uint8_t kind;
    uint8_t reserved1;
    CDateTime when;
    uint8_t reserved10[6];
    char name[20];
    uint32_t itemNumber;
    uint32_t rarePrefix;
    uint32_t rareSuffix;
    int32_t count;
};
struct CountUpdate {
    uint64_t unique;
    int32_t count;
    uint8_t reason;
    uint8_t reserved13[3];
};
struct Possess {
    uint64_t unique;
    uint32_t storage;
    uint32_t reserved12;
};
struct Insert {
    uint8_t reserved0[4];
    uint8_t reason;
    uint8_t reserved5[3];
    ItemRecord item;
};
#pragma pack(pop)
static_assert(sizeof(LogRow) == 52, "log record");
static_assert(sizeof(CountUpdate) == 16, "count update");
static_assert(sizeof(Possess) == 16, "possess");
static_assert(sizeof(Insert) == 104, "insert");

// One place an item can be: the inventory (store 0, the character's), a character's
// warehouse (1) or the brigade's (2, owner 0).
struct Place {
    uint8_t store;
    uint32_t owner;
    bool operator<(const Place& other) const
    {
        return store != other.store ? store < other.store : owner < other.owner;
    }
};

struct Stores {
    bool loaded = false;
    std::map<Place, std::vector<ItemRecord>> items;
    uint64_t nextUnique = 0x7000000;
};

std::map<const CStandinSession*, Stores>& AllStores()
{
    static std::map<const CStandinSession*, Stores> stores;
    return stores;
}

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t Character(CStandinSession& session)
{
    auto found = session.values().find("store-character");
    return found != session.values().end() ? uint32_t(std::strtoul(found->second.c_str(), nullptr, 10)) : 0;
}

uint8_t KindOf(CStandinSession& session, uint32_t item)
{
    const ItemInfo* info = StandinItemInfo(session, item);
    return info != nullptr ? info->kind : uint8_t(ITEMKIND_CARD);
}

// The session's stores: the inventory of the game start's character and the warehouse
// file's rows, read at the first request.
Stores& StoresOf(CStandinSession& session)
{
    Stores& stores = AllStores()[&session];
    if (stores.loaded)
        return stores;
    stores.loaded = true;
    const uint32_t character = Character(session);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && !IsSkillKind(entry.record.kind))
            stores.items[Place{0, character}].push_back(entry.record);
    const std::string path = NamedRowFile("YVEX_STANDIN_WAREHOUSE");
    const bool read = ReadRowFile(path, [&](const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 5) {
            session.Log("warehouse: row not understood: %s", line.c_str());
            return;
        }
        ItemRecord record{};
        record.itemNumber = RowNumber(f[3]);
        record.kind = KindOf(session, record.itemNumber);
        record.uniqueNumber = std::strtoull(f[2].c_str(), nullptr, 10);
        record.count = int32_t(RowNumber(f[4]));
        record.windowPosition = 99;
        record.reserved32 = 1;
        const uint8_t store = uint8_t(RowNumber(f[0]));
        stores.items[Place{store, store == 2 ? 0u : RowNumber(f[1])}].push_back(record);
    });
    session.Log(read ? "warehouse: %s" : "warehouse: no warehouse file (%s)", path.c_str());
    return stores;
}

Place WarehousePlace(uint8_t store, uint32_t character)
{
    return Place{store, store == 2 ? 0u : character};
}

std::vector<ItemRecord>::iterator Find(std::vector<ItemRecord>& list, uint64_t unique)
{
    return std::find_if(list.begin(), list.end(), [unique](const ItemRecord& r) { return r.uniqueNumber == unique; });
}

ItemRecord* Money(std::vector<ItemRecord>& list)
{
    auto it = std::find_if(list.begin(), list.end(), [](const ItemRecord& r) { return r.itemNumber == kMoneyItem; });
    return it != list.end() ? &*it : nullptr;
}

void SendTarget(CStandinSession& session, uint16_t type)
{
    const uint8_t body[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    session.SendMessage(MessageType(type), body, sizeof body);
}

void SendCount(CStandinSession& session, uint64_t unique, int32_t count, uint8_t reason)
{
    CountUpdate update{};
    update.unique = unique;
    update.count = count;
    update.reason = reason;
    session.SendMessage(T_FC_STORE_UPDATE_ITEM_COUNT, &update, int(sizeof update));
}

void SendError(CStandinSession& session, uint16_t request, uint16_t code)
{
    uint8_t body[4];
    std::memcpy(body, &request, 2);
    std::memcpy(body + 2, &code, 2);
    session.SendMessage(T_ERROR, body, sizeof body);
}

void OnGetItem(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t character = U32(message + 6);
    const uint8_t store = message[10];
    std::vector<ItemRecord>& list = StoresOf(session).items[WarehousePlace(store, character)];
    SendTarget(session, 0x4201);
    std::vector<uint8_t> body(4, 0);
    auto flush = [&] {
        if (body.size() <= 4)
            return;
        const uint32_t n = uint32_t(body.size() - 4);
        std::memcpy(body.data(), &n, 4);
        session.SendMessage(T_FC_STORE_PUT_ITEM, body.data(), int(body.size()));
        body.assign(4, 0);
    };
    for (const ItemRecord& record : list) {
        if (body.size() - 4 + sizeof record > kMaxListBytes)
            flush();
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        body.insert(body.end(), bytes, bytes + sizeof record);
    }
    flush();
    SendTarget(session, 0x4203);
    session.Log("warehouse: store %u of %u, %zu items", unsigned(store), unsigned(character), list.size());
}

// Pays the deposit's fee from the held SPI; false when it does not cover it.
bool PayFee(CStandinSession& session, std::vector<ItemRecord>& held, int32_t extra)
{
    ItemRecord* money = Money(held);
    if (money == nullptr || money->count - extra < kFee)
        return false;
    money->count -= kFee;
    SendCount(session, money->uniqueNumber, money->count, kFeeReason);
    return true;
}

void MoveMoney(CStandinSession& session, std::vector<ItemRecord>& from, std::vector<ItemRecord>& to, int32_t count,
               bool toWarehouse)
{
    ItemRecord* source = Money(from);
    if (source == nullptr || count > source->count) {
        SendError(session, T_FC_STORE_MOVE_ITEM, kNoSuchItem);
        return;
    }
    if (toWarehouse && !PayFee(session, from, count)) {
        SendError(session, T_FC_STORE_MOVE_ITEM, kNoSuchItem);
        return;
    }
    ItemRecord* target = Money(to);
    if (target == nullptr) {
        ItemRecord fresh = *source;
        fresh.uniqueNumber = StoresOf(session).nextUnique++;
        fresh.count = 0;
        fresh.reserved32 = toWarehouse ? 1 : 0;
        to.push_back(fresh);
        target = &to.back();
        source = Money(from);
    }
    source->count -= count;
    target->count += count;
    SendCount(session, source->uniqueNumber, source->count, 0);
    SendCount(session, target->uniqueNumber, target->count, 0);
}

void OnMoveItem(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t unique;
    std::memcpy(&unique, message + 2, 8);
    const uint8_t from = message[10], to = message[11];
    int32_t count;
    std::memcpy(&count, message + 14, 4);
    const uint32_t character = Character(session);
    Stores& stores = StoresOf(session);
    std::vector<ItemRecord>& source = stores.items[from == 0 ? Place{0, character} : WarehousePlace(from, character)];
    std::vector<ItemRecord>& target = stores.items[to == 0 ? Place{0, character} : WarehousePlace(to, character)];
    session.Log("warehouse: move %llu from %u to %u, %d", static_cast<unsigned long long>(unique), unsigned(from),
                unsigned(to), int(count));
    auto it = Find(source, unique);
    if (it == source.end() || count < 1 || (from == 0) == (to == 0)) {
        SendError(session, T_FC_STORE_MOVE_ITEM, kNoSuchItem);
        return;
    }
    if (it->itemNumber == kMoneyItem) {
        MoveMoney(session, source, target, count, to != 0);
        return;
    }
    if (to != 0 && !PayFee(session, source, 0)) {
        SendError(session, T_FC_STORE_MOVE_ITEM, kNoSuchItem);
        return;
    }
    it = Find(source, unique);
    if (IsCountableItemKind(it->kind) && count < it->count) {
        it->count -= count;
        SendCount(session, it->uniqueNumber, it->count, 0);
        Insert insert{};
        insert.item = *it;
        insert.item.uniqueNumber = stores.nextUnique++;
        insert.item.count = count;
        insert.item.reserved32 = to != 0 ? 1 : 0;
        insert.item.windowPosition = 99;
        insert.item.wear = 0;
        target.push_back(insert.item);
        session.SendMessage(T_FC_STORE_INSERT_ITEM, &insert, int(sizeof insert));
        return;
    }
    ItemRecord moved = *it;
    source.erase(it);
    moved.reserved32 = to != 0 ? 1 : 0;
    moved.windowPosition = 99;
    target.push_back(moved);
    const Possess possess{unique, uint32_t(to), 0};
    session.SendMessage(T_FC_STORE_UPDATE_POSSESS, &possess, int(sizeof possess));
}

void OnLogGuildItem(CStandinSession& session, const uint8_t*, int)
{
    session.SendMessage(MessageType(0x4217), nullptr, 0);
    int sent = 0;
    ReadRowFile(NamedRowFile("YVEX_STANDIN_GUILDLOG"), [&](const std::vector<std::string>& f, const std::string&) {
        if (f.size() < 11)
            return;
        LogRow row{};
        row.kind = uint8_t('0' + RowNumber(f[0]));
        row.when.Set(int(RowNumber(f[1])), int(RowNumber(f[2])), int(RowNumber(f[3])), int(RowNumber(f[4])),
                     int(RowNumber(f[5])), 0);
        std::strncpy(row.name, f[6].c_str(), sizeof row.name - 1);
        row.itemNumber = RowNumber(f[7]);
        row.rarePrefix = RowNumber(f[8]);
        row.rareSuffix = RowNumber(f[9]);
        row.count = int32_t(std::strtol(f[10].c_str(), nullptr, 10));
        session.SendMessage(MessageType(0x4216), &row, int(sizeof row));
        ++sent;
    });
    session.SendMessage(MessageType(0x4218), nullptr, 0);
    session.Log("warehouse: brigade log, %d lines", sent);
}

// The landing pads of the warehouse and the skill school, beside the shop pad.
StandinHandlerFn g_landingDone = nullptr;

void SendEnterBuilding(CStandinSession& session, uint32_t building)
{
    const BuildingNpcInfo* info = StandinBuildingInfo(session, building);
    if (info == nullptr) {
        session.Log("no building %u to enter", building);
        return;
    }
    uint8_t body[sizeof(BuildingNpcInfo) + 4];
    std::memcpy(body, info, sizeof *info);
    std::memcpy(body + sizeof *info, &kTaxRate, 4);
    session.SendMessage(T_FC_EVENT_ENTER_BUILDING, body, int(sizeof body));
}

void OnLandingDone(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_landingDone != nullptr)
        g_landingDone(session, message, length);
    int16_t point[3] = {};
    std::memcpy(point, message + 2, sizeof point);
    const bool padRow = point[2] > 2840 && point[2] < 2960;
    if (padRow && point[0] > 1840 && point[0] < 1960)
        SendEnterBuilding(session, kWarehouseBuilding);
    else if (padRow && point[0] > 2840 && point[0] < 2960)
        SendEnterBuilding(session, kSkillSchoolBuilding);
}
}  // namespace

void RegisterWarehouseAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_STORE_GET_ITEM, 2 + 16, OnGetItem));
    registry.Add(FixedRequest(kLinkField, T_FC_STORE_MOVE_ITEM, 2 + 16, OnMoveItem));
    registry.Add(FixedRequest(kLinkField, T_FC_STORE_LOG_GUILD_ITEM, 2 + 8, OnLogGuildItem));
    if (const StandinHandler* city = registry.Find(kLinkField, T_FC_MOVE_LANDING_DONE))
        g_landingDone = city->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING_DONE, 8, OnLandingDone));
}
