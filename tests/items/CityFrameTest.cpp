// The city frame on a recording canvas with recorded requests: the building bar layout,
// level marks, talk text, the enter and leave protocol, box closing and the drawing.
#include "interface/HudCanvas.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/WarpWindow.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/SkillShopWindow.h"
#include "windows/items/WarehouseWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

struct Drawn {
    std::string name;
    float x, y;
    bool text;
    uint32_t colour;
};

class Canvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char* name, int* w, int* h) override
    {
        *w = *h = 4;
        return std::strncmp(name, "shbtn99", 7) != 0;   // kind 99 has no button pictures
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        drawn.push_back({name, x, y, false, 0});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t colour) override
    {
        drawn.push_back({text, x, y, true, colour});
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    const Drawn* Find(const std::string& name) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name)
                return &d;
        return nullptr;
    }
    std::vector<Drawn> drawn;
};

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
    uint32_t Word(size_t at) const
    {
        uint32_t w = 0;
        std::memcpy(&w, body.data() + at, 4);
        return w;
    }
};

intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

class CityFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.canvas = &canvas;
        CCityFrame::Host& h = frame.host;
        h.gameState = [this] { return state; };
        h.ownLevel = [this] { return level; };
        h.ownMapIndex = [] { return 1001; };
        h.ownClientIndex = [] { return uint16_t(77); };
        h.ownRecordWords = [](uint32_t* a, uint32_t* b) { *a = 0x24; *b = 0x48; };
        h.writeField = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
            return 1;
        };
        h.setInputReady = [this](int ready) { inputReady = ready; };
        h.playSound = [this](int s) { sounds.push_back(s); };
        h.printNotice = [this](const char* text, uint32_t colour) {
            notices.push_back(text);
            noticeColours.push_back(colour);
        };
        h.buildingInfo = [](uint32_t) -> const BuildingNpcInfo* { return nullptr; };
        h.engineEquipped = [this] { return engine; };
        h.openBox = [this](int kind, const char* text) { boxes.push_back(kind), boxTexts.push_back(text); };
        h.openBoxKinds = [this] { return boxes; };
        h.onBoxClosing = [this](int kind) { closedKinds.push_back(kind); };
        h.stopLeaveCountdown = [this] { ++countdownStops; return logOff; };
        h.removeBoxes = [this](bool keep72) {
            std::vector<int> kept;
            for (int k : boxes)
                if (k == 91 || (keep72 && k == 72))
                    kept.push_back(k);
            boxes = kept;
        };
        h.chatKeepsBox72 = [this] { return keep72; };
        h.clearTextInput = [this] { ++textInputCleared; };
        h.closeSidePanels = [] {};
        h.closeAllPanels = [] {};
        h.endItemDrag = [] {};
        h.hideItemTooltip = [] {};
        h.setBuildingKind = [](uint8_t) {};
        h.clearPanelFrameFlag = [] {};
        h.clearInBuildingPreview = [] {};
        h.drawBoxFrame = [this](int x, int y, int w, int hh) { frames.push_back({x, y, w, hh}); };
        h.renderInventoryInCity = [this] { ++inventoryDraws; };
        h.inventoryCityWndProc = [](uint32_t, uintptr_t, intptr_t) { return 1; };
        h.buildNpcQuestList = [](uint32_t) {};
        h.requestWarpTargets = [this](int map) { warpRequests.push_back(map); };
        h.webPageShown = [] { return 0; };
        h.hideWebPage = [] {};
        h.mirrorPoint = [](int*, int*) {};
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
            return true;
        };
        h.makeWindow = [](int, const BuildingNpcInfo*) -> CUiWindow* { return nullptr; };
        h.resetItemShop = [](CUiWindow*, int, const BuildingNpcInfo*) {};
        frame.InitDeviceObjects();
        frame.RestoreDeviceObjects();
    }

    // A building record as the server sends it.
    static BuildingNpcInfo Record(uint32_t building, uint8_t kind, const char* talk = "Welcome.")
    {
        BuildingNpcInfo info = {};
        info.buildingIndex = building;
        info.buildingKind = kind;
        std::snprintf(info.buildingName, sizeof info.buildingName, "Building %u", building);
        std::snprintf(info.npcName, sizeof info.npcName, "Npc %u", building);
        std::snprintf(info.talkText, sizeof info.talkText, "%s", talk);
        info.npcIndex = 3;
        return info;
    }
    static std::vector<uint8_t> EnterBody(const BuildingNpcInfo& info, float tax)
    {
        std::vector<uint8_t> body(1084);
        std::memcpy(body.data(), &info, sizeof info);
        std::memcpy(&body[1080], &tax, 4);
        return body;
    }
    std::vector<uint16_t> Types() const
    {
        std::vector<uint16_t> out;
        for (const Sent& s : sent)
            out.push_back(s.type);
        return out;
    }
    void Click(int x, int y)
    {
        frame.WndProc(0x0201, 0, Point(x, y));
        frame.WndProc(0x0202, 0, Point(x, y));
    }

    Canvas canvas;
    CCityFrame frame;
    int cursorX = 0, cursorY = 0;   // where the wheel turns
    int state = 9;
    int level = 10;
    bool engine = true;
    int inputReady = 1;
    int logOff = 1;
    bool keep72 = false;
    int countdownStops = 0;
    int textInputCleared = 0;
    int inventoryDraws = 0;
    std::vector<Sent> sent;
    std::vector<int> sounds, boxes, closedKinds, warpRequests;
    std::vector<std::string> notices, boxTexts;
    std::vector<uint32_t> noticeColours;
    std::vector<std::vector<int>> frames;
};

TEST_F(CityFrameTest, FirstButtonOfFiveAndOfFourOnAn800PixelScreen)
{
    EXPECT_EQ(frame.BarButtonX(0, 5), 234);
    EXPECT_EQ(frame.BarButtonX(0, 4), 267);
    EXPECT_EQ(frame.BarButtonX(1, 4), 334);
    EXPECT_EQ(frame.PanelLeft(), 40);
}

TEST_F(CityFrameTest, BarDrawsEachVisibleButtonAtItsPlace)
{
    for (uint32_t b = 0; b < 5; ++b)
        frame.AddBuilding(1080 + b, uint8_t(b));
    frame.AddBuilding(1080, 7);   // the same number again: nothing
    ASSERT_EQ(frame.buildings.size(), 5u);
    frame.MarkBuildingsForLevel(10);
    frame.Render();
    const Drawn* first = canvas.Find("shbtn003");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 234.0f);
    EXPECT_EQ(first->y, 524.0f);
    const Drawn* fifth = canvas.Find("shbtn043");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->x, 234.0f + 4 * 67);
}

TEST_F(CityFrameTest, LevelNineHidesTheHigherBuildingsAndTenShowsThem)
{
    const uint8_t kinds[] = {3, 4, 5, 8, 11, 12, 15, 10, 13, 14, 0};
    for (size_t i = 0; i < sizeof kinds; ++i)
        frame.AddBuilding(uint32_t(2000 + i), kinds[i]);
    level = 9;
    frame.MarkBuildingsForLevel(9);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(frame.buttonStates[i], CCityFrame::kHidden) << "kind " << int(kinds[i]);
    EXPECT_EQ(frame.buttonStates[7], CCityFrame::kNormal);   // 10 from level 3
    EXPECT_EQ(frame.buttonStates[8], CCityFrame::kNormal);   // 13 from level 8
    EXPECT_EQ(frame.buttonStates[9], CCityFrame::kNormal);   // 14 from level 5
    EXPECT_EQ(frame.buttonStates[10], CCityFrame::kNormal);
    level = 10;
    frame.MarkBuildingsForLevel(10);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(frame.buttonStates[i], CCityFrame::kNormal);
    // Kind 3 follows the record's level, not the argument.
    level = 9;
    frame.MarkBuildingsForLevel(10);
    EXPECT_EQ(frame.buttonStates[0], CCityFrame::kHidden);
    EXPECT_EQ(frame.buttonStates[1], CCityFrame::kNormal);
}

TEST_F(CityFrameTest, ButtonActsOnlyOnAReleaseAfterAPressOverIt)
{
    frame.AddBuilding(1084, 2);
    frame.AddBuilding(1085, 9);
    frame.MarkBuildingsForLevel(10);
    // Two buttons: the first at 400 - 0 - 67 + 1 = 334.
    frame.WndProc(0x0201, 0, Point(340, 530));
    EXPECT_EQ(frame.buttonStates[0], CCityFrame::kPressed);
    EXPECT_EQ(sounds, std::vector<int>{74});
    frame.WndProc(0x0200, 0, Point(100, 530));   // moved off: normal
    EXPECT_EQ(frame.buttonStates[0], CCityFrame::kNormal);
    frame.WndProc(0x0202, 0, Point(340, 530));   // back and released: nothing
    EXPECT_EQ(frame.selected, nullptr);
    Click(340, 530);
    ASSERT_NE(frame.selected, nullptr);
    EXPECT_EQ(frame.selected->info.buildingIndex, 1084u);
    EXPECT_TRUE(sent.empty());   // selecting sends nothing
    // The bounds are outside: the left edge and the row's top.
    frame.selected = nullptr;
    Click(334, 530);
    EXPECT_EQ(frame.selected, nullptr);
    Click(340, 524);
    EXPECT_EQ(frame.selected, nullptr);
}

TEST_F(CityFrameTest, TalkPanelAtItsPlaceWithFourLinesAndTheScrollBarBeyond)
{
    frame.AddBuilding(1084, 2);
    const std::string talk(130, 'a');
    frame.UpdateBuildingInfo(Record(1084, 2, ("[Shop] " + talk + talk + talk).c_str()));
    frame.SelectBuilding(0);
    ASSERT_GT(frame.talkLines.size(), 4u);
    EXPECT_EQ(frame.talkLines[0], "[Shop]");
    canvas.drawn.clear();
    frame.Render();
    const Drawn* corner = canvas.Find("sh_npc00");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->x, 40.0f);
    EXPECT_EQ(corner->y, 398.0f);
    const Drawn* close = canvas.Find("shnpc063");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->x, 680.0f);
    EXPECT_EQ(close->y, 475.0f);
    const Drawn* line = canvas.Find("[Shop]");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 62.0f);
    EXPECT_EQ(line->y, 413.0f);
    EXPECT_EQ(line->colour, 0xDEDEDEu);
    EXPECT_NE(canvas.Find("c_scrlb"), nullptr);

    // Exactly four lines: no scroll bar.
    frame.talkLines.resize(4);
    canvas.drawn.clear();
    frame.Render();
    EXPECT_EQ(canvas.Find("c_scrlb"), nullptr);
}

// A window standing in for a building's own window: the messages that reach it.
class RecordingBuildingWindow : public CUiWindow
{
public:
    explicit RecordingBuildingWindow(std::vector<uint32_t>* seen) : seen_(seen) {}
    int WndProc(uint32_t message, uintptr_t, intptr_t) override
    {
        seen_->push_back(message);
        return message == 0x020A ? kConsumed : kPassed;
    }

private:
    std::vector<uint32_t>* seen_;
};

// With more talk lines than the panel shows, the talk's scroll bar takes the wheel over the
// talk lines and a drag of its thumb; the wheel elsewhere reaches the building's window (a
// shop's list below it scrolls). With four lines there is no bar, and the wheel over the
// talk goes on to the window.
TEST_F(CityFrameTest, TheTalkBarTakesTheWheelOverTheLinesAndItsThumbOnly)
{
    std::vector<uint32_t> seen;
    frame.host.makeWindow = [&seen](int, const BuildingNpcInfo*) -> CUiWindow* {
        return new RecordingBuildingWindow(&seen);
    };
    state = 8;
    const std::string talk(110, 'a');
    const BuildingNpcInfo record = Record(1084, 2, ("[Shop] " + talk + " " + talk + " " + talk + " " + talk).c_str());
    const auto body = EnterBody(record, 0.0f);
    frame.OnEnterBuilding(body.data(), body.size());
    ASSERT_NE(frame.GetBuildingWindow(2), nullptr);
    ASSERT_EQ(frame.panelMode, CCityFrame::kBuildingWindow);
    ASSERT_EQ(frame.talkLines.size(), 5u);
    EXPECT_EQ(frame.talkBar.scrollRange, 2) << "five lines, four shown: the bar's range is 5 + 1 - 4";
    const uintptr_t down = uintptr_t(uint16_t(-120)) << 16, up = uintptr_t(120) << 16;

    struct Wheel {
        const char* where;
        int x, y;
        uintptr_t turn;
        int result;
        int position;      // the talk's first line after it
        size_t toWindow;   // wheel messages the building window has seen
    } wheels[] = {
        {"over the talk lines", 100, 440, down, 2, 1, 0},
        {"again, to the end", 700, 470, down, 2, 2, 0},
        {"past the end", 100, 440, down, 2, 2, 0},
        {"over the shop's list", 600, 250, down, 2, 2, 1},
        {"on the talk's top edge", 100, 413, down, 2, 2, 2},
        {"back over the lines", 300, 420, up, 2, 1, 2},
    };
    for (const Wheel& w : wheels) {
        cursorX = w.x;
        cursorY = w.y;
        EXPECT_EQ(frame.WndProc(0x020A, w.turn, Point(w.x, w.y)), w.result) << w.where;
        EXPECT_EQ(frame.talkBar.position, w.position) << w.where;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x020Au), std::ptrdiff_t(w.toWindow)) << w.where;
    }

    // Drawn from the bar's position: the track at (743, 404), the thumb at 743 - 4 and the
    // second line first.
    canvas.drawn.clear();
    frame.Render();
    const Drawn* track = canvas.Find("scrline0");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->x, 743.0f);
    EXPECT_EQ(track->y, 404.0f);
    const Drawn* thumb = canvas.Find("c_scrlb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->x, 739.0f);
    EXPECT_EQ(thumb->y, 404.0f + 13.0f) << "one line of 27 / 2 pixels down";
    EXPECT_EQ(canvas.Find("[Shop]"), nullptr) << "the first line scrolled away";

    // The thumb dragged down by 30 pixels: two steps of 13.5, to the end; the press and the
    // drag are the bar's, not the window's.
    seen.clear();
    EXPECT_EQ(frame.WndProc(0x0201, 1, Point(744, 420)), 2);
    EXPECT_EQ(frame.WndProc(0x0200, 1, Point(744, 450)), 2);
    EXPECT_EQ(frame.talkBar.position, 2);
    frame.WndProc(0x0202, 0, Point(744, 450));
    EXPECT_EQ(frame.talkBar.dragging, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x0201u), 0) << "the thumb's press stays with the bar";
    // A press beside the thumb goes on.
    EXPECT_EQ(frame.WndProc(0x0201, 1, Point(600, 250)), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x0201u), 1);

    // Exactly four lines: no bar, and the wheel over the talk reaches the window.
    frame.SetNpcText("[Shop] Four lines at most.", 0);
    frame.talkLines.resize(4);
    seen.clear();
    cursorX = 100;
    cursorY = 440;
    frame.WndProc(0x020A, down, Point(100, 440));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x020Au), 1);
    canvas.drawn.clear();
    frame.Render();
    EXPECT_EQ(canvas.Find("scrline0"), nullptr);
}

TEST_F(CityFrameTest, TalkTextIsBoundedAtItsFieldEvenWithoutATerminator)
{
    frame.AddBuilding(1084, 2);
    BuildingNpcInfo info = Record(1084, 2);
    std::memset(info.talkText, 'x', sizeof info.talkText);   // no terminator
    info.groupKey = 0x4141;
    frame.UpdateBuildingInfo(info);
    size_t total = 0;
    for (const std::string& line : frame.talkLines)
        total += line.size();
    EXPECT_EQ(total, sizeof info.talkText);
    // The mission flag appends the objective line after an empty one.
    frame.SetNpcText("Go.", 1);
    ASSERT_GE(frame.talkLines.size(), 3u);
    EXPECT_EQ(frame.talkLines[frame.talkLines.size() - 2], "\\g[Mission objective]\\g");
    EXPECT_EQ(frame.talkLines.back(), "Go.");
}

TEST_F(CityFrameTest, EnterSecondBuildingLeavesFirstThenEntersAfterTheConfirmation)
{
    frame.AddBuilding(1084, 13);
    frame.AddBuilding(1085, 9);
    frame.MarkBuildingsForLevel(10);
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    EXPECT_EQ(Types(), std::vector<uint16_t>{0x3404});
    EXPECT_EQ(sent[0].Word(0), 1084u);
    frame.OnEnterBuildingOk(1084, 5.0f);
    EXPECT_EQ(frame.currentBuilding, 1084);
    EXPECT_EQ(Types(), (std::vector<uint16_t>{0x3404, 0x4200}));
    EXPECT_EQ(sent[1].Word(0), 0x24u);
    EXPECT_EQ(sent[1].Word(4), 0x48u);
    EXPECT_EQ(sent[1].Word(8), 1u);
    EXPECT_EQ(sent[1].Word(12), 1u);
    EXPECT_EQ(inputReady, 0);

    sent.clear();
    frame.SelectBuilding(1);
    frame.BuildingAction(0);
    EXPECT_EQ(Types(), std::vector<uint16_t>{0x360A});
    EXPECT_EQ(sent[0].Word(0), 1084u);
    frame.OnLeaveBuildingOk();
    EXPECT_EQ(Types(), (std::vector<uint16_t>{0x360A, 0x3404}));
    EXPECT_EQ(sent[1].Word(0), 1085u);
    EXPECT_EQ(frame.pendingBuilding, -1);
    EXPECT_EQ(frame.currentBuilding, -1);
}

TEST_F(CityFrameTest, EscapeLeavesAndTheWindowIsKeptForTheNextEntry)
{
    frame.AddBuilding(1090, 13);
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    frame.OnEnterBuildingOk(1090, 0.0f);
    CUiWindow* warehouse = frame.GetBuildingWindow(13);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(frame.panelMode, CCityFrame::kBuildingWindow);
    EXPECT_EQ(frame.buildingOpen, 1);
    sent.clear();
    frame.WndProc(0x0100, 27, 0);
    EXPECT_EQ(Types(), std::vector<uint16_t>{0x360A});
    EXPECT_EQ(frame.selected, nullptr);
    EXPECT_EQ(frame.buildingOpen, 0);
    frame.OnLeaveBuildingOk();
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    EXPECT_EQ(frame.GetBuildingWindow(13), warehouse);
}

TEST_F(CityFrameTest, ServerMovesTheCraftIntoAShopAndIsAnswered)
{
    CUiWindow* made = nullptr;
    frame.host.makeWindow = [&made, this](int kind, const BuildingNpcInfo*) -> CUiWindow* {
        made = new CMissionBoardWindow(&frame);   // any window stands in for the shop
        (void)kind;
        return made;
    };
    int resets = 0;
    frame.host.resetItemShop = [&resets](CUiWindow*, int kind, const BuildingNpcInfo*) { resets += kind == 2; };
    state = 8;
    const auto body = EnterBody(Record(1084, 2), 5.0f);
    frame.OnEnterBuilding(body.data(), body.size());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(frame.GetBuildingWindow(2), made);
    EXPECT_EQ(frame.currentBuilding, 1084);
    EXPECT_EQ(resets, 1);
    float tax = 0.0f;
    std::memcpy(&tax, &made->userWord, 4);
    EXPECT_EQ(tax, 5.0f);
    // Entering from the server's side: ChangeBuilding(1084, 1084) sends nothing, then the answer.
    ASSERT_EQ(Types(), std::vector<uint16_t>{0x3609});
    EXPECT_EQ(sent[0].Word(0), 1084u);
    EXPECT_EQ(sent[0].Word(4), 1u);
    EXPECT_EQ(inputReady, 1);
    EXPECT_EQ(frame.buildingOpen, 1);
    // Drawn in state 8 with the shop marker and the inventory's building layout.
    canvas.drawn.clear();
    frame.Render();
    const Drawn* marker = canvas.Find("renewsh");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->x, 466.0f);
    EXPECT_EQ(marker->y, 123.0f);
    EXPECT_EQ(inventoryDraws, 1);
    EXPECT_EQ(canvas.Find("shbtn023"), nullptr);   // no bar outside the city base
}

TEST_F(CityFrameTest, SkillSchoolDrawsAndFeedsTheCharacterSkillPanel)
{
    std::vector<std::string> calls;
    int panelAnswer = 1;
    frame.host.renderSkillPanel = [&calls] { calls.push_back("render"); };
    frame.host.drawSpiAmount = [&calls](int x, int y) {
        calls.push_back("spi " + std::to_string(x) + " " + std::to_string(y));
    };
    frame.host.skillPanelWndProc = [&calls, &panelAnswer](uint32_t message, uintptr_t, intptr_t) {
        calls.push_back("input " + std::to_string(message));
        return panelAnswer;
    };
    state = 8;
    const auto body = EnterBody(Record(1090, 14), 0.0f);
    frame.OnEnterBuilding(body.data(), body.size());
    ASSERT_NE(dynamic_cast<CSkillShopWindow*>(frame.GetBuildingWindow(14)), nullptr);
    frames.clear();
    frame.Render();
    // The box frame, then the panel and the SPI amount below it, beside the school's window.
    ASSERT_EQ(calls, (std::vector<std::string>{"render", "spi 66 361"}));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0][1], 600 - 477);
    EXPECT_EQ(frames[0][2], 445);
    // Input the school leaves goes to the panel; the panel's 2 ends it there.
    calls.clear();
    EXPECT_EQ(frame.WndProc(0x0200, 0, 0), 1);
    panelAnswer = 2;
    EXPECT_EQ(frame.WndProc(0x020A, 0, 0), 2);
    const std::vector<std::string> expected = {"input 512", "input 522"};
    EXPECT_EQ(calls, expected);
}

// A warp window that counts what reaches it (the frame keeps the warp window's own type).
class CountingWarpWindow : public CWarpWindow
{
public:
    explicit CountingWarpWindow(CNodeBase* parent) : CWarpWindow(parent) {}
    void Render() override
    {
        ++renders;
        CWarpWindow::Render();
    }
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        ++messages;
        return CWarpWindow::WndProc(message, wParam, lParam);
    }
    int renders = 0;
    int messages = 0;
};

// How often a building window was drawn and given a message.
void WindowCounts(CUiWindow* window, int* renders, int* messages)
{
    if (auto* warp = dynamic_cast<CountingWarpWindow*>(window)) {
        *renders = warp->renders;
        *messages = warp->messages;
    } else if (auto* traced = dynamic_cast<CTracedWindow*>(window)) {
        *renders = traced->renders;
        *messages = traced->messages;
    } else {
        ADD_FAILURE() << "a building window that counts nothing";
    }
}

// Inside each kind of building (game state 8, or the city base at a level): whether its
// window is drawn and takes input, and whether the inventory is drawn beside it and takes
// input after it. A window that is not drawn takes no input: the item shops of kinds 3 and
// 4 stand empty, and so does a laboratory in the city base below the level it needs. The
// inventory stands beside the shops, the laboratories, the warehouse and the goods agency
// (the weapon shop too, whose sales start with an item picked up there), and the open
// building's kind is the one the inventory sells to.
TEST_F(CityFrameTest, OnlyADrawnWindowAndTheInventoryDrawnBesideItTakeInput)
{
    frame.host.makeWindow = [this](int kind, const BuildingNpcInfo*) -> CUiWindow* {
        if (kind == 5)
            return new CountingWarpWindow(&frame);
        return new CTracedWindow("shop", &frame);   // stands in for the item shops
    };
    int inventoryInputs = 0;
    frame.host.inventoryCityWndProc = [&inventoryInputs](uint32_t, uintptr_t, intptr_t) {
        ++inventoryInputs;
        return 2;
    };
    const struct {
        uint8_t kind;
        int gameState, level;
        bool window, inventory;
    } cases[] = {
        {0, 8, 10, true, true},   {1, 8, 10, true, true},    {2, 8, 10, true, true},
        {3, 8, 10, false, false}, {4, 8, 10, false, false},  {5, 8, 10, true, false},
        {9, 8, 10, true, false},  {10, 8, 10, true, true},   {11, 8, 10, true, true},
        {13, 8, 10, true, true},  {14, 8, 10, true, false},  {15, 8, 10, true, true},
        {16, 8, 10, true, false}, {17, 8, 10, true, true},   {3, 9, 10, false, false},
        {4, 9, 10, false, false}, {10, 9, 2, false, false},  {10, 9, 3, true, true},
        {13, 9, 7, false, false}, {15, 9, 1, true, true},
    };
    uint32_t building = 2000;
    for (const auto& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + " in state " + std::to_string(c.gameState) +
                                 " at level " + std::to_string(c.level);
        state = c.gameState;
        level = c.level;
        const auto body = EnterBody(Record(++building, c.kind), 0.0f);
        frame.OnEnterBuilding(body.data(), body.size());
        CUiWindow* window = frame.GetBuildingWindow(c.kind);
        ASSERT_NE(window, nullptr) << what;
        EXPECT_EQ(frame.OpenBuildingKind(), c.kind) << what;
        EXPECT_EQ(frame.BuildingWindowShown(c.kind), c.window) << what;
        int rendersBefore = 0, messagesBefore = 0;
        WindowCounts(window, &rendersBefore, &messagesBefore);
        inventoryDraws = 0;
        frame.Render();
        inventoryInputs = 0;
        const int result = frame.WndProc(0x0204, 0, Point(380, 170));   // a right press
        int renders = 0, messages = 0;
        WindowCounts(window, &renders, &messages);
        EXPECT_EQ(renders - rendersBefore, c.window ? 1 : 0) << what;
        EXPECT_EQ(messages - messagesBefore, c.window ? 1 : 0) << what;
        EXPECT_EQ(inventoryDraws, c.inventory ? 1 : 0) << what;
        EXPECT_EQ(inventoryInputs, c.inventory ? 1 : 0) << what;
        EXPECT_EQ(result, c.inventory ? 2 : 1) << what;
        frame.BuildingAction(2);
        EXPECT_EQ(frame.OpenBuildingKind(), -1) << "left " << what;
        frame.OnLeaveBuildingOk();
    }
}

// The inventory's building layout marks the box manager's panel frame (the left panel's
// wide form) and the own craft's in-building preview while it draws; every change of
// building clears both marks: leaving by Escape or the close button, the take-off, a move
// to another building, and the server's entry.
TEST_F(CityFrameTest, EveryChangeOfBuildingClearsTheInventorysBuildingMarks)
{
    int panelFrame = 0, preview = 0;
    frame.host.renderInventoryInCity = [&] {
        ++inventoryDraws;
        panelFrame = preview = 1;
    };
    frame.host.clearPanelFrameFlag = [&] { panelFrame = 0; };
    frame.host.clearInBuildingPreview = [&] { preview = 0; };
    frame.host.makeWindow = [this](int, const BuildingNpcInfo*) -> CUiWindow* {
        return new CTracedWindow("shop", &frame);
    };
    frame.AddBuilding(1084, 13);
    frame.AddBuilding(1085, 15);
    frame.AddBuilding(1086, 0);
    frame.UpdateBuildingInfo(Record(1084, 13));
    frame.UpdateBuildingInfo(Record(1085, 15));
    frame.UpdateBuildingInfo(Record(1086, 0));
    frame.MarkBuildingsForLevel(10);

    auto drawnInside = [&](int index) {
        frame.SelectBuilding(index);
        frame.BuildingAction(0);
        frame.OnEnterBuildingOk(uint32_t(1084 + index), 0.0f);
        frame.Render();
        return panelFrame == 1 && preview == 1;
    };
    struct Leave {
        const char* how;
        std::function<void()> leave;
    };
    const Leave leaves[] = {
        {"Escape", [&] { frame.WndProc(0x0100, 27, 0); }},
        {"the close button", [&] { Click(700, 480); }},
        {"the take-off", [&] { frame.SelectBuilding(CCityFrame::kTakeOffIndex); }},
        {"a move to the next building", [&] {
             frame.SelectBuilding(2);
             frame.BuildingAction(0);
         }},
    };
    for (const Leave& l : leaves) {
        ASSERT_TRUE(drawnInside(1)) << "inside the goods agency before " << l.how;
        l.leave();
        EXPECT_EQ(panelFrame, 0) << l.how;
        EXPECT_EQ(preview, 0) << l.how;
        frame.OnLeaveBuildingOk();
        frame.BuildingAction(2);
        frame.OnLeaveBuildingOk();
    }

    // The server's entry while another building was drawn: its own change of building
    // (from the building to itself) clears them as well, and the new layout sets them.
    ASSERT_TRUE(drawnInside(0));
    state = 8;
    const auto body = EnterBody(Record(1085, 15), 0.0f);
    frame.OnEnterBuilding(body.data(), body.size());
    EXPECT_EQ(preview, 0);
    EXPECT_EQ(panelFrame, 0);
    frame.Render();
    EXPECT_EQ(preview, 1);
    EXPECT_EQ(panelFrame, 1);
}

TEST_F(CityFrameTest, ShortEnterBodyIsIgnored)
{
    const auto body = EnterBody(Record(1084, 2), 5.0f);
    frame.OnEnterBuilding(body.data(), body.size() - 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(frame.buildings.empty());
}

TEST_F(CityFrameTest, EnterAnswersForUnknownBuildingsOrWindowsAreIgnored)
{
    frame.OnEnterBuildingOk(4242, 1.0f);
    frame.AddBuilding(1084, 7);   // a kind without a window
    frame.OnEnterBuildingOk(1084, 1.0f);
    EXPECT_TRUE(sent.empty());
}

TEST_F(CityFrameTest, WarpBuildingAsksForItsDestinationsOnceAndTheCashShopForMoney)
{
    frame.host.makeWindow = [this](int, const BuildingNpcInfo*) -> CUiWindow* {
        return new CMissionBoardWindow(&frame);
    };
    frame.AddBuilding(1087, 5);
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    frame.CloseBuilding();
    frame.OnLeaveBuildingOk();
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    EXPECT_EQ(warpRequests, std::vector<int>{1001});

    sent.clear();
    frame.AddBuilding(9999, 100);
    frame.SelectBuilding(1);   // the cash shop opens at once
    EXPECT_EQ(frame.panelMode, CCityFrame::kCashShop);
    ASSERT_NE(frame.GetBuildingWindow(100), nullptr);
    // Not inside the warp building yet (no answer came): the cash shop is asked for at once.
    ASSERT_EQ(Types(), (std::vector<uint16_t>{0x3404, 0x323F}));
    EXPECT_EQ(sent[0].Word(0), 9999u);
}

// The main interface reads the building kind to decide whether the city's side panels
// draw: every way out of a building (closing the cash shop, Escape, the take-off) leaves
// kind 0 behind, and entering another building sets that building's kind.
TEST_F(CityFrameTest, LeavingABuildingClearsTheCurrentBuildingKind)
{
    std::vector<int> kinds;
    frame.host.setBuildingKind = [&](uint8_t kind) { kinds.push_back(kind); };
    frame.AddBuilding(9999, 100);
    frame.AddBuilding(1084, 13);
    frame.SelectBuilding(0);  // the cash shop opens at once
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), 100);
    frame.BuildingAction(2);
    EXPECT_EQ(kinds.back(), 0) << "closing the cash shop";
    frame.OnLeaveBuildingOk();

    frame.SelectBuilding(1);
    frame.BuildingAction(0);
    EXPECT_EQ(kinds.back(), 13);
    frame.WndProc(0x0100, 0x1B, 0);
    EXPECT_EQ(kinds.back(), 0) << "Escape";
    EXPECT_EQ(frame.selected, nullptr);

    frame.SelectBuilding(1);
    frame.BuildingAction(0);
    EXPECT_EQ(kinds.back(), 13);
    frame.SelectBuilding(99);
    EXPECT_EQ(kinds.back(), 0) << "the take-off";
}

TEST_F(CityFrameTest, TakeOffNeedsAnEngineAndTheCityBase)
{
    engine = false;
    frame.SelectBuilding(99);
    EXPECT_EQ(notices, std::vector<std::string>{"Engines must be equipped prior to taking off."});
    EXPECT_EQ(noticeColours, std::vector<uint32_t>{0xFFF6});
    EXPECT_TRUE(boxes.empty());
    engine = true;
    frame.SelectBuilding(99);
    EXPECT_EQ(boxes, std::vector<int>{43});
    EXPECT_EQ(boxTexts, std::vector<std::string>{"Exiting the hangar."});
    state = 7;
    boxes.clear();
    frame.SelectBuilding(99);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CityFrameTest, TalkInputClosesBoxesExceptKind91AndAKeptKind72)
{
    frame.AddBuilding(1084, 2);
    frame.SelectBuilding(0);
    boxes = {18, 81, 72, 91, 33};
    logOff = 0;
    frame.WndProc(0x0200, 0, Point(10, 10));
    EXPECT_EQ(boxes, std::vector<int>{91});
    EXPECT_EQ(closedKinds, (std::vector<int>{18, 33}));
    EXPECT_EQ(countdownStops, 1);
    EXPECT_EQ(notices, std::vector<std::string>{"Game exit has been cancelled."});
    EXPECT_EQ(noticeColours, std::vector<uint32_t>{0xFFB4FF});
    EXPECT_GE(textInputCleared, 1);

    keep72 = true;
    logOff = 1;
    boxes = {72, 81, 91};
    notices.clear();
    frame.CloseMessageBoxes();
    EXPECT_EQ(boxes, (std::vector<int>{72, 91}));
    EXPECT_EQ(notices, std::vector<std::string>{"Log off has been cancelled."});
}

// A laboratory's count question (box 44) closed with the other boxes leaves no item
// waiting for its count: the next stack dropped there asks again.
TEST_F(CityFrameTest, ClosingTheBoxesForgetsTheLaboratoriesPendingStacks)
{
    state = 8;
    for (uint8_t kind : {uint8_t(10), uint8_t(11)}) {
        const auto body = EnterBody(Record(1100 + kind, kind), 0.0f);
        frame.OnEnterBuilding(body.data(), body.size());
    }
    auto* enchanting = static_cast<CLaboratoryWindow*>(frame.GetBuildingWindow(10));
    auto* mixing = static_cast<CLaboratoryWindow*>(frame.GetBuildingWindow(11));
    ASSERT_TRUE(enchanting != nullptr && mixing != nullptr);
    enchanting->pendingUnique = 41;
    mixing->pendingUnique = 42;
    boxes = {44};
    frame.CloseMessageBoxes();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(enchanting->pendingUnique, 0u);
    EXPECT_EQ(mixing->pendingUnique, 0u);
}

TEST_F(CityFrameTest, CloseButtonLeavesTheBuilding)
{
    frame.AddBuilding(1084, 13);
    frame.UpdateBuildingInfo(Record(1084, 13));
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    frame.OnEnterBuildingOk(1084, 0.0f);
    sent.clear();
    // The close button lies at (680, 475) .. (745, 494), bounds outside.
    Click(700, 480);
    EXPECT_EQ(Types(), std::vector<uint16_t>{0x360A});
    EXPECT_EQ(frame.selected, nullptr);
}

TEST_F(CityFrameTest, BackgroundBandsStretchAcrossTheScreen)
{
    frame.RenderBackground();
    frame.RenderBottomBand();
    ASSERT_NE(canvas.Find("sh_up1"), nullptr);
    EXPECT_EQ(canvas.Find("sh_up0")->y, 28.0f);
    EXPECT_EQ(canvas.Find("sh_base0")->y, 516.0f);
    EXPECT_EQ(canvas.Find("sh_base1")->y, 518.0f);
}

TEST_F(CityFrameTest, ButtonsWithoutPicturesAreStillButtons)
{
    frame.AddBuilding(1090, 99);
    ASSERT_EQ(frame.buildings.size(), 1u);
    EXPECT_TRUE(frame.buildings[0]->buttonPicture[3].empty());
    frame.MarkBuildingsForLevel(10);
    canvas.drawn.clear();
    frame.Render();
    EXPECT_TRUE(canvas.drawn.empty());
}

TEST_F(CityFrameTest, DeviceStepsReachTheBuildingWindows)
{
    frame.AddBuilding(1090, 13);
    frame.SelectBuilding(0);
    frame.BuildingAction(0);
    auto* warehouse = static_cast<CWarehouseWindow*>(frame.GetBuildingWindow(13));
    ASSERT_NE(warehouse, nullptr);
    frame.InvalidateDeviceObjects();
    EXPECT_EQ(frame.restored, 0);
    frame.RestoreDeviceObjects();
    EXPECT_EQ(frame.restored, 1);
    frame.DeleteDeviceObjects();
    EXPECT_EQ(frame.GetBuildingWindow(13), nullptr);
    EXPECT_TRUE(frame.buildings.empty());
}

}  // namespace

namespace
{

// Random building records (unterminated texts, any kind) and random enter bodies of every
// length through the frame's record, talk and enter paths: nothing reads past a record, and
// every talk line stays shorter than the cut.
TEST_F(CityFrameTest, RandomRecordsAndBodiesStayInsideTheirBytes)
{
    frame.host.makeWindow = [this](int, const BuildingNpcInfo*) -> CUiWindow* {
        return new CMissionBoardWindow(&frame);
    };
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes(1084 + next() % 8);
        for (uint8_t& b : bytes)
            b = uint8_t(next() % 3 == 0 ? ']' : next());
        BuildingNpcInfo info;
        std::memcpy(&info, bytes.data(), sizeof info);
        info.buildingIndex %= 16;
        std::memcpy(bytes.data(), &info.buildingIndex, 4);
        frame.AddBuilding(info.buildingIndex, info.buildingKind);
        frame.UpdateBuildingInfo(info);
        for (const std::string& line : frame.talkLines)
            EXPECT_LT(line.size(), 120u + 1);
        const size_t length = next() % bytes.size();
        state = next() % 2 ? 8 : 9;
        frame.OnEnterBuilding(bytes.data(), length);
        frame.SelectBuilding(int(next() % 20) - 2);
        frame.WndProc(0x0200 + next() % 3, next() % 40, intptr_t(next() & 0x03FF03FF));
        frame.Render();
        if (next() % 4 == 0)
            frame.OnLeaveBuildingOk();
        frame.SetNpcText(reinterpret_cast<const char*>(bytes.data()) + 72, int(next() % 2));
    }
}

}  // namespace
