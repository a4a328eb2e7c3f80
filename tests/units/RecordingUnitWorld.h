#pragma once
// A unit world for the unit-base tests: the effect list is a bare root node, and the
// owned effects it is asked to end and the scene effect conditions it is asked to set are
// recorded in order.
#include "units/UnitObject.h"
#include "world/NodeBase.h"
#include "tests/support/UnitWorldDefaults.h"

#include <cstdint>
#include <utility>
#include <vector>

class RecordingUnitWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    bool IsCharacterMode() override { return characterMode; }
    void EndOwnedEffect(CNodeBase* owner, uint32_t number) override { ended.push_back({owner, number}); }
    void SetSceneEffectCondition(uint32_t number, BodyConditionMask mask) override
    {
        sceneConditions.push_back({number, mask});
    }

    CNodeBase root;
    bool characterMode = false;
    std::vector<std::pair<CNodeBase*, uint32_t>> ended;
    std::vector<std::pair<uint32_t, BodyConditionMask>> sceneConditions;
};
