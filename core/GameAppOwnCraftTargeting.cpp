// The own craft host's targeting side: the interface root's mouse-cursor word, whether the
// main interface holds the cursor, and the map's player-combat rule.
#include "core/GameApp.h"
#include "core/GameAppOwnCraftHost.h"
#include "core/GameRules.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "world/WorldMaps.h"

int CGameAppOwnCraftHost::CursorKind() const
{
    return m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->mouseCursor : 0;
}

void CGameAppOwnCraftHost::SetCursorKind(int kind)
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->mouseCursor = kind;
}

// A main-menu button under the cursor (hovered or pressed) or the F1 help overlay: the
// cursor is the interface's, not the aim's.
bool CGameAppOwnCraftHost::InterfaceHoldsCursor()
{
    const CMainInterface* main = g_pMainInterface;
    if (main == nullptr)
        return false;
    if (main->helpOverlay != 0)
        return true;
    for (int state : main->buttonState)
        if (state != CMainInterface::kNormal)
            return true;
    return false;
}

bool CGameAppOwnCraftHost::IsPkMap()
{
    return m_app.ship != nullptr && ::IsPkMap(m_app.ship->character.mapIndex, GameMaps()) != 0;
}
