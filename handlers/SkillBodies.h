#pragma once
// The field server's skill bodies (learned, used, cancelled, ended, prepared, the summon
// question and its answer), the weapon-velocity report and the take-off permission, as
// their handlers read them, with the 48-byte skill record. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"

#pragma pack(push, 1)
// A skill as the item lists carry it (the short form of the held-item record).
struct SkillRecord
{
    uint8_t kind;
    uint8_t reserved1[7];
    uint64_t uniqueNumber;
    uint32_t skillNumber;
    uint32_t infoWord;                  // a 32-bit word the client does not use for a pointer
    uint8_t reserved24[12];
    WireDateTime lastUsed;
    uint8_t reserved44[4];
};
struct MsgFcSkillSetupSkillOk
{
    uint8_t reason;                     // 4 bought in the skill shop
    uint8_t reserved1[7];
    SkillRecord skill;
};
struct MsgFcSkillUseSkillOk
{
    uint64_t uniqueNumber;
    uint32_t skillNumber;
    uint8_t reserved12[4];
    uint16_t userIndex;
    uint16_t targetIndex;
    uint8_t reserved20[12];
};
struct MsgFcSkillCancelSkillOk
{
    uint16_t clientIndex;
    uint8_t reserved2[14];
    uint32_t cancelledSkill;
    uint8_t reserved20[4];
    uint32_t endingSkill;               // 0 none
    uint8_t reserved28[4];
};
struct MsgFcSkillInvalidateSkill
{
    uint8_t reserved0[8];
    uint32_t skillNumber;
    uint8_t reserved12[4];
    uint16_t clientIndex;
    uint8_t reserved18[6];
};
// Preparation of a skill and its cancellation.
struct MsgFcSkillPrepare
{
    uint16_t clientIndex;               // the user
    uint8_t reserved2[14];
    uint32_t skillNumber;
    uint8_t reserved20[4];
};
using MsgFcSkillPrepareUseOk = MsgFcSkillPrepare;
using MsgFcSkillCancelPrepareOk = MsgFcSkillPrepare;
struct MsgFcSkillConfirmUse
{
    char summonerName[20];
    uint8_t kept[16];                   // returned in the answer
};
struct MsgFcSkillConfirmUseAck
{
    uint32_t accepted;                  // 0 refused
    uint8_t reserved4[4];
    uint32_t memberNumber;
    uint32_t skillNumber;
};
struct MsgFcMoveWeaponVelOk
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    uint32_t velocity[3];
};
struct MsgFcCityCheckWarpStateOk { uint16_t result; };   // 0 take-off allowed
#pragma pack(pop)

static_assert(sizeof(SkillRecord) == 48 && offsetof(SkillRecord, skillNumber) == 16 &&
                  offsetof(SkillRecord, lastUsed) == 36, "skill record");
static_assert(sizeof(MsgFcSkillSetupSkillOk) == 56 && offsetof(MsgFcSkillSetupSkillOk, skill) == 8, "skill learned");
static_assert(sizeof(MsgFcSkillUseSkillOk) == 32 && offsetof(MsgFcSkillUseSkillOk, userIndex) == 16, "skill used");
static_assert(sizeof(MsgFcSkillCancelSkillOk) == 32 && offsetof(MsgFcSkillCancelSkillOk, endingSkill) == 24,
              "skill cancelled");
static_assert(sizeof(MsgFcSkillInvalidateSkill) == 24 && offsetof(MsgFcSkillInvalidateSkill, clientIndex) == 16,
              "skill ended");
static_assert(sizeof(MsgFcSkillPrepare) == 24 && offsetof(MsgFcSkillPrepare, skillNumber) == 16, "skill prepared");
static_assert(sizeof(MsgFcSkillConfirmUse) == 36 && sizeof(MsgFcSkillConfirmUseAck) == 16, "summon");
static_assert(sizeof(MsgFcMoveWeaponVelOk) == 16, "weapon velocity");
