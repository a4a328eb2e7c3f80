#include "units/SkillWeaponLinks.h"

#include "units/PlayerShip.h"

namespace SkillWeaponLinks {

bool HasWeapon(CPlayerShip* ship, int which)
{
    if (ship == nullptr)
        return false;
    return (which == 0 ? ship->primaryWeapon : ship->secondaryWeapon) != nullptr;
}

bool SetMode(CPlayerShip* ship, int which, uint8_t mode)
{
    (void)mode;
    return HasWeapon(ship, which);
}

void ClearTargets(CPlayerShip* ship) { (void)ship; }

void ClearPrimarySlotTargets(CPlayerShip* ship) { (void)ship; }

} // namespace SkillWeaponLinks
