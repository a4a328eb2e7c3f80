#include "world/EffectObject.h"

#include <cstdio>

CEffectObject::CEffectObject(CNodeBase* owner, int32_t number) : CNodeBase(owner), effectNumber(number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%08d", number);
    CBodyConditionEffectSet* set = new CBodyConditionEffectSet;
    if (set->Load(name)) {
        effectSet = set;
        effectSet->InitDeviceObjects();
        effectSet->RestoreDeviceObjects();
    } else {
        delete set;
    }
}

CEffectObject::~CEffectObject()
{
    if (effectSet != nullptr) {
        effectSet->InvalidateDeviceObjects();
        effectSet->DeleteDeviceObjects();
        delete effectSet;
    }
}

void CEffectObject::SetBodyCondition(BodyConditionMask newMask)
{
    mask = newMask;
    if (effectSet != nullptr)
        effectSet->ChangeBodyCondition(newMask);
}

void CEffectObject::RestartBodyCondition(BodyConditionMask newMask)
{
    mask = newMask;
    if (effectSet != nullptr)
        effectSet->RestartBodyCondition(newMask);
}
