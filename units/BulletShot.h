#pragma once
// A bullet: a fast straight shot from a muzzle of the firing unit to its aim point, with
// an impact effect on the target, a map object or the ground. The server decided the hit
// with its attack message; the bullet only shows it and reports nothing. Lives in the
// scene's shot list (object type 29). Portable: the application comes in through
// CUnitObject::world.
#include "world/AttackRecord.h"
#include "world/EffectBearingObject.h"

#include <cstdint>

struct ItemInfo;
class CUnitObject;

class CBulletShot : public CEffectBearingObject {
public:
    CBulletShot(CUnitObject* owner, const ItemInfo* weaponInfo, const AttackRecord& record);
    void Tick() override;

    float pathLength = 0.0f;      // muzzle to aim point, less 5 when above 5
    int32_t unused = 0;
    uint32_t effectNumber = 0;    // the weapon's effect number
    int32_t aimed = 0;            // 1 with a real aim; 0 for a monster's blind shot
    Mat4 impactMatrix = MatIdentity();
    int32_t impactBuilt = 0;      // the hit test built impactMatrix

private:
    void TickFlying(float dt);
    void HitTest(const Vec3& travel, float step);
    void Impact();
    void FlashArrow();
    void Pose(float dt);
    void MuzzleFlash(CUnitObject* unit);
};
