// The skills' changes to the worn weapons.
#include "units/SkillWeaponLinks.h"

#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"

namespace SkillWeaponLinks {

namespace {
CPlayerWeapon* WeaponOf(CPlayerShip* ship, int which)
{
    if (ship == nullptr)
        return nullptr;
    return which == 0 ? ship->primaryWeapon : ship->secondaryWeapon;
}
} // namespace

bool HasWeapon(CPlayerShip* ship, int which) { return WeaponOf(ship, which) != nullptr; }

bool SetMode(CPlayerShip* ship, int which, uint8_t mode)
{
    CPlayerWeapon* weapon = WeaponOf(ship, which);
    if (weapon == nullptr)
        return false;
    weapon->mode = mode;
    return true;
}

void ClearTargets(CPlayerShip* ship)
{
    for (int which = 0; which < 2; ++which)
        if (CPlayerWeapon* weapon = WeaponOf(ship, which))
            weapon->targets.clear();
}

// A prepared attack starts from no target: its shot picks its own.
void ClearPrimarySlotTargets(CPlayerShip* ship)
{
    if (ship == nullptr)
        return;
    AttackSlot& slot = ship->primaryAttack;
    slot.targetPosition[0] = slot.targetPosition[1] = slot.targetPosition[2] = 0;
    slot.targetIndex = 0;
    slot.fieldItemNumber = 0;
}

} // namespace SkillWeaponLinks
