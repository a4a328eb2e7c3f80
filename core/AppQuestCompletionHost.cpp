#include "core/AppQuestCompletionHost.h"

#include "gamedata/QuestManager.h"
#include "units/PlayerShip.h"

CAppQuestCompletionHost::CAppQuestCompletionHost(CQuestManager* questManager, CPlayerShip* ownShip)
    : quests(questManager), ship(ownShip)
{
}

// The manager holds no quest in progress until the quest table is loaded into it.
bool CAppQuestCompletionHost::CurrentQuest(QuestCompletionTerms&)
{
    return false;
}

// The main interface keeps no pending-kill count yet.
int32_t CAppQuestCompletionHost::PendingKillCount()
{
    return 0;
}

// No item store is kept yet: nothing is owned.
bool CAppQuestCompletionHost::FindOwnedItem(uint32_t, OwnedItemView&)
{
    return false;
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
    return finished;
}

// The own craft keeps no formation record yet.
bool CAppQuestCompletionHost::InFormation()
{
    return false;
}

// The manager has no success request to send yet.
void CAppQuestCompletionHost::RequestSuccess(int32_t, int32_t)
{
    (void)quests;
}
