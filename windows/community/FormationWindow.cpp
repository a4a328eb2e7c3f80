#include "windows/community/FormationWindow.h"

CFormationWindow::CFormationWindow(CNodeBase* parent) : CTracedWindow("CFormationWindow", parent) {}

CFormationWindow::~CFormationWindow() = default;
