// The client-side check whether the quest in progress meets its end conditions, so
// that the client asks the server for completion only then. The check reads the quest
// definition, the inventory, the own craft and the quest manager; all of that comes in
// through CQuestCompletionHost, which the application implements over its live objects.
// Portable: no Windows header.
#pragma once

#include <cstdint>
#include <vector>

// The end conditions of one quest definition, by role.
struct QuestCompletionTerms {
    struct ItemNeed {
        uint32_t itemNumber;
        int32_t count;
    };
    // A monster need of the quest: {monster number, count}.
    struct Prerequisite {
        int32_t questIndex;  // the monster number
        int32_t value;       // the count its kill count must reach
    };

    int32_t questIndex = 0;
    uint8_t completionKind = 0;          // 3: kill count; 4: never on the client
    std::vector<ItemNeed> endItems;      // first two words of the 28-byte end-item entries
    std::vector<ItemNeed> keptItems;     // the 8-byte kept-item entries
    float minCarryCapacity = 0.0f;
    int32_t killRequirement = 0;         // non-zero: pending kills must remain
    int32_t endMap = 0;                  // 0 = any map
    int32_t endX = -1;                   // -1 = not set
    int32_t endZ = -1;
    int32_t endRadius = -1;
    std::vector<Prerequisite> prerequisites;
    int32_t forbidWordA = 0;             // both non-zero: never completed on the client
    int32_t forbidWordB = 0;
    bool partyQuest = false;
};

// An owned item as the check needs it.
struct OwnedItemView {
    uint8_t kind;    // the item kind of its record
    int32_t count;
};

// A monster count of the quest in progress, as the quest manager keeps it: {monster
// number, count so far}.
struct FinishedQuestEntry {
    int32_t questIndex;
    int32_t value;
};

class CQuestCompletionHost {
public:
    virtual ~CQuestCompletionHost() = default;

    // The terms of the first quest in progress; false when none is in progress.
    virtual bool CurrentQuest(QuestCompletionTerms& terms) = 0;
    // The main interface's pending-kill count.
    virtual int32_t PendingKillCount() = 0;
    // The first owned item of that number; false when the inventory has none.
    virtual bool FindOwnedItem(uint32_t itemNumber, OwnedItemView& item) = 0;
    // The own character's carry capacity.
    virtual uint16_t CarryCapacity() = 0;
    // The own craft's map and horizontal position.
    virtual uint16_t CurrentMap() = 0;
    virtual float PositionX() = 0;
    virtual float PositionZ() = 0;
    // The quest manager's monster counts of the quest in progress.
    virtual const std::vector<FinishedQuestEntry>& FinishedQuests() = 0;
    // Non-zero member word of the own craft's formation record.
    virtual bool InFormation() = 0;
    // Sends the quest-success request.
    virtual void RequestSuccess(int32_t questIndex, int32_t value) = 0;
};

// Item kinds whose count is checked against an end item's required count.
bool IsCountableQuestItemKind(uint8_t kind);

// The quest index when every end condition holds, else 0. `extra` is added to the held
// count of countable end items (0, or the number of items just gained).
int32_t CheckQuestCompletion(CQuestCompletionHost& host, int32_t extra);

// Asks the server to complete the quest the check finds, or else `quest` (when not 0);
// nothing is sent when both are 0. Returns the quest asked for, or 0.
int32_t RequestQuestCompletion(CQuestCompletionHost& host, int32_t quest);
