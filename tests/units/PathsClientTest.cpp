// The own craft's tracks in the running application against the stand-in under Wine: the
// game entry's camera sweep, the flight into the sample warp gate of map 3001 (the gate's
// body condition on the wire and its echo, the gate camera in the pictures) and the fall
// along its path of a craft the stand-in's death notice shot down. A second run flies into
// the gate against a stand-in that answers the gate's end with a warp to the city 1001: the
// loading screen, the warp's done message and map-information request, and the landing in
// the city along its path.
// Checks read the stand-in's log, the camera and the captured pictures.
#include "tests/units/LoggedBodies.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/frontend/SelectScreenTestSupport.h"

#include "core/app/GameApp.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
// The file that lets the stand-in's death notice (T_FC_CHARACTER_DEAD_NOTIFY) go.
constexpr char kDeathFile[] = "craft-paths-dead";

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("units") {}

    // `warp`: what the stand-in answers the gate's end with (YVEX_STANDIN_WARP); empty:
    // nothing. `items`: the stand-in's item play (its scripted messages), if any.
    bool Start(const std::string& name, std::string* why, const std::string& warp = "",
               const std::string& items = "")
    {
        ClientRunSetup setup;
        if (!warp.empty())
            setup.standin.environment.emplace_back("YVEX_STANDIN_WARP", warp);
        if (!items.empty()) {
            const std::string path = Unix(name + "-items.csv");
            std::ofstream(path) << items;
            setup.standin.environment.emplace_back("YVEX_STANDIN_ITEMS", path);
        }
        const bool started = ClientTestHarness::Start(name, setup, why);
        // The picture folder comes from the client's string table, which this test program
        // has not got when the application is made: the loading screen reads its pictures
        // from the folder the client's table names.
        g_uiContext.textureFolder = ".\\Res-Tex\\";
        return started;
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

// The sample loading pictures' backgrounds (data/sample/frontend/load.txt).
bool IsLoadingBackground(uint32_t pixel)
{
    const uint32_t rgb = pixel & 0xFFFFFF;
    return rgb == 0x203060 || rgb == 0x206030 || rgb == 0x602030;
}

// Where a logged message stands in the log; npos when it is not there.
size_t LoggedAt(const std::string& log, const std::string& line, size_t from = 0)
{
    return log.find(line, from);
}

Vec3 Eye(const CGameCamera& camera) { return Vec3(camera.eye.x, camera.eye.y, camera.eye.z); }

// Puts the craft 20 units west of the middle of the gate's entrance (a box 30 units wide),
// 10 above it, heading for the gate: the craft's ray ahead meets the entrance's face within
// the touch distance, and its own frame finds the entrance.
void HeadIntoTheGate(CPlayerShip& ship, const CMapObject& entrance, const CMapObject& gate)
{
    const Vec3 at(entrance.position.x - 20.0f, entrance.position.y + 10.0f, entrance.position.z + 1.0f);
    const Vec3 towards = Vec3Normalize(Vec3(gate.position.x, at.y, gate.position.z) - at, Vec3(1, 0, 0));
    ship.SetPos(at);
    ship.SetDir(towards);
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(at, towards, Vec3(0, 1, 0)));
    ship.previousPosition = at;
}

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
    // Once the test says so, the stand-in tells the client that its own craft was shot down.
    const std::string death = std::string("send,") + kDeathFile + ",0x3229,own,u16:0,u32:0\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-paths", &why, "", death)) << why;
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
    HeadIntoTheGate(ship, *entrance, *gate);
    const Vec3 pathStart = ship.Pos();
    ASSERT_TRUE(client.StepUntil([&] { return ship.effectState == 1000003; }, 3000))
        << "the entrance starts the gate path: effect state " << ship.effectState;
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
    ASSERT_TRUE(client.StepUntil([&] { return ship.specialMoveActive == 0; }, 20000)) << "the gate path ends";
    EXPECT_GT(Vec3Length(ship.Pos() - pathStart), 300.0f) << "the path carried the craft through the gate";
    EXPECT_EQ(ship.effectState, 0);

    // ---- Shot down: the stand-in's death notice makes the craft fall along its path
    // before the revival offer ----
    const Vec3 high(2400.0f, 900.0f, 2400.0f);
    ship.SetPos(high);
    ship.SetDir(Vec3(1, 0, 0));
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(high, Vec3(1, 0, 0), Vec3(0, 1, 0)));
    ship.previousPosition = high;
    client.GoOn(kDeathFile);
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 2; }, 10000))
        << "the fall path 1000001 exists; state " << ship.moveState << "\n" << client.Log();
    ASSERT_NE(ship.pathTrack, nullptr);
    const Vec3 fallStart = ship.Pos();
    std::vector<float> heights{fallStart.y};
    for (int i = 0; i < 10 && ship.moveState == 2; ++i) {
        client.Step();
        heights.push_back(ship.position[1]);
    }
    ASSERT_GE(heights.size(), 5u);
    EXPECT_LT(heights.back(), heights.front() - 10.0f) << "falling";
    EXPECT_GT(std::fabs(ship.position[0] - fallStart.x) + std::fabs(ship.position[2] - fallStart.z), 5.0f)
        << "along the path, not straight down";
}

TEST(PathsClient, TheGateWarpsTheCraftToTheCityWhereItLandsAlongItsPath)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-gate-warp", &why, "same")) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    CGameApp& app = client.app;
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 0; }, 20000)) << "the entry sweep ends in flight";
    client.Step();

    // ---- Into the gate: the craft just before the entrance, heading for the gate; its own
    // frame finds the entrance and starts the gate path ----
    CScene& scene = *app.scene;
    CMapObject* entrance = EventObjectOfType(scene, 8);
    ASSERT_NE(entrance, nullptr) << "the gate's entrance of map 3001";
    CMapObject* gate = scene.FindNearestWarpGate(entrance->position.x, entrance->position.y, entrance->position.z,
                                                 1000.0f);
    ASSERT_NE(gate, nullptr) << "the gate near its entrance";
    // The gate's end: the type-1 object the entrance links to.
    CMapObject* end = nullptr;
    for (CNodeBase* node = scene.terrain->eventList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->eventType == 1 && object->eventIndex == entrance->targetEventIndex)
            end = object;
    }
    ASSERT_NE(end, nullptr) << "the gate's end";
    HeadIntoTheGate(ship, *entrance, *gate);
    ASSERT_TRUE(client.StepUntil([&] { return ship.effectState == 1000003; }, 3000))
        << "the entrance starts the gate path: effect state " << ship.effectState;
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_OBJECT_CHANGE_BODYCONDITION (") != std::string::npos; }, 5000))
        << client.Log();
    const auto bodies = LoggedBodies(client.Log(), "T_FC_OBJECT_CHANGE_BODYCONDITION");
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(bodies[0].size(), 26u);
    const std::vector<uint8_t> body(bodies[0].begin() + 2, bodies[0].end());
    EXPECT_EQ(uint32_t(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24), 3003500u);
    EXPECT_EQ(I16(body, 4), int16_t(gate->position.x));
    EXPECT_EQ(I16(body, 6), int16_t(gate->position.y));
    EXPECT_EQ(I16(body, 8), int16_t(gate->position.z));
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(body[i], 0) << "byte " << i;
    EXPECT_EQ(body[16], 8);

    // The gate camera: the gate in its picture.
    for (int i = 0; i < 6 && ship.cameraTrackActive == 1; ++i)
        client.Step();
    ASSERT_EQ(ship.cameraTrackActive, 1) << "the gate camera runs";
    const std::vector<uint32_t> gateView = client.Capture("craft-gate-warp-camera");
    EXPECT_GT(CountAll(gateView, IsGate), 200) << "the gate in the gate camera's picture";

    // ---- The gate's end asks for its event; the stand-in's warp loads the city ----
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_OBJECT_EVENT").empty(); }, 30000))
        << "the gate's end asks for its event\n" << client.Log();
    const auto requests = LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_OBJECT_EVENT");
    ASSERT_EQ(requests[0].size(), 14u) << "the type and 12 bytes";
    const std::vector<uint8_t> request(requests[0].begin() + 2, requests[0].end());
    EXPECT_EQ(uint32_t(request[0] | request[1] << 8 | request[2] << 16 | uint32_t(request[3]) << 24),
              uint32_t(end->objectNumber))
        << "the gate's end object";
    // The loading screen, captured on each frame of the load: the frame most covered by a
    // sample background is kept.
    int loadingFrames = 0, bestCover = -1;
    std::vector<uint32_t> loading;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            if (app.gameState == GAMESTATE_LOADING) {
                ++loadingFrames;
                const std::string name = "craft-gate-warp-loading-" + std::to_string(loadingFrames);
                std::vector<uint32_t> frame = client.Capture(name.c_str());
                const int cover = CountAll(frame, IsLoadingBackground);
                if (cover > bestCover) {
                    bestCover = cover;
                    loading = std::move(frame);
                }
            }
            return loadingFrames > 0 && app.gameState != GAMESTATE_LOADING;
        },
        90000))
        << "the warp loads the city: state " << app.gameState << "\n" << client.Log();
    ASSERT_FALSE(loading.empty());
    // The loading picture fills the screen: one of the sample backgrounds.
    EXPECT_GT(bestCover, kWidth * kHeight / 2) << "the loading screen shows (" << loadingFrames << " frames)";

    // On the wire: the warp, then its done message, then the map's information asked for.
    // (The game start asked for the map's information too: the second request is the warp's.)
    ASSERT_TRUE(client.StepUntil([&] { return LoggedBodies(client.Log(), "T_FC_INFO_GET_CURRENT_MAP_INFO").size() >= 2; },
                                 30000))
        << client.Log();
    const std::string log = client.Log();
    const size_t warp = LoggedAt(log, "-> T_FC_EVENT_WARP_SAME_FIELD_SERVER (0x3603)");
    ASSERT_NE(warp, std::string::npos) << log;
    const size_t done = LoggedAt(log, "<- T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE (0x3604)", warp);
    ASSERT_NE(done, std::string::npos) << "the warp's done message after the warp\n" << log;
    EXPECT_NE(LoggedAt(log, "<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", done), std::string::npos)
        << "the map information asked for after the done message";
    const auto dones = LoggedBodies(log, "T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE");
    ASSERT_EQ(dones.size(), 1u);
    EXPECT_EQ(dones[0].size(), 2u) << "a bare message";

    // ---- The landing in 1001: the city state, the landing path 1000005 carrying the craft
    // down, and the landing's end told to the server at the city's landing point ----
    EXPECT_EQ(ship.mapIndex, 1001);
    EXPECT_EQ(app.gameState, GAMESTATE_CITY);
    ASSERT_EQ(ship.effectState, 1000005) << "the landing path";
    ASSERT_NE(ship.pathTrack, nullptr);
    EXPECT_EQ(ship.moveState, 4) << "the landing approach";
    std::vector<Vec3> poses;
    for (int i = 0; i < 10 && ship.effectState == 1000005; ++i) {
        poses.push_back(ship.Pos());
        client.Step();
    }
    // The track is short (a few seconds) and a loaded machine's frames are long: two poses
    // on it are enough to see the craft carried along.
    ASSERT_GE(poses.size(), 2u);
    EXPECT_GT(Vec3Length(poses.back() - poses.front()), 1.0f) << "the craft moves along the landing path";
    client.Capture("craft-gate-warp-landing");
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MOVE_LANDING_DONE (") != std::string::npos; }, 30000))
        << "the landing ends: state " << ship.moveState << "\n" << client.Log();
    const auto landings = LoggedBodies(client.Log(), "T_FC_MOVE_LANDING_DONE");
    ASSERT_EQ(landings.size(), 1u);
    // Where the landing path set the craft down: on the city's floor (19) near its landing
    // point (2400, 2400).
    ASSERT_EQ(landings[0].size(), 8u);
    const std::vector<uint8_t> landing(landings[0].begin() + 2, landings[0].end());
    EXPECT_NEAR(I16(landing, 0), 2400, 60);
    EXPECT_EQ(I16(landing, 2), 19);
    EXPECT_NEAR(I16(landing, 4), 2400, 60);
}
