#pragma once
// One numbered effect shown in the world, held by the application's effect-object root.
// So far what the units need of it: its effect set loaded by number, the mask it shows
// and the node's owner and alive flag (the unit it is mounted on clears `parent` and
// `alive` when it goes). Placement and drawing come with the effects.
#include "world/BodyConditionEffectSet.h"
#include "world/NodeBase.h"

class CEffectObject : public CNodeBase {
public:
    // Loads the set of the "%08d" entry of `effectNumber`; without one the object shows
    // nothing (and, once the effects tick, ends itself).
    CEffectObject(CNodeBase* owner, int32_t effectNumber);
    ~CEffectObject() override;

    // Changes only the effects of bits that changed.
    void SetBodyCondition(BodyConditionMask newMask);
    // Starts every effect of the mask again.
    void RestartBodyCondition(BodyConditionMask newMask);

    int32_t effectNumber;
    BodyConditionMask mask = 0;   // the last mask given
    CBodyConditionEffectSet* effectSet = nullptr;
};
