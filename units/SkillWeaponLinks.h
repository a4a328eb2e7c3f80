#pragma once
// What the skills change on the own craft's weapons: the fire modes a skill switches, the
// target lists the cloak empties and the primary attack slot's targets a prepared attack
// clears. Null weapons are skipped. Portable: no Windows header.
#include <cstdint>

class CPlayerShip;

namespace SkillWeaponLinks {
// Sets the primary (which 0) or secondary (1) weapon's mode; false without that weapon.
bool SetMode(CPlayerShip* ship, int which, uint8_t mode);
bool HasWeapon(CPlayerShip* ship, int which);
// Empties both weapons' target lists.
void ClearTargets(CPlayerShip* ship);
// Clears the three target fields (point, index, field item) of the primary attack slot.
void ClearPrimarySlotTargets(CPlayerShip* ship);
} // namespace SkillWeaponLinks
