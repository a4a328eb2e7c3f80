// The city base's view in the running application against the native stand-in under Wine:
// the sample citizen enters the city of map 1001; a real right-button drag (xdotool on the
// X display, through the application's own window and message loop) turns the camera
// around the city and the real wheel moves it nearer, each time changing the captured
// picture (saved as BMPs beside the test log); with a facility window open neither moves it.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"
#include "world/UnitMeshCache.h"
#include "world/GameCamera.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
const D3DXVECTOR3 kCityCentre(2400.0f, 19.0f, 2400.0f);
constexpr int32_t kCraftModel = 12000100;   // the sample's B-Gear model

// How many pixels differ between two captures.
int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

float DistanceToCentre(const CGameCamera& camera)
{
    const D3DXVECTOR3 offset = camera.view.eye - kCityCentre;
    return D3DXVec3Length(&offset);
}

// The camera's angle around the city's vertical axis.
float Heading(const CGameCamera& camera)
{
    return std::atan2(camera.view.eye.x - kCityCentre.x, camera.view.eye.z - kCityCentre.z);
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("world") {}

    // The citizen's record, the map load and the game start, which lands it in the city.
    bool EnterCity(std::string* why)
    {
        if (!StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000)) {
            *why = "no character record arrived: " + Log();
            return false;
        }
        if (!StartGameFromSelectScreen()) {
            *why = "the map loader did not start";
            return false;
        }
        if (!StepUntil([&] { return app.gameState == GAMESTATE_CITY; }, 60000)) {
            *why = "the city did not open: " + Log();
            return false;
        }
        StandAtFullDay();
        // The city shows its map objects (the sample city's square) and the craft, landed in
        // its centre, drawn with the sample's near B-Gear model, loaded at once. Until the
        // first drag or wheel the camera keeps the view the entry set behind the craft.
        app.ship->craftModel = kCraftModel;
        app.unitMeshes->FindMesh(kCraftModel);
        app.unitMeshes->LoadPendingMeshes();
        for (int i = 0; i < 40; ++i)   // the entry's fade from black
            Step();
        return true;
    }

    // Frames until the camera's eye has moved, or a second has passed.
    void StepUntilMoved(const D3DXVECTOR3& from)
    {
        StepUntil([&] { return camera().view.eye != from; }, 1000);
        for (int i = 0; i < 4; ++i)
            Step();
    }

    CGameCamera& camera() { return *app.camera; }
};

}  // namespace

TEST(CityViewClient, TheRightDragTurnsAndTheWheelMovesTheViewUnlessAFacilityIsOpen)
{
    Client client;
    ClientRunSetup setup;
    setup.account = "citizen";
    std::string why;
    ASSERT_TRUE(client.Start("city-view", setup, &why)) << why;
    ASSERT_TRUE(client.EnterCity(&why)) << why;
    CGameCamera& camera = client.camera();
    ASSERT_NE(client.app.interfaceRoot->cityFrame, nullptr);
    ASSERT_TRUE(client.MoveCursor(400, 300));
    const std::vector<uint32_t> start = client.Capture("city-view-start");
    ASSERT_EQ(start.size(), size_t(kWidth) * kHeight);

    // The right-button drag to the right turns the eye around the city's centre.
    D3DXVECTOR3 eye = camera.view.eye;
    const float heading = Heading(camera);
    ASSERT_TRUE(Xdotool("mousedown 3"));
    client.Step();
    ASSERT_TRUE(client.MoveCursor(520, 300));
    ASSERT_TRUE(Xdotool("mouseup 3"));
    client.StepUntilMoved(eye);
    EXPECT_GT(std::fabs(Heading(camera) - heading), 0.05f) << "the eye turned around the centre";
    EXPECT_EQ(camera.view.lookAt, kCityCentre);
    const std::vector<uint32_t> turned = client.Capture("city-view-turned");
    EXPECT_GT(ChangedPixels(start, turned), kWidth * kHeight / 10)
        << "eye " << camera.view.eye.x << "," << camera.view.eye.y << "," << camera.view.eye.z << " craft "
        << client.app.ship->position[0] << "," << client.app.ship->position[1] << "," << client.app.ship->position[2]
        << " model " << (client.app.unitMeshes->FindMesh(kCraftModel) != nullptr) << " state " << client.app.gameState;

    // A move without the button turns nothing.
    eye = camera.view.eye;
    ASSERT_TRUE(client.MoveCursor(300, 300));
    EXPECT_EQ(camera.view.eye, eye);

    // The wheel towards the player brings the eye nearer the centre, never nearer than 20.
    const float before = DistanceToCentre(camera);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Xdotool("click 5"));
    client.StepUntilMoved(eye);
    EXPECT_LT(DistanceToCentre(camera), before - 5.0f) << "nearer the centre";
    EXPECT_GE(DistanceToCentre(camera), 20.0f - 0.01f);
    const std::vector<uint32_t> nearer = client.Capture("city-view-nearer");
    EXPECT_GT(ChangedPixels(turned, nearer), kWidth * kHeight / 20);

    // With a facility window open in the city frame neither the drag nor the wheel moves
    // the view.
    client.app.interfaceRoot->cityFrame->buildingOpen = 1;
    eye = camera.view.eye;
    ASSERT_TRUE(Xdotool("mousedown 3"));
    client.Step();
    ASSERT_TRUE(client.MoveCursor(450, 300));
    ASSERT_TRUE(Xdotool("mouseup 3"));
    ASSERT_TRUE(Xdotool("click 4"));
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(camera.view.eye, eye);
    client.app.interfaceRoot->cityFrame->buildingOpen = 0;
}
