#include "windows/items/LaboratoryWindow.h"

CLaboratoryWindow::CLaboratoryWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CLaboratoryWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CLaboratoryWindow::~CLaboratoryWindow() = default;
