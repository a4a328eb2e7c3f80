// The application's side of the server-message handlers: its handler host and the
// handler operations that other parts of the client call on the application.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ConnectionHandlers.h"
#include "handlers/OwnStatusHandlers.h"
#include "units/PlayerShip.h"

CGameAppHandlerHost& CGameApp::HandlerHost()
{
    if (handlerHost == nullptr)
        handlerHost = new CGameAppHandlerHost(*this);
    return *handlerHost;
}

void CGameApp::SendConnectLogin()
{
    Handlers::SendConnectLogin(HandlerHost());
}

void CGameApp::EnterGame(int16_t x, int16_t y, int16_t z, uint8_t weather)
{
    Handlers::EnterGame(HandlerHost(), x, y, z, weather);
    HandlerHost().SyncOwnCraft();
}

void CGameApp::ChangeBodyCondition(uint32_t maskLow, uint32_t maskHigh, int set)
{
    Handlers::ChangeBodyCondition(HandlerHost(), maskLow, maskHigh, set);
}

void CGameApp::ApplyCurrentHp(float hp)
{
    Handlers::ApplyCurrentHp(HandlerHost(), hp);
    HandlerHost().SyncOwnCraft();
}

void CGameApp::ApplyCurrentDp(float dp)
{
    Handlers::ApplyCurrentDp(HandlerHost(), dp);
    HandlerHost().SyncOwnCraft();
}

void CGameApp::ApplyCurrentSp(int16_t sp)
{
    Handlers::ApplyCurrentSp(HandlerHost(), sp);
    HandlerHost().SyncOwnCraft();
}

void CGameApp::ApplyCurrentEp(float ep)
{
    Handlers::ApplyCurrentEp(HandlerHost(), ep);
    HandlerHost().SyncOwnCraft();
}

// The values the handlers moved go back to the craft; the craft's older fields follow its
// record once a record arrived: the position report, the map loader, the camera and the
// rights checks read them.
void CGameAppHandlerHost::SyncOwnCraft()
{
    ReturnCraftValues();
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    if (ship->character.characterUniqueNumber == 0)
        return;
    ship->unitKind = ship->character.unitKind;
    // The unit kind's high byte: its low four bits (the walking gear) make the weapon
    // aim follow each position report.
    ship->weaponVelocityFlags = static_cast<uint8_t>(ship->character.unitKind >> 8);
    ship->clientIndex = ship->character.clientIndex;
    ship->mapIndex = ship->character.mapIndex;
    ship->rights = ship->character.race;
    ship->influence = ship->character.influence;
}
