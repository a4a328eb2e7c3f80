#pragma once
// One numbered effect shown in the world, held by the application's effect-object root.
// So far only what the units need of it: its effect set and the node's owner and alive
// flag (the unit it is mounted on clears `parent` and `alive` when it goes). Loading,
// placement and drawing come with the effects.
#include "world/NodeBase.h"

class CBodyConditionEffectSet;

class CEffectObject : public CNodeBase {
public:
    CEffectObject(CNodeBase* owner, int32_t effectNumber);
    ~CEffectObject() override;

    int32_t effectNumber;
    CBodyConditionEffectSet* effectSet = nullptr;
};
