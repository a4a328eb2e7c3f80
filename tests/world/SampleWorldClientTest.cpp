// The sample world in the running application against the native stand-in under Wine: the
// sample pilot logs in, map 3001 loads through the loading screen and the game starts, so
// every pass of the frame (sky, terrain, units, own craft, interface, shader effects) runs
// before the frames checked here. Checks read the captured back buffer (saved as BMPs
// beside the test log); expected colours come from the sample sources.
#include "tests/support/ClientTestHarness.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"
#include "tests/world/SunwardPose.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/ShaderEffects.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "gamedata/InfoRecords.h"
#include "tools/databuilder/MapWriter.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/MarkerLines.h"
#include "world/MapObjectMeshCache.h"
#include "world/MeshObject.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/SignBoard.h"
#include "world/SkyDome.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/WeatherParticle.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;

// The running application with the stand-in of its folder (work folders and captures
// below <binary dir>/world/), with the pointer and the craft placed by the test.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("world") {}

    // `script`: the stand-in's script, if any.
    bool Start(const std::string& name, std::string* why, const std::string& script = std::string())
    {
        ClientRunSetup setup;
        setup.standin.script = script;
        return ClientTestHarness::Start(name, setup, why);
    }

    // Starts and enters the sample map with the pointer at the screen centre, then lets one
    // weather transition (5 s) run its course.
    bool EnterSampleMap(const std::string& name, std::string* why, const std::string& script = std::string())
    {
        if (!Start(name, why, script) || !EnterGame(why))
            return false;
        if (app.ship->mapIndex != 3001) {
            *why = "entered map " + std::to_string(app.ship->mapIndex) + ", not the sample map 3001";
            return false;
        }
        if (!MoveCursor(400, 300)) {
            *why = "the pointer could not be put at the screen centre";
            return false;
        }
        for (int i = 0; i < 110; ++i)
            Step(0.05f);
        return true;
    }

    // Puts the craft at a point heading along +z (level), as a warp would.
    void PlaceCraft(float x, float y, float z)
    {
        CPlayerShip& ship = *app.ship;
        ship.position[0] = x;
        ship.position[1] = y;
        ship.position[2] = z;
        const float forward[3] = {0.0f, 0.0f, 1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(ship.direction.data(), forward, sizeof forward);
        std::memcpy(ship.secondForward, forward, sizeof forward);
        std::memcpy(ship.up.data(), up, sizeof up);
        std::memcpy(ship.secondUp, up, sizeof up);
    }

    // While set, called at the start of every frame (a test holds the craft in a pose with it).
    std::function<void()> hold;

protected:
    void BeforeFrame() override
    {
        if (hold)
            hold();
    }
};

struct Rgb {
    int r, g, b;
};
Rgb Split(uint32_t c) { return Rgb{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }

// Blue-dominant pixels of a rectangle (the lake's water frames are blue).
int BluePixels(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = Split(p[size_t(y) * kWidth + x]);
            if (c.b > c.r + 30 && c.b > c.g + 10)
                ++n;
        }
    return n;
}

// Near-black pixels of a rectangle.
int DarkPixels(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = Split(p[size_t(y) * kWidth + x]);
            if (c.r + c.g + c.b < 40)
                ++n;
        }
    return n;
}

// The map object (with its info record) of a number placed nearest to (x, z).
CMapObject* PlacedObject(CGameApp& app, int32_t number, float x, float z)
{
    CMapObject* best = nullptr;
    float bestDistance = 1e9f;
    CTerrainMap* terrain = app.scene->terrain;
    // The object list and the 640-unit blocks that file the rest.
    std::vector<CNodeBase*> roots{terrain->objectList};
    for (int i = 0; terrain->blocks != nullptr && i < terrain->blockCountX * terrain->blockCountZ; ++i)
        roots.push_back(&terrain->blocks[i]);
    for (CNodeBase* root : roots)
        for (CNodeBase* n = root != nullptr ? root->firstChild : nullptr; n != nullptr; n = n->next) {
            CMapObject* o = static_cast<CMapObject*>(n);
            const float d = std::hypot(o->position.x - x, o->position.z - z);
            if (o->objectNumber == number && o->info != nullptr && d < bestDistance) {
                best = o;
                bestDistance = d;
            }
        }
    return best;
}

bool Near(uint32_t actual, uint32_t expected, int tolerance)
{
    const Rgb a = Split(actual), e = Split(expected);
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance;
}

uint32_t MeanOf(uint32_t a, uint32_t b)
{
    const Rgb x = Split(a), y = Split(b);
    return uint32_t((x.r + y.r) / 2) << 16 | uint32_t((x.g + y.g) / 2) << 8 | uint32_t((x.b + y.b) / 2);
}

std::string Hex(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", c);
    return text;
}

// The two colours of a map's sky layer in data/sample/models/models.csv: top and horizon.
bool SkyColours(int map, const char* layer, uint32_t* top, uint32_t* horizon)
{
    std::ifstream file(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/models/models.csv");
    const std::string prefix = std::to_string(map) + "," + layer + ",";
    for (std::string line; std::getline(file, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        if (fields.size() < 7)
            return false;
        *top = uint32_t(std::stoul(fields[5], nullptr, 0));
        *horizon = uint32_t(std::stoul(fields[6], nullptr, 0));
        return true;
    }
    return false;
}

// Whether a colour lies within `tolerance` (per channel) of the gradient from `a` to `b`.
bool OnGradient(uint32_t colour, uint32_t a, uint32_t b, int tolerance)
{
    const Rgb c = Split(colour), x = Split(a), y = Split(b);
    for (int step = 0; step <= 64; ++step) {
        auto mix = [&](int from, int to) { return from + (to - from) * step / 64; };
        if (std::abs(c.r - mix(x.r, y.r)) <= tolerance && std::abs(c.g - mix(x.g, y.g)) <= tolerance &&
            std::abs(c.b - mix(x.b, y.b)) <= tolerance)
            return true;
    }
    return false;
}

// The opacity a layer had at a pixel, from the layer drawn over two backgrounds (pixel =
// background x (1 - alpha) + layer colour x alpha): on the blue channel, where the day and
// night skies differ most. Negative when the backgrounds are too alike to tell.
float LayerAlpha(uint32_t overFirst, uint32_t overSecond, uint32_t first, uint32_t second)
{
    const int background = int(first & 0xFF) - int(second & 0xFF);
    if (std::abs(background) < 40)
        return -1.0f;
    return 1.0f - float(int(overFirst & 0xFF) - int(overSecond & 0xFF)) / float(background);
}

using sunward::AimCraftBelowTheSun;

// The direction from the eye towards the scene's sun (against its light).
D3DXVECTOR3 TowardsTheSun(const CScene& scene)
{
    const D3DVECTOR& light = scene.lights[0].Direction;
    D3DXVECTOR3 toSun(-light.x, -light.y, -light.z);
    D3DXVec3Normalize(&toSun, &toSun);
    return toSun;
}

}  // namespace

// The lake seen from the plateau in the running client. The game start's weather decides the
// view range that culls the ground and the water: with the map's own range (weather 1) the
// lake ahead is drawn blue, not left as a black hole in the clear colour below the dome.
TEST(SampleWorldClient, TheGameStartKeepsTheMapsViewRangeAndTheLakeIsBlue)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("world-client-lake", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_EQ(client.app.ship->mapIndex, 3001);
    ASSERT_NE(client.app.scene->skyDome, nullptr) << "the sample map has a sky";
    ASSERT_TRUE(client.MoveCursor(400, 300));
    EXPECT_EQ(client.app.scene->weather, 1);
    // One weather transition (5 s) brings the range to the map's fog end.
    for (int i = 0; i < 110; ++i)
        client.Step(0.05f);
    EXPECT_EQ(client.app.scene->weatherActive, 1);
    EXPECT_FLOAT_EQ(client.app.scene->viewDistance, client.app.scene->fogEnd);
    EXPECT_GT(client.app.scene->viewDistance, 2000.0f);
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(WindowsPathOf(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/maps"), &recipes,
                                       &bands, &error))
        << error;
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes, 3001);
    ASSERT_NE(recipe, nullptr);
    // Above the plateau's edge towards the lake, looking at it.
    client.PlaceCraft(recipe->lakeX, 480.0f, recipe->lakeZ - recipe->lakeRadius - 900.0f);
    for (int i = 0; i < 30; ++i)
        client.Step();
    const std::vector<uint32_t> frame = client.Capture("world-client-lake");
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    EXPECT_GT(BluePixels(frame, 0, 150, kWidth, kHeight), 3000) << "the lake's water";
    EXPECT_LT(DarkPixels(frame, 0, 150, kWidth, kHeight), 200) << "no black water";
}

// The sample map's own sights in the running client: the sky dome blending its day and night
// layers with the day clock, a lit tower, an object of info kind 4 left undrawn, and the
// weather's drops made under the particle root by the client's hook and drawn as marker
// streaks.
TEST(SampleWorldClient, SkyObjectsAndWeatherStreaksOfTheSampleMap)
{
    // Once the test says so, the stand-in turns the weather to rain (2).
    Client client;
    std::string why;
    ASSERT_TRUE(client.EnterSampleMap("world-client-shots", &why,
                                      "field wait-file rain.go\nfield send T_FC_EVENT_CHANGE_WEATHER 0200\n"))
        << why;
    CGameApp& app = client.app;
    // South of the objects around the relay tower, looking north at them.
    client.PlaceCraft(2470.0f, 420.0f, 1900.0f);
    // Frames of no elapsed time (the craft neither moves nor turns) until the follow camera
    // has caught up with it: from then on the frames below differ only by what each changes.
    for (int i = 0; i < 120; ++i)
        client.Step(0.0f);

    // Frames of no elapsed time: the craft and the camera stay, only the clock changes.
    auto frameAt = [&](uint32_t seconds, const char* name) {
        app.scene->clockBaseSeconds = seconds;
        client.Step(0.0f);
        return client.Capture(name);
    };
    // The sky layers' blend is read with the cloud layers set aside (they turn with the frame
    // time and would cover parts of the band differently in each frame).
    CSkyDome* dome = app.scene->skyDome;
    ASSERT_NE(dome, nullptr);
    CMeshObject* clouds[2] = {dome->dayClouds, dome->nightClouds};
    ASSERT_NE(clouds[0], nullptr);
    ASSERT_NE(clouds[1], nullptr);
    dome->dayClouds = dome->nightClouds = nullptr;
    const std::vector<uint32_t> clearDay = frameAt(5000, "world-shots-sky-day");
    const std::vector<uint32_t> clearNight = frameAt(2000, "world-shots-sky-night");
    const std::vector<uint32_t> clearDusk = frameAt(300, "world-shots-sky-dusk");
    dome->dayClouds = clouds[0];
    dome->nightClouds = clouds[1];
    const std::vector<uint32_t> day = frameAt(5000, "world-shots-day");
    const float dayBlend = app.scene->dayBlend;
    const std::vector<uint32_t> night = frameAt(2000, "world-shots-night");
    const float nightBlend = app.scene->dayBlend;
    const std::vector<uint32_t> dusk = frameAt(300, "world-shots-dusk");
    (void)dusk;
    const float duskBlend = app.scene->dayBlend;
    ASSERT_EQ(day.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(night.size(), day.size());
    ASSERT_EQ(dusk.size(), day.size());
    EXPECT_FLOAT_EQ(dayBlend, 1.0f);
    EXPECT_FLOAT_EQ(nightBlend, 0.0f);
    EXPECT_NEAR(duskBlend, 0.5f, 0.01f);

    // The top band: the day layer by day, the night layer by night, their mean at dusk
    // (cloud patches aside: most of the band).
    int band = 0, blended = 0, darker = 0;
    for (int y = 4; y < 40; y += 4)
        for (int x = 10; x < kWidth; x += 20) {
            const size_t at = size_t(y) * kWidth + x;
            ++band;
            const Rgb d = Split(clearDay[at]), n = Split(clearNight[at]);
            if (d.r + d.g + d.b > n.r + n.g + n.b + 150)
                ++darker;
            if (Near(clearDusk[at], MeanOf(clearDay[at], clearNight[at]), 8))
                ++blended;
        }
    EXPECT_GT(darker, band * 9 / 10) << "the night sky is darker than the day sky";
    EXPECT_GT(blended, band * 9 / 10) << "dusk is the mean of day and night";
    // By day the band shows the day layer's own texture (its gradient from the top colour to
    // the horizon colour in the sample source), by night the night layer's.
    uint32_t dayTop = 0, dayHorizon = 0, nightTop = 0, nightHorizon = 0;
    ASSERT_TRUE(SkyColours(3001, "sky", &dayTop, &dayHorizon));
    ASSERT_TRUE(SkyColours(3001, "nightsky", &nightTop, &nightHorizon));
    int daySource = 0, nightSource = 0;
    for (int y = 4; y < 40; y += 4)
        for (int x = 10; x < kWidth; x += 20) {
            const size_t at = size_t(y) * kWidth + x;
            daySource += OnGradient(clearDay[at], dayTop, dayHorizon, 8) ? 1 : 0;
            nightSource += OnGradient(clearNight[at], nightTop, nightHorizon, 8) ? 1 : 0;
        }
    EXPECT_EQ(daySource, band) << "day band = day sky texture " << Hex(dayTop) << ".." << Hex(dayHorizon);
    EXPECT_EQ(nightSource, band) << "night band = night sky texture " << Hex(nightTop) << ".." << Hex(nightHorizon);

    // A day cloud patch (alpha 160) fades by 127 of its alpha at dusk. Its opacity is read
    // from the layer drawn over two different skies (the day layer, and the night layer
    // in its place by day / the day layer alone at dusk), with the night clouds aside.
    {
        CMeshObject* daySky = dome->daySky;
        CMeshObject* nightSky = dome->nightSky;
        ASSERT_NE(daySky, nullptr);
        ASSERT_NE(nightSky, nullptr);
        dome->dayClouds = clouds[0];
        dome->nightClouds = nullptr;
        const std::vector<uint32_t> cloudsOverDay = frameAt(5000, "world-shots-clouds-day");
        dome->daySky = nightSky;
        const std::vector<uint32_t> cloudsOverNight = frameAt(5000, "world-shots-clouds-day-on-night");
        dome->dayClouds = nullptr;
        const std::vector<uint32_t> nightLayerByDay = frameAt(5000, "world-shots-night-layer-by-day");
        dome->daySky = daySky;
        dome->dayClouds = clouds[0];
        const std::vector<uint32_t> cloudsAtDusk = frameAt(300, "world-shots-clouds-dusk");
        dome->nightSky = nullptr;
        const std::vector<uint32_t> cloudsAtDuskDayLayer = frameAt(300, "world-shots-clouds-dusk-day-layer");
        dome->dayClouds = nullptr;
        const std::vector<uint32_t> duskDayLayer = frameAt(300, "world-shots-dusk-day-layer");
        dome->nightSky = nightSky;
        int patch = 0, faded = 0, clear = 0, clearKept = 0;
        for (int y = 2; y < kHeight / 3; y += 2)
            for (int x = 2; x < kWidth; x += 4) {
                const size_t at = size_t(y) * kWidth + x;
                const float dayAlpha = LayerAlpha(cloudsOverDay[at], cloudsOverNight[at], clearDay[at], nightLayerByDay[at]);
                const float duskAlpha =
                    LayerAlpha(cloudsAtDusk[at], cloudsAtDuskDayLayer[at], clearDusk[at], duskDayLayer[at]);
                if (dayAlpha < -0.5f || duskAlpha < -0.5f)
                    continue;   // not sky at this pixel
                if (std::fabs(dayAlpha - 160.0f / 255.0f) < 0.05f) {
                    ++patch;
                    faded += std::fabs(duskAlpha - (160.0f - 127.0f) / 255.0f) < 0.06f ? 1 : 0;
                } else if (dayAlpha < 0.04f) {
                    ++clear;
                    clearKept += duskAlpha < 0.04f ? 1 : 0;
                }
            }
        EXPECT_GT(patch, 20) << "cloud patches in view";
        EXPECT_GT(faded, patch * 9 / 10) << faded << " of " << patch << " patch pixels at alpha 33 at dusk";
        EXPECT_GT(clear, 20);
        EXPECT_GT(clearKept, clear * 9 / 10) << "clear parts stay clear";
        dome->dayClouds = clouds[0];
        dome->nightClouds = clouds[1];
    }
    // With the clouds the day and night frames still differ in the band.
    int cloudyDarker = 0;
    for (int y = 4; y < 40; y += 4)
        for (int x = 10; x < kWidth; x += 20) {
            const Rgb d = Split(day[size_t(y) * kWidth + x]), n = Split(night[size_t(y) * kWidth + x]);
            cloudyDarker += d.r + d.g + d.b > n.r + n.g + n.b + 150 ? 1 : 0;
        }
    EXPECT_GT(cloudyDarker, band * 3 / 4);
    // The band is the dome, not the clear colour.
    EXPECT_NE(day[size_t(8) * kWidth + kWidth / 2], app.scene->clearColor);
    // On a map whose record has no sky (its flag byte off) no dome is drawn: the band
    // keeps the frame's clear colour.
    {
        MapInfo* map = const_cast<MapInfo*>(GameMaps().GetMapInfo(3001));
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->skyFlag, 1);
        map->skyFlag = 0;
        const std::vector<uint32_t> noSky = frameAt(5000, "world-shots-no-sky");
        map->skyFlag = 1;
        ASSERT_EQ(noSky.size(), day.size());
        int cleared = 0;
        for (int y = 4; y < 40; y += 4)
            for (int x = 10; x < kWidth; x += 20)
                cleared += Near(noSky[size_t(y) * kWidth + x], app.scene->clearColor, 2) ? 1 : 0;
        EXPECT_EQ(cleared, band) << "the clear colour " << Hex(app.scene->clearColor);
    }

    // The relay tower, lit by the day sun and unfogged this near: the face turned to the
    // camera (normal -z) at its WorldToScreen point.
    CMapObject* tower = PlacedObject(app, 3001000, 2520.0f, 2380.0f);
    ASSERT_NE(tower, nullptr);
    EXPECT_STREQ(tower->name, "Relay Tower");
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(WindowsPathOf(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/maps"), &recipes,
                                       &bands, &error))
        << error;
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes, 3001);
    ASSERT_NE(recipe, nullptr);
    const float face[3] = {tower->position.x, tower->position.y + 60.0f, tower->position.z - 15.0f};
    int sx = 0, sy = 0, depth = 0;
    app.WorldToScreen(face, kWidth, kHeight, &sx, &sy, &depth);
    ASSERT_TRUE(sx > 5 && sx < kWidth - 5 && sy > 5 && sy < kHeight - 5) << sx << "," << sy;
    D3DXVECTOR3 sun(0.0f, -1000.0f, 300.0f);
    D3DXVec3Normalize(&sun, &sun);
    const float diffuse[3] = {recipe->dayLight[0], recipe->dayLight[1], recipe->dayLight[2]};
    const float ambient[3] = {recipe->dayLight[3], recipe->dayLight[4], recipe->dayLight[5]};
    const uint32_t lit = mapwriter::LitColour(0xC0C0C8, diffuse, ambient, sun.z);
    const uint32_t seen = day[size_t(sy) * kWidth + sx];
    EXPECT_TRUE(Near(seen, lit, 8)) << Hex(seen) << " is not the lit tower " << Hex(lit);

    // The name balloon above "Relay Tower": its text is drawn in 0x00FF00 around the tower's
    // name point (frames with and without the balloon).
    {
        ASSERT_NE(tower->balloon, nullptr);
        CTextBalloon* balloon = tower->balloon;
        tower->balloon = nullptr;
        const std::vector<uint32_t> unnamed = frameAt(5000, "world-shots-no-name");
        tower->balloon = balloon;
        const std::vector<uint32_t> named = frameAt(5000, "world-shots-name");
        ASSERT_EQ(unnamed.size(), day.size());
        ASSERT_EQ(named.size(), day.size());
        int changedPixels = 0, green = 0, nearName = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t at = size_t(y) * kWidth + x;
                if (named[at] == unnamed[at])
                    continue;
                ++changedPixels;
                green += Near(named[at], 0x00FF00, 8) ? 1 : 0;
                nearName += std::hypot(float(x) - tower->screenX, float(y) - tower->screenY) < 120.0f ? 1 : 0;
            }
        EXPECT_GT(green, 10) << "green name text, " << changedPixels << " pixels changed";
        EXPECT_EQ(nearName, changedPixels) << "around " << tower->screenX << "," << tower->screenY;
    }

    // The glow in the running client: the sample set's blur effect is loaded (blur on), and
    // with the glow options above 0 the frame gets brighter, most where it is already bright
    // (the lit tower's face) and not at all with both at 0.
    ASSERT_NE(app.shaders, nullptr);
    EXPECT_EQ(app.shaders->blurSupported, 1);
    EXPECT_NE(app.shaders->blurEffect, nullptr) << "Res-Eff/gb.obj of the sample set";
    {
        ASSERT_NE(g_pGameOptions, nullptr);
        const int32_t savedStrength = g_pGameOptions->words[kOptionGlowStrength];
        const int32_t savedAlpha = g_pGameOptions->words[kOptionGlowAlpha];
        g_pGameOptions->words[kOptionGlowStrength] = 0;
        g_pGameOptions->words[kOptionGlowAlpha] = 0;
        const std::vector<uint32_t> plain = frameAt(5000, "world-shots-glow-off");
        g_pGameOptions->words[kOptionGlowStrength] = 9;
        g_pGameOptions->words[kOptionGlowAlpha] = 10;
        const std::vector<uint32_t> glowing = frameAt(5000, "world-shots-glow-on");
        g_pGameOptions->words[kOptionGlowStrength] = savedStrength;
        g_pGameOptions->words[kOptionGlowAlpha] = savedAlpha;
        ASSERT_EQ(plain.size(), day.size());
        ASSERT_EQ(glowing.size(), day.size());
        EXPECT_EQ(plain, day) << "both options 0: the frame as without glow";
        long brighter = 0, darkerPixels = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            const Rgb g = Split(glowing[i]), p = Split(plain[i]);
            const int d = (g.r + g.g + g.b) - (p.r + p.g + p.b);
            brighter += d > 6 ? 1 : 0;
            darkerPixels += d < -6 ? 1 : 0;
        }
        EXPECT_GT(brighter, long(plain.size()) / 4) << "the glow brightens the frame";
        EXPECT_LT(darkerPixels, long(plain.size()) / 100);
    }

    // The magenta block is of info kind 4: in view but never drawn.
    CMapObject* hidden = PlacedObject(app, 3001400, 2440.0f, 2300.0f);
    ASSERT_NE(hidden, nullptr);
    const float hiddenAt[3] = {hidden->position.x, hidden->position.y + 6.0f, hidden->position.z};
    app.WorldToScreen(hiddenAt, kWidth, kHeight, &sx, &sy, &depth);
    EXPECT_TRUE(sx > 0 && sx < kWidth && sy > 0 && sy < kHeight) << "in view: " << sx << "," << sy;
    int magenta = 0;
    for (uint32_t c : day) {
        const Rgb p = Split(c);
        if (p.r > 200 && p.b > 200 && p.g < 60)
            ++magenta;
    }
    EXPECT_EQ(magenta, 0);

    // An alpha-cut object (the lattice mast 3001200: 32-pixel texture with 12-pixel clear
    // bars) shows what is behind it: against a frame drawn with the mast left out, within
    // each of its rows some pixels change (the mast) and, between the outermost changed ones,
    // others stay as they were (the cut-out).
    CMapObject* mast = PlacedObject(app, 3001200, 2330.0f, 2460.0f);
    ASSERT_NE(mast, nullptr);
    const std::vector<uint32_t> withMast = frameAt(5000, "world-shots-mast");
    // Left out through its info: a copy of its info record of kind 4 (never drawn).
    const MapObjectInfo* mastInfo = mast->info;
    MapObjectInfo undrawn = *mastInfo;
    undrawn.kind = 4;
    mast->info = &undrawn;
    const std::vector<uint32_t> withoutMast = frameAt(5000, "world-shots-no-mast");
    mast->info = mastInfo;
    ASSERT_EQ(withMast.size(), day.size());
    ASSERT_EQ(withoutMast.size(), day.size());
    int changed = 0, gaps = 0, rows = 0;
    for (int y = 0; y < kHeight; ++y) {
        int first = -1, last = -1, inRow = 0;
        for (int x = 0; x < kWidth; ++x)
            if (withMast[size_t(y) * kWidth + x] != withoutMast[size_t(y) * kWidth + x]) {
                if (first < 0)
                    first = x;
                last = x;
                ++inRow;
            }
        if (inRow < 4)
            continue;
        ++rows;
        changed += inRow;
        gaps += (last - first + 1) - inRow;
    }
    EXPECT_GT(rows, 20) << "the mast is in view";
    EXPECT_GT(changed, 100);
    EXPECT_GT(gaps, changed / 8) << "the bars let the background through: " << gaps << " of " << changed + gaps;

    // The antenna (3001100) is placed before its info record exists in the client (the
    // sample set does not ship it): the server's answer is attached to both placed antennas
    // when it arrives, and from then on the antenna is drawn (frames with it against frames
    // with its info swapped for a kind-4 copy).
    ASSERT_NE(client.Log().find("T_FC_INFO_GET_MAPOBJECT_INFO"), std::string::npos) << "the client asked for the info";
    CMapObject* antenna = PlacedObject(app, 3001100, 2460.0f, 2520.0f);
    ASSERT_NE(antenna, nullptr) << "the answer reached the placed antenna";
    EXPECT_LT(std::hypot(antenna->position.x - 2460.0f, antenna->position.z - 2520.0f), 1.0f);
    CMapObject* secondAntenna = PlacedObject(app, 3001100, 2650.0f, 2450.0f);
    ASSERT_NE(secondAntenna, nullptr);
    EXPECT_LT(std::hypot(secondAntenna->position.x - 2650.0f, secondAntenna->position.z - 2450.0f), 1.0f);
    EXPECT_EQ(secondAntenna->info, antenna->info) << "one record for both";
    const float antennaAt[3] = {antenna->position.x, antenna->position.y + 30.0f, antenna->position.z};
    app.WorldToScreen(antennaAt, kWidth, kHeight, &sx, &sy, &depth);
    EXPECT_TRUE(depth > 0 && sx > 0 && sx < kWidth && sy > 0 && sy < kHeight) << "in view: " << sx << "," << sy;
    const std::vector<uint32_t> withAntenna = frameAt(5000, "world-shots-antenna");
    const MapObjectInfo* antennaInfo = antenna->info;
    MapObjectInfo undrawnAntenna = *antennaInfo;
    undrawnAntenna.kind = 4;
    antenna->info = &undrawnAntenna;
    const std::vector<uint32_t> withoutAntenna = frameAt(5000, "world-shots-no-antenna");
    antenna->info = antennaInfo;
    ASSERT_EQ(withAntenna.size(), day.size());
    ASSERT_EQ(withoutAntenna.size(), day.size());
    int antennaPixels = 0, antennaRows = 0;
    for (int y = 0; y < kHeight; ++y) {
        int inRow = 0;
        for (int x = 0; x < kWidth; ++x)
            inRow += withAntenna[size_t(y) * kWidth + x] != withoutAntenna[size_t(y) * kWidth + x] ? 1 : 0;
        antennaPixels += inRow;
        antennaRows += inRow > 0 ? 1 : 0;
    }
    EXPECT_GT(antennaRows, 20) << "the antenna is drawn";
    EXPECT_GT(antennaPixels, 100);

    // Rain from the stand-in: the scene's weather step makes drops under the particle root
    // through the client's hook.
    client.GoOn("rain.go");
    ASSERT_TRUE(client.StepUntil([&] { return app.scene->weather == 2; }, 10000)) << client.Log();
    for (int i = 0; i < 6; ++i)
        client.Step();
    int drops = 0;
    for (CNodeBase* n = app.scene->particleRoot->firstChild; n != nullptr; n = n->next)
        if (dynamic_cast<CWeatherParticle*>(n) != nullptr)
            ++drops;
    EXPECT_GE(drops, 10);
    // The marker lines draw a streak at each drop, opaque at its foot and fading upwards:
    // near each drop's foot on screen the frame differs from one drawn without the streaks.
    const std::vector<uint32_t> rain = frameAt(5000, "world-shots-rain");
    CMarkerLines* markers = app.scene->markerLines;
    ASSERT_NE(markers, nullptr);
    app.scene->markerLines = nullptr;
    const std::vector<uint32_t> dry = frameAt(5000, "world-shots-rain-no-streaks");
    app.scene->markerLines = markers;
    ASSERT_EQ(rain.size(), day.size());
    ASSERT_EQ(dry.size(), day.size());
    int visible = 0, streaks = 0;
    for (CNodeBase* n = app.scene->particleRoot->firstChild; n != nullptr; n = n->next) {
        auto* drop = dynamic_cast<CWeatherParticle*>(n);
        if (drop == nullptr)
            continue;
        const float foot[3] = {drop->position.x, drop->position.y + 3.0f, drop->position.z};
        app.WorldToScreen(foot, kWidth, kHeight, &sx, &sy, &depth);
        if (depth <= 0 || sx < 3 || sx >= kWidth - 3 || sy < 3 || sy >= kHeight - 3)
            continue;
        ++visible;
        bool differs = false;
        for (int dy = -3; dy <= 3 && !differs; ++dy)
            for (int dx = -3; dx <= 3 && !differs; ++dx) {
                const size_t at = size_t(sy + dy) * kWidth + sx + dx;
                differs = rain[at] != dry[at];
            }
        streaks += differs ? 1 : 0;
    }
    EXPECT_GT(visible, 0);
    EXPECT_GT(streaks, visible / 2) << streaks << " of " << visible;
}

// The sun's lens flare in the running client: with the craft climbing towards the day sun
// (its flare is brightest near the craft on screen) the flare elements add light along the line from the sun's screen point through the
// screen centre (frames with and without the flare); a tower moved between the eye and the
// sun removes it, and at night there is none.
TEST(SampleWorldClient, TheSunsFlareShowsAlongTheCentreLineUnlessHidden)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.EnterSampleMap("world-client-flare", &why)) << why;
    CGameApp& app = client.app;
    CSun* sun = app.scene->sun;
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->lensFlare, nullptr) << "Res-Tex/lens of the sample set";
    auto frameAt = [&](uint32_t seconds, const char* name) {
        app.scene->clockBaseSeconds = seconds;
        client.Step(0.0f);
        return client.Capture(name);
    };
    // The frame with the flare elements and the same frame with the flare set aside.
    auto withAndWithout = [&](uint32_t seconds, const char* name, std::vector<uint32_t>* with,
                              std::vector<uint32_t>* without) {
        *with = frameAt(seconds, name);
        CLensFlare* flare = sun->lensFlare;
        sun->lensFlare = nullptr;
        *without = frameAt(seconds, (std::string(name) + "-no-flare").c_str());
        sun->lensFlare = flare;
    };

    // The craft over the south of the map, climbing towards the sun 15 degrees below it.
    app.scene->clockBaseSeconds = 5000;
    client.Step(0.0f);
    const D3DXVECTOR3 toSun = TowardsTheSun(*app.scene);
    ASSERT_GT(toSun.y, 0.5f) << "the day sun stands high";
    const float place[3] = {2470.0f, 520.0f, 2000.0f};
    AimCraftBelowTheSun(*app.ship, place, toSun);
    // The follow camera catches up with the climbing craft, then frames of no elapsed time.
    for (int i = 0; i < 60; ++i)
        client.Step(0.05f);
    for (int i = 0; i < 20; ++i)
        client.Step(0.0f);

    std::vector<uint32_t> day, dayWithout;
    withAndWithout(5000, "world-flare-day", &day, &dayWithout);
    ASSERT_TRUE(sun->OnScreen()) << sun->screenX << "," << sun->screenY << " depth " << sun->screenDepth;
    ASSERT_FALSE(sun->Hidden());
    ASSERT_EQ(day.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(dayWithout.size(), day.size());
    // Changed pixels: brighter, and near the line from the sun through the centre.
    const float sx = float(sun->screenX), sy = float(sun->screenY), cx = kWidth / 2.0f, cy = kHeight / 2.0f;
    const float lineLength = std::hypot(cx - sx, cy - sy);
    ASSERT_GT(lineLength, 20.0f) << "the sun is off the centre";
    int changed = 0, brighter = 0, nearLine = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = size_t(y) * kWidth + x;
            if (day[at] == dayWithout[at])
                continue;
            ++changed;
            const Rgb a = Split(day[at]), b = Split(dayWithout[at]);
            brighter += a.r + a.g + a.b > b.r + b.g + b.b ? 1 : 0;
            const float distance = std::fabs((cx - sx) * (sy - float(y)) - (sx - float(x)) * (cy - sy)) / lineLength;
            nearLine += distance < 100.0f ? 1 : 0;
        }
    EXPECT_GT(changed, 200) << "the flare adds light";
    EXPECT_GT(brighter, changed * 9 / 10);
    EXPECT_GT(nearLine, changed * 9 / 10) << nearLine << " of " << changed << " near the line from " << sx << ","
                                          << sy << " through the centre";

    // The relay tower moved onto the line from the eye to the sun hides it: no flare.
    CMapObject* tower = PlacedObject(app, 3001000, 2520.0f, 2380.0f);
    ASSERT_NE(tower, nullptr);
    const D3DXVECTOR3 savedPosition = tower->position;
    const D3DXMATRIX savedMatrix = tower->worldMatrix;
    ASSERT_NE(g_pGameCamera, nullptr);
    const D3DXVECTOR3 eye = g_pGameCamera->view.eye;
    const D3DXVECTOR3 across = eye + toSun * 400.0f - D3DXVECTOR3(0, 60, 0);   // the box's middle on the line
    tower->position = across;
    tower->worldMatrix._41 = across.x;
    tower->worldMatrix._42 = across.y;
    tower->worldMatrix._43 = across.z;
    std::vector<uint32_t> hidden, hiddenWithout;
    withAndWithout(5000, "world-flare-hidden", &hidden, &hiddenWithout);
    bool listed = false;
    for (CMapObject* o : app.scene->visibleObjects)
        listed = listed || o == tower;
    EXPECT_TRUE(listed) << "the moved tower is in the visible set";
    EXPECT_TRUE(sun->OnScreen());
    EXPECT_TRUE(sun->Hidden());
    EXPECT_EQ(hidden, hiddenWithout) << "a hidden sun draws no flare";
    EXPECT_NE(hidden, dayWithout) << "the tower is drawn in front of the sun";
    tower->position = savedPosition;
    tower->worldMatrix = savedMatrix;

    // At night: no flare.
    std::vector<uint32_t> night, nightWithout;
    withAndWithout(2000, "world-flare-night", &night, &nightWithout);
    EXPECT_EQ(app.scene->isNight, 1);
    EXPECT_EQ(night, nightWithout);
}

// A hill between the eye and the sun hides the flare too. The day sun of the sample map
// stands about 73 degrees up, steeper than any slope of its rolling ground; the crag of the
// sample map, whose wall rises over one tile, is what stands in front of it. Below the crag
// and climbing towards the sun the view shows the rock where the sun would be and no flare;
// at the same spot above the crag's top the flare is there.
TEST(SampleWorldClient, TheCragOfTheSampleMapHidesTheSunsFlare)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.EnterSampleMap("world-client-flare-hill", &why)) << why;
    CGameApp& app = client.app;
    CSun* sun = app.scene->sun;
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->lensFlare, nullptr) << "Res-Tex/lens of the sample set";
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(WindowsPathOf(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/maps"), &recipes,
                                       &bands, &error))
        << error;
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes, 3001);
    ASSERT_NE(recipe, nullptr);
    ASSERT_GT(recipe->cragRadius, 0.0f) << "the sample map's crag";
    uint32_t skyTop = 0, skyHorizon = 0;
    ASSERT_TRUE(SkyColours(3001, "sky", &skyTop, &skyHorizon));

    app.scene->clockBaseSeconds = 5000;
    client.Step(0.0f);
    const D3DXVECTOR3 toSun = TowardsTheSun(*app.scene);
    ASSERT_GT(toSun.y, 0.9f) << "the day sun stands higher than the hills' slopes";
    ASSERT_LT(toSun.z, -0.2f) << "the sun stands beyond the crag seen from its +z side";
    // The frame with the flare and the same frame with the flare set aside: the craft is held
    // in its pose every frame while the follow camera settles behind it (the craft's own
    // flight would carry it off), then frames of no elapsed time.
    auto withAndWithout = [&](const float (&place)[3], const char* name, std::vector<uint32_t>* with,
                              std::vector<uint32_t>* without) {
        const float px = place[0], py = place[1], pz = place[2];
        client.hold = [&app, &toSun, px, py, pz] {
            const float at[3] = {px, py, pz};
            AimCraftBelowTheSun(*app.ship, at, toSun);
        };
        for (int i = 0; i < 60; ++i)
            client.Step(0.05f);
        for (int i = 0; i < 20; ++i)
            client.Step(0.0f);
        *with = client.Capture(name);
        CLensFlare* flare = sun->lensFlare;
        sun->lensFlare = nullptr;
        client.Step(0.0f);
        *without = client.Capture((std::string(name) + "-no-flare").c_str());
        sun->lensFlare = flare;
    };

    // Below the crag's top, a little off its +z wall.
    const float x = recipe->cragX, z = recipe->cragZ + recipe->cragRadius + 100.0f;
    const float ground = mapwriter::HeightAt(*recipe, x, z);
    const float below[3] = {x, ground + 120.0f, z};
    std::vector<uint32_t> hidden, hiddenWithout;
    withAndWithout(below, "world-flare-crag", &hidden, &hiddenWithout);
    const D3DXVECTOR3 eye = g_pGameCamera->view.eye;
    ASSERT_TRUE(sun->OnScreen()) << sun->screenX << "," << sun->screenY << " depth " << sun->screenDepth;
    ASSERT_TRUE(sun->screenX >= 0 && sun->screenX < kWidth && sun->screenY >= 0 && sun->screenY < kHeight)
        << sun->screenX << "," << sun->screenY;
    EXPECT_TRUE(app.scene->visibleObjects.empty()) << "no map object near the crag";
    // The line from the eye to the sun runs into the crag's rock.
    bool underRock = false;
    for (float t = 0.0f; t < 2000.0f && !underRock; t += 10.0f) {
        const D3DXVECTOR3 p = eye + toSun * t;
        underRock = p.y < mapwriter::HeightAt(*recipe, p.x, p.z) && p.y > ground + 200.0f;
    }
    EXPECT_TRUE(underRock) << "eye " << eye.x << "," << eye.y << "," << eye.z;
    EXPECT_TRUE(sun->Hidden());
    ASSERT_EQ(hidden.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(hidden, hiddenWithout) << "a sun behind the crag draws no flare";
    // Where the sun would be the frame shows the rock, not the sky.
    const uint32_t atSun = hidden[size_t(sun->screenY) * kWidth + size_t(sun->screenX)];
    EXPECT_FALSE(OnGradient(atSun, skyTop, skyHorizon, 8)) << Hex(atSun);

    // At the same spot above the crag's top: the flare adds light.
    const float above[3] = {x, recipe->cragHeight + 300.0f, z};
    std::vector<uint32_t> open, openWithout;
    withAndWithout(above, "world-flare-over-crag", &open, &openWithout);
    client.hold = nullptr;
    ASSERT_TRUE(sun->OnScreen()) << sun->screenX << "," << sun->screenY << " depth " << sun->screenDepth;
    EXPECT_FALSE(sun->Hidden());
    ASSERT_EQ(open.size(), hidden.size());
    ASSERT_EQ(openWithout.size(), hidden.size());
    int changed = 0, brighter = 0;
    for (size_t at = 0; at < open.size(); ++at) {
        if (open[at] == openWithout[at])
            continue;
        ++changed;
        const Rgb a = Split(open[at]), b = Split(openWithout[at]);
        brighter += a.r + a.g + a.b > b.r + b.g + b.b ? 1 : 0;
    }
    EXPECT_GT(changed, 200) << "the flare over the crag" << " brightness " << sun->flareBrightness;
    EXPECT_GT(brighter, changed * 9 / 10);
}

// In the running client a sign board takes its background from the main interface's image
// archive by the entry's exact name; a name the archive lacks leaves the board untextured.
TEST(SampleWorldClient, ASignBoardTakesItsBackgroundFromTheInterfaceArchive)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("world-client-board", &why)) << why;
    // The interface's picture folder comes from the client's strings, which the harness gives
    // the application only after its start-up read them.
    struct FolderKept {
        std::string folder = g_uiContext.textureFolder;
        ~FolderKept() { g_uiContext.textureFolder = folder; }
    } kept;
    char textures[256] = {};
    client.app.LoadResourcePath(textures, sizeof textures, 4, "");
    g_uiContext.textureFolder = textures;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_NE(g_pMainInterface, nullptr);
    ASSERT_NE(g_pMainInterface->archive, nullptr) << "Res-Tex/interface.tex of the sample set";
    ASSERT_NE(g_pMainInterface->archive->Find("mnMinibk"), nullptr);

    // While a request waits for its answer the main interface's wait mark pulses in the
    // middle of the screen: at the middle of its pulse the yellow bar in full over its
    // frame; with the wait over, nothing of it.
    {
        CGameApp& app = client.app;
        const int left = (kWidth - 255) / 2, top = (kHeight - 35) / 2;
        auto yellowInMark = [&](const std::vector<uint32_t>& frame) {
            int n = 0;
            for (int y = top + 4; y < top + 31; ++y)
                for (int x = left + 4; x < left + 251; ++x)
                    n += Near(frame[size_t(y) * kWidth + x], 0xFFFF00, 8) ? 1 : 0;
            return n;
        };
        const int inner = (31 - 4) * (251 - 4);
        // The game entry's fade from black has run out first.
        ASSERT_TRUE(client.StepUntil([&] { return app.GetScreenFadeProgress() <= 0.0f; }, 30000));
        app.waitMarkHidden = 0;
        app.waitMarkPhase = 0.5f;
        client.Step(0.0f);
        const std::vector<uint32_t> waiting = client.Capture("world-client-wait-mark");
        app.waitMarkHidden = 1;
        client.Step(0.0f);
        const std::vector<uint32_t> answered = client.Capture("world-client-no-wait-mark");
        ASSERT_EQ(waiting.size(), size_t(kWidth) * kHeight);
        ASSERT_EQ(answered.size(), waiting.size());
        EXPECT_EQ(yellowInMark(waiting), inner) << "the pulsing mark at " << left << "," << top;
        EXPECT_LT(yellowInMark(answered), inner / 10);
    }
    struct Case {
        const char* name;
        bool textured;
    } cases[] = {{"mnMinibk", true}, {"mnminibk", false}, {"SignBoard99", false}};
    for (const Case& c : cases) {
        CSignBoard board(1, 71.601f, 33.869f, 0x00FFFFFF, 0.0f, 0.0f, 0.0f, 0.0f, -1.57f, 0.0f, 0);
        board.SetTextureName(c.name);
        EXPECT_EQ(board.RestoreDeviceObjects(), 0) << c.name;
        EXPECT_EQ(board.texture != nullptr, c.textured) << c.name;
        if (board.texture != nullptr) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(board.texture->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_GE(desc.Width, 145u) << "the 145 x 130 picture";
            EXPECT_GE(desc.Height, 130u);
        }
        board.InvalidateDeviceObjects();
    }
}

// A sign board in the running client's world, drawn by the scene's sign-board step (the city
// board manager that owns boards in the game comes later; the test hands its own board to
// that step): its panel's line enters at the panel's start side and moves across it at the
// scroll speed, and nothing of the line shows before its start while it enters.
static CSignBoard* g_shownBoard = nullptr;
static void DrawShownBoard(float* depthBias)
{
    if (g_shownBoard != nullptr)
        g_shownBoard->Render(depthBias);
}

TEST(SampleWorldClient, ASignBoardScrollsItsTextInTheSampleWorld)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.EnterSampleMap("world-client-scrolling-board", &why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(g_pMainInterface, nullptr) << "the scene's sign-board step runs with the main interface";
    // The craft held level, heading +z; the board 130 ahead of the eye and above the craft.
    const float craft[3] = {2470.0f, 420.0f, 1900.0f};
    client.hold = [&app, craft] {
        app.ship->position[0] = craft[0];
        app.ship->position[1] = craft[1];
        app.ship->position[2] = craft[2];
        const float forward[3] = {0.0f, 0.0f, 1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(app.ship->direction.data(), forward, sizeof forward);
        std::memcpy(app.ship->secondForward, forward, sizeof forward);
        std::memcpy(app.ship->up.data(), up, sizeof up);
        std::memcpy(app.ship->secondUp, up, sizeof up);
    };
    CSignBoard board(3, 71.601f, 33.869f, 0x00FFFF00, craft[0], craft[1] + 30.0f, craft[2] + 100.0f, 0.0f, 0.0f,
                     0.0f, 1);
    board.AddImagePanel(7, 0.0f, 5.0f, 71.601f, 20.0f, 200, 20, 0.1f, 1);
    board.AddText(7, "Arial", 16, 1, "WWWW");
    ASSERT_EQ(board.RestoreDeviceObjects(), 0);
    SignPanel* panel = board.textPanels.at(0);
    ASSERT_EQ(panel->lineCount, 1);
    struct Shown {
        CScene* scene;
        ~Shown()
        {
            g_shownBoard = nullptr;
            scene->drawHooks.signBoards = nullptr;
        }
    } shown{app.scene};
    g_shownBoard = &board;
    app.scene->drawHooks.signBoards = &DrawShownBoard;
    for (int i = 0; i < 60; ++i)
        client.Step(0.05f);

    // The panel's ends on screen (its top corners), and where the line's start lies at a
    // scroll offset: u = 0 within the window [offset - share, offset].
    auto project = [&](const SignVertex& v) {
        D3DXVECTOR3 local(v.x, v.y, v.z), world;
        D3DXVec3TransformCoord(&world, &local, &board.worldMatrix);
        const float point[3] = {world.x, world.y, world.z};
        int x = 0, y = 0, depth = 0;
        app.WorldToScreen(point, kWidth, kHeight, &x, &y, &depth);
        EXPECT_GT(depth, 0);
        return std::make_pair(x, y);
    };
    const auto startEnd = project(panel->corners[0]), farEnd = project(panel->corners[1]);
    const auto bottom = project(panel->corners[2]);
    const int x0 = std::min(startEnd.first, farEnd.first), x1 = std::max(startEnd.first, farEnd.first);
    const int y0 = std::min(startEnd.second, bottom.second), y1 = std::max(startEnd.second, bottom.second);
    ASSERT_GT(x1 - x0, 100) << "the panel spans the view";
    ASSERT_TRUE(x0 >= 0 && x1 < kWidth && y0 >= 0 && y1 < kHeight) << x0 << ".." << x1 << ", " << y0 << ".." << y1;
    const double share = double(panel->pixelWidth) / double(panel->lines.at(0)->width);
    auto startAt = [&](float offset) {
        return double(startEnd.first) + (1.0 - double(offset) / share) * double(farEnd.first - startEnd.first);
    };
    // The text's pixels (0x00FFFF00 is a GDI colour, 0x00BBGGRR: cyan) within the panel; the
    // column nearest the panel's start side is the line's start.
    const int direction = farEnd.first > startEnd.first ? 1 : -1;
    auto lineStart = [&](const std::vector<uint32_t>& frame, int* count) {
        *count = 0;
        int first = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Rgb c = Split(frame[size_t(y) * kWidth + x]);
                if (c.r >= 100 || c.g <= 150 || c.b <= 150)
                    continue;
                ++*count;
                if (first < 0 || (x - first) * direction < 0)
                    first = x;
            }
        return first;
    };

    board.Tick(0.5f);
    const float earlyOffset = panel->scrollOffset;
    ASSERT_LT(panel->corners[0].u, 0.0f) << "the line is entering";
    client.Step(0.0f);
    const std::vector<uint32_t> early = client.Capture("world-board-early");
    board.Tick(1.0f);
    const float laterOffset = panel->scrollOffset;
    client.Step(0.0f);
    const std::vector<uint32_t> later = client.Capture("world-board-later");
    client.hold = nullptr;
    ASSERT_EQ(early.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(later.size(), early.size());
    int earlyCount = 0, laterCount = 0;
    const int earlyStart = lineStart(early, &earlyCount), laterStart = lineStart(later, &laterCount);
    EXPECT_GT(earlyCount, 20) << "the line's text is drawn";
    EXPECT_GT(laterCount, earlyCount) << "more of the line has entered";
    EXPECT_NEAR(earlyStart, startAt(earlyOffset), 6.0) << "panel from " << startEnd.first << " to " << farEnd.first;
    EXPECT_NEAR(laterStart, startAt(laterOffset), 6.0) << "panel from " << startEnd.first << " to " << farEnd.first;
    // 0.1 line widths a second for 1 s.
    const double expected = 0.1 / share * double(x1 - x0);
    EXPECT_NEAR(std::fabs(double(laterStart - earlyStart)), expected, expected * 0.3)
        << earlyStart << " -> " << laterStart;
    board.InvalidateDeviceObjects();
}
