// The system menu's rules and window without a device: the strict hit areas at 800 x 600
// (T = 349), the option steps, the low-detail switch, the brightness ramps, the countdown
// texts on the 32-bit millisecond timer (with its wrap) and the game end in both leaving
// paths, read from the hooks the window calls.
#include "frontend/SystemMenu.h"
#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDown = 0x0201, kUp = 0x0202, kMove = 0x0200;

intptr_t Point(int x, int y) { return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

class DrawList : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        items.push_back(std::string(name) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t colour) override
    {
        char c[16];
        std::snprintf(c, sizeof c, "%06X", colour);
        items.push_back("'" + std::string(text) + "'@" + std::to_string(int(x)) + "," + std::to_string(int(y)) + "#" + c);
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    bool Has(const std::string& item) const
    {
        for (const std::string& i : items)
            if (i == item)
                return true;
        return false;
    }
    std::vector<std::string> items;
};

// A menu on hooks that record what it asks of the client.
// The box texts of a game exit's countdown: the first box, then one text a second.
const std::vector<std::string> kExitTexts = {" 5 sec      until game exit.",
                                             "\\r 5 sec\\r      until game exit.",
                                             "\\r 4 sec\\r      until game exit.",
                                             "\\r 3 sec\\r      until game exit.",
                                             "\\r 2 sec\\r      until game exit.",
                                             "\\r 1 sec\\r      until game exit."};

struct Rig {
    GameOptions options = {};
    CSystemMenu menu;
    DrawList canvas;
    uint32_t now = 0;
    int state = 7;
    int saves = 0, fogs = 0;
    uint16_t unitKind = 0;
    int placeResult = 0;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, int>> boxes;
    std::vector<uint16_t> lastRamp;

    Rig()
    {
        CSystemMenu::Host& h = menu.host;
        h.options = [this] { return &options; };
        h.canvas = [this] { return &canvas; };
        h.timeMs = [this] { return now; };
        h.gameState = [this] { return state; };
        h.saveOptions = [this] { ++saves; return 1; };
        h.applyMapFog = [this] { ++fogs; };
        h.getGammaRamp = [](uint16_t ramp[768]) {
            for (int i = 0; i < 768; ++i)
                ramp[i] = 7;
            return 1;
        };
        h.setGammaRamp = [this](const uint16_t ramp[768]) { lastRamp.assign(ramp, ramp + 768); };
        h.unitKind = [this] { return unitKind; };
        h.print = [this](const char* text, uint32_t, int) { calls.push_back(std::string("print ") + text); };
        h.playSound = [this](int s) { calls.push_back("sound " + std::to_string(s)); };
        h.stopSound = [this](int s) { calls.push_back("stop " + std::to_string(s)); };
        h.addBox = [this](const char* text, int kind) { boxes.push_back({text, kind}); };
        h.setBoxText = [this](const char* text, int kind) { boxes.push_back({text, kind}); };
        h.placeLeaveTrack = [this] { calls.push_back("place 8000008"); return placeResult; };
        h.startLeaveFlight = [this] { calls.push_back("leave flight"); };
        h.saveCharacterEnv = [this] { calls.push_back("save env"); };
        h.setQuit = [this] { calls.push_back("quit"); };
        h.requestWindowItemList = [this] { calls.push_back("window item list"); };
        h.clientIndex = [] { return uint16_t(0x1234); };
        h.writeField = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            char text[64];
            std::snprintf(text, sizeof text, "send %04X %zu %02X %02X", type, length, b[0], b[1]);
            calls.push_back(text);
            return 1;
        };
        h.setGameState = [this](int s) {
            calls.push_back("state " + std::to_string(s));
            state = s;
        };
        menu.InitDeviceObjects();
    }
    int Click(int x, int y)
    {
        const int r = menu.WndProc(kDown, 0, Point(x, y));
        menu.WndProc(kUp, 0, Point(x, y));
        return r;
    }
};

}  // namespace

TEST(SystemMenuLayout, HitAreasAreStrictAt800x600)
{
    const SystemMenuLayout l = SystemMenuLayout::ForScreen(800, 600);
    EXPECT_EQ(l.T, 349);
    EXPECT_EQ(SystemMenuLayout::ForScreen(1024, 768).T, 447);
    struct Case {
        int x, y;
        bool window;
        int tab;
    } cases[] = {
        {581, 350, false, -1}, {582, 350, true, -1}, {799, 623, true, -1}, {800, 400, false, -1},
        {700, 349, false, -1}, {700, 624, false, -1},
        {605, 380, true, 0},   {604, 380, true, -1},  {641, 380, true, -1}, {640, 380, true, 0},
        {643, 385, true, 1},   {685, 385, true, -1},  {687, 385, true, 2},  {738, 385, true, 2},
        {739, 385, true, -1},  {620, 379, true, -1},  {620, 395, true, -1}, {620, 394, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l.InWindow(c.x, c.y), c.window) << c.x << "," << c.y;
        EXPECT_EQ(l.TabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
    }
    // The two buttons share x 654 < x < 725.
    EXPECT_FALSE(l.OnLogOffButton(654, 475));
    EXPECT_TRUE(l.OnLogOffButton(655, 466));
    EXPECT_FALSE(l.OnLogOffButton(655, 465));
    EXPECT_TRUE(l.OnLogOffButton(724, 482));
    EXPECT_FALSE(l.OnLogOffButton(725, 475));
    EXPECT_TRUE(l.OnExitButton(700, 494));
    EXPECT_FALSE(l.OnExitButton(700, 493));
    EXPECT_FALSE(l.OnExitButton(700, 511));
    // "option" rows 1-7 (x 701 < x < 767) and the check box (row 8).
    struct Row {
        int x, y, row;
    } rows[] = {{702, 440, 1}, {701, 440, -1}, {767, 440, -1}, {766, 439, -1}, {766, 451, 1}, {766, 452, -1},
                {720, 460, 2}, {720, 540, 6},  {720, 560, 7},  {620, 590, 8},  {613, 590, -1}, {620, 596, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(l.OptionRowAt(r.x, r.y), r.row) << r.x << "," << r.y;
    // Row 1's list starts below y = T + 101; entries are 13 pixels.
    EXPECT_EQ(l.OptionListEntryAt(1, 720, 450), -1);
    EXPECT_EQ(l.OptionListEntryAt(1, 720, 451), 0);
    EXPECT_EQ(l.OptionListEntryAt(1, 720, 450 + 13 * 5 + 1), 5);
    EXPECT_EQ(l.OptionListEntryAt(1, 720, 450 + 129), 9);
    EXPECT_EQ(l.OptionListEntryAt(1, 720, 450 + 130), -1);
    EXPECT_EQ(l.OptionListEntryAt(1, 702, 460), -1);
    EXPECT_EQ(l.OptionListEntryAt(1, 753, 460), -1);
    // "mode" rows.
    EXPECT_EQ(l.ModeRowAt(700, 425), 0);
    EXPECT_EQ(l.ModeRowAt(699, 425), -1);
    EXPECT_EQ(l.ModeRowAt(700, 433), -1);
    EXPECT_EQ(l.ModeRowAt(700, 445), 1);
    EXPECT_EQ(l.ModeRowAt(620, 466), 2);
    EXPECT_EQ(l.ModeRowAt(620, 586), 8);
    EXPECT_EQ(l.ModeRowAt(620, 593), -1);
    EXPECT_EQ(l.ModeListEntryAt(1, 720, 454), 0);
    EXPECT_EQ(l.ModeListEntryAt(1, 720, 453), -1);
}

TEST(SystemMenuRules, VolumeStepsRampStepsAndLowDetail)
{
    const int32_t volumes[10] = {-10000, -3500, -3000, -2500, -2000, -1500, -1000, -600, -300, 0};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(EffectVolumeOfStep(k), volumes[k]);
        EXPECT_EQ(EffectStepOfVolume(volumes[k]), k);
    }
    EXPECT_EQ(EffectStepOfVolume(-1234), -1);

    const struct {
        int32_t brightness;
        uint16_t step;
    } ramps[] = {{5, 256}, {3, 256}, {0, 256}, {-1, 216}, {-2, 192}, {-3, 176}, {-4, 168}, {-9, 168}};
    for (const auto& r : ramps)
        EXPECT_EQ(GammaRampStep(r.brightness), r.step) << r.brightness;
    uint16_t ramp[768];
    FillGammaRamp(192, ramp);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[1], 192);
    EXPECT_EQ(ramp[256 + 255], 255 * 192);
    EXPECT_EQ(ramp[512 + 100], 19200);
    FillGammaRamp(256, ramp);
    EXPECT_EQ(ramp[255], 65280);

    GameOptions options = {};
    for (int i = 0; i < 28; ++i)
        options.words[i] = 10 + i;
    options.words[6] = 0;
    const GameOptions before = options;
    GameOptions saved = {};
    ToggleLowDetail(options, saved);
    EXPECT_EQ(std::memcmp(&saved, &before, sizeof saved), 0);
    EXPECT_EQ(options.words[6], 1);
    for (int w : {1, 2, 4, 5, 7, 8})
        EXPECT_EQ(options.words[w], 0) << w;
    EXPECT_EQ(options.words[3], 13);
    // A change made in between is undone when the switch goes off.
    options.words[3] = 99;
    options.words[9] = 1;
    ToggleLowDetail(options, saved);
    EXPECT_EQ(std::memcmp(&options, &before, sizeof options), 0);
}

TEST(SystemMenuRules, CountdownCountsOnUnsigned32BitMilliseconds)
{
    EXPECT_STREQ(LeaveStartText(1), " 5 sec      until log off.");
    EXPECT_STREQ(LeaveStartText(0), " 5 sec      until game exit.");
    char text[64];
    EXPECT_EQ(FormatLeaveCountText(4, 1, text, sizeof text), std::strlen("\\r 4 sec\\r      until log off."));
    EXPECT_STREQ(text, "\\r 4 sec\\r      until log off.");
    // The counting text is four characters longer than the first one.
    EXPECT_EQ(std::strlen(text), std::strlen(LeaveStartText(1)) + 4);
    // Bounded and terminated.
    char small[8];
    EXPECT_EQ(FormatLeaveCountText(3, 0, small, sizeof small), 7u);
    EXPECT_STREQ(small, "\\r 3 se");

    // Started 2.5 s before the 32-bit timer wraps (49.7 days of uptime).
    for (uint32_t start : {0u, 3600u * 1000u * 5u, 0xFFFFFFFFu - 2500u}) {
        LeaveCountdown c;
        c.active = 1;
        c.isLogOff = 1;
        c.startMs = start;
        std::vector<std::string> seen;
        LeaveCountdown::Step last = LeaveCountdown::kNothing;
        for (uint32_t t = 0; t <= 6000 && last != LeaveCountdown::kExpired; t += 20) {
            text[0] = 0;
            last = c.Advance(start + t, text, sizeof text);
            if (last == LeaveCountdown::kCounted)
                seen.push_back(std::to_string(t) + ":" + text);
            if (last == LeaveCountdown::kExpired)
                seen.push_back(std::to_string(t) + ":expired");
        }
        const std::vector<std::string> expected = {
            "20:\\r 5 sec\\r      until log off.",   "1020:\\r 4 sec\\r      until log off.",
            "2020:\\r 3 sec\\r      until log off.", "3020:\\r 2 sec\\r      until log off.",
            "4020:\\r 1 sec\\r      until log off.", "5000:expired"};
        EXPECT_EQ(seen, expected) << start;
        EXPECT_EQ(c.active, 0);
    }
}

TEST(SystemMenu, TabsClosePagesListsAndOptionEntriesSaveAtOnce)
{
    Rig rig;
    CSystemMenu& m = rig.menu;
    EXPECT_EQ(m.currentPage, 0);
    EXPECT_EQ(rig.Click(650, 385), 2);   // "option"
    EXPECT_EQ(m.currentPage, 1);
    // Row 1's list, entry 5: word 1 = 5, saved, the fog applied again.
    EXPECT_EQ(rig.Click(720, 445), 2);
    EXPECT_EQ(m.optionListOpen[1], 1);
    EXPECT_EQ(rig.Click(720, 451 + 13 * 5 + 2), 2);
    EXPECT_EQ(rig.options.words[1], 5);
    EXPECT_EQ(rig.saves, 1);
    EXPECT_EQ(rig.fogs, 1);
    EXPECT_EQ(m.optionListOpen[1], 0);
    EXPECT_STREQ(m.optionValue[1], "5");
    // Row 5 (brightness): entry 7 is -2, the ramp step 192 over what the device held.
    rig.Click(720, 525);
    ASSERT_EQ(m.optionListOpen[5], 1);
    rig.Click(720, 349 + 81 + 100 + 13 * 7 + 3);
    EXPECT_EQ(rig.options.words[0], -2);
    ASSERT_EQ(rig.lastRamp.size(), 768u);
    EXPECT_EQ(rig.lastRamp[10], 1920);
    EXPECT_EQ(rig.lastRamp[512 + 255], uint16_t(255 * 192));
    // A click outside a list closes it without a change.
    rig.Click(720, 445);
    rig.Click(600, 500);
    EXPECT_EQ(m.optionListOpen[1], 0);
    EXPECT_EQ(rig.options.words[1], 5);
    // An open list is closed by a tab click on another page, and the check box toggles.
    rig.Click(720, 465);
    EXPECT_EQ(m.optionListOpen[2], 1);
    rig.Click(700, 385);   // "mode"
    EXPECT_EQ(m.optionListOpen[2], 0);
    rig.Click(650, 385);
    rig.options.words[5] = 4;
    rig.Click(620, 590);
    EXPECT_EQ(rig.options.words[6], 1);
    EXPECT_EQ(rig.options.words[5], 0);
    rig.canvas.items.clear();
    m.Render();
    EXPECT_TRUE(rig.canvas.Has("Op_Log@589,354"));
    EXPECT_TRUE(rig.canvas.Has("option@604,379"));
    EXPECT_TRUE(rig.canvas.Has("CHECK@752,581"));
    EXPECT_TRUE(rig.canvas.Has("'800*600'@702,417#FFFFFF"));
    EXPECT_TRUE(rig.canvas.Has("'Not supported'@702,537#FFFFFF"));
    rig.Click(620, 590);
    EXPECT_EQ(rig.options.words[6], 0);
    EXPECT_EQ(rig.options.words[5], 4);
    EXPECT_EQ(rig.options.words[1], 5);
}

TEST(SystemMenu, ModePageRowsVolumeAndGearNotice)
{
    Rig rig;
    CSystemMenu& m = rig.menu;
    rig.Click(700, 385);
    ASSERT_EQ(m.currentPage, 2);
    rig.Click(720, 445);   // the volume list
    ASSERT_EQ(m.modeListOpen[1], 1);
    rig.Click(720, 454 + 13 * 7 + 1);
    EXPECT_EQ(rig.options.words[10], -600);
    rig.Click(620, 506);   // row 4: word 20
    EXPECT_EQ(rig.options.words[20], 1);
    rig.Click(620, 586);   // row 8: word 22
    EXPECT_EQ(rig.options.words[22], 1);
    const int saves = rig.saves;
    // An A-Gear keeps row 2 on without saving, and shows the notice under the pointer.
    rig.unitKind = 0x0100;
    rig.Click(620, 466);
    EXPECT_EQ(rig.options.words[12], 1);
    rig.Click(620, 466);
    EXPECT_EQ(rig.options.words[12], 1);
    EXPECT_EQ(rig.saves, saves);
    m.WndProc(kMove, 0, Point(620, 466));
    EXPECT_EQ(m.gearTooltipShown, 1);
    rig.canvas.items.clear();
    m.Render();
    EXPECT_TRUE(rig.canvas.Has("'7'@725,440#FFFFFF"));
    EXPECT_TRUE(rig.canvas.Has("'3_RD'@715,420#FFFFFF"));
    EXPECT_TRUE(rig.canvas.Has("'A Gear use is impossible'@481,452#DEDEDE"));
    EXPECT_TRUE(rig.canvas.Has("CHECK@752,460"));
    m.WndProc(kMove, 0, Point(620, 480));
    EXPECT_EQ(m.gearTooltipShown, 0);
}

TEST(SystemMenu, LogoutButtonsNeedTheirOwnPress)
{
    Rig rig;
    CSystemMenu& m = rig.menu;
    m.WndProc(kMove, 0, Point(700, 475));
    EXPECT_EQ(m.logOffButtonState, CSystemMenu::kHover);
    EXPECT_EQ(m.exitButtonState, CSystemMenu::kPlain);
    // Pressed elsewhere, released over the log-off button: nothing.
    m.WndProc(kDown, 0, Point(700, 500));
    EXPECT_EQ(m.exitButtonState, CSystemMenu::kPressed);
    m.WndProc(kUp, 0, Point(700, 475));
    EXPECT_FALSE(m.countdown.active);
    // While the leave flight runs, a release does nothing.
    m.host.leaveFlightRunning = [] { return 1; };
    m.WndProc(kDown, 0, Point(700, 475));
    m.WndProc(kUp, 0, Point(700, 475));
    EXPECT_FALSE(m.countdown.active);
    m.host.leaveFlightRunning = nullptr;
    m.WndProc(kDown, 0, Point(700, 475));
    m.WndProc(kUp, 0, Point(700, 475));
    EXPECT_TRUE(m.countdown.active);
    EXPECT_EQ(m.countdown.isLogOff, 1);
    ASSERT_FALSE(rig.boxes.empty());
    EXPECT_EQ(rig.boxes[0], (std::pair<std::string, int>{" 5 sec      until log off.", 81}));
    EXPECT_EQ(rig.calls.front(), "sound 75");
    // Refused during the warp and landing effects and while a private shop is open.
    Rig other;
    other.menu.host.effectState = [] { return 1000003; };
    other.menu.StartLeaveCountdown(1);
    EXPECT_FALSE(other.menu.countdown.active);
    other.menu.host.effectState = nullptr;
    other.menu.host.privateShopOpen = [] { return 1; };
    other.menu.StartLeaveCountdown(1);
    EXPECT_FALSE(other.menu.countdown.active);
    EXPECT_EQ(other.calls, std::vector<std::string>{"print Cannot be used while using private shop."});
}

TEST(SystemMenu, CountdownEndsInTheGameEndOnBothPaths)
{
    // In the field without the leave track: the exit sets the quit flag and the game end
    // goes at once (window item list, then 0x320A with the client index, then state 11).
    Rig rig;
    rig.now = 0xFFFFF000u;
    rig.menu.StartLeaveCountdown(1);
    for (uint32_t t = 0; t <= 5100; t += 50) {
        rig.now = 0xFFFFF000u + t;
        rig.menu.Tick();
    }
    std::vector<std::string> texts;
    for (const auto& b : rig.boxes)
        texts.push_back(b.first);
    EXPECT_EQ(texts, kExitTexts);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"print Exit.", "quit", "place 8000008", "window item list",
                                                   "send 320A 2 34 12", "state 11", "stop 364", "stop 361", "stop 362",
                                                   "stop 361"}));
    // Already leaving: a second game end sends nothing.
    rig.calls.clear();
    rig.menu.SendGameEnd();
    EXPECT_TRUE(rig.calls.empty());

    // With the leave track the craft flies it and the settings go; the game end waits.
    Rig placed;
    placed.placeResult = 1;
    placed.menu.StartLeaveCountdown(0);
    placed.now = 5000;
    placed.menu.Tick();
    EXPECT_EQ(placed.calls, (std::vector<std::string>{"print Exit.", "place 8000008", "leave flight", "save env",
                                                      "stop 364", "stop 361", "stop 362", "stop 361"}));
    // In the city the game end goes at once.
    Rig city;
    city.state = 9;
    city.menu.StartLeaveCountdown(0);
    city.now = 6000;
    city.menu.Tick();
    EXPECT_EQ(city.calls[1], "window item list");
    // A cancelled countdown ends nothing; a forced log-off ends at the next tick.
    Rig cancelled;
    cancelled.menu.StartLeaveCountdown(0);
    cancelled.menu.StopLeaveCountdown();
    cancelled.now = 9000;
    cancelled.menu.Tick();
    EXPECT_TRUE(cancelled.calls.empty());
    cancelled.now = 9001;
    cancelled.menu.ForceLogOff();
    cancelled.menu.Tick();
    EXPECT_EQ(cancelled.calls[0], "print Exit.");
    EXPECT_EQ(cancelled.calls[1], "place 8000008");
}

// The exit chosen while a log-off counts down: the exit's countdown runs, counts "until game
// exit" and quits, whether closing the panels cancels the log-off with its box (as the
// in-game interface does) or leaves the log-off's flag where it was.
TEST(SystemMenu, AnExitChosenDuringALogOffCountsDownAndEndsAsAnExit)
{
    for (const bool panelsCloseTheBox : {true, false}) {
        SCOPED_TRACE(panelsCloseTheBox ? "the panels close the box" : "the box stays");
        Rig rig;
        bool boxOpen = false;
        rig.menu.host.addBox = [&](const char* text, int kind) {
            boxOpen = true;
            rig.boxes.push_back({text, kind});
        };
        rig.menu.host.openLeftPanel = [&](int, int) {
            if (panelsCloseTheBox && boxOpen) {
                rig.menu.StopLeaveCountdown();
                boxOpen = false;
            }
        };
        rig.now = 1000;
        rig.menu.StartLeaveCountdown(0);
        rig.now = 1500;
        rig.menu.Tick();
        ASSERT_EQ(rig.boxes.back().first, "\\r 5 sec\\r      until log off.");
        rig.boxes.clear();
        rig.menu.StartLeaveCountdown(1);
        for (uint32_t t = 1550; t <= 7000; t += 50) {
            rig.now = t;
            rig.menu.Tick();
        }
        std::vector<std::string> texts;
        for (const auto& b : rig.boxes)
            texts.push_back(b.first);
        EXPECT_EQ(texts, kExitTexts);
        ASSERT_GE(rig.calls.size(), 2u);
        EXPECT_EQ(rig.calls[0], "print Exit.");
        EXPECT_EQ(rig.calls[1], "quit") << "the program ends instead of returning to the selection";
    }
}

// The camera's first/third-person toggle writes into the "mode" page's row-0 string: the
// menu hands that row over when it is made and takes it back when it goes, since the
// camera outlives the in-game interface.
TEST(SystemMenu, ViewModeRowIsHandedToTheCameraForTheMenusLifetime)
{
    char* label = nullptr;
    size_t size = 99;
    int binds = 0;
    g_bindSystemMenu = [&](CSystemMenu* menu) {
        menu->host.bindViewModeLabel = [&](char* row, size_t rowSize) {
            label = row;
            size = rowSize;
            ++binds;
        };
    };
    {
        CSystemMenu menu;
        EXPECT_EQ(menu.modeValue[0], label);
        EXPECT_EQ(sizeof menu.modeValue[0], size);
        std::snprintf(label, size, "%s", "1_ST");   // as the camera's toggle writes it
        EXPECT_STREQ("1_ST", menu.modeValue[0]);
    }
    EXPECT_EQ(2, binds);
    EXPECT_EQ(nullptr, label);
    EXPECT_EQ(0u, size);
    g_bindSystemMenu = nullptr;
}
