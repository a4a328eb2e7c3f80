#include "windows/community/TargetMenu.h"

CTargetMenu::CTargetMenu(CNodeBase* parent) : CTracedWindow("CTargetMenu", parent) {}

CTargetMenu::~CTargetMenu() = default;
