// The own craft's host: what the craft shows on the status bar and asks of the interface
// (panels, the building window, the options file) and of the application's move report.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "frontend/TutorialManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/StatusBar.h"
#include "units/PlayerShip.h"

namespace
{
CStatusBar* OwnStatusBar()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->statusBar.get() : nullptr;
}
}  // namespace

void CGameAppOwnCraftHost::SetBoosterGauge(float remaining, float capacity)
{
    if (CStatusBar* bar = OwnStatusBar())
        bar->SetBoosterGauge(remaining, capacity);
}

void CGameAppOwnCraftHost::SetSpeedGauge(float speed, float minimum, float boostBase)
{
    if (CStatusBar* bar = OwnStatusBar())
        bar->SetSpeedGauge(speed, minimum, boostBase);
}

bool CGameAppOwnCraftHost::HasStatusBar()
{
    return OwnStatusBar() != nullptr;
}

void CGameAppOwnCraftHost::SetStatusGauge(Gauge gauge, float current, float maximum)
{
    CStatusBar* bar = OwnStatusBar();
    if (bar == nullptr)
        return;
    switch (gauge) {
    case Gauge::Hp: bar->SetHp(current, maximum); break;
    case Gauge::Sp: bar->SetSp(current, maximum); break;
    case Gauge::Ep: bar->SetEp(current, maximum); break;
    case Gauge::Dp: bar->SetDp(current, maximum); break;
    }
}

// The main interface's panels, when the interface is open.
void CGameAppOwnCraftHost::CloseAllPanels()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->CloseAllPanels();
}

void CGameAppOwnCraftHost::CloseOpenBuilding()
{
    if (m_app.interfaceRoot != nullptr && m_app.interfaceRoot->closeOpenBuilding)
        m_app.interfaceRoot->closeOpenBuilding();
}

// A text field or an open message box has the keyboard.
bool CGameAppOwnCraftHost::InterfaceHoldsKeyboard()
{
    return m_app.textInputActive != FALSE || m_app.messageBoxOpen != 0;
}

bool CGameAppOwnCraftHost::TutorialActive()
{
    return m_app.tutorial != nullptr && m_app.tutorial->IsActive();
}

void CGameAppOwnCraftHost::SaveOptions()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->SaveOptions();
}

void CGameAppOwnCraftHost::SetLastSentPosition(const Vec3& position)
{
    m_app.lastSentPosition[0] = position.x;
    m_app.lastSentPosition[1] = position.y;
    m_app.lastSentPosition[2] = position.z;
}

// The revival question (77, the item's unique number in the two words) and the fuel-loss
// notice (84) go to the in-game message boxes.
void CGameAppOwnCraftHost::AddMessageBox(const char* text, int kind, uint32_t param1, uint32_t param2)
{
    if (g_pMessageBoxManager != nullptr)
        g_pMessageBoxManager->AddBox(text, kind, param1, param2, 0, 0, 0, "");
}
