#include "interface/TimedItemBar.h"

CTimedItemBar::CTimedItemBar(CNodeBase* parent) : CTracedWindow("CTimedItemBar", parent) {}

CTimedItemBar::~CTimedItemBar() = default;

void CTimedItemBar::AddSkill(uint32_t skillNumber, int32_t skillKind, int64_t key)
{
    if (skillKind == 0 || skillKind == 1)
        return;
    skills.push_back({skillNumber, skillKind, key});
}

void CTimedItemBar::RemoveSkill(uint32_t skillNumber, int64_t key)
{
    const uint32_t base = skillNumber / 10 * 10;
    for (auto it = skills.begin(); it != skills.end(); ++it) {
        if (it->skillNumber / 10 * 10 != base)
            continue;
        if (key != 0 && key != -1 && it->key != key)
            continue;
        skills.erase(it);
        return;
    }
}
