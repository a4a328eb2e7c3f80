#pragma once
// What the own skills need of the application beyond the own craft: the game-info records
// of skills, the timed-item bar, the effect list's nodes, the other characters as the last
// frame drew them (for a target pick), the chat mode and the private-shop windows. The
// client binds it to its components; tests bind it to recorders. Every operation has a
// default that names itself once in the trace ("unbound hook: SkillHost.NAME"). Portable:
// no Windows header.
#include "world/UnboundHook.h"

#include <cstdint>
#include <vector>

struct ItemInfo;
class CNodeBase;
class CSkillInstance;

// Another character as the last frame drew it: what a skill's target pick compares.
struct SkillPickCandidate {
    uint16_t clientIndex = 0;
    uint32_t characterNumber = 0;
    int32_t screenX = 0, screenY = 0;
    int32_t screenDepth = 0;            // above 0: on screen
    uint8_t visibilityMode = 0;         // not 0 while cloaked
    uint8_t influence = 0;              // its nation byte
    uint32_t enemyFlags = 0;
};

class ISkillHost {
public:
    virtual ~ISkillHost() = default;

    // The game-info record of a skill number; null while it is not known.
    virtual const ItemInfo* FindSkillInfo(uint32_t number)
    {
        ReportUnboundHook("SkillHost.FindSkillInfo");
        return nullptr;
    }
    // The timed-item bar: a skill is listed, or taken off (key -1: whatever its key).
    virtual void AddTimedSkill(CSkillInstance* skill) { ReportUnboundHook("SkillHost.AddTimedSkill"); }
    virtual void RemoveTimedSkill(CSkillInstance* skill, int64_t key)
    {
        ReportUnboundHook("SkillHost.RemoveTimedSkill");
    }
    // The application's effect list: the first node of that owner and effect number stops
    // (its alive flag 0). A null owner means the own craft.
    virtual void EndEffectNode(CNodeBase* owner, int32_t effectNumber)
    {
        ReportUnboundHook("SkillHost.EndEffectNode");
    }
    // The other characters of the scene with their last drawn screen positions.
    virtual void CollectPickCandidates(std::vector<SkillPickCandidate>& out)
    {
        ReportUnboundHook("SkillHost.CollectPickCandidates");
    }
    // The application's chat mode (1: the craft flies on without steering input).
    virtual void SetChatMode(int mode) { ReportUnboundHook("SkillHost.SetChatMode"); }
    // The walking avatar stands on a private-shop spot.
    virtual bool OnShopSpot()
    {
        ReportUnboundHook("SkillHost.OnShopSpot");
        return false;
    }
    // The own private-shop window closes.
    virtual void CloseBazaarWindow() { ReportUnboundHook("SkillHost.CloseBazaarWindow"); }
};
