#include "windows/community/GoodsAgencyWindow.h"

CGoodsAgencyWindow::CGoodsAgencyWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CGoodsAgencyWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CGoodsAgencyWindow::~CGoodsAgencyWindow() = default;
