#include "world/EffectObject.h"

#include "world/BodyConditionEffectSet.h"

CEffectObject::CEffectObject(CNodeBase* owner, int32_t number) : CNodeBase(owner), effectNumber(number) {}

CEffectObject::~CEffectObject()
{
    if (effectSet != nullptr) {
        effectSet->InvalidateDeviceObjects();
        effectSet->DeleteDeviceObjects();
        delete effectSet;
    }
}
