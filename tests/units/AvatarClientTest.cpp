// The walking avatar in the running application against the stand-in under Wine: the
// sample walker starts on foot on the plaza of the fort of map 2001, after the entry's
// camera sweep; a real click on the floor walks the avatar there (its colour moves on the
// screen and the craft's position reports follow), a ride down the fort's lift ends with
// the object event request, the craft flown through the fort's hangar puts the player back
// on foot near a spawn point (a pilot it locked on to before is let go without a word to the
// server), and a click on a building entrance sends the entrance request with the
// building's index. Checks read captured frames and the bytes the stand-in logged.
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAvatarColour = 0xFF10F0A0;   // no other sample picture has it
constexpr int kW = ClientTestHarness::kWidth, kH = ClientTestHarness::kHeight;
// The walker flies with the sample pilot's gear (Lyra's store list): its radar and weapons
// take other pilots as targets.
constexpr uint32_t kGearOwner = 2001, kWalker = 2551;
// A pilot of another nation the stand-in holds in front of the craft once the test says so
// by this file in the stand-in's folder (tools/standin/LockOnPlay.cpp).
constexpr uint16_t kPilot = 64;
const char kPilotComes[] = "avatar-pilot";

bool IsAvatarColour(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    // Lit from any side the box keeps its hue: green well above red, blue between.
    return g > 90 && g > 3 * r && b > r + 20 && b < g;
}

// The centre of the avatar's pixels; false when none are seen.
bool AvatarCentre(const std::vector<uint32_t>& p, int* cx, int* cy, int* count)
{
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kH - 60; ++y)
        for (int x = 0; x < kW; ++x)
            if (IsAvatarColour(p[size_t(y) * kW + x])) {
                sx += x;
                sy += y;
                ++n;
            }
    *count = int(n);
    if (n < 10)
        return false;
    *cx = int(sx / n);
    *cy = int(sy / n);
    return true;
}

// The pixels that differ between two frames outside the avatar's colour.
int ChangedWorldPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i] && !IsAvatarColour(a[i]) && !IsAvatarColour(b[i]))
            ++changed;
    return changed;
}

// A logged message as the stand-in writes it: the type's two bytes, then the body.
std::vector<uint8_t> BodyOf(const std::vector<uint8_t>& logged, uint16_t type)
{
    if (logged.size() >= 2 && logged[0] == (type & 0xFF) && logged[1] == (type >> 8))
        return std::vector<uint8_t>(logged.begin() + 2, logged.end());
    return logged;
}

class AvatarClient : public ClientTestHarness {
public:
    AvatarClient() : ClientTestHarness("units") {}

    bool Start(const std::string& name, std::string* why)
    {
        ClientRunSetup setup;
        setup.account = "walker";
        // The avatar of kind 0 becomes a bright box of its own colour; the walker's craft
        // gets the sample pilot's gear.
        setup.standin.prepare = [](const std::string& work, const std::string& folder, std::string* failed) {
            if (!units_client::WriteBoxModel(folder, 20000000, kAvatarColour, 4.0f)) {
                *failed = "the avatar's model could not be written";
                return false;
            }
            if (!MoveStandinStoreList(work, kGearOwner, kWalker)) {
                *failed = "the walker's store list could not be written";
                return false;
            }
            return true;
        };
        // No unit of the circling play on map 2001; the pilot comes from its companion.
        const std::string units = Unix(name + "-units.csv");
        std::ofstream(units) << "map,2001,1\n";
        std::ofstream(Unix(name + "-units-ahead.csv"))
            << "ahead," << kPilot << ",3104,Corvin,4,7010010,7000030,260,0," << kPilotComes << ",0\n";
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", units}};
        return ClientTestHarness::Start(name, setup, why);
    }

    COtherCharacter* Pilot() const
    {
        return app.scene != nullptr ? dynamic_cast<COtherCharacter*>(app.scene->FindUnit(kPilot)) : nullptr;
    }

    bool Project(const Vec3& at, int* x, int* y)
    {
        const float p[3] = {at.x, at.y, at.z};
        int depth = 0;
        app.WorldToScreen(p, kW, kH, x, y, &depth);
        return depth > 0 && *x > 0 && *x < kW && *y > 0 && *y < kH;
    }

    bool Click(int x, int y)
    {
        if (!MoveCursor(x, y) || !Xdotool("click 1"))
            return false;
        for (int i = 0; i < 3; ++i)
            Step();
        return true;
    }

    // The avatar stands at a point facing a way; the camera is set up behind it again.
    void PlaceAvatar(const Vec3& at, const Vec3& facing)
    {
        CPlayerAvatar& avatar = *app.avatar;
        avatar.SetPos(at);
        avatar.SetForward(facing);
        avatar.running = 0;
        avatar.state = 11;
        avatar.rideStage = 0;
        avatar.rideTimer = 0.0f;
        app.ship->SetPos(at);
        app.ship->SetDir(facing);
        app.SetupCamera();
        Step();
    }

    const CMapObject* EventObject(int type)
    {
        const CMapObject* found = nullptr;
        for (CNodeBase* node = app.scene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
            const CMapObject* object = static_cast<const CMapObject*>(node);
            if (object->eventType == type && found == nullptr)
                found = object;
        }
        return found;
    }
};

// Phase 3 of the walk test: the hangar path of map 2001 back into character mode.
void HangarArrival(AvatarClient& client)
{
    CGameApp& app = client.app;
    CPlayerShip& ship = *app.ship;
    CPlayerAvatar& avatar = *app.avatar;
    avatar.MoveToLinkedEventObject();
    ASSERT_FALSE(app.characterMode) << "the craft flies";
    for (int i = 0; i < 3; ++i)
        client.Step();
    ASSERT_EQ(ship.moveState, 0);

    // The pilot comes in front of the craft; with the cursor at the screen's centre the
    // craft locks on to him and tells the server.
    client.GoOn(kPilotComes);
    ASSERT_TRUE(client.MoveCursor(kW / 2, kH / 2));
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Pilot() != nullptr && ship.lockOnTarget == static_cast<void*>(client.Pilot()); }, 30000))
        << "no lock on the pilot\n" << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_MOVE_LOCKON").empty(); }, 10000))
        << client.Log();
    const CMapObject* entry = client.EventObject(10);
    const CMapObject* arrival = client.EventObject(11);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(arrival, nullptr);
    const std::string logBefore = client.Log();
    const size_t logFrom = logBefore.size();
    const Vec3 towards = Vec3Normalize(
        Vec3(arrival->position.x - entry->position.x, 0.0f, arrival->position.z - entry->position.z), Vec3(1, 0, 0));
    const Vec3 start = Vec3(entry->position.x, entry->position.y + 6.0f, entry->position.z) - towards * 20.0f;
    ship.SetPos(start);
    ship.SetDir(towards);
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(start, towards, Vec3(0, 1, 0)));
    ship.previousPosition = start;
    ASSERT_TRUE(client.StepUntil([&] { return ship.warpPathStage == 1 && ship.warpPathArmed == 1; }, 10000))
        << "the craft flies into the hangar's entry";
    EXPECT_EQ(ship.effectState, 1700001) << "the hangar path of the entry's path number";
    EXPECT_EQ(ship.cameraTrackActive, 1);
    ASSERT_TRUE(client.StepUntil([&] { return ship.warpPathStage == 2; }, 10000))
        << "the path reaches the arrival; the craft is at " << ship.position[0] << ", " << ship.position[1] << ", "
        << ship.position[2];
    // Landing in the hangar the craft keeps its lock on the pilot until the player leaves it.
    const void* pilot = client.Pilot();
    bool keptOnGround = true;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            keptOnGround = keptOnGround && (app.characterMode != 0 || ship.lockOnTarget == pilot);
            return app.characterMode != 0;
        },
        20000))
        << "the player never left the craft: state " << ship.moveState << ", speed " << ship.speed;
    EXPECT_TRUE(keptOnGround) << "the landing dropped the lock on the pilot";
    // The view fades in from black over three seconds of frames.
    EXPECT_GT(app.GetScreenFadeProgress(), 0.5f);
    const std::vector<uint32_t> fading = client.Capture("avatar-hangar-fade");
    ASSERT_TRUE(client.StepUntil([&] { return app.GetScreenFadeProgress() <= 0.0f; }, 20000));
    ASSERT_TRUE(client.StepUntil([&] { return avatar.state == 11; }, 10000)) << "placed: state " << avatar.state;
    EXPECT_EQ(ship.moveState, 5) << "the craft stands landed while the player walks";
    EXPECT_EQ(ship.warpPathNextIndex, 0);
    EXPECT_EQ(ship.inputBlocked, 0);

    // Near one of the spawn points, the craft where the avatar stands.
    bool nearSpawn = false;
    for (CNodeBase* node = app.scene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
        const CMapObject* object = static_cast<const CMapObject*>(node);
        if (object->eventType == 14 && std::fabs(avatar.position[0] - object->position.x) <= 30.0f &&
            std::fabs(avatar.position[2] - object->position.z) <= 30.0f)
            nearSpawn = true;
    }
    EXPECT_TRUE(nearSpawn) << "the avatar at " << avatar.position[0] << ", " << avatar.position[2];
    EXPECT_FLOAT_EQ(ship.position[0], avatar.position[0]);
    EXPECT_FLOAT_EQ(ship.position[2], avatar.position[2]);
    int ax = 0, ay = 0, count = 0, px = 0, py = 0;
    EXPECT_FALSE(AvatarCentre(fading, &ax, &ay, &count)) << "black as the fade begins";
    const std::vector<uint32_t> onFoot = client.Capture("avatar-hangar-arrival");
    ASSERT_TRUE(AvatarCentre(onFoot, &ax, &ay, &count)) << "the avatar is drawn after the hangar";
    ASSERT_TRUE(client.Project(avatar.Pos() + Vec3(0.0f, 6.0f, 0.0f), &px, &py));
    EXPECT_LT(std::hypot(double(ax - px), double(ay - py)), 40.0) << "where it stands";

    // On the wire: the character mode (1) with the spot, then the conditions (1, 0),
    // (4, 0) and (1, 0x400); the pilot's lock let go without a release.
    std::string log;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            log = client.Log().substr(logFrom);
            return LoggedBodies(log, "T_FC_CHARACTER_CHANGE_BODYCONDITION").size() >= 3;
        },
        10000))
        << log;
    const auto modes = LoggedBodies(log, "T_FC_CHARACTER_CHANGE_CHARACTER_MODE");
    ASSERT_EQ(modes.size(), 1u) << log;
    const std::vector<uint8_t> mode = BodyOf(modes[0], 0x3250);
    ASSERT_EQ(mode.size(), 14u);
    EXPECT_EQ(mode[0], 1) << "character mode on";
    EXPECT_EQ(I16(mode, 2), int16_t(avatar.position[0]));
    EXPECT_EQ(I16(mode, 6), int16_t(avatar.position[2]));
    std::vector<std::pair<uint32_t, uint32_t>> conditions;
    for (const auto& logged : LoggedBodies(log, "T_FC_CHARACTER_CHANGE_BODYCONDITION")) {
        const std::vector<uint8_t> body = BodyOf(logged, 0x321A);
        if (body.size() == 16)
            conditions.emplace_back(uint32_t(body[8] | body[9] << 8 | body[10] << 16 | uint32_t(body[11]) << 24),
                                    uint32_t(body[12] | body[13] << 8 | body[14] << 16 | uint32_t(body[15]) << 24));
    }
    const std::vector<std::pair<uint32_t, uint32_t>> leaving = {{1, 0}, {4, 0}, {1, 0x400}};
    EXPECT_NE(std::search(conditions.begin(), conditions.end(), leaving.begin(), leaving.end()), conditions.end())
        << "the three reports of leaving the craft, in order";
    EXPECT_EQ(ship.lockOnTarget, nullptr) << "the player on foot keeps no target";
    EXPECT_NE(client.Pilot(), nullptr) << "the pilot is still there";
    EXPECT_EQ(client.Log().find("T_FC_MOVE_UNLOCKON"), std::string::npos) << "a release of the lock went to the server";
}

}  // namespace

TEST(AvatarClient, TheAvatarWalksToAClickRidesTheLiftAndEntersABuilding)
{
    AvatarClient client;
    std::string why;
    ASSERT_TRUE(client.Start("avatar-walk", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.app.characterMode) << "the walker starts on foot";
    ASSERT_NE(client.app.avatar, nullptr);
    CPlayerAvatar& avatar = *client.app.avatar;
    ASSERT_TRUE(client.StepUntil([&] { return avatar.state == 11; }, 10000)) << "placed: state " << avatar.state;
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(client.app.ship->moveState, 5) << "the craft stands landed while the player walks";

    // 1. A click on the floor 60 units ahead: the avatar walks there, its colour moves to
    // the clicked point and the craft's position reports follow it.
    const Vec3 start = avatar.Pos();
    const Vec3 ahead = Vec3Normalize(Vec3(avatar.direction[0], 0.0f, avatar.direction[2]), Vec3(0, 0, 1));
    const Vec3 target = start + ahead * 60.0f;
    int sx = 0, sy = 0, tx = 0, ty = 0, before = 0, after = 0, px = 0, py = 0;
    const std::vector<uint32_t> first = client.Capture("avatar-walk-start");
    ASSERT_TRUE(AvatarCentre(first, &sx, &sy, &before)) << "the avatar is seen at the start";
    ASSERT_TRUE(client.Project(target, &tx, &ty)) << "the target floor point is in view";
    ASSERT_TRUE(client.Click(tx, ty));
    EXPECT_EQ(avatar.running, 1) << "the click started a run";
    ASSERT_TRUE(client.StepUntil([&] { return avatar.running == 0; }, 10000)) << "the run ends";
    EXPECT_LT(std::hypot(avatar.position[0] - target.x, avatar.position[2] - target.z), 8.0f)
        << "the avatar stands at the clicked point: it stands at " << avatar.position[0] << ", " << avatar.position[1]
        << ", " << avatar.position[2] << " after a run to " << avatar.target.x << ", " << avatar.target.y << ", "
        << avatar.target.z << " (clicked " << target.x << ", " << target.y << ", " << target.z << ")";
    for (int i = 0; i < 8; ++i)
        client.Step(0.05f);
    // Where the target lies on the screen now (the camera may have swung behind).
    ASSERT_TRUE(client.Project(avatar.Pos() + Vec3(0.0f, 6.0f, 0.0f), &px, &py));
    const std::vector<uint32_t> second = client.Capture("avatar-walk-end");
    ASSERT_TRUE(AvatarCentre(second, &tx, &ty, &after)) << "the avatar is seen at the end";
    EXPECT_LT(std::hypot(double(tx - px), double(ty - py)), 40.0) << "its colour stands where it walked to";
    // The camera follows the walk, so the avatar may keep its place on the screen: the
    // world behind it is what moved.
    EXPECT_GT(ChangedWorldPixels(first, second), kW * kH / 50) << "the view followed the walk";
    // The craft's reports carry the avatar's walk: the last one near the target.
    ASSERT_TRUE(client.StepUntil(
        [&] {
            // Each report is logged as the rest of its packet: the type, then 24 bytes
            // with the position's x, y and z at 6, 8 and 10.
            const auto moves = LoggedBodies(client.Log(), "T_FC_MOVE");
            if (moves.empty() || moves.back().size() < 26)
                return false;
            const std::vector<uint8_t> b(moves.back().begin() + 2, moves.back().begin() + 26);
            const float x = float(I16(b, 6)), z = float(I16(b, 10));
            return std::hypot(x - target.x, z - target.z) < 10.0f;
        },
        5000))
        << "a position report near the target";

    // 2. The lift: standing beside its top and facing it, the avatar rides down to its
    // foot, and the ride ends with the object event request of the foot's object.
    const CMapObject* top = client.EventObject(22);
    const CMapObject* foot = client.EventObject(21);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(foot, nullptr);
    const Vec3 topAt(top->position.x, top->position.y, top->position.z);
    client.PlaceAvatar(topAt + Vec3(0.0f, 6.0f, -7.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(client.StepUntil([&] { return avatar.rideStage == 22; }, 5000)) << "the ride down starts";
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_OBJECT_EVENT").empty(); },
                                 10000))
        << "the ride ends with the request";
    const auto requests = LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_OBJECT_EVENT");
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<uint8_t> request = BodyOf(requests[0], 0x360E);
    ASSERT_EQ(request.size(), 12u);
    uint32_t number = 0;
    std::memcpy(&number, request.data(), 4);
    EXPECT_EQ(int32_t(number), foot->objectNumber);
    EXPECT_EQ(I16(request, 4), int16_t(foot->position.x));
    EXPECT_EQ(I16(request, 6), int16_t(foot->position.y));
    EXPECT_EQ(I16(request, 8), int16_t(foot->position.z));
    EXPECT_EQ(I16(request, 10), 0);
    EXPECT_EQ(avatar.rideStage, 0);

    // 3. Out of the town and back on foot through the fort's hangar. The mission window's
    // way out (MoveToLinkedEventObject) puts the craft in flight; set low before the
    // hangar's entry object (type 10) and facing it, the craft flies into it and along the
    // hangar path, comes to rest after the hangar's arrival object (11), and the player
    // walks on near one of the fort's spawn points (14): character mode again, the avatar
    // drawn there, the server told of the character mode at that spot, then of the craft's
    // conditions. A pilot the craft locked on to before the hangar is let go with no release
    // request.
    ASSERT_NO_FATAL_FAILURE(HangarArrival(client));

    // 4. An entrance: 25 units in front of building 1084's door, a click on the door sends
    // the entrance request with the building's index.
    const CMapObject* door = nullptr;
    for (CNodeBase* node = client.app.scene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
        const CMapObject* object = static_cast<const CMapObject*>(node);
        if (object->eventType == 9 && object->BuildingIndex() == 1084)
            door = object;
    }
    ASSERT_NE(door, nullptr) << "the sample's entrance to building 1084";
    const Vec3 doorAt(door->position.x, door->position.y, door->position.z);
    client.PlaceAvatar(doorAt + Vec3(0.0f, 0.0f, -40.0f), Vec3(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 5; ++i)
        client.Step();
    int dx = 0, dy = 0;
    ASSERT_TRUE(client.Project(doorAt + Vec3(0.0f, 20.0f, -15.0f), &dx, &dy)) << "the door is in view";
    ASSERT_TRUE(client.Click(dx, dy));
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LoggedBodies(client.Log(), "T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING").empty(); }, 5000))
        << client.Log();
    const auto enter = LoggedBodies(client.Log(), "T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING");
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(BodyOf(enter[0], 0x3617), (std::vector<uint8_t>{0x3C, 0x04, 0x00, 0x00}));
}
