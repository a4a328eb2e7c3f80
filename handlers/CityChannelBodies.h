#pragma once
// The field server's city building list, channel suggestions, warp destinations, goods
// agency confirmations, brigade war information and brigade summons, as their handlers
// read them, with the channel and warp-destination records the windows keep. Portable: no
// Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BuildingRecord
{
    uint32_t buildingNumber;
    uint32_t kindWord;                  // the kind is its low byte
};
// One channel of a map as the channel window keeps it.
struct ChannelEntry
{
    uint16_t channelNumber;
    uint8_t reserved2[2];
    int32_t load;
};
// One warp destination as the warp window keeps it.
struct WarpDestination
{
    uint16_t mapIndex;
    uint8_t reserved2[2];
    uint32_t targetIndex;               // sent back unchanged in the warp request
    char mapName[40];                   // terminated
    int32_t fee;                        // SPI before tax
};

struct MsgFcCityGetBuildingListOk { uint32_t count; };
using MsgFcCityGetBuildingListOkRecord = BuildingRecord;
struct MsgFcEventSuggestChannels
{
    uint16_t mapIndex;
    uint8_t reserved2[2];
    uint32_t value;                     // sent back unchanged
    uint32_t count;
};
using MsgFcEventSuggestChannelsRecord = ChannelEntry;
struct MsgFcEventGetShopWarpTargetMapListOk { uint32_t count; };
using MsgFcEventGetShopWarpTargetMapListOkRecord = WarpDestination;
// The goods agency's item and enchant records go to its window whole.
struct MsgFcAuctionInsertItem { uint8_t record[136]; };
struct MsgFcAuctionPutEnchant { uint8_t record[24]; };
struct MsgFcAuctionRegisterItemOk { uint32_t uniqueNumberLow; uint8_t reserved4[4]; };
struct MsgFcAuctionCancelRegisterOk { uint8_t reserved0[4]; };
struct MsgFcAuctionBuyItemOk { uint8_t reserved0[4]; };
struct MsgFcGuildGetWarInfoOk
{
    uint32_t firstValue;                // kept
    uint32_t enemyBrigadeNumber;
};
struct MsgFcGuildSummonMember
{
    uint32_t values[3];                 // returned unchanged in the answer
    uint16_t lastValue;
    uint8_t reserved14[2];
};
#pragma pack(pop)

static_assert(sizeof(BuildingRecord) == 8, "building record");
static_assert(sizeof(ChannelEntry) == 8 && offsetof(ChannelEntry, load) == 4, "channel entry");
static_assert(sizeof(WarpDestination) == 52 && offsetof(WarpDestination, mapName) == 8 &&
                  offsetof(WarpDestination, fee) == 48, "warp destination");
static_assert(sizeof(MsgFcEventSuggestChannels) == 12 && offsetof(MsgFcEventSuggestChannels, count) == 8,
              "channel suggestions");
static_assert(sizeof(MsgFcGuildSummonMember) == 16 && offsetof(MsgFcGuildSummonMember, lastValue) == 12,
              "brigade summons");
