// The own craft's tracks in the running application against the stand-in under Wine: the
// game entry's camera sweep, the flight into the sample warp gate of map 3001 (the gate's
// body condition on the wire and its echo, the gate camera in the pictures) and the fall
// of a shot-down craft along its path. Checks read the stand-in's log, the camera and the
// captured pictures.
#include "tests/units/LoggedBodies.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/frontend/SelectScreenTestSupport.h"

#include "core/GameApp.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("units") {}

    bool Start(const std::string& name, std::string* why)
    {
        ClientRunSetup setup;
        return ClientTestHarness::Start(name, setup, why);
    }

    // The select screen's own hook makes the record the own character's; the test starts
    // while the entry's camera sweep runs.
    bool EnterGame(std::string* why) { return Enter(why, {true, false}); }
};

// The gate's face (0x40C0FF, lit): strong blue and green, little red; the sky and the
// plains have far less green.
bool IsGate(uint32_t pixel)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r < 100 && g > 140 && b > 190 && b - g < 90;
}

int CountAll(const std::vector<uint32_t>& picture, bool (*test)(uint32_t))
{
    return int(std::count_if(picture.begin(), picture.end(), test));
}

Vec3 Eye(const CGameCamera& camera) { return Vec3(camera.eye.x, camera.eye.y, camera.eye.z); }

// The scene's event object of a type nearest to a point; null when the map has none.
CMapObject* EventObjectOfType(CScene& scene, int type)
{
    if (scene.terrain == nullptr || scene.terrain->eventList == nullptr)
        return nullptr;
    for (CNodeBase* node = scene.terrain->eventList->firstChild; node != nullptr; node = node->next)
        if (static_cast<CMapObject*>(node)->eventType == type)
            return static_cast<CMapObject*>(node);
    return nullptr;
}

}  // namespace

TEST(PathsClient, TheEntrySweepTheWarpGateAndTheFall)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-paths", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    CGameCamera& camera = *client.app.camera;

    // ---- The entry sweep: a camera track alone, the craft waiting in the scripted state ----
    ASSERT_EQ(ship.moveState, 1) << "the entry sweep holds the craft";
    ASSERT_EQ(ship.cameraTrackActive, 1);
    ASSERT_NE(ship.cameraTrack, nullptr);
    const Vec3 craftAtEntry = ship.Pos();
    std::vector<Vec3> eyes;
    for (int i = 0; i < 6; ++i) {
        client.Step();
        eyes.push_back(Eye(camera));
    }
    EXPECT_EQ(ship.cameraHold, 1) << "the craft drives the view";
    EXPECT_GT(eyes.front().y, craftAtEntry.y + 50.0f) << "the sweep starts high behind the craft";
    EXPECT_GT(Vec3Length(eyes.back() - eyes.front()), 5.0f) << "the eye moves along the track";
    EXPECT_LT(Vec3Length(eyes.back() - craftAtEntry), Vec3Length(eyes.front() - craftAtEntry))
        << "gliding towards the craft";
    const std::vector<uint32_t> sweep = client.Capture("craft-paths-sweep");
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 0; }, 20000)) << "the sweep ends in flight";
    EXPECT_EQ(ship.cameraTrackActive, 0);
    EXPECT_NEAR(ship.position[0], craftAtEntry.x, 1.0f) << "the craft itself waited";
    client.Step();
    EXPECT_EQ(ship.cameraHold, 0) << "the camera follows the craft again";

    // ---- The warp gate: the craft at the gate's entrance, flying into it ----
    CScene& scene = *client.app.scene;
    CMapObject* entrance = EventObjectOfType(scene, 8);
    ASSERT_NE(entrance, nullptr) << "the gate's entrance of map 3001";
    CMapObject* gate = scene.FindNearestWarpGate(entrance->position.x, entrance->position.y, entrance->position.z,
                                                 1000.0f);
    ASSERT_NE(gate, nullptr) << "the gate near its entrance";
    const Vec3 at(entrance->position.x - 30.0f, entrance->position.y, entrance->position.z - 30.0f);
    const Vec3 towards = Vec3Normalize(Vec3(gate->position.x, gate->position.y, gate->position.z) - at, Vec3(0, 0, 1));
    ship.SetPos(at);
    ship.SetDir(towards);
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(at, towards, Vec3(0, 1, 0)));
    ship.previousPosition = at;
    ship.touchedEventObject = entrance;
    ship.EnterWarpGate();
    ASSERT_EQ(ship.effectState, 1000003) << "the gate path runs";
    ASSERT_EQ(ship.specialMoveActive, 1);
    ASSERT_EQ(ship.cameraTrackActive, 1) << "with the gate camera";
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("-> T_FC_OBJECT_CHANGE_BODYCONDITION_OK") != std::string::npos; }, 5000))
        << client.Log();
    const auto bodies = LoggedBodies(client.Log(), "T_FC_OBJECT_CHANGE_BODYCONDITION");
    ASSERT_EQ(bodies.size(), 1u);
    // The logged bytes start with the type.
    ASSERT_EQ(bodies[0].size(), 26u);
    EXPECT_EQ(bodies[0][0], 0x00);
    EXPECT_EQ(bodies[0][1], 0x47);
    const std::vector<uint8_t> body(bodies[0].begin() + 2, bodies[0].end());
    EXPECT_EQ(uint32_t(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24), 3003500u);
    EXPECT_EQ(I16(body, 4), int16_t(gate->position.x));
    EXPECT_EQ(I16(body, 6), int16_t(gate->position.y));
    EXPECT_EQ(I16(body, 8), int16_t(gate->position.z));
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(body[i], 0) << "byte " << i;
    EXPECT_EQ(body[16], 8);
    for (int i = 17; i < 24; ++i)
        EXPECT_EQ(body[i], 0) << "byte " << i;
    EXPECT_EQ(gate->bodyConditionMask & 8u, 8u) << "the gate shows its open condition";

    // The gate camera: the eye on the camera track's key, looking at the craft; the gate
    // fills part of the picture.
    for (int i = 0; i < 6 && ship.cameraTrackActive == 1; ++i)
        client.Step();
    ASSERT_EQ(ship.cameraTrackActive, 1);
    const Vec3 key = ship.cameraTrack->current.position;
    EXPECT_LT(Vec3Length(Eye(camera) - key), 0.5f) << "the eye rides the gate camera's key";
    const std::vector<uint32_t> gateView = client.Capture("craft-paths-gate");
    EXPECT_GT(CountAll(gateView, IsGate), 200) << "the gate in the gate camera's picture";
    const Vec3 pathStart = at;
    ASSERT_TRUE(client.StepUntil([&] { return ship.specialMoveActive == 0; }, 20000)) << "the gate path ends";
    EXPECT_GT(Vec3Length(ship.Pos() - pathStart), 300.0f) << "the path carried the craft through the gate";
    EXPECT_EQ(ship.effectState, 0);

    // ---- Shot down: the craft falls along its path before the revival offer ----
    ship.SetState(0);
    const Vec3 high(2400.0f, 900.0f, 2400.0f);
    ship.SetPos(high);
    ship.SetDir(Vec3(1, 0, 0));
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(high, Vec3(1, 0, 0), Vec3(0, 1, 0)));
    ship.previousPosition = high;
    ship.OnShotDown();
    ASSERT_EQ(ship.moveState, 2) << "the fall path 1000001 exists";
    ASSERT_NE(ship.pathTrack, nullptr);
    std::vector<float> heights;
    for (int i = 0; i < 10 && ship.moveState == 2; ++i) {
        client.Step();
        heights.push_back(ship.position[1]);
    }
    ASSERT_GE(heights.size(), 5u);
    EXPECT_LT(heights.back(), heights.front() - 10.0f) << "falling";
    EXPECT_GT(std::fabs(ship.position[0] - high.x) + std::fabs(ship.position[2] - high.z), 5.0f)
        << "along the path, not straight down";
}
