#pragma once
// The quick-slot bar of the in-game interface: three rows of eight slots holding items or
// skills. So far it holds what the character settings read and write of it (the number in
// each slot); its pictures, input and drawing come with the item windows. Portable.
#include "interface/CharacterEnv.h"
#include "interface/TracedWindow.h"

#include <cstdint>

class CQuickSlotBar : public CTracedWindow
{
public:
    // Sets g_pQuickSlotBar.
    explicit CQuickSlotBar(CNodeBase* parent = nullptr);
    ~CQuickSlotBar() override;

    // The item or skill number in slot 8r + k, 0 when empty (or out of range).
    int32_t HeldNumber(int index) const;
    void SetSlot(int index, int32_t number, uint64_t unique);
    void ClearSlot(int index) { SetSlot(index, 0, 0); }
    // Takes the slots of the character settings.
    void LoadSlots(const CharacterEnv& env);

    int32_t number[24] = {};
    uint64_t unique[24] = {};
};

// The bar while the main interface holds one, else null.
extern CQuickSlotBar* g_pQuickSlotBar;
