// The mission window's rules on a quest table read from script text: requirement order,
// list building with the chain, starting, the take-off check, the offer, the nation
// choice, the objective lines and the mission timer.
#include "windows/community/MissionWindow.h"

#include "tests/community/ChatTestSupport.h"
#include "gamedata/QuestManager.h"
#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// One message handed to the host for sending. The body is held as its own bytes, so a test can
// decode fields at fixed offsets after the sender's buffer is gone.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// A quest manager host with fixed answers: a pilot of level 10 who holds no items, on a map
// without a name. It does two useful things for the tests: it records written messages in order,
// and it reports a position whose coordinates have fractions. The board, text and trace calls do
// nothing, so a test that cares about one of them derives from this class and overrides it.
class CMissionQuestHost : public CQuestManagerHost
{
public:
    std::vector<Sent> sent;
    int32_t timerLeft = 0;
    uint16_t OwnUnitKind() override { return 1; }
    int32_t OwnLevel() override { return 10; }
    void OwnStats(int32_t (&out)[6]) override
    {
        for (int32_t& v : out)
            v = 5;
    }
    void OwnPosition(float& x, float& y, float& z) override
    {
        // The fractions matter: the start test expects 100 and 3000 in the message, which shows
        // that the coordinates are cut off toward zero. Rounding would give 101 and 3001.
        x = 100.7f;
        y = -20.2f;
        z = 3000.9f;
    }
    uint32_t CountOfItemNumber(uint32_t) override { return 0; }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        // The range constructor copies length bytes out of the caller's buffer, so nothing here
        // points into it afterwards.
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    void AddSystemMessage(const char*, uint32_t, int) override {}
    int32_t MissionTimerSecondsLeft() override { return timerLeft; }
    bool HasCityFrame() override { return false; }
    void ClearMissionBoard() override {}
    void AddMissionBoardEntry(const CQuestRecord&) override {}
    void SetNpcText(const char*, int) override {}
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t) override { return nullptr; }
    const char* MapName(uint16_t) override { return ""; }
    bool ShowNextNewMission() override { return false; }
    void OfferHelpTip(int) override {}
    void FatalClose(const char*) override {}
    void Trace(const std::string&) override {}
};

// Turns text into the form in which LoadEntries takes an entry's content. The range ends at the
// string's size, so no closing zero byte is included.
std::vector<char> Chars(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

// Builds a 40-byte progress record: the quest number in bytes 0 to 3, the state in byte 4 and
// zeros after that. In these tests state 1 makes a quest a running one, listed as [Unsolved], and
// state 2 a completed one, listed as [solved].
std::vector<uint8_t> Progress(uint32_t quest, uint8_t state)
{
    std::vector<uint8_t> record(40, 0);
    std::memcpy(record.data(), &quest, 4);
    record[4] = state;
    return record;
}

// Adjacent literals join into one script. Quest numbers, names and kinds are repeated in the
// expectations below, so a change here must be carried there: kind 2 fills tab 2 and kind 1 fills
// tab 3. In quest 5110 the attack range is (0 ~ 0) while the other stats ask for exactly 9, so a
// pilot with zero stats passes on attack and fails on the rest.
const char* const kScript =
    // The scenario chain of nation 2: 5101 -> 5102 -> 5103 -> 5104 (-1 ends it).
    "quest (5101) { BASIC_INFO { QUEST_INDEX = 5101; QUEST_NAME = 'Chain One'; QUEST_KIND = 2; QUEST_END_TYPE = 1;"
    " NEXT_QUEST_INDEX = 5102; QUEST_NPC_INFO { NPC_INDEX = 7; PRE_TALK = 'Go east.'; MID_TALK = 'Keep going.'; }; };"
    " START_REQ { S_REQ_INFLUENCE_TYPE = 2; S_REQ_LEVEL = (1 ~); }; };"
    "quest (5102) { BASIC_INFO { QUEST_INDEX = 5102; QUEST_NAME = 'Chain Two'; QUEST_KIND = 2; QUEST_END_TYPE = 1;"
    " NEXT_QUEST_INDEX = 5103; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; S_REQ_QUEST_INDEX = 5101; }; };"
    "quest (5103) { BASIC_INFO { QUEST_INDEX = 5103; QUEST_NAME = 'Chain Three'; QUEST_KIND = 2;"
    " NEXT_QUEST_INDEX = 5104; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; S_REQ_QUEST_INDEX = 5102; }; };"
    "quest (5104) { BASIC_INFO { QUEST_INDEX = 5104; QUEST_NAME = 'Chain Four'; QUEST_KIND = 2;"
    " NEXT_QUEST_INDEX = -1; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; S_REQ_QUEST_INDEX = 5103; }; };"
    // Everything fails here, declared in a scrambled order.
    "quest (5110) { BASIC_INFO { QUEST_INDEX = 5110; QUEST_NAME = 'Hard'; QUEST_KIND = 1; };"
    " START_REQ { S_REQ_QUEST_INDEX = 5101; S_REQ_ITEM = 7884001 (3); S_REQ_START_AREA = AREA 3001 (X 10, Y 10, R 5);"
    " S_REQ_LEVEL = (50 ~ 60); S_REQ_DODGE_PART = (9 ~ 9); S_REQ_ATTACK_PART = (0 ~ 0);"
    " S_REQ_DEFENSE_PART = (9 ~ 9); S_REQ_FUEL_PART = (9 ~ 9); S_REQ_SOUL_PART = (9 ~ 9);"
    " S_REQ_SHIELD_PART = (9 ~ 9); S_REQ_INFLUENCE_TYPE = 4; }; };"
    // Side missions of kind 1: a timed kill mission and a nation choice.
    "quest (5120) { BASIC_INFO { QUEST_INDEX = 5120; QUEST_NAME = 'Drone Hunt'; QUEST_KIND = 1; QUEST_END_TYPE = 3;"
    " TIME_LIMIT_IN_MINUTES = 5; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; };"
    " COMPLETION_REQ { C_REQ_MONSTER = 2000100 (5); }; };"
    "quest (112) { BASIC_INFO { QUEST_INDEX = 112; QUEST_NAME = 'Nation'; QUEST_KIND = 1; QUEST_END_TYPE = 4; };"
    " START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; };"
    "quest (5121) { BASIC_INFO { QUEST_INDEX = 5121; QUEST_NAME = 'Escort'; QUEST_KIND = 1; QUEST_END_TYPE = 3;"
    " QUEST_PARTY_MEMBERS = 2; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; };";

// Puts a real quest manager and a real window together and replaces the window's surroundings with
// callbacks that read and write the fixture's fields. Tests set up those fields, call the window
// and then look at what was recorded. GoogleTest builds a new fixture for each test, so edits to
// the quest table or the pilot do not carry over.
class MissionWindowTest : public ::testing::Test
{
protected:
    MissionWindowTest() : quests(&questHost, "no-such-archive.tex", "")
    {
        quests.LoadEntries({{"head", Chars("$none = 0;\n")}, {"missions", Chars(kScript)}});
        own.influence = 2;
        own.level = 10;
        // Zero stats are the starting point for quest 5110: they satisfy its attack range and miss
        // its other ranges.
        for (int16_t& s : own.stats)
            s = 0;
        own.map = 3001;
        auto& h = window.host;
        h.quests = [this] { return &quests; };
        // The pilot is copied out at each request, so a change to own shows in the window's next
        // question without rebuilding anything.
        h.character = [this](CMissionWindow::Character* out) {
            *out = own;
            return true;
        };
        // An item absent from held makes this return false with both outputs untouched. That is a
        // different case from an item that is present with too small a count.
        h.heldItem = [this](uint32_t item, int* kind, int* count) {
            auto it = held.find(item);
            if (it == held.end())
                return false;
            *kind = it->second.first;
            *count = it->second.second;
            return true;
        };
        h.itemName = [this](uint32_t item) {
            auto it = itemNames.find(item);
            return it == itemNames.end() ? std::string() : it->second;
        };
        h.monsterName = [](uint32_t monster) { return monster == 2000100 ? std::string("Drone") : std::string(); };
        // Indexing the map inserts false for a position not yet mentioned, so whatever a test has
        // not fitted counts as not worn.
        h.equipped = [this](int position) { return worn[position]; };
        h.addMessage = [this](const char* text, uint32_t, int) { messages.push_back(text); };
        // The three arguments are joined into one string so that a whole box compares at once, for
        // example "85 Do you want to start Drone Hunt? 5120".
        h.addBox = [this](int kind, const char* text, uint32_t p) {
            boxes.push_back(std::to_string(kind) + " " + text + " " + std::to_string(p));
        };
        h.playFrameAnimation = [this](const char* archive, uint32_t quest) {
            animations.push_back(std::string(archive) + " " + std::to_string(quest));
        };
        // The window gets the addresses of the timer fields, not their values, because it changes
        // them: the timer test sees timerRunning go to 0 after a Tick.
        h.timerRunning = [this] { return &timerRunning; };
        h.timerSeconds = [this] { return &timerSeconds; };
        h.frameSeconds = [this] { return frame; };
        h.showNoticeImage = [this](int index) { notices.push_back(index); };
        h.playSound = [this](int number) { sounds.push_back(number); };
        h.showItemTooltip = [this](uint32_t item, int count, int x, int y) {
            tooltips.push_back(std::to_string(item) + " " + std::to_string(count) + " " + std::to_string(x) + " " +
                               std::to_string(y));
        };
        // Positions 0, 5 and 6 are those the take-off check asks about: radar, armor and engine.
        // With them fitted, a test can remove one and see only that refusal.
        worn[0] = worn[5] = worn[6] = true;
    }

    // Runs the requirement check and returns the codes it left, as strings in the window's order.
    // The quest must be in the table, since the result of FindQuest is dereferenced without a
    // check.
    std::vector<std::string> Codes(uint32_t quest)
    {
        std::vector<std::string> codes;
        window.CheckStartRequirements(*quests.FindQuest(int32_t(quest)));
        for (int c : window.requirementCodes)
            codes.push_back(std::to_string(c));
        return codes;
    }

    // Puts a quest into the given state through the same raw record layout that the manager reads,
    // so the window sees it as running or completed.
    void SetProgress(uint32_t quest, uint8_t state)
    {
        const std::vector<uint8_t> record = Progress(quest, state);
        quests.SetProgress(record.data(), record.size());
    }

    // Must stay declared before quests. Members are built in declaration order and destroyed in
    // reverse, so the host is there before the manager receives its address and goes away after
    // it.
    CMissionQuestHost questHost;
    CQuestManager quests;
    CMissionWindow window;
    CMissionWindow::Character own;
    // Item number to its kind and count, in that order. The kind decides whether the count matters
    // at all.
    std::map<uint32_t, std::pair<int, int>> held;
    std::map<uint32_t, std::string> itemNames;
    std::map<int, bool> worn;
    std::vector<std::string> messages, boxes, animations, tooltips;
    std::vector<int> notices, sounds;
    // Shared with the window through pointers. The seconds may be negative: the objective lines
    // then leave out the time, and the countdown goes on below zero before the timer ends.
    int timerRunning = 0, timerSeconds = 0;
    // The length of the current frame in seconds, as told to the window. It stays at 0 unless a
    // test wants time to pass in Tick.
    float frame = 0.0f;
};

// Quest 5110 names its requirements with the earlier quest first and the nation last, yet the
// nation's code 108 must come out first. Comparing the complete list pins both the set of eleven
// codes and their order.
TEST_F(MissionWindowTest, RequirementsAreListedInTheirFixedOrderWhateverTheScriptOrder)
{
    itemNames[7884001] = "Beacon";
    own.stats[0] = 1;   // attack outside [0, 0]
    EXPECT_EQ(Codes(5110), (std::vector<std::string>{"108", "101", "102", "103", "104", "105", "106", "100", "111",
                                                      "107", "110"}));
    // The texts follow the order of the codes: index 0 belongs to 108, index 1 to 101 and index 6
    // to 106. Reordering the checks would therefore also change which message the player reads
    // first.
    const std::vector<std::string> texts = window.RequirementTexts();
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts[0], "Wrong force.");
    EXPECT_EQ(texts[1], "Insufficient Attack stats.");
    EXPECT_EQ(texts[6], "Insufficient Agility stats.");
}

// Quest 5110 still fails for many other reasons here, so the test looks only for code 101 (attack)
// and code 107 (item) instead of comparing whole lists.
TEST_F(MissionWindowTest, StatBoundsAreInclusiveAndItemsCountOnlyWhenCountable)
{
    struct Case {
        int16_t attack;
        int kind, count;
        bool attackFails, itemMissing;
    } cases[] = {
        {0, 10, 3, false, false},   // [0, 0] holds 0; three of a countable item are enough
        {1, 10, 2, true, true},     // 1 is outside [0, 0]; two countable items are short
        {0, 50, 1, false, false},   // a higher kind is enough by being there
    };
    for (const Case& c : cases) {
        own.stats[0] = c.attack;
        held[7884001] = {c.kind, c.count};
        // Checking again must start from an empty code list. The third case expects neither code
        // although the second case has just produced both.
        const std::vector<std::string> codes = Codes(5110);
        const auto has = [&](const char* code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
        EXPECT_EQ(has("101"), c.attackFails) << c.attack;
        EXPECT_EQ(has("107"), c.itemMissing) << c.kind << " " << c.count;
    }
}

// Mission 5101 is completed and 5120 is running, which gives the list one finished entry, one
// running entry and several open ones to sort, mark and colour.
TEST_F(MissionWindowTest, TabsFiltersAndTheChainBuildTheList)
{
    SetProgress(5101, 2);
    SetProgress(5120, 1);
    window.Show(1);   // tab 2, filter 0: the completed scenario mission and the next two
    EXPECT_EQ(window.listNames, (std::vector<std::string>{"Chain One [solved]", "Chain Two", "Chain Three"}));
    window.tab = 3;
    // Setting the tab changes nothing in the list by itself, it has to be rebuilt. The result runs
    // by quest number (112, 5120, 5121) although the script declares 5120 before 112. Quest 5110,
    // whose start mask is 4, does not appear for this pilot of nation 2.
    window.RebuildList();
    EXPECT_EQ(window.listNames, (std::vector<std::string>{"Nation", "Drone Hunt [Unsolved]", "Escort"}));
    EXPECT_EQ(window.startDisabled, 1);   // a quest runs
    window.selectedRow = 0;
    // The three rows show three different states: row 0 is selected, row 1 is the running quest
    // and row 2 is neither and can be started.
    EXPECT_EQ(window.RowColour(0), 0x009BC2u);
    EXPECT_EQ(window.RowColour(1), 0xFFB13Bu);
    EXPECT_EQ(window.RowColour(2), 0xFFFFFFu);
    own.influence = 4;   // another nation: not startable
    // The colour is worked out from the pilot as he is now, without a rebuild. The same row
    // changes its colour as soon as the nation does.
    EXPECT_EQ(window.RowColour(2), 0x2424B8u);
    own.influence = 2;
    window.tab = 2;
    window.filter = 1;
    window.RebuildList();
    // Filter 1 keeps the completed mission and loses the [solved] mark. Filter 2 below keeps the
    // two open ones, where Chain Three is listed although its required quest 5102 is not finished
    // yet.
    EXPECT_EQ(window.listNames, (std::vector<std::string>{"Chain One"}));
    window.filter = 2;
    window.RebuildList();
    EXPECT_EQ(window.listNames, (std::vector<std::string>{"Chain Two", "Chain Three"}));
}

// The quest script gives a quest no display influence mask, no experience demand and no
// go-through map. A field that is not given filters nothing and shows nothing: a chained
// mission whose start mask names another nation still follows in the chain, no quest asks
// for experience, and a quest with a meeting area draws no "Go through" line.
TEST_F(MissionWindowTest, FieldsTheScriptCannotGiveFilterNothingAndShowNothing)
{
    // FindQuest gives out read-only records, so the cast is how a test changes the loaded one in
    // place. The window then meets the altered record through the same table.
    CQuestRecord* third = const_cast<CQuestRecord*>(quests.FindQuest(5103));
    third->S_REQ_INFLUENCE_TYPE = 4;
    SetProgress(5101, 2);
    window.Show(1);
    EXPECT_EQ(window.listNames, (std::vector<std::string>{"Chain One [solved]", "Chain Two", "Chain Three"}));
    window.filter = 2;
    window.RebuildList();
    EXPECT_EQ(window.listQuests.back(), 5103u) << "the next after the last listed, whatever its start mask";

    // With no experience at all, even the smallest demand would fail. The absence of code 109
    // therefore shows that no demand was made, not that the pilot met it.
    own.experience = 0.0;
    for (uint32_t quest : {5101u, 5102u, 5110u, 5120u}) {
        window.CheckStartRequirements(*quests.FindQuest(int32_t(quest)));
        EXPECT_EQ(std::count(window.requirementCodes.begin(), window.requirementCodes.end(), 109), 0) << quest;
    }

    SetProgress(5120, 1);
    CQuestRecord* hunt = const_cast<CQuestRecord*>(quests.FindQuest(5120));
    // The meeting area is set on the quest that is running, because the objective lines are drawn
    // for that one. On any other quest the loop below would prove nothing.
    hunt->C_REQ_MEET_MAP_AREA = {3001, 10, 10, 50};
    for (const std::string& line : window.ObjectiveLines())
        EXPECT_EQ(line.find("Go through"), std::string::npos) << line;
}

// The chain becomes 5101, 5102 and back to 5101, with both completed so that the walk finds no
// open mission to stop at. A walk without a limit would hang in Show, so getting past that call is
// the main proof and the last line only adds that something was listed.
TEST_F(MissionWindowTest, AChainThatLoopsStillEnds)
{
    const_cast<CQuestRecord*>(quests.FindQuest(5102))->NEXT_QUEST_INDEX = 5101;
    SetProgress(5101, 2);
    SetProgress(5102, 2);
    window.Show(1);
    EXPECT_FALSE(window.listNames.empty());
}

TEST_F(MissionWindowTest, StartingSendsTheStartRequestOrPlaysTheNationPictures)
{
    window.StartMission(5120);
    ASSERT_EQ(questHost.sent.size(), 1u);
    EXPECT_EQ(questHost.sent[0].type, 0x3D00);
    ASSERT_EQ(questHost.sent[0].body.size(), 44u);
    uint32_t index = 0;
    std::memcpy(&index, questHost.sent[0].body.data(), 4);
    EXPECT_EQ(index, 5120u);
    int16_t x = 0, z = 0;
    // The position travels as signed 16-bit numbers, x at byte 6 and z at byte 10. Copying the
    // bytes avoids reading the buffer through a pointer of another type.
    std::memcpy(&x, questHost.sent[0].body.data() + 6, 2);
    std::memcpy(&z, questHost.sent[0].body.data() + 10, 2);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(z, 3000);
    window.StartMission(112);
    // The count is still 1 from the first start: the nation mission plays its pictures and writes
    // no message at this point.
    EXPECT_EQ(questHost.sent.size(), 1u);
    EXPECT_EQ(animations, std::vector<std::string>{"Influence.tex 112"});
}

// The result separates a warning from a refusal: 1 lets the take-off go on after a message, 0
// stops it. The steps remove or add one cause at a time, so the order of the calls matters.
TEST_F(MissionWindowTest, TheTakeOffCheckRefusesInItsOrder)
{
    worn[0] = false;
    EXPECT_EQ(window.CheckTakeOffEquipment(), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"No radar has been fitted."});
    messages.clear();
    // The radar is still off here, so two things are missing. The result must be 0, as the missing
    // engine outweighs a radar that only earns a warning.
    worn[6] = false;
    EXPECT_EQ(window.CheckTakeOffEquipment(), 0);
    EXPECT_EQ(messages.back(), "Please equip an engine first.");
    worn[6] = true;
    worn[5] = false;
    EXPECT_EQ(window.CheckTakeOffEquipment(), 0);
    EXPECT_EQ(messages.back(), "Cannot proceed as armor is not fitted.");
    worn[5] = true;
    window.tab = 3;
    // The nation mission has the lowest number of the tab and so lands in row 0. It has to be
    // selected, since the formation refusal concerns that choice and not take-off in general.
    window.RebuildList();
    window.selectedRow = 0;   // quest 112
    own.formationRole = 2;
    EXPECT_EQ(window.CheckTakeOffEquipment(), 0);
    EXPECT_EQ(messages.back(), "You cannot select a Nation while in a formation.");
    // Takes the formation cause away again, so that the next refusal can come only from the pilot
    // already flying.
    own.formationRole = 0;
    own.flying = 1;
    EXPECT_EQ(window.CheckTakeOffEquipment(), 0);
    EXPECT_EQ(messages.back(), "Unable to take off.");
}

// On foot the HUD's two buttons take a press only where they are drawn: on a city map
// neither is, and the mission-map button also not for a mission without a map; a press and
// release on an empty spot take nothing off and leave no map to fly to.
TEST_F(MissionWindowTest, TheHudButtonsTakeAPressOnlyWhereTheyAreDrawn)
{
    constexpr int kMissionMap = 3001;
    bool cityMap = false;
    int takeOffs = 0;
    auto& h = window.host;
    // These callbacks hold references to locals of this test while the window belongs to the
    // fixture, so they may be called only while this body runs.
    h.mapForbidsMissions = [&] { return cityMap; };
    h.interfaceShown = [] { return true; };
    h.mapRequiredQuest = [](uint16_t) { return int32_t(0); };
    h.takeOff = [&] { ++takeOffs; };
    own.characterMode = 1;
    SetProgress(5120, 1);
    CQuestRecord* hunt = const_cast<CQuestRecord*>(quests.FindQuest(5120));
    // Packs a point as a Windows mouse message carries it, y in the high 16 bits and x in the low
    // 16. It works for coordinates that are not negative, which holds for both spots.
    const auto at = [](int x, int y) { return intptr_t(y << 16 | x); };
    // Both spots are measured from the lower right corner of an 800 by 600 screen, giving (735,
    // 543) for take-off and (610, 543) for the mission map.
    const intptr_t takeOffSpot = at(800 - 65, 600 - 57), mapSpot = at(800 - 190, 600 - 57);

    const struct {
        bool cityMap;
        int questMap;
        intptr_t spot;
        bool takesOff;
    } cases[] = {
        {false, kMissionMap, mapSpot, true},       // drawn: flies to the mission's map
        {false, kMissionMap, takeOffSpot, true},
        {true, kMissionMap, mapSpot, false},       // the city hides both buttons
        {true, kMissionMap, takeOffSpot, false},
        {false, 0, mapSpot, false},                // a mission without a map has no button
    };
    for (const auto& c : cases) {
        cityMap = c.cityMap;
        hunt->EVENT_MAP = int16_t(c.questMap);
        window.ObjectiveLines();   // the HUD's mission, as each frame finds it
        // Cleared for each case, because an earlier flight leaves 3001 here and would hide a case
        // that sets nothing.
        window.questMapToFly = 0;
        takeOffs = 0;
        // 0x0201 and 0x0202 are the Windows messages for left button down and up. A press that a
        // button takes answers 2, one that finds no button answers 1.
        const int down = window.WndProc(0x0201, 0, c.spot);
        window.WndProc(0x0202, 0, c.spot);
        EXPECT_EQ(down, c.takesOff ? 2 : 1) << c.cityMap << " " << c.questMap << " " << c.spot;
        EXPECT_EQ(takeOffs, c.takesOff ? 1 : 0) << c.cityMap << " " << c.questMap << " " << c.spot;
        // The condition covers the whole conjunction. The second case takes off but must still
        // leave 0 here, as only the mission-map button names a map.
        EXPECT_EQ(window.questMapToFly, c.takesOff && c.spot == mapSpot ? kMissionMap : 0) << c.cityMap;
        // The release must clear both press marks even when the press hit nothing, or a later
        // release could act on an old press.
        EXPECT_EQ(window.mapPressed, 0);
        EXPECT_EQ(window.takeOffPressed, 0);
    }
}

TEST_F(MissionWindowTest, TheOfferOfTheMapAsksOnceAndWaitsWhileAQuestRuns)
{
    window.pendingOffer = 1;
    window.pendingOfferQuest = quests.FindQuest(5120);
    // A different quest is running, so the offer has to wait: the first Tick shows no box and
    // keeps pendingOffer at 1.
    SetProgress(5101, 1);
    window.Tick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window.pendingOffer, 1);
    quests.RemoveProgress(5101);
    // Nothing but the running quest has changed since the last Tick, so the box that appears now
    // is the kept offer. Clearing pendingOffer along with it prevents the same question on the
    // next frame.
    window.Tick();
    EXPECT_EQ(boxes, std::vector<std::string>{"85 Do you want to start Drone Hunt? 5120"});
    EXPECT_EQ(window.pendingOffer, 0);
}

// The rows (at x + 53) and the detail lines (at x + 324) drawn by a render, top to bottom.
std::vector<std::string> DrawnColumn(const chattest::RecordingCanvas& canvas, float x)
{
    std::vector<std::string> out;
    // Comparing floats for equality works because the columns are small whole numbers, which a
    // float holds exactly. The order is that of drawing, so it reads top to bottom only as long as
    // the window draws its lines that way.
    for (const chattest::Drawn& d : canvas.drawn)
        if (d.text && d.x == x)
            out.push_back(d.name);
    return out;
}

// Renders the window after each wheel message and reads the names back from the canvas, so that
// the scroll position, the drawn rows and the hit test are checked against one another.
TEST_F(MissionWindowTest, TheWheelScrollsTheListAndTheDetailsBeyondTheirVisibleRows)
{
    std::string script;
    for (int i = 0; i < 20; ++i)
        script += "quest (" + std::to_string(5200 + i) + ") { BASIC_INFO { QUEST_INDEX = " + std::to_string(5200 + i) +
                  "; QUEST_NAME = 'Extra " + std::to_string(i) +
                  "'; QUEST_KIND = 1; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; };";
    // Words of 20 characters (120 pixels): one a line of 220 pixels, eleven lines within the
    // script's longest text (255).
    std::string talk;
    // A word is 19 letters and one digit, followed by a space. Eleven of them make 231 characters,
    // below the limit of 255, and two on one line would need more than 240 pixels where 220 are
    // available.
    for (int i = 0; i < 11; ++i)
        talk += std::string(19, char('a' + i)) + std::to_string(i % 10) + " ";
    script += "quest (5299) { BASIC_INFO { QUEST_INDEX = 5299; QUEST_NAME = 'Long Talk'; QUEST_KIND = 1;"
              " QUEST_NPC_INFO { PRE_TALK = '" + talk + "'; }; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; };";
    quests.LoadEntries({{"head", Chars("$none = 0;\n")}, {"more", Chars(script)}});
    chattest::RecordingCanvas canvas;
    window.canvas = &canvas;
    // Set before Show, so that the list is built for this tab straight away.
    window.tab = 3;
    window.Show(1);
    const int x = window.x, y = window.y;
    const std::vector<std::string> names = window.listNames;
    ASSERT_GT(names.size(), size_t(CMissionWindow::kListRows) + 2);
    window.Render();
    std::vector<std::string> rows = DrawnColumn(canvas, float(x + 53));
    ASSERT_EQ(rows.size(), size_t(CMissionWindow::kListRows));
    EXPECT_EQ(rows.front(), names[0]);

    // Wheel down over the list: one row on; at the end it stops with the last name shown.
    const uintptr_t down = uintptr_t(uint16_t(int16_t(-120))) << 16, up = uintptr_t(120) << 16;
    // The wheel distance sits in the high half of the first argument as a signed 16-bit number. A
    // notch down, -120, is stored there as 65416 and must be read back with its sign, or it would
    // count as a large step up.
    const intptr_t overList = intptr_t((y + 150) << 16 | (x + 100));
    window.WndProc(0x020A, down, overList);
    canvas.drawn.clear();
    window.Render();
    rows = DrawnColumn(canvas, float(x + 53));
    ASSERT_EQ(rows.size(), size_t(CMissionWindow::kListRows));
    EXPECT_EQ(rows.front(), names[1]);
    // More notches than there are positions, so the bar must stop at its end and not run past it.
    for (size_t i = 0; i < names.size(); ++i)
        window.WndProc(0x020A, down, overList);
    canvas.drawn.clear();
    window.Render();
    rows = DrawnColumn(canvas, float(x + 53));
    // The bar's range ends one row past the list, as the framework's bars do.
    const int last = int(names.size()) + 1 - CMissionWindow::kListRows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), names.back());
    // With 15 visible rows, 21 names would give a last position of 21 + 1 - 15 = 7. The rows then
    // show names 7 to 20, which is 14 names with the bottom place left empty, and the last name is
    // still on screen.
    EXPECT_EQ(rows.front(), names[size_t(last)]);
    EXPECT_EQ(window.listBar.position, last);
    const chattest::Drawn* thumb = canvas.Find("c_scrlb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->x, float(x + 295 - 4));
    // The track starts at 50 and is 310 long, and the thumb is 38 high. Its top therefore comes to
    // rest at 50 + 310 - 38 = 322 below the window's top.
    EXPECT_EQ(thumb->y, float(y + 50 + 310 - 38)) << "the list's thumb at the track's end";
    // A row click picks the row it shows, not the row of that place in an unscrolled list.
    window.WndProc(0x0201, 0, intptr_t((y + 88) << 16 | (x + 100)));
    // The click at height 88 falls on the first visible row. selectedRow counts in the whole list,
    // so it must equal the scroll position and not 0.
    EXPECT_EQ(window.selectedRow, last);
    window.WndProc(0x020A, up, overList);
    EXPECT_EQ(window.listBar.position, last - 1);

    // The long talk's details: ten rows at most, the wheel over the details scrolls them.
    const auto at = std::find(names.begin(), names.end(), std::string("Long Talk"));
    ASSERT_NE(at, names.end()) << ::testing::PrintToString(names);
    window.selectedRow = int(at - names.begin());
    // Assigning selectedRow directly skips what a click would do, so the title and detail lines
    // have to be built by hand before they are read.
    window.BuildRequirementTexts();
    const std::vector<std::string> details = window.detailLines;
    const size_t titles = window.titleLines.size();
    ASSERT_GT(details.size(), size_t(CMissionWindow::kDetailRows) - titles);
    canvas.drawn.clear();
    window.Render();
    std::vector<std::string> shown = DrawnColumn(canvas, float(x + 324));
    ASSERT_GT(shown.size(), titles);
    // Titles and details share one column, with the titles on top. The first detail line is
    // therefore found right after as many entries as there are titles.
    EXPECT_EQ(shown[titles], details[0]);
    window.WndProc(0x020A, down, intptr_t((y + 200) << 16 | (x + 400)));
    canvas.drawn.clear();
    window.Render();
    shown = DrawnColumn(canvas, float(x + 324));
    ASSERT_GT(shown.size(), titles);
    EXPECT_EQ(shown[titles], details[1]);
    // The wheel acts on the area under the pointer. The earlier notch over the list moved it back
    // by one, and this one over the details must leave that position alone.
    EXPECT_EQ(window.listBar.position, last - 1) << "the list stays";
}

// Hovers over three reward slots in turn. An ordinary item asks for the item window, while SPI and
// experience are shown as a line of text drawn by the window itself.
TEST_F(MissionWindowTest, RewardItemsShowTheItemWindowAndSpiItsText)
{
    quests.LoadEntries({{"head", Chars("$none = 0;\n")},
                        {"paid", Chars("quest (5300) { BASIC_INFO { QUEST_INDEX = 5300; QUEST_NAME = 'Paid'; "
                                       "QUEST_KIND = 1; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; "
                                       "COMPLETION_ACTION { C_PAY_ITEM = 7000010 (2); C_PAY_ITEM = 7000022 (500); "
                                       "C_PAY_EXPERIENCE = 40; }; };")}});
    itemNames[7000010] = "Vulcan";
    itemNames[7000022] = "SPI";
    chattest::RecordingCanvas canvas;
    window.canvas = &canvas;
    window.tab = 3;
    window.Show(1);
    // The row is looked up by quest number, so the test does not depend on how many other missions
    // the tab holds.
    const auto row = std::find(window.listQuests.begin(), window.listQuests.end(), 5300u);
    ASSERT_NE(row, window.listQuests.end());
    window.selectedRow = int(row - window.listQuests.begin());
    window.BuildRequirementTexts();
    const int x = window.x, y = window.y;
    struct Case {
        int slot;
        std::vector<std::string> tooltips;   // after the hide of every move
        const char* text;                    // the hover text drawn, or null
    } cases[] = {
        {0, {"0 0 0 0", "7000010 2 " + std::to_string(x + 310) + " " + std::to_string(y + 362)}, nullptr},
        {1, {"0 0 0 0"}, "SPI:500"},
        {2, {"0 0 0 0"}, "EXP points:40"},
    };
    for (const Case& c : cases) {
        tooltips.clear();
        // Slots lie 52 pixels apart starting at 310, and the pointer is placed 10 pixels inside.
        // For slot 2 the pointer is at 424 and the text is expected at 414.
        window.WndProc(0x0200, 0, intptr_t((y + 340) << 16 | (x + 320 + 52 * c.slot)));
        EXPECT_EQ(tooltips, c.tooltips) << "slot " << c.slot;
        canvas.drawn.clear();
        window.Render();
        // Slot 0 has no text of its own, so the search is for the "Vulcan 2" that would be drawn
        // if the item were treated like SPI, and it must not be found.
        const chattest::Drawn* text = canvas.Find(c.text != nullptr ? c.text : "Vulcan 2", true);
        EXPECT_EQ(text != nullptr, c.text != nullptr) << "slot " << c.slot;
        if (text != nullptr) {
            EXPECT_EQ(text->x, float(x + 310 + 52 * c.slot));
            EXPECT_EQ(text->y, float(y + 360));
        }
    }
}

// Each run of pictures between two text lines costs the device a sprite pass of its own:
// the open window draws the pictures under its texts in one run inside one batch, then the
// list and detail texts, then the scroll bars (over a long name) and the reward row.
TEST_F(MissionWindowTest, TheOpenWindowDrawsItsPicturesInTwoRunsInsideOneBatch)
{
    // Adds the batch calls to the recording as entries with slot -2. They show where the batch
    // begins and ends among the drawings, and that slot value lets the counting loop pass over
    // them.
    class BatchCanvas : public chattest::RecordingCanvas
    {
    public:
        void BeginBatch() override { drawn.push_back({"<batch", 0, 0, 0, false, 1, 1, -2}); }
        void EndBatch() override { drawn.push_back({"batch>", 0, 0, 0, false, 1, 1, -2}); }
    } canvas;
    std::string script;
    for (int i = 0; i < 20; ++i)
        script += "quest (" + std::to_string(5400 + i) + ") { BASIC_INFO { QUEST_INDEX = " + std::to_string(5400 + i) +
                  "; QUEST_NAME = 'Side " + std::to_string(i) + "'; QUEST_KIND = 1; QUEST_NPC_INFO { PRE_TALK = "
                  "'Report to the wing.'; }; }; START_REQ { S_REQ_INFLUENCE_TYPE = 2; }; COMPLETION_ACTION { "
                  "C_PAY_ITEM = 7000022 (500); C_PAY_EXPERIENCE = 40; }; };";
    quests.LoadEntries({{"head", Chars("$none = 0;\n")}, {"side", Chars(script)}});
    itemNames[7000022] = "SPI";
    window.canvas = &canvas;
    window.tab = 3;
    window.Show(1);
    ASSERT_GE(window.listNames.size(), size_t(CMissionWindow::kListRows));
    const auto row = std::find(window.listQuests.begin(), window.listQuests.end(), 5401u);
    ASSERT_NE(row, window.listQuests.end());
    window.selectedRow = int(row - window.listQuests.begin());
    // The selected row has to be among the visible ones, so that its marker is part of the picture
    // run being checked.
    ASSERT_LT(window.selectedRow, CMissionWindow::kListRows);
    window.BuildRequirementTexts();
    const int x = window.x, y = window.y;
    // The pointer rests on the reward before the render, so the hover text is drawn as well. It is
    // the text most likely to split the last run of pictures.
    window.WndProc(0x0200, 0, intptr_t((y + 340) << 16 | (x + 320)));   // over the SPI reward
    canvas.drawn.clear();
    window.Render();

    ASSERT_FALSE(canvas.drawn.empty());
    EXPECT_EQ(canvas.drawn.front().name, "<batch");
    EXPECT_EQ(canvas.drawn.back().name, "batch>");
    int runs = 0, texts = 0;
    bool inPictures = false;
    size_t lastMarker = 0, firstText = canvas.drawn.size(), firstBar = 0;
    for (size_t i = 0; i < canvas.drawn.size(); ++i) {
        const chattest::Drawn& d = canvas.drawn[i];
        if (d.slot == -2)
            continue;
        texts += d.text;
        // A run begins where a picture follows a text or the very start. With the drawings
        // picture, picture, text, picture the count is 2. Skipping the batch marks above keeps
        // them from changing it.
        if (!d.text && !inPictures)
            ++runs;
        inPictures = !d.text;
        // The size of the recording stands for "no text seen yet", as no entry can have that
        // index. The line therefore keeps the first text, while lastMarker below is overwritten
        // and keeps the last marker.
        if (d.text && firstText == canvas.drawn.size())
            firstText = i;
        if (d.name == "misradn" && d.x == float(x + 41))
            lastMarker = i;
        // Index 0 can mean "not found" here because the first entry is the batch mark.
        if (d.name == "scrline0" && firstBar == 0)
            firstBar = i;
    }
    EXPECT_EQ(runs, 2) << "the pictures under the texts, then the bars and the rewards";
    EXPECT_GE(texts, CMissionWindow::kListRows + 2) << "15 rows, the title, a detail line and the hover text";
    EXPECT_LT(lastMarker, firstText) << "every row marker lies under the texts";
    // Also fails when no bar was drawn at all: firstBar is then still 0, and the first text comes
    // after the batch mark.
    EXPECT_GT(firstBar, firstText) << "the bars cover a long name";
    const chattest::Drawn* hover = canvas.Find("SPI:500", true);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->y, float(y + 360));
}

// Presses the two nation buttons with unequal shares and then with equal ones, and follows whether
// a message goes out at once or a confirmation comes first.
TEST_F(MissionWindowTest, TheNationChoiceConfirmsAMajorityAndSendsAMinorityAtOnce)
{
    SetProgress(112, 1);
    window.SetMission(1, 40.0f, 60.0f);
    ASSERT_EQ(window.nationChoiceMode, 1);
    const int X = window.nationX, Y = window.nationY;
    // Each click is a press and a release at the same spot. With shares of 40 and 60 this button
    // picks the stronger side, so nationChoice moves to 2, the open confirmation, and nothing is
    // sent.
    window.NationChoiceWndProc(0x0201, X + 150, Y + 500);
    window.NationChoiceWndProc(0x0202, X + 150, Y + 500);
    EXPECT_EQ(window.nationChoice, 2);
    EXPECT_TRUE(questHost.sent.empty());
    EXPECT_EQ(sounds, std::vector<int>{81}) << "the confirmation's warning sound";
    window.NationChoiceWndProc(0x0201, 400 + 30, 300 + 40);   // Cancel
    window.NationChoiceWndProc(0x0202, 400 + 30, 300 + 40);
    // Cancel goes back to the choice itself, so the other button can be pressed next without
    // opening the window again.
    EXPECT_EQ(window.nationChoice, 1);
    window.NationChoiceWndProc(0x0201, X + 520, Y + 500);
    window.NationChoiceWndProc(0x0202, X + 520, Y + 500);
    ASSERT_EQ(questHost.sent.size(), 1u);
    EXPECT_EQ(questHost.sent[0].type, 0x3D04);
    uint32_t value = 0;
    // The chosen nation is the 32-bit value at byte 4 of the message: 4 for the button on the
    // right, 2 for the one on the left.
    std::memcpy(&value, questHost.sent[0].body.data() + 4, 4);
    EXPECT_EQ(value, 4u);
    // Exactly half needs no confirmation either.
    window.SetMission(1, 50.0f, 50.0f);
    window.NationChoiceWndProc(0x0201, X + 150, Y + 500);
    window.NationChoiceWndProc(0x0202, X + 150, Y + 500);
    // The recorded messages were not cleared, so this choice is the second one, at index 1. The
    // list of sounds likewise still holds just the one from the first confirmation.
    ASSERT_EQ(questHost.sent.size(), 2u);
    std::memcpy(&value, questHost.sent[1].body.data() + 4, 4);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(sounds, std::vector<int>{81}) << "a choice sent at once plays nothing";
}

// Follows one running kill mission through its lines: the name, the target, the time left and the
// count of kills reported so far.
TEST_F(MissionWindowTest, ObjectivesShowTargetsTimeAndMonsterProgress)
{
    SetProgress(5120, 1);
    quests.UpdateMonsterCount(5120, 2000100, 3);
    timerRunning = 1;
    // 125 seconds are 2 minutes and 5 seconds, which the third line shows without leading zeros.
    timerSeconds = 125;
    std::vector<std::string> lines = window.ObjectiveLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"Drone Hunt", "Target : Drone 5 pieces",
                                                "[Remaining time]  2minute  5second",
                                                "\\eDrone\\e \\w3 pieces / 5 pieces\\w"}));
    // A negative time removes its line instead of showing a minus, so four lines become three.
    timerSeconds = -1;
    lines = window.ObjectiveLines();
    EXPECT_EQ(lines.size(), 3u);
    // Six required items give four target lines.
    CQuestRecord* hunt = const_cast<CQuestRecord*>(quests.FindQuest(5120));
    for (int k = 0; k < 6; ++k) {
        hunt->C_REQ_ITEM.push_back({int32_t(7884010 + k), 1});
        itemNames[uint32_t(7884010 + k)] = "Part" + std::to_string(k);
    }
    lines = window.ObjectiveLines();
    ASSERT_GE(lines.size(), 6u);
    // After the name at index 0 come Part0 to Part3 at 1 to 4, so the last two items are left out.
    // The limit applies to items only, as the monster target still follows at index 5.
    EXPECT_EQ(lines[4], "Target : Part3 1 pieces");
    EXPECT_EQ(lines[5], "Target : Drone 5 pieces");
}

// One quest of each sort is run past the end of its time: 5121 asks for a party of 2 and sends a
// check, while 5120 and 5101 have no party size, differ in their end type and show notice 0 and 1.
TEST_F(MissionWindowTest, TheTimerPastMinusFiveChecksAPartyQuestOrShowsANotice)
{
    struct Case {
        uint32_t quest;
        bool check;
        int notice;
    } cases[] = {{5121, true, -1}, {5120, false, 0}, {5101, false, 1}};
    for (const Case& c : cases) {
        // Without this the quest of the previous case would still be running, and the window could
        // judge the timer by the wrong one.
        quests.ClearProgress();
        SetProgress(c.quest, 1);
        questHost.sent.clear();
        notices.clear();
        timerRunning = 1;
        timerSeconds = -5;
        // A frame longer than one second, with the accumulator at 0, lets a single Tick count a
        // whole second and so carries the timer from -5 past the limit.
        frame = 1.5f;
        window.timerAccumulator = 0.0f;
        window.Tick();
        EXPECT_EQ(timerRunning, 0) << c.quest;
        EXPECT_EQ(!questHost.sent.empty() && questHost.sent[0].type == 0x3D0C, c.check) << c.quest;
        // An empty list is turned into -1, so that "no notice" can stand in the same column as the
        // notice numbers.
        EXPECT_EQ(notices.empty() ? -1 : notices[0], c.notice) << c.quest;
    }
}
}  // namespace

namespace
{
// Reads a file below the directory named by YVEX_SOURCE_DIR, or below the current one when that is
// not set. A file that cannot be opened gives an empty vector and no error, so the caller has to
// check for that.
std::vector<char> ReadSource(const std::string& relative)
{
    const char* root = std::getenv("YVEX_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading the
    // expression as a declaration. Binary mode passes the bytes on without changing line ends.
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample missions read as the client reads them: each nation's chain of four ends in
// -1, and the nation choice and the timed mission carry their end types.
TEST(SampleMissions, TheChainsAndEndTypesReadBack)
{
    // Declared before the manager, which receives its address and must not outlive it.
    CMissionQuestHost host;
    CQuestManager quests(&host, "no-such-archive.tex", "");
    const std::vector<char> head = ReadSource("data/sample/quests/00head.txt");
    // Stops here when the sample data is not found, for instance when the test runs from another
    // directory. Otherwise the failures below would look like faults in the script.
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(quests.LoadEntries({{"00head", head}, {"30missions", ReadSource("data/sample/quests/30missions.txt")}}),
              0);
    // The two chains start at 5101 and 5105. Three steps along NEXT_QUEST_INDEX lead from the
    // first mission to the fourth, which must then hold the closing -1.
    for (int32_t start : {5101, 5105}) {
        int32_t at = start;
        for (int k = 0; k < 3; ++k) {
            const CQuestRecord* quest = quests.FindQuest(at);
            ASSERT_NE(quest, nullptr) << at;
            EXPECT_EQ(quest->QUEST_KIND, 2) << at;
            at = quest->NEXT_QUEST_INDEX;
        }
        ASSERT_NE(quests.FindQuest(at), nullptr);
        EXPECT_EQ(quests.FindQuest(at)->NEXT_QUEST_INDEX, -1);
    }
    ASSERT_NE(quests.FindQuest(112), nullptr);
    EXPECT_EQ(quests.FindQuest(112)->QUEST_END_TYPE, 4);
    ASSERT_NE(quests.FindQuest(5102), nullptr);
    // In the sample data quest 5102 is the timed kill mission, unlike the script at the top, where
    // 5102 is an untimed link of the chain and 5120 has the timer.
    EXPECT_EQ(quests.FindQuest(5102)->TIME_LIMIT_IN_MINUTES, 5);
    ASSERT_EQ(quests.FindQuest(5102)->C_REQ_MONSTER.size(), 1u);
    EXPECT_EQ(quests.FindQuest(5102)->C_REQ_MONSTER[0].number, 2000100);
    EXPECT_EQ(quests.FindQuest(5102)->EVENT_MAP, 3001) << "the drones' map, where its mission-map button flies";
}

// A pilot of a given level who collects what a building's NPC offers on its board.
class BoardCollectingHost : public CMissionQuestHost
{
public:
    explicit BoardCollectingHost(int32_t level) : level_(level) {}
    int32_t OwnLevel() override { return level_; }
    void ClearMissionBoard() override { board.clear(); }
    void AddMissionBoardEntry(const CQuestRecord& quest) override { board.push_back(quest.QUEST_INDEX); }
    std::vector<int32_t> board;

private:
    int32_t level_;
};

// City 1001's mission hall (NPC 123), briefing hall (124) and goods agency (125) each
// offer missions of their own to a new pilot; the hall's second mission waits for level 5.
TEST(SampleMissions, TheCityNpcsOfferTheirMissions)
{
    struct Case {
        int32_t level;
        int32_t npc;
        std::vector<int32_t> offered;
    };
    const Case cases[] = {
        {8, 123, {5140, 5141}}, {1, 123, {5140}}, {8, 124, {5142}},
        {1, 124, {5142}},       {8, 125, {5143}}, {8, 126, {}},
    };
    for (const Case& c : cases) {
        // A new host and manager for each case, since the level is fixed at construction and no
        // board contents may carry over.
        BoardCollectingHost host(c.level);
        CQuestManager quests(&host, "no-such-archive.tex", "");
        ASSERT_EQ(quests.LoadEntries({{"00head", ReadSource("data/sample/quests/00head.txt")},
                                      {"30missions", ReadSource("data/sample/quests/30missions.txt")}}),
                  0);
        // A number that is no quest is left on the board beforehand. If BuildNpcQuestList did not
        // clear the board first, the -1 would remain and fail the comparison, even for NPC 126,
        // where an empty board would otherwise prove little.
        host.board = {-1};
        quests.BuildNpcQuestList(c.npc);
        // Sorting makes the comparison independent of the order in which the quests were added, so
        // only the set of offers is checked.
        std::sort(host.board.begin(), host.board.end());
        EXPECT_EQ(host.board, c.offered) << "NPC " << c.npc << " at level " << c.level;
    }
}
}  // namespace
