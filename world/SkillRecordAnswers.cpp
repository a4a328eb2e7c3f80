/*
 * Answers the effect list's record questions from item records found through one stored lookup.
 * AnswerSkillRecordsFrom stores that lookup and binds the four hooks, and each question then
 * fetches its record afresh.
 */
#include "world/SkillRecordAnswers.h"

#include "gamedata/InfoRecords.h"
#include "world/SkillEffectList.h"

namespace {

const ItemInfo* (*g_lookup)(int32_t) = nullptr;

const ItemInfo* Record(int32_t skill) { return g_lookup != nullptr ? g_lookup(skill) : nullptr; }

bool EffectNumberOf(int32_t skill, int32_t* out)
{
    // Without a record *out stays untouched, so the caller must test the result before reading it.
    const ItemInfo* item = Record(skill);
    if (item == nullptr)
        return false;
    *out = static_cast<int32_t>(item->modelNumber);
    return true;
}

int32_t SkillKindOf(int32_t skill)
{
    const ItemInfo* item = Record(skill);
    // -1 keeps a missing record from matching the kind 4 that RemoveKind4SkillEffects looks for.
    return item != nullptr ? item->skillKind : -1;
}

int32_t TimedWordOf(int32_t skill)
{
    const ItemInfo* item = Record(skill);
    return item != nullptr ? item->activityTime : 0;
}

bool HasDesiredParam144(int32_t skill)
{
    const ItemInfo* item = Record(skill);
    if (item == nullptr)
        return false;
    for (const ItemOption& option : item->options)
        if (option.code == 144)
            return true;
    return false;
}

}  // namespace

void AnswerSkillRecordsFrom(const ItemInfo* (*lookup)(int32_t itemNumber))
{
    // A null lookup still binds the hooks, which then give their no-record answers.
    g_lookup = lookup;
    SkillRecordAnswers& a = CSkillEffectList::answers;
    a.effectNumber = EffectNumberOf;
    a.skillKind = SkillKindOf;
    a.timedWord = TimedWordOf;
    a.desiredParam144 = HasDesiredParam144;
    CheckHooksBound(a.effectNumber, a.skillKind, a.timedWord, a.desiredParam144);
}
