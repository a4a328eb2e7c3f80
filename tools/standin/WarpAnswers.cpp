// Warps: the object event at a gate's end, the city warp gate's destinations, its take-off
// permission and warp request, the channel choice, and the second field server that a
// warp to another server reconnects to.
//
//   0x360E object event     -> by YVEX_STANDIN_WARP: "same" 0x3603 {1001, channel 0,
//                              weather 1, 2400 19 2400, craft}; "server" 0x3600 {3001,
//                              channel 0, "127.0.0.1", the second field port (6005 when
//                              none listens)}; "refuse" T_ERROR {0x360E, 0x4004}; unset or
//                              after the connection's first warp: logged only
//   0x3604 warp done (bare) -> logged (0x3810 after it is the login module's)
//   0x3407 take-off check   -> 0x3408 {0}, or {0x2469} with YVEX_STANDIN_TAKEOFF=refuse
//   0x3614 destinations     -> 0x3615 {3: 3001, 2001, 100 with their fees}
//   0x3616 shop warp        -> 0x3603 to the chosen map
//   0x3611 channel choice   -> 0x3603 to the suggested map
//   0x3621 {u32 event}      -> logged (the answer to a warp event's question a script sent)
//   on the second field server, right behind the login answer (the client is still loading
//   the map then): 0x3607 {own index, 2400 300 2400, weather 1}
#include <cstdlib>
#include <cstring>
#include <string>

#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

namespace {

#pragma pack(push, 1)
struct WarpSameServerBody
{
    uint16_t map;
    uint16_t channel;
    uint8_t weather;
    uint8_t unused5;
    int16_t position[3];
    uint8_t characterMode;
    uint8_t unused13;
};
struct WarpOtherServerBody
{
    uint16_t map;
    uint16_t channel;
    char address[16];
    uint32_t port;
    uint8_t unused24[4];
};
struct WarpConnectOkBody
{
    uint16_t clientIndex;
    int16_t position[3];
    uint8_t unused8[6];
    uint8_t weather;
    uint8_t unused15;
};
struct DestinationRecord
{
    uint16_t map;
    uint8_t unused2[2];
    uint32_t target;
    char name[40];
    int32_t fee;
};
#pragma pack(pop)
static_assert(sizeof(WarpSameServerBody) == 14, "warp on the same server");
static_assert(sizeof(WarpOtherServerBody) == 28, "warp to another server");
static_assert(sizeof(WarpConnectOkBody) == 16, "warp connect answer");
static_assert(sizeof(DestinationRecord) == 52, "warp destination");

constexpr uint16_t kCityMap = 1001;
constexpr uint16_t kFieldMap = 3001;
constexpr int kDefaultSecondPort = 6005;

StandinHandlerFn g_login = nullptr;   // the login module's answer

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void SendSameServerWarp(CStandinSession& session, uint16_t map, const int16_t (&position)[3])
{
    WarpSameServerBody body = {};
    body.map = map;
    body.weather = 1;
    std::memcpy(body.position, position, sizeof position);
    session.values()["warped"] = "1";
    session.Log("warp to map %u on this server", unsigned(map));
    session.SendMessage(T_FC_EVENT_WARP_SAME_FIELD_SERVER, &body, sizeof body);
}

void SendOtherServerWarp(CStandinSession& session)
{
    WarpOtherServerBody body = {};
    body.map = kFieldMap;
    std::snprintf(body.address, sizeof body.address, "%s", "127.0.0.1");
    const int port = session.server().SecondFieldPort();
    body.port = uint32_t(port >= 0 ? port : kDefaultSecondPort);
    session.values()["warped"] = "1";
    session.Log("warp to map %u on 127.0.0.1:%u", unsigned(body.map), unsigned(body.port));
    session.SendMessage(T_FC_EVENT_WARP, &body, sizeof body);
}

void OnObjectEvent(CStandinSession& session, const uint8_t* message, int)
{
    const std::string mode = Setting("YVEX_STANDIN_WARP");
    if (mode.empty() || session.values()["warped"] == "1")
        return;
    if (mode == "refuse") {
        ErrorMessageBody error = {};
        error.failedType = T_FC_EVENT_REQUEST_OBJECT_EVENT;
        error.errorCode = ERR_REQ_WARP_COMPLETIONQUEST_NOT_MATCHED;
        session.SendMessage(T_ERROR, &error, sizeof error);
        return;
    }
    uint32_t object = 0;
    std::memcpy(&object, message + 2, 4);
    session.Log("object %u leads to a warp", unsigned(object));
    if (mode == "server") {
        SendOtherServerWarp(session);
        return;
    }
    SendSameServerWarp(session, kCityMap, {2400, 19, 2400});
}

void OnCheckWarpState(CStandinSession& session, const uint8_t*, int)
{
    const uint16_t result = Setting("YVEX_STANDIN_TAKEOFF") == "refuse" ? ERR_PROTOCOL_ALREADY_PARTY_BATTLE : 0;
    session.SendMessage(T_FC_CITY_CHECK_WARP_STATE_OK, &result, sizeof result);
}

void OnDestinations(CStandinSession& session, const uint8_t*, int)
{
    struct Row {
        uint16_t map;
        const char* name;
        int32_t fee;
    };
    const Row rows[] = {{kFieldMap, "Cinder Plains", 999}, {2001, "Fort Helion", 1234}, {100, "Training Field", 0}};
    uint8_t body[4 + sizeof rows / sizeof rows[0] * sizeof(DestinationRecord)] = {};
    const int32_t count = int32_t(sizeof rows / sizeof rows[0]);
    std::memcpy(body, &count, 4);
    for (int i = 0; i < count; ++i) {
        DestinationRecord record = {};
        record.map = rows[i].map;
        record.target = uint32_t(700 + i);
        std::snprintf(record.name, sizeof record.name, "%s", rows[i].name);
        record.fee = rows[i].fee;
        std::memcpy(body + 4 + size_t(i) * sizeof record, &record, sizeof record);
    }
    session.SendMessage(T_FC_EVENT_GET_SHOP_WARP_TARGET_MAP_LIST_OK, body, int(sizeof body));
}

void OnShopWarp(CStandinSession& session, const uint8_t* message, int)
{
    uint16_t map = 0;
    std::memcpy(&map, message + 2, 2);
    SendSameServerWarp(session, map, {2400, 300, 2400});
}

void OnSelectChannel(CStandinSession& session, const uint8_t* message, int)
{
    uint16_t map = 0, channel = 0;
    std::memcpy(&map, message + 2 + 8, 2);
    std::memcpy(&channel, message + 2 + 10, 2);
    session.Log("channel %u of map %u chosen", unsigned(channel), unsigned(map));
    SendSameServerWarp(session, map, {2400, 300, 2400});
}

// The second field server answers a login as the first does and confirms the warp at
// once: the client holds the confirmation until its map has loaded.
void OnLogin(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_login != nullptr)
        g_login(session, message, length);
    if (session.values()["secondField"] != "1" || !session.IsOpen())
        return;
    WarpConnectOkBody body = {};
    body.clientIndex = 50;
    body.position[0] = 2400, body.position[1] = 300, body.position[2] = 2400;
    body.weather = 1;
    session.SendMessage(T_FC_EVENT_WARP_CONNECT_OK, &body, sizeof body);
}

}  // namespace

void RegisterWarpAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_REQUEST_OBJECT_EVENT, 2 + 12, OnObjectEvent));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE, 2, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_WARP_SAME_MAP_DONE, 2, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_CHANGE_CHARACTER_MODE, 2 + 14, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_CITY_CHECK_WARP_STATE, 2, OnCheckWarpState));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_GET_SHOP_WARP_TARGET_MAP_LIST, 2 + 4, OnDestinations));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_REQUEST_SHOP_WARP, 2 + 8, OnShopWarp));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_SELECT_CHANNEL, 2 + 12, OnSelectChannel));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_SELECT_CHANNEL_WITH_PARTY, 2 + 12, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_CALL_WARP_EVENT_REQUEST_ACK, 2 + 4, nullptr));
    if (const StandinHandler* login = registry.Find(kLinkField, T_FC_CONNECT_LOGIN))
        g_login = login->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_CONNECT_LOGIN, 2 + 69, OnLogin));
}
