// The quest handlers on a fake host: start, success, check, discard, the game entry's
// lists and the monster counts, with their edge cases and short or lying bodies.
#include "FakeHandlerHost.h"

#include "handlers/QuestBodies.h"
#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// Lookups are answered from the maps below and effects are written as log lines, so a test can
// compare both what a handler did and in which order. StoreQuestProgress and RemoveQuestProgress
// also change the maps, so later lookups see the result.
class QuestHost : public CFakeHandlerHost
{
public:
    // A quest missing here makes QuestFacts return false, which is how the tests stand for an
    // unknown quest.
    std::map<uint32_t, QuestHandlerFacts> table;
    // This map alone decides whether a quest has a record. A test may seed just the state here and
    // leave the map of whole records empty.
    std::map<uint32_t, int> progress;                      // states
    std::map<uint32_t, QuestProgressRecord> records;       // the whole records stored
    // The quest number that CheckQuestCompletionNow reports as finished; 0 stands for none.
    uint32_t completed = 0;
    bool cityFrame = true;

    bool HasCityFrame() const override { return cityFrame; }
    bool QuestFacts(uint32_t quest, QuestHandlerFacts* out) const override
    {
        // On a miss the output is left untouched, so a handler must look at the return value
        // before using it.
        auto it = table.find(quest);
        if (it == table.end())
            return false;
        *out = it->second;
        return true;
    }
    bool FindQuestProgress(uint32_t quest, QuestProgressRecord* out) const override
    {
        // The state map is asked first, so a removed quest is not found even though its whole
        // record is still kept.
        auto it = progress.find(quest);
        if (it == progress.end())
            return false;
        // A quest seeded only by state gets a blank record, with start time and text empty.
        auto kept = records.find(quest);
        *out = kept != records.end() ? kept->second : QuestProgressRecord();
        // Index and state are written last, so a state a test has put into the map wins over the
        // one in the kept record.
        out->questIndex = quest;
        out->state = uint8_t(it->second);
        return true;
    }
    void StoreQuestProgress(const QuestProgressRecord& r) override
    {
        // Both maps are written together, which keeps the state and the whole record in step after
        // a store.
        progress[r.questIndex] = r.state;
        records[r.questIndex] = r;
        // The text comes last, so an empty one leaves a space at the end of the line, as in
        // "Progress 5120 1 ". The expected strings need that space.
        Log("Progress " + std::to_string(r.questIndex) + " " + std::to_string(r.state) + " " + r.text);
    }
    void RemoveQuestProgress(uint32_t q) override
    {
        // Only the state is erased. A test that wants no trace of an earlier record has to clear
        // the other map as well.
        progress.erase(q);
        Log("RemoveProgress " + std::to_string(q));
    }
    void StartMissionTimer(int minutes, uint32_t start, const char* name) override
    {
        Log("Timer " + std::to_string(minutes) + " " + std::to_string(start) + " " + name);
    }
    void StopMissionTimer() override { Log("StopTimer"); }
    void RefreshMissionBoard() override { Log("Board"); }
    // A fixed position, so clearing the entry always logs "ClearBoard 3".
    int MissionBoardPosition() const override { return 3; }
    void ClearMissionBoardEntry(int p) override { Log("ClearBoard " + std::to_string(p)); }
    void RequestQuestSuccess(uint32_t q, uint32_t v) override
    {
        Log("Success " + std::to_string(q) + " " + std::to_string(v));
    }
    void ShowQuestResult(bool ok, uint32_t q) override { Log("Result " + std::to_string(ok) + " " + std::to_string(q)); }
    void SetMissionNationChoice(int open, float h, float k) override
    {
        // The ratios are cut to whole numbers to keep the log lines easy to compare; 40.0 reads as
        // 40.
        Log("Nation " + std::to_string(open) + " " + std::to_string(int(h)) + " " + std::to_string(int(k)));
    }
    void ResetMissionSelection(bool advance) override { Log("ResetSelection " + std::to_string(advance)); }
    void ShowQuestNoticeImage(int i, int a, uint32_t p) override
    {
        Log("Notice " + std::to_string(i) + " " + std::to_string(a) + " " + std::to_string(p));
    }
    void RefreshCharacterMissionDetails() override { Log("CharacterDetails"); }
    void PlayQuestFrameAnimation(int n) override { Log("Animation " + std::to_string(n)); }
    void AppendQuestMonsterCount(uint32_t q, uint32_t m, int32_t c) override
    {
        Log("AppendCount " + std::to_string(q) + " " + std::to_string(m) + " " + std::to_string(c));
    }
    void UpdateQuestMonsterCount(uint32_t q, uint32_t m, int32_t c) override
    {
        Log("UpdateCount " + std::to_string(q) + " " + std::to_string(m) + " " + std::to_string(c));
    }
    void RemoveQuestMonsterCounts(uint32_t q) override { Log("RemoveCounts " + std::to_string(q)); }
    uint32_t CheckQuestCompletionNow() override { return completed; }
    void RequestQuestCompletionNow() override { Log("RequestCompletion"); }
};

QuestHandlerFacts Facts(const char* name, uint8_t type, uint8_t endType, int32_t minutes)
{
    QuestHandlerFacts f;
    // The size bound cuts an overlong name and keeps it terminated.
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.type = type;
    f.endType = endType;
    f.timeLimitMinutes = minutes;
    return f;
}

// Copies the struct as it lies in memory, which is the form the handlers read. It suits only plain
// structs without pointers or owned members.
template <class T>
std::vector<uint8_t> Bytes(const T& body)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&body);
    return std::vector<uint8_t>(p, p + sizeof body);
}

// The framework builds a new fixture for each test, so maps, log and level start over every time
// and the tests do not depend on their order.
class QuestHandlersTest : public ::testing::Test
{
protected:
    QuestHandlersTest()
    {
        // The quests differ in what a start leads to: 5120 has a time limit of 5 minutes, 112
        // opens the nation choice and 5101 is completed at once. 5130 is of type 2, which keeps no
        // record after a success.
        host.table[5120] = Facts("Drone Hunt", 1, 3, 5);
        host.table[112] = Facts("Nation", 1, 4, 0);
        host.table[5101] = Facts("Chain One", 1, 0, 0);
        host.table[5130] = Facts("Daily", 2, 1, 0);
        // Level 10 keeps the help tip for levels below six out of the exact log comparisons.
        host.record.level = 10;
        host.gameState = 7;
    }

    void Start(uint32_t quest, uint8_t result)
    {
        MsgFcQuestRequestStartResult msg = {};
        msg.questIndex = quest;
        msg.result = result;
        // The text is sent with every start, so a test sees from the stored record whether the
        // handler took it over.
        std::snprintf(msg.text, sizeof msg.text, "coupon");
        msg.ratios[0] = 60.0f;
        msg.ratios[1] = 40.0f;
        const std::vector<uint8_t> b = Bytes(msg);
        // The handler is called directly with the body and its size, without the dispatcher in
        // between.
        Handlers::OnQuestRequestStartResult(host, b.data(), int(b.size()));
    }

    void Success(uint32_t quest, uint32_t result)
    {
        // The empty braces zero the rest of the body.
        MsgFcQuestRequestSuccessResult msg = {quest, result, {}};
        const std::vector<uint8_t> b = Bytes(msg);
        Handlers::OnQuestRequestSuccessResult(host, b.data(), int(b.size()));
    }

    QuestHost host;
};

TEST_F(QuestHandlersTest, StartResultsByEndType)
{
    struct Case {
        uint32_t quest;
        uint8_t result;
        // The whole log expected for the case; an empty list means the handler must leave no
        // trace.
        std::vector<std::string> log;
    } cases[] = {
        {5120, 0, {}},   // not started: nothing changes
        {9999, 1, {}},   // a quest the table lacks
        {5120, 1, {"Progress 5120 1 ", "Timer 5 0 Drone Hunt"}},
        {5101, 1, {"Progress 5101 1 ", "Success 5101 0"}},
        {112, 1, {"Progress 112 1 ", "Nation 1 40 60"}},
    };
    for (const Case& c : cases) {
        host.log.clear();
        // Without this the third case would leave a record for 5120 behind, and a later start of
        // the same quest would continue it.
        host.progress.clear();
        Start(c.quest, c.result);
        EXPECT_EQ(host.log, c.log) << c.quest;
    }
}

// A start result for a quest whose record came with the game entry (in progress, or
// completed and started again) keeps that record: its start time and kept text stay, its
// state becomes 1, and the mission timer goes on from the record's start time instead of
// starting again at the full limit.
TEST_F(QuestHandlersTest, AStartResultKeepsTheRecordOfTheGameEntry)
{
    // Both states must end in the same result, since a start always sets the state to 1.
    struct Case {
        const char* name;
        uint8_t state;
    } cases[] = {{"in progress", 1}, {"completed", 2}};
    for (const Case& c : cases) {
        host.log.clear();
        host.progress.clear();
        host.records.clear();
        // 12 bytes of header and one record of 40 bytes. The header holds two ratios in its first
        // 8 bytes, left at zero here, and the count at offset 8.
        std::vector<uint8_t> entry(12 + 40, 0);
        const int32_t n = 1;
        std::memcpy(entry.data() + 8, &n, 4);
        QuestProgressRecord kept = {};
        kept.questIndex = 5120;
        kept.state = c.state;
        kept.startTime = 1700000123;
        std::snprintf(kept.text, sizeof kept.text, "kept name");
        std::memcpy(entry.data() + 12, &kept, sizeof kept);
        // The record is brought in by the entry handler and not put into the map by hand, so the
        // test covers the two handlers working together.
        Handlers::OnQuestPutAllQuest(host, entry.data(), int(entry.size()));
        // The entry has logged its own progress and timer lines; they are dropped so that only the
        // start is compared.
        host.log.clear();

        Start(5120, 1);
        // Fatal, because the index operator below would insert a blank record for a missing quest
        // and hide the real cause.
        ASSERT_EQ(host.records.count(5120), 1u) << c.name;
        const QuestProgressRecord& stored = host.records[5120];
        EXPECT_EQ(stored.state, 1) << c.name;
        EXPECT_EQ(stored.startTime, 1700000123u) << c.name;
        EXPECT_STREQ(stored.text, "kept name") << c.name << ": the start result's text does not replace it";
        EXPECT_EQ(host.log, (std::vector<std::string>{"Progress 5120 1 kept name", "Timer 5 1700000123 Drone Hunt"}))
            << c.name;
    }
}

// Level 5 is just below the limit of six. With keepsStartText set, "coupon" goes into the record,
// whereas the same start without it stores an empty text.
TEST_F(QuestHandlersTest, AStartBelowLevelSixShowsTheHelpTipAndAKeptTextIsStored)
{
    host.record.level = 5;
    host.table[5120].keepsStartText = true;
    Start(5120, 1);
    EXPECT_TRUE(host.Logged("Progress 5120 1 coupon"));
    EXPECT_TRUE(host.Logged("HelpTip 25 180 130"));
}

// One host runs through the endings in turn, and the log is cleared between them so that each
// check sees a single success.
TEST_F(QuestHandlersTest, SuccessStoresTheEndAndTypeTwoLeavesNoRecord)
{
    // Only the state is seeded, which is enough for the quest to count as started.
    host.progress[5130] = 1;
    Success(5130, 1);
    EXPECT_EQ(host.progress.count(5130), 0u);
    EXPECT_TRUE(host.Logged("ClearBoard 3"));
    host.log.clear();
    Success(5120, 1);
    // A quest of type 1 stays on record with state 2, so it is known as completed.
    EXPECT_EQ(host.progress[5120], 2);
    EXPECT_TRUE(host.Logged("StopTimer"));
    EXPECT_TRUE(host.Logged("ResetSelection 0"));
    EXPECT_TRUE(host.Logged("RemoveCounts 5120"));
    host.log.clear();
    Success(5101, 1);
    EXPECT_TRUE(host.Logged("ResetSelection 1"));   // the next mission's details follow
    host.log.clear();
    Success(112, 1);
    // The choice that starting quest 112 opened is closed again, with both ratios at zero.
    EXPECT_TRUE(host.Logged("Nation 0 0 0"));
    host.log.clear();
    // A refused success only shows the result and rebuilds the list; the record and the timer are
    // not touched.
    Success(5120, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Result 0 5120", "RebuildNewQuestList"}));
    host.log.clear();
    // Without the city frame even a granted success is dropped whole, before anything is stored.
    host.cityFrame = false;
    Success(5120, 1);
    EXPECT_TRUE(host.log.empty());
}

// A success sets the quest's record to completed: one the quest already has keeps its start
// time and kept text, and a quest without one gets a fresh record.
TEST_F(QuestHandlersTest, SuccessCompletesTheRecordItFindsAndMakesOneOtherwise)
{
    QuestProgressRecord started = {};
    started.questIndex = 5120;
    started.state = 1;
    started.startTime = 1700000123;
    std::snprintf(started.text, sizeof started.text, "kept name");
    struct Case {
        const char* name;
        bool hasRecord;
        uint32_t startTime;
        const char* text;
    } cases[] = {{"an existing record", true, 1700000123u, "kept name"}, {"no record", false, 0u, ""}};
    for (const Case& c : cases) {
        host.log.clear();
        host.progress.clear();
        host.records.clear();
        if (c.hasRecord)
            host.StoreQuestProgress(started);
        // Storing the starting record logs a Progress line of its own, which must not be taken for
        // the handler's.
        host.log.clear();
        Success(5120, 1);
        ASSERT_EQ(host.records.count(5120), 1u) << c.name;
        const QuestProgressRecord& stored = host.records[5120];
        EXPECT_EQ(stored.questIndex, 5120u) << c.name;
        EXPECT_EQ(stored.state, 2) << c.name;
        EXPECT_EQ(stored.startTime, c.startTime) << c.name;
        EXPECT_STREQ(stored.text, c.text) << c.name;
        // For the case without a record the text is empty, so the line looked for ends in a space.
        EXPECT_TRUE(host.Logged(std::string("Progress 5120 2 ") + c.text)) << c.name;
    }
}

TEST_F(QuestHandlersTest, DiscardPrintsTheCancelAndResultZeroDoesNothing)
{
    host.progress[5120] = 1;
    // The second field is the result; 0 leaves record, timer and log as they were.
    MsgFcQuestDiscardQuestOk refused = {5120, 0};
    std::vector<uint8_t> b = Bytes(refused);
    Handlers::OnQuestDiscardQuestOk(host, b.data(), int(b.size()));
    EXPECT_TRUE(host.log.empty());
    MsgFcQuestDiscardQuestOk done = {5120, 1};
    b = Bytes(done);
    Handlers::OnQuestDiscardQuestOk(host, b.data(), int(b.size()));
    // The name in the message comes from the quest table, since the body carries only the number.
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"[Drone Hunt] has been cancelled."});
    EXPECT_EQ(host.progress.count(5120), 0u);
    EXPECT_TRUE(host.Logged("StopTimer"));
}

TEST_F(QuestHandlersTest, TheGameEntryListIsBoundedByItsBody)
{
    // Room for exactly two records: 12 + 2 * 40 = 92 bytes.
    std::vector<uint8_t> body(12 + 2 * 40, 0);
    const float ratios[2] = {60.0f, 40.0f};
    std::memcpy(body.data(), ratios, 8);
    // The count claims 1000 records. The handler must stop at what the body holds, (92 - 12) / 40
    // = 2, or it would read past the end.
    const int32_t lying = 1000;
    std::memcpy(body.data() + 8, &lying, 4);
    const uint32_t quests[2] = {5120, 112};
    for (int i = 0; i < 2; ++i) {
        // Records begin at offsets 12 and 52. Within each one the quest number is at 0, the state
        // at 4 and the start time at 8.
        std::memcpy(body.data() + 12 + 40 * i, &quests[i], 4);
        body[size_t(12 + 40 * i + 4)] = 1;
        const uint32_t start = 777;
        std::memcpy(body.data() + 12 + 40 * i + 8, &start, 4);
    }
    host.questCompletionKind = 4;
    Handlers::OnQuestPutAllQuest(host, body.data(), int(body.size()));
    // Quest 112 has no time limit and so no timer line. The completion request and the nation
    // choice follow once both records are stored.
    EXPECT_EQ(host.log, (std::vector<std::string>{"Progress 5120 1 ", "Timer 5 777 Drone Hunt", "Progress 112 1 ",
                                                   "RequestCompletion", "Nation 1 40 60"}));
}

TEST_F(QuestHandlersTest, MonsterCountsKeepDuplicatesAndAnUpdateChecksCompletion)
{
    std::vector<uint8_t> body(4 + 2 * 12, 0);
    const int32_t n = 5;   // more than the body holds
    std::memcpy(body.data(), &n, 4);
    // Quest number, monster number and count, 12 bytes in all.
    const uint32_t entry[3] = {5120, 2000100, 2};
    std::memcpy(body.data() + 4, entry, 12);
    std::memcpy(body.data() + 16, entry, 12);
    Handlers::OnQuestPutAllQuestMonsterCount(host, body.data(), int(body.size()));
    // The same entry appears twice and is appended twice: duplicates are not merged. Completion is
    // requested once, after the list.
    EXPECT_EQ(host.log, (std::vector<std::string>{"AppendCount 5120 2000100 2", "AppendCount 5120 2000100 2",
                                                   "RequestCompletion"}));
    // The update is followed by a completion check. With nothing finished the count is the last
    // step; a finished quest leads to a success check in a party and to a notice otherwise.
    struct Case {
        uint32_t completed;
        bool party;
        std::string last;
    } cases[] = {
        {0, false, "UpdateCount 5120 2000100 5"},
        {5120, true, "QuestSuccessCheck 5120"},
        {5120, false, "Notice 0 1 0"},
    };
    for (const Case& c : cases) {
        host.log.clear();
        host.completed = c.completed;
        host.partyQuest = c.party;
        QuestMonsterCountRecord update = {5120, 2000100, 5};
        const std::vector<uint8_t> b = Bytes(update);
        Handlers::OnQuestUpdateMonsterCount(host, b.data(), int(b.size()));
        EXPECT_EQ(host.log.back(), c.last);
    }
    host.log.clear();
    MsgFcQuestRequestSuccessCheckResult check = {5120, {}};
    const std::vector<uint8_t> b = Bytes(check);
    Handlers::OnQuestRequestSuccessCheckResult(host, b.data(), int(b.size()));
    // Here the notice carries the quest number, while the one after a count update carries 0.
    EXPECT_EQ(host.log, std::vector<std::string>{"Notice 0 1 5120"});
}

TEST_F(QuestHandlersTest, ShortBodiesDoNothing)
{
    // Three bytes cannot hold even one 4-byte field, so every handler must return before reading.
    const uint8_t bytes[3] = {1, 2, 3};
    // The braced list works because all these handlers share one signature; one with other
    // parameters would not compile here.
    for (auto handler : {Handlers::OnQuestRequestStartResult, Handlers::OnQuestRequestSuccessResult,
                         Handlers::OnQuestRequestSuccessCheckResult, Handlers::OnQuestPutAllQuest,
                         Handlers::OnQuestDiscardQuestOk, Handlers::OnQuestPutAllQuestMonsterCount,
                         Handlers::OnQuestUpdateMonsterCount})
        handler(host, bytes, 3);
    EXPECT_TRUE(host.log.empty());
}

}  // namespace
