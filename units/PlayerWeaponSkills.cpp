// What the craft's skill manager adds to a shot: the attack skill that rides on it, the
// notice that a shot went, and the skill that put the secondary weapon in a ground mode.
#include "units/PlayerWeapon.h"

#include "units/PlayerShip.h"

uint32_t CPlayerWeapon::TakeShotSkill()
{
    return 0;
}

void CPlayerWeapon::AfterShot() {}

uint32_t CPlayerWeapon::ModeSkillNumber()
{
    return 0;
}
