// Message boxes: which boxes may open beside which, their sizes, the time-out line and
// answer, button hits on open intervals, Enter and Escape, typed text, bounded text
// replacement, the refusals of close-window mode and the names a click beside a name box
// takes.
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kKeyDown = 0x0100, kChar = 0x0102, kLeftDown = 0x0201, kLeftUp = 0x0202;

intptr_t Point(int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); }

struct Boxes : ::testing::Test {
    CMessageBoxManager manager;
    std::vector<AnswerMessage> sent;
    std::vector<AnswerLine> printed;
    std::vector<AnswerCallRecord> calls;
    std::vector<int> raised;
    float frame = 0.0f;
    int writeResult = 1;
    int formationShown = 0;
    int front = 1;
    std::string edit;

    void SetUp() override
    {
        manager.send = [this](const AnswerMessage& m) {
            sent.push_back(m);
            return writeResult;
        };
        manager.print = [this](const AnswerLine& l) { printed.push_back(l); };
        manager.perform = [this](const AnswerCallRecord& c) { calls.push_back(c); };
        manager.bringToFront = [this](int type) { raised.push_back(type); };
        manager.frontWindow = [this] { return front; };
        manager.frameSeconds = [this] { return frame; };
        manager.formationWindowShown = [this] { return formationShown; };
        manager.gameState = [] { return 7; };
        manager.editMessage = [this](uint32_t, uintptr_t ch, intptr_t) {
            edit.push_back(char(ch));
            return edit;
        };
        manager.setEditText = [this](const std::string& t) { edit = t; };
    }
    void Add(int kind, const char* text = "Question?", int timeout = 0)
    {
        manager.AddBox(text, kind, 0x0102, 0, timeout, 0, 0, "Sender");
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const CMessageBox* box : manager.boxes)
            kinds.push_back(box->kind);
        return kinds;
    }
};

TEST_F(Boxes, WhichBoxesOpenBesideWhich)
{
    struct Case { std::vector<int> open; int added; std::vector<int> result; };
    const Case cases[] = {
        {{39}, 26, {26}},             // a notice gives way to an exclusive box
        {{26, 39}, 26, {26}},         // an exclusive box first refuses; the notice goes
        {{26}, 39, {26}},             // an exclusive box refuses a notice
        {{18}, 39, {18, 39}},
        {{77}, 91, {77}},             // a revival box refuses the warp call
        {{19}, 91, {91}},             // a trade confirmation is closed for it
        {{91}, 26, {91}},             // the warp call refuses exclusive boxes
        {{91}, 39, {91, 39}},
        {{18}, 18, {18, 18}},
        {{26}, 18, {26, 18}},         // kinds outside the exclusive set always open
        {{81}, 91, {81}},
    };
    for (const Case& c : cases) {
        while (!manager.boxes.empty())
            manager.CloseBox(manager.boxes.front()->kind);
        for (int kind : c.open)
            Add(kind);
        Add(c.added);
        EXPECT_EQ(Kinds(), c.result) << "adding " << c.added;
    }
    EXPECT_EQ(raised.back(), 1);
}

TEST_F(Boxes, SizesByGroup)
{
    manager.measureText = [](const std::string& line) { return int(line.size()) * 6; };
    // Two short lines (the second starts where 400 pixels run out) in a plain box: 91.
    Add(18, (std::string(60, 'a') + " " + std::string(20, 'b')).c_str());
    EXPECT_EQ(manager.boxes.back()->lineCount, 2);
    EXPECT_EQ(manager.boxes.back()->height, 2 * 15 + 61);
    EXPECT_EQ(manager.boxes.back()->y, 300 - 91 / 2);
    Add(7, "");
    EXPECT_EQ(manager.boxes.back()->height, 95);
    Add(22, "");
    EXPECT_EQ(manager.boxes.back()->height, 103);
    for (const char* c : {"Attack", "defense", "Fuel", "Spirit", "Agility", "Shield"})
        manager.AddChoice(c, 2);
    Add(80, "Choose tha stat that you want to initialize.");
    EXPECT_EQ(manager.boxes.back()->height, 153);
    // Width follows the widest line, centred.
    Add(18, "0123456789");
    EXPECT_EQ(manager.boxes.back()->width, 60 + 38);
    EXPECT_EQ(manager.boxes.back()->x, 400 - 98 / 2);
}

TEST_F(Boxes, TimedTextAndAnswerOnExpiry)
{
    Add(88, "Summon?", 10);
    CMessageBox* box = manager.boxes.back();
    EXPECT_EQ(box->GetDisplayText(), "Summon? \\rThis will disappear after 10 seconds.\\w");
    frame = 0.5f;
    manager.Tick();
    EXPECT_EQ(box->GetDisplayText(), "Summon? \\rThis will disappear after 10 seconds.\\w");
    frame = 9.5f;
    manager.Tick();
    EXPECT_TRUE(manager.boxes.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, AnswerCall::SkillAnswerConfirmUse);
    EXPECT_EQ(calls[0].a, 1);
}

// A box that expires answers in the middle of the frame's count: the boxes opened before it
// still count this frame's time once, those after it too.
TEST_F(Boxes, EveryBoxCountsAFrameOnceWhenAnotherExpires)
{
    Add(18, "Before", 20);
    Add(88, "Summon?", 1);
    Add(18, "After", 30);
    frame = 1.5f;
    manager.Tick();
    ASSERT_EQ(manager.boxes.size(), 2u);
    EXPECT_FLOAT_EQ(manager.boxes[0]->secondsLeft, 18.5f);
    EXPECT_FLOAT_EQ(manager.boxes[1]->secondsLeft, 28.5f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, AnswerCall::SkillAnswerConfirmUse);
}

TEST_F(Boxes, ButtonsHitOnOpenIntervals)
{
    Add(35);
    CMessageBox* box = manager.boxes.back();
    const int cx = box->x + box->width / 2, row = box->y + box->height - 27;
    // On the border of OK: a miss (the press stays with the box).
    EXPECT_EQ(manager.DispatchToBoxes(kLeftDown, 0, Point(cx - 41, row)), 2);
    EXPECT_EQ(box->okState, CMessageBox::kButtonNormal);
    EXPECT_EQ(manager.DispatchToBoxes(kLeftDown, 0, Point(cx - 40, row)), 2);
    EXPECT_EQ(box->okState, CMessageBox::kButtonPressed);
    EXPECT_EQ(manager.DispatchToBoxes(kLeftUp, 0, Point(cx - 6, row)), 2);
    EXPECT_TRUE(manager.boxes.empty());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3115);
    // Cancel at its own side.
    Add(35);
    box = manager.boxes.back();
    manager.DispatchToBoxes(kLeftDown, 0, Point(cx + 6, row));
    manager.DispatchToBoxes(kLeftUp, 0, Point(cx + 40, row));
    EXPECT_EQ(sent.back().type, 0x3116);
}

TEST_F(Boxes, EnterAndEscapeByKind)
{
    struct Case { int kind; uintptr_t key; int formation; bool answered; };
    const Case cases[] = {
        {7, 0x0D, 0, true},  {18, 0x0D, 0, false}, {18, 0x1B, 0, true}, {88, 0x0D, 0, true},
        {90, 0x1B, 0, false}, {90, 0x1B, 1, true},  {32, 0x1B, 0, false}, {39, 0x0D, 0, false},
    };
    for (const Case& c : cases) {
        formationShown = c.formation;
        Add(c.kind);
        manager.DispatchToBoxes(kKeyDown, c.key, 0);
        EXPECT_EQ(manager.boxes.empty(), c.answered) << c.kind;
        while (!manager.boxes.empty())
            manager.CloseBox(manager.boxes.front()->kind);
    }
}

TEST_F(Boxes, OldestGetsInputNewestOnTop)
{
    Add(18);
    Add(18);
    CMessageBox* oldest = manager.boxes.front();
    CMessageBox* newest = manager.boxes.back();
    manager.DispatchToBoxes(kKeyDown, 0x1B, 0);
    ASSERT_EQ(manager.boxes.size(), 1u);
    EXPECT_EQ(manager.boxes.front(), newest);
    (void)oldest;
}

TEST_F(Boxes, TypedTextThroughTheEdit)
{
    Add(58, "Please enter the ID that you want to add as a friend.");
    for (char c : std::string("Ally"))
        EXPECT_EQ(manager.DispatchToBoxes(kChar, uintptr_t(c), 0), 2);
    EXPECT_STREQ(manager.boxes.back()->input, "Ally_");
    front = 0;
    EXPECT_EQ(manager.DispatchToBoxes(kChar, 'x', 0), 1);
    front = 1;
    manager.DispatchToBoxes(kKeyDown, 0x0D, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x8114);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data())), "Ally");
    // Typed text is held to 58 characters.
    Add(11);
    edit = std::string(70, 'z');
    manager.DispatchToBoxes(kChar, 'z', 0);
    EXPECT_EQ(std::string(manager.boxes.back()->input), std::string(58, 'z') + "_");
}

// The text edit is shared with the chat line: a box that takes no typing (a server's
// question arriving while the player types) leaves it alone; a box that takes typing
// starts from an empty edit. A choice line empties the input method's composition.
TEST_F(Boxes, OnlyBoxesThatTakeTypingEmptyTheTextEdit)
{
    int cleared = 0;
    manager.clearImeComposition = [&] { ++cleared; };
    struct Case { int kind; bool emptied; } cases[] = {{91, false}, {18, false}, {39, false}, {58, true}, {22, true}};
    for (const Case& c : cases) {
        while (!manager.boxes.empty())
            manager.CloseBox(manager.boxes.front()->kind);
        edit = "hello";
        Add(c.kind);
        ASSERT_EQ(Kinds(), std::vector<int>{c.kind});
        EXPECT_EQ(edit, c.emptied ? "" : "hello") << "kind " << c.kind;
    }
    EXPECT_EQ(cleared, 0);
    manager.AddChoice("Attack", 2);
    manager.AddChoice("defense", 2);
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(manager.choiceColumns, 2);
}

// Body lines break between any two characters before 400 pixels, and a colour escape still
// open at a break starts the next line again; an empty text has no line.
TEST_F(Boxes, AWrappedLineKeepsItsColourEscape)
{
    // 10 pixels a character; an escape (a backslash and a letter) draws nothing.
    manager.measureText = [](const std::string& line) {
        int width = 0;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            else
                width += 10;
        return width;
    };
    Add(18, "Short");
    const CMessageBox& box = *manager.boxes.back();
    const std::string text = "ab\\r" + std::string(45, 'c') + "\\w" + std::string(10, 'd');
    const std::vector<std::string> lines = box.WrapLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ab\\r" + std::string(37, 'c')) << "39 characters: 390 pixels";
    EXPECT_EQ(lines[1], "\\r" + std::string(8, 'c') + "\\w" + std::string(10, 'd')) << "red again after the break";
    EXPECT_TRUE(box.WrapLines("").empty());
    // The time-out line is red up to its end: a box with a long text and a time-out keeps
    // the red on the line that the time-out text starts or continues on.
    Add(18, std::string(60, 'x').c_str(), 10);
    const CMessageBox& timed = *manager.boxes.back();
    const std::vector<std::string> timedLines = timed.WrapLines(timed.GetDisplayText());
    ASSERT_EQ(timedLines.size(), 3u);
    EXPECT_EQ(timedLines[2].rfind("\\r", 0), 0u) << timedLines[2];
}

TEST_F(Boxes, SetBoxTextReplacesTheWholeTextBoundedAndTerminated)
{
    // The log-off countdown: longer and shorter texts each replace the stored text whole.
    Add(81, " 5 sec      until log off.");
    Add(18, "Other box");
    manager.SetBoxText("\\r 4 sec\\r      until log off.", 81);
    EXPECT_STREQ(manager.boxes[0]->text, "\\r 4 sec\\r      until log off.");
    manager.SetBoxText("1", 81);
    EXPECT_STREQ(manager.boxes[0]->text, "1");
    EXPECT_STREQ(manager.boxes[1]->text, "Other box");
    const std::string huge(600, 'h');
    manager.SetBoxText(huge.c_str(), 81);
    EXPECT_EQ(std::string(manager.boxes[0]->text), std::string(255, 'h'));
    // A double-byte character across the limit is left out whole.
    std::string pairs(254, 'a');
    pairs += "\xB0\xA1\xB0\xA1";
    manager.SetBoxText(pairs.c_str(), 81);
    EXPECT_EQ(std::string(manager.boxes[0]->text), std::string(254, 'a'));
    manager.SetBoxText(nullptr, 81);
    EXPECT_EQ(std::string(manager.boxes[0]->text), std::string(254, 'a'));
}

TEST_F(Boxes, CloseWindowModeRefuses)
{
    manager.closeWindowMode = 1;
    Add(18);
    EXPECT_TRUE(manager.boxes.empty());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].text, "Trade request from [Sender]");
    EXPECT_EQ(printed[1].text, "Close window option has been cancelled.");
    EXPECT_EQ(printed[0].colour, 0x64FFFFu);
    EXPECT_EQ(calls.at(0).call, AnswerCall::TradeReject);
    printed.clear();
    Add(39);
    EXPECT_TRUE(printed.empty());
    Add(33);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3111);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x02, 0x01}));
    Add(37);
    EXPECT_EQ(sent.back().type, 0x3F04);
    EXPECT_EQ(sent.back().body.size(), 24u);
    EXPECT_EQ(sent.back().body[22], 5);
}

TEST_F(Boxes, AnswerOpensTheNextBox)
{
    Add(24, "Register?");
    manager.DispatchToBoxes(kKeyDown, 0x1B, 0);    // Cancel: nothing
    EXPECT_TRUE(manager.boxes.empty());
    Add(24, "Register?");
    CMessageBox* box = manager.boxes.back();
    box->OnAnswer(0);
    ASSERT_EQ(manager.boxes.size(), 2u);
    EXPECT_EQ(manager.boxes.back()->kind, 47);
    EXPECT_EQ(manager.boxes.back()->param1, 0x0102u);
}

// A duel question answered either way names its requester once and then forgets it, so a
// later refusal of the same box (a withdrawn request, a card restore) has nobody to name.
TEST_F(Boxes, ADuelQuestionForgetsItsRequesterOnceAnswered)
{
    for (int cancel : {0, 1}) {
        sent.clear();
        Add(33, "Do you want to duel with Wingman?");
        CMessageBox* box = manager.boxes.back();
        box->OnAnswer(cancel);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, cancel == 0 ? 0x310F : 0x3111);
        EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x02, 0x01}));
        EXPECT_EQ(box->param1, 0u) << cancel;
        manager.CloseBox(33);
    }
    // Other boxes keep their words.
    Add(35, "Will you accept Wingman's surrender?");
    manager.boxes.back()->OnAnswer(0);
    EXPECT_EQ(manager.boxes.back()->param1, 0x0102u);
}

TEST_F(Boxes, InputIsHeldOnlyForRequestsThatWereWritten)
{
    manager.fillFacts = [](AnswerFacts& f) {
        f.slotCharacterName = "Pilot";
        f.slotCharacterNumber = 5;
    };
    for (int result : {1, 0}) {
        writeResult = result;
        calls.clear();
        Add(38, "Please reenter the \\eunit name\\e to delete it.");
        for (char c : std::string("pilot"))
            manager.DispatchToBoxes(kChar, uintptr_t(c), 0);
        edit.clear();
        manager.boxes.back()->OnAnswer(0);
        manager.CloseBox(38);
        EXPECT_EQ(sent.back().type, 0x3202);
        bool blocked = false;
        for (const AnswerCallRecord& c : calls)
            blocked = blocked || c.call == AnswerCall::BlockInputUntilAnswer;
        EXPECT_EQ(blocked, result == 1);
    }
}

TEST_F(Boxes, DrawingPositions)
{
    struct Drawn { std::string name; int x, y, w, h; };
    std::vector<Drawn> images;
    std::vector<Drawn> texts;
    manager.drawImage = [&](const char* name, int x, int y, int w, int h) {
        images.push_back({name, x, y, w, h});
    };
    manager.drawText = [&](const std::string& text, int x, int y, uint32_t colour, int) {
        texts.push_back({text, x, y, int(colour), 0});
    };
    auto find = [&](const std::string& name) {
        for (const Drawn& d : images)
            if (d.name == name)
                return d;
        return Drawn{"", -1, -1, -1, -1};
    };
    Add(35, "Accept?");
    CMessageBox* box = manager.boxes.back();
    manager.RenderBoxes();
    const int cx = box->x + box->width / 2, row = box->y + box->height - 35;
    EXPECT_EQ(find("box00").x, box->x);
    EXPECT_EQ(find("box01").w, box->width - 38);
    EXPECT_EQ(find("box22").x, box->x + box->width - 19);
    EXPECT_EQ(find("box22").y, box->y + box->height - 19);
    EXPECT_EQ(find("box11").h, box->height - 38);
    EXPECT_EQ(find("xclose").x, box->x + box->width - 14);
    EXPECT_EQ(find("xclose").y, box->y + 6);
    EXPECT_EQ(find("sok3").x, cx - 41);
    EXPECT_EQ(find("sok3").y, row);
    EXPECT_EQ(find("glcan03").x, cx + 5);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].name, "Accept?");
    EXPECT_EQ(texts[0].x, box->x + 20);
    EXPECT_EQ(texts[0].y, box->y + 24);
    EXPECT_EQ(texts[0].w, 0xDEDEDE);
    // A hovered OK draws its hover picture; a single OK sits in the middle.
    box->okState = CMessageBox::kButtonHover;
    images.clear();
    manager.RenderBoxes();
    EXPECT_EQ(find("sok0").x, cx - 41);
    manager.CloseBox(35);
    Add(39, "Notice");
    box = manager.boxes.back();
    images.clear();
    manager.RenderBoxes();
    EXPECT_EQ(find("sok3").x, box->x + box->width / 2 - 18);
    EXPECT_EQ(find("glcan03").x, -1);
    manager.CloseBox(39);
    // The number field, its "all" button and the typed number.
    Add(22, "How many?");
    box = manager.boxes.back();
    box->maxButtonState = 0;
    std::snprintf(box->input, sizeof box->input, "123456789012345_");
    images.clear();
    texts.clear();
    manager.RenderBoxes();
    const int ncx = box->x + box->width / 2;
    EXPECT_EQ(find("msgAll").x, ncx - 62);
    EXPECT_EQ(find("msgAll").y, box->y + 43);
    EXPECT_EQ(find("all_over").x, ncx + 28);
    EXPECT_EQ(texts.back().name, "6789012345_");    // its last 11 characters
    EXPECT_EQ(texts.back().x, ncx - 56);
    manager.CloseBox(22);
    // A typed name shows its end within the box's width - 22 (68 - 22 = 46 pixels at 6 a
    // character): the cursor stays in view.
    Add(58, "Name?");
    box = manager.boxes.back();
    ASSERT_EQ(box->width, 68);
    std::snprintf(box->input, sizeof box->input, "abcdefghij_");
    texts.clear();
    manager.RenderBoxes();
    EXPECT_EQ(texts.back().name, "efghij_");
    EXPECT_EQ(texts.back().x, box->x + 20);
    EXPECT_EQ(texts.back().y, box->y + 43);
}

// The inventory's building-layout frame: 19-pixel corners at the four corners of the
// 426 x 275 area, the edges stretched between them, and no centre piece, which the panel's
// own background would cover.
TEST_F(Boxes, FrameBorderLeavesTheCentreOut)
{
    struct Drawn { std::string name; int x, y, w, h; };
    std::vector<Drawn> images;
    manager.drawImage = [&](const char* name, int x, int y, int w, int h) {
        images.push_back({name, x, y, w, h});
    };
    const int x = 40, y = 123;
    manager.DrawFrameBorder(x, y, 426, 275);
    const Drawn expected[] = {
        {"box00", x, y, 19, 19},        {"box01", x + 19, y, 388, 19},        {"box02", x + 407, y, 19, 19},
        {"box10", x, y + 19, 19, 237},  {"box12", x + 407, y + 19, 19, 237},
        {"box20", x, y + 256, 19, 19},  {"box21", x + 19, y + 256, 388, 19},  {"box22", x + 407, y + 256, 19, 19},
    };
    ASSERT_EQ(images.size(), std::size(expected));
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(images[i].name, expected[i].name);
        EXPECT_EQ(images[i].x, expected[i].x);
        EXPECT_EQ(images[i].y, expected[i].y);
        EXPECT_EQ(images[i].w, expected[i].w);
        EXPECT_EQ(images[i].h, expected[i].h);
    }
    // The message boxes keep their centre.
    images.clear();
    manager.DrawBoxFrame(x, y, 426, 275, 0);
    ASSERT_EQ(images.size(), 9u);
    EXPECT_EQ(images[4].name, "box11");
    EXPECT_EQ(images[4].w, 388);
    EXPECT_EQ(images[4].h, 237);
}

TEST_F(Boxes, SidePanelFramesAndTheirButtons)
{
    struct Drawn { std::string name; int x, y; };
    std::vector<Drawn> images;
    manager.drawImage = [&](const char* name, int x, int y, int, int) { images.push_back({name, x, y}); };
    CMessageBoxManager::PanelState left{2, 275, 100}, right{1, 275, 120};
    manager.leftPanel = [&] { return left; };
    manager.rightPanel = [&] { return right; };
    std::vector<std::pair<int, int>> leftOpened, rightOpened;
    manager.openLeftPanel = [&](int open, int type) { leftOpened.push_back({open, type}); };
    manager.openRightPanel = [&](int open, int type) { rightOpened.push_back({open, type}); };
    int trading = 0, landed = 1;
    manager.tradeInProgress = [&] { return trading; };
    manager.ownCraftLanded = [&] { return landed; };
    manager.leftFrameShown = 1;
    manager.rightFrameShown = 1;
    auto has = [&](const std::string& name, int x, int y) {
        for (const Drawn& d : images)
            if (d.name == name && d.x == x && d.y == y)
                return true;
        return false;
    };
    manager.Render();
    EXPECT_TRUE(has("roll00", 0, 64));
    EXPECT_TRUE(has("roll01", 0, 375));
    EXPECT_TRUE(has("roll10", 775, 84));
    EXPECT_TRUE(has("roll11", 775, 395));
    EXPECT_TRUE(has("tradebs", 426, 100));
    EXPECT_TRUE(has("xclose", 800 - 14, 126));            // right frame flush right
    EXPECT_TRUE(has("box11", 19, 119));                    // narrow left form: centre drawn
    EXPECT_EQ(manager.wideLeftPanel, 0);
    manager.leftFrameWide = 1;
    images.clear();
    manager.Render();
    EXPECT_FALSE(has("box11", 19, 119));
    EXPECT_EQ(manager.wideLeftPanel, 1);
    EXPECT_TRUE(has("xclose", 426 - 14, 106));
    // Not in state 8.
    manager.gameState = [] { return 8; };
    images.clear();
    manager.Render();
    EXPECT_TRUE(images.empty());
    // Nor do the frames' buttons and strips take presses there: they go on to the building
    // window under them.
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(445 - 10, 110)), 1);
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(200, 110)), 1);
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(790, 130)), 1);
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(700, 125)), 1);
    EXPECT_TRUE(leftOpened.empty() && rightOpened.empty());
    EXPECT_EQ(manager.leftDragging, 0);
    EXPECT_EQ(manager.rightDragging, 0);
    manager.gameState = [] { return 9; };

    // Left close button: W = 445 in the trade form; in a running trade it asks first.
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(445 - 10, 110)), 2);
    EXPECT_EQ(leftOpened, (std::vector<std::pair<int, int>>{{1, 0}}));
    trading = 1;
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(445 - 10, 110)), 2);
    EXPECT_EQ(leftOpened.size(), 1u);
    ASSERT_EQ(manager.boxes.size(), 1u);
    EXPECT_EQ(manager.boxes[0]->kind, 20);
    manager.CloseBox(20);
    // The close button's border misses (open intervals): the press falls to the title strip.
    trading = 0;
    manager.WndProc(kLeftDown, 0, Point(445 - 7, 110));
    EXPECT_EQ(leftOpened.size(), 1u);
    manager.leftDragging = 0;
    // Title strip of the trade form starts a drag.
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(200, 110)), 2);
    EXPECT_EQ(manager.leftDragging, 1);
    EXPECT_EQ(manager.WndProc(kLeftUp, 0, Point(200, 110)), 1);
    EXPECT_EQ(manager.leftDragging, 0);
    // Right close button and title strip (landed, narrow left).
    manager.wideLeftPanel = 0;
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(790, 130)), 2);
    EXPECT_EQ(rightOpened, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(700, 125)), 2);
    EXPECT_EQ(manager.rightDragging, 1);
    landed = 0;
    manager.rightDragging = 0;
    EXPECT_EQ(manager.WndProc(kLeftDown, 0, Point(700, 125)), 1);
}

// A release beside a name box takes a name from the scene: the character at the point for
// the voice-call and duel boxes, the own name first near the own craft for the rebirth
// box; other boxes take none, and a point with nobody keeps what was typed.
TEST_F(Boxes, AReleaseBesideANameBoxTakesTheNameAtThePoint)
{
    manager.characterNameAt = [](int x, int) { return x < 100 ? std::string("Vega") : std::string(); };
    manager.ownNameNear = [](int x, int) { return x < 50 ? std::string("Lyra") : std::string(); };
    struct Case { int kind; int x; const char* input; };
    const Case cases[] = {
        {31, 70, "Vega_"},  {42, 70, "Vega_"}, {42, 20, "Vega_"},
        {74, 20, "Lyra_"},  {74, 70, "Vega_"}, {74, 300, "typed_"},
        {42, 300, "typed_"}, {11, 70, "typed_"}, {82, 20, "typed_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.x);
        Add(c.kind);
        CMessageBox* box = manager.boxes.back();
        std::snprintf(box->input, sizeof box->input, "%s", "typed_");
        EXPECT_EQ(manager.DispatchToBoxes(kLeftUp, 0, Point(c.x, 5)), 1);
        EXPECT_STREQ(box->input, c.input);
        manager.CloseBox(c.kind);
    }
}

}  // namespace
