/*
 * Gives the raw bytes of each message a struct that handlers fill through CBodyReader, or that
 * senders zero, fill and pass on with its sizeof. Packing to one byte removes all padding, so an
 * offset is simply the sum of the fields before it, and every gap has to be spelled out as a
 * reserved, zero or kept array. The checks at the end stop the build when an edit moves or resizes
 * something, including a change to the nested types from CharacterRecords.h. Because packed fields
 * may lie at unaligned addresses, take their values by copy and do not bind pointers or references
 * to them.
 */
#pragma once
// Message bodies (the bytes after the 16-bit type) of connection, game entry, own status,
// map information, account and tutorial, the IM server's small messages and the
// client's own requests among them. Little-endian, packed, sizes and offsets checked;
// "reserved" arrays are bytes the client does not read. Bodies of the other types are
// in OpaqueBodies.h. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"
#include "net/ErrorCodes.h"

// Works at compile time only and adds no code. The # operator turns the type into text, so a
// failed check names the struct in the build output.
#define YVEX_BODY(type, size) static_assert(sizeof(type) == (size), #type " size")
// Catches what the size check misses: two fields of different length that swap places leave the
// total unchanged but move their offsets.
#define YVEX_AT(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " offset")

#pragma pack(push, 1)

// ---- Connection and game entry (received) ----
struct MsgFcConnectLoginOk
{
    uint32_t accountUniqueNumber;
    uint8_t characterCount;             // 0 to 3 (more is clamped to the three slots)
    uint8_t reserved5[3];
    // The three summaries fill bytes 8 to 235, which makes one CharacterSummary 76 bytes: 8 + 3 *
    // 76 = 236, the checked offset of voiceAddress1.
    CharacterSummary summaries[3];
    // Sixteen characters hold the longest dotted IPv4 text, 15 characters, and its terminator.
    char voiceAddress1[16];
    uint16_t voicePort1;
    char voiceAddress2[16];
    uint16_t voicePort2;
};
struct MsgFcCharacterGetCharacterOk
{
    CharacterRecord record;
};
struct MsgFcCharacterCreateOk
{
    CharacterRecord record;
    // The gear follows the 328-byte record directly and ends at 372, so a GearBlock takes 44
    // bytes.
    GearBlock gear;
    uint8_t reserved372[4];
};
struct MsgFcCharacterGameStartOk
{
    uint8_t reserved0[24];
    uint8_t characterMode;
    uint8_t reserved25;
    int16_t position[3];
    uint16_t weather;                   // the low byte counts
    // Fills 34 and 35 so that the 32-bit value after it starts at 36.
    uint8_t reserved34[2];
    uint32_t internetCafe;
};
struct MsgFcCharacterConnectGameStartOk
{
    uint16_t clientIndex;
    int16_t position[3];
    uint16_t weather;
};
struct MsgFcCharacterGameEndOk
{
    uint16_t clientIndex;
};

// ---- Connection and game entry (sent) ----
struct MsgFcConnectLogin
{
    // The four fields add up to 20 + 20 + 13 + 16 = 69 bytes, an odd size that only holds while
    // the packing is on.
    char accountName[20];
    char secondText[20];                // a credential: never logged
    uint8_t zero40[13];
    char localAddress[16];
};
struct MsgFcCharacterGetCharacter
{
    uint32_t accountUniqueNumber;
    uint32_t characterUniqueNumber;
};
struct MsgFcCharacterConnectGameStart
{
    // The first 69 bytes have the same layout as MsgFcConnectLogin; a change to one of the two
    // shared fronts does not change the other.
    char accountName[20];
    char secondText[20];
    uint8_t zero40[13];
    char localAddress[16];
    // Brings the offset from 69 to 72, a multiple of four, for the two 32-bit numbers that end the
    // body.
    uint8_t zero69[3];
    uint32_t recordWord24;
    uint32_t characterUniqueNumber;
};
struct MsgFcMoveLandingDone
{
    uint16_t values[3];                 // 2400, 19, 2400 at a city entry
};

// ---- Own character status (received) ----
struct MsgFcCharacterChangeUnitKind
{
    uint16_t clientIndex;
    uint16_t unitKind;
};
struct MsgFcCharacterChangeStat
{
    uint16_t clientIndex;
    // The stats start at 2 here but at 4 in MsgFcCharacterChangeTotalGearStat. Both bodies are 16
    // bytes long, so a mix-up of the two would pass a length check and shift every stat by one
    // 16-bit value.
    StatBlock stats;
    uint8_t bonusStatPoints;
    uint8_t reserved15;
};
struct MsgFcCharacterChangeTotalGearStat
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    StatBlock stats;
};
struct MsgFcCharacterChangeExp
{
    uint16_t clientIndex;
    // Six unread bytes put the double at offset 8.
    uint8_t reserved2[6];
    double experience;
};
struct MsgFcCharacterChangeBodyCondition
{
    uint16_t clientIndex;
    uint8_t reserved2[6];
    uint32_t bodyCondition[2];          // low, high
};
struct MsgFcCharacterChangeInfluenceType
{
    uint16_t clientIndex;
    uint8_t influence;
    uint8_t reserved3;
};
struct MsgFcCharacterChangeStatus
{
    uint16_t clientIndex;
    uint8_t status;
    uint8_t reserved3;
};
struct MsgFcCharacterChangeCurrentHpDpSpEp
{
    // The three gauges sent as float take 4 bytes each, while sp is a 16-bit integer; the two
    // bytes after sp bring ep to 16.
    uint16_t clientIndex;
    uint8_t reserved2[2];
    float hp;
    float dp;
    int16_t sp;
    uint8_t reserved14[2];
    float ep;
};
struct MsgFcCharacterChangeCurrentHp
{
    // The bodies for a single gauge have no named client index, and their handlers apply the value
    // straight to the own character.
    uint8_t reserved0[4];
    float hp;
};
struct MsgFcCharacterChangeCurrentDp
{
    uint8_t reserved0[4];
    float dp;
};
struct MsgFcCharacterChangeCurrentSp
{
    // Only two bytes come before sp, not four as in the other single-gauge bodies, so the whole
    // body is 4 bytes and not 8.
    uint8_t reserved0[2];
    int16_t sp;
};
struct MsgFcCharacterChangeCurrentEp
{
    uint8_t reserved0[4];
    float ep;
};
struct MsgFcCharacterChangeLevel
{
    uint16_t clientIndex;
    uint8_t level;
    // The new total, not the gain: the level handler subtracts the record's old points to find how
    // many were added.
    uint8_t bonusStatPoints;
};
struct MsgFcCharacterDeadNotify
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    uint32_t deathFlag;
};
struct MsgFcCharacterChangePropensity
{
    uint16_t clientIndex;
    // The handler acts on 16 and 17 only and leaves the fame alone for other values.
    uint8_t reason;
    uint8_t reserved3;
    // The new fame value itself. The handler works out the loss: fame 1000 and a propensity of 900
    // are shown as 100 lost.
    int32_t propensity;
};
struct MsgFcCharacterChangeHpDpSpEp
{
    uint16_t clientIndex;
    // The four maxima are unsigned 16-bit numbers and are converted to float when the status bar
    // gets them.
    uint16_t hpMax;
    uint16_t dpMax;
    uint16_t spMax;
    uint16_t epMax;
    uint8_t reserved10[2];
    float hp;
    float dp;
    int16_t sp;
    uint8_t reserved22[2];
    float ep;
};

// ---- Own character status (sent) ----
struct MsgFcCharacterChangeBodyConditionRequest
{
    // Same size and same mask offset as the received MsgFcCharacterChangeBodyCondition, but the
    // mask means a change here and not the full condition.
    uint16_t clientIndex;
    uint8_t zero2[6];
    uint32_t bodyCondition[2];          // the mask; bit 0 set: set the bits, clear: clear them
};
struct MsgFcItemChangeWindowPosition
{
    uint32_t characterUniqueNumber;
    // Pads the 64-bit item number to offset 8. The zero fields keep their value only if the sender
    // starts from an empty struct, as OnCharacterChangeTotalGearStat does with = {}.
    uint8_t zero4[4];
    uint64_t itemUniqueNumber;
    int32_t fromPosition;
    uint8_t zero20[4];
    int32_t zero24;
    int32_t zero28;
    int32_t toPosition;                 // 9999: back to the inventory
    uint8_t zero36[4];
};

// ---- Current map, premium card, city occupation ----
struct MsgFcInfoGetCurrentMapInfoOk
{
    // The body is three single bytes long, without padding at the end.
    uint8_t reserved0;
    uint8_t warMode;
    uint8_t cityWar;
};
struct PremiumCardInfo
{
    uint32_t membership;                // non-zero: membership active
    // The kept arrays are carried through unread when the card is stored as a whole. With expiry
    // at 12 and kept20 at 20, a WireDateTime is 8 bytes.
    uint8_t kept4[8];
    WireDateTime expiry;
    uint8_t kept20[16];
};
struct MsgFcCharacterCashPremiumCardInfo
{
    PremiumCardInfo card;
};
struct MsgFcCityWarMonsterDead
{
    uint16_t mapIndex;
    uint8_t reserved2[2];
    uint32_t guildUniqueNumber;         // 0: the city returns to the NPC
    char guildName[32];
};

// ---- Account and tutorial ----
struct MsgFcCharacterGetAccountUniqueNumberOk
{
    uint8_t reserved0[20];
    uint32_t accountUniqueNumber;
};
struct MsgFcMonsterTutorialMonsterDeadNotify
{
    uint16_t clientIndex;
};
// The tutorial's training monsters (sent): a summon at a position and a removal. The
// unset bytes go out as zero.
struct MsgFcMonsterSummonMonster
{
    uint16_t clientIndex;               // the own character
    uint8_t reserved2[2];
    uint32_t monsterNumber;
    uint32_t count;
    uint8_t flag;
    uint8_t reserved13[3];
    uint32_t param;
    int16_t position[3];                // integer parts of the world position
    uint8_t reserved26[2];
};
struct MsgFcMonsterTutorialMonsterDelete
{
    uint16_t clientIndex;
};
struct MsgFcCharacterTutorialSkipOk
{
    uint8_t reserved0[8];
    // Sent as 32 bits, although the skip handler narrows it to the record's 16-bit map index.
    uint32_t mapIndex;
};

// ---- Battle countdown (field and IM) ----
struct MsgCountdownStart
{
    int32_t seconds;
    uint8_t kind;                       // 0 duel, 1 formation fight, 2 brigade battle
    uint8_t reserved5[3];
};

// ---- IM server: connection, statistics, text lines ----
struct MsgIcConnectClose
{
    int32_t reason;
};
struct MsgIcAdminGetServerStatOk
{
    int32_t users;
};
// One byte of kind and then N characters, so each body is N + 1 bytes: 129, 257 and 513. A further
// length needs its own alias and its own size check.
template <int N>
struct MsgIcStringLine
{
    uint8_t kind;                       // not read
    char text[N];
};
using MsgIcString128 = MsgIcStringLine<128>;
using MsgIcString256 = MsgIcStringLine<256>;
using MsgIcString512 = MsgIcStringLine<512>;
struct MsgIcGuildGetGuildInfo
{
    uint32_t guildUniqueNumber;
};

#pragma pack(pop)

// The checks can stand after the pack pop because packing is fixed where a struct is defined, not
// where it is measured.
YVEX_BODY(MsgFcConnectLoginOk, 272);
YVEX_AT(MsgFcConnectLoginOk, characterCount, 4);
YVEX_AT(MsgFcConnectLoginOk, summaries, 8);
YVEX_AT(MsgFcConnectLoginOk, voiceAddress1, 236);
YVEX_AT(MsgFcConnectLoginOk, voicePort1, 252);
YVEX_AT(MsgFcConnectLoginOk, voiceAddress2, 254);
YVEX_AT(MsgFcConnectLoginOk, voicePort2, 270);
YVEX_BODY(MsgFcCharacterGetCharacterOk, 328);
YVEX_BODY(MsgFcCharacterCreateOk, 376);
YVEX_AT(MsgFcCharacterCreateOk, gear, 328);
YVEX_BODY(MsgFcCharacterGameStartOk, 40);
YVEX_AT(MsgFcCharacterGameStartOk, characterMode, 24);
YVEX_AT(MsgFcCharacterGameStartOk, position, 26);
YVEX_AT(MsgFcCharacterGameStartOk, weather, 32);
YVEX_AT(MsgFcCharacterGameStartOk, internetCafe, 36);
YVEX_BODY(MsgFcCharacterConnectGameStartOk, 10);
YVEX_AT(MsgFcCharacterConnectGameStartOk, weather, 8);
YVEX_BODY(MsgFcCharacterGameEndOk, 2);
YVEX_BODY(MsgFcConnectLogin, 69);
YVEX_AT(MsgFcConnectLogin, secondText, 20);
YVEX_AT(MsgFcConnectLogin, localAddress, 53);
YVEX_BODY(MsgFcCharacterGetCharacter, 8);
YVEX_BODY(MsgFcCharacterConnectGameStart, 80);
YVEX_AT(MsgFcCharacterConnectGameStart, recordWord24, 72);
YVEX_AT(MsgFcCharacterConnectGameStart, characterUniqueNumber, 76);
YVEX_BODY(MsgFcMoveLandingDone, 6);
YVEX_BODY(MsgFcCharacterChangeUnitKind, 4);
YVEX_BODY(MsgFcCharacterChangeStat, 16);
YVEX_AT(MsgFcCharacterChangeStat, bonusStatPoints, 14);
YVEX_BODY(MsgFcCharacterChangeTotalGearStat, 16);
YVEX_AT(MsgFcCharacterChangeTotalGearStat, stats, 4);
YVEX_BODY(MsgFcCharacterChangeExp, 16);
YVEX_AT(MsgFcCharacterChangeExp, experience, 8);
YVEX_BODY(MsgFcCharacterChangeBodyCondition, 16);
YVEX_AT(MsgFcCharacterChangeBodyCondition, bodyCondition, 8);
YVEX_BODY(MsgFcCharacterChangeInfluenceType, 4);
YVEX_BODY(MsgFcCharacterChangeStatus, 4);
YVEX_BODY(MsgFcCharacterChangeCurrentHpDpSpEp, 20);
YVEX_AT(MsgFcCharacterChangeCurrentHpDpSpEp, hp, 4);
YVEX_AT(MsgFcCharacterChangeCurrentHpDpSpEp, sp, 12);
YVEX_AT(MsgFcCharacterChangeCurrentHpDpSpEp, ep, 16);
YVEX_BODY(MsgFcCharacterChangeCurrentHp, 8);
YVEX_BODY(MsgFcCharacterChangeCurrentDp, 8);
YVEX_BODY(MsgFcCharacterChangeCurrentSp, 4);
YVEX_BODY(MsgFcCharacterChangeCurrentEp, 8);
YVEX_BODY(MsgFcCharacterChangeLevel, 4);
YVEX_BODY(MsgFcCharacterDeadNotify, 8);
YVEX_AT(MsgFcCharacterDeadNotify, deathFlag, 4);
YVEX_BODY(MsgFcCharacterChangePropensity, 8);
YVEX_AT(MsgFcCharacterChangePropensity, propensity, 4);
YVEX_BODY(MsgFcCharacterChangeHpDpSpEp, 28);
YVEX_AT(MsgFcCharacterChangeHpDpSpEp, epMax, 8);
YVEX_AT(MsgFcCharacterChangeHpDpSpEp, hp, 12);
YVEX_AT(MsgFcCharacterChangeHpDpSpEp, sp, 20);
YVEX_AT(MsgFcCharacterChangeHpDpSpEp, ep, 24);
YVEX_BODY(MsgFcCharacterChangeBodyConditionRequest, 16);
YVEX_BODY(MsgFcItemChangeWindowPosition, 40);
YVEX_AT(MsgFcItemChangeWindowPosition, itemUniqueNumber, 8);
YVEX_AT(MsgFcItemChangeWindowPosition, fromPosition, 16);
YVEX_AT(MsgFcItemChangeWindowPosition, toPosition, 32);
YVEX_BODY(MsgFcInfoGetCurrentMapInfoOk, 3);
YVEX_BODY(PremiumCardInfo, 36);
YVEX_AT(PremiumCardInfo, expiry, 12);
YVEX_BODY(MsgFcCharacterCashPremiumCardInfo, 36);
YVEX_BODY(MsgFcCityWarMonsterDead, 40);
YVEX_AT(MsgFcCityWarMonsterDead, guildName, 8);
YVEX_BODY(MsgFcCharacterGetAccountUniqueNumberOk, 24);
YVEX_BODY(MsgFcMonsterTutorialMonsterDeadNotify, 2);
YVEX_BODY(MsgFcMonsterSummonMonster, 28);
YVEX_AT(MsgFcMonsterSummonMonster, monsterNumber, 4);
YVEX_AT(MsgFcMonsterSummonMonster, flag, 12);
YVEX_AT(MsgFcMonsterSummonMonster, param, 16);
YVEX_AT(MsgFcMonsterSummonMonster, position, 20);
YVEX_BODY(MsgFcMonsterTutorialMonsterDelete, 2);
YVEX_BODY(MsgFcCharacterTutorialSkipOk, 12);
YVEX_AT(MsgFcCharacterTutorialSkipOk, mapIndex, 8);
YVEX_BODY(MsgCountdownStart, 8);
YVEX_BODY(MsgIcConnectClose, 4);
YVEX_BODY(MsgIcAdminGetServerStatOk, 4);
YVEX_BODY(MsgIcString128, 129);
YVEX_BODY(MsgIcString256, 257);
YVEX_BODY(MsgIcString512, 513);
YVEX_BODY(MsgIcGuildGetGuildInfo, 4);
