#include "windows/items/InventoryWindow.h"

CInventoryWindow::CInventoryWindow(CNodeBase* parent) : CTracedWindow("CInventoryWindow", parent) {}

CInventoryWindow::~CInventoryWindow() = default;
