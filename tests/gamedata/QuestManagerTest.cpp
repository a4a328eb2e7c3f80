/*
 * Drives the quest manager without an archive: the path given to it names no file, so its table
 * starts empty and LoadEntries fills it from script text held in memory. A fake host supplies the
 * player's state and keeps what the manager sends, shows or traces. Progress arrives as raw
 * 24-byte records through SetProgress, and the tests then check how it changes counts, offers,
 * completion and requests. Entries must be loaded before a test relies on a quest's definition,
 * though progress can exist for a number the table lacks.
 */
#include "gamedata/QuestManager.h"

#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Some fields are inputs that a test sets, such as level, items, timerLeft and buildings; the
// others are logs it reads afterwards. The logs keep growing, so a test clears board before it
// compares the result of a new listing.
class CFakeQuestHost : public CQuestManagerHost {
public:
    uint16_t unitKind = 1;
    int32_t level = 10;
    int32_t stats[6] = {5, 5, 5, 5, 5, 5};
    std::map<uint32_t, uint32_t> items;
    struct Sent {
        uint16_t type;
        std::vector<uint8_t> body;
    };
    std::vector<Sent> sent;
    std::vector<std::string> messages;
    std::vector<std::string> board;
    std::vector<std::string> npcTexts;
    std::vector<std::string> traces;
    int32_t timerLeft = 0;
    bool cityFrame = true;
    std::map<uint32_t, BuildingNpcInfo> buildings;
    bool fatal = false;

    uint16_t OwnUnitKind() override { return unitKind; }
    int32_t OwnLevel() override { return level; }
    // The reference to an array of six makes the compiler reject other sizes, so copying sizeof
    // stats, 24 bytes, fills out exactly.
    void OwnStats(int32_t (&out)[6]) override { std::memcpy(out, stats, sizeof stats); }
    // The fractions and the negative value reveal how the manager converts to integers: truncation
    // gives 100, -20 and 3000, while rounding down would give -21 for y.
    void OwnPosition(float& x, float& y, float& z) override
    {
        x = 100.7f;
        y = -20.2f;
        z = 3000.9f;
    }
    // Indexing the map inserts a zero for an unknown number, so an item that was never set up
    // counts as none held.
    uint32_t CountOfItemNumber(uint32_t number) override { return items[number]; }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        // The body is copied because the caller's buffer need not outlive the call.
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    void AddSystemMessage(const char* text, uint32_t colour, int kind) override
    {
        // Text, colour and kind are joined into one string, so a single comparison covers all
        // three, as in "Fame has been added by 3/65280/0".
        messages.push_back(std::string(text) + "/" + std::to_string(colour) + "/" + std::to_string(kind));
    }
    int32_t MissionTimerSecondsLeft() override { return timerLeft; }
    bool HasCityFrame() override { return cityFrame; }
    void ClearMissionBoard() override { board.push_back("clear"); }
    // Logs QUEST_INDEX, not the number of the quest block; the two differ in the keyed test at the
    // end, where quest 400 appears as "40".
    void AddMissionBoardEntry(const CQuestRecord& q) override { board.push_back(std::to_string(q.QUEST_INDEX)); }
    void SetNpcText(const char* text, int) override { npcTexts.push_back(text); }
    // Returns null for an NPC without a building. Otherwise the pointer leads into the map and
    // stays valid when further buildings are added.
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t npc) override
    {
        auto it = buildings.find(npc);
        return it == buildings.end() ? nullptr : &it->second;
    }
    const char* MapName(uint16_t) override { return "Port Aster"; }
    bool ShowNextNewMission() override { return false; }
    void OfferHelpTip(int) override {}
    // Only notes the call and returns, so the manager carries on and the test can check the flag
    // afterwards.
    void FatalClose(const char*) override { fatal = true; }
    void Trace(const std::string& line) override { traces.push_back(line); }
};

using Entries = std::vector<std::pair<std::string, std::vector<char>>>;

// Copies the characters without a terminating zero, so the parser has to go by the length.
std::vector<char> Chars(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

// Builds a 24-byte record with the quest number in bytes 0 to 3 and the state in byte 4; the rest
// stays zero. The tests use state 1 for in progress and 2 for completed. ProgressRecord(100, 2) is
// 64 00 00 00 02 in hex, followed by 19 zeros.
std::vector<uint8_t> ProgressRecord(uint32_t quest, uint8_t state)
{
    std::vector<uint8_t> record(24, 0);
    std::memcpy(record.data(), &quest, 4);
    record[4] = state;
    return record;
}

// The order of the members matters: the manager receives the host's address, so the host must be
// constructed before it and destroyed after it.
class QuestManagerTest : public ::testing::Test {
protected:
    QuestManagerTest() : manager(&host, "no-such-archive.tex", "")
    {
        // The quests depend on one another. Quest 100 needs level 5 or more through $lv, which the
        // default level 10 meets; 200 needs 100 completed; 200 and 300 both have a time limit, and
        // 300 names no NPC. The broken entry stands before q2, so finding 200 and 300 shows that
        // loading went past it.
        const Entries entries = {
            {"head", Chars("$lv = 5;\n")},
            {"q1", Chars("quest (100) { BASIC_INFO { QUEST_INDEX = 100; QUEST_NAME = 'First';"
                         " QUEST_NPC_INFO { NPC_INDEX = 7; SUCCESS_TALK = 'Well done'; FAIL_TALK = 'Pity'; }; };"
                         " START_REQ { S_REQ_LEVEL = ($lv ~); S_REQ_UNIT_KIND = 15; };"
                         " COMPLETION_REQ { C_REQ_MEET_NPC_INFO { NPC_INDEX = 7; }; }; };")},
            {"broken", Chars("quest (150) { BASIC_INFO { QUEST_INDEX = ; }; };")},
            {"q2", Chars("quest (200) { BASIC_INFO { QUEST_INDEX = 200; QUEST_NAME = 'Timed';"
                         " TIME_LIMIT_IN_MINUTES = 10; QUEST_KIND = 2; QUEST_NPC_INFO { NPC_INDEX = 7; }; };"
                         " START_REQ { S_REQ_QUEST_INDEX = 100; S_REQ_INFLUENCE_TYPE = 2; };"
                         " COMPLETION_REQ { C_REQ_MEET_NPC_INFO { NPC_INDEX = 8; SUCCESS_TALK = 'At eight'; };"
                         "  C_REQ_ITEM = 7000010 (2); };"
                         " COMPLETION_ACTION { C_PAY_FAME = 3; C_PAY_EXPERIENCE = 250; C_PAY_LEVEL = 1; }; };"
                         "quest (300) { BASIC_INFO { QUEST_INDEX = 300; TIME_LIMIT_IN_MINUTES = 5; }; };")},
        };
        failed = manager.LoadEntries(entries);
    }

    CFakeQuestHost host;
    CQuestManager manager;
    int failed = 0;
};

TEST_F(QuestManagerTest, ABrokenEntryIsTracedAndLoadingGoesOn)
{
    // Counts failed entries, not quests: only the entry named broken fails, while q2 alone yields
    // two quests.
    EXPECT_EQ(failed, 1);
    EXPECT_NE(manager.FindQuest(100), nullptr);
    EXPECT_NE(manager.FindQuest(200), nullptr);
    EXPECT_NE(manager.FindQuest(300), nullptr);
    EXPECT_EQ(manager.FindQuest(150), nullptr);
    bool traced = false;
    for (const std::string& line : host.traces)
        traced = traced || line.find("quest entry broken does not parse") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST(QuestManagerEmpty, EveryLookupIsEmpty)
{
    CFakeQuestHost host;
    CQuestManager manager(&host, "no-such-archive.tex", "");
    EXPECT_TRUE(manager.Quests().empty());
    EXPECT_EQ(manager.FindQuest(1), nullptr);
    EXPECT_EQ(manager.FindProgress(1), nullptr);
    EXPECT_FALSE(manager.IsInProgress(1));
    EXPECT_FALSE(manager.IsCompleted(1));
    EXPECT_EQ(manager.CurrentQuest(), nullptr);
    EXPECT_EQ(manager.FindQuestByStartAreaMap(0), nullptr);
    EXPECT_EQ(manager.FindChainStartQuest(0xFF), nullptr);
    manager.BuildNpcQuestList(7);
    // The board is cleared even when there is nothing to list, so entries of a previously visited
    // NPC don't remain.
    EXPECT_EQ(host.board, std::vector<std::string>{"clear"});
    // Quest 5 is not in the table, so the request is dropped and no message goes out.
    manager.RequestSuccess(5, 0);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(QuestManagerTest, AStateTheClientSetsItselfKeepsTheCountRight)
{
    // Quests 2 and 3 are not in the table; their progress is stored and counted all the same.
    std::vector<uint8_t> record = ProgressRecord(2, 1);
    ASSERT_TRUE(manager.SetProgress(record.data(), record.size()));
    record = ProgressRecord(3, 1);
    ASSERT_TRUE(manager.SetProgress(record.data(), record.size()));
    EXPECT_EQ(manager.InProgressCount(), 2);
    // Leaving state 1 lowers the count from 2 to 1. Neither of the two calls further down may
    // lower it again, and the one for quest 7 must not create a record.
    manager.SetProgressState(2, 2);
    EXPECT_EQ(manager.InProgressCount(), 1);
    EXPECT_TRUE(manager.IsCompleted(2));
    manager.SetProgressState(2, 2);   // no change
    manager.SetProgressState(7, 2);   // no such record
    EXPECT_EQ(manager.InProgressCount(), 1);
    EXPECT_EQ(manager.Progress().size(), 2u);
    EXPECT_EQ(manager.Progress().begin()->second->questNumber, 2u) << "in quest-number order";
    // The count follows a change in the other direction too: going back to state 1 raises it to 2.
    manager.SetProgressState(2, 1);
    EXPECT_EQ(manager.InProgressCount(), 2);
}

TEST_F(QuestManagerTest, ProgressRecordsKeepTheCountRight)
{
    std::vector<uint8_t> record = ProgressRecord(100, 1);
    ASSERT_TRUE(manager.SetProgress(record.data(), record.size()));
    EXPECT_EQ(manager.InProgressCount(), 1);
    ASSERT_TRUE(manager.SetProgress(record.data(), record.size()));  // the same again
    EXPECT_EQ(manager.InProgressCount(), 1);
    record = ProgressRecord(100, 2);
    manager.SetProgress(record.data(), record.size());
    EXPECT_EQ(manager.InProgressCount(), 0);
    EXPECT_TRUE(manager.IsCompleted(100));
    record = ProgressRecord(200, 1);
    manager.SetProgress(record.data(), record.size());
    // Quest 100 is completed by now, so 200 is the only one in progress, and the result must be
    // the table's own record.
    EXPECT_EQ(manager.CurrentQuest(), manager.FindQuest(200));
    manager.RemoveProgress(200);
    EXPECT_EQ(manager.InProgressCount(), 0);
    // Four bytes are too short for a progress record, and SetProgress reports the refusal by
    // returning false.
    EXPECT_FALSE(manager.SetProgress(record.data(), 4));
    manager.UpdateMonsterCount(200, 2001100, 3);
    // A new count replaces the old one for the same quest and monster, giving 4 and not 3 + 4 = 7.
    // The different monster number on the next line gets an entry of its own.
    manager.UpdateMonsterCount(200, 2001100, 4);
    manager.UpdateMonsterCount(200, 2001200, 1);
    ASSERT_EQ(manager.MonsterCounts().size(), 2u);
    EXPECT_EQ(manager.MonsterCounts()[0].count, 4);
    // Clears the monster counts together with the progress records.
    manager.ClearProgress();
    EXPECT_TRUE(manager.MonsterCounts().empty());
    EXPECT_FALSE(manager.IsCompleted(100));
}

TEST_F(QuestManagerTest, TimedQuestsWaitForEachOther)
{
    std::vector<uint8_t> record = ProgressRecord(300, 1);
    manager.SetProgress(record.data(), record.size());
    // Quest 300 is timed and in progress, so timed quest 200 is refused with a message and nothing
    // is sent. Quest 100 below has no time limit and goes through.
    manager.RequestStart(200, 0, 0, nullptr);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.messages, std::vector<std::string>{"Another timed mission is in progress at the moment./65526/0"});
    manager.RequestStart(100, 0, 0, "CODE-1234");
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, T_FC_QUEST_REQUEST_START);
    ASSERT_EQ(host.sent[0].body.size(), 44u);
    // The quest number 100 takes four bytes, followed by two zero bytes and the position as 16-bit
    // little-endian values: 100, then EC FF for -20, then B8 0B for 3000. The code text starts at
    // offset 12 and has the remaining 32 of the 44 bytes.
    const uint8_t expected[12] = {100, 0, 0, 0, 0, 0, 100, 0, 0xEC, 0xFF, 0xB8, 0x0B};
    EXPECT_EQ(std::memcmp(host.sent[0].body.data(), expected, 12), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.sent[0].body.data() + 12)), "CODE-1234");
}

TEST_F(QuestManagerTest, SuccessReportsTheSecondsUsed)
{
    // Quest 200 allows 10 minutes, which is 600 seconds; with 475 left the message must carry 600
    // - 475 = 125 at offset 8.
    host.timerLeft = 475;
    manager.RequestSuccess(200, 9);
    manager.RequestSuccessCheck(200, 9);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].type, T_FC_QUEST_REQUEST_SUCCESS);
    EXPECT_EQ(host.sent[1].type, T_FC_QUEST_REQUEST_SUCCESS_CHECK);
    ASSERT_EQ(host.sent[0].body.size(), 20u);
    int32_t seconds = 0;
    std::memcpy(&seconds, host.sent[0].body.data() + 8, 4);
    EXPECT_EQ(seconds, 125);
    // The check and the real request differ only in message type.
    EXPECT_EQ(host.sent[0].body, host.sent[1].body);
}

TEST_F(QuestManagerTest, OffersFollowRequirementsAndProgress)
{
    host.board.clear();
    // Quest 100 passes with level 10 and unit kind 1, which is among the bits of 15.
    manager.BuildNpcQuestList(7);
    EXPECT_EQ(host.board, (std::vector<std::string>{"clear", "100"}));  // 200 needs 100 done

    std::vector<uint8_t> record = ProgressRecord(100, 1);
    manager.SetProgress(record.data(), record.size());
    BuildingNpcInfo building{};
    building.npcIndex = 7;
    std::strcpy(building.npcName, "Ada");
    std::strcpy(building.buildingName, "Hangar");
    // The new-quest list needs a building for the quest's NPC; this one serves NPC 7, which both
    // 100 and 200 name.
    host.buildings[7] = building;
    manager.RebuildNewQuestList();
    EXPECT_TRUE(manager.NewQuests().empty());  // 100 has a record, 200 needs it completed

    record = ProgressRecord(100, 2);
    manager.SetProgress(record.data(), record.size());
    manager.RebuildNewQuestList();
    ASSERT_EQ(manager.NewQuests().size(), 1u);  // 300 names no NPC with a building
    EXPECT_EQ(manager.NewQuests()[0]->questNumber, 200u);
    EXPECT_STREQ(manager.NewQuests()[0]->mapName, "Port Aster");
    EXPECT_STREQ(manager.NewQuests()[0]->questName, "Timed");

    // The level stays at 4 for the rest of the test; quest 200 states no level requirement, so its
    // checks below are unaffected.
    host.level = 4;  // below ($lv ~)
    EXPECT_FALSE(manager.CanStartQuest(*manager.FindQuest(100)));

    // 200 in progress completes at NPC 8 once two items are held.
    record = ProgressRecord(200, 1);
    manager.SetProgress(record.data(), record.size());
    EXPECT_FALSE(manager.CanCompleteAtNpc(*manager.FindQuest(200), 8));
    // Meets C_REQ_ITEM = 7000010 (2) exactly; the check just before failed with none held.
    host.items[7000010] = 2;
    EXPECT_TRUE(manager.CanCompleteAtNpc(*manager.FindQuest(200), 8));
    host.board.clear();
    manager.BuildNpcQuestList(8);
    // Quest 200 is given out by NPC 7 but listed here at NPC 8, where it can be completed.
    EXPECT_EQ(host.board, (std::vector<std::string>{"clear", "200"}));

    // A quest in progress that the archive lacks is skipped, not fatal.
    record = ProgressRecord(999, 1);
    manager.SetProgress(record.data(), record.size());
    manager.BuildNpcQuestList(8);
    EXPECT_FALSE(host.fatal);
    EXPECT_EQ(manager.FindChainStartQuest(0x02), nullptr);  // its S_REQ_QUEST_INDEX is not empty
    // All three loaded quests are collected, including 100 and 300, which set no influence type.
    EXPECT_EQ(manager.CollectQuestsByInfluence(0x102).size(), 3u);
}

TEST_F(QuestManagerTest, ResultsShowTheTalkAndTheRewards)
{
    // Quest 100 gives no talk for its completion NPC, so the text of QUEST_NPC_INFO is shown.
    // Quest 200 has one there, "At eight", and that is used.
    manager.ShowQuestResult(true, 100);
    EXPECT_EQ(host.npcTexts, std::vector<std::string>{"Well done"});
    EXPECT_TRUE(host.messages.empty());
    manager.ShowQuestResult(true, 200);
    EXPECT_EQ(host.npcTexts.back(), "At eight");
    // The rewards are announced as fame, level, experience, although the script lists experience
    // before level.
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Fame has been added by 3/65280/0",
                                                       "Level has risen by 1/65280/0",
                                                       "You gain 250 experience points./65280/0"}));
    manager.ShowQuestResult(false, 100);
    EXPECT_EQ(host.npcTexts.back(), "Pity");
}

}  // namespace

// A quest is in progress under its number in the table (the script's quest block), not
// under the QUEST_INDEX its record also carries.
TEST(QuestManagerKeys, ProgressIsLookedUpByTheTableNumber)
{
    CFakeQuestHost host;
    host.unitKind = 0x100;   // the start needs another gear: only progress lets it start
    CQuestManager manager(&host, "no-such-archive.tex", "");
    const Entries entries = {
        {"head", Chars("$unused = 1;\n")},
        {"q", Chars("quest (400) { BASIC_INFO { QUEST_INDEX = 40; QUEST_NAME = 'Keyed';"
                    " QUEST_NPC_INFO { NPC_INDEX = 7; }; };"
                    " START_REQ { S_REQ_UNIT_KIND = 15; };"
                    " COMPLETION_REQ { C_REQ_MEET_NPC_INFO { NPC_INDEX = 9; }; }; };")},
    };
    ASSERT_EQ(manager.LoadEntries(entries), 0);
    const CQuestRecord* quest = manager.FindQuest(400);
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->QUEST_INDEX, 40);

    // Progress under the record's QUEST_INDEX means nothing for it.
    std::vector<uint8_t> record = ProgressRecord(40, 1);
    // Only quest number 40 is now in progress. Quest 400 merely carries 40 as its QUEST_INDEX, so
    // it can be neither started nor completed.
    manager.SetProgress(record.data(), record.size());
    EXPECT_FALSE(manager.CanStartQuest(*quest));
    EXPECT_FALSE(manager.CanCompleteAtNpc(*quest, 9));

    record = ProgressRecord(400, 1);
    manager.SetProgress(record.data(), record.size());
    // Progress under 400 makes the quest startable even though unit kind 0x100 shares no bit with
    // the required 15.
    EXPECT_TRUE(manager.CanStartQuest(*quest));
    EXPECT_TRUE(manager.CanCompleteAtNpc(*quest, 9));
    host.board.clear();
    manager.BuildNpcQuestList(7);
    EXPECT_EQ(host.board, (std::vector<std::string>{"clear", "40"}));   // offered (in progress)
    host.board.clear();
    manager.BuildNpcQuestList(9);
    EXPECT_EQ(host.board, (std::vector<std::string>{"clear", "40"}));   // completed here

    // A copy outside the table is never in progress.
    const std::unique_ptr<CQuestRecord> copy = CQuestRecord::Clone(*quest);
    // The copy has the same field values, QUEST_INDEX 40 included, so this shows that progress is
    // tied to the table's own record and not to its contents. Callers must pass the record that
    // FindQuest returns.
    EXPECT_FALSE(manager.CanStartQuest(*copy));
    EXPECT_FALSE(manager.CanCompleteAtNpc(*copy, 9));
}
