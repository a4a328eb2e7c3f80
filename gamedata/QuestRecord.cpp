/*
 * Sets a mission record to its blank state and copies one whole. Both the constructor and the
 * script parser rely on Reset, so a value given here is what a script that leaves the field out
 * ends up with.
 */
#include "gamedata/QuestRecord.h"

#include <cstring>

namespace {

// Any value from 0 up passes; the parser writes the same upper bound for an open range such as
// (5~).
const QuestRange kOpenRange = {0, kQuestRangeUnlimited};

}  // namespace

void QuestNpcInfo::Clear()
{
    NPC_INDEX = 0;
    std::memset(NPC_NAME, 0, sizeof NPC_NAME);
    PRE_TALK.Clear();
    MID_TALK.Clear();
    FAIL_TALK.Clear();
    SUCCESS_TALK.Clear();
}

// Scalar fields have no initialiser of their own, so a field added to the record must be added
// here as well.
void CQuestRecord::Reset(CQuestRecord& r)
{
    r.QUEST_INDEX = 0;
    std::memset(r.QUEST_NAME, 0, sizeof r.QUEST_NAME);
    r.QUEST_KIND = r.QUEST_TYPE = r.QUEST_START_TYPE = r.QUEST_END_TYPE = r.QUEST_PARTY_MEMBERS = 0;
    r.QUEST_NPC_INFO.Clear();
    r.DESCRIPTION.Clear();
    r.EVENT_MAP = 0;
    r.NEXT_QUEST_INDEX = r.PARTY_QUEST_MEMBER_COUNT = 0;
    r.DROP_ITEM_TO_ALL_ATTACK_CHARACTER = 0;
    r.TIME_LIMIT_IN_MINUTES = 0;
    // Starts at 1, unlike the flags around it: a script has to write FALSE to clear it.
    r.DISCARDABLE_QUEST = 1;
    r.BI_QUEST_ATTRI_IS_CITYWAR = r.BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER = 0;
    r.S_REQ_UNIT_KIND = 0;
    r.S_REQ_LEVEL = r.S_REQ_ATTACK_PART = r.S_REQ_DEFENSE_PART = r.S_REQ_FUEL_PART = kOpenRange;
    r.S_REQ_SOUL_PART = r.S_REQ_SHIELD_PART = r.S_REQ_DODGE_PART = kOpenRange;
    r.S_REQ_QUEST_INDEX.clear();
    r.S_REQ_RECV_QUEST_INDEX.clear();
    r.S_REQ_ITEM.clear();
    r.S_REQ_GUILD = 0;
    r.S_REQ_INFLUENCE_TYPE = 255;
    // All zeros here, whereas an area the parser reads without coordinates holds -1 in x, y and
    // radius.
    r.S_REQ_START_AREA = {0, 0, 0, 0};
    r.S_PAY_ITEM.clear();
    r.S_DEL_ITEM.clear();
    r.S_START_MAP_INDEX = 0;
    r.S_START_PARTY_WARP_FLAG = 0;
    r.C_REQ_ITEM.clear();
    r.itemSources.clear();
    r.C_REQ_MEET_NPC_INFO.Clear();
    r.C_REQ_MEET_OBJ_INDEX = 0;
    r.C_REQ_MEET_OBJ_AREA = {0, 0, 0, 0};
    r.C_REQ_DEAD_BY_MONSTER = 0;
    r.C_REQ_MEET_MAP_AREA = {0, 0, 0, 0};
    r.C_REQ_MONSTER.clear();
    r.C_DEL_ITEM.clear();
    r.C_PAY_ITEM.clear();
    r.C_RANDOM_PAY_ITEM.clear();
    r.C_MIX_ITEM.clear();
    r.C_PAY_BONUS_STAT = 0;
    r.C_PAY_FAME = r.C_PAY_STATUS = 0;
    r.C_PAY_LEVEL = 0;
    r.C_PAY_EXPERIENCE = 0;
    r.C_PAY_WARP_MAP_INDEX = 0;
    r.C_PAY_PROPENSITY = r.C_CINEMA_NUM = r.C_PAY_INFLUENCE_TYPE = 0;
    r.monsterDrops.clear();
    r.characterDrops.clear();
}

std::unique_ptr<CQuestRecord> CQuestRecord::Clone(const CQuestRecord& record)
{
    // The copy constructor duplicates lists and texts, so the clone shares no storage with its
    // source.
    return std::unique_ptr<CQuestRecord>(new CQuestRecord(record));
}
