#include "windows/items/CashShopWindow.h"

CCashShopWindow::CCashShopWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CCashShopWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CCashShopWindow::~CCashShopWindow() = default;
