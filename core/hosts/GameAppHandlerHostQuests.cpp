// The handlers' host on the game rules' experience table, the quest manager and the items
// the own craft wears.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include <cstdio>

#include "core/services/ParamFactorTables.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "units/PlayerShip.h"

namespace
{
// The total-gear stat the handlers compare with an item's demand is the sixth (agility).
constexpr int kComparedStat = 5;
}  // namespace

double CGameAppHandlerHost::ExperienceForLevel(int level) const
{
    return ::ExperienceForLevel(level);
}

// The quest in progress and its completion kind (how the quest ends; 2 is reached by a level
// change), or -1 without one. The quest is named by its number in the quest table.
int CGameAppHandlerHost::CurrentQuestCompletionKind(int* quest, bool* partyQuest) const
{
    const CQuestManager* quests = g_pQuestManager;
    const CQuestRecord* current = quests != nullptr ? quests->CurrentQuest() : nullptr;
    if (current == nullptr)
        return -1;
    *quest = quests->CurrentQuestNumber();
    *partyQuest = CQuestRecord::IsPartyQuest(*current);
    return current->QUEST_END_TYPE;
}

void CGameAppHandlerHost::RequestQuestSuccessCheck(int quest)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->RequestSuccessCheck(quest, 0);
}

void CGameAppHandlerHost::ClearQuestProgress()
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->ClearProgress();
}

void CGameAppHandlerHost::RebuildNewQuestList()
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->RebuildNewQuestList();
}

// The worn item's demand comes from its effective record (enchants and rare options
// included).
bool CGameAppHandlerHost::EquippedItemAt(int position, EquippedItemInfo* out) const
{
    CItemStore* store = m_app.ship != nullptr ? m_app.ship->itemStore.get() : nullptr;
    CItemInstance* item = store != nullptr ? store->ItemAtPosition(position) : nullptr;
    const ItemInfo* info = item != nullptr ? item->GetRealInfo() : nullptr;
    if (info == nullptr)
        return false;
    out->uniqueNumber = item->uniqueNumber;
    out->windowPosition = item->windowPosition;
    out->requiredStat = info->requiredStats[kComparedStat];
    return true;
}

// The map's record names the quest that opens it; a map number this client lacks answers -1
// without ending anything (it comes from a server message).
int CGameAppHandlerHost::MapRequiredQuestName(uint16_t map, char* out, int size) const
{
    const MapInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->FindMapInfo(map) : nullptr;
    if (info == nullptr)
        return -1;
    const CQuestRecord* quest =
        g_pQuestManager != nullptr ? g_pQuestManager->FindQuest(int32_t(info->requiredQuest)) : nullptr;
    if (quest == nullptr)
        return 0;
    if (out != nullptr && size > 0)
        std::snprintf(out, size_t(size), "%.*s", int(sizeof quest->QUEST_NAME), quest->QUEST_NAME);
    return 1;
}
