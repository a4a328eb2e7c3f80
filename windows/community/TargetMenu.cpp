#include "windows/community/TargetMenu.h"

#include <cstring>

CTargetMenu::CTargetMenu(CNodeBase* parent) : CTracedWindow("CTargetMenu", parent) {}

CTargetMenu::~CTargetMenu() = default;

void CTargetMenu::Open(const char* characterName, uint32_t brigade, int formation, int mode, int atX, int atY)
{
    std::memset(name, 0, sizeof name);
    if (characterName != nullptr)
        std::strncpy(name, characterName, sizeof name - 1);
    brigadeNumber = brigade;
    inFormation = formation;
    characterMode = mode;
    x = atX;
    y = atY;
    SortEntries();
}

int CTargetMenu::Contains(int px, int py) const
{
    return px >= x && px < x + kWidth && py >= y && py < y + kRows * kRowHeight ? 1 : 0;
}

void CTargetMenu::SortEntries()
{
    // The menu has no entries until its window work; nothing to order yet.
}
