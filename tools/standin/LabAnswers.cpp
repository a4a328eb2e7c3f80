// The laboratories: their landing pads on map 3001 and the enchant and mix requests.
// Bodies count from the byte after the 16-bit type.
//
//   0x3B08 (landing done) on the enchant pad (x 3240..3360, z 1840..1960) or the mixing pad
//       (x 3240..3360, z 2140..2260) -> 0x3608 of building 33 or 34 (a pad elsewhere goes to
//       the landing's earlier handler)
//   0x380C {u32 card}      -> 0x380D {u32 cost}: the card's list price (1000 when unknown)
//   0x3913 {u64 card, u64 target, u64 prevention}
//       -> the card's removal: 0x4207 {u64 card, reason 11, 7 zero} for the last piece, else
//          0x4208 {u64 card, i32 count left, reason 11, 3 zero}; then 0x3915 {u64 target,
//          4 zero, u32 card item} and 0x3914 {u32 0}
//   0x3920 {u32 n, n x (u64 unique, u32 count, u32 0)}
//       -> the mixes file's row of those input items (YVEX_STANDIN_MIXES, e.g.
//          data/sample/standin/mixes.csv): 0x4207 {unique, reason 2} per input and 0x4206
//          {4 zero, reason 2, 3 zero, record} of the result; a row whose result is 0 fails:
//          0x4207 per input and 0x3921 {u16 1}; no row: T_ERROR {0x3920, 0x2608}
//
// Mix rows: result item,input item,input item[,...] ('#' starts a comment line); the inputs
// match whatever their order.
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
constexpr uint32_t kEnchantLab = 33, kMixingLab = 34;
constexpr int kPadLeft = 3240, kPadRight = 3360;
constexpr int kEnchantTop = 1840, kEnchantBottom = 1960, kMixingTop = 2140, kMixingBottom = 2260;
constexpr float kTaxRate = 5.0f;
constexpr uint8_t kEnchantReason = 11, kMixReason = 2;
constexpr uint16_t kUnknownMix = 0x2608;
constexpr uint32_t kDefaultCost = 1000;

StandinHandlerFn g_earlierLanding = nullptr;

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t U64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t Character(CStandinSession& session)
{
    auto found = session.values().find("store-character");
    return found != session.values().end() ? uint32_t(std::strtoul(found->second.c_str(), nullptr, 10)) : 0;
}

// The record the character's store list gave for a unique number.
bool Held(CStandinSession& session, uint64_t unique, ItemRecord* out)
{
    const uint32_t character = Character(session);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && entry.record.uniqueNumber == unique) {
            *out = entry.record;
            return true;
        }
    return false;
}

struct Mix {
    uint32_t result;
    std::vector<uint32_t> inputs;   // sorted
};

const std::vector<Mix>& Mixes(CStandinSession& session)
{
    static bool loaded = false;
    static std::vector<Mix> mixes;
    if (loaded)
        return mixes;
    loaded = true;
    const std::string path = NamedRowFile("YVEX_STANDIN_MIXES");
    const bool read = ReadRowFile(path, [&](const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 3) {
            session.Log("mixes: row not understood: %s", line.c_str());
            return;
        }
        Mix mix{RowNumber(f[0]), {}};
        for (size_t i = 1; i < f.size(); ++i)
            mix.inputs.push_back(RowNumber(f[i]));
        std::sort(mix.inputs.begin(), mix.inputs.end());
        mixes.push_back(mix);
    });
    if (read)
        session.Log("mixes: %zu rows", mixes.size());
    else
        session.Log("mixes: no mixes file (YVEX_STANDIN_MIXES)");
    return mixes;
}

void SendEnter(CStandinSession& session, uint32_t building)
{
    const BuildingNpcInfo* info = StandinBuildingInfo(session, building);
    if (info == nullptr) {
        session.Log("no building %u to enter", unsigned(building));
        return;
    }
    uint8_t body[sizeof(BuildingNpcInfo) + 4];
    std::memcpy(body, info, sizeof *info);
    std::memcpy(body + sizeof *info, &kTaxRate, 4);
    session.SendMessage(T_FC_EVENT_ENTER_BUILDING, body, int(sizeof body));
}

void OnLandingDone(CStandinSession& session, const uint8_t* message, int length)
{
    int16_t point[3] = {};
    std::memcpy(point, message + 2, sizeof point);
    const bool column = point[0] > kPadLeft && point[0] < kPadRight;
    if (column && point[2] > kEnchantTop && point[2] < kEnchantBottom)
        SendEnter(session, kEnchantLab);
    else if (column && point[2] > kMixingTop && point[2] < kMixingBottom)
        SendEnter(session, kMixingLab);
    else if (g_earlierLanding != nullptr)
        g_earlierLanding(session, message, length);
}

void OnEnchantCost(CStandinSession& session, const uint8_t* message, int)
{
    const ItemInfo* info = StandinItemInfo(session, U32(message + 2));
    const uint32_t cost = info != nullptr && info->price != 0 ? info->price : kDefaultCost;
    session.SendMessage(T_FC_INFO_GET_ENCHANT_COST_OK, &cost, sizeof cost);
}

void SendDelete(CStandinSession& session, uint64_t unique, uint8_t reason)
{
    uint8_t body[16] = {};
    std::memcpy(body, &unique, 8);
    body[8] = reason;
    session.SendMessage(T_FC_STORE_DELETE_ITEM, body, sizeof body);
}

void OnEnchant(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t card = U64(message + 2), target = U64(message + 10);
    ItemRecord held{};
    const bool known = Held(session, card, &held);
    if (known && held.count > 1) {
        uint8_t body[16] = {};
        std::memcpy(body, &card, 8);
        const int32_t left = held.count - 1;
        std::memcpy(body + 8, &left, 4);
        body[12] = kEnchantReason;
        session.SendMessage(T_FC_STORE_UPDATE_ITEM_COUNT, body, sizeof body);
    } else {
        SendDelete(session, card, kEnchantReason);
    }
    uint8_t put[16] = {};
    std::memcpy(put, &target, 8);
    const uint32_t cardItem = known ? held.itemNumber : 0;
    std::memcpy(put + 12, &cardItem, 4);
    session.SendMessage(T_FC_ITEM_PUT_ENCHANT, put, sizeof put);
    const uint32_t zero = 0;
    session.SendMessage(T_FC_ITEM_USE_ENCHANT_OK, &zero, sizeof zero);
}

void OnMix(CStandinSession& session, const uint8_t* message, int length)
{
    static uint64_t nextUnique = 0x7200000000ULL;
    const uint32_t n = U32(message + 2);
    std::vector<uint64_t> uniques;
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < n && 6 + 16 * int(i + 1) <= length; ++i) {
        const uint64_t unique = U64(message + 6 + 16 * i);
        ItemRecord held{};
        uniques.push_back(unique);
        items.push_back(Held(session, unique, &held) ? held.itemNumber : 0);
    }
    std::sort(items.begin(), items.end());
    const Mix* found = nullptr;
    for (const Mix& mix : Mixes(session))
        if (mix.inputs == items)
            found = &mix;
    if (found == nullptr) {
        uint8_t body[4];
        const uint16_t request = T_FC_ITEM_MIX_ITEMS, code = kUnknownMix;
        std::memcpy(body, &request, 2);
        std::memcpy(body + 2, &code, 2);
        session.SendMessage(T_ERROR, body, sizeof body);
        return;
    }
    for (uint64_t unique : uniques)
        SendDelete(session, unique, kMixReason);
    if (found->result == 0) {
        const uint16_t failed = 1;
        session.SendMessage(T_FC_ITEM_MIX_ITEMS_RESULT, &failed, sizeof failed);
        return;
    }
    const ItemInfo* info = StandinItemInfo(session, found->result);
    ItemRecord record{};
    record.kind = info != nullptr ? info->kind : 0;
    record.uniqueNumber = nextUnique++;
    record.itemNumber = found->result;
    record.count = 1;
    record.windowPosition = 99;
    uint8_t body[104] = {};
    body[4] = kMixReason;
    std::memcpy(body + 8, &record, sizeof record);
    session.SendMessage(T_FC_STORE_INSERT_ITEM, body, sizeof body);
}
}  // namespace

void RegisterLabAnswers(CStandinHandlerRegistry& registry)
{
    const StandinHandler* landing = registry.Find(kLinkField, T_FC_MOVE_LANDING_DONE);
    g_earlierLanding = landing != nullptr ? landing->handle : nullptr;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING_DONE, 8, OnLandingDone));
    registry.Add(FixedRequest(kLinkField, T_FC_INFO_GET_ENCHANT_COST, 2 + 4, OnEnchantCost));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_ENCHANT, 2 + 24, OnEnchant));
    registry.Add(CountedRequest(kLinkField, T_FC_ITEM_MIX_ITEMS, 2 + 4, 16, 4, 2, OnMix));
}
