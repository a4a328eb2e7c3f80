#pragma once
// The field server's quest bodies, as their handlers read them, with the 40-byte progress
// record as it travels (the quest manager keeps its own copy of the bytes). Portable: no
// Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct QuestProgressRecord
{
    uint32_t questIndex;
    uint8_t state;                      // 1 in progress, 2 completed
    uint8_t reserved5[3];
    uint32_t startTime;                 // server time in seconds, 0 none
    uint8_t reserved12[4];
    char text[24];                      // a name kept for some quests
};
struct MsgFcQuestRequestStartResult
{
    uint32_t questIndex;
    uint8_t result;                     // 1 started
    uint8_t reserved5[11];
    char text[24];
    float ratios[2];                    // the two nations' shares of characters, percent
};
struct MsgFcQuestRequestSuccessResult { uint32_t questIndex; uint32_t result; uint8_t reserved8[4]; };
struct MsgFcQuestRequestSuccessCheckResult { uint32_t questIndex; uint8_t reserved4[8]; };
struct MsgFcQuestPutAllQuest { float ratios[2]; uint32_t count; };
using MsgFcQuestPutAllQuestRecord = QuestProgressRecord;
struct MsgFcQuestDiscardQuestOk { uint32_t questIndex; uint32_t result; };   // 1 discarded
// A quest's monster count as it travels (the manager keeps quest, count, monster).
struct QuestMonsterCountRecord
{
    uint32_t questIndex;
    uint32_t monsterNumber;
    int32_t count;
};
struct MsgFcQuestPutAllQuestMonsterCount { uint32_t count; };
using MsgFcQuestPutAllQuestMonsterCountRecord = QuestMonsterCountRecord;
using MsgFcQuestUpdateMonsterCount = QuestMonsterCountRecord;
#pragma pack(pop)

static_assert(sizeof(QuestProgressRecord) == 40 && offsetof(QuestProgressRecord, startTime) == 8 &&
                  offsetof(QuestProgressRecord, text) == 16, "quest progress record");
static_assert(sizeof(MsgFcQuestRequestStartResult) == 48 && offsetof(MsgFcQuestRequestStartResult, text) == 16 &&
                  offsetof(MsgFcQuestRequestStartResult, ratios) == 40, "start result");
static_assert(sizeof(MsgFcQuestPutAllQuest) == 12 && offsetof(MsgFcQuestPutAllQuest, count) == 8, "all quests");
static_assert(sizeof(QuestMonsterCountRecord) == 12 && offsetof(QuestMonsterCountRecord, count) == 8,
              "monster count");

// What the quest handlers read of a quest definition (the host fills it from the table).
struct QuestHandlerFacts
{
    char name[40] = {};
    uint8_t type = 0;                  // 2: leaves no progress record when completed
    uint8_t endType = 0;               // 0 completes on start, 3 timed, 4 the nation choice
    int32_t timeLimitMinutes = 0;      // 0 none
    bool keepsStartText = false;       // the start result's text goes into the record
    bool opensNewQuests = false;       // completing it makes new quests available
    bool rewardNotice = false;         // a reward worth the notice image
    int32_t frameAnimation = 0;        // 0 none
    bool party = false;
};
