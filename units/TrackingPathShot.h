#pragma once
// A missile that starts aimed straight at its target point, flies its cinema track at a
// high fixed speed and keeps homing (flight types 14 to 19 and 24); a skill missile lives
// for a fixed time instead of a fixed distance. Lives in the scene's shot list (object
// type 6). Portable.
#include "units/PathShotBase.h"

class CTrackingPathShot : public CPathShotBase {
public:
    CTrackingPathShot(CUnitObject* owner, const ItemInfo* weaponInfo, const AttackRecord& record);
    ~CTrackingPathShot() override;

    void Tick() override;
    virtual void NormalTick();
    virtual void SkillTick();

    uint32_t unusedWords[2] = {};

private:
    void Initialise();
    void SkillHitTest(float step);
    bool TargetAttackable() const;
    CUnitObject* LockOnHit(float step) const;
    CUnitObject* MonsterHit(float step) const;
    CUnitObject* NearestAtStop() const;
};
