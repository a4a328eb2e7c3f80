#pragma once
// Bodies of the field server's battle results: attacks, evasions, hits, mines and damage
// numbers (offsets after the 16-bit type, little-endian). The mine object builds from the
// same records (units/FieldDropObject.h). Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "world/AttackRecord.h"   // AttackSlot, the unit's copy of the attack record

#pragma pack(push, 1)
// T_FC_BATTLE_ATTACK_OK: the attacking unit keeps the whole record as the head of its
// attack slot (world/AttackRecord.h, same layout, checked below); the handler reads the
// attacker, the weapon number and the rounds left.
struct MsgFcBattleAttackOk {
    uint16_t attackerIndex;     // 0
    uint8_t reserved2[2];
    int16_t targetPosition[3];  // 4
    uint16_t targetIndex;       // 10
    uint32_t fieldItemNumber;   // 12 a decoy or mine aimed at, 0 when none
    int16_t launchOffset[3];    // 16
    uint8_t weaponNumber;       // 22 1-100 primary weapon, others secondary
    uint8_t reserved23;
    uint16_t attackSerial;      // 24
    uint8_t reserved26[2];
    uint32_t weaponItemNumber;  // 28
    uint16_t remainingRounds;   // 32
    uint8_t reserved34[2];
    uint32_t skillNumber;       // 36
};

struct MsgFcBattleAttackEvasionOk {
    uint16_t attackerIndex;     // 0
    uint8_t reserved2[18];
    uint16_t weaponIndex;       // 20
    uint8_t reserved22[2];
};

struct MsgFcBattleAttackFindOk {
    uint16_t attackerIndex;     // 0
    uint16_t targetIndex;       // 2
    uint8_t reserved4[4];
    uint16_t weaponIndex;       // 8
    uint8_t reserved10[2];
};

// T_FC_BATTLE_DROP_MINE_OK: the mine object is made from the record.
struct MineDropBody {
    uint16_t ownerIndex;        // 0
    uint16_t targetIndex;       // 2
    uint32_t uniqueNumber;      // 4 the mine number
    uint32_t weaponItemNumber;  // 8
    int16_t landing[3];         // 12
    uint16_t remainingMines;    // 18 the owner's
};

// T_FC_BATTLE_MINE_ATTACK_OK and T_FC_BATTLE_MINE_ATTACK_FIND_OK (the find answer reads the
// mine number only); the client's T_FC_BATTLE_MINE_ATTACK and _FIND requests are the same.
struct MineAttackBody {
    uint32_t uniqueNumber;      // 0 the mine number
    int16_t position[3];        // 4
    uint16_t victimIndex;       // 10 the target's client index
    uint32_t dummyIndex;        // 12 the target value
};

struct MsgFcBattleShowDamage {
    uint16_t clientIndex;       // 0 the damaged unit
    uint16_t amount;            // 2
    uint8_t kind;               // 4 0 miss, 1 normal, 2 critical
    uint8_t reserved5;
};
#pragma pack(pop)

using MsgFcBattleDropMineOk = MineDropBody;
using MsgFcBattleMineAttackOk = MineAttackBody;
using MsgFcBattleMineAttackFindOk = MineAttackBody;

static_assert(sizeof(MsgFcBattleAttackOk) == 40 && offsetof(MsgFcBattleAttackOk, weaponNumber) == 22 &&
                  offsetof(MsgFcBattleAttackOk, remainingRounds) == 32,
              "attack answer");
static_assert(offsetof(AttackSlot, targetIndex) == offsetof(MsgFcBattleAttackOk, targetIndex) &&
                  offsetof(AttackSlot, fieldItemNumber) == offsetof(MsgFcBattleAttackOk, fieldItemNumber) &&
                  offsetof(AttackSlot, weaponSlot) == offsetof(MsgFcBattleAttackOk, weaponNumber) &&
                  offsetof(AttackSlot, attackSerial) == offsetof(MsgFcBattleAttackOk, attackSerial) &&
                  offsetof(AttackSlot, weaponItemNumber) == offsetof(MsgFcBattleAttackOk, weaponItemNumber) &&
                  offsetof(AttackSlot, roundsLeft) == offsetof(MsgFcBattleAttackOk, remainingRounds) &&
                  offsetof(AttackSlot, skillNumber) == offsetof(MsgFcBattleAttackOk, skillNumber) &&
                  offsetof(AttackSlot, attacking) == sizeof(MsgFcBattleAttackOk),
              "the attack slot begins with the attack record");
static_assert(sizeof(MsgFcBattleAttackEvasionOk) == 24 && offsetof(MsgFcBattleAttackEvasionOk, weaponIndex) == 20,
              "evasion answer");
static_assert(sizeof(MsgFcBattleAttackFindOk) == 12 && offsetof(MsgFcBattleAttackFindOk, weaponIndex) == 8,
              "find answer");
static_assert(sizeof(MineDropBody) == 20 && offsetof(MineDropBody, landing) == 12 &&
                  offsetof(MineDropBody, remainingMines) == 18,
              "mine drop body");
static_assert(sizeof(MineAttackBody) == 16 && offsetof(MineAttackBody, victimIndex) == 10 &&
                  offsetof(MineAttackBody, dummyIndex) == 12,
              "mine attack body");
static_assert(sizeof(MsgFcBattleShowDamage) == 6 && offsetof(MsgFcBattleShowDamage, kind) == 4, "damage body");
