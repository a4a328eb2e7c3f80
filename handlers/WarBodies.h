#pragma once
// The field server's war notices, strategic points, war bonus and sign-board bodies, as
// their handlers read them, with the sign board's 80-byte string record. Bytes no reader
// takes are named reserved arrays. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"

#pragma pack(push, 1)
// One line of the city sign board; the manager keeps a copy of each.
struct SignBoardString
{
    uint32_t kept;                      // not read
    uint32_t number;                    // the key of the string and of its line
    WireDateTime expiry;
    char text[64];                      // terminated
};

struct MsgFcWarNotifyInvasion { uint16_t mapIndex; uint16_t number; };
struct MsgFcWarNotifyInfluenceMonsterDead { uint32_t monsterNumber; };
struct MsgFcWarNotifyInfluenceMonsterInvasion { uint32_t monsterNumber; };
struct MsgFcWarBossMonsterSummonData { uint32_t monsterNumber; int32_t minutes; };   // until take-off
struct MsgFcWarJacoMonsterSummon { uint32_t nation; };                               // the force's nation byte
struct MsgFcWarInfluenceData
{
    uint8_t influenceMask;
    uint8_t reserved1[7];
    float bonusRate;
    uint8_t reserved12[4];
};
using MsgFcWarSignBoardInsertString = SignBoardString;
struct MsgFcWarSignBoardDeleteString { uint32_t number; };
struct MsgFcWarReqSignBoardStringListOk { uint32_t count; };
using MsgFcWarReqSignBoardStringListOkRecord = SignBoardString;
struct MsgFcWarUpdateContributionPointOk { uint8_t reserved0[4]; int32_t points; };   // passed whole on
struct MsgFcWarMonsterEvent { uint32_t monsterNumber; uint16_t mapIndex; uint8_t reserved6[2]; };
using MsgFcWarMonsterCreated = MsgFcWarMonsterEvent;
using MsgFcWarMonsterAutoDestroyed = MsgFcWarMonsterEvent;
using MsgFcWarMonsterDead = MsgFcWarMonsterEvent;
#pragma pack(pop)

static_assert(sizeof(SignBoardString) == 80 && offsetof(SignBoardString, expiry) == 8 &&
                  offsetof(SignBoardString, text) == 16, "sign-board string");
static_assert(offsetof(WireDateTime, second) == 6, "expiry second at 14");
static_assert(sizeof(MsgFcWarInfluenceData) == 16 && offsetof(MsgFcWarInfluenceData, bonusRate) == 8, "war bonus");
static_assert(sizeof(MsgFcWarMonsterEvent) == 8 && offsetof(MsgFcWarMonsterEvent, mapIndex) == 4, "war monster");
static_assert(sizeof(MsgFcWarUpdateContributionPointOk) == 8, "contribution points");
