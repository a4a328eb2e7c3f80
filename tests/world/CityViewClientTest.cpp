// The city base's view in the running application against the native stand-in under Wine:
// the sample citizen enters the city of map 1001; a real right-button drag (xdotool on the
// X display, through the application's own window and message loop) turns the camera
// around the city and the real wheel moves it nearer, each time changing the captured
// picture (saved as BMPs beside the test log). A real click on the Gear Shop's button on
// the building bar (an item shop, kind 1) selects it and sends nothing; entered, the shop
// asks for its list. Inside the shop neither the drag nor the wheel moves the view, and a
// real Escape leaves the shop instead of opening the system menu. Last the hangar exit:
// its box's OK asks for the take-off, and the climb the stand-in allows ends with the
// city's warp request.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/Xdotool.h"
#include "tests/units/LoggedBodies.h"
#include "tools/standin/StandinInventoryFile.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"
#include "world/UnitMeshCache.h"
#include "world/GameCamera.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
const D3DXVECTOR3 kCityCentre(2400.0f, 19.0f, 2400.0f);
constexpr uint32_t kLightPlating = 7010010;        // armour (data/sample/gamedata/items.csv)
constexpr uint64_t kMerchantCards = 4000000002;   // the merchant's Precision Cards (standin/inventory.csv)
// "Gear Shop", kind 1 (data/sample/gamedata/buildings.csv). The bar lays its 17 buttons out
// from x -168 on this 800-pixel screen: the Gear Shop's is the first one wholly on it.
constexpr uint32_t kGearShop = 12;
constexpr uint32_t kCitizen = 2301, kMerchant = 2601;   // Mira and Tamsin (standin/accounts.csv)
// The system menu's "logout" page over the right panel's frame (frontend pictures).
constexpr uint32_t kMenuPageColour = 0x2E4A3A;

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
        // its centre, drawn with the gear model of its Light Plating once the model has
        // loaded. Until the first drag or wheel the camera keeps the view the entry set
        // behind the craft.
        if (!StepUntil([&] { return app.ship->craftModel != 0 && app.unitMeshes->FindMesh(app.ship->craftModel) != nullptr; },
                       20000)) {
            *why = "the craft's model did not load: model " + std::to_string(app.ship->craftModel);
            return false;
        }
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

    // A real click on a building's button on the city's building bar (where the bar lays
    // out its buttons); false when the bar shows no button for it.
    bool ClickBuildingButton(uint32_t building)
    {
        CCityFrame* frame = app.interfaceRoot->cityFrame;
        for (size_t i = 0; i < frame->buildings.size(); ++i) {
            if (frame->buildings[i]->info.buildingIndex != building)
                continue;
            if (frame->buttonStates[int(i)] == CCityFrame::kHidden)
                return false;
            const int x = frame->BarButtonX(int(i), int(frame->buttonStates.size())) + 30;
            return MoveCursorStepping(x, kHeight - 67, " click 1");
        }
        return false;
    }
};

}  // namespace

TEST(CityViewClient, TheRightDragTurnsAndTheWheelMovesTheViewUnlessAFacilityIsOpen)
{
    Client client;
    ClientRunSetup setup;
    setup.account = "citizen";
    // The citizen's sample list holds no engine, without which the hangar exit refuses:
    // she gets the merchant's list (an Ion Engine worn among it), whose cards become the
    // Light Plating she wears.
    setup.standin.prepare = [](const std::string& work, const std::string&, std::string* why) {
        const bool dressed = MoveStandinStoreList(work, kMerchant, kCitizen) &&
                             EditStandinStoreItem(work, kMerchantCards, [](StandinInventoryEntry& e) {
                                 e.record.itemNumber = kLightPlating;
                                 e.record.kind = 16;
                                 e.record.count = 1;
                                 e.record.windowPosition = 5;
                                 e.record.wear = 1;
                             });
        if (dressed)
            return true;
        *why = "the store lists could not be moved";
        return false;
    };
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
        << " model " << client.app.ship->craftModel << " state " << client.app.gameState;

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

    // The Gear Shop: a click on its button on the bar selects it (its NPC's talk shows) and
    // sends nothing. Entered, the frame asks for the building (its number) and, let in,
    // for the shop's list; its window is open in the city frame, and neither the drag nor
    // the wheel moves the view.
    CGameApp& app = client.app;
    CCityFrame* frame = app.interfaceRoot->cityFrame;
    BuildingEntry* gearShop = nullptr;
    ASSERT_TRUE(client.StepUntil([&] { return (gearShop = frame->FindBuildingEntry(kGearShop)) != nullptr; }, 20000))
        << client.Log();
    ASSERT_EQ(gearShop->info.buildingKind, 1);
    ASSERT_TRUE(client.ClickBuildingButton(kGearShop)) << "no Gear Shop button on the bar";
    ASSERT_TRUE(client.StepUntil([&] { return frame->selected == gearShop; }, 10000)) << "the click selected nothing";
    EXPECT_TRUE(LoggedBodies(client.Log(), "T_FC_CITY_REQUEST_ENTER_BUILDING").empty()) << "selecting sends nothing";
    EXPECT_TRUE(LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").empty());
    // In the city base nothing the player does leads from a building's talk into the
    // building: its button only selects it, the server's move into a building is not
    // taken in this state, and the chat's facility shortcut opens only the cash shop. The
    // entry the shortcut makes is asked of the frame for the selected shop.
    frame->BuildingAction(0);
    ASSERT_TRUE(client.StepUntil(
        [&] { return frame->buildingOpen == 1 && !LoggedBodies(client.Log(), "T_FC_SHOP_GET_SHOP_ITEM_LIST").empty(); },
        20000))
        << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_CITY_REQUEST_ENTER_BUILDING").front()), "04340c000000");
    eye = camera.view.eye;
    ASSERT_TRUE(Xdotool("mousedown 3"));
    client.Step();
    ASSERT_TRUE(client.MoveCursor(450, 300));
    ASSERT_TRUE(Xdotool("mouseup 3"));
    ASSERT_TRUE(Xdotool("click 4"));
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(camera.view.eye, eye);

    // Escape inside the shop is the city frame's: it leaves the building (the leave request
    // with its number) and the system menu stays shut.
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(Xdotool("key Escape"));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").empty(); }, 10000))
        << "Escape did not leave the Gear Shop\n" << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").front()), "0a360c000000");
    EXPECT_TRUE(client.StepUntil([&] { return frame->buildingOpen == 0; }, 10000));
    for (int i = 0; i < 20; ++i)
        client.Step();
    EXPECT_EQ(hud->right.type, 0) << "no system menu";
    const std::vector<uint32_t> left = client.Capture("city-view-shop-left");
    EXPECT_LT(CountPixelsNear(left, 600, 380, 790, 590, kMenuPageColour, 0), 100) << "no system menu on the screen";

    // The hangar exit: box 43 "Exiting the hangar."; a real click on its OK sets the
    // departure the take-off waits for and asks for the take-off, no body. The stand-in
    // allows it, the craft climbs along its take-off track, and at the climb's end the
    // city's warp request goes out with the own client index. The frame's take-off
    // request is its button index 99, which only a city of a hundred buildings would put
    // on the bar, and the client has no hangar button of its own that asks for it: no
    // input of the player reaches it here, so the frame is asked directly.
    frame->SelectBuilding(CCityFrame::kTakeOffIndex);
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    const CMessageBox* exitBox = nullptr;
    for (const CMessageBox* box : boxes->boxes)
        if (box->kind == 43)
            exitBox = box;
    ASSERT_NE(exitBox, nullptr) << "no hangar-exit box";
    EXPECT_STREQ(exitBox->text, "Exiting the hangar.");
    const int okX = exitBox->x + exitBox->width / 2 - 23, okY = exitBox->y + exitBox->height - 27;
    for (int i = 0; i < 3; ++i)
        client.Step();
    ASSERT_TRUE(client.MoveCursor(okX, okY));
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_CITY_CHECK_WARP_STATE").empty(); }, 10000))
        << "no take-off request\n" << client.Log();
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_CITY_CHECK_WARP_STATE").front()), "0734");
    EXPECT_EQ(app.ship->pendingDeparture, 2);
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_WARP").empty(); }, 20000))
        << "the take-off's end sent no warp request\n" << client.Log();
    const uint16_t own = app.ship->character.clientIndex;
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_EVENT_REQUEST_WARP").front()),
              HexOf({0x0c, 0x36, uint8_t(own & 0xFF), uint8_t(own >> 8)}));
}
