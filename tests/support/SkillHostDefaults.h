#pragma once
// Plain answers for every operation of the own skills' host (ISkillHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "units/SkillHost.h"

class CSkillHostDefaults : public ISkillHost {
public:
    const ItemInfo* FindSkillInfo(uint32_t /*number*/) override { return nullptr; }
    void AddTimedSkill(CSkillInstance* /*skill*/) override {}
    void RemoveTimedSkill(CSkillInstance* /*skill*/, int64_t /*key*/) override {}
    void EndEffectNode(CNodeBase* /*owner*/, int32_t /*effectNumber*/) override {}
    void CollectPickCandidates(std::vector<SkillPickCandidate>& /*out*/) override {}
    void SetChatMode(int /*mode*/) override {}
    bool OnShopSpot() override { return false; }
    void CloseBazaarWindow() override {}
};
