#pragma once
// A beam from a unit towards a fixed point that follows the unit while its effects run:
// the answer of a raised shield to a hit (effect 1100050 towards the attacker). Lives in
// the scene's shot list (object type 9). Portable.
#include "world/EffectBearingObject.h"

#include <cstdint>

class CProjectileEffect : public CEffectBearingObject {
public:
    CProjectileEffect(CObject3D* owner, int32_t effectNumber, const Vec3& point);
    void Tick() override;

private:
    // Direction, position, up and world matrix from the owner towards the fixed point.
    void FollowOwner();
};
