#include "windows/community/CommunityWindow.h"

#include "windows/community/BrigadeWindow.h"

CCommunityWindow::CCommunityWindow(CNodeBase* parent)
    : CTracedWindow("CCommunityWindow", parent), brigadePage(std::make_unique<CBrigadeWindow>())
{
}

CCommunityWindow::~CCommunityWindow() = default;
