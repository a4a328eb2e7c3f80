// The frame step against the stand-in servers: the position report's pace and bytes,
// the batched requests as packed, and the connection check.
#include "FrameStepTestSupport.h"

#include "interface/SplashImage.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

StandinRun g_standin;

class FrameStepWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ready_ = g_standin.Start("framestep-wire", &why_); }
    static void TearDownTestSuite() { g_standin.Stop(); }
    void SetUp() override {
        ASSERT_TRUE(ready_) << why_;
        g_moveSendCountdown = 0.0f;
    }
    static bool ready_;
    static std::string why_;
};
bool FrameStepWire::ready_ = false;
std::string FrameStepWire::why_;

// An open-field application with an own craft on a loaded map.
void PrepareField(CGameApp& app, int moveState) {
    app.ship = new CPlayerShip;
    app.ship->clientIndex = 77;
    app.ship->moveState = moveState;
    app.scene = new CScene;
    app.scene->mapKind = 1;
    app.gameState = 7;
    app.active = TRUE;
}

HRESULT RunFrames(CGameApp& app, int frames, float raw) {
    HRESULT result = S_OK;
    for (int i = 0; i < frames && SUCCEEDED(result); ++i) {
        app.elapsedTime = raw;
        result = app.FrameMove();
    }
    return result;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

TEST_F(FrameStepWire, PositionGoesOutAtMostEvery200MsOfFrameTime) {
    AppHarness harness;
    ASSERT_TRUE(harness.Connect(g_standin, true, true));
    CGameApp& app = harness.app;
    PrepareField(app, 0);
    app.ship->position[0] = -1500.5f;
    app.ship->position[1] = 250.0f;
    app.ship->position[2] = 7.9f;
    const size_t mark = g_standin.Mark();
    // 2 seconds of 50-ms frames (the first frame is smoothed to 25 ms).
    ASSERT_EQ(RunFrames(app, 40, 0.05f), S_OK);
    PumpUntil([&] { return g_standin.LinesSince(mark, "(0x3B00)").size() >= 9; }, 3000);
    PumpFor(200);
    const auto moves = LoggedBodies(g_standin.LinesSince(mark, "(0x3B00)"));
    // 1975 ms of frame time: nine reports, each after more than 200 ms.
    ASSERT_EQ(moves.size(), 9u);
    for (const auto& move : moves) {
        ASSERT_EQ(move.size(), 26u);
        EXPECT_EQ(U16(move, 2), 77);
        EXPECT_GT(U16(move, 4), 200);
        EXPECT_LT(U16(move, 4), 250);
        EXPECT_EQ(int16_t(U16(move, 8)), -1500);
        EXPECT_EQ(int16_t(U16(move, 10)), 250);
        EXPECT_EQ(int16_t(U16(move, 12)), 7);
    }
    EXPECT_EQ(U16(moves[0], 4), 225) << "25 + 4 x 50 ms at the first report";
}

TEST_F(FrameStepWire, MoveStateAndModeDecideTheFrameReport) {
    struct Case { int moveState; BOOL characterMode; float countdown; BOOL active; bool reports; } cases[] = {
        {1, FALSE, 0.0f, TRUE, false},   // move state 1 sends none ...
        {1, FALSE, 5.0f, TRUE, true},    // ... unless the countdown runs
        {1, TRUE, 0.0f, TRUE, true},     // walking as the avatar always reports
        {0, FALSE, 0.0f, FALSE, false},  // inactive: the background timer reports instead
    };
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, true, true));
        CGameApp& app = harness.app;
        PrepareField(app, c.moveState);
        app.characterMode = c.characterMode;
        app.active = c.active;
        g_moveSendCountdown = c.countdown;
        const size_t mark = g_standin.Mark();
        ASSERT_EQ(RunFrames(app, 12, 0.05f), S_OK);
        PumpFor(400);
        const size_t moves = g_standin.LinesSince(mark, "(0x3B00)").size();
        if (c.reports) {
            EXPECT_GE(moves, 2u) << "move state " << c.moveState;
        } else {
            EXPECT_EQ(moves, 0u) << "move state " << c.moveState;
        }
        if (c.reports && c.countdown > 0.0f) {
            EXPECT_FLOAT_EQ(g_moveSendCountdown, c.countdown - 0.2f * float(moves));
        }
    }
}

TEST_F(FrameStepWire, BatchedRequestsGoOutPackedOnTheFrameBeat) {
    AppHarness harness;
    ASSERT_TRUE(harness.Connect(g_standin, true, true));
    CGameApp& app = harness.app;
    PrepareField(app, 1);   // no position reports in the way
    for (uint16_t i = 0; i < 400; ++i)
        app.otherInfoRequests.push_back(uint16_t(50 + i));
    app.moveTargetRequests = {60, 61};
    app.mapObjectInfoRequests = {3002000};
    // Numbers the stand-in's game data lacks: logged, never answered.
    for (uint32_t i = 0; i < 400; ++i)
        app.monsterInfoRequests.push_back(5100000 + i);
    app.simpleItemInfoRequests = {5200001};
    app.itemInfoRequests = {5300001, 5300002};
    const size_t mark = g_standin.Mark();
    // Requests wait for the 200-ms beat of the frame step.
    ASSERT_EQ(RunFrames(app, 4, 0.05f), S_OK);
    EXPECT_EQ(app.otherInfoRequests.size(), 400u);
    EXPECT_EQ(app.monsterInfoRequests.size(), 400u);
    ASSERT_EQ(RunFrames(app, 1, 0.05f), S_OK);
    EXPECT_TRUE(app.otherInfoRequests.empty() && app.moveTargetRequests.empty() && app.mapObjectInfoRequests.empty());
    EXPECT_TRUE(app.monsterInfoRequests.empty() && app.simpleItemInfoRequests.empty() && app.itemInfoRequests.empty());
    PumpUntil([&] { return !g_standin.LinesSince(mark, "(0x3804)").empty(); }, 3000);
    PumpFor(200);

    // Every 4-byte record once, in order, packed into writes of at most 1492 bytes.
    const auto info = LoggedBodies(g_standin.LinesSince(mark, "(0x3212)"));
    ASSERT_EQ(info.size(), 400u);
    uint16_t key = 50;
    for (const auto& record : info) {
        ASSERT_EQ(record.size(), 4u);
        ASSERT_EQ(U16(record, 0), 0x3212);
        ASSERT_EQ(U16(record, 2), key++);
    }
    EXPECT_EQ(g_standin.LinesSince(mark, "packet of 1492 bytes: 373 messages").size(), 1u);
    EXPECT_EQ(g_standin.LinesSince(mark, "packet of 108 bytes: 27 messages").size(), 1u);
    const auto targets = LoggedBodies(g_standin.LinesSince(mark, "(0x3B0C)"));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], (std::vector<uint8_t>{0x0C, 0x3B, 60, 0}));
    EXPECT_EQ(targets[1], (std::vector<uint8_t>{0x0C, 0x3B, 61, 0}));
    EXPECT_EQ(g_standin.LinesSince(mark, "packet of 8 bytes: 2 messages").size(), 1u);
    const auto mapObjects = LoggedBodies(g_standin.LinesSince(mark, "<- T_FC_INFO_GET_MAPOBJECT_INFO (0x3802)"));
    ASSERT_EQ(mapObjects.size(), 1u);
    EXPECT_EQ(mapObjects[0], (std::vector<uint8_t>{0x02, 0x38, 0x90, 0xCE, 0x2D, 0x00}));

    // The four number lists, in the server's order (map objects, monsters, short item
    // answers, items), every number once as a 6-byte [type][number] message.
    std::vector<std::pair<uint16_t, uint32_t>> expected = {{0x3802, 3002000}};
    for (uint32_t i = 0; i < 400; ++i)
        expected.push_back({0x3800, 5100000 + i});
    expected.push_back({0x380A, 5200001});
    expected.push_back({0x3804, 5300001});
    expected.push_back({0x3804, 5300002});
    std::vector<std::pair<uint16_t, uint32_t>> asked;
    for (const auto& body : LoggedBodies(g_standin.LinesSince(mark, "<- T_FC_INFO_GET_"))) {
        ASSERT_EQ(body.size(), 6u);
        asked.push_back({U16(body, 0), uint32_t(U16(body, 2) | (uint32_t(U16(body, 4)) << 16))});
    }
    EXPECT_EQ(asked, expected);
}

TEST_F(FrameStepWire, ConnectionCheckEndsTheGameWithinTenSeconds) {
    struct Case { int state; bool field, im; const char* fatal; } cases[] = {
        {7, true, true, nullptr},
        {7, false, true, "Connection to the field server has been closed. Game will be terminated."},
        {6, false, true, nullptr},   // a closed field link is expected while a map loads
        {6, true, false, "Connection to the IM server has been closed. Game will be terminated."},
    };
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, c.field, c.im));
        CGameApp& app = harness.app;
        app.gameState = c.state;
        // 9.8 s of frames pass without a check ...
        ASSERT_EQ(RunFrames(app, 49, 0.2f), S_OK);
        EXPECT_FALSE(app.fatalPending);
        // ... the check comes within the next two frames.
        const HRESULT result = RunFrames(app, 3, 0.2f);
        if (c.fatal == nullptr) {
            EXPECT_EQ(result, S_OK);
            EXPECT_FALSE(app.fatalPending);
            EXPECT_NEAR(app.connectionCheckTimer, 10.0f - 0.2f, 0.21f);
        } else {
            EXPECT_EQ(result, E_FAIL);
            EXPECT_TRUE(app.fatalPending);
            EXPECT_STREQ(app.fatalText, c.fatal);
        }
    }
}

TEST_F(FrameStepWire, FrameTimeIsClampedAndSmoothed) {
    AppHarness harness;
    CGameApp& app = harness.app;
    app.gameState = 3;
    app.elapsedTime = 0.5f;
    ASSERT_EQ(app.FrameMove(), S_OK);
    EXPECT_FLOAT_EQ(app.elapsedTime, 0.1f);
    app.elapsedTime = 0.1f;
    ASSERT_EQ(app.FrameMove(), S_OK);
    EXPECT_FLOAT_EQ(app.elapsedTime, 0.15f);
}

TEST_F(FrameStepWire, AdministratorAsksForServerStatisticsEveryFifteenSeconds) {
    struct Case { uint32_t rights; size_t expected; } cases[] = {{0x100, 2}, {0x000, 0}};
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, true, true));
        CGameApp& app = harness.app;
        PrepareField(app, 1);
        app.ship->rights = c.rights;
        const size_t mark = g_standin.Mark();
        // The first frame asks at once; the next ask comes after 15 s of frame time.
        ASSERT_EQ(RunFrames(app, 74, 0.2f), S_OK);   // 0.1 s, then 14.6 s
        PumpFor(300);
        EXPECT_EQ(g_standin.LinesSince(mark, "(0x3000)").size(), c.expected / 2);
        ASSERT_EQ(RunFrames(app, 4, 0.2f), S_OK);    // 15.4 s after the first ask
        PumpUntil([&] { return g_standin.LinesSince(mark, "(0x8002)").size() >= c.expected; }, 1000);
        PumpFor(200);
        const auto field = g_standin.LinesSince(mark, "(0x3000)");
        const auto im = g_standin.LinesSince(mark, "(0x8002)");
        EXPECT_EQ(field.size(), c.expected) << "rights " << c.rights;
        EXPECT_EQ(im.size(), c.expected) << "rights " << c.rights;
        for (const auto& line : field) EXPECT_NE(line.find(" field#"), std::string::npos) << line;
        for (const auto& line : im) EXPECT_NE(line.find(" im#"), std::string::npos) << line;
    }
}

TEST_F(FrameStepWire, SupportItemAnswerSendsItsEffectNumber) {
    struct Case { uint32_t item; int length; std::vector<uint8_t> sent; } cases[] = {
        {7004840, 4, {0x36, 0x32, 0x92, 0x37, 0x77, 0x00}},   // effect 7813010
        {7004870, 8, {0x36, 0x32, 0xA6, 0x37, 0x77, 0x00}},   // effect 7813030
        {7004841, 4, {}},                                      // not a support item
        {7004840, 3, {}},                                      // body too short to hold the number
    };
    for (const Case& c : cases) {
        AppHarness harness;
        ASSERT_TRUE(harness.Connect(g_standin, true, true));
        uint8_t body[8] = {};
        std::memcpy(body, &c.item, sizeof c.item);
        const size_t mark = g_standin.Mark();
        harness.app.ShowSupportItemEffect(body, c.length);
        harness.app.fieldSocket->WriteType(T_FC_CONNECT_ALIVE);   // a marker behind it
        PumpUntil([&] { return !g_standin.LinesSince(mark, "(0x1203)").empty(); }, 3000);
        const auto effects = LoggedBodies(g_standin.LinesSince(mark, "(0x3236)"));
        if (c.sent.empty()) {
            EXPECT_TRUE(effects.empty()) << c.item;
        } else {
            ASSERT_EQ(effects.size(), 1u) << c.item;
            EXPECT_EQ(effects[0], c.sent) << c.item;
        }
    }
}

TEST_F(FrameStepWire, StatesThatEndOrLeaveBySteps) {
    AppHarness harness;
    CGameApp& app = harness.app;
    // A start-up splash without a picture (none in this folder) has nothing to show; the
    // character selection follows once the login answer set its application word.
    app.gameState = 2;
    app.splash = new CSplashImage(2, 0.3f, 0);
    ASSERT_EQ(RunFrames(app, 3, 0.1f), S_OK);
    EXPECT_EQ(app.gameState, 2);
    app.splash->applicationWord = 1;
    ASSERT_EQ(RunFrames(app, 1, 0.1f), S_OK);
    EXPECT_EQ(app.gameState, 3);
    EXPECT_EQ(app.splash, nullptr);

    // Ending locally needs the own craft; with it the player quits.
    app.gameState = 12;
    EXPECT_EQ(RunFrames(app, 1, 0.1f), E_FAIL);
    app.ship = new CPlayerShip;
    EXPECT_EQ(RunFrames(app, 1, 0.1f), S_OK);
    EXPECT_TRUE(app.quitRequested);
    app.gameState = 15;
    EXPECT_EQ(RunFrames(app, 1, 0.1f), E_FAIL);
}

}  // namespace
