#include "windows/community/MissionBoardWindow.h"

CMissionBoardWindow::CMissionBoardWindow(CNodeBase* parent)
    : CTracedWindow("CMissionBoardWindow", parent)
{
}

CMissionBoardWindow::~CMissionBoardWindow() = default;
