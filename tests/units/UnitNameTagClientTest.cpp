// The other units in the running application against the native stand-in under Wine:
// the pilot's name in white and the monster's in the colour of its level against the own
// character's, each drawn centred above its unit in the captured back buffer (saved as
// BMPs beside the test log); the server's rain as drops that end in the ground.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/PixelArea.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "interface/InterfaceRoot.h"
#include "interface/TextBalloon.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "gamedata/InfoCache.h"
#include "net/MessageTypes.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/WeatherParticle.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

using namespace units_client;

// The pilot's tag: white text (anti-aliased edges are grey, so only the bright core).
bool IsWhiteText(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 200 && g >= 200 && b >= 200 && std::abs(r - g) < 25 && std::abs(g - b) < 25;
}

// The monster's tag five levels below the own character: colour word 0xFF8383, which the
// text draws as blue 0xFF over red and green 0x83 (the word's low byte is red), pale blue.
bool IsLowLevelBlue(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b >= 200 && r >= 70 && r <= 200 && b > r + 50 && std::abs(r - g) < 25;
}

using Area = PixelArea;

// The pixels of a colour in the band above a point (where the tag stands), and where
// they lie on average.
template <class Colour>
Area Above(const std::vector<uint32_t>& p, int cx, int cy, Colour colour)
{
    return PixelsIn(p, kWidth, kHeight, cx - 60, cy - 50, cx + 60, cy - 4, colour);
}

}  // namespace

TEST(UnitNameTagsClient, NamesStandAboveTheirUnitsInTheirColours)
{
    const std::string units = Unix("units-nametags.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n"
                            "monster,10001,2000100,,,,,,,,,45,0,220,0,20,\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-nametags", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    // Both arrive with their tags; the pilot's label is projected once it has moved.
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->labelEnabled && client.Pilot()->nameTag != nullptr &&
                                              client.Monster() != nullptr && client.Monster()->nameTag != nullptr; },
                                 20000))
        << "pilot " << (client.Pilot() != nullptr) << ", monster " << (client.Monster() != nullptr);
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_NE(client.Pilot(), nullptr);
    ASSERT_NE(client.Monster(), nullptr);
    EXPECT_STREQ(static_cast<CTextBalloon*>(client.Pilot()->nameTag)->text, "Vega");
    EXPECT_STREQ(static_cast<CTextBalloon*>(client.Monster()->nameTag)->text, "Scout Drone");
    EXPECT_EQ(static_cast<CTextBalloon*>(client.Monster()->nameTag)->colour, 0xFF8383u) << "level 3 against the own 8";

    const std::vector<uint32_t> tagged = client.Capture("units-nametags-on");
    ASSERT_EQ(tagged.size(), size_t(kWidth) * kHeight);
    int px = 0, py = 0, mx = 0, my = 0;
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my));

    // The same frame without the tags drawn.
    CNodeBase* const pilotTag = client.Pilot()->nameTag;
    CNodeBase* const monsterTag = client.Monster()->nameTag;
    client.Pilot()->nameTag = nullptr;
    client.Monster()->nameTag = nullptr;
    client.Step();
    const std::vector<uint32_t> bare = client.Capture("units-nametags-off");
    client.Pilot()->nameTag = pilotTag;
    client.Monster()->nameTag = monsterTag;
    ASSERT_EQ(bare.size(), tagged.size());

    const Area white = Above(tagged, px, py, IsWhiteText), whiteBare = Above(bare, px, py, IsWhiteText);
    const Area blue = Above(tagged, mx, my, IsLowLevelBlue), blueBare = Above(bare, mx, my, IsLowLevelBlue);
    EXPECT_GT(white.count - whiteBare.count, 15) << "pilot at " << px << "," << py;
    EXPECT_GT(blue.count - blueBare.count, 15) << "monster at " << mx << "," << my;
    // Centred over the unit, above it.
    EXPECT_NEAR(white.meanX, px, 20.0);
    EXPECT_LT(white.meanY, py - 4);
    EXPECT_NEAR(blue.meanX, mx, 20.0);
    EXPECT_LT(blue.meanY, my - 4);
    // Neither tag's colour stands over the other unit.
    EXPECT_EQ(Above(tagged, mx, my, IsWhiteText).count, Above(bare, mx, my, IsWhiteText).count);
    EXPECT_EQ(Above(tagged, px, py, IsLowLevelBlue).count, Above(bare, px, py, IsLowLevelBlue).count);
}

// The stand-in turns the weather to rain: the scene takes the weather byte and its rain
// drops are the units' weather particles, which face the game camera and end once they
// have sunk into the ground.
TEST(UnitNameTagsClient, RainFromTheServerFallsAsDropsThatEndInTheGround)
{
    const std::string units = Unix("units-rain.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "monster,10001,2000100,,,,,,,,,45,0,220,0,20,weather@1=2\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-rain", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CScene& scene = *client.app.scene;
    ASSERT_NE(scene.particleRoot, nullptr);
    ASSERT_NE(g_pGameCamera, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return scene.weather == 2; }, 20000)) << client.Log();
    auto firstDrop = [&]() -> CWeatherParticle* {
        for (CNodeBase* node = scene.particleRoot->firstChild; node != nullptr; node = node->next)
            if (CWeatherParticle* drop = dynamic_cast<CWeatherParticle*>(node))
                return drop;
        return nullptr;
    };
    auto present = [&](const CNodeBase* drop) {
        for (CNodeBase* node = scene.particleRoot->firstChild; node != nullptr; node = node->next)
            if (node == drop)
                return true;
        return false;
    };
    ASSERT_TRUE(client.StepUntil([&] { return firstDrop() != nullptr; }, 10000)) << "no drops";
    CWeatherParticle* drop = firstDrop();
    // It faces the camera: its z axis points from the eye to the drop.
    client.Step();
    ASSERT_TRUE(present(drop));
    const D3DXVECTOR3& eye = g_pGameCamera->view.eye;
    const Vec3 away = Vec3Normalize(drop->position - Vec3(eye.x, eye.y, eye.z), Vec3());
    const Vec3 zAxis(drop->worldMatrix.m[2][0], drop->worldMatrix.m[2][1], drop->worldMatrix.m[2][2]);
    EXPECT_GT(Vec3Dot(away, zAxis), 0.99f);
    // Followed to its end: it ends just below the ground under it, not in the air.
    Vec3 last = drop->position;
    float startY = last.y;
    int frames = 0;
    while (present(drop) && frames < 400) {
        last = drop->position;
        client.Step();
        ++frames;
    }
    ASSERT_FALSE(present(drop)) << "still falling at " << last.y;
    const float ground = GetCameraGroundHeight(D3DXVECTOR3(last.x, last.y, last.z));
    EXPECT_GT(startY, ground + 50.0f);
    EXPECT_GT(last.y, ground - 10.0f) << "the drop ended where it had sunk 10 units in";
    EXPECT_LT(last.y, ground + 40.0f);
    // Where it ended it leaves its splash: the sample's spark, a live effect object with
    // its effects.
    ASSERT_NE(client.app.effectRoot, nullptr);
    int splashes = 0;
    for (CNodeBase* node = client.app.effectRoot->firstChild; node != nullptr; node = node->next) {
        const CEffectObject* splash = dynamic_cast<CEffectObject*>(node);
        if (splash != nullptr && splash->effectNumber == 1100001 && splash->alive && splash->effectSet != nullptr &&
            std::hypot(splash->position.x - last.x, splash->position.z - last.z) < 15.0f)
            ++splashes;
    }
    EXPECT_GT(splashes, 0) << "no splash where the drop ended";
}
