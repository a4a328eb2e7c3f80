#include "windows/community/ResupplyWindow.h"

CResupplyWindow::CResupplyWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CResupplyWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CResupplyWindow::~CResupplyWindow() = default;
