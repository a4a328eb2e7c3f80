#pragma once
// A unit's copy of its weapon's last attack: the 40-byte attack body followed by the
// burst state the unit's attack timing keeps and the two muzzle points the weapon mounts
// supply. The shots read it.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct AttackSlot {
    // ---- The attack body as the server sent it ----
    uint16_t attackerIndex;
    uint16_t word2;
    int16_t targetPosition[3];
    uint16_t targetIndex;
    uint32_t fieldItemNumber;   // a decoy or mine aimed at, 0 when none
    int16_t launchOffset[3];    // the first is the side hint: which barrel or launcher fires
    uint8_t weaponSlot;         // 1-100 primary weapon, 101-200 secondary
    uint8_t byte23;
    uint16_t attackSerial;
    uint16_t word26;
    uint32_t weaponItemNumber;
    uint16_t roundsLeft;
    uint16_t word34;
    uint32_t skillNumber;       // 0 for a plain weapon attack; the single-shot flag of a burst
    // ---- The burst the unit times ----
    int32_t attacking;          // 1 while a burst runs
    float reattackTimer;        // seconds until the next burst may start
    int32_t sideToggle;         // which of two barrels fires next
    float shotTimer;            // seconds until the next shot of the burst
    uint8_t shotsLeft;
    uint8_t multiLeft;          // shots left before the next shot interval
    uint8_t pad58[2];
    float muzzle[3];            // the weapon's first attachment point
    float secondMuzzle[3];      // the primary mount's "00000000.eff" point
};
#pragma pack(pop)

typedef AttackSlot AttackRecord;

// The attack body alone.
constexpr size_t kAttackBodySize = 40;

static_assert(sizeof(AttackSlot) == 84, "AttackSlot");
static_assert(offsetof(AttackSlot, targetIndex) == 10, "targetIndex");
static_assert(offsetof(AttackSlot, launchOffset) == 16, "launchOffset");
static_assert(offsetof(AttackSlot, weaponSlot) == 22, "weaponSlot");
static_assert(offsetof(AttackSlot, attackSerial) == 24, "attackSerial");
static_assert(offsetof(AttackSlot, weaponItemNumber) == 28, "weaponItemNumber");
static_assert(offsetof(AttackSlot, roundsLeft) == 32, "roundsLeft");
static_assert(offsetof(AttackSlot, skillNumber) == 36, "skillNumber");
static_assert(offsetof(AttackSlot, attacking) == 40, "attacking");
static_assert(offsetof(AttackSlot, sideToggle) == 48, "sideToggle");
static_assert(offsetof(AttackSlot, shotsLeft) == 56, "shotsLeft");
static_assert(offsetof(AttackSlot, muzzle) == 60, "muzzle");
static_assert(offsetof(AttackSlot, secondMuzzle) == 72, "secondMuzzle");
