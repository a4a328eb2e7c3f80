#include "frontend/SystemMenu.h"

CSystemMenu::CSystemMenu(CNodeBase* parent) : CTracedWindow("CSystemMenu", parent) {}

CSystemMenu::~CSystemMenu() = default;
