// The handlers' host on the own craft's skill manager: the cancellations that a change of
// skill points and a refused skill request ask for.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "units/PlayerShip.h"
#include "units/SkillManager.h"

void CGameAppHandlerHost::CancelKind3Skills()
{
    if (m_app.ship != nullptr && m_app.ship->skills != nullptr)
        m_app.ship->skills->CancelKind3Skills();
}

// A refused use or prepare request: the skill is taken back (its received twin stays).
void CGameAppHandlerHost::CancelSkillByError(int32_t number)
{
    if (m_app.ship != nullptr && m_app.ship->skills != nullptr)
        m_app.ship->skills->CancelByError(static_cast<uint32_t>(number), 0);
}
