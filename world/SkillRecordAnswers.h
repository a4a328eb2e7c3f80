#pragma once
// The skill effect list's record questions answered from the game's item records: the
// effect number (offset 216), the skill kind (196), the timed-skill word (the activity
// time, 180) and the four desired-parameter codes (112..136). Portable: the records come
// through a lookup the application gives (its game-info cache).
#include <cstdint>

struct ItemInfo;

// Points CSkillEffectList::answers at item records found by `lookup` (null: every
// question finds no record).
void AnswerSkillRecordsFrom(const ItemInfo* (*lookup)(int32_t itemNumber));
