// The city's buildings: the building list of a map, entering and leaving buildings, and
// the quick-slot rows the character keeps.
//   0x3400 {u16 map, u16 channel}  -> 0x3401 {u32 n, n x {u32 building, u8 kind, 3 x 0}}: the
//                                     sample game data's buildings of that map, by number
//   0x3B08 (landing done) on the shop pad of map 3001 (x 2840..2960, z 1840..1960)
//                                  -> 0x3608 {the pad shop's 1080-byte record, f32 tax 5.0}
//   0x3617 {u32 building}          -> 0x3608 of that building (the walking avatar's entrance)
//   0x3404 {u32 building}          -> 0x3405 {u32 building, f32 tax 5.0}
//   0x360A {u32 building}          -> 0x360B (12 x 0)
//   0x4212 (bare)                  -> 0x4213: three rows of a flag and eight slot numbers
//                                     (the account's rows of standin/quickslots.csv, else empty)
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/InfoRecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kTaxRate = 5.0f;
constexpr uint32_t kPadShopBuilding = 30;
constexpr int kPadLeft = 2840, kPadRight = 2960, kPadTop = 1840, kPadBottom = 1960;
constexpr uint16_t kQuickSlotRequest = 0x4212;
constexpr uint16_t kQuickSlotList = 0x4213;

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

uint32_t Word(const uint8_t* message, int at)
{
    uint32_t value = 0;
    std::memcpy(&value, message + at, 4);
    return value;
}

void OnBuildingList(CStandinSession& session, const uint8_t* message, int)
{
    uint16_t map = 0;
    std::memcpy(&map, message + 2, 2);
    const std::vector<const BuildingNpcInfo*> buildings = StandinBuildingsOfMap(session, map);
    std::vector<uint8_t> body(4 + 8 * buildings.size(), 0);
    const uint32_t count = uint32_t(buildings.size());
    std::memcpy(body.data(), &count, 4);
    for (size_t i = 0; i < buildings.size(); ++i) {
        std::memcpy(&body[4 + 8 * i], &buildings[i]->buildingIndex, 4);
        body[8 + 8 * i] = buildings[i]->buildingKind;
    }
    session.SendMessage(T_FC_CITY_GET_BUILDING_LIST_OK, body.data(), int(body.size()));
}

void OnLandingDone(CStandinSession& session, const uint8_t* message, int)
{
    int16_t point[3] = {};
    std::memcpy(point, message + 2, sizeof point);
    if (point[0] > kPadLeft && point[0] < kPadRight && point[2] > kPadTop && point[2] < kPadBottom)
        SendEnterBuilding(session, kPadShopBuilding);
}

void OnAvatarEnters(CStandinSession& session, const uint8_t* message, int)
{
    SendEnterBuilding(session, Word(message, 2));
}

void OnRequestEnter(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[8];
    std::memcpy(body, message + 2, 4);
    std::memcpy(body + 4, &kTaxRate, 4);
    session.SendMessage(T_FC_CITY_REQUEST_ENTER_BUILDING_OK, body, int(sizeof body));
}

void OnLeave(CStandinSession& session, const uint8_t*, int)
{
    const uint8_t body[12] = {};
    session.SendMessage(T_FC_EVENT_LEAVE_BUILDING_OK, body, int(sizeof body));
}

// standin/quickslots.csv (or YVEX_STANDIN_QUICKSLOTS): account name, then 24 slot numbers.
void OnQuickSlots(CStandinSession& session, const uint8_t*, int)
{
    uint32_t rows[27] = {};
    std::string path = NamedRowFile("YVEX_STANDIN_QUICKSLOTS");
    if (path.empty())
        path = "standin/quickslots.csv";
    const std::string account = session.values()["account"];
    ReadRowFile(path, [&](const std::vector<std::string>& row, const std::string&) {
        if (row.empty() || row[0] != account)
            return;
        for (size_t slot = 0; slot < 24 && slot + 1 < row.size(); ++slot)
            rows[(slot / 8) * 9 + 1 + slot % 8] = RowNumber(row[slot + 1]);
    });
    session.SendMessage(MessageType(kQuickSlotList), rows, int(sizeof rows));
}

}  // namespace

void RegisterCityAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_CITY_GET_BUILDING_LIST, 2 + 4, OnBuildingList));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING_DONE, 8, OnLandingDone));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING, 2 + 4, OnAvatarEnters));
    registry.Add(FixedRequest(kLinkField, T_FC_CITY_REQUEST_ENTER_BUILDING, 2 + 4, OnRequestEnter));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_LEAVE_BUILDING, 2 + 4, OnLeave));
    registry.Add(FixedRequest(kLinkField, MessageType(kQuickSlotRequest), 2, OnQuickSlots));
}
