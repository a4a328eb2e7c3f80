#pragma once
// A unit's copy of its weapon's last attack: the 40-byte attack body followed by the
// fields the weapon factory and the attachment points fill in. The shots read it.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct AttackSlot {
    uint16_t attackerIndex;
    uint16_t word2;
    int16_t targetPosition[3];
    uint16_t targetIndex;
    uint32_t fieldItemNumber;   // a decoy or mine aimed at, 0 when none
    int16_t launchOffset[3];
    uint16_t word22;
    uint16_t attackSerial;
    uint8_t bytes26[10];
    uint32_t skillNumber;       // 0 for a plain weapon attack
    uint8_t bytes40[8];
    uint32_t sideFlag;          // set by the factory: 0 primary weapon, 1 secondary
    uint8_t bytes52[8];
    float muzzle[3];            // the weapon's first attachment point
    uint8_t bytes72[12];
};
#pragma pack(pop)

typedef AttackSlot AttackRecord;

static_assert(sizeof(AttackSlot) == 84, "AttackSlot");
static_assert(offsetof(AttackSlot, targetIndex) == 10, "targetIndex");
static_assert(offsetof(AttackSlot, launchOffset) == 16, "launchOffset");
static_assert(offsetof(AttackSlot, attackSerial) == 24, "attackSerial");
static_assert(offsetof(AttackSlot, skillNumber) == 36, "skillNumber");
static_assert(offsetof(AttackSlot, sideFlag) == 48, "sideFlag");
static_assert(offsetof(AttackSlot, muzzle) == 60, "muzzle");
