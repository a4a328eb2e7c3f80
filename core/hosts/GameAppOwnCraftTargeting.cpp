// The own craft host's targeting side: the interface root's mouse-cursor word and whether
// the main interface holds the cursor.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"

int CGameAppOwnCraftHost::CursorKind()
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
