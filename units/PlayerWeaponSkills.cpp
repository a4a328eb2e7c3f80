// What the craft's skill manager adds to a shot: the attack skill that rides on it, the
// notice that a shot went, and the skill that put the secondary weapon in a ground mode.
// A craft without a manager fires plain shots.
#include "units/PlayerWeapon.h"

#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"

uint32_t CPlayerWeapon::TakeShotSkill()
{
    return ship != nullptr && ship->skills != nullptr ? ship->skills->TakeShotSkill() : 0;
}

void CPlayerWeapon::AfterShot()
{
    if (ship != nullptr && ship->skills != nullptr)
        ship->skills->AfterShot();
}

uint32_t CPlayerWeapon::ModeSkillNumber()
{
    if (ship == nullptr || ship->skills == nullptr || ship->skills->modeSkill == nullptr)
        return 0;
    return ship->skills->modeSkill->number;
}
