#include "interface/MainInterface.h"

#include "windows/community/ChatWindow.h"
#include "windows/items/QuickSlotBar.h"

CMainInterface* g_pMainInterface = nullptr;

CMainInterface::CMainInterface()
    : chatWindow(std::make_unique<CChatWindow>()), quickSlotBar(std::make_unique<CQuickSlotBar>())
{
    g_pMainInterface = this;
}

CMainInterface::~CMainInterface()
{
    if (g_pMainInterface == this)
        g_pMainInterface = nullptr;
}
