#include "interface/HelpWindow.h"

CHelpWindow::CHelpWindow(CNodeBase* parent) : CTracedWindow("CHelpWindow", parent) {}

CHelpWindow::~CHelpWindow() = default;
