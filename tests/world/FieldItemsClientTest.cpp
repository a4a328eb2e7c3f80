// Field items and battle objects in the running application against the native stand-in
// under Wine, in one run: the stand-in drops a stack of alloy ahead of the held craft; the
// item shows its set's colour and its yellow name balloon at its projection (captured back
// buffers, saved as BMPs beside the test log), the client asks for it once a second while
// it is in range (the stand-in's log), the administrator's real minus key and click ask to
// delete it, and after the stand-in hands it over it flies into the craft, leaves the scene
// and the screen, and the pick-up text reaches the chat window.
// A pilot's decoy dummies stand in a row across its nose and its repair drone circles it;
// an exploded dummy goes. After a device reset the next drop is drawn again.
#include "tests/core/PixelArea.h"
#include "tests/support/HeldCraftClient.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/services/ParamFactor.h"
#include "units/FieldItemObject.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
constexpr uint32_t kUnique = 900001;
constexpr int kAnsweredRequest = 4;

// The stacked drop's glowing box: 0xD818F0, a violet-magenta nothing else in the world has.
bool IsItemHue(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    const int top = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    if (top < 90 || top - low < 60 || top != b)
        return false;
    const double hue = 60.0 * (4.0 + double(r - g) / double(top - low));
    return hue > 280.0 && hue < 305.0;
}

// The plain drop's glowing box: 0x30C8F0, a sky blue far stronger than the grey sky.
bool IsPlainItemHue(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    const int top = std::max(g, b), low = std::min(r, std::min(g, b));
    if (top < 150 || top - low < 90 || r > 140)
        return false;
    const double hue = b >= g ? 60.0 * (4.0 + double(r - g) / double(top - low)) : 60.0 * (2.0 + double(b - r) / double(top - low));
    return hue > 170.0 && hue < 210.0;
}

// The decoy dummy's box (0xA04800, drawn a bright orange) and the repair drone's (0x4800A0,
// drawn a bright violet).
bool IsHueOf(uint32_t c, double from, double to)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    const int top = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    if (top < 120 || top - low < 90)
        return false;
    double hue = 0.0;
    if (top == r)
        hue = 60.0 * std::fmod(6.0 + double(g - b) / double(top - low), 6.0);
    else if (top == g)
        hue = 60.0 * (2.0 + double(b - r) / double(top - low));
    else
        hue = 60.0 * (4.0 + double(r - g) / double(top - low));
    return hue > from && hue < to;
}
bool IsDummyHue(uint32_t c) { return IsHueOf(c, 15.0, 42.0); }
bool IsDroneHue(uint32_t c) { return IsHueOf(c, 252.0, 282.0); }

// The balloon's yellow text (0x00BBGGRR 0x0000FFFF): red and green high, blue low.
bool IsYellowText(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 180 && g >= 180 && b < 110 && std::abs(r - g) < 40;
}

using Area = PixelArea;

// Gives the character of that number in the stand-in's accounts file of the work folder
// the administrator's rights word: the row ends in character mode 0 and the rights 0x182
// (nation 2, administrator 0x180).
bool MakeAdministrator(const std::string& work, const std::string& character)
{
    return EditStandinCharacterRows(work, character, [](std::vector<std::string>& fields) {
        if (fields.size() != 16)
            return false;
        fields.insert(fields.end(), {"0", "386"});
        return true;
    });
}

// The pixels of a colour in the box of those half sizes around a point.
template <class Colour>
Area Around(const std::vector<uint32_t>& p, int cx, int cy, int halfWidth, int halfHeight, Colour colour)
{
    return PixelsIn(p, kWidth, kHeight, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight, colour);
}

int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The application with the stand-in playing an items file; the craft is held where it
// entered, clear of the ground and facing +z, so the camera behind it looks ahead.
class ItemsClient : public HeldCraftClient {
public:
    ItemsClient() : HeldCraftClient("world") {}

    // The sample pilot logs in as an administrator (her accounts row given the rights word
    // 0x182).
    bool Start(const std::string& name, const std::string& items, std::string* why,
               const std::string& unitRows = std::string())
    {
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", WritePlayFile(name + "-units.csv", "map,3001,1\n" + unitRows)},
                                     {"YVEX_STANDIN_ITEMS", WritePlayFile(name + "-items.csv", items)}};
        setup.standin.prepare = [](const std::string& work, const std::string&, std::string* why) {
            if (MakeAdministrator(work, "2001"))
                return true;
            *why = "the pilot's accounts row could not be changed";
            return false;
        };
        return ClientTestHarness::Start(name, setup, why);
    }

    bool EnterAndHold(std::string* why) { return HeldCraftClient::EnterAndHold(why, 60.0f); }

    // Lets the stand-in's rows that wait for this file go: the test has judged what came
    // before them, however long a loaded machine took.
    void TellStandin(const char* file) { std::ofstream(WindowsPathOf(work + "/" + file)) << "go\n"; }

    CFieldItemObject* Item(uint32_t unique = kUnique)
    {
        return app.scene != nullptr ? app.scene->FindFieldItem(unique) : nullptr;
    }

    COtherCharacter* Pilot(uint16_t index)
    {
        auto found = app.scene->characters.find(index);
        return found != app.scene->characters.end() ? found->second : nullptr;
    }

    bool Printed(const std::string& text) const
    {
        if (g_pChatWindow == nullptr)
            return false;
        for (const CChatWindow::Line& line : g_pChatWindow->lines)
            if (line.text == text)
                return true;
        return false;
    }
};

} // namespace

TEST(FieldItemsClient, DropsDummiesAndADroneShowAndGoAsTheServerSays)
{
    // Five pieces of alloy 100 units ahead of where the craft first reports itself and 25
    // above it (clear of the map's buildings), handed over at the fourth request.
    ItemsClient client;
    std::string why;
    // A fuel tank follows later, after a device reset, and is never handed over.
    // Vega hovers to the right, facing away from the camera, and high enough that the held
    // craft never stands in front of her (under load the follow camera lags lower behind
    // it): she drops three decoy dummies and a repair drone that circles her, then the
    // middle dummy explodes. Each event waits for the test's word (a file in the stand-in's
    // folder), so a slow machine never brings one before the screen before it was judged.
    ASSERT_TRUE(client.Start("field-items",
                             "drop,field-items-drop,900001,7800100,24,5,0,0,25,100,4\n"
                             "drop,field-items-tank,900002,7800110,22,1,0,30,25,110,99\n"
                             "send,field-items-decoys,0x3120,u16:60,u16:0,u32:801,u32:7000300\n"
                             "send,field-items-decoys+0.2,0x3120,u16:60,u16:0,u32:802,u32:7000300\n"
                             "send,field-items-decoys+0.4,0x3120,u16:60,u16:0,u32:803,u32:7000300\n"
                             "send,field-items-decoys+0.6,0x3122,u16:60,u16:60,u32:901002,u32:7000250\n"
                             "send,field-items-explode,0x3131,u16:60,u16:0,u32:802\n"
                             "send,field-items-own,0x3120,own,u16:0,u32:811,u32:7000300\n"
                             "send,field-items-own+0.2,0x3122,u16:60,own,u32:901003,u32:7000250\n"
                             "send,field-items-own-hide,0x311C,own,u8:14,u8:0,u32:901003\n",
                             &why, "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,45,70,130,0,100000,\n"))
        << why;
    ASSERT_TRUE(client.EnterAndHold(&why)) << why;
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot(60) != nullptr; }, 20000)) << client.Log();
    // The view settles behind the held craft before the item comes.
    for (int i = 0; i < 40; ++i)
        client.Step();
    ASSERT_EQ(client.Item(), nullptr) << "the drop came before the view settled";
    ASSERT_EQ(client.Pilot(60)->DummyCount(), 0);
    // The repair drone's option 18 (+0.05) on the own craft, before any drone.
    const float option18 = GetDesiredParameter(client.app.ship->paramFactor, 18);
    const std::vector<uint32_t> before = client.Capture("field-items-before");
    ASSERT_EQ(before.size(), size_t(kWidth) * kHeight);
    client.TellStandin("field-items-drop");

    // The drop arrives; its first tick in range asks for it.
    ASSERT_TRUE(client.StepUntil([&] { return client.Item() != nullptr; }, 30000)) << client.Log();
    CFieldItemObject* item = client.Item();
    EXPECT_EQ(item->objectType, CFieldItemObject::kDroppedItem);
    const Vec3 at = item->position;
    ASSERT_LT(Vec3Length(at - client.app.ship->position), 200.0f);

    // 2.5 s of frames: the requests of 0, 1 and 2 s.
    for (int i = 0; i < 50; ++i)
        client.Step();
    const std::string asked = client.SettledLog();
    EXPECT_EQ(Occurrences(asked, "<- T_FC_ITEM_GET_ITEM (0x3902)"), 3) << asked;
    // Each the 10-byte message: type, own index, 0, the unique number.
    char body[32];
    std::snprintf(body, sizeof body, "0239%02x%02x0000a1bb0d00", client.app.ship->clientIndex & 0xFF,
                  client.app.ship->clientIndex >> 8);
    EXPECT_NE(asked.find(body), std::string::npos) << "no request " << body << " in\n" << asked;

    // Shown: its colour at its projection and the yellow name centred on it.
    ASSERT_EQ(client.Item(), item) << "handed over too early";
    const std::vector<uint32_t> shown = client.Capture("field-items-shown");
    int px = 0, py = 0;
    ASSERT_TRUE(client.Project(at, &px, &py)) << "the item is not in view";
    EXPECT_EQ(item->onScreen, 1);
    const Area glow = Around(shown, px, py, 30, 30, IsItemHue), glowBefore = Around(before, px, py, 30, 30, IsItemHue);
    EXPECT_GT(glow.count - glowBefore.count, 12) << "item at " << px << "," << py;
    EXPECT_NEAR(glow.meanX, px, 10.0);
    EXPECT_NEAR(glow.meanY, py, 10.0);
    const Area text = Around(shown, px, py, 110, 24, IsYellowText),
               textBefore = Around(before, px, py, 110, 24, IsYellowText);
    EXPECT_GT(text.count - textBefore.count, 20) << "balloon at " << px << "," << py;
    EXPECT_NEAR(text.meanX, px, 20.0);
    EXPECT_NEAR(text.meanY, py, 12.0);

    // The administrator's delete click near it (armed by the minus key of the number pad)
    // sends its number and its place truncated to 16 bits; the server decides.
    ASSERT_NE(client.app.ship->rights & 0x180, 0u) << "the stand-in's record makes the pilot an administrator";
    // No frame runs meanwhile: the item stays where it was seen, short of its handing over.
    ASSERT_TRUE(Xdotool(kClientFocus + "key KP_Subtract"));
    ASSERT_TRUE(client.PumpUntil([&] { return client.app.adminDeleteArmed != 0; }, 5000)) << "the minus key was not seen";
    ASSERT_TRUE(client.MoveCursor(item->screenX + 6, item->screenY - 6));
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(client.PumpUntil([&] { return client.Log().find("(0x3911) 12 bytes") != std::string::npos; }, 10000))
        << client.Log();
    ASSERT_TRUE(client.MoveCursor(kWidth / 2, kHeight / 2));
    const std::string deleted = client.SettledLog();
    char adminBody[64];
    const int16_t ix = int16_t(int32_t(at.x)), iy = int16_t(int32_t(at.y)), iz = int16_t(int32_t(at.z));
    std::snprintf(adminBody, sizeof adminBody, "1139a1bb0d00%02x%02x%02x%02x%02x%02x0000", ix & 0xFF, (ix >> 8) & 0xFF,
                  iy & 0xFF, (iy >> 8) & 0xFF, iz & 0xFF, (iz >> 8) & 0xFF);
    EXPECT_NE(deleted.find("(0x3911) 12 bytes"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find(adminBody), std::string::npos) << "no " << adminBody;

    // The fourth request is answered: the item flies into the craft and leaves the scene.
    ASSERT_TRUE(client.StepUntil([&] { return client.Item() == nullptr; }, 30000)) << client.Log();
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::string answered = client.SettledLog();
    EXPECT_EQ(Occurrences(answered, "<- T_FC_ITEM_GET_ITEM (0x3902)"), kAnsweredRequest) << answered;
    EXPECT_TRUE(client.Printed("Acquired Salvaged Alloy(5).")) << "no pick-up text";

    // Neither its colour nor its balloon stays where it lay.
    const std::vector<uint32_t> gone = client.Capture("field-items-gone");
    EXPECT_LE(Around(gone, px, py, 30, 30, IsItemHue).count, glowBefore.count + 2);
    EXPECT_LE(Around(gone, px, py, 110, 24, IsYellowText).count, textBefore.count + 2);
    client.TellStandin("field-items-decoys");

    // ---- The pilot's decoy dummies and repair drone ----
    COtherCharacter* pilot = client.Pilot(60);
    CFieldItemObject* drone = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            drone = client.app.scene->FindFieldItem(901002);
            return pilot->DummyCount() == 3 && drone != nullptr && drone->orbiting;
        },
        30000))
        << client.Log();
    // The drone draws its orbit's axis and start at random; a start near that axis makes a
    // small circle that may never leave the craft's picture. The test puts it on the circle
    // about the world's x axis (across the view, up over the pilot and down under him) from
    // straight above, at the same 15 units.
    drone->orbitAxis = 0;
    drone->offset = Vec3(0.0f, 15.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
        client.Step();
    // The drone circles the pilot and passes behind the pilot's craft (about 80 x 52 pixels
    // here), which hides it there: the shot waits until it is clear of the craft's picture.
    ASSERT_TRUE(client.StepUntil(
        [&] {
            int droneX = 0, droneY = 0, pilotX = 0, pilotY = 0;
            return client.Project(drone->position, &droneX, &droneY) &&
                   client.Project(pilot->position, &pilotX, &pilotY) &&
                   (std::abs(droneX - pilotX) > 50 || std::abs(droneY - pilotY) > 36);
        },
        30000))
        << "the drone never came out from behind the pilot's craft";
    const std::vector<uint32_t> row = client.Capture("field-dummies-row");

    // The row across the pilot's nose: 0, -7 and +7 units along its side axis.
    ASSERT_EQ(pilot->DummyCount(), 3);
    EXPECT_FLOAT_EQ(pilot->dummies[0]->offset.x, 0.0f);
    EXPECT_FLOAT_EQ(pilot->dummies[1]->offset.x, -7.0f);
    EXPECT_FLOAT_EQ(pilot->dummies[2]->offset.x, 7.0f);
    int xs[3] = {}, ys[3] = {};
    for (int i = 0; i < 3; ++i) {
        const CFieldItemObject* dummy = pilot->dummies[size_t(i)];
        EXPECT_NEAR(Vec3Length(dummy->position - pilot->position), std::sqrt(dummy->offset.x * dummy->offset.x +
                                                                                3.75f * 3.75f + 17.52f * 17.52f),
                    0.01f);
        ASSERT_TRUE(client.Project(dummy->position, &xs[i], &ys[i])) << "dummy " << i << " not in view";
        const int shown = Around(row, xs[i], ys[i], 8, 8, IsDummyHue).count;
        EXPECT_GT(shown - Around(before, xs[i], ys[i], 8, 8, IsDummyHue).count, 8)
            << "dummy " << i << " at " << xs[i] << "," << ys[i];
    }
    EXPECT_NE(xs[1] < xs[0], xs[2] < xs[0]) << "the first stands between the others";

    // The drone circles the pilot at nine tenths of its 15-unit offset.
    EXPECT_NEAR(Vec3Length(drone->position - pilot->position), 13.5f, 0.05f);
    int dx = 0, dy = 0;
    ASSERT_TRUE(client.Project(drone->position, &dx, &dy)) << "the drone is not in view";
    EXPECT_GT(Around(row, dx, dy, 8, 8, IsDroneHue).count - Around(before, dx, dy, 8, 8, IsDroneHue).count, 4)
        << "drone at " << dx << "," << dy;

    // The middle one explodes: two stay, its place empties.
    client.TellStandin("field-items-explode");
    ASSERT_TRUE(client.StepUntil([&] { return pilot->DummyCount() == 2; }, 30000)) << client.Log();
    EXPECT_EQ(pilot->FindDummy(802), nullptr);
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> fewer = client.Capture("field-dummies-fewer");
    EXPECT_LE(Around(fewer, xs[1], ys[1], 5, 5, IsDummyHue).count, Around(before, xs[1], ys[1], 5, 5, IsDummyHue).count + 2);
    EXPECT_GT(Around(fewer, xs[2], ys[2], 8, 8, IsDummyHue).count - Around(before, xs[2], ys[2], 8, 8, IsDummyHue).count, 8);

    // ---- The own craft's dummy and the drone Vega sends it ----
    // The dummy keeps its place ahead of the held craft (the craft's frame step ticks it);
    // the drone's options stay on the craft until the hide message of kind 14 takes them off.
    CPlayerShip* ship = client.app.ship;
    client.TellStandin("field-items-own");
    ASSERT_TRUE(client.StepUntil([&] { return ship->DummyCount() == 1 && client.Item(901003) != nullptr; }, 30000))
        << client.Log();
    client.Step();
    EXPECT_NEAR(Vec3Length(ship->dummies[0]->position - ship->position), std::sqrt(3.75f * 3.75f + 17.52f * 17.52f),
                0.05f);
    EXPECT_GT(ship->dummies[0]->position.z, ship->position.z + 17.0f);
    EXPECT_NEAR(GetDesiredParameter(ship->paramFactor, 18), option18 + 0.05f, 1e-4f);
    client.TellStandin("field-items-own-hide");
    ASSERT_TRUE(client.StepUntil([&] { return client.Item(901003) == nullptr; }, 30000)) << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_NEAR(GetDesiredParameter(ship->paramFactor, 18), option18, 1e-4f);

    // A device reset ends the items lying then (the scene lets its field items go with the
    // device); the next drop is drawn on the new device.
    ASSERT_EQ(S_OK, client.app.Reset3DEnvironment());
    client.TellStandin("field-items-tank");
    ASSERT_TRUE(client.StepUntil([&] { return client.Item(900002) != nullptr; }, 40000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    CFieldItemObject* tank = client.Item(900002);
    ASSERT_NE(tank, nullptr);
    const std::vector<uint32_t> again = client.Capture("field-items-after-reset");
    int tx = 0, ty = 0;
    ASSERT_TRUE(client.Project(tank->position, &tx, &ty)) << "the tank is not in view";
    const Area tankGlow = Around(again, tx, ty, 30, 30, IsPlainItemHue);
    EXPECT_GT(tankGlow.count - Around(before, tx, ty, 30, 30, IsPlainItemHue).count, 12) << "tank at " << tx << "," << ty;
    EXPECT_NEAR(tankGlow.meanX, tx, 10.0);
    const Area tankText = Around(again, tx, ty, 110, 24, IsYellowText);
    EXPECT_GT(tankText.count - Around(before, tx, ty, 110, 24, IsYellowText).count, 20);
    EXPECT_NEAR(tankText.meanX, tx, 20.0);
}
