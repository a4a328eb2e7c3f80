/*
 * Fixes the byte layout of the formation messages, so that a received body can be read field by
 * field at known offsets. One-byte packing removes the compiler's padding; every gap is therefore
 * spelled out as a reserved array whose name gives its offset, and the static_asserts at the end
 * stop the build when a checked field moves. Lists come as a fixed header with a count plus a
 * separate record type. Member and opponent records are aliases of the formation manager's own
 * types, so changing those types changes the message layout here as well.
 */
#pragma once
// The formation bodies of both links as the formation manager reads them: the member
// records and opponents are the formation manager's own (one definition). Bytes no reader
// takes are named reserved arrays. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/FormationManager.h"

#pragma pack(push, 1)
// ---- Field server ----
struct MsgFcPartyCreateOk { uint64_t formationId; };
struct MsgFcPartyRequestInviteQuestion
{
    uint64_t formationId;
    // A fixed field of 20 bytes; a copy that must end in a zero needs room for 21.
    char inviterName[20];
    uint8_t reserved28[4];
};
struct MsgFcPartyRejectInviteOk
{
    uint8_t reserved0[8];
    char name[20];
    uint8_t reserved28[4];
};
struct MsgFcPartyPutMember
{
    uint32_t characterNumber;
    uint16_t clientIndex;
    uint8_t reserved6[20];
    // Starts at 26 (6 + 20), which is not a multiple of four. Without the packing the compiler
    // would move it to 28, and hp and everything after it would be read from the wrong bytes.
    uint32_t characterInfoWord;
    uint16_t hp;
    float currentHp;
    uint16_t dp;
    uint8_t reserved38[2];
    float currentDp;
    uint16_t sp;
    uint16_t currentSp;
    uint16_t ep;
    uint8_t reserved50[2];
    float currentEp;
};
// The same status values as the put-member body but at other offsets (hp at 6 here, at 30 there),
// so the two can't be read through one struct.
struct MsgFcPartyUpdateMemberInfoAll
{
    uint32_t characterNumber;
    uint8_t level;
    uint8_t reserved5;
    uint16_t hp;
    float currentHp;
    uint16_t dp;
    uint8_t reserved14[2];
    float currentDp;
    uint16_t sp;
    uint16_t currentSp;
    uint16_t ep;
    uint8_t reserved26[2];
    float currentEp;
    uint32_t characterInfoPair[2];
};
struct MsgFcPartyUpdateMemberInfoLevel { uint32_t characterNumber; uint8_t level; uint8_t reserved5[3]; };
// The Dp and Ep bodies have this same 12-byte shape, so a length check can't tell the three apart;
// only the message type does.
struct MsgFcPartyUpdateMemberInfoHp { uint32_t characterNumber; uint16_t hp; uint8_t reserved6[2]; float currentHp; };
struct MsgFcPartyUpdateMemberInfoCurrentHp { uint32_t characterNumber; float currentHp; };
struct MsgFcPartyUpdateMemberInfoDp { uint32_t characterNumber; uint16_t dp; uint8_t reserved6[2]; float currentDp; };
struct MsgFcPartyUpdateMemberInfoCurrentDp { uint32_t characterNumber; float currentDp; };
// Both values are 16-bit here, unlike the float current values of the other three, so no gap is
// needed and the body is 8 bytes.
struct MsgFcPartyUpdateMemberInfoSp { uint32_t characterNumber; uint16_t sp; uint16_t currentSp; };
struct MsgFcPartyUpdateMemberInfoCurrentSp { uint32_t characterNumber; uint16_t currentSp; uint8_t reserved6[2]; };
struct MsgFcPartyUpdateMemberInfoEp { uint32_t characterNumber; uint16_t ep; uint8_t reserved6[2]; float currentEp; };
struct MsgFcPartyUpdateMemberInfoCurrentEp { uint32_t characterNumber; float currentEp; };
struct MsgFcPartyUpdateMemberInfoBodycondition { uint32_t characterNumber; uint8_t reserved4[12]; };
// The count is signed and sits at offset 10, so a reader has to refuse negative values before it
// sizes the records. With 8-byte records, a count of 3 needs 24 bytes of them.
struct MsgFcPartyBattleStart { uint8_t reserved0[10]; int16_t count; uint8_t reserved12[4]; };
using MsgFcPartyBattleStartRecord = FormationOpponent;
struct MsgFcPartyBattleEnd { uint8_t result; uint8_t reserved1[15]; };   // 0 won, 1 lost, 2 draw, 3 over
struct MsgFcPartyPutItemOther { uint32_t itemNumber; uint16_t count; uint16_t clientIndex; };

// ---- IM server ----
struct MsgIcPartyAcceptInviteOk { uint64_t formationId; FormationMemberInfo member; uint8_t reserved44[4]; };
using MsgIcPartyPutMember = FormationMemberInfo;
// The count is only what the message claims; a reader has to hold it against the bytes left after
// this 16-byte header.
struct MsgIcPartyPutAllMember { uint64_t formationId; uint32_t leaderNumber; uint32_t count; };
using MsgIcPartyPutAllMemberRecord = FormationMemberInfo;
struct MsgIcPartyBanMemberOk { uint64_t formationId; uint32_t characterNumber; uint8_t reserved12[4]; };
struct MsgIcPartyLeaveOk { uint64_t formationId; uint32_t characterNumber; uint8_t reserved12[4]; };
struct MsgIcPartyTransferMasterOk { uint64_t formationId; uint32_t oldLeader; uint32_t newLeader; };
struct MsgIcPartyDismemberOk { uint64_t formationId; };
struct MsgIcPartyChangeFlightFormationOk { uint8_t reserved0[8]; uint8_t shape; uint8_t reserved9[7]; };
struct MsgIcPartyGetFlightPosition { uint32_t characterNumber; };
struct MsgIcPartyCancelFlightPosition { uint32_t characterNumber; };
struct MsgIcPartyPutLastPartyInfo { uint64_t formationId; };
struct MsgIcPartyUpdateMemberInfoMapname { uint32_t characterNumber; uint16_t mapIndex; uint16_t channel; };
// Laid out exactly like the map-name update above; the message type alone separates a return from
// a move.
struct MsgIcPartyMemberRejoined { uint32_t characterNumber; uint16_t mapIndex; uint16_t channel; };
struct MsgIcPartyUpdateItemPos
{
    uint32_t characterNumber;
    uint8_t position;
    // Starts at 5, right after the single position byte, so both words are unaligned and a plain
    // uint32_t pointer to them is not portable.
    uint32_t itemWords[2];
    uint8_t reserved13[3];
};
struct MsgIcPartyAllFlightPosition { uint32_t characterNumbers[5]; };
#pragma pack(pop)

// The # operator puts the type and field into the message, so a failure reads for example
// "MsgFcPartyPutMember.hp offset". The macro is undefined after the last check to keep it out of
// the including files.
#define YVEX_FORMATION_AT(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " offset")
YVEX_FORMATION_AT(MsgFcPartyRejectInviteOk, name, 8);
YVEX_FORMATION_AT(MsgFcPartyPutMember, clientIndex, 4);
YVEX_FORMATION_AT(MsgFcPartyPutMember, characterInfoWord, 26);
YVEX_FORMATION_AT(MsgFcPartyPutMember, hp, 30);
YVEX_FORMATION_AT(MsgFcPartyPutMember, currentHp, 32);
YVEX_FORMATION_AT(MsgFcPartyPutMember, dp, 36);
YVEX_FORMATION_AT(MsgFcPartyPutMember, currentDp, 40);
YVEX_FORMATION_AT(MsgFcPartyPutMember, sp, 44);
YVEX_FORMATION_AT(MsgFcPartyPutMember, currentSp, 46);
YVEX_FORMATION_AT(MsgFcPartyPutMember, ep, 48);
YVEX_FORMATION_AT(MsgFcPartyPutMember, currentEp, 52);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, level, 4);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, hp, 6);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, currentHp, 8);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, dp, 12);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, currentDp, 16);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, sp, 20);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, currentSp, 22);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, ep, 24);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, currentEp, 28);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoAll, characterInfoPair, 32);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoSp, currentSp, 6);
YVEX_FORMATION_AT(MsgFcPartyUpdateMemberInfoEp, currentEp, 8);
YVEX_FORMATION_AT(MsgFcPartyPutItemOther, clientIndex, 6);
// Pins only the start of the member record. The name reserved44 counts on that record taking 36
// bytes (44 - 8).
YVEX_FORMATION_AT(MsgIcPartyAcceptInviteOk, member, 8);
YVEX_FORMATION_AT(MsgIcPartyTransferMasterOk, newLeader, 12);
YVEX_FORMATION_AT(MsgIcPartyChangeFlightFormationOk, shape, 8);
YVEX_FORMATION_AT(MsgIcPartyMemberRejoined, channel, 6);
YVEX_FORMATION_AT(MsgIcPartyUpdateItemPos, position, 4);
YVEX_FORMATION_AT(MsgIcPartyUpdateItemPos, itemWords, 5);
// The record is defined in another header, so its size is checked here, where the battle-start
// list depends on it.
static_assert(sizeof(FormationOpponent) == 8, "FormationOpponent size");
#undef YVEX_FORMATION_AT
