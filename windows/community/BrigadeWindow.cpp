#include "windows/community/BrigadeWindow.h"

CBrigadeWindow::CBrigadeWindow(CNodeBase* parent) : CTracedWindow("CBrigadeWindow", parent) {}

CBrigadeWindow::~CBrigadeWindow() = default;
