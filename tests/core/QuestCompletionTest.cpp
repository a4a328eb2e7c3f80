/*
 * Tests the decision whether a quest is complete and the sending of the completion request, with
 * no running game. CheckQuestCompletion and RequestQuestCompletion read all game state through the
 * host interface, which FakeGame answers from plain fields while recording the requests made.
 * CompleteSetup builds a state that yields quest index 1234; the table cases alter it and expect
 * either 1234 or 0.
 */
#include "core/services/QuestCompletion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class FakeGame : public CQuestCompletionHost {
public:
    bool hasQuest = true;
    QuestCompletionTerms quest;
    int32_t pendingKills = 0;
    std::map<uint32_t, OwnedItemView> items;
    uint16_t carryCapacity = 300;
    uint16_t map = 0;
    float x = 0.0f;
    float z = 0.0f;
    std::vector<FinishedQuestEntry> finished;
    bool inFormation = false;
    // Quest index and value of each request, in call order; empty means that nothing was sent.
    std::vector<std::pair<int32_t, int32_t>> requests;

    bool CurrentQuest(QuestCompletionTerms& terms) override
    {
        // Without a quest, terms stays untouched, so the caller has to go by the return value.
        if (hasQuest)
            terms = quest;
        return hasQuest;
    }
    int32_t PendingKillCount() override { return pendingKills; }
    bool FindOwnedItem(uint32_t itemNumber, OwnedItemView& item) override
    {
        auto it = items.find(itemNumber);
        if (it == items.end())
            return false;
        item = it->second;
        return true;
    }
    uint16_t CarryCapacity() override { return carryCapacity; }
    uint16_t CurrentMap() override { return map; }
    float PositionX() override { return x; }
    float PositionZ() override { return z; }
    const std::vector<FinishedQuestEntry>& FinishedQuests() override { return finished; }
    bool InFormation() override { return inFormation; }
    void RequestSuccess(int32_t questIndex, int32_t value) override
    {
        requests.emplace_back(questIndex, value);
    }
};

// A quest that meets every condition as set up; each case then breaks or bends one.
FakeGame CompleteSetup()
{
    FakeGame g;
    g.quest.questIndex = 1234;
    g.quest.completionKind = 0;
    // Only the first entry needs an item: number 0 and the entry with a count of 0 have no match
    // in items, yet the unchanged setup must pass.
    g.quest.endItems = {{7000100, 5}, {0, 3}, {7000200, 0}};
    // Kept items are counted by another rule than end items: one piece of kind 16 or 39 falls
    // short of 2 here, while one of kind 40 is enough.
    g.quest.keptItems = {{7000300, 2}};
    g.quest.minCarryCapacity = 250.0f;
    // An endMap of 0 drops the position test as well: map 9 with x at 1e6 still passes.
    g.quest.endMap = 3001;
    g.quest.endX = 1000;
    g.quest.endZ = 2000;
    // The edge is inclusive: 30² + 40² = 2500 = 50². Moving x to 1031.0 gives 31² + 40² = 2561,
    // which is outside.
    g.quest.endRadius = 50;
    // The count for 20 must reach 3, so 4 passes and 2 fails.
    g.quest.prerequisites = {{20, 3}};
    g.items[7000100] = {18, 5};  // countable kind
    g.items[7000300] = {16, 2};
    g.map = 3001;
    g.x = 1030.9f;
    g.z = 2040.9f;  // truncated: (30, 40) away = 50
    g.finished = {{10, 0}, {20, 3}};
    return g;
}

}  // namespace

TEST(QuestCompletion, EachConditionDecides)
{
    // extra is added to the held count of an end item: 4 held plus 1 reaches the needed 5.
    // expected is the quest index when complete, otherwise 0.
    struct Case {
        std::string name;
        std::function<void(FakeGame&)> change;
        int32_t extra;
        int32_t expected;
    };
    const Case cases[] = {
        {"all conditions hold", [](FakeGame&) {}, 0, 1234},
        {"no quest in progress", [](FakeGame& g) { g.hasQuest = false; }, 0, 0},
        {"end item missing", [](FakeGame& g) { g.items.erase(7000100); }, 0, 0},
        {"countable end item short", [](FakeGame& g) { g.items[7000100].count = 4; }, 0, 0},
        {"extra makes up the count", [](FakeGame& g) { g.items[7000100].count = 4; }, 1, 1234},
        {"uncounted kind needs only to be held",
         [](FakeGame& g) { g.items[7000100] = {16, 1}; }, 0, 1234},
        {"every countable kind is counted",
         [](FakeGame& g) { g.items[7000100] = {34, 1}; }, 0, 0},
        {"kept item missing", [](FakeGame& g) { g.items.erase(7000300); }, 0, 0},
        {"kept item short", [](FakeGame& g) { g.items[7000300].count = 1; }, 0, 0},
        {"kept item above kind 39 is not counted",
         [](FakeGame& g) { g.items[7000300] = {40, 1}; }, 0, 1234},
        {"kept item of kind 39 is counted",
         [](FakeGame& g) { g.items[7000300] = {39, 1}; }, 0, 0},
        {"carry capacity too small", [](FakeGame& g) { g.carryCapacity = 249; }, 0, 0},
        {"carry capacity just enough", [](FakeGame& g) { g.carryCapacity = 250; }, 0, 1234},
        {"kill requirement with kills pending",
         [](FakeGame& g) { g.quest.killRequirement = 1; g.pendingKills = 2; }, 0, 1234},
        {"kill requirement with none pending",
         [](FakeGame& g) { g.quest.killRequirement = 1; g.pendingKills = 0; }, 0, 0},
        {"wrong map", [](FakeGame& g) { g.map = 3002; }, 0, 0},
        {"any map", [](FakeGame& g) { g.quest.endMap = 0; g.map = 9; g.x = 1e6f; }, 0, 1234},
        {"outside the radius", [](FakeGame& g) { g.x = 1031.0f; }, 0, 0},
        {"radius unset checks only the map",
         [](FakeGame& g) { g.quest.endRadius = -1; g.x = 90000.0f; }, 0, 1234},
        {"x unset checks only the map",
         [](FakeGame& g) { g.quest.endX = -1; g.x = 90000.0f; }, 0, 1234},
        {"position not a number",
         [](FakeGame& g) { g.x = std::numeric_limits<float>::quiet_NaN(); }, 0, 0},
        {"far position does not wrap into range",
         [](FakeGame& g) { g.quest.endRadius = 2147483647; g.x = 3.0e38f; }, 0, 0},
        {"huge radius on the map", [](FakeGame& g) { g.quest.endRadius = 2147483647; g.x = -9.0e8f; }, 0, 1234},
        {"monster without a count", [](FakeGame& g) { g.finished = {{10, 0}}; }, 0, 0},
        {"monster count below the need", [](FakeGame& g) { g.finished = {{20, 2}}; }, 0, 0},
        {"monster count above the need", [](FakeGame& g) { g.finished = {{20, 4}}; }, 0, 1234},
        {"no kill yet", [](FakeGame& g) { g.finished = {{20, 0}}; }, 0, 0},
        {"the first count of the monster decides",
         [](FakeGame& g) { g.finished = {{20, 1}, {20, 9}}; }, 0, 0},
        {"one of two forbidding words",
         [](FakeGame& g) { g.quest.forbidWordA = 1; }, 0, 1234},
        {"both forbidding words",
         [](FakeGame& g) { g.quest.forbidWordA = 1; g.quest.forbidWordB = 1; }, 0, 0},
        {"party quest alone", [](FakeGame& g) { g.quest.partyQuest = true; }, 0, 0},
        {"party quest in formation",
         [](FakeGame& g) { g.quest.partyQuest = true; g.inFormation = true; }, 0, 1234},
        {"required count of all does not overflow",
         [](FakeGame& g) {
             // Held count plus extra is 4294967294, which would wrap to -2 in a signed 32-bit sum
             // and fall below the need.
             g.quest.endItems = {{7000100, 2147483647}};
             g.items[7000100].count = 2147483647;
         },
         2147483647, 1234},
        {"kill-count kind complete", [](FakeGame& g) {
             // Kind 3 uses the pending count the other way round: 0 completes it, whereas
             // killRequirement under kind 0 fails at 0.
             g.quest.completionKind = 3;
             g.pendingKills = 0;
             g.items.clear();  // nothing else is checked
         }, 0, 1234},
        {"kill-count kind with kills pending",
         [](FakeGame& g) { g.quest.completionKind = 3; g.pendingKills = 1; }, 0, 0},
        {"never completed on the client", [](FakeGame& g) { g.quest.completionKind = 4; }, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh game for each case keeps one change from leaking into the next.
        FakeGame game = CompleteSetup();
        c.change(game);
        EXPECT_EQ(CheckQuestCompletion(game, c.extra), c.expected) << c.name;
        // The check must only answer; sending is left to RequestQuestCompletion.
        EXPECT_TRUE(game.requests.empty()) << c.name;
    }
}

TEST(QuestCompletion, RequestSendsTheFoundOrGivenQuest)
{
    FakeGame none;
    none.hasQuest = false;
    // The given index is the fallback when no completed quest is found, and 0 there means nothing
    // to send.
    EXPECT_EQ(RequestQuestCompletion(none, 0), 0);
    EXPECT_TRUE(none.requests.empty());
    EXPECT_EQ(RequestQuestCompletion(none, 77), 77);
    // Ends the test on a wrong size, since the next line reads the first entry.
    ASSERT_EQ(none.requests.size(), 1u);
    EXPECT_EQ(none.requests[0], std::make_pair(77, 0));

    FakeGame done = CompleteSetup();
    EXPECT_EQ(RequestQuestCompletion(done, 77), 1234);  // the found quest wins
    ASSERT_EQ(done.requests.size(), 1u);
    EXPECT_EQ(done.requests[0], std::make_pair(1234, 0));

    FakeGame unfinished = CompleteSetup();
    // Without item 7000100 the check gives 0, and the fallback is 0 too.
    unfinished.items.clear();
    EXPECT_EQ(RequestQuestCompletion(unfinished, 0), 0);
    EXPECT_TRUE(unfinished.requests.empty());
}

TEST(QuestCompletion, CountableKinds)
{
    std::vector<int> countable;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int kind = 0; kind < 256; ++kind)
        if (IsCountableQuestItemKind(uint8_t(kind)))
            countable.push_back(kind);
    // Kind 16 is absent, so a single piece of it satisfies an end item needing 5; kind 34 is
    // listed, so a single piece does not.
    EXPECT_EQ(countable, (std::vector<int>{18, 19, 20, 21, 23, 24, 27, 28, 33, 34}));
}
