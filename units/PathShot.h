#pragma once
// A missile that flies its weapon's cinema track and homes on its target (flight types
// 20 to 23 and 25). Other units' missiles are only shown; the own craft's, and monster
// missiles aimed at the own craft, are tested for hits here and reported to the server.
// Lives in the scene's shot list (object type 5). Portable.
#include "units/PathShotBase.h"

class CPathShot : public CPathShotBase {
public:
    CPathShot(CUnitObject* owner, const ItemInfo* weaponInfo, const AttackRecord& record);
    ~CPathShot() override;

    void Tick() override;
    virtual void SkillTick();

private:
    void Initialise();
    void TickFlying(float dt, int* lookMode, Vec3* extra);
    // The skill shot's hit: a unit near the shot (or, at a stop on the scenery, near the
    // stop) within the explosion range; the report goes out even without one.
    void SkillHitTest(float step);
    CUnitObject* NearestVictim(float reach, float step, bool* refused);
};
