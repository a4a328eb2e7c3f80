// CGameApp's server-message handlers: the own character's status.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

// Turns each status message from the server into one call of a free function in Handlers, passing
// the body pointer and length on unchanged. Neither is checked here, so bounds and content are for
// the called handler to judge. HandlerHost() supplies the application side, and its OwnCraft()
// lends the ship's values on first ask, or gives null when there is no ship. ReturnCraftValues()
// later copies back just the values that differ from the lent snapshot.
void CGameApp::OnCharacterChangeBodyCondition(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeBodyCondition(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeCurrentDp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCurrentDp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeCurrentEp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCurrentEp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeCurrentHp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCurrentHp(HandlerHost(), body, length);
}

// Gauge order matters for whatever is written to the lent values: they run HP, DP, SP, EP, while
// the craft's refill slots run HP, SP, EP, DP. A changed displayed[1] (DP) thus lands in
// gaugeTargets[3].
void CGameApp::OnCharacterChangeCurrentHpDpSpEp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCurrentHpDpSpEp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeCurrentSp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCurrentSp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeExp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeExp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeHpDpSpEp(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeHpDpSpEp(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeInfluenceType(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeInfluenceType(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeLevel(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeLevel(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangePropensity(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangePropensity(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeStat(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeStat(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeStatus(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeStatus(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeTotalGearStat(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeTotalGearStat(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeUnitKind(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeUnitKind(HandlerHost(), body, length);
}

// On hand-back, a changed state is applied before a changed flightState, so flightState is the
// last one set if a handler alters both.
void CGameApp::OnCharacterDeadNotify(const uint8_t* body, int length)
{
    Handlers::OnCharacterDeadNotify(HandlerHost(), body, length);
}
