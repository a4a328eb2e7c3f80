#include "core/hosts/AppQuestCompletionHost.h"

#include "core/services/ParamFactorRules.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "units/PlayerShip.h"
#include "world/UnboundHook.h"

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

// The kills the quest in progress still lacks: for each monster need, what its count (the
// first entry of that monster in the quest manager's list) is short of.
int32_t CAppQuestCompletionHost::PendingKillCount()
{
    const CQuestRecord* quest = quests != nullptr ? quests->CurrentQuest() : nullptr;
    if (quest == nullptr)
        return 0;
    const int32_t number = quests->CurrentQuestNumber();
    int64_t pending = 0;
    for (const QuestItemCount& need : quest->C_REQ_MONSTER) {
        int32_t counted = 0;
        for (const QuestMonsterCount& entry : quests->MonsterCounts())
            if (entry.questNumber == number && entry.monsterNumber == need.number) {
                counted = entry.count;
                break;
            }
        if (counted < need.count)
            pending += int64_t(need.count) - counted;
    }
    return pending > 2147483647 ? 2147483647 : int32_t(pending);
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

// The carry capacity of the own character record's stat parts with the gear's share.
uint16_t CAppQuestCompletionHost::CarryCapacity()
{
    if (ship == nullptr)
        return 0;
    const StatBlock& parts = ship->character.totalStats;
    const CharacterStatParts stats = {int16_t(parts.values[0]), int16_t(parts.values[1]),
                                      int16_t(parts.values[2]), int16_t(parts.values[3]),
                                      int16_t(parts.values[4]), int16_t(parts.values[5])};
    const int32_t capacity = ::CarryCapacity(stats);
    return capacity < 0 ? 0 : capacity > 0xFFFF ? 0xFFFF : uint16_t(capacity);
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

// The member word of the own craft's formation: set once a member has been added.
bool CAppQuestCompletionHost::InFormation()
{
    return ship != nullptr && ship->formation != nullptr && ship->formation->inFormation != 0;
}

void CAppQuestCompletionHost::RequestSuccess(int32_t questIndex, int32_t value)
{
    if (quests != nullptr)
        quests->RequestSuccess(questIndex, uint32_t(value));
}
