#pragma once
// The field server's warp and building bodies, as their handlers read them. Portable: no
// Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MsgFcEventWarp
{
    uint16_t mapIndex;                  // with the channel, copied as one 4-byte value
    uint16_t channelIndex;
    char serverAddress[16];             // the field server to connect to
    uint32_t serverPort;
    uint8_t reserved24[4];
};
struct MsgFcEventWarpSameMap
{
    int16_t position[3];
    uint8_t characterMode;              // non-zero: walk as the avatar
    uint8_t reserved7;
};
struct MsgFcEventWarpSameFieldServer
{
    uint16_t mapIndex;
    uint16_t channelIndex;
    uint8_t weather;
    uint8_t reserved5;
    int16_t position[3];
    uint8_t characterMode;
    uint8_t reserved13;
};
struct MsgFcEventOtherWarped { uint16_t clientIndex; uint16_t mapIndex; };   // the destination
struct MsgFcEventWarpConnectOk
{
    uint16_t clientIndex;
    int16_t position[3];
    uint8_t reserved8[6];
    uint8_t weather;
    uint8_t reserved15;
};
struct MsgFcCityRequestEnterBuildingOk { uint32_t buildingNumber; uint32_t value; };   // value to the city frame
struct MsgFcEventEnterBuilding
{
    uint32_t buildingNumber;
    uint8_t reserved4[20];
    uint8_t buildingKind;
    uint8_t cityFrameData[1059];        // read by the city frame
};
struct MsgFcEventLeaveBuildingOk { uint8_t reserved0[12]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcEventWarp) == 28 && offsetof(MsgFcEventWarp, serverPort) == 20, "warp");
static_assert(sizeof(MsgFcEventWarpSameMap) == 8 && offsetof(MsgFcEventWarpSameMap, characterMode) == 6,
              "warp on the map");
static_assert(sizeof(MsgFcEventWarpSameFieldServer) == 14 && offsetof(MsgFcEventWarpSameFieldServer, position) == 6 &&
                  offsetof(MsgFcEventWarpSameFieldServer, characterMode) == 12, "warp on the server");
static_assert(sizeof(MsgFcEventWarpConnectOk) == 16 && offsetof(MsgFcEventWarpConnectOk, weather) == 14,
              "warp connected");
static_assert(sizeof(MsgFcEventEnterBuilding) == 1084 && offsetof(MsgFcEventEnterBuilding, buildingKind) == 24,
              "building entered");
