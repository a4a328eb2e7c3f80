#pragma once
// What the own skills need of the application beyond the own craft: the game-info records
// of skills, the timed-item bar, the effect list's nodes, the other characters as the last
// frame drew them (for a target pick), the chat mode and the private-shop windows. The
// client binds it to its components; tests bind it to recorders. No operation has a
// default, so a host that leaves one out does not compile. Portable: no Windows header.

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
    virtual const ItemInfo* FindSkillInfo(uint32_t number) = 0;
    // The timed-item bar: a skill is listed, or taken off (key -1: whatever its key).
    virtual void AddTimedSkill(CSkillInstance* skill) = 0;
    virtual void RemoveTimedSkill(CSkillInstance* skill, int64_t key) = 0;
    // The application's effect list: the first node of that owner and effect number stops
    // (its alive flag 0). A null owner means the own craft.
    virtual void EndEffectNode(CNodeBase* owner, int32_t effectNumber) = 0;
    // The other characters of the scene with their last drawn screen positions.
    virtual void CollectPickCandidates(std::vector<SkillPickCandidate>& out) = 0;
    // The application's chat mode (1: the craft flies on without steering input).
    virtual void SetChatMode(int mode) = 0;
    // The walking avatar stands on a private-shop spot.
    virtual bool OnShopSpot() = 0;
    // The own private-shop window closes.
    virtual void CloseBazaarWindow() = 0;
};
