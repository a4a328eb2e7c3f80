#include "windows/community/CommunityWindow.h"

#include "windows/community/BrigadeWindow.h"
#include "windows/community/FormationWindow.h"

CCommunityWindow::CCommunityWindow(CNodeBase* parent)
    : CTracedWindow("CCommunityWindow", parent), formationPage(new CFormationWindow(this)),
      brigadePage(std::make_unique<CBrigadeWindow>())
{
}

CCommunityWindow::~CCommunityWindow() = default;

int32_t CCommunityWindow::InitDeviceObjects()
{
    const int32_t result = CTracedWindow::InitDeviceObjects();
    formationPage->SetArchive(GetArchive());
    formationPage->InitDeviceObjects();
    return result;
}

void CCommunityWindow::Render()
{
    CTracedWindow::Render();
    formationPage->Render();
}

void CCommunityWindow::Tick()
{
    CTracedWindow::Tick();
    formationPage->Tick();
}

int CCommunityWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    return formationPage->WndProc(message, wParam, lParam);
}
