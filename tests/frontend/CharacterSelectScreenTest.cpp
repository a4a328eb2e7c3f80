// The character select screen's rules without a device: the slots, the records with the
// stat bonuses of the position-1 item, the tutorial-map test, the start conditions and the
// order of the game start, the tutorial prompt's buttons and skip, the delete question
// through the screen's own message boxes, the reload after a game end and the waiting
// indicator's alpha.
#include "frontend/CharacterSelectScreen.h"

#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, written out because the Windows
// header is not included here.
constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

intptr_t Point(int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); }

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// Reads a 32-bit value at a byte offset. The copy avoids an unaligned read, and a body that is too
// short gives 0, which then fails the comparison instead of reading past the end.
uint32_t U32(const std::vector<uint8_t>& body, size_t at)
{
    uint32_t value = 0;
    if (at + 4 <= body.size())
        std::memcpy(&value, body.data() + at, 4);
    return value;
}

// A summary is zeroed first, so each gear word is 0, meaning no item, until SetWord fills one.
// Copying one byte less than the buffer keeps the final zero of the name.
CharacterSummary Summary(uint32_t number, const char* name, uint16_t unitKind = 1)
{
    CharacterSummary summary;
    std::memset(&summary, 0, sizeof summary);
    std::strncpy(summary.name, name, sizeof summary.name - 1);
    summary.characterUniqueNumber = number;
    summary.unitKind = unitKind;
    return summary;
}

// The offsets count from a base at which gear.bytes begins at 32, so 36 writes to bytes 4 to 7 and
// 52 to bytes 20 to 23. An offset below 32 would write in front of the array.
void SetWord(CharacterSummary& summary, int offset, uint32_t value)
{
    std::memcpy(summary.gear.bytes + (offset - 32), &value, 4);
}

// Builds the full record that answers for a summary. The two are matched by the unique number, so
// a test must give both the same one.
CharacterRecord Record(uint32_t number, const char* name, uint16_t map)
{
    CharacterRecord record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.characterUniqueNumber = number;
    record.mapIndex = map;
    return record;
}

// Replaces the application with callbacks that change a few members and note each event in log,
// whose order the tests compare. Items, game state and input hold are plain members that a test
// can set directly.
struct SelectScreen : ::testing::Test {
    std::vector<Sent> sent;
    std::vector<std::string> log;
    std::map<uint32_t, ItemInfo> items;
    int state = 3;
    int inputReady = 1;
    float phase = 0.0f;
    CharacterRecord own = {};
    std::unique_ptr<CCharacterSelectScreen> screen;

    void SetUp() override
    {
        screen = std::make_unique<CCharacterSelectScreen>();
        CCharacterSelectScreen::Host& host = screen->host;
        host.gameState = [this] { return state; };
        host.setGameState = [this](int s) {
            state = s;
            log.push_back("state " + std::to_string(s));
        };
        host.setInputReady = [this](int r) { inputReady = r; };
        host.setWaitPhase = [this](float p) { phase = p; };
        host.accountNumber = [] { return 1004u; };
        // Copies the body during the call, so it can be compared after the sender's buffer is
        // gone.
        host.writeField = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
            return 1;
        };
        // Hands out a pointer into the map, or null for an unknown number. Map entries do not move
        // when others are added, so the pointer stays good until that item is erased.
        host.itemInfo = [this](uint32_t number) -> const ItemInfo* {
            auto found = items.find(number);
            return found != items.end() ? &found->second : nullptr;
        };
        host.screenWidth = [] { return 800; };
        host.screenHeight = [] { return 600; };
        host.playSound = [this](int sound) { log.push_back("sound " + std::to_string(sound)); };
        // Keeps a copy of the record and logs the name, which shows both which character was
        // chosen and when in the start sequence.
        host.becomeOwnCharacter = [this](const CharacterRecord& record) {
            own = record;
            log.push_back("own " + std::string(record.name));
        };
        host.initLoadingScreen = [this] { log.push_back("loading screen"); };
        host.startMapLoader = [this] { log.push_back("map loader"); };
        host.playPrologue = [this](const char* name) { log.push_back(std::string("play ") + name); };
        host.tutorialSkipped = [this] { log.push_back("tutorial skipped"); };
        host.bindBoxes = [this](CMessageBoxManager* manager) {
            // What the interface root does with the answer's input hold.
            manager->perform = [this](const AnswerCallRecord& call) {
                if (call.call == AnswerCall::BlockInputUntilAnswer)
                    inputReady = 0;
            };
            // Fixed at 3, unlike the screen's own state, so the boxes behave as on the select
            // screen whatever the test sets.
            manager->gameState = [] { return 3; };
            manager->screenWidth = [] { return 800; };
            manager->screenHeight = [] { return 600; };
        };
    }

    // At most four options are stored and further ones are dropped. Adding the same number again
    // replaces the earlier item.
    void AddItem(uint32_t number, std::vector<std::pair<uint8_t, float>> options, uint32_t model = 0)
    {
        ItemInfo info;
        std::memset(&info, 0, sizeof info);
        info.itemNumber = number;
        info.modelNumber = model;
        for (size_t i = 0; i < options.size() && i < 4; ++i) {
            info.options[i].code = options[i].first;
            info.options[i].value = options[i].second;
        }
        items[number] = info;
    }
};

TEST_F(SelectScreen, SlotsAreCountedFoundAndCleared)
{
    EXPECT_EQ(screen->CountUsedSlots(), 0);
    EXPECT_EQ(screen->FindUsedSlot(), -1);
    EXPECT_EQ(screen->FindFreeSlot(), 0);
    screen->SetSlotSummary(1, Summary(2401, "Tyro"));
    EXPECT_EQ(screen->CountUsedSlots(), 1);
    EXPECT_EQ(screen->FindUsedSlot(), 1);
    // The search takes the lowest empty slot, so slot 0 is still the answer although slot 1 is
    // filled.
    EXPECT_EQ(screen->FindFreeSlot(), 0);
    screen->SetSlotSummary(0, Summary(2402, "Kestrel"));
    screen->SetSlotSummary(2, Summary(2403, "Wren"));
    EXPECT_EQ(screen->FindFreeSlot(), -1);
    EXPECT_EQ(std::string(screen->summaries[2].name), "Wren");
    // Slots outside the three are ignored.
    screen->SetSlotSummary(3, Summary(9, "Nobody"));
    screen->SetSlotSummary(-1, Summary(9, "Nobody"));
    EXPECT_EQ(screen->CountUsedSlots(), 3);

    // The record names no slot; it lands in slot 1 because the summary there has the same unique
    // number.
    ASSERT_EQ(screen->SetCharacterInfo(Record(2401, "Tyro", 8001)), 1);
    EXPECT_TRUE(CCharacterSelectScreen::IsLoaded(screen->records[1]));
    screen->ClearSlot(1);
    EXPECT_FALSE(CCharacterSelectScreen::IsLoaded(screen->records[1]));
    EXPECT_EQ(screen->summaries[1].characterUniqueNumber, 2401u);   // the summary stays
}

TEST_F(SelectScreen, PreviewModelComesFromTheArmourRecord)
{
    AddItem(8000100, {}, 8000100);
    CharacterSummary armoured = Summary(1, "A", 16);
    // Offset 52 holds the item number of the armour. The model number is looked up in that item's
    // record, not taken from the summary.
    SetWord(armoured, 52, 8000100);
    CharacterSummary unknownArmour = Summary(2, "B", 256);
    // No such item was added, so the lookup returns null and the preview must fall back to the
    // model without armour.
    SetWord(unknownArmour, 52, 8999999);
    screen->SetSlotSummary(0, armoured);
    screen->SetSlotSummary(1, unknownArmour);
    screen->SetSlotSummary(2, Summary(3, "C", 4096));
    EXPECT_EQ(screen->slotModelNumbers[0], GetUnitModelNumber(2, 8000100, 16, 0));
    // An armour without an item record counts as none.
    EXPECT_EQ(screen->slotModelNumbers[1], GetUnitModelNumber(2, 0, 256, 0));
    EXPECT_EQ(screen->slotModelNumbers[2], GetUnitModelNumber(2, 0, 4096, 0));
}

// Calls AddStatBonus alone, without a screen. Codes 1 to 6 select words 0 to 5, and results are
// cut toward zero and held within 16 bits.
TEST_F(SelectScreen, StatBonusesTruncateSaturateAndSkipNaN)
{
    struct Case {
        std::vector<std::pair<uint8_t, float>> options;
        int16_t expected[6];
    };
    const Case cases[] = {
        {{{1, 2.7f}}, {2, 0, 0, 0, 0, 0}},
        {{{1, -2.7f}}, {-2, 0, 0, 0, 0, 0}},
        // Each addition is truncated on its own: 1.6 gives 1, then 1 + 1.6 gives 2.
        {{{2, 1.6f}, {2, 1.6f}}, {0, 2, 0, 0, 0, 0}},
        {{{6, 5.0f}, {7, 9.0f}, {0, 9.0f}}, {0, 0, 0, 0, 0, 5}},
        {{{3, kNaN}, {4, 1.0e9f}, {5, -1.0e9f}}, {0, 0, 0, 32767, -32768, 0}},
        // A sum that is no number gives 0, whatever the word held.
        {{{1, 5.0f}, {1, kNaN}, {2, 3.5f}}, {0, 3, 0, 0, 0, 0}},
        {{{3, std::numeric_limits<float>::infinity()}}, {0, 0, 32767, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from zeros and applies its options in order, since an earlier result
        // feeds the next addition.
        int16_t bonus[6] = {};
        for (const auto& option : c.options)
            CCharacterSelectScreen::AddStatBonus(bonus, option.first, option.second);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(bonus[k], c.expected[k]) << "word " << k;
    }
}

TEST_F(SelectScreen, RecordsGetThePosition1ItemsBonusesAndEndTheWait)
{
    // The cut values are 2, -2 and 10. Code 9 lies outside 1 to 6 and must add nothing.
    AddItem(7001, {{1, 2.7f}, {2, -2.7f}, {6, 10.0f}, {9, 4.0f}});
    CharacterSummary summary = Summary(2401, "Tyro");
    // Offset 36 holds the item in position 1. The bonuses come from the summary, so it has to be
    // stored before the record arrives.
    SetWord(summary, 36, 7001);
    screen->SetSlotSummary(2, summary);
    CharacterRecord record = Record(2401, "Tyro", 3001);
    for (int k = 0; k < 6; ++k)
        record.totalStats.values[k] = uint16_t(10 + k);
    // Sets up a running wait, so the values checked below can only come from SetCharacterInfo.
    inputReady = 0;
    phase = 0.3f;
    ASSERT_EQ(screen->SetCharacterInfo(record), 1);
    EXPECT_EQ(inputReady, 1);
    // A negative phase hides the waiting indicator; WaitAlpha returns -1 for it.
    EXPECT_FLOAT_EQ(phase, -4.0f);
    // The base stats are 10 to 15. The first becomes 10 + 2 = 12, the second 11 - 2 = 9 and the
    // last 15 + 10 = 25, while the three between stay as they were.
    const uint16_t expected[6] = {12, 9, 12, 13, 14, 25};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(screen->records[2].totalStats.values[k], expected[k]) << k;

    // A record nobody lists is dropped but the wait still ends.
    inputReady = 0;
    // The return value 0 tells the caller that no slot took the record. Input is released all the
    // same, or the player would stay locked out by an answer for an unlisted character.
    EXPECT_EQ(screen->SetCharacterInfo(Record(5555, "Ghost", 3001)), 0);
    EXPECT_EQ(inputReady, 1);
    // The unlisted record must not end up in an empty slot whose number is 0.
    EXPECT_EQ(screen->records[0].characterUniqueNumber, 0u);
}

TEST_F(SelectScreen, AllUsedSlotsOnTutorialMap)
{
    struct Slot {
        uint32_t number;     // 0: empty slot
        int map;             // -1: record not loaded
    };
    struct Case {
        Slot slots[3];
        bool expected;
    };
    const Case cases[] = {
        {{{0, -1}, {0, -1}, {0, -1}}, true},                  // no characters at all
        {{{1, 8001}, {2, 8001}, {0, -1}}, true},
        {{{1, 8001}, {2, -1}, {0, -1}}, false},               // one record still on its way
        {{{1, 8001}, {2, 3001}, {0, -1}}, false},
        {{{1, 3001}, {0, -1}, {0, -1}}, false},
        {{{1, 8001}, {0, -1}, {3, 8001}}, true},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so records from one case cannot count in the next.
        CCharacterSelectScreen fresh;
        // SetCharacterInfo reports the end of the wait through this callback, so the bare screen
        // gets one that does nothing.
        fresh.host.setInputReady = [](int) {};
        for (int i = 0; i < 3; ++i) {
            if (c.slots[i].number == 0)
                continue;
            fresh.SetSlotSummary(i, Summary(c.slots[i].number, "X"));
            // With map -1 the summary stays without its record, which is the state while the
            // answer is still on its way.
            if (c.slots[i].map >= 0)
                fresh.SetCharacterInfo(Record(c.slots[i].number, "X", uint16_t(c.slots[i].map)));
        }
        EXPECT_EQ(fresh.AllUsedSlotsOnTutorialMap(), c.expected);
    }
}

TEST_F(SelectScreen, StartGameEntersInOrderOrShowsThePrompt)
{
    // An unloaded record starts nothing.
    screen->SetSlotSummary(0, Summary(2402, "Kestrel"));
    // Slot 0 is the selected one on a new screen. Its summary alone is not enough, since the start
    // needs the full record.
    screen->StartGame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(state, 3);

    screen->SetCharacterInfo(Record(2402, "Kestrel", 3001));
    screen->StartGame();
    // The order matters: the own character is set before loading begins, and the state changes
    // last, when the loader is already running.
    EXPECT_EQ(log, (std::vector<std::string>{"own Kestrel", "loading screen", "map loader", "state 6"}));
    EXPECT_EQ(own.characterUniqueNumber, 2402u);

    // On the tutorial map beside a character elsewhere: the prompt, nothing else.
    log.clear();
    state = 3;
    // Replaces the record in slot 0, because the unique number is the same. The second character
    // has only a summary, and that alone keeps the all-on-tutorial-map test from holding.
    screen->SetCharacterInfo(Record(2402, "Kestrel", 8001));
    screen->SetSlotSummary(1, Summary(2401, "Tyro"));
    screen->StartGame();
    EXPECT_EQ(screen->promptShown, 1u);
    EXPECT_TRUE(log.empty());
    // Both on the tutorial map and loaded: the game starts.
    screen->promptShown = 0;
    // With the second record in place both used slots are on map 8001, so the same call now starts
    // the game and shows no prompt.
    screen->SetCharacterInfo(Record(2401, "Tyro", 8001));
    screen->StartGame();
    EXPECT_EQ(screen->promptShown, 0u);
    EXPECT_EQ(log.back(), "state 6");
}

TEST_F(SelectScreen, PromptTakesAllInputAndItsButtonsStartOrSkip)
{
    screen->SetSlotSummary(0, Summary(2401, "Tyro"));
    screen->SetSlotSummary(1, Summary(2402, "Kestrel"));
    screen->SetCharacterInfo(Record(2401, "Tyro", 8001));
    screen->StartGame();
    // Slot 1 has no record yet, which is why the prompt comes up here.
    ASSERT_EQ(screen->promptShown, 1u);
    // 800 x 600: start x in (319, 381), skip x in (418, 480), y in (260, 296).
    EXPECT_EQ(screen->WndProc(kMouseMove, 0, Point(350, 270)), 1);
    // The button states here are 0 for normal, 1 for hovered and 2 for pressed, unlike the
    // creation window, where 2 is normal.
    EXPECT_EQ(screen->startState, 1u);
    EXPECT_EQ(screen->skipState, 0u);
    screen->WndProc(kMouseMove, 0, Point(319, 270));     // on the edge: outside
    EXPECT_EQ(screen->startState, 0u);
    screen->WndProc(kMouseMove, 0, Point(450, 270));
    EXPECT_EQ(screen->skipState, 1u);
    // A press outside both and a release do nothing.
    screen->WndProc(kLeftDown, 0, Point(100, 100));
    screen->WndProc(kLeftUp, 0, Point(100, 100));
    EXPECT_TRUE(log.empty());

    // Skip: the record becomes the own character and the prologue plays.
    screen->WndProc(kLeftDown, 0, Point(450, 270));
    EXPECT_EQ(screen->skipState, 2u);
    screen->WndProc(kLeftUp, 0, Point(450, 270));
    // The state does not change yet: the skip request waits for the end of the prologue.
    EXPECT_EQ(log, (std::vector<std::string>{"sound 75", "own Tyro", "play Prolog.tex"}));
    EXPECT_EQ(screen->skipPressed, 0u);

    // The animation's end sends the skip.
    log.clear();
    // No animation runs in the test, so the call made at its end is made by hand.
    screen->SendTutorialSkip();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_CHARACTER_TUTORIAL_SKIP);
    // The body is just the character's unique number; the account number is not sent along.
    EXPECT_EQ(sent[0].body.size(), 4u);
    EXPECT_EQ(U32(sent[0].body, 0), 2401u);
    EXPECT_EQ(inputReady, 0);
    EXPECT_EQ(screen->promptShown, 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"tutorial skipped"}));

    // Start enters the game without the tutorial test.
    log.clear();
    // The skip closed the prompt, so it is opened again directly for the other button.
    screen->promptShown = 1;
    screen->WndProc(kLeftDown, 0, Point(350, 270));
    screen->WndProc(kLeftUp, 0, Point(350, 270));
    // The game starts although the second record is still not loaded, so the button does not go
    // through the test that raised the prompt.
    EXPECT_EQ(log, (std::vector<std::string>{"sound 75", "own Tyro", "loading screen", "map loader", "state 6"}));
}

TEST_F(SelectScreen, DeleteQuestionComparesTheNameWithoutCaseAndSendsOnce)
{
    // Makes the message box manager and connects it through bindBoxes. The delete question needs
    // it.
    screen->InitDeviceObjects();
    ASSERT_NE(screen->boxManager, nullptr);
    screen->SetSlotSummary(0, Summary(2402, "Kestrel"));
    screen->SetSlotSummary(1, Summary(2401, "Tyro"));
    // Nothing while the selected record is not loaded.
    screen->AskDeleteCharacter();
    EXPECT_TRUE(screen->boxManager->boxes.empty());
    screen->SetCharacterInfo(Record(2402, "Kestrel", 3001));

    struct Case {
        // The trailing underscore is the input cursor and is part of the box's text. It has to be
        // cut off before the comparison, so "kESTREL_" counts as "Kestrel", while one letter fewer
        // or one more does not.
        const char* typed;   // with the input cursor
        int cancel;
        bool sends;
    };
    const Case cases[] = {
        {"kESTREL_", 0, true},
        {"Kestrel_", 1, false},
        {"Kestre_", 0, false},
        {"Kestrel1_", 0, false},
    };
    for (const Case& c : cases) {
        sent.clear();
        // The case before may have left input held after sending, so each case starts from a
        // released state.
        inputReady = 1;
        screen->AskDeleteCharacter();
        // While the question is open a second request must not add another box, which would let
        // one character be deleted by two answers.
        screen->AskDeleteCharacter();   // not a second time
        ASSERT_EQ(screen->boxManager->boxes.size(), 1u) << c.typed;
        CMessageBox* box = screen->boxManager->boxes[0];
        EXPECT_EQ(box->kind, 38);
        EXPECT_EQ(screen->deleteQuestionOpen, 1u);
        EXPECT_EQ(std::string(screen->nameToDelete), "Kestrel");
        std::snprintf(box->input, sizeof box->input, "%s", c.typed);
        // The argument is 0 for a confirmed answer and 1 for a cancelled one. Only a confirmed
        // answer with the right name sends.
        box->OnAnswer(c.cancel);
        // The box is taken away here, so the next case again finds exactly one.
        screen->boxManager->CloseBox(38);
        EXPECT_EQ(screen->deleteQuestionOpen, 0u) << c.typed;
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u) << c.typed;
            EXPECT_EQ(sent[0].type, T_FC_CHARACTER_DELETE);
            EXPECT_EQ(U32(sent[0].body, 0), 1004u);
            // The account number comes first and the character number follows at byte 4.
            EXPECT_EQ(U32(sent[0].body, 4), 2402u);
            EXPECT_EQ(inputReady, 0);
        } else {
            EXPECT_TRUE(sent.empty()) << c.typed;
            // A refused answer starts no wait, so input must be free, or the player would be
            // stuck.
            EXPECT_EQ(inputReady, 1);
        }
    }
    screen->DeleteDeviceObjects();
}

TEST_F(SelectScreen, ReloadAfterGameEndForgetsRecordsAndAsksForTheSelectedOne)
{
    screen->SetSlotSummary(0, Summary(2402, "Kestrel"));
    screen->SetSlotSummary(1, Summary(2401, "Tyro"));
    screen->SetCharacterInfo(Record(2402, "Kestrel", 3001));
    screen->SetCharacterInfo(Record(2401, "Tyro", 3001));
    screen->ReloadAfterGameEnd();
    EXPECT_FALSE(CCharacterSelectScreen::IsLoaded(screen->records[0]));
    EXPECT_FALSE(CCharacterSelectScreen::IsLoaded(screen->records[1]));
    // Both records are forgotten but only the selected character, in slot 0, is asked for again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_CHARACTER_GET_CHARACTER);
    EXPECT_EQ(U32(sent[0].body, 0), 1004u);
    EXPECT_EQ(U32(sent[0].body, 4), 2402u);
    EXPECT_EQ(inputReady, 0);
    // An empty selected slot asks for nothing.
    sent.clear();
    // Shares the recording callback of the first screen, so a request from it would show up in
    // sent.
    CCharacterSelectScreen empty;
    empty.host.writeField = screen->host.writeField;
    empty.ReloadAfterGameEnd();
    EXPECT_TRUE(sent.empty());
}

// The alpha climbs to 255 at phase 0.5 and falls back to 0 at 1. For 0.25 it is 0.25 * 2 * 255 =
// 127.5, cut to 127. A negative or NaN phase gives -1, which differs from the 0 of a finished
// cycle.
TEST(SelectWaitIndicator, AlphaRisesInHalfASecondAndFalls)
{
    struct Case {
        float phase;
        int alpha;
    };
    const Case cases[] = {
        {-4.0f, -1}, {-0.001f, -1}, {kNaN, -1}, {0.0f, 0}, {0.25f, 127}, {0.5f, 255},
        {0.75f, 127}, {0.999f, 0}, {1.0f, 0}, {3.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCharacterSelectScreen::WaitAlpha(c.phase), c.alpha) << c.phase;
}

// The delete question's name takes the typing as owner 5: the screen draws the input
// method's candidates above the creation window's name position, only in state 3.
TEST_F(SelectScreen, DeleteNameCandidatesStandAboveTheNamePosition)
{
    // The callback reads this variable at each call, so the loop below can change the owner
    // between renders.
    int owner = 5;
    std::vector<std::pair<float, float>> drawn;
    screen->host.imeOwner = [&owner] { return owner; };
    screen->host.drawImeCandidates = [&drawn](float x, float y) { drawn.push_back({x, y}); };
    screen->Render();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(295.0f, drawn[0].first);    // 800 / 2 - 105
    EXPECT_EQ(465.0f, drawn[0].second);   // 600 - 120 - 15
    // Two entries have the right state and the wrong owner, two the right owner and the wrong
    // state, so each condition is shown to matter by itself.
    const struct {
        int owner, state;
    } none[] = {{4, 3}, {0, 3}, {5, 4}, {5, 6}};
    for (const auto& c : none) {
        drawn.clear();
        owner = c.owner;
        // Sets the fixture's state, which the screen reads back through host.gameState.
        state = c.state;
        screen->Render();
        EXPECT_TRUE(drawn.empty()) << "owner " << c.owner << ", state " << c.state;
    }
}

}  // namespace
