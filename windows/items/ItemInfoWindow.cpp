#include "windows/items/ItemInfoWindow.h"

CItemInfoWindow::CItemInfoWindow(CNodeBase* parent) : CTracedWindow("CItemInfoWindow", parent) {}

CItemInfoWindow::~CItemInfoWindow() = default;
