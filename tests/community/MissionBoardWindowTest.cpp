// The mission board on a recording canvas at 800 x 600 over a small quest table: the rows
// and their colours, the description's lines (limits, unit lists, probabilities, cut
// lines), the join, end and cancel buttons and the talk panel.
#include "gamedata/InfoRecords.h"
#include "gamedata/QuestRecord.h"
#include "tests/community/ChatTestSupport.h"
#include "windows/community/MissionBoardWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace missionboard {

using chattest::RecordingCanvas;

// Feeds quest records to a mission board and checks the text lines it builds, the rows it draws
// and the requests it makes. The fixture's maps and sets play the game state: quests and items are
// looked up by number, and running, done and endable decide a mission's state. Answers come back
// through log for requests and boxes, and through talk for the talk panel. Tests either call
// BuildDescription directly or add missions and click, in which case a row must be selected before
// a button means anything.
constexpr uint32_t kDown = 0x0201, kUp = 0x0202, kMove = 0x0200;
// Left edge of the board on the 800 pixel wide screen; the click helpers and expected positions
// count from it.
constexpr int X0 = 40;
constexpr int H = 600;

// x goes into the low word and y into the high word, as in a Windows mouse lParam.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// The record starts zeroed, and snprintf cuts a name that doesn't fit and still terminates it.
ItemInfo Item(uint32_t number, const char* name)
{
    ItemInfo info{};
    info.itemNumber = number;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    return info;
}

struct BoardTest : ::testing::Test {
    BoardTest()
    {
        items[7885020] = Item(7885020, "Board Gun");
        items[7885021] = Item(7885021, "Board Ore");
        items[7000022] = Item(7000022, "SPI");
        // Must be a reference: with a copy the callbacks would never reach the board.
        auto& h = board.host;
        h.findQuest = [this](int32_t q) -> const CQuestRecord* {
            const auto it = quests.find(q);
            return it != quests.end() ? it->second.get() : nullptr;
        };
        h.isInProgress = [this](int32_t q) { return running.count(q) != 0; };
        h.isCompleted = [this](int32_t q) { return done.count(q) != 0; };
        // The NPC number passed in is ignored; membership in endable alone decides.
        h.canCompleteAtNpc = [this](const CQuestRecord& q, int32_t) { return endable.count(q.QUEST_INDEX) != 0; };
        h.openNpcIndex = [this] { return npc; };
        h.requestStart = [this](int32_t q) { log.push_back("start " + std::to_string(q)); };
        h.requestSuccess = [this](int32_t q) { log.push_back("success " + std::to_string(q)); };
        // Kind, parameter and text are joined into one string, so a single comparison of log
        // covers both the content and the order of events.
        h.addBox = [this](const char* text, int kind, uint32_t p) {
            log.push_back("box " + std::to_string(kind) + " " + std::to_string(p) + " " + text);
        };
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            const auto it = items.find(n);
            return it != items.end() ? &it->second : nullptr;
        };
        h.setNpcText = [this](const char* text, int flag) { talk.push_back(std::to_string(flag) + " " + text); };
        h.mirrorPoint = [](int*, int*) {};
        // Returning false reports no cursor position, so the real mouse can't influence a test.
        h.cursorPoint = [](int*, int*) { return false; };
        // Set before the device calls below, so the board has its canvas from the start.
        board.canvas = &canvas;
        board.InitDeviceObjects();
        board.RestoreDeviceObjects();
    }
    // The record lives on the heap, so the returned reference survives the move into the map and
    // later additions. Calling again with the same number destroys the old record and leaves
    // earlier references to it dangling.
    CQuestRecord& Quest(int32_t number, const char* name)
    {
        auto record = std::make_unique<CQuestRecord>();
        record->QUEST_INDEX = number;
        std::snprintf(record->QUEST_NAME, sizeof record->QUEST_NAME, "%s", name);
        CQuestRecord& q = *record;
        quests[number] = std::move(record);
        return q;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < board.lineCount; ++i)
            out.push_back(board.Line(i));
        return out;
    }
    // Rows are 17 pixels high from H - 441, and the 8 aims at the middle: row 1 is clicked at y =
    // 159 + 17 + 8 = 184.
    void ClickRow(int k)
    {
        board.WndProc(kDown, 0, At(X0 + 100, H - 441 + 17 * k + 8));
        board.WndProc(kUp, 0, At(X0 + 100, H - 441 + 17 * k + 8));
    }
    // Unlike a row, a button is given a mouse move first, so the board knows it is under the mouse
    // when the press arrives.
    void ClickJoin()
    {
        board.WndProc(kMove, 0, At(X0 + 370, H - 233));
        board.WndProc(kDown, 0, At(X0 + 370, H - 233));
        board.WndProc(kUp, 0, At(X0 + 370, H - 233));
    }
    void ClickCancel()
    {
        board.WndProc(kMove, 0, At(X0 + 420, H - 233));
        board.WndProc(kDown, 0, At(X0 + 420, H - 233));
        board.WndProc(kUp, 0, At(X0 + 420, H - 233));
    }

    RecordingCanvas canvas;
    CMissionBoardWindow board;
    std::map<int32_t, std::unique_ptr<CQuestRecord>> quests;
    std::map<uint32_t, ItemInfo> items;
    std::set<int32_t> running, done, endable;
    // The building NPC that is open; -1 means none, and the join button then does nothing.
    int32_t npc = 7885;
    std::vector<std::string> log, talk;
};

// A range from 1 to the largest int gives no line. A maximum of 150 is shown as open-ended, while
// 20 is printed, with a trailing space.
TEST_F(BoardTest, LimitLinesByLevelRange)
{
    struct Case {
        int32_t minimum, maximum;
        std::string line;
    };
    const std::vector<Case> cases = {
        {1, 2147483647, ""}, {10, 150, "Limit level : 10 ~"}, {10, 20, "Limit level : 10 ~ 20 "}};
    for (const Case& c : cases) {
        CQuestRecord& q = Quest(1, "Limits");
        q.S_REQ_LEVEL = {c.minimum, c.maximum};
        board.BuildDescription(q);
        const std::vector<std::string> lines = Lines();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Title : Limits");
        if (c.line.empty())
            EXPECT_EQ(lines.size(), 1u);
        else
            EXPECT_EQ(lines[1], c.line);
    }
}

TEST_F(BoardTest, UnitListsProbabilitiesAndRewardValues)
{
    CQuestRecord& q = Quest(2, "Rewards");
    // The mask 0x0011 has two bits set and yields two unit names in one bracket; 0xFFFF in the
    // next entry stands for no restriction and yields no unit line.
    q.S_PAY_ITEM.push_back({7885020, 1, 0, 0, 0x0011, {}});
    // SPI is printed as an amount, 500(SPI), not in the name and piece form used for the gun.
    q.C_PAY_ITEM.push_back({7000022, 500, 0, 0, 0xFFFF, {}});
    QuestMix always{};
    always.resultItem = 7885020;
    // Probabilities are in hundredths of a percent. 10000 is certain and prints no line; 2550 is
    // 25.5 percent and prints as 25, the fraction being dropped.
    always.probability = 10000;
    always.sourceCount = 1;
    always.sources[0] = {7885021, 3};
    // A copy, so the two recipes differ in nothing but the probability.
    QuestMix sometimes = always;
    sometimes.probability = 2550;
    q.C_MIX_ITEM = {always, sometimes};
    q.C_PAY_EXPERIENCE = 1200;
    board.BuildDescription(q);
    const std::vector<std::string> expected = {
        "Title : Rewards",
        "Provided at the beginning",
        "   [B-GEARM-GEAR]",
        "    Board Gun: 1 piece",
        "Quest Rewards",
        "   500(SPI)",
        "Reward item (combined)",
        " * Result item : Board Gun",
        "   [Material item]",
        "   Board Ore : 3pieces",
        " * Result item : Board Gun",
        "   [production probability : 25%]",
        "   [Material item]",
        "   Board Ore : 3pieces",
        "Awarded experience points risen : 1200",
    };
    EXPECT_EQ(Lines(), expected);
}

TEST_F(BoardTest, LinesAreCutAt49CharactersAndThirtyLines)
{
    items[7885022] = Item(7885022, "An ore whose name is long enough to be cut");
    CQuestRecord& q = Quest(3, "Cut");
    q.S_REQ_ITEM.push_back({7885022, 5});
    for (int i = 0; i < 40; ++i)
        q.S_REQ_ITEM.push_back({7885021, i});
    board.BuildDescription(q);
    EXPECT_EQ(board.lineCount, 30);
    // The expected text is 50 characters long up to the p, so the cut at 49 ends the line right
    // after the 5.
    EXPECT_EQ(std::string(board.Line(2)), std::string("   An ore whose name is long enough to be cut : 5p").substr(0, 49));
    EXPECT_EQ(std::strlen(board.Line(2)), 49u);
    EXPECT_EQ(std::string(board.Line(29)), "   Board Ore : 26pieces");
}

// AddMission returns 0 when a row was added. It refuses 12 because it is completed and 99 because
// findQuest returns null, which leaves two rows.
TEST_F(BoardTest, RowsColoursAndCompletedMissionsNeverListed)
{
    Quest(10, "Offered");
    Quest(11, "Running");
    Quest(12, "Finished");
    running.insert(11);
    done.insert(12);
    EXPECT_EQ(board.AddMission(10), 0);
    EXPECT_EQ(board.AddMission(11), 0);
    EXPECT_NE(board.AddMission(12), 0);
    EXPECT_NE(board.AddMission(99), 0);
    EXPECT_EQ(board.MissionCount(), 2);
    // Selecting the row also builds its description, which the title check at the end relies on.
    ClickRow(0);
    canvas.drawn.clear();
    board.Render();
    const chattest::Drawn* offered = canvas.Find("Offered", true);
    const chattest::Drawn* runningRow = canvas.Find("Running", true);
    ASSERT_NE(offered, nullptr);
    ASSERT_NE(runningRow, nullptr);
    // The selected colour replaces the one for the mission's state.
    EXPECT_EQ(offered->colour, 0x010101u);   // selected
    EXPECT_EQ(runningRow->colour, 0x00FFFFu);
    EXPECT_EQ(offered->x, float(X0 + 32));
    EXPECT_EQ(runningRow->y, float(H - 441 + 17));
    EXPECT_NE(canvas.Find("shmjoi03"), nullptr);
    EXPECT_NE(canvas.Find("Title : Offered", true), nullptr);
}

// Missions are added in order, so row k holds quest 20 + k. One button serves to join and to end:
// 20 starts at once, 21 asks for a coupon because of start type 5, 22 is already running, and 23
// can be ended at this NPC.
TEST_F(BoardTest, JoinEndAndCancel)
{
    Quest(20, "Plain");
    Quest(21, "Coupon").QUEST_START_TYPE = 5;
    Quest(22, "Started");
    Quest(23, "Ending");
    running = {22, 23};
    endable = {23};
    for (int32_t q : {20, 21, 22, 23})
        board.AddMission(q);
    ClickRow(0);
    ClickJoin();
    ClickCancel();   // not in progress: nothing
    ClickRow(1);
    ClickJoin();
    ClickRow(2);
    ClickJoin();
    ClickCancel();
    ClickRow(3);
    canvas.drawn.clear();
    board.Render();
    EXPECT_NE(canvas.Find("shmend03"), nullptr);
    ClickJoin();
    const std::vector<std::string> expected = {
        "start 20",
        "box 73 21 Please enter coupon number.",
        "box 39 0 That mission has already been started.",
        "box 50 22 Do you really want to abandon this mission?.",
        "success 23",
    };
    EXPECT_EQ(log, expected);
    // Quest 22 is in row 2, so the stored row counts from one.
    EXPECT_EQ(board.abandonRow, 3);
    // Without an open building NPC the join button does nothing.
    log.clear();
    npc = -1;
    ClickRow(0);
    ClickJoin();
    EXPECT_TRUE(log.empty());
}

// Five builds of one quest give five entries: two from the first, none from the ones that change
// nothing, and so on.
TEST_F(BoardTest, TalkPanelFollowsTheMissionState)
{
    CQuestRecord& q = Quest(30, "Talk");
    q.QUEST_NPC_INFO.NPC_INDEX = 7885;
    q.QUEST_NPC_INFO.PRE_TALK.Assign("Before");
    q.QUEST_NPC_INFO.MID_TALK.Assign("During");
    q.QUEST_NPC_INFO.SUCCESS_TALK.Assign("After");
    q.C_REQ_MEET_NPC_INFO.NPC_INDEX = 7886;
    q.C_REQ_MEET_NPC_INFO.MID_TALK.Assign("Meet during");
    q.C_REQ_MEET_NPC_INFO.SUCCESS_TALK.Assign("Meet after");
    q.DESCRIPTION.Assign("Objective");
    board.BuildDescription(q);
    running.insert(30);
    board.BuildDescription(q);
    // From here the NPC to be met is open, so its texts are used, also after completion. That is
    // why "After", the first NPC's success talk, is absent from the expected list.
    npc = 7886;
    board.BuildDescription(q);
    running.clear();
    done.insert(30);
    board.BuildDescription(q);
    EXPECT_EQ(talk, (std::vector<std::string>{"0 Before", "1 Objective", "0 During", "0 Meet during",
                                              "0 Meet after"}));
}

}  // namespace missionboard
