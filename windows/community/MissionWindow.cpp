#include "windows/community/MissionWindow.h"

CMissionWindow::CMissionWindow(CNodeBase* parent) : CTracedWindow("CMissionWindow", parent) {}

CMissionWindow::~CMissionWindow() = default;
