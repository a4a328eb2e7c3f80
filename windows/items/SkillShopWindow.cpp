#include "windows/items/SkillShopWindow.h"

CSkillShopWindow::CSkillShopWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CSkillShopWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CSkillShopWindow::~CSkillShopWindow() = default;
