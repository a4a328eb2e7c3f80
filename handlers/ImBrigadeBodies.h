/*
 * Packed structs that the brigade handlers fill from a received body, so field order and size here
 * decide which bytes a field gets. BrigadeRecord serves both as the head of the info answer and as
 * the record the page stores, while BrigadeMemberRecord serves the counted lists and the single
 * join message. Lists follow their fixed part directly, and a count field tells how many entries
 * to read. The size and offset checks at the end stop the build when an edit shifts a checked
 * field.
 */
#pragma once
// The IM server's brigade bodies as their handlers read them: the 60-byte brigade record
// and the 28-byte member record, and each message's fields. Bytes no reader takes are
// named reserved arrays. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/InfoRecords.h"
#include "handlers/CharacterRecords.h"

#pragma pack(push, 1)
// Offsets add up without padding: 30 + 2 bytes put brigadeNumber at 32, three numbers end at 44,
// and markVersion starts at 48 after count, state and two reserved bytes. The number in a reserved
// name is that array's offset.
struct BrigadeRecord
{
    char name[30];
    uint8_t reserved30[2];
    uint32_t brigadeNumber;
    uint32_t commanderNumber;
    uint32_t memberCapacity;
    uint8_t count;                      // member records following in the info answer
    uint8_t state;                      // 0 normal, 1 waiting for disbanding
    uint8_t reserved46[2];
    uint32_t markVersion;
    uint32_t battlesWon;
    uint32_t battlesLost;
};
struct BrigadeMemberRecord
{
    char name[20];
    uint32_t characterNumber;
    uint8_t rank;
    uint8_t onlineState;                // 1 on line
    uint8_t reserved26[2];
};

struct MsgIcGuildCreateOk { char name[30]; uint8_t reserved30[2]; uint32_t brigadeNumber; uint8_t reserved36[4]; };
using MsgIcGuildGetGuildInfoOk = BrigadeRecord;   // then `count` member records
using MsgIcGuildGetGuildInfoOkRecord = BrigadeMemberRecord;
using MsgIcGuildGetOtherGuildInfoOk = OtherGuildInfo;   // the info cache's record of it
struct MsgIcGuildRequestInviteQuestion
{
    uint32_t brigadeNumber;
    char brigadeName[30];
    char inviterName[20];
    uint8_t reserved54[2];
};
using MsgIcGuildAcceptInviteOk = BrigadeMemberRecord;
struct MsgIcGuildRejectInviteOk { char name[20]; };
struct MsgIcGuildBanMemberOk { uint32_t characterNumber; };
struct MsgIcGuildLeaveOk { uint32_t characterNumber; };
struct MsgIcGuildDismemberOk { uint8_t reserved0[30]; };
struct MsgIcGuildSetMemberState { uint32_t characterNumber; uint8_t onlineState; uint8_t reserved5[3]; };
struct MsgIcGuildCancelDismemberOk { uint8_t state; };
struct MsgIcGuildGetDismemberDateOk { WireDateTime date; };
struct MsgIcGuildChangeGuildNameOk { char name[30]; };
// Here count is a number of bytes, not of records: the mark data starts at offset 12, right after
// this part.
struct MsgIcGuildGetGuildMarkOk { uint32_t brigadeNumber; uint32_t markVersion; uint32_t count; };
struct MsgIcGuildSetGuildMarkOk { uint32_t markVersion; uint32_t count; };
struct MsgIcGuildSetRankOk { uint32_t characterNumber; uint8_t rank; uint8_t reserved5[3]; };
struct MsgIcGuildChangeGuildState { uint8_t state; };
struct MsgIcGuildLoadingGuildDone { uint8_t reserved0[4]; };
struct MsgIcGuildStartWar { uint8_t reserved0[4]; };
// A result of 0 is a win, 1 a loss, 2 a draw and 3 a battle that merely finished; the handler uses
// it as an index.
struct MsgIcGuildEndWar { uint16_t result; char opponentName[30]; };
struct MsgIcGuildChangeMemberCapacity { uint32_t brigadeNumber; uint32_t capacity; };
struct MsgIcGuildGetGuildMemberListOk { uint8_t reserved0[4]; uint8_t count; uint8_t reserved5[3]; };
using MsgIcGuildGetGuildMemberListOkRecord = BrigadeMemberRecord;
// With draw at 0, firstName is the winner and secondName the loser; otherwise they are just the
// two sides.
struct MsgIcGuildEndWarAdminNotify { uint16_t draw; char firstName[30]; char secondName[30]; };
#pragma pack(pop)

static_assert(sizeof(BrigadeRecord) == 60, "brigade record size");
static_assert(offsetof(BrigadeRecord, brigadeNumber) == 32 && offsetof(BrigadeRecord, memberCapacity) == 40 &&
                  offsetof(BrigadeRecord, count) == 44 && offsetof(BrigadeRecord, state) == 45 &&
                  offsetof(BrigadeRecord, markVersion) == 48 && offsetof(BrigadeRecord, battlesLost) == 56,
              "brigade record offsets");
static_assert(sizeof(BrigadeMemberRecord) == 28 && offsetof(BrigadeMemberRecord, rank) == 24 &&
                  offsetof(BrigadeMemberRecord, onlineState) == 25, "member record");
static_assert(offsetof(MsgIcGuildCreateOk, brigadeNumber) == 32, "create answer");
static_assert(offsetof(MsgIcGuildRequestInviteQuestion, inviterName) == 34, "invite question");
static_assert(offsetof(MsgIcGuildGetGuildMarkOk, count) == 8, "mark answer count");
static_assert(offsetof(MsgIcGuildSetGuildMarkOk, count) == 4, "mark change count");
static_assert(offsetof(MsgIcGuildEndWarAdminNotify, secondName) == 32, "war end notice");
