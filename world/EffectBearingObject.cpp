#include "world/EffectBearingObject.h"

int32_t LoadBodyConditionSet(CBodyConditionEffectSet*& set, const char* name);
void ReleaseBodyConditionSet(CBodyConditionEffectSet*& set);

CEffectBearingObject::CEffectBearingObject() = default;

CEffectBearingObject::~CEffectBearingObject() { ReleaseBodyConditionSet(effectSet); }

int32_t CEffectBearingObject::LoadEffectSet(const char* name) { return LoadBodyConditionSet(effectSet, name); }

void CEffectBearingObject::SetBodyCondition(BodyConditionMask mask)
{
    if (effectSet != nullptr)
        effectSet->ChangeBodyCondition(mask);
}

void CEffectBearingObject::SetOwnerSkillMatrix(BodyConditionMask, Mat4) {}

void CEffectBearingObject::SetOwnerSkillCondition(uint32_t, BodyConditionMask mask)
{
    skillConditionMask = mask;
}

void CEffectBearingObject::RemoveOwnerSkillEffect(uint32_t) {}

void CEffectBearingObject::RemoveOwnerEndedSkillEffects() {}

void CEffectBearingObject::MoveStep(uint8_t kind, float dt)
{
    if (kind == 0)
        position = position + direction * (speed * dt);
    else if (kind == 1)
        position = position + direction * (2.0f * speed * dt);
}
