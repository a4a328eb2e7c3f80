// The own craft's host for its weapons: the main interface's Alt key, the tutorial's
// lesson and weapon flags, the multimedia clock, the map's fight rule and the scene's warp
// gates.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/GameRules.h"
#include "frontend/TutorialManager.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <mmsystem.h>

bool CGameAppOwnCraftHost::AltHeld()
{
    return g_pMainInterface != nullptr && g_pMainInterface->altHeld != 0;
}

int CGameAppOwnCraftHost::TutorialLesson()
{
    if (m_app.tutorial == nullptr || !m_app.tutorial->IsActive())
        return -1;
    return static_cast<int>(m_app.tutorial->lesson);
}

void CGameAppOwnCraftHost::SetTutorialWeaponFired(bool secondary)
{
    if (m_app.tutorial == nullptr)
        return;
    if (secondary)
        m_app.tutorial->secondWeaponFired = 1;
    else
        m_app.tutorial->firstWeaponFired = 1;
}

uint32_t CGameAppOwnCraftHost::MilliTime()
{
    return static_cast<uint32_t>(timeGetTime());
}

bool CGameAppOwnCraftHost::IsPkMap()
{
    return m_app.ship != nullptr && ::IsPkMap(m_app.ship->character.mapIndex, GameMaps()) != 0;
}

bool CGameAppOwnCraftHost::WarpGateWithin(const Vec3& at, float radius)
{
    return m_app.scene != nullptr && m_app.scene->FindNearestWarpGate(at.x, at.y, at.z, radius) != nullptr;
}

