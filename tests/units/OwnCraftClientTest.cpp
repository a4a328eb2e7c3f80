// The own craft in the running application against the native stand-in under Wine: the
// sample pilot logs in, the sample map loads, the game starts and the craft flies with the
// camera following it; the stand-in's take-off answer lifts it, and the inventory panel the
// player opens on the stopped craft shows its preview. Checks read the captured back buffer
// (saved as BMPs beside the test log) and the bytes the stand-in logged.
#include "tests/units/LoggedBodies.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/InventoryPanel.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/app/FrameRequests.h"
#include "core/services/GameRules.h"
#include "interface/InterfaceRoot.h"
#include "net/MessageTypes.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/UnitMeshCache.h"
#include "world/WorldMaps.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

constexpr int kWidth = 800, kHeight = 600;
// The sample pilot's craft: a B-Gear in Light Plating (7010010), drawn with the armoured
// gear model.
const int32_t kCraftModel = int32_t(GetUnitModelNumber(0, 7010010, 0x0001, 0));

// The craft model: a box with a magenta skin, a colour nothing else in the sample world has.
bool WriteCraftModel(const std::string& folderWindows)
{
    mw::Material magenta;
    magenta.texture = "hull.bmp";
    mw::Model model;
    mw::Frame frame;
    frame.name = "Hull";
    frame.meshes.push_back(mw::MakeBox("HullMesh", {0, 0, 0}, {6, 2, 8}, magenta));
    model.frames.push_back(frame);
    CArchiveWriter archive;
    const CPainter skin(8, 8, 0xFFFF00FF);
    if (!mw::AddModel(&archive, model, {{"hull.bmp", WriteBmp32(skin)}}))
        return false;
    CreateDirectoryA((folderWindows + "\\Res-Obj").c_str(), nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "\\Res-Obj\\%08d.obj", kCraftModel);
    return archive.WriteFile(folderWindows + name);
}

struct Report {
    float x, y, z, fx, fz;
    int intervalMs;
    int upX = 0, upY = 0, upZ = 0;   // the reported up vector x 1000
};

std::vector<Report> MoveReports(const std::string& log)
{
    std::vector<Report> out;
    // The stand-in logs a position report with its type as "the rest of the packet"; two
    // reports in one packet would share a line.
    for (const auto& line : LoggedBodies(log, "T_FC_MOVE")) {
        for (size_t at = 0; at + 26 <= line.size() && line[at] == 0x00 && line[at + 1] == 0x3B; at += 26) {
            const std::vector<uint8_t> b(line.begin() + at + 2, line.begin() + at + 26);
            out.push_back({float(I16(b, 6)), float(I16(b, 8)), float(I16(b, 10)), I16(b, 12) / 1000.0f,
                           I16(b, 16) / 1000.0f, int(uint16_t(I16(b, 2))), I16(b, 18), I16(b, 20), I16(b, 22)});
        }
    }
    return out;
}

// Moves a character of the stand-in's accounts (its row found by character number) to
// another map, where it stands at the same point.
bool MoveCharacterToMap(const std::string& work, const std::string& character, const std::string& map)
{
    return EditStandinCharacterRows(work, character, [&map](std::vector<std::string>& fields) {
        if (fields.size() <= 8)
            return false;
        fields[8] = map;
        return true;
    });
}

// The running application with the stand-in of its folder (the craft model written into
// the sample set); `cityStart`: the sample pilot's first character stands in the city of
// map 1001.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("units") {}

    // `sampleCraft`: the craft keeps the sample's own model (no test-written one); `script`:
    // the stand-in's script.
    bool Start(const std::string& name, std::string* why, const char* account = "pilot", bool cityStart = false,
               bool sampleCraft = false, const std::string& script = std::string())
    {
        ClientRunSetup setup;
        setup.account = account;
        setup.standin.script = script;
        setup.standin.prepare = [cityStart, sampleCraft](const std::string& work, const std::string& folder,
                                                         std::string* why) {
            if ((sampleCraft || WriteCraftModel(folder)) && (!cityStart || MoveCharacterToMap(work, "2001", "1001")))
                return true;
            *why = "the sample folder could not be made";
            return false;
        };
        return ClientTestHarness::Start(name, setup, why);
    }
};

// Pixels of the craft's colour in a rectangle: red and blue well above green.
int CraftPixels(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p[size_t(y) * kWidth + x];
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > g + 60 && b > g + 60)
                ++n;
        }
    return n;
}

// How many pixels of a rectangle differ between two captures.
int ChangedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a[size_t(y) * kWidth + x] != b[size_t(y) * kWidth + x])
                ++n;
    return n;
}

float Heading(const Report& r) { return std::atan2(r.fx, r.fz); }

}  // namespace

TEST(OwnCraftClient, FliesAtCruiseSpeedFollowedByTheCameraAndTurnsToTheCursor)
{
    // Last, when the test says so, the stand-in answers with a take-off at (2400, 120, 2400).
    const std::string script = "field wait-file craft-flight-takeoff\n"
                               "field send T_FC_MOVE_TAKEOFF_OK 6009 7800 6009\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-flight", &why, "pilot", false, false, script)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    EXPECT_EQ(ship.craftModel, kCraftModel) << "the gear model of the worn armour";
    EXPECT_GT(ship.cruiseSpeed, 40.0f) << "the worn engine gives the cruise speed";

    // The cursor in the centre: straight on while the craft speeds up. Its own positions
    // are kept frame by frame, to be found again on the wire.
    ASSERT_TRUE(client.MoveCursor(400, 300));
    std::vector<Report> flown;
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            client.Step();
            flown.push_back({float(TruncateToWire16(ship.position[0])), float(TruncateToWire16(ship.position[1])),
                             float(TruncateToWire16(ship.position[2])), 0, 0, 0});
        }
    };
    fly(80);
    const std::vector<uint32_t> first = client.Capture("craft-flight-1");
    fly(20);
    const std::vector<uint32_t> second = client.Capture("craft-flight-2");
    ASSERT_EQ(first.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(second.size(), first.size());
    // The craft stays in the same region below the centre while the ground moves past.
    EXPECT_GT(CraftPixels(first, 300, 300, 500, 450), 200);
    EXPECT_GT(CraftPixels(second, 300, 300, 500, 450), 200);
    EXPECT_EQ(CraftPixels(first, 0, 0, kWidth, 150), 0) << "nothing of the craft's colour far from it";
    EXPECT_GT(ChangedPixels(first, second, 0, 450, kWidth, kHeight), 2000) << "the ground below moved";

    // The engine's cruise speed is reached, and the position reports carry the craft's
    // own positions of the frames they went out in, on a beat of 200 ms of frame time: the
    // last nine reports are consecutive beats of the flown path. (How far the craft gets in
    // a beat also depends on how it follows its heading and on the hills of its path, so
    // the wire is checked against the path itself.)
    EXPECT_NEAR(ship.speed, ship.cruiseSpeed, ship.cruiseSpeed * 0.1f);
    std::vector<Report> reports = MoveReports(client.Log());
    ASSERT_GE(reports.size(), 10u) << client.Log();
    auto frameOf = [&](const Report& r) {
        for (size_t i = flown.size(); i-- > 0;)
            if (std::fabs(flown[i].x - r.x) <= 1 && std::fabs(flown[i].y - r.y) <= 1 && std::fabs(flown[i].z - r.z) <= 1)
                return int(i);
        return -1;
    };
    std::string trail;
    int previous = -1;
    for (size_t i = reports.size() - 9; i < reports.size(); ++i) {
        const int frame = frameOf(reports[i]);
        trail += "(" + std::to_string(reports[i].x) + "," + std::to_string(reports[i].y) + "," +
                 std::to_string(reports[i].z) + " frame " + std::to_string(frame) + ") ";
        ASSERT_GE(frame, 0) << "a report that is no position of the flown path: " << trail;
        if (previous >= 0) {
            EXPECT_EQ(frame - previous, 4) << "reports 200 ms of frame time apart: " << trail;
        }
        previous = frame;
    }
    const Report& a = reports[reports.size() - 9];
    const Report& b = reports.back();
    EXPECT_NEAR(Heading(a), Heading(b), 0.02f);
    // The reports carry the craft's reported up vector, which only path and warp moves and a
    // destruction set (none here), not the up vector it flies with.
    EXPECT_GT(ship.up[1], 0.9f);
    for (const Report& r : reports)
        EXPECT_TRUE(r.upX == 0 && r.upY == 0 && r.upZ == 0) << "up " << r.upX << "," << r.upY << "," << r.upZ;
    // A B-Gear sends no weapon aim after its reports.
    EXPECT_TRUE(LoggedBodies(client.Log(), "T_FC_MOVE_WEAPON_VEL").empty());

    // A cursor right of the centre turns the reported direction to the right.
    const size_t before = reports.size();
    ASSERT_TRUE(client.MoveCursor(650, 300));
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_TRUE(client.MoveCursor(400, 300));
    reports = MoveReports(client.Log());
    ASSERT_GT(reports.size(), before + 3);
    const float turned = Heading(reports.back()) - Heading(reports[before - 1]);
    EXPECT_GT(std::sin(turned), 0.2f) << "turned by " << turned << " rad";

    // Delete switches to the first-person view, which hides the craft.
    // (The key is held until the keyboard has seen it: X events reach Wine's input in their
    // own time.)
    ASSERT_TRUE(Xdotool("keydown Delete"));
    const bool switched = client.StepUntil([&] { return client.app.camera->firstPerson != 0; }, 5000);
    ASSERT_TRUE(Xdotool("keyup Delete"));
    EXPECT_TRUE(switched);
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_NE(client.app.camera->firstPerson, 0);
    const std::vector<uint32_t> inside = client.Capture("craft-flight-first-person");
    ASSERT_EQ(inside.size(), first.size());
    EXPECT_EQ(CraftPixels(inside, 0, 0, kWidth, kHeight), 0);

    // The stand-in's take-off answer reaches the craft: the climb of one second of frame
    // time, then flight again.
    client.GoOn("craft-flight-takeoff");
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 6; }, 10000)) << client.Log();
    for (int i = 0; i < 22; ++i)
        client.Step();
    EXPECT_EQ(ship.moveState, 0);
    // The inventory panel opened on the stopped craft (B, Enter, F5) draws the craft's
    // preview in its clip-space region: at 800 x 600 the model's origin lies at clip
    // (-32.6498 x 0.0189, -2.19998 x 0.0189), the pixel (153, 312). The first-person view
    // keeps the flying craft's own body off the screen, so only the preview shows its colour.
    int top = 0;
    ASSERT_TRUE(StopAndOpenInventory(client, &top, &why)) << why;
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_EQ(ship.previewActive, 1);
    const std::vector<uint32_t> preview = client.Capture("craft-flight-preview");
    ASSERT_EQ(preview.size(), first.size());
    const Vec3 centre = Vec3TransformCoord(Vec3(0, 0, 0), ship.previewWorld);
    const int cx = int((centre.x + 1.0f) * 0.5f * kWidth), cy = int((1.0f - centre.y) * 0.5f * kHeight);
    EXPECT_EQ(cx, 153);
    EXPECT_EQ(cy, 312);
    EXPECT_GT(CraftPixels(preview, cx - 60, cy - 60, cx + 60, cy + 60), 500);
    EXPECT_EQ(CraftPixels(preview, 300, 0, kWidth, kHeight), 0) << "only the preview's corner holds the craft";
    // The view and projection come back after the preview.
    D3DXMATRIX projection;
    client.app.device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_NE(std::memcmp(&projection, &identity, sizeof identity), 0);

    // The landing answer's handler drops a body a byte short. Over the wire the packet
    // splitter refuses such a packet before any handler sees it (and the client closes the
    // connection), so the handler is reached through the application's dispatch here.
    const uint8_t point[6] = {0x60, 0x09, 0x78, 0x00, 0x60, 0x09};
    ASSERT_TRUE(client.app.HandlerHost().HandleBound(true, T_FC_MOVE_LANDING_OK, point, 5));
    EXPECT_EQ(ship.moveState, 0);
}

TEST(OwnCraftClient, ALandingAndATakeOffAreAskedForAndAnswered)
{
    // The sample member's A-Gear lands on the ground itself (a B-Gear needs a landing pad
    // object, which the sample map does not have yet).
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-landing", &why, "member")) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_TRUE(ship.IsAGear());
    ASSERT_TRUE(client.MoveCursor(400, 300));
    for (int i = 0; i < 40; ++i)
        client.Step();

    // The walking gear's weapon aim follows each of its position reports.
    {
        const std::string log = client.Log();
        const size_t moves = MoveReports(log).size();
        const auto aims = LoggedBodies(log, "T_FC_MOVE_WEAPON_VEL");
        ASSERT_GE(moves, 3u) << log;
        EXPECT_GE(aims.size() + 1, moves) << "one after each report";
        EXPECT_LE(aims.size(), moves);
        for (const auto& aim : aims) {
            ASSERT_EQ(aim.size(), 14u) << "three floats";
            float xyz[3];
            std::memcpy(xyz, aim.data() + 2, sizeof xyz);
            for (float v : xyz)
                EXPECT_TRUE(std::isfinite(v));
        }
    }

    // C asks for the landing; the answer brings the craft down onto the ground.
    ASSERT_TRUE(Xdotool("keydown c"));
    const bool asked = client.StepUntil([&] { return client.Log().find("<- T_FC_MOVE_LANDING (") != std::string::npos; },
                                        5000);
    ASSERT_TRUE(Xdotool("keyup c"));
    ASSERT_TRUE(asked) << "height above the ground " << ship.position[1] - ship.GroundHeightAt(ship.Pos()) << "\n"
                       << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return client.Log().find("<- T_FC_MOVE_LANDING_DONE (") != std::string::npos; },
                                 20000))
        << client.Log();
    const std::string log = client.Log();
    EXPECT_LT(log.find("<- T_FC_MOVE_LANDING ("), log.find("-> T_FC_MOVE_LANDING_OK"));
    EXPECT_LT(log.find("-> T_FC_MOVE_LANDING_OK"), log.find("<- T_FC_MOVE_LANDING_DONE ("));
    const auto landings = LoggedBodies(log, "T_FC_MOVE_LANDING");
    ASSERT_FALSE(landings.empty());
    ASSERT_EQ(landings[0].size(), 10u);
    EXPECT_EQ(uint16_t(landings[0][2] | landings[0][3] << 8), ship.character.clientIndex);
    const auto done = LoggedBodies(log, "T_FC_MOVE_LANDING_DONE");
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(done[0].size(), 8u) << "no client index in the landing's end";
    EXPECT_NEAR(I16(done[0], 4), ship.GroundHeightAt(ship.Pos()) + 7.087f, 2.0f);
    for (int i = 0; i < 60; ++i)
        client.Step();

    // Space takes it off again.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool tookOff = client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MOVE_TAKEOFF (") != std::string::npos; }, 5000);
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(tookOff) << client.Log();
    EXPECT_TRUE(client.StepUntil([&] { return client.Log().find("-> T_FC_MOVE_TAKEOFF_OK") != std::string::npos; },
                                 5000));
}

// A game that starts in a city base draws the craft there: the model its draw asks for is
// loaded between frames in the city as in the field.
TEST(OwnCraftClient, AGameThatStartsInACityShowsTheCraft)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-city", &why, "pilot", true)) << why;
    CGameApp& app = client.app;
    ASSERT_TRUE(client.StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000)) << client.Log();
    ASSERT_EQ(app.ship->character.mapIndex, 1001);
    ASSERT_TRUE(client.StartGameFromSelectScreen());
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_CITY && app.ship->host != nullptr; }, 60000))
        << "state " << app.gameState << "\n" << client.Log();
    client.StandAtFullDay();
    app.scene->SetupLights();
    // The city camera looks at the landed craft from behind and above it (the arrival
    // lands it first).
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->moveState == 5; }, 20000)) << "state " << app.ship->moveState;
    // Landed, it settles onto the ground below its arrival point.
    float settledAt = app.ship->position.y + 1.0f;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const bool settled = app.ship->position.y == settledAt;
            settledAt = app.ship->position.y;
            return settled;
        },
        20000));
    const D3DXVECTOR3 craft(app.ship->position[0], app.ship->position[1], app.ship->position[2]);
    app.camera->view.SetViewParams(craft + D3DXVECTOR3(0.0f, 25.0f, -60.0f), craft, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 20; ++i)
        client.Step();
    const int32_t model = app.ship->craftModel;
    ASSERT_NE(model, 0) << "the character wears its armour";
    ASSERT_NE(app.unitMeshes->FindMesh(model), nullptr) << "the craft's model " << model << " is loaded";
    const std::vector<uint32_t> city = client.Capture("craft-city");
    ASSERT_EQ(city.size(), size_t(kWidth) * kHeight);
    int x = 0, y = 0, depth = 0;
    app.WorldToScreen(app.ship->position.data(), kWidth, kHeight, &x, &y, &depth);
    ASSERT_TRUE(depth > 0 && x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "the craft is in view: " << x << "," << y;
    EXPECT_GT(CraftPixels(city, std::max(0, x - 80), std::max(0, y - 80), std::min(kWidth, x + 80),
                          std::min(kHeight, y + 80)),
              100)
        << "the craft at " << x << "," << y;
}

// The sample's own data draws the craft: the armoured gear model of the worn armour has its
// mesh in the sample set (the test writes none), and the craft's body shows in its blue.
TEST(OwnCraftClient, TheCraftsBodyIsDrawnFromTheSampleData)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("craft-sample", &why, "pilot", true, true)) << why;
    CGameApp& app = client.app;
    ASSERT_TRUE(client.StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000)) << client.Log();
    ASSERT_TRUE(client.StartGameFromSelectScreen());
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_CITY && app.ship->host != nullptr; }, 60000))
        << "state " << app.gameState << "\n" << client.Log();
    client.StandAtFullDay();
    app.scene->SetupLights();
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->moveState == 5; }, 20000)) << "state " << app.ship->moveState;
    // Landed, it settles onto the ground below its arrival point.
    float settledAt = app.ship->position.y + 1.0f;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const bool settled = app.ship->position.y == settledAt;
            settledAt = app.ship->position.y;
            return settled;
        },
        20000));
    const D3DXVECTOR3 craft(app.ship->position[0], app.ship->position[1], app.ship->position[2]);
    app.camera->view.SetViewParams(craft + D3DXVECTOR3(0.0f, 25.0f, -60.0f), craft, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 20; ++i)
        client.Step();
    ASSERT_EQ(app.ship->craftModel, kCraftModel) << "the gear model, not the armour's own number";
    EXPECT_EQ(app.ship->modelNumber, kCraftModel);
    EXPECT_NE(app.ship->effectSet, nullptr) << "the model brings its body-condition set";
    ASSERT_NE(app.unitMeshes->FindMesh(kCraftModel), nullptr) << "the sample has the craft's mesh";
    const std::vector<uint32_t> shown = client.Capture("craft-sample-shown");
    ASSERT_EQ(shown.size(), size_t(kWidth) * kHeight);

    // The same frame without the craft's body.
    app.ship->craftModel = 0;
    client.Step();
    const std::vector<uint32_t> hidden = client.Capture("craft-sample-hidden");
    ASSERT_EQ(hidden.size(), size_t(kWidth) * kHeight);
    app.ship->craftModel = kCraftModel;

    int x = 0, y = 0, depth = 0;
    app.WorldToScreen(app.ship->position.data(), kWidth, kHeight, &x, &y, &depth);
    ASSERT_TRUE(depth > 0 && x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "the craft is in view: " << x << "," << y;
    int body = 0, blue = 0;
    for (int py = std::max(0, y - 80); py < std::min(kHeight, y + 80); ++py)
        for (int px = std::max(0, x - 80); px < std::min(kWidth, x + 80); ++px) {
            const uint32_t c = shown[size_t(py) * kWidth + px];
            const uint32_t under = hidden[size_t(py) * kWidth + px];
            if (c == under)
                continue;
            // The body's shadow goes with it: on the city's square it only darkens the
            // ground, in every channel; that is no part of the body.
            if ((c >> 16 & 0xFF) < (under >> 16 & 0xFF) && (c >> 8 & 0xFF) < (under >> 8 & 0xFF) &&
                (c & 0xFF) < (under & 0xFF))
                continue;
            ++body;
            const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
            if (b > r + 20)
                ++blue;
        }
    EXPECT_GT(body, 100) << "the body drawn at " << x << "," << y;
    EXPECT_GT(blue, body * 3 / 4) << "in the plating's blue (" << blue << " of " << body << ")";
}
