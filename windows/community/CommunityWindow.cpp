#include "windows/community/CommunityWindow.h"

CCommunityWindow::CCommunityWindow(CNodeBase* parent) : CTracedWindow("CCommunityWindow", parent) {}

CCommunityWindow::~CCommunityWindow() = default;
