// The sample pilot's B-Gear lands on the landing pad of map 3001 in the running
// application against the stand-in under Wine: C over the pad asks for the landing, the
// answer brings the craft down onto the pad's top (not the ground below it), and the
// landing's end is reported once; on the pad the real wheel moves the view back from the
// craft. Checks read the bytes the stand-in logged and the captured pictures. The select
// screen's start has put the pilot's name into the own name tag.
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "interface/InterfaceRoot.h"
#include "interface/TextBalloon.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The running application with the stand-in of its folder.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("units") {}

    bool Start(const std::string& name, std::string* why, const char* account = "pilot")
    {
        ClientRunSetup setup;
        setup.account = account;
        return ClientTestHarness::Start(name, setup, why);
    }

    // The select screen's own hook makes the record the own character's (name text too).
    bool EnterGame(std::string* why) { return Enter(why, {true, true}); }
};

}  // namespace

TEST(PadLandingClient, TheBGearLandsOnThePadAndTakesOffAgain)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-pad", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_FALSE(ship.IsAGear()) << "the sample pilot flies a B-Gear";
    // The select screen's start put the name into the own name tag.
    const CTextBalloon* tag = dynamic_cast<const CTextBalloon*>(ship.NameTag());
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->text, "Lyra");
    EXPECT_EQ(tag->colour, 0xFFFFFFu);
    EXPECT_EQ(tag->fontSize, 9);
    EXPECT_EQ(tag->textureWidth, 256);
    EXPECT_EQ(tag->textureHeight, 32);
    EXPECT_GT(tag->textWidth, 0) << "laid out with the interface font";
    // The sample pilot's record point lies above the ground and the pad there, so the craft
    // enters in the air; for the landing it is put 40 over the pad's middle.
    // (One frame there first: the scene gathers the map objects around the craft.)
    const Vec3 start(ship.character.position[0], ship.character.position[1], ship.character.position[2]);
    EXPECT_GT(start.y, ship.GroundHeightAt(start) + 40.0f) << "the record's start point is in the air";
    // No landing is asked for within two seconds of the game's start: that much of the
    // client's frame time runs first, so the craft is still over the pad when C is seen.
    ASSERT_TRUE(client.StepUntil([&] { return ship.takeoffLock <= 0.0f; }, 10000));
    ship.SetPos(Vec3(2400.0f, 400.0f, 2400.0f));
    ship.previousPosition = ship.Pos();
    ship.speed = 0.0f;
    client.Step();
    client.Step();
    Vec3 normal;
    const Vec3 high(2400.0f, 400.0f, 2400.0f);
    const float padHit = ship.host->RayMapObjects(MapObjectRay::NonBuilding, high, Vec3(0, -1, 0), &normal);
    ASSERT_LT(padHit, 1000.0f) << "a pad at the middle of the landing cells; " << [&] {
        std::string out;
        for (CMapObject* object : client.app.scene->collisionObjects)
            out += std::to_string(object->objectNumber) + "@" + std::to_string(int(object->position.x)) + "," +
                   std::to_string(int(object->position.y)) + "," + std::to_string(int(object->position.z)) +
                   (object->info != nullptr ? "i " : "- ");
        return out + " craft " + std::to_string(ship.position[0]) + "," + std::to_string(ship.position[2]);
    }();
    EXPECT_GT(start.y, high.y - padHit + 40.0f) << "and above the pad";
    ship.SetPos(Vec3(2400.0f, high.y - padHit + 40.0f, 2400.0f));
    ship.previousPosition = ship.Pos();
    ship.speed = 0.0f;
    const TerrainTile* cell = ship.CellAt(ship.position[0], ship.position[2]);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->word16, 0) << "a landing cell under the start";
    EXPECT_EQ(cell->byte14, 1);
    // Away from the pad the cells are not for landing.
    const TerrainTile* away = ship.CellAt(ship.position[0] + 400.0f, ship.position[2]);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(away->word16, 0);

    ASSERT_TRUE(client.MoveCursor(400, 300));
    ASSERT_TRUE(Xdotool("keydown c"));
    const bool asked = client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MOVE_LANDING (") != std::string::npos; }, 5000);
    ASSERT_TRUE(Xdotool("keyup c"));
    ASSERT_TRUE(asked) << "at " << ship.position[0] << ", " << ship.position[1] << ", " << ship.position[2] << "\n"
                       << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MOVE_LANDING_DONE (") != std::string::npos; }, 20000))
        << client.Log();
    const std::string log = client.Log();
    EXPECT_LT(log.find("<- T_FC_MOVE_LANDING ("), log.find("-> T_FC_MOVE_LANDING_OK"));
    EXPECT_LT(log.find("-> T_FC_MOVE_LANDING_OK"), log.find("<- T_FC_MOVE_LANDING_DONE ("));
    const auto done = LoggedBodies(log, "T_FC_MOVE_LANDING_DONE");
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(done[0].size(), 8u);
    // On the pad's top: a ray down from above the craft meets the pad 7.087 under the
    // reported height.
    const Vec3 above(ship.position[0], ship.position[1] + 50.0f, ship.position[2]);
    const float hit = ship.host->RayMapObjects(MapObjectRay::NonBuilding, above, Vec3(0, -1, 0), &normal);
    ASSERT_LT(hit, 1000.0f) << "the pad lies under the landed craft";
    const float padTop = above.y - hit;
    EXPECT_NEAR(I16(done[0], 4), padTop + 7.087f, 1.5f) << "pad top " << padTop;
    EXPECT_GE(padTop + 0.5f, ship.GroundHeightAt(ship.Pos())) << "the pad, not the ground below it";
    EXPECT_EQ(ship.moveState, 5);
    EXPECT_NEAR(ship.position[0], 2400.0f, 80.0f);
    EXPECT_NEAR(ship.position[2], 2400.0f, 80.0f);

    // The wheel rolled away from the player over the landed craft moves the view back from
    // it, keeping its angle; the picture follows.
    for (int i = 0; i < 50; ++i)
        client.Step();
    CGameCamera& camera = *client.app.camera;
    const float distance = camera.distance, height = camera.height;
    const std::vector<uint32_t> nearView = client.Capture("craft-pad-wheel-near");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Xdotool("click 4"));
    ASSERT_TRUE(client.StepUntil([&] { return camera.distance > distance + 30.0f; }, 5000))
        << "distance " << distance << " -> " << camera.distance;
    EXPECT_NEAR(camera.height / camera.distance, height / distance, 0.01f);
    for (int i = 0; i < 10; ++i)
        client.Step();
    const std::vector<uint32_t> farView = client.Capture("craft-pad-wheel-far");
    ASSERT_EQ(farView.size(), nearView.size());
    int changed = 0;
    for (size_t i = 0; i < nearView.size(); ++i)
        changed += nearView[i] != farView[i] ? 1 : 0;
    EXPECT_GT(changed, int(nearView.size() / 10)) << "the picture follows the view";

    // Space takes it off again.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool tookOff = client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MOVE_TAKEOFF (") != std::string::npos; }, 5000);
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(tookOff) << client.Log();
    EXPECT_TRUE(client.StepUntil([&] { return client.Log().find("-> T_FC_MOVE_TAKEOFF_OK") != std::string::npos; },
                                 5000));
}
