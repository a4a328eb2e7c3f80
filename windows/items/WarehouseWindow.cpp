#include "windows/items/WarehouseWindow.h"

CWarehouseWindow::CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CWarehouseWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CWarehouseWindow::~CWarehouseWindow() = default;
