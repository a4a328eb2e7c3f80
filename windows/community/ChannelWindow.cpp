#include "windows/community/ChannelWindow.h"

CChannelWindow::CChannelWindow(CNodeBase* parent) : CTracedWindow("CChannelWindow", parent) {}

CChannelWindow::~CChannelWindow() = default;
