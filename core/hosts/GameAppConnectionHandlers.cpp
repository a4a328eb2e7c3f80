// CGameApp's server-message handlers: connection, character selection, game start and end, the
// current map, the premium card, the account number and the tutorial; the types received and
// ignored.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/BodyReader.h"
#include "handlers/MessageBodies.h"
#include "handlers/ServerHandlers.h"

void CGameApp::IgnoreMessage(const uint8_t* body, int length)
{
    Handlers::IgnoreMessage(HandlerHost(), body, length);
}

void CGameApp::OnCharacterCashPremiumCardInfo(const uint8_t* body, int length)
{
    Handlers::OnCharacterCashPremiumCardInfo(HandlerHost(), body, length);
}

void CGameApp::OnCharacterConnectGameStartOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterConnectGameStartOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterCreateOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterCreateOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterDeleteOk(const uint8_t*, int)
{
    Handlers::OnCharacterDeleteOk(HandlerHost(), nullptr, 0);
}

void CGameApp::OnCharacterGameEndOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterGameEndOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterGameStartOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterGameStartOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterGetAccountUniqueNumberOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterGetAccountUniqueNumberOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterGetCharacterOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterGetCharacterOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterTutorialSkipOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterTutorialSkipOk(HandlerHost(), body, length);
}

void CGameApp::OnCityWarMonsterDead(const uint8_t* body, int length)
{
    Handlers::OnCityWarMonsterDead(HandlerHost(), body, length);
}

void CGameApp::OnConnectLoginOk(const uint8_t* body, int length)
{
    Handlers::OnConnectLoginOk(HandlerHost(), body, length);
}

void CGameApp::OnInfoGetCurrentMapInfoOk(const uint8_t* body, int length)
{
    Handlers::OnInfoGetCurrentMapInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnMonsterTutorialMonsterDeadNotify(const uint8_t* body, int length)
{
    Handlers::OnMonsterTutorialMonsterDeadNotify(HandlerHost(), body, length);
}

// The premium card's 36 bytes into the handlers' application state (premiumCard).
void CGameApp::StorePremiumCardInfo(const uint8_t* body, int length)
{
    PremiumCardInfo card;
    if (CBodyReader(body, length).Read(&card))
        Handlers::StorePremiumCardInfo(HandlerHost(), card);
}

// The card's membership flag gives the larger inventory and warehouse capacities.
int32_t CGameApp::ExtendedCapacity()
{
    return HandlerHost().App().premiumCard.membership != 0 ? 1 : 0;
}

// T_FC_CITY_GET_BUILDING_LIST for a map and channel.
void CGameApp::RequestBuildingList(uint16_t map, uint16_t channel)
{
    HandlerHost().RequestBuildingList(map, channel);
}
