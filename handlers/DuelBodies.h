#pragma once
// The field server's duel, group-battle request and PK-point bodies, as their handlers
// read them. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// A duel message: the other duellist.
struct MsgFcDuel { uint16_t clientIndex; };
using MsgFcBattleRequestPkOk = MsgFcDuel;   // ignored
using MsgFcBattleRequestP2pPkOk = MsgFcDuel;
using MsgFcBattleAcceptRequestP2pPkOk = MsgFcDuel;
using MsgFcBattleRejectRequestP2pPkOk = MsgFcDuel;
using MsgFcBattleSurrenderP2pPkOk = MsgFcDuel;
using MsgFcBattleRejectSurrenderP2pPkOk = MsgFcDuel;
struct MsgFcBattleEndP2pPk
{
    uint16_t clientIndex;               // the opponent
    uint16_t result;                    // 0 won, 1 lost, 2 draw, 3 fight over
};
struct MsgFcCharacterChangePkpoint
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    uint32_t pkPoints;
    uint16_t pkCounters[2];
};
// A formation fight (kind 5) or brigade battle (kind 6) request and its answers.
struct MsgFcGroupBattleRequest
{
    uint16_t clientIndex;               // the other side's character
    char brigadeName[20];
    uint8_t requestKind;
    uint8_t reserved23;
};
using MsgFcRequestRequestOk = MsgFcGroupBattleRequest;
using MsgFcRequestAcceptRequestOk = MsgFcGroupBattleRequest;
using MsgFcRequestRejectRequestOk = MsgFcGroupBattleRequest;
using MsgFcRequestCancelRequest = MsgFcGroupBattleRequest;
#pragma pack(pop)

static_assert(sizeof(MsgFcBattleEndP2pPk) == 4, "duel end");
static_assert(sizeof(MsgFcCharacterChangePkpoint) == 12 && offsetof(MsgFcCharacterChangePkpoint, pkCounters) == 8,
              "PK points");
static_assert(sizeof(MsgFcGroupBattleRequest) == 24 && offsetof(MsgFcGroupBattleRequest, requestKind) == 22,
              "group battle request");
