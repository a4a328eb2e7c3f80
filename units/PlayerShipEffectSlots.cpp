// The own craft's cockpit effect slots: the effect renderer hands over the meshes of
// effects worn at the craft's attachment points, and the inventory preview draws them at
// its own attachment matrices.
#include "units/PlayerShip.h"

int CPlayerShip::AddEffectSlot(int32_t key, void* value)
{
    if (value == nullptr)
        return kEffectSlots;   // a free slot is one without a mesh: nothing to keep
    for (int i = 0; i < kEffectSlots; ++i)
        if (effectSlots[i].value == value && effectSlots[i].key == key)
            return i;
    for (int i = 0; i < kEffectSlots; ++i)
        if (effectSlots[i].value == nullptr) {
            effectSlots[i].value = value;
            effectSlots[i].key = key;
            return i;
        }
    return kEffectSlots;
}

void CPlayerShip::ClearEffectSlots()
{
    for (EffectSlot& slot : effectSlots)
        slot = EffectSlot{};
}

// Keys outside the four attachment points have no matrix and are not drawn.
void CPlayerShip::DrawEffectSlots()
{
    if (host == nullptr)
        return;
    for (const EffectSlot& slot : effectSlots)
        if (slot.value != nullptr && slot.key >= 0 && slot.key < 4)
            host->DrawEffectSlotMesh(slot.value, previewAttachMatrices[slot.key]);
}
