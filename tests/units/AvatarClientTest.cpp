// The walking avatar in the running application against the stand-in under Wine: the
// sample walker starts on foot on the plaza of the fort of map 2001, after the entry's
// camera sweep; a real click on the floor walks the avatar there (its colour moves on the
// screen and the craft's position reports follow), a ride down the fort's lift ends with
// the object event request, and a click on a building entrance sends the entrance request
// with the building's index. Checks read captured frames and the bytes the stand-in logged.
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAvatarColour = 0xFF10F0A0;   // no other sample picture has it
constexpr int kW = ClientTestHarness::kWidth, kH = ClientTestHarness::kHeight;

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
        // The avatar of kind 0 becomes a bright box of its own colour.
        setup.standin.prepare = [](const std::string&, const std::string& folder, std::string* failed) {
            if (units_client::WriteBoxModel(folder, 20000000, kAvatarColour, 4.0f))
                return true;
            *failed = "the avatar's model could not be written";
            return false;
        };
        return ClientTestHarness::Start(name, setup, why);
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

    // 3. An entrance: 25 units in front of building 1084's door, a click on the door sends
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
