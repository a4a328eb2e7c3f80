#include "windows/items/QuickSlotBar.h"

CQuickSlotBar* g_pQuickSlotBar = nullptr;

CQuickSlotBar::CQuickSlotBar(CNodeBase* parent) : CTracedWindow("CQuickSlotBar", parent)
{
    g_pQuickSlotBar = this;
}

CQuickSlotBar::~CQuickSlotBar()
{
    if (g_pQuickSlotBar == this)
        g_pQuickSlotBar = nullptr;
}

int32_t CQuickSlotBar::HeldNumber(int index) const
{
    return index >= 0 && index < 24 ? number[index] : 0;
}

void CQuickSlotBar::SetSlot(int index, int32_t slotNumber, uint64_t slotUnique)
{
    if (index < 0 || index >= 24)
        return;
    number[index] = slotNumber;
    unique[index] = slotUnique;
}

void CQuickSlotBar::LoadSlots(const CharacterEnv& env)
{
    for (int i = 0; i < 24; ++i)
        SetSlot(i, env.slotNumber[i], env.slotUnique[i]);
}
