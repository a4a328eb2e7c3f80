#include "windows/community/CityOccupationWindow.h"

CCityOccupationWindow::CCityOccupationWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CCityOccupationWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CCityOccupationWindow::~CCityOccupationWindow() = default;
