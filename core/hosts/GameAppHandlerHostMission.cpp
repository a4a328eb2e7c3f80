// The quest handlers' host on the running client: the quest manager's progress records and
// monster counts, the main interface's mission timer and notice images, the city frame's
// mission board, the mission window and the interface root's frame animations.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/NoticeImages.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/MissionWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"

namespace
{
constexpr int kNoticeFade = 1;
constexpr float kNoticePeriod = 8.0f;
constexpr float kNoticeHold = 2.0f;
constexpr int kBoardRows = 30;

CMissionWindow* MissionWindowOf()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->missionWindow.get() : nullptr;
}

CCityFrame* CityFrameOf(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}
}  // namespace

// Fame and the level reward make the completion worth the reward notice; the end cinema
// number is the quest's frame animation.
bool CGameAppHandlerHost::QuestFacts(uint32_t quest, QuestHandlerFacts* out) const
{
    const CQuestRecord* record = g_pQuestManager != nullptr ? g_pQuestManager->FindQuest(int32_t(quest)) : nullptr;
    if (record == nullptr)
        return false;
    *out = QuestHandlerFacts();
    std::snprintf(out->name, sizeof out->name, "%.*s", int(sizeof record->QUEST_NAME), record->QUEST_NAME);
    out->type = record->QUEST_TYPE;
    out->endType = record->QUEST_END_TYPE;
    out->timeLimitMinutes = record->TIME_LIMIT_IN_MINUTES;
    out->keepsStartText = record->QUEST_START_TYPE == 5;
    out->opensNewQuests = record->NEXT_QUEST_INDEX > 0;
    out->rewardNotice = record->C_PAY_EXPERIENCE != 0 || record->C_PAY_LEVEL != 0 || record->C_PAY_FAME != 0 ||
                        !record->C_PAY_ITEM.empty();
    out->frameAnimation = record->C_CINEMA_NUM;
    out->party = CQuestRecord::IsPartyQuest(*record);
    return true;
}

// The quest manager keeps each record's bytes as they came (the game entry's 40 bytes, or
// the start result's record) and its state apart.
bool CGameAppHandlerHost::FindQuestProgress(uint32_t quest, QuestProgressRecord* out) const
{
    const QuestProgress* progress =
        g_pQuestManager != nullptr ? g_pQuestManager->FindProgress(int32_t(quest)) : nullptr;
    if (progress == nullptr)
        return false;
    *out = QuestProgressRecord();
    std::memcpy(out, progress->record.data(), std::min(progress->record.size(), sizeof *out));
    out->state = progress->state;
    return true;
}

void CGameAppHandlerHost::StoreQuestProgress(const QuestProgressRecord& record)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->SetProgress(reinterpret_cast<const uint8_t*>(&record), sizeof record);
}

void CGameAppHandlerHost::RemoveQuestProgress(uint32_t quest)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->RemoveProgress(int32_t(quest));
}

void CGameAppHandlerHost::StartMissionTimer(int minutes, uint32_t start, const char* name)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->StartMissionTimer(minutes, int(start), name);
}

void CGameAppHandlerHost::StopMissionTimer()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->missionTimerRunning = 0;
}

// The board of the building whose NPC talks is refilled with that NPC's missions.
void CGameAppHandlerHost::RefreshMissionBoard()
{
    CCityFrame* frame = CityFrameOf(m_app);
    if (frame == nullptr || frame->selected == nullptr || g_pQuestManager == nullptr)
        return;
    g_pQuestManager->BuildNpcQuestList(int32_t(frame->selected->info.npcIndex));
}

// The board's current position is its selected row; none while it is closed or nothing is
// selected.
int CGameAppHandlerHost::MissionBoardPosition() const
{
    CCityFrame* frame = CityFrameOf(m_app);
    const CMissionBoardWindow* board = frame != nullptr ? frame->missionBoard.get() : nullptr;
    return board != nullptr && board->selectedRow >= 0 ? board->selectedRow : kBoardRows;
}

// The board's entry at a row loses its started mark.
void CGameAppHandlerHost::ClearMissionBoardEntry(int position)
{
    CCityFrame* frame = CityFrameOf(m_app);
    CMissionBoardWindow* board = frame != nullptr ? frame->missionBoard.get() : nullptr;
    if (board != nullptr && position >= 0 && position < CMissionBoardWindow::kMaxMissions)
        board->started[position] = 0;
}

void CGameAppHandlerHost::RequestQuestSuccess(uint32_t quest, uint32_t value)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->RequestSuccess(int32_t(quest), value);
}

void CGameAppHandlerHost::ShowQuestResult(bool success, uint32_t quest)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->ShowQuestResult(success, int32_t(quest));
}

// While the mission window asks for a nation, an enter answer enters no building.
bool CGameAppHandlerHost::MissionNationChoiceMode() const
{
    const CMissionWindow* window = MissionWindowOf();
    return window != nullptr && window->nationChoiceMode != 0;
}

void CGameAppHandlerHost::SetMissionNationChoice(int open, float halvoren, float kestrima)
{
    if (CMissionWindow* window = MissionWindowOf())
        window->SetMission(open, halvoren, kestrima);
}

void CGameAppHandlerHost::ResetMissionSelection(bool advance)
{
    CMissionWindow* window = MissionWindowOf();
    if (window == nullptr)
        return;
    const int before = window->selectedRow;
    window->ResetSelection();
    if (advance) {
        window->selectedRow = before + 1;
        window->refreshOnRender = 1;
    }
}

void CGameAppHandlerHost::ShowQuestNoticeImage(int index, int actionFlag, uint32_t parameter)
{
    if (g_pNoticeImages != nullptr)
        g_pNoticeImages->Show(index, actionFlag, int(parameter), 0, 0, kNoticeFade, kNoticePeriod, kNoticeHold);
}

// A quest that ended leaves the character window's mission page without details.
void CGameAppHandlerHost::RefreshCharacterMissionDetails()
{
    if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow != nullptr)
        g_pMainInterface->characterInfoWindow->ShowMissionDetails(-1);
}

void CGameAppHandlerHost::PlayQuestFrameAnimation(int number)
{
    if (m_app.interfaceRoot == nullptr)
        return;
    char name[24];
    std::snprintf(name, sizeof name, "%d.tex", number);
    m_app.interfaceRoot->PlayFrameAnimation(0, name, nullptr, 0, 1);
    m_app.interfaceRoot->RestoreFrameAnimation();
}

void CGameAppHandlerHost::AppendQuestMonsterCount(uint32_t quest, uint32_t monster, int32_t count)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->AppendMonsterCount(int32_t(quest), int32_t(monster), count);
}

void CGameAppHandlerHost::UpdateQuestMonsterCount(uint32_t quest, uint32_t monster, int32_t count)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->UpdateMonsterCount(int32_t(quest), int32_t(monster), count);
}

void CGameAppHandlerHost::RemoveQuestMonsterCounts(uint32_t quest)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->RemoveMonsterCounts(int32_t(quest));
}

uint32_t CGameAppHandlerHost::CheckQuestCompletionNow()
{
    const int32_t quest = m_app.CheckQuestCompletion(0);
    return quest > 0 ? uint32_t(quest) : 0;
}

void CGameAppHandlerHost::RequestQuestCompletionNow()
{
    m_app.RequestQuestCompletion(0);
}

// Entering a map: the mission whose start area lies there is offered, the one whose
// meeting area lies there is checked, and the window's details are rebuilt.
void CGameAppHandlerHost::MissionOfferForMap(uint16_t map)
{
    CMissionWindow* window = MissionWindowOf();
    if (window == nullptr || g_pQuestManager == nullptr)
        return;
    if (const CQuestRecord* offered = g_pQuestManager->FindQuestByStartAreaMap(map)) {
        window->pendingOffer = 1;
        window->pendingOfferQuest = offered;
    }
    if (g_pQuestManager->FindQuestByMeetAreaMap(map) != nullptr)
        window->completionCheckPending = 1;
    window->refreshOnRender = 1;
}

void CGameAppHandlerHost::MarkQuestAreasOfMap(uint16_t map)
{
    MissionOfferForMap(map);
}
