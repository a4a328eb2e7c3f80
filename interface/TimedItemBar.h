#pragma once
// The bar of running timed skills and items.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and keeps the list of running skills; its time texts and drawing come with its own
// window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>
#include <vector>

class CTimedItemBar : public CTracedWindow
{
public:
    explicit CTimedItemBar(CNodeBase* parent = nullptr);
    ~CTimedItemBar() override;

    // A running skill listed by its number, its skill kind and the key its owner's record
    // gives (the owner's character number).
    struct SkillEntry {
        uint32_t skillNumber;
        int32_t skillKind;
        int64_t key;
    };
    // Lists a skill unless its kind is 0 (passive) or 1 (instant).
    void AddSkill(uint32_t skillNumber, int32_t skillKind, int64_t key);
    // Takes off the first entry of the skill's base number (the level digit aside); a key
    // other than 0 and -1 must match the entry's too. Nothing when none matches.
    void RemoveSkill(uint32_t skillNumber, int64_t key);
    const std::vector<SkillEntry>& Skills() const { return skills; }

private:
    std::vector<SkillEntry> skills;
};
