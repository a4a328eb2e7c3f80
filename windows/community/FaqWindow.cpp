#include "windows/community/FaqWindow.h"

CFaqWindow::CFaqWindow(CNodeBase* parent) : CTracedWindow("CFaqWindow", parent) {}

CFaqWindow::~CFaqWindow() = default;
