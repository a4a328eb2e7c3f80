// The way out on foot in the running application against the stand-in under Wine. The
// plateau of map 3001 (data/sample/maps/3001-objects.csv) has two launch walks side by
// side, each a launch object (event type 12) linked to its launch pad (type 12) and on to
// an exit marker; the first walk's launch object comes first in the map's event list. The
// stand-in puts the sample pilot down on foot beside the second walk's launch object, both
// within reach. The HUD's take-off button (a real click) leaves from the launch object
// nearest to the pilot: the craft takes off from the second walk's pad, and the
// character-mode change the stand-in logs carries that pad's place.
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
constexpr uint8_t kLaunchType = 12;
// The launch objects of the two walks, and the second walk's launch pad.
constexpr float kFirstLaunchX = 3150.0f, kSecondLaunchX = 3350.0f, kLaunchZ = 2950.0f;
constexpr int16_t kSecondPadX = 3350, kSecondPadZ = 3200;
// Once the test says so, the stand-in sets the pilot down on foot at (3350, 262, 2930),
// 20 before the second walk's launch object (T_FC_EVENT_WARP_SAME_MAP: x, y, z, character
// mode 1).
const char kScript[] = "field wait-file walk.go\n"
                       "field send T_FC_EVENT_WARP_SAME_MAP 160d 0601 720b 01 00\n";

class LaunchClient : public ClientTestHarness {
public:
    LaunchClient() : ClientTestHarness("units") {}

    bool Start(std::string* why)
    {
        ClientRunSetup setup;
        std::ofstream(Unix("launch-point-units.csv")) << "map,3001,1\n";
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", Unix("launch-point-units.csv")}};
        setup.standin.script = kScript;
        if (!ClientTestHarness::Start("launch-point", setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    std::vector<std::vector<uint8_t>> ModeChanges() { return LoggedBodies(Log(), "T_FC_CHARACTER_CHANGE_CHARACTER_MODE"); }

    // The launch objects that pilots on foot leave from (those at the walks' start), in the
    // event list's order.
    std::vector<const CMapObject*> LaunchObjects()
    {
        std::vector<const CMapObject*> out;
        for (CNodeBase* node = app.scene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
            const CMapObject* object = static_cast<const CMapObject*>(node);
            if (object->eventType == kLaunchType && std::fabs(object->position.z - kLaunchZ) < 1.0f)
                out.push_back(object);
        }
        return out;
    }
};

float FlatDistance(const CMapObject* object, const float* at)
{
    return std::hypot(object->position.x - at[0], object->position.z - at[2]);
}

}  // namespace

TEST(LaunchPointClient, TheTakeOffLeavesFromTheNearestLaunchObject)
{
    LaunchClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;

    const size_t changes = client.ModeChanges().size();
    std::ofstream(client.standin.work + "/walk.go") << "go\n";
    ASSERT_TRUE(client.StepUntil([&] { return app.characterMode != FALSE; }, 10000)) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return client.ModeChanges().size() == changes + 1; }, 10000)) << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();

    // Both launch objects lie in reach of the pilot; the first one the map lists is the
    // other walk's.
    const std::vector<const CMapObject*> launch = client.LaunchObjects();
    ASSERT_EQ(launch.size(), 2u);
    EXPECT_NEAR(launch[0]->position.x, kFirstLaunchX, 0.5f);
    EXPECT_NEAR(launch[1]->position.x, kSecondLaunchX, 0.5f);
    const float* pilot = app.avatar->position;
    EXPECT_LT(FlatDistance(launch[1], pilot), 30.0f) << "the pilot beside the second walk's launch object";
    EXPECT_GT(FlatDistance(launch[0], pilot), 150.0f);

    // The take-off button, 124 x 30 at (W - 127, H - 72): the craft appears on the launch
    // pad and takes off from there.
    ASSERT_TRUE(client.MoveCursorStepping(W - 65, H - 57, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return client.ModeChanges().size() == changes + 2; }, 15000))
        << client.Log();
    EXPECT_EQ(app.characterMode, FALSE) << "the pilot flies again";
    const std::vector<uint8_t> off = client.ModeChanges().back();
    ASSERT_EQ(off.size(), 16u);
    EXPECT_EQ(off[2], 0) << "character mode off";
    EXPECT_EQ(I16(off, 4), kSecondPadX) << "the pad of the walk the pilot stood at";
    EXPECT_EQ(I16(off, 8), kSecondPadZ);
}
