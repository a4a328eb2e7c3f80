// The craft's own skill manager: made once with the device objects (a device re-creation
// keeps the learned skills), ticked by the frame step, and handed the left click while a
// skill waits for its target.
#include "units/PlayerShip.h"
#include "units/SkillManager.h"

void CPlayerShip::CreateSkills()
{
    if (!ownedSkills)
        ownedSkills.reset(new CSkillManager(this, skillHost));
    ownedSkills->host = skillHost;
    skills = ownedSkills.get();
}

bool CPlayerShip::PickSkillTargetOnClick()
{
    if (skills == nullptr || !skills->awaitingTarget)
        return false;
    skills->PickSkillTarget();
    return true;
}
