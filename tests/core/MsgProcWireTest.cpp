// The main window's message procedure against the stand-in servers: keep-alives on
// timer 1251, position reports on timer 1252 while the window is in the background, and
// the per-state input that stays inside the client.
#include "FrameStepTestSupport.h"

#include "frontend/CharacterCreateWindow.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

StandinRun g_standin;

class MsgProcWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ready_ = g_standin.Start("msgproc-wire", &why_); }
    static void TearDownTestSuite() { g_standin.Stop(); }
    void SetUp() override {
        ASSERT_TRUE(ready_) << why_;
    }
    static bool ready_;
    static std::string why_;
};
bool MsgProcWire::ready_ = false;
std::string MsgProcWire::why_;

TEST_F(MsgProcWire, KeepAliveGoesOutOnEachConnectedLink) {
    struct Case { bool im; size_t fieldAlives, imAlives; } cases[] = {
        {true, 1, 1},
        {false, 1, 0},   // an unconnected IM socket gets none
    };
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, true, c.im));
        PumpFor(100);
        const size_t mark = g_standin.Mark();
        EXPECT_EQ(harness.app.MsgProc(harness.window, WM_TIMER, CGameApp::kKeepAliveTimer, 0), 0);
        PumpUntil([&] { return g_standin.LinesSince(mark, "CONNECT_ALIVE").size() >= c.fieldAlives + c.imAlives; },
                  3000);
        PumpFor(200);
        const auto field = g_standin.LinesSince(mark, "<- T_FC_CONNECT_ALIVE (0x1203) 0 bytes: 0312");
        const auto im = g_standin.LinesSince(mark, "<- T_IC_CONNECT_ALIVE (0x1603) 0 bytes: 0316");
        EXPECT_EQ(field.size(), c.fieldAlives) << "im connected: " << c.im;
        EXPECT_EQ(im.size(), c.imAlives) << "im connected: " << c.im;
        if (!field.empty()) {
            EXPECT_NE(field[0].find(" field#"), std::string::npos);
        }
        if (!im.empty()) {
            EXPECT_NE(im[0].find(" im#"), std::string::npos);
        }
    }
}

TEST_F(MsgProcWire, BackgroundTimerReportsPositionOnlyInReportingStates) {
    struct Case { int state; BOOL active; int moveState; int mapKind; size_t reports; } cases[] = {
        {7, FALSE, 0, 1, 1},
        {8, FALSE, 7, 1, 1},
        {7, FALSE, 1, 1, 0},   // a craft in move state 1 sends none
        {7, TRUE, 0, 1, 0},    // the frame step reports while the window is active
        {7, FALSE, 0, 0, 0},   // no map yet
        {3, FALSE, 0, 1, 0},   // the timer acts only in the field states
    };
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, true, true));
        CGameApp& app = harness.app;
        app.ship = new CPlayerShip;
        app.ship->clientIndex = 0x1234;
        app.ship->moveState = c.moveState;
        app.ship->position[0] = 100.7f;
        app.ship->position[1] = -20.2f;
        app.ship->position[2] = 3000.0f;
        // The report carries the craft's reported up vector, not its current attitude.
        app.ship->reportedUp = Vec3(0.0f, 1.0f, 0.0f);
        app.ship->up[0] = 1.0f;
        app.ship->up[1] = 0.0f;
        app.scene = new CScene;
        app.scene->mapKind = c.mapKind;
        app.gameState = c.state;
        app.active = c.active;
        app.moveSendMs = 150;
        const size_t mark = g_standin.Mark();
        for (int tick = 0; tick < 3; ++tick)
            app.MsgProc(harness.window, WM_TIMER, CGameApp::kBackgroundMoveTimer, 0);
        PumpFor(400);
        const auto moves = LoggedBodies(g_standin.LinesSince(mark, "(0x3B00)"));
        ASSERT_EQ(moves.size(), c.reports * 3) << "state " << c.state << " move state " << c.moveState;
        if (c.reports == 0) {
            EXPECT_EQ(app.moveSendMs, 150u);
            continue;
        }
        const uint8_t expected[26] = {0x00, 0x3B, 0x34, 0x12, 0xC8, 0x00, 0, 0, 100, 0, 0xEC, 0xFF, 0xB8, 0x0B,
                                      0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0};
        ASSERT_EQ(moves[0].size(), sizeof expected);
        EXPECT_EQ(0, std::memcmp(moves[0].data(), expected, sizeof expected));
        EXPECT_EQ(app.moveSendMs, 0u) << "a background report restarts the frame count";
        EXPECT_FLOAT_EQ(app.lastSentPosition[2], 3000.0f);
    }
}

TEST_F(MsgProcWire, ImeMessagesOutsideTextFieldsStopHere) {
    AppHarness harness;
    CGameApp& app = harness.app;
    app.gameState = 7;
    app.textInputActive = FALSE;
    for (UINT message : {WM_IME_COMPOSITION, WM_IME_STARTCOMPOSITION, WM_IME_NOTIFY, WM_INPUTLANGCHANGE})
        EXPECT_EQ(app.MsgProc(harness.window, message, 0, 0), 0) << message;
}

// The chat field recalls recent whisper partners with the arrow keys. Partner names are
// 20 bytes and may fill their field without a terminating zero.
TEST_F(MsgProcWire, WhisperRecallFillsTheChatFieldWithBoundedNames) {
    AppHarness harness;
    CGameApp& app = harness.app;
    app.gameState = 7;
    app.textInputActive = TRUE;
    app.ship = new CPlayerShip;
    std::memcpy(app.ship->whisperPartners[0], "Anna", 4);
    std::memset(app.ship->whisperPartners[1], 'Z', CPlayerShip::kWhisperNameSize);   // no terminator
    std::strcpy(app.chatEdit.text, "\"");
    app.chatEdit.length = 1;

    // No current partner: nothing changes.
    EXPECT_EQ(app.MsgProc(harness.window, WM_KEYDOWN, VK_UP, 0), 0);
    EXPECT_STREQ(app.chatEdit.text, "\"");
    EXPECT_EQ(app.ship->whisperIndex, CPlayerShip::kNoWhisperPartner);

    app.ship->whisperIndex = 0;
    app.MsgProc(harness.window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(app.ship->whisperIndex, 1);
    const std::string longName = "\"" + std::string(20, 'Z') + " ";
    EXPECT_EQ(std::string(app.chatEdit.text), longName);
    EXPECT_EQ(app.chatEdit.length, 22);
    EXPECT_EQ(std::string(app.chatInput), longName);
    EXPECT_EQ(app.chatInputLength, 22);

    // Up again: index 2 is empty, so the index steps back and the text stays.
    app.MsgProc(harness.window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(app.ship->whisperIndex, 1);
    EXPECT_EQ(std::string(app.chatEdit.text), longName);

    app.MsgProc(harness.window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(app.ship->whisperIndex, 0);
    EXPECT_STREQ(app.chatEdit.text, "\"Anna ");

    // Down from 0 wraps to 9, which is empty: back to 0.
    app.MsgProc(harness.window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(app.ship->whisperIndex, 0);
    EXPECT_STREQ(app.chatEdit.text, "\"Anna ");
}

TEST_F(MsgProcWire, CreationNameFieldTakesAtMostFifteenBytes) {
    AppHarness harness;
    CGameApp& app = harness.app;
    CCharacterCreateWindow window;
    struct Case { const char* text; const char* field; } cases[] = {
        {"Pilot", "Pilot"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMN"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::memset(window.name, 'x', sizeof window.name);
        app.FillCreationName(c.text, window.name);
        EXPECT_EQ(std::string(window.name, strnlen(window.name, sizeof window.name)), c.field) << c.text;
        for (size_t i = std::strlen(c.field); i < sizeof window.name; ++i)
            ASSERT_EQ(window.name[i], '\0') << c.text << " byte " << i;
    }
}

}  // namespace
