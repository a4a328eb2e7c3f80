#include "windows/community/UserInfoWindow.h"

CUserInfoWindow::CUserInfoWindow(CNodeBase* parent) : CTracedWindow("CUserInfoWindow", parent) {}

CUserInfoWindow::~CUserInfoWindow() = default;
