#pragma once
// An area weapon's shot: its effect at the firing unit, and one hit effect on every
// character within the weapon's range. Lives in the scene's shot list for as long as its
// effects run. Portable: the application comes in through CUnitObject::world.
#include "world/EffectBearingObject.h"

#include <cstdint>

class CUnitObject;

class CEffectShot : public CEffectBearingObject {
public:
    // The firing shot has no target and mask 0x20000; the hit effects it spawns have
    // their unit as target and mask 0x80000.
    CEffectShot(CUnitObject* owner, CUnitObject* target, BodyConditionMask mask, uint32_t itemNumber);
    void Tick() override;
    // A hit effect on the unit, into the scene's shot list.
    void SpawnHitEffect(CUnitObject* unit);

private:
    void PlaceOnTarget();
    void SpawnAreaHits();
    uint32_t m_itemNumber = 0;
};
