// The city facilities of map 3001's pads: landing on the mission board's, the supply
// depot's, the goods agency's or the occupation office's pad takes the craft inside, and
// the agency's lists come from a row file.
//   0x3B08 (landing done) on a facility pad  -> 0x3608 {the building's 1080-byte record, f32 tax 5.0}
//   0x4806 {u32 own number or 0, u8 kind, 3} -> per listing of that kind 0x4807 {u8 kind,
//          char[20], 3, 96-byte item record, i32 price, 8, 4}; an enchanted one also 0x4808
//          {u8 kind, 7, u64 unique, 4, u32 enchant item}
//   0x4800 {u32 low 32 bits, i32 price}      -> 0x4801 {u32 low, 4}, then 0x4207 {u64 unique,
//          u8 0, 7} of the character's held item with those low bits: the store gives it up
//   0x4802 {u32}                             -> 0x4803 {4 zero}
//   0x4804 {u32}                             -> 0x4805 {4 zero}
// The listings: YVEX_STANDIN_AUCTION (data/sample/standin/auction.csv): kind, unique
// number, item number, price, seller text, enchant item number (0 none).
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemRecord.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kTaxRate = 5.0f;

// The facility pads: a 120-unit square around each centre, and the building it opens.
struct FacilityPad
{
    int x, z;
    uint32_t building;
};
constexpr FacilityPad kPads[] = {{3700, 1900, 41}, {3700, 2200, 42}, {3700, 2500, 43}, {3700, 2800, 44}};

StandinHandlerFn g_earlierLanding = nullptr;

uint32_t U32(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

void SendEnter(CStandinSession& session, uint32_t building)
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
    int16_t point[3] = {};
    std::memcpy(point, message + 2, sizeof point);
    for (const FacilityPad& pad : kPads) {
        if (point[0] > pad.x - 60 && point[0] < pad.x + 60 && point[2] > pad.z - 60 && point[2] < pad.z + 60) {
            SendEnter(session, pad.building);
            return;
        }
    }
    if (g_earlierLanding != nullptr)
        g_earlierLanding(session, message, length);
}

void OnGetList(CStandinSession& session, const uint8_t* message, int)
{
    const uint8_t kind = message[6];
    std::string path = NamedRowFile("YVEX_STANDIN_AUCTION");
    if (path.empty())
        path = "standin/auction.csv";
    ReadRowFile(path, [&](const std::vector<std::string>& f, const std::string&) {
        if (f.size() < 6 || RowNumber(f[0]) != kind)
            return;
        uint8_t body[136] = {};
        body[0] = kind;
        std::strncpy(reinterpret_cast<char*>(body + 1), f[4].c_str(), 19);
        ItemRecord record{};
        const uint32_t number = RowNumber(f[2]);
        const ItemInfo* info = StandinItemInfo(session, number);
        record.kind = info != nullptr ? info->kind : 0;
        record.uniqueNumber = RowNumber(f[1]);
        record.itemNumber = number;
        record.count = 1;
        record.windowPosition = 99;
        std::memcpy(body + 24, &record, sizeof record);
        const int32_t price = int32_t(RowNumber(f[3]));
        std::memcpy(body + 120, &price, 4);
        session.SendMessage(T_FC_AUCTION_INSERT_ITEM, body, int(sizeof body));
        const uint32_t enchant = RowNumber(f[5]);
        if (enchant == 0)
            return;
        uint8_t extra[24] = {};
        extra[0] = kind;
        std::memcpy(extra + 8, &record.uniqueNumber, 8);
        std::memcpy(extra + 20, &enchant, 4);
        session.SendMessage(T_FC_AUCTION_PUT_ENCHANT, extra, int(sizeof extra));
    });
}

// The registering character's held item whose unique number has these low 32 bits (the
// request carries no more of it); 0 when none.
uint64_t HeldUniqueOfLowBits(CStandinSession& session, uint32_t low)
{
    const uint32_t character = RowNumber(session.values()["store-character"]);
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.characterNumber == character && uint32_t(entry.record.uniqueNumber) == low)
            return entry.record.uniqueNumber;
    return 0;
}

void OnRegister(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t low = U32(message + 2);
    uint8_t body[8] = {};
    std::memcpy(body, &low, 4);
    session.SendMessage(T_FC_AUCTION_REGISTER_ITEM_OK, body, int(sizeof body));
    // The registered item now lies with the agency, not in the store.
    const uint64_t unique = HeldUniqueOfLowBits(session, low);
    if (unique == 0) {
        session.Log("auction registration of %u: no such held item", low);
        return;
    }
    uint8_t removed[16] = {};
    std::memcpy(removed, &unique, 8);
    session.SendMessage(T_FC_STORE_DELETE_ITEM, removed, int(sizeof removed));
    session.Log("auction registration of %llu", static_cast<unsigned long long>(unique));
}

void OnCancel(CStandinSession& session, const uint8_t* message, int)
{
    session.Log("auction withdrawal %u", U32(message + 2));
    const uint8_t body[4] = {};
    session.SendMessage(T_FC_AUCTION_CANCEL_REGISTER_OK, body, int(sizeof body));
}

void OnBuy(CStandinSession& session, const uint8_t* message, int)
{
    session.Log("auction purchase %u", U32(message + 2));
    const uint8_t body[4] = {};
    session.SendMessage(T_FC_AUCTION_BUY_ITEM_OK, body, int(sizeof body));
}

}  // namespace

void RegisterFacilityAnswers(CStandinHandlerRegistry& registry)
{
    const StandinHandler* landing = registry.Find(kLinkField, T_FC_MOVE_LANDING_DONE);
    g_earlierLanding = landing != nullptr ? landing->handle : nullptr;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING_DONE, 8, OnLandingDone));
    registry.Add(FixedRequest(kLinkField, T_FC_AUCTION_GET_ITEM_LIST, 2 + 8, OnGetList));
    registry.Add(FixedRequest(kLinkField, T_FC_AUCTION_REGISTER_ITEM, 2 + 8, OnRegister));
    registry.Add(FixedRequest(kLinkField, T_FC_AUCTION_CANCEL_REGISTER, 2 + 4, OnCancel));
    registry.Add(FixedRequest(kLinkField, T_FC_AUCTION_BUY_ITEM, 2 + 4, OnBuy));
}
