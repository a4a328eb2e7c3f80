// The own craft's window input in the running application against the stand-in under
// Wine: a real double tap of A asks for a roll, the stand-in grants it, and the up vectors
// of the position reports sent during the roll turn through a full circle about the
// forward vector; B asks the stop question (the box in a capture), Enter answers it and the
// craft stops, and B again releases the stop. Checks read the bytes the stand-in logged,
// the captured pictures and the craft.
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"

#include "core/app/GameApp.h"
#include "frontend/CharacterSelectScreen.h"
#include "gamedata/QuestManager.h"
#include "interface/MainInterface.h"
#include "units/MonsterUnit.h"
#include "windows/community/ChatWindow.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("units") {}

    bool Start(const std::string& name, std::string* why, const char* account = "pilot",
               const StandinSetup& standin = StandinSetup())
    {
        ClientRunSetup setup;
        setup.account = account;
        setup.standin = standin;
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        // The interface's picture folder, read from the client's strings as the client
        // reads it: the message boxes are drawn from it.
        app.LoadResourcePath(textures, sizeof textures, 4, "");
        g_uiContext.textureFolder = textures;
        return true;
    }
    char textures[256] = {};

    // The select screen's own hook makes the record the own character's (name text too).
    bool EnterGame(std::string* why) { return Enter(why, {true, true}); }
};

Vec3 Short3(const std::vector<uint8_t>& body, size_t at)
{
    return Vec3(float(I16(body, at)), float(I16(body, at + 2)), float(I16(body, at + 4)));
}

// The angle of an up vector about a forward vector, measured from the world's vertical.
float RollAngleOf(const Vec3& up, const Vec3& forward)
{
    const Vec3 f = Vec3Normalize(forward, Vec3(0, 0, 1));
    const Vec3 level = Vec3Normalize(Vec3(0, 1, 0) - f * Vec3Dot(Vec3(0, 1, 0), f), Vec3(0, 1, 0));
    const Vec3 across = Vec3Cross(f, level);
    const Vec3 u = up - f * Vec3Dot(up, f);
    return std::atan2(Vec3Dot(u, across), Vec3Dot(u, level));
}

// The pixels of the message boxes' pale frame edge (0xC0D0E0 in the sample pictures) in
// the middle of the screen.
int BoxEdgePixels(const std::vector<uint32_t>& frame)
{
    int n = 0;
    for (int y = 150; y < 450; ++y)
        for (int x = 150; x < 650; ++x) {
            const size_t i = size_t(y) * 800 + size_t(x);
            if (i >= frame.size())
                continue;
            const int r = int((frame[i] >> 16) & 0xFF), g = int((frame[i] >> 8) & 0xFF), b = int(frame[i] & 0xFF);
            if (std::abs(r - 0xC0) <= 6 && std::abs(g - 0xD0) <= 6 && std::abs(b - 0xE0) <= 6)
                ++n;
        }
    return n;
}

}  // namespace

TEST(ManoeuvreClient, ADoubleTapRollsTheCraftOnceAndBAsksBeforeItStops)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-manoeuvre", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_TRUE(client.MoveCursor(400, 300));
    // High over the map, flying straight.
    ship.SetPos(Vec3(2400.0f, 900.0f, 2400.0f));
    ship.previousPosition = ship.Pos();
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 0 && ship.speed > 0.0f; }, 10000))
        << "state " << ship.moveState << " speed " << ship.speed;
    for (int i = 0; i < 10; ++i)
        client.Step();

    // The double tap: two presses of A, well within the quarter second.
    ASSERT_TRUE(Xdotool("key a key a"));
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("-> T_FC_MOVE_ROLLING_OK") != std::string::npos; }, 5000))
        << client.Log();
    const auto requests = LoggedBodies(client.Log(), "T_FC_MOVE_ROLLING");
    ASSERT_EQ(requests.size(), 1u) << "one request for one double tap";
    // The log shows each message with its type: 22 bytes, the roll byte at 20.
    ASSERT_EQ(requests[0].size(), 22u);
    EXPECT_EQ(requests[0][20], 1) << "a left roll";
    const size_t granted = client.Log().find("-> T_FC_MOVE_ROLLING_OK");
    ASSERT_TRUE(client.StepUntil([&] { return ship.rollActive != 0; }, 3000));
    ASSERT_TRUE(client.StepUntil([&] { return ship.rollActive == 0; }, 5000));
    for (int i = 0; i < 20; ++i)
        client.Step();

    // The position reports from the grant on: their up vectors go once around.
    const auto reports = LoggedBodies(client.Log().substr(granted), "T_FC_MOVE");
    ASSERT_GE(reports.size(), 4u);
    float turned = 0.0f, previous = 0.0f;
    bool first = true;
    for (const auto& body : reports) {
        ASSERT_EQ(body.size(), 26u);
        const float angle = RollAngleOf(Short3(body, 20) * 0.001f, Short3(body, 14) * 0.001f);
        if (!first) {
            float step = angle - previous;
            while (step > 3.14159265f)
                step -= 6.2831853f;
            while (step < -3.14159265f)
                step += 6.2831853f;
            turned += step;
        }
        previous = angle;
        first = false;
    }
    EXPECT_NEAR(std::fabs(turned), 6.2831853f, 0.6f) << reports.size() << " reports";

    // B: the stop question, in the middle of the screen.
    ASSERT_NE(g_pMessageBoxManager, nullptr);
    const std::vector<uint32_t> before = client.Capture("craft-manoeuvre-before-stop");
    ASSERT_TRUE(Xdotool("key b"));
    ASSERT_TRUE(client.StepUntil([&] { return g_pMessageBoxManager->IsBoxOpen(83) != 0; }, 3000));
    EXPECT_STREQ(g_pMessageBoxManager->boxes.back()->text,
                 "You can still be attacked by monsters. Are you sure you want to stop?");
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> asked = client.Capture("craft-manoeuvre-stop-question");
    EXPECT_LT(BoxEdgePixels(before), 50);
    EXPECT_GT(BoxEdgePixels(asked), 400) << "the box's frame is drawn";
    EXPECT_EQ(ship.manualStop, 0);

    // Enter answers yes: the craft stops on the spot.
    ASSERT_TRUE(Xdotool("key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return ship.manualStop != 0; }, 3000));
    ASSERT_TRUE(client.StepUntil([&] { return ship.speed == 0.0f; }, 3000)) << "speed " << ship.speed;
    EXPECT_EQ(ship.throttleMode, -1);

    // B again releases it.
    ASSERT_TRUE(Xdotool("key b"));
    ASSERT_TRUE(client.StepUntil([&] { return ship.manualStop == 0; }, 3000));
    EXPECT_FALSE(g_pMessageBoxManager->IsBoxOpen(83));
    EXPECT_TRUE(client.StepUntil([&] { return ship.speed > 0.0f; }, 5000));
}

// The trainee on the training map "0100" with quest 2 in progress (the stand-in's mission
// progress at game start): the client runs the sweep itself, its practice monsters appear
// under their own indices, and the summons reach the chat. Once the test says so, the
// stand-in reports the first wave's machine destroyed (body condition 0x1008).
TEST(ManoeuvreClient, TheSecondTrainingQuestSummonsItsWavesOfBeatMachines)
{
    Client client;
    StandinSetup standin;
    std::ofstream(client.Unix("craft-training-quests.csv")) << "2501,2,1\n";
    standin.environment = {{"YVEX_STANDIN_QUESTS", client.Unix("craft-training-quests.csv")}};
    standin.script = "field wait-file wave0.down\n"
                     "field send T_FC_MONSTER_CHANGE_BODYCONDITION 1127 000000000000 08100000 00000000\n";
    std::string why;
    ASSERT_TRUE(client.Start("craft-training", &why, "trainee", standin)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_EQ(ship.character.mapIndex, 100);
    ASSERT_EQ(client.app.scene->mapKind, 0) << "the training map";
    ASSERT_NE(g_pQuestManager, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return !client.app.scene->monsters.empty(); }, 10000))
        << "wave " << int(ship.sweepWave) << "\n" << client.Log();
    const CMonsterUnit* first = client.app.scene->monsters.begin()->second;
    EXPECT_EQ(first->clientIndex, 10001);
    EXPECT_EQ(first->info.monsterNumber, 2000100u);
    EXPECT_EQ(ship.sweepWave, 1);
    auto summoned = [&](const char* line) {
        const CChatWindow* chat = g_pMainInterface != nullptr ? g_pMainInterface->chatWindow.get() : nullptr;
        if (chat == nullptr)
            return false;
        for (const char* shown : chat->ShownLines())
            if (std::string(shown).find(line) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(client.StepUntil([&] { return summoned("1 number of beat machines has been summoned"); }, 3000));
    for (int i = 0; i < 20; ++i)
        client.Step();
    EXPECT_NE(ship.lockOnTarget, nullptr) << "the sweep locks on to its monster";
    // Wave 0 shot down: once its machine has gone, wave 1 (two machines) follows, numbered
    // from 10001 again.
    client.GoOn("wave0.down");
    ASSERT_TRUE(client.StepUntil([&] { return client.app.scene->monsters.size() == 2; }, 20000))
        << client.app.scene->monsters.size() << " monsters\n" << client.Log();
    EXPECT_EQ(client.app.scene->monsters.begin()->first, 10001);
    EXPECT_EQ(ship.sweepWave, 2);
    EXPECT_TRUE(client.StepUntil([&] { return summoned("2 number of beat machines has been summoned"); }, 3000));
}
