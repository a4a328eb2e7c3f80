// Other units in the application against the stand-in's unit play: once the own craft
// reports its position, the monsters appear and move, an unknown pilot is asked for in a
// batched information request and then for its parameters, a silent pilot is asked for
// its move after 5 s and leaves the scene after 10 s, a deleted pilot leaves at once. The
// application's frames are driven with their own 50 ms frame time; what the stand-in sends
// on its wall clock is waited for with a generous bound.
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

// One frame of the application: 50 ms of the client's own time, then the messages that
// arrived (the stand-in's answers) for a while. The units' clocks run on the frame time, so
// a check counted in frames holds however slowly a loaded machine gives them.
void RunFrame(CGameApp& app)
{
    app.elapsedTime = 0.05f;
    app.FrameMove();
    PumpFor(45);
}

// Runs frames until the condition holds, at most `maxFrames`; the frames it took (or
// maxFrames + 1 when the condition never held).
template <typename Pred>
int RunFramesUntil(CGameApp& app, Pred pred, int maxFrames)
{
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (pred())
            return frame;
        if (frame < maxFrames)
            RunFrame(app);
    }
    return maxFrames + 1;
}

// The stand-in plays its units on the wall clock (a report every few hundred ms, the
// deletion at 3 s): what it sends is waited for with a generous bound, in frames.
constexpr int kGenerousFrames = 600;   // 30 s of frames, far longer at 45 ms of pumping each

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

    // The stand-in's units appear once the own craft has reported its position.
    EXPECT_LE(RunFramesUntil(app, [&] {
        return app.scene->monsters.count(10002) == 1 && app.scene->characters.count(60) == 1 &&
               app.scene->characters.count(61) == 1;
    }, kGenerousFrames), kGenerousFrames);
    ASSERT_EQ(app.scene->monsters.count(10002), 1u);
    ASSERT_EQ(app.scene->characters.count(60), 1u);
    ASSERT_EQ(app.scene->characters.count(61), 1u);
    // Asked for as 4-byte records, then for their parameters: index, 2, 0.
    const auto askedFor = [&](const char* type, const std::vector<uint8_t>& wanted) {
        for (const auto& body : LoggedBodies(standin.LinesSince(0, type)))
            if (body == wanted)
                return true;
        return false;
    };
    EXPECT_LE(RunFramesUntil(app, [&] {
        return askedFor("(0x3212)", {0x12, 0x32, 60, 0}) && askedFor("(0x3238)", {0x38, 0x32, 60, 0, 2, 0});
    }, kGenerousFrames), kGenerousFrames);
    EXPECT_TRUE(askedFor("(0x3212)", {0x12, 0x32, 60, 0}));
    EXPECT_TRUE(askedFor("(0x3238)", {0x38, 0x32, 60, 0, 2, 0}));

    // The monster glides between its reports (about 31 units a second on its circle): it
    // covers more than 10 units, however many frames the loaded machine takes for it.
    const Vec3 before = app.scene->monsters[10002]->position;
    const auto moved = [&] { return Vec3Length(app.scene->monsters[10002]->position - before); };
    EXPECT_LE(RunFramesUntil(app, [&] { return moved() > 10.0f; }, kGenerousFrames), kGenerousFrames)
        << "moved " << moved();

    // The deleted pilot goes when the stand-in deletes it (at 3 s of its play).
    EXPECT_LE(RunFramesUntil(app, [&] { return app.scene->characters.count(61) == 0; }, kGenerousFrames),
              kGenerousFrames);

    // The silent pilot (its reports stop at 1 s of the stand-in's play): the client asks for
    // its move once after 5 s of silence and drops it 5 s later, both on its own frame
    // time, so the drop is counted in frames from the frame that queued the ask.
    const auto silent = [&] { return app.scene->characters.count(60) == 1 ? app.scene->characters[60] : nullptr; };
    ASSERT_NE(silent(), nullptr);
    ASSERT_EQ(silent()->motion.moveRequested, 0) << "asked for before the deleted pilot went";
    const int toAsk = RunFramesUntil(app, [&] { return silent() == nullptr || silent()->motion.moveRequested != 0; },
                                     kGenerousFrames);
    ASSERT_LE(toAsk, kGenerousFrames) << "never asked for the silent pilot's move";
    ASSERT_NE(silent(), nullptr) << "dropped before it was asked for";
    const int toLeave = RunFramesUntil(app, [&] { return silent() == nullptr; }, kGenerousFrames);
    // 100 frames of 50 ms, one more for the sum of the frame times' rounding.
    EXPECT_NEAR(toLeave, 100, 1) << "frames from the ask to the drop";
    // On the wire: the ask went out once.
    EXPECT_TRUE(PumpUntil([&] { return !standin.LinesSince(0, "(0x322D)").empty(); }, 20000));
    EXPECT_EQ(LoggedBodies(standin.LinesSince(0, "(0x322D)")).size(), 1u);
    EXPECT_EQ(app.scene->monsters.count(10002), 1u);   // still reported
    standin.Stop();
    std::remove(units.c_str());
}

}  // namespace
