// Other units in the application against the stand-in's unit play: once the own craft
// reports its position, the monsters appear and move, an unknown pilot is asked for in a
// batched information request and then for its parameters, a silent pilot is asked for
// its move after 5 s and leaves the scene after 10 s, a deleted pilot leaves at once.
#include "tests/core/FrameStepTestSupport.h"
#include "tests/support/NativeTools.h"

#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Runs the application's frames at about the wall clock for `ms`.
void RunFor(CGameApp& app, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        app.elapsedTime = 0.05f;
        app.FrameMove();
        PumpFor(45);
    }
}

TEST(UnitsWire, PilotsAndMonstersAppearMoveAndLeave)
{
    const std::string units = TestEnv("YVEX_BINARY_DIR") + "/units/units-wire.csv";
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,0,0,0,0,0,20,100,50,20,silence@1.0\n"
                            "character,61,3102,Orin,2,1,0,0,0,0,0,50,20,100,50,20,delete@3.0\n"
                            "monster,10002,2000100,,,,,,,,,0,30,200,60,12,\n";
    SetEnvironmentVariableA("YVEX_STANDIN_UNITS", units.c_str());
    StandinRun standin;
    std::string why;
    ASSERT_TRUE(standin.Start("units-wire", &why)) << why;
    SetEnvironmentVariableA("YVEX_STANDIN_UNITS", nullptr);

    AppHarness harness;
    ASSERT_TRUE(harness.Connect(standin, true, true));   // both links, or the connection check ends the game
    CGameApp& app = harness.app;
    app.ship = new CPlayerShip;
    app.ship->clientIndex = 77;
    app.ship->moveState = 0;
    app.ship->position[0] = 1000.0f;
    app.ship->position[1] = 50.0f;
    app.ship->position[2] = 2000.0f;
    app.scene = new CScene;
    app.scene->mapKind = 1;
    app.gameState = 7;
    app.active = TRUE;

    RunFor(app, 1500);
    ASSERT_EQ(app.scene->monsters.count(10002), 1u);
    ASSERT_EQ(app.scene->characters.count(60), 1u);
    ASSERT_EQ(app.scene->characters.count(61), 1u);
    // Asked for as 4-byte records, then for their parameters: index, 2, 0.
    const auto asked = LoggedBodies(standin.LinesSince(0, "(0x3212)"));
    bool askedFor60 = false;
    for (const auto& body : asked)
        askedFor60 = askedFor60 || body == std::vector<uint8_t>{0x12, 0x32, 60, 0};
    EXPECT_TRUE(askedFor60);
    const auto params = LoggedBodies(standin.LinesSince(0, "(0x3238)"));
    bool paramsFor60 = false;
    for (const auto& body : params)
        paramsFor60 = paramsFor60 || body == std::vector<uint8_t>{0x38, 0x32, 60, 0, 2, 0};
    EXPECT_TRUE(paramsFor60);

    // The monster glides between its reports (about 31 units a second on its circle).
    const Vec3 before = app.scene->monsters[10002]->position;
    RunFor(app, 1000);
    const Vec3 after = app.scene->monsters[10002]->position;
    EXPECT_GT(Vec3Length(after - before), 10.0f);

    // The deleted pilot is gone at 3 s; the silent one asks once after 5 s of silence and
    // leaves after 10.
    RunFor(app, 1000);
    EXPECT_EQ(app.scene->characters.count(61), 0u);
    const size_t mark = standin.Mark();
    RunFor(app, 4000);
    EXPECT_EQ(app.scene->characters.count(60), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !standin.LinesSince(mark, "(0x322D)").empty(); }, 1000));
    RunFor(app, 5000);
    EXPECT_EQ(app.scene->characters.count(60), 0u);
    EXPECT_EQ(LoggedBodies(standin.LinesSince(mark, "(0x322D)")).size(), 1u);
    EXPECT_EQ(app.scene->monsters.count(10002), 1u);   // still reported
    standin.Stop();
    std::remove(units.c_str());
}

}  // namespace
