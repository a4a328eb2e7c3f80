#include "core/AppQuestCompletionHost.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "units/PlayerShip.h"

CAppQuestCompletionHost::CAppQuestCompletionHost(CQuestManager* questManager, CPlayerShip* ownShip)
    : quests(questManager), ship(ownShip)
{
}

// The terms of the quest in progress by role: the item needs with a source are the end
// items, C_REQ_ITEM the kept items, the monster needs the counts to reach, the meeting
// area the end place (its y is the z coordinate).
bool CAppQuestCompletionHost::CurrentQuest(QuestCompletionTerms& terms)
{
    const CQuestRecord* quest = quests != nullptr ? quests->CurrentQuest() : nullptr;
    if (quest == nullptr)
        return false;
    terms = QuestCompletionTerms();
    terms.questIndex = quests->CurrentQuestNumber();
    terms.completionKind = quest->QUEST_END_TYPE;
    for (const QuestItemSource& source : quest->itemSources)
        terms.endItems.push_back({uint32_t(source.item), source.count});
    for (const QuestItemCount& kept : quest->C_REQ_ITEM)
        terms.keptItems.push_back({uint32_t(kept.number), kept.count});
    for (const QuestItemCount& monster : quest->C_REQ_MONSTER)
        terms.prerequisites.push_back({monster.number, monster.count});
    terms.killRequirement = quest->C_REQ_DEAD_BY_MONSTER;
    terms.endMap = quest->C_REQ_MEET_MAP_AREA.mapIndex;
    terms.endX = quest->C_REQ_MEET_MAP_AREA.x;
    terms.endZ = quest->C_REQ_MEET_MAP_AREA.y;
    terms.endRadius = quest->C_REQ_MEET_MAP_AREA.radius;
    terms.forbidWordA = quest->BI_QUEST_ATTRI_IS_CITYWAR;
    terms.forbidWordB = quest->BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER;
    terms.partyQuest = CQuestRecord::IsPartyQuest(*quest);
    return true;
}

// The main interface keeps no pending-kill count yet.
int32_t CAppQuestCompletionHost::PendingKillCount()
{
    return 0;
}

bool CAppQuestCompletionHost::FindOwnedItem(uint32_t itemNumber, OwnedItemView& item)
{
    CItemStore* store = ship != nullptr ? ship->itemStore.get() : nullptr;
    CItemInstance* held = store != nullptr ? store->FindByItemNumber(itemNumber) : nullptr;
    if (held == nullptr)
        return false;
    const ItemInfo* record = held->GetItemInfo();
    item.kind = record != nullptr ? record->kind : held->kind;
    item.count = held->count;
    return true;
}

// The own character's record is not kept yet.
uint16_t CAppQuestCompletionHost::CarryCapacity()
{
    return 0;
}

uint16_t CAppQuestCompletionHost::CurrentMap()
{
    return ship != nullptr ? ship->mapIndex : 0;
}

float CAppQuestCompletionHost::PositionX()
{
    return ship != nullptr ? ship->position[0] : 0.0f;
}

float CAppQuestCompletionHost::PositionZ()
{
    return ship != nullptr ? ship->position[2] : 0.0f;
}

const std::vector<FinishedQuestEntry>& CAppQuestCompletionHost::FinishedQuests()
{
    monsterCounts.clear();
    const int32_t current = quests != nullptr ? quests->CurrentQuestNumber() : 0;
    if (current != 0) {
        for (const QuestMonsterCount& count : quests->MonsterCounts()) {
            if (count.questNumber == current)
                monsterCounts.push_back({count.monsterNumber, count.count});
        }
    }
    return monsterCounts;
}

// The own craft keeps no formation record yet.
bool CAppQuestCompletionHost::InFormation()
{
    return false;
}

void CAppQuestCompletionHost::RequestSuccess(int32_t questIndex, int32_t value)
{
    if (quests != nullptr)
        quests->RequestSuccess(questIndex, uint32_t(value));
}
