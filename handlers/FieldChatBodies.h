#pragma once
// The field server's chat channels, free text lines, character comment and rename
// notices, server statistics, closing notice and event notices, as their handlers read
// them. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/ImChatBodies.h"
#include "handlers/MessageBodies.h"

#pragma pack(push, 1)
// A channel line: speaker, then the text of `count` bytes (not terminated).
using MsgFcChatMap = MsgIcChatLine;
using MsgFcChatRegion = MsgIcChatLine;
using MsgFcChatCashAll = MsgIcChatLine;
// Text lines: kind 0 a chat line, 1 the administrators' information text.
using MsgFcString128 = MsgIcStringLine<128>;
using MsgFc4302 = MsgIcStringLine<256>;
using MsgFc4303 = MsgIcStringLine<512>;
struct MsgFcCharacterChangeCharacterMent
{
    uint16_t clientIndex;
    char comment[32];
};
struct MsgFcItemUseCarditemChangecharacternameNotify
{
    uint16_t clientIndex;
    char newName[20];
    char oldName[20];
};
struct MsgFcAdminGetServerStatOk
{
    uint16_t firstCount;
    uint16_t secondCount;
    uint32_t mapUserCount;
};
struct MsgFcConnectClose { uint32_t reason; };
// The happy hour (states 0, 1, 2) and the internet-cafe bonus (10, 11, 12). The
// announcement's hours are the bytes at body offsets 6 and 14 (inside the two date-times).
struct MsgFcInfoGetHappyHourEventInfoOk
{
    uint8_t state;
    uint8_t reserved1[3];
    WireDateTime start;
    WireDateTime end;
    float experienceRate;
    float spiDropRate;
    float deathPenaltyRate;
    float itemDropRate;
    float rareDropRate;
};
// The other event notices carry nothing the client reads.
struct MsgFcInfoGetGameEventInfoOk { uint8_t reserved0[16]; };
struct MsgFcItemUseInfluenceBuffOk { uint8_t reserved0[8]; };
struct MsgFcItemUseInfluenceGameeventOk { uint8_t reserved0[8]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcInfoGetHappyHourEventInfoOk) == 40 &&
                  offsetof(MsgFcInfoGetHappyHourEventInfoOk, start) == 4 &&
                  offsetof(MsgFcInfoGetHappyHourEventInfoOk, end) == 12 &&
                  offsetof(MsgFcInfoGetHappyHourEventInfoOk, experienceRate) == 20 &&
                  offsetof(MsgFcInfoGetHappyHourEventInfoOk, rareDropRate) == 36, "happy hour");


static_assert(sizeof(MsgFcCharacterChangeCharacterMent) == 34, "comment notice");
static_assert(sizeof(MsgFcItemUseCarditemChangecharacternameNotify) == 42 &&
                  offsetof(MsgFcItemUseCarditemChangecharacternameNotify, oldName) == 22, "rename notice");
static_assert(sizeof(MsgFcAdminGetServerStatOk) == 8 && offsetof(MsgFcAdminGetServerStatOk, mapUserCount) == 4,
              "server statistics");
static_assert(sizeof(MsgFcString128) == 129 && sizeof(MsgFc4302) == 257 && sizeof(MsgFc4303) == 513,
              "text lines");
