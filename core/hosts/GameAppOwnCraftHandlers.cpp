// The application's side of the own craft: its host, the landing and take-off answers and
// the craft's reset at a game entry.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "handlers/BodyReader.h"
#include "handlers/OpaqueBodies.h"
#include "core/hosts/GameAppAvatarHost.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"

namespace
{
// The three 16-bit coordinates of a landing or take-off answer; false when the body is
// shorter.
bool ReadPoint(const uint8_t* body, int length, int16_t point[3])
{
    CBodyReader reader(body, length);
    MsgFcMoveLandingOk fixed;
    if (!reader.Read(&fixed))
        return false;
    for (int i = 0; i < 3; ++i)
        point[i] = fixed.point[i];
    return true;
}
}  // namespace

void CGameApp::AttachOwnCraftHost()
{
    if (ownCraftHost == nullptr)
        ownCraftHost = new CGameAppOwnCraftHost(*this);
    BindOwnNameTagMaker();
    if (ship != nullptr)
        ship->host = ownCraftHost;
}

void CGameApp::OnMoveLandingOk(const uint8_t* body, int length)
{
    int16_t point[3];
    if (ship == nullptr || !ReadPoint(body, length, point))
        return;
    ship->OnLandingOk(point[0], point[1], point[2]);
}

// Inside a city facility the take-off closes the building first (the city frame's
// building action 2); an A-Gear's skills that work only on the ground end at take-off.
void CGameApp::OnMoveTakeOffOk(const uint8_t* body, int length)
{
    int16_t point[3];
    if (ship == nullptr || !ReadPoint(body, length, point))
        return;
    if (gameState == GAMESTATE_FACILITY)
        HandlerHost().CityBuildingAction(2);
    ship->OnTakeOffOk(point[0], point[1], point[2]);
    if (ship->IsAGear() && ship->skills != nullptr)
        ship->skills->CancelOnTakeoff();
}

// Every game entry comes here: the craft gets its host (from then on it flies in the
// frame step) and starts the map from its reset pose; in character mode the avatar is
// placed instead.
void CGameAppHandlerHost::ResetCraftForMap()
{
    m_app.AttachOwnCraftHost();
    CPlayerShip* ship = m_app.ship;
    if (m_app.characterMode && m_app.avatar != nullptr)
    {
        CGameApp* app = &m_app;
        CraftStep([app] { PlaceAvatarForMap(*app); });
        return;
    }
    if (m_app.characterMode || ship == nullptr)
        return;
    CraftStep([ship] { ship->ResetForMap(); });
}

// The server's echo of the own body condition (the booster granted or run out, the
// movement bits, a shot-down craft) reaches the craft's flight states.
void CGameAppHandlerHost::OwnBodyConditionChanged(uint32_t low, uint32_t high)
{
    CPlayerShip* ship = m_app.ship;
    if (ship != nullptr)
        CraftStep([ship, low, high] { ship->OnBodyConditionChanged(uint64_t(high) << 32 | low); });
}
