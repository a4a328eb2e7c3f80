// The direct trade with a stand-in pilot. Bodies count from the byte after the 16-bit type.
//
//   0x4500 {char[20] name}      -> 0x4505 {char[20] name, u32 partner's client index} and
//                                  0x4509 (4 zero), then the partner puts up one item: 0x450B
//                                  {u32 index, 4 zero, 96-byte record, i32 n @104, 4 zero,
//                                  n x u32 enchant item}: the pilot at client index 60
//                                  offers a Twin Laser with one enchant
//   0x450C (24, the acknowledgement) -> nothing
//   0x450A {u32 own character, 4 zero, u64 unique, u32 item, u32 count}
//                               -> 0x450D {4 zero, the held item's record with that count}
//   0x450E {u32 own character}  -> 0x450F (4 zero), then the items move: 0x4513 {u64 unique,
//                                  reason 3} for each non-countable item put up, 0x4514 {u64
//                                  unique, i32 count left, reason 3} for each stack, and
//                                  0x4512 {4 zero, reason 3, 3 zero, record} for the
//                                  partner's item
//   0x4510 {u32 partner}        -> 0x4511 (4 zero)
//   0x4504 and 0x4506 {u32}     -> nothing (logged)
//
// Requests from the partner come from scripts (0x4501 {char[20] name, u32 index}).
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace
{
constexpr uint32_t kPartnerIndex = 60;
constexpr uint64_t kPartnerItemUnique = 0x7100000001ULL;
constexpr uint32_t kPartnerItem = 7000020;   // the sample Twin Laser
constexpr uint32_t kPartnerEnchant = 7060020;
constexpr uint8_t kTradeReason = 3;

struct PutUp {
    ItemRecord record;
    int32_t heldBefore;
};

std::map<const CStandinSession*, std::vector<PutUp>>& PutUpItems()
{
    static std::map<const CStandinSession*, std::vector<PutUp>> items;
    return items;
}

uint32_t Character(CStandinSession& session)
{
    auto found = session.values().find("store-character");
    return found != session.values().end() ? uint32_t(std::strtoul(found->second.c_str(), nullptr, 10)) : 0;
}

const StandinInventoryEntry* Held(CStandinSession& session, uint64_t unique)
{
    const uint32_t character = Character(session);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && entry.record.uniqueNumber == unique)
            return &entry;
    return nullptr;
}

ItemRecord PartnerItem()
{
    ItemRecord record{};
    record.kind = 1;
    record.uniqueNumber = kPartnerItemUnique;
    record.itemNumber = kPartnerItem;
    record.count = 1;
    record.windowPosition = 99;
    return record;
}

void OnRequest(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t accept[24] = {};
    std::memcpy(accept, message + 2, 20);
    accept[19] = 0;
    std::memcpy(accept + 20, &kPartnerIndex, 4);
    session.SendMessage(T_FC_TRADE_ACCEPT_TRADE_OK, accept, sizeof accept);
    const uint8_t none[4] = {};
    session.SendMessage(T_FC_TRADE_SHOW_TRADE_WINDOW, none, sizeof none);
    PutUpItems()[&session].clear();
    // The partner's Twin Laser with one enchant.
    uint8_t item[112 + 4] = {};
    std::memcpy(item, &kPartnerIndex, 4);
    const ItemRecord record = PartnerItem();
    std::memcpy(item + 8, &record, sizeof record);
    const int32_t n = 1;
    std::memcpy(item + 104, &n, 4);
    std::memcpy(item + 112, &kPartnerEnchant, 4);
    session.SendMessage(T_FC_TRADE_TRANS_ITEM_OK, item, sizeof item);
}

void OnTransItem(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t unique = 0;
    uint32_t itemNumber = 0, count = 0;
    std::memcpy(&unique, message + 10, 8);
    std::memcpy(&itemNumber, message + 18, 4);
    std::memcpy(&count, message + 22, 4);
    ItemRecord record{};
    int32_t held = int32_t(count);
    if (const StandinInventoryEntry* entry = Held(session, unique)) {
        record = entry->record;
        held = entry->record.count;
    } else {
        record.uniqueNumber = unique;
        record.itemNumber = itemNumber;
        record.kind = itemNumber == 7000022 ? 18 : 0;
    }
    record.count = int32_t(count);
    uint8_t body[100] = {};
    std::memcpy(body + 4, &record, sizeof record);
    session.SendMessage(T_FC_TRADE_SEE_ITEM_OK, body, sizeof body);
    auto& items = PutUpItems()[&session];
    for (PutUp& put : items)
        if (put.record.uniqueNumber == unique) {
            put.record.count = int32_t(count);
            return;
        }
    items.push_back({record, held});
}

void OnOk(CStandinSession& session, const uint8_t*, int)
{
    const uint8_t none[4] = {};
    session.SendMessage(T_FC_TRADE_OK_TRADE_OK, none, sizeof none);
    for (const PutUp& put : PutUpItems()[&session]) {
        if (put.record.itemNumber == 7000022)
            continue;
        uint8_t body[16] = {};
        std::memcpy(body, &put.record.uniqueNumber, 8);
        if (IsCountableItemKind(put.record.kind)) {
            const int32_t left = put.heldBefore - put.record.count;
            std::memcpy(body + 8, &left, 4);
            body[12] = kTradeReason;
            session.SendMessage(T_FC_TRADE_UPDATE_ITEM_COUNT, body, sizeof body);
        } else {
            body[8] = kTradeReason;
            session.SendMessage(T_FC_TRADE_DELETE_ITEM, body, sizeof body);
        }
    }
    PutUpItems()[&session].clear();
    uint8_t insert[104] = {};
    insert[4] = kTradeReason;
    const ItemRecord record = PartnerItem();
    std::memcpy(insert + 8, &record, sizeof record);
    session.SendMessage(T_FC_TRADE_INSERT_ITEM, insert, sizeof insert);
}

void OnCancel(CStandinSession& session, const uint8_t*, int)
{
    PutUpItems()[&session].clear();
    const uint8_t none[4] = {};
    session.SendMessage(T_FC_TRADE_CANCEL_TRADE_OK, none, sizeof none);
}

void OnLogOnly(CStandinSession&, const uint8_t*, int) {}
}  // namespace

void RegisterTradeAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_REQUEST_TRADE, 2 + 20, OnRequest));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_TRANS_ITEM, 2 + 24, OnTransItem));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_SEE_ITEM, 2 + 24, OnLogOnly));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_OK_TRADE, 2 + 4, OnOk));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_CANCEL_TRADE, 2 + 4, OnCancel));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_ACCEPT_TRADE, 2 + 4, OnLogOnly));
    registry.Add(FixedRequest(kLinkField, T_FC_TRADE_REJECT_TRADE, 2 + 4, OnLogOnly));
}
