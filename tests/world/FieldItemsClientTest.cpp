// A dropped item in the running application against the native stand-in under Wine: the
// stand-in drops a stack of alloy ahead of the held craft; the item shows its set's colour
// and its yellow name balloon at its projection (captured back buffers, saved as BMPs
// beside the test log), the client asks for it once a second while it is in range (the
// stand-in's log), and after the stand-in hands it over it flies into the craft, leaves the
// scene and the screen, and the pick-up text reaches the chat window.
#include "tests/support/ClientTestHarness.h"

#include "core/GameApp.h"
#include "units/FieldItemObject.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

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

// The balloon's yellow text (0x00BBGGRR 0x0000FFFF): red and green high, blue low.
bool IsYellowText(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 180 && g >= 180 && b < 110 && std::abs(r - g) < 40;
}

struct Area {
    int count = 0;
    double meanX = 0.0, meanY = 0.0;
};

template <class Colour>
Area Around(const std::vector<uint32_t>& p, int cx, int cy, int halfWidth, int halfHeight, Colour colour)
{
    Area a;
    for (int y = std::max(0, cy - halfHeight); y < std::min(kHeight, cy + halfHeight); ++y)
        for (int x = std::max(0, cx - halfWidth); x < std::min(kWidth, cx + halfWidth); ++x)
            if (colour(p[size_t(y) * kWidth + x])) {
                ++a.count;
                a.meanX += x;
                a.meanY += y;
            }
    if (a.count > 0) {
        a.meanX /= a.count;
        a.meanY /= a.count;
    }
    return a;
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
class ItemsClient : public ClientTestHarness {
public:
    ItemsClient() : ClientTestHarness("world") {}

    bool Start(const std::string& name, const std::string& items, std::string* why)
    {
        const std::string units = Unix(name + "-units.csv");
        const std::string itemsFile = Unix(name + "-items.csv");
        std::ofstream(units) << "map,3001,1\n";
        std::ofstream(itemsFile) << items;
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", units}, {"YVEX_STANDIN_ITEMS", itemsFile}};
        return ClientTestHarness::Start(name, setup, why);
    }

    bool EnterAndHold(std::string* why)
    {
        if (!EnterGame(why))
            return false;
        std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
        holdAt[1] = app.ship->GroundHeightAt(Vec3(holdAt[0], holdAt[1], holdAt[2])) + 60.0f;
        held = true;
        return true;
    }

    CFieldItemObject* Item(uint32_t unique = kUnique)
    {
        return app.scene != nullptr ? app.scene->FindFieldItem(unique) : nullptr;
    }

    bool Project(const Vec3& p, int* x, int* y)
    {
        const float point[3] = {p.x, p.y, p.z};
        int depth = 0;
        app.WorldToScreen(point, kWidth, kHeight, x, y, &depth);
        return depth > 0 && *x >= 0 && *x < kWidth && *y >= 0 && *y < kHeight;
    }

    // The stand-in's log once it has taken what was sent up to now.
    std::string SettledLog()
    {
        Sleep(600);
        Pump();
        return Log();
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

    bool held = false;
    float holdAt[3] = {};

protected:
    void BeforeFrame() override
    {
        if (!held)
            return;
        CPlayerShip& ship = *app.ship;
        std::memcpy(ship.position.data(), holdAt, sizeof holdAt);
        ship.direction[0] = 0.0f, ship.direction[1] = 0.0f, ship.direction[2] = 1.0f;
        ship.up[0] = 0.0f, ship.up[1] = 1.0f, ship.up[2] = 0.0f;
    }
};

} // namespace

TEST(FieldItemsClient, DroppedItemShowsIsAskedForOnceASecondAndIsPickedUp)
{
    // Five pieces of alloy 100 units ahead of where the craft first reports itself and 25
    // above it (clear of the map's buildings), handed over at the fourth request.
    ItemsClient client;
    std::string why;
    // A fuel tank follows later, after a device reset, and is never handed over.
    ASSERT_TRUE(client.Start("field-items",
                             "drop,4,900001,7800100,24,5,0,0,25,100,4\n"
                             "drop,30,900002,7800110,22,1,0,30,25,110,99\n",
                             &why))
        << why;
    ASSERT_TRUE(client.EnterAndHold(&why)) << why;
    // The view settles behind the held craft before the item comes.
    for (int i = 0; i < 40; ++i)
        client.Step();
    ASSERT_EQ(client.Item(), nullptr) << "the drop came before the view settled";
    const std::vector<uint32_t> before = client.Capture("field-items-before");
    ASSERT_EQ(before.size(), size_t(kWidth) * kHeight);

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

    // A device reset ends the items lying then (the scene lets its field items go with the
    // device); the next drop is drawn on the new device.
    ASSERT_EQ(S_OK, client.app.Reset3DEnvironment());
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
