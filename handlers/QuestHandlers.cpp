// The quest handlers: they keep the quest manager's progress records and monster counts
// in step with the field server, refresh the mission window and the city's mission board,
// run the mission timer and the client's completion check. Every step goes through the
// handler host; bodies are read through the checked reader. Portable.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/QuestBodies.h"
#include "handlers/ServerHandlers.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kQuestNoticeColour = 0xFFB4FF;
// Compared with a quest's endType and also with the kind CurrentQuestCompletionKind returns, so
// both must use the same numbering.
constexpr int kNationEnd = 4;
constexpr int kStartsDone = 0;
constexpr int kBoardRows = 30;
constexpr int kHelpTipLevel = 6;
constexpr int kQuestHelpTip = 25;
}  // namespace

namespace Handlers
{

// Takes one of two paths. A quest that already has a record is set back in progress and the
// handler ends there, without a board refresh, completion request, nation choice or help tip. A
// quest without one gets a fresh record and goes through all the later steps.
void OnQuestRequestStartResult(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestRequestStartResult msg;
    if (!CBodyReader(body, length).Read(&msg) || msg.result != 1)
        return;
    QuestHandlerFacts quest;
    if (!host.QuestFacts(msg.questIndex, &quest))
        return;
    QuestProgressRecord record = {};
    if (host.FindQuestProgress(msg.questIndex, &record)) {
        // A record from the game entry is started again as it is: its start time and kept
        // text stay, so that the mission timer goes on from the quest's own start.
        record.questIndex = msg.questIndex;
        record.state = 1;
        host.StoreQuestProgress(record);
        if (quest.timeLimitMinutes != 0)
            host.StartMissionTimer(quest.timeLimitMinutes, record.startTime, quest.name);
        return;
    }
    record.questIndex = msg.questIndex;
    record.state = 1;
    if (quest.keepsStartText)
        CopyFieldText(record.text, msg.text);
    // Stored ahead of the board refresh and the completion request, so both work with a quest that
    // is already in progress.
    host.StoreQuestProgress(record);
    const int state = host.GameState();
    // In states 8 and 9 a missing interface root or city frame ends the handler, which also skips
    // the completion request, timer and help tip; the record is already stored by then. Other
    // states go on without this check.
    if (state == 8 || state == 9) {
        if (!host.HasInterfaceRoot() || !host.HasCityFrame())
            return;
        host.RefreshMissionBoard();
    }
    // A quest with endType 0 has no task to wait for: its completion is requested at once, and
    // OnQuestRequestSuccessResult then marks it completed. For endType 4 the two shares are handed
    // over in reverse order, ratios[1] first, as in OnQuestPutAllQuest.
    if (quest.endType == kStartsDone)
        host.RequestQuestSuccess(msg.questIndex, 0);
    else if (quest.endType == kNationEnd)
        host.SetMissionNationChoice(1, msg.ratios[1], msg.ratios[0]);
    // The fresh record holds no start time, so 0 is passed; the restart path above passes the
    // stored time instead.
    if (quest.timeLimitMinutes != 0)
        host.StartMissionTimer(quest.timeLimitMinutes, 0, quest.name);
    const CharacterRecord* own = host.OwnRecord();
    if (own != nullptr && own->level < kHelpTipLevel)
        host.ShowHelpTip(kQuestHelpTip, host.ScreenWidth() / 2 - 220, 130);
}

// Nothing is changed unless both the interface root and the city frame exist. Any result other
// than 0 counts as success.
void OnQuestRequestSuccessResult(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestRequestSuccessResult msg;
    if (!CBodyReader(body, length).Read(&msg))
        return;
    if (!host.HasInterfaceRoot() || !host.HasCityFrame())
        return;
    // A refusal leaves the progress record, timer and monster counts as they were, so the quest
    // stays in progress.
    if (msg.result == 0) {
        host.ShowQuestResult(false, msg.questIndex);
        host.RebuildNewQuestList();
        return;
    }
    // Only positions 0 to 29 name a board row; anything else, such as -1, clears nothing.
    const int position = host.MissionBoardPosition();
    if (position >= 0 && position < kBoardRows)
        host.ClearMissionBoardEntry(position);
    QuestHandlerFacts quest;
    // A quest without a definition is still recorded as completed; only the steps that depend on
    // its facts are skipped.
    const bool known = host.QuestFacts(msg.questIndex, &quest);
    if (known && quest.timeLimitMinutes != 0)
        host.StopMissionTimer();
    if (known && quest.type == 2) {
        host.RemoveQuestProgress(msg.questIndex);
    } else {
        // The record is set to completed, or made when there is none: an existing one keeps
        // its start time and kept text.
        QuestProgressRecord record = {};
        host.FindQuestProgress(msg.questIndex, &record);
        record.questIndex = msg.questIndex;
        record.state = 2;
        host.StoreQuestProgress(record);
        if (known && quest.endType == kNationEnd)
            host.SetMissionNationChoice(0, 0.0f, 0.0f);
        else if (known && quest.rewardNotice)
            host.ShowQuestNoticeImage(0, 0, 0);
    }
    // Must follow the record change above, or the board would be redrawn from the old state.
    host.RefreshMissionBoard();
    host.ShowQuestResult(true, msg.questIndex);
    host.RefreshCharacterMissionDetails();
    if (known && quest.type == 1 && quest.opensNewQuests)
        host.RebuildNewQuestList();
    if (known && quest.frameAnimation != 0)
        host.PlayQuestFrameAnimation(quest.frameAnimation);
    host.ResetMissionSelection(known && quest.endType == kStartsDone);
    host.RemoveQuestMonsterCounts(msg.questIndex);
    host.RebuildNewQuestList();
}

void OnQuestRequestSuccessCheckResult(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestRequestSuccessCheckResult msg;
    if (!CBodyReader(body, length).Read(&msg))
        return;
    host.ShowQuestNoticeImage(0, 1, msg.questIndex);
}

// The body is a 12-byte head followed by 40-byte records. With a count of 5 in a 92-byte body,
// only (92 - 12) / 40 = 2 records are read.
void OnQuestPutAllQuest(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcQuestPutAllQuest head;
    if (!reader.Read(&head))
        return;
    // The count is bounded by the records the body holds.
    const int records = reader.RecordCount(sizeof head, sizeof(QuestProgressRecord), int64_t(int32_t(head.count)));
    for (int i = 0; i < records; ++i) {
        QuestProgressRecord record;
        if (!reader.ReadRecord(sizeof head, i, &record))
            break;
        // The text comes straight from the body and may fill all 24 bytes, so the last one is
        // forced to zero, leaving at most 23 characters.
        record.text[sizeof record.text - 1] = 0;
        host.StoreQuestProgress(record);
        QuestHandlerFacts quest;
        // Completed quests start no timer. A running one resumes from its stored start time rather
        // than from now.
        if (record.state == 1 && host.QuestFacts(record.questIndex, &quest) && quest.timeLimitMinutes != 0)
            host.StartMissionTimer(quest.timeLimitMinutes, record.startTime, quest.name);
    }
    // Comes after the loop so that the completion check sees every stored record.
    host.RequestQuestCompletionNow();
    int current = 0;
    bool party = false;
    if (host.CurrentQuestCompletionKind(&current, &party) == kNationEnd)
        host.SetMissionNationChoice(1, head.ratios[1], head.ratios[0]);
}

// The record is removed even when the quest has no definition or the city frame is absent; the
// message and timer stop need the definition.
void OnQuestDiscardQuestOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestDiscardQuestOk msg;
    if (!CBodyReader(body, length).Read(&msg) || msg.result != 1)
        return;
    QuestHandlerFacts quest;
    if (host.QuestFacts(msg.questIndex, &quest)) {
        char line[80];
        // The precision stops the read at 40 bytes if the name fills its field without a
        // terminator. The longest line is 1 + 40 + 21 = 62 characters, which fits the buffer.
        std::snprintf(line, sizeof line, "[%.40s] has been cancelled.", quest.name);
        host.AddMessage(line, kQuestNoticeColour, 0);
        host.ResetMissionSelection(false);
        if (quest.timeLimitMinutes != 0)
            host.StopMissionTimer();
    }
    host.RemoveQuestProgress(msg.questIndex);
    if (host.HasInterfaceRoot() && host.HasCityFrame()) {
        host.RefreshMissionBoard();
        host.RefreshCharacterMissionDetails();
        host.RemoveQuestMonsterCounts(msg.questIndex);
    }
}

// A 4-byte head precedes 12-byte entries, so a 28-byte body holds two. Completion is requested
// once, after the last entry is appended.
void OnQuestPutAllQuestMonsterCount(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcQuestPutAllQuestMonsterCount head;
    if (!reader.Read(&head))
        return;
    const int records = reader.RecordCount(sizeof head, sizeof(QuestMonsterCountRecord), int64_t(int32_t(head.count)));
    for (int i = 0; i < records; ++i) {
        QuestMonsterCountRecord entry;
        if (!reader.ReadRecord(sizeof head, i, &entry))
            break;
        host.AppendQuestMonsterCount(entry.questIndex, entry.monsterNumber, entry.count);
    }
    host.RequestQuestCompletionNow();
}

void OnQuestUpdateMonsterCount(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestUpdateMonsterCount msg;
    if (!CBodyReader(body, length).Read(&msg))
        return;
    host.UpdateQuestMonsterCount(msg.questIndex, msg.monsterNumber, msg.count);
    // The new count must be stored first, since this check is what notices that it finished a
    // quest; 0 means none is finished.
    const uint32_t done = host.CheckQuestCompletionNow();
    if (done == 0)
        return;
    int current = 0;
    bool party = false;
    host.CurrentQuestCompletionKind(&current, &party);
    // A party quest is passed on for a further check before any notice appears, while others show
    // the notice immediately, with 0 in place of the quest index.
    if (party)
        host.RequestQuestSuccessCheck(int(done));
    else
        host.ShowQuestNoticeImage(0, 1, 0);
}

}  // namespace Handlers
