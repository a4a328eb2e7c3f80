#pragma once
// The quest-completion check's view of the running client: the quest manager (the quest
// in progress, its monster counts, the success request), the own craft with its
// character record, item store and formation.
#include "core/services/QuestCompletion.h"

#include <vector>

class CQuestManager;
class CPlayerShip;

class CAppQuestCompletionHost : public CQuestCompletionHost {
public:
    CAppQuestCompletionHost(CQuestManager* quests, CPlayerShip* ship);

    bool CurrentQuest(QuestCompletionTerms& terms) override;
    int32_t PendingKillCount() override;
    bool FindOwnedItem(uint32_t itemNumber, OwnedItemView& item) override;
    uint16_t CarryCapacity() override;
    uint16_t CurrentMap() override;
    float PositionX() override;
    float PositionZ() override;
    const std::vector<FinishedQuestEntry>& FinishedQuests() override;
    bool InFormation() override;
    void RequestSuccess(int32_t questIndex, int32_t value) override;

private:
    CQuestManager* quests;
    CPlayerShip* ship;
    std::vector<FinishedQuestEntry> monsterCounts;  // of the quest in progress
};
