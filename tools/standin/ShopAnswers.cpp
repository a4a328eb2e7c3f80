// The NPC shops: the goods lists of the shop buildings (the shops file, YVEX_STANDIN_SHOPS,
// e.g. data/sample/gamedata/shops.csv), purchases paid from the character's SPI, sales and
// armour colours. Bodies count from the byte after the 16-bit type.
//
//   0x3609 {u32 building, u32 list flag} with the flag set, or 0x400B {u32 building}
//       -> 0x4001 {u16 n, n bytes of 56-byte goods records}, then 0x4002 (4 zero bytes)
//   0x4005 {u32 building, u32 item, u32 count}
//       -> 0x4006 {u32 SPI after, i32 n, n bytes of 96-byte held-item records}, or when the
//          SPI does not cover the taxed price T_ERROR {0x4005, 0x2458}
//   0x4007, one 26-byte write {u32 building, 4 zero, u64 unique, u8 kind, 3 zero, u32 count}
//       -> 0x4008 {u64 unique, i32 count left, u32 SPI after}
//   0x4010 {u32 building, u32 colour item} -> 0x4011 {u64 worn armour's unique, u32 colour
//       item, 4 zero}
//
// Shop rows: building,item,name,bundle,price,kind (a '#' starts a comment line). The SPI a
// session starts with is the character's SPI item (7000022) of the store lists; prices are
// taxed at the rate the city frame's sample buildings name (5 %).
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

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
constexpr double kTaxPercent = 5.0;
constexpr uint16_t kNotEnoughSpi = 0x2458;
constexpr size_t kShopRecordSize = 56;
constexpr int32_t kArmourPosition = 5;

#pragma pack(push, 1)
struct ShopRow {
    uint32_t itemNumber;
    char name[40];
    uint16_t bundleSize;
    uint8_t reserved46[2];
    uint32_t price;
    uint8_t kind;
    uint8_t reserved53[3];
};
#pragma pack(pop)
static_assert(sizeof(ShopRow) == kShopRecordSize, "goods record");

// The shops file: per building its goods in file order.
const std::map<uint32_t, std::vector<ShopRow>>& Shops(CStandinSession& session)
{
    static bool loaded = false;
    static std::map<uint32_t, std::vector<ShopRow>> shops;
    if (loaded)
        return shops;
    loaded = true;
    const std::string path = NamedRowFile("YVEX_STANDIN_SHOPS");
    const bool read = ReadRowFile(path, [&](const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 6) {
            session.Log("shops: row not understood: %s", line.c_str());
            return;
        }
        ShopRow row{};
        row.itemNumber = RowNumber(f[1]);
        std::strncpy(row.name, f[2].c_str(), sizeof row.name - 1);
        row.bundleSize = uint16_t(RowNumber(f[3]));
        row.price = RowNumber(f[4]);
        row.kind = uint8_t(RowNumber(f[5]));
        shops[RowNumber(f[0])].push_back(row);
    });
    if (!read)
        session.Log("shops: no shops file (YVEX_STANDIN_SHOPS)");
    else
        session.Log("shops: %zu buildings", shops.size());
    return shops;
}

// The character the session entered the game with (the store lists' module keeps it).
uint32_t Character(CStandinSession& session)
{
    auto found = session.values().find("store-character");
    return found != session.values().end() ? uint32_t(std::strtoul(found->second.c_str(), nullptr, 10)) : 0;
}

const StandinInventoryEntry* HeldEntry(CStandinSession& session, uint64_t unique)
{
    const uint32_t character = Character(session);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && entry.record.uniqueNumber == unique)
            return &entry;
    return nullptr;
}

int64_t& Spi(CStandinSession& session)
{
    static std::map<const CStandinSession*, int64_t> spi;
    auto found = spi.find(&session);
    if (found != spi.end())
        return found->second;
    int64_t held = 0;
    const uint32_t character = Character(session);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && entry.record.itemNumber == kMoneyItem)
            held += entry.record.count;
    return spi[&session] = held;
}

// Counts left of the items sold so far, by unique number.
std::map<uint64_t, int32_t>& SoldCounts(CStandinSession& session)
{
    static std::map<const CStandinSession*, std::map<uint64_t, int32_t>> counts;
    return counts[&session];
}

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void SendGoods(CStandinSession& session, uint32_t building)
{
    std::vector<uint8_t> body(2, 0);
    const auto& shops = Shops(session);
    auto found = shops.find(building);
    if (found != shops.end()) {
        for (const ShopRow& row : found->second) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
            body.insert(body.end(), bytes, bytes + sizeof row);
        }
    }
    const uint16_t n = uint16_t(body.size() - 2);
    std::memcpy(body.data(), &n, 2);
    session.SendMessage(T_FC_SHOP_PUT_ITEM, body.data(), int(body.size()));
    const uint8_t done[4] = {};
    session.SendMessage(T_FC_SHOP_PUT_ITEM_DONE, done, sizeof done);
    session.Log("shop %u: %u goods", unsigned(building), unsigned(n / kShopRecordSize));
}

void OnEnterBuildingOk(CStandinSession& session, const uint8_t* message, int)
{
    if (U32(message + 6) != 0)
        SendGoods(session, U32(message + 2));
}

void OnGetShopItemList(CStandinSession& session, const uint8_t* message, int)
{
    SendGoods(session, U32(message + 2));
}

const ShopRow* FindGoods(CStandinSession& session, uint32_t building, uint32_t item)
{
    const auto& shops = Shops(session);
    auto found = shops.find(building);
    if (found == shops.end())
        return nullptr;
    for (const ShopRow& row : found->second)
        if (row.itemNumber == item)
            return &row;
    return nullptr;
}

void SendError(CStandinSession& session, uint16_t request, uint16_t code)
{
    uint8_t body[4];
    std::memcpy(body, &request, 2);
    std::memcpy(body + 2, &code, 2);
    session.SendMessage(T_ERROR, body, sizeof body);
}

void OnBuyItem(CStandinSession& session, const uint8_t* message, int)
{
    static uint64_t nextUnique = 0x6000000;
    const uint32_t building = U32(message + 2), item = U32(message + 6), count = U32(message + 10);
    const ShopRow* row = FindGoods(session, building, item);
    if (row == nullptr || count == 0) {
        SendError(session, T_FC_SHOP_BUY_ITEM, kNotEnoughSpi);
        return;
    }
    const double bundle = row->bundleSize == 0 ? 1.0 : double(row->bundleSize);
    const int64_t part = int64_t(double(row->price) * double(count) / bundle);
    const int64_t cost = part + int64_t(double(part) * kTaxPercent * 0.01);
    int64_t& spi = Spi(session);
    if (cost > spi) {
        SendError(session, T_FC_SHOP_BUY_ITEM, kNotEnoughSpi);
        return;
    }
    spi -= cost;
    const ItemInfo* info = StandinItemInfo(session, item);
    const uint8_t kind = info != nullptr ? info->kind : row->kind;
    // A countable item comes as one stack; anything else as one record per piece.
    const uint32_t records = IsCountableItemKind(kind) ? 1 : std::min<uint32_t>(count, 20);
    std::vector<uint8_t> body(8, 0);
    for (uint32_t i = 0; i < records; ++i) {
        ItemRecord record{};
        record.kind = kind;
        record.uniqueNumber = nextUnique++;
        record.itemNumber = item;
        record.count = IsCountableItemKind(kind) ? int32_t(count) : 1;
        record.windowPosition = 99;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        body.insert(body.end(), bytes, bytes + ItemRecordLengthOfKind(kind));
    }
    const uint32_t after = uint32_t(spi);
    const int32_t n = int32_t(body.size() - 8);
    std::memcpy(body.data(), &after, 4);
    std::memcpy(body.data() + 4, &n, 4);
    session.SendMessage(T_FC_SHOP_BUY_ITEM_OK, body.data(), int(body.size()));
}

void OnSellItem(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t unique;
    std::memcpy(&unique, message + 10, 8);
    const uint32_t count = U32(message + 22);
    auto& sold = SoldCounts(session);
    int32_t held = int32_t(count);
    if (sold.count(unique) != 0)
        held = sold[unique];
    else if (const StandinInventoryEntry* entry = HeldEntry(session, unique))
        held = entry->record.count;
    const int32_t left = std::max<int32_t>(0, held - int32_t(count));
    sold[unique] = left;
    const StandinInventoryEntry* entry = HeldEntry(session, unique);
    const ItemInfo* info = entry != nullptr ? StandinItemInfo(session, entry->record.itemNumber) : nullptr;
    // Half the list price per bundle.
    const int64_t bundle = info != nullptr && info->stackUnit > 0 ? info->stackUnit : 1;
    const int64_t gain = info != nullptr ? int64_t(info->price) / 2 * int64_t(count) / bundle : 0;
    int64_t& spi = Spi(session);
    spi += gain;
    uint8_t body[16];
    std::memcpy(body, &unique, 8);
    std::memcpy(body + 8, &left, 4);
    const uint32_t after = uint32_t(spi);
    std::memcpy(body + 12, &after, 4);
    session.SendMessage(T_FC_SHOP_SELL_ITEM_OK, body, sizeof body);
}

void OnBuyColorItem(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t colour = U32(message + 6);
    const uint32_t character = Character(session);
    uint64_t armour = 0;
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && entry.record.wear == 1 &&
            entry.record.windowPosition == kArmourPosition)
            armour = entry.record.uniqueNumber;
    uint8_t body[16] = {};
    std::memcpy(body, &armour, 8);
    std::memcpy(body + 8, &colour, 4);
    session.SendMessage(T_FC_SHOP_BUY_COLOR_ITEM_OK, body, sizeof body);
}

}  // namespace

void RegisterShopAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_ENTER_BUILDING_OK, 2 + 8, OnEnterBuildingOk));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_GET_SHOP_ITEM_LIST, 2 + 4, OnGetShopItemList));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_BUY_ITEM, 2 + 12, OnBuyItem));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_SELL_ITEM, 2 + 24, OnSellItem));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_BUY_COLOR_ITEM, 2 + 8, OnBuyColorItem));
}
