/*
 * Keeps an effect set placed on its owner and turned towards a fixed point. Each tick recomputes
 * the placement and passes the matrix on before the set advances, so effects run from the owner's
 * current position. The object clears its alive flag once the owner or set is missing or no effect
 * runs.
 */
#include "units/ProjectileEffect.h"

#include "units/ShotRules.h"
#include "units/UnitObject.h"
#include "world/Object3D.h"

#include <cstdio>

CProjectileEffect::CProjectileEffect(CObject3D* ownerUnit, int32_t effectNumber, const Vec3& point)
{
    objectType = 9;
    state = -1;
    targetPoint = point;
    owner = ownerUnit;
    if (owner != nullptr)
        FollowOwner();
    char name[16];
    // Pads with zeros to eight digits: 1100050 becomes 01100050.
    std::snprintf(name, sizeof name, "%08d", static_cast<int>(effectNumber));
    LoadEffectSet(name);
    if (effectSet == nullptr || owner == nullptr) {
        alive = 0;
        return;
    }
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->ChangeBodyCondition(2);
}

void CProjectileEffect::FollowOwner()
{
    position = owner->position;
    direction = Vec3Normalize(targetPoint - position, owner->direction);
    up = owner->up;
    worldMatrix = ShotWorldRH(position, position + direction, up);
}

void CProjectileEffect::Tick()
{
    if (owner == nullptr) {
        alive = 0;
        return;
    }
    // The start follows the owner, the point it aims at stays.
    FollowOwner();
    if (effectSet == nullptr) {
        alive = 0;
        return;
    }
    effectSet->SetWorldMatrix(worldMatrix);
    IUnitWorld* w = CUnitObject::world;
    effectSet->Tick(w != nullptr ? w->FrameTime() : 0.0f);
    if (!effectSet->HasRunningEffects())
        alive = 0;
}
