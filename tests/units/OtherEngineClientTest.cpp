// Another character's engine in the running application against the stand-in under Wine:
// the engine its render information names is mounted on it, and once a body condition
// with a throttle bit reaches it, the engine's flame burns behind the character. Captures
// are saved as BMPs beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/BackBufferCapture.h"

#include "core/app/GameApp.h"
#include "units/OtherCharacter.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace units_client;

constexpr int32_t kEngine = 7020010;   // the sample's ion engine: flame under 0x80

// A small cyan pilot craft, so the flame is not hidden in it, and the magenta monster.
bool WriteSmallPilotBoxes(const std::string& folderWindows)
{
    return WriteBoxModel(folderWindows, kPilotModel, 0xFF00FFFF, 1.0f) &&
           WriteBoxModel(folderWindows, kMonsterModel, 0xFFFF00FF, 9.0f);
}

// The flame is added onto what lies behind it: red saturates, blue stays well below.
bool IsFlame(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
    return r >= 230 && r > b + 60;
}

struct FlamePixels {
    int count = 0;
    double x = 0.0, y = 0.0;   // their centre
};

// Flame pixels within `half` of (cx, cy), leaving out a square of `skipHalf` around (sx, sy).
FlamePixels FlameAround(const std::vector<uint32_t>& p, int cx, int cy, int half, int sx, int sy, int skipHalf)
{
    FlamePixels f;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            if ((std::abs(x - sx) >= skipHalf || std::abs(y - sy) >= skipHalf) && IsFlame(p[size_t(y) * kWidth + x])) {
                ++f.count;
                f.x += x;
                f.y += y;
            }
    if (f.count > 0) {
        f.x /= f.count;
        f.y /= f.count;
    }
    return f;
}

// Where the own craft's engine flame stands on the screen (its engine is orange too); far
// off the screen when there is none.
void OwnFlamePoint(Client& client, const COtherCharacter* pilot, int* x, int* y)
{
    *x = *y = -10000;
    for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next) {
        if (n->objectType != kEffectObjectType || !n->alive || n->parent == pilot)
            continue;
        const CEffectObject* object = static_cast<CEffectObject*>(n);
        int fx = 0, fy = 0;
        if (object->effectNumber == kEngine && client.Project(object->position, &fx, &fy))
            *x = fx, *y = fy;
    }
}

}  // namespace

// The pilot stands still ahead of the held craft, showing engine 7020010; once the test has
// captured it without flame, the stand-in's body-condition event (let go by a file in its
// folder) gives it the throttle bit 0x80. Before that the
// engine mount shows nothing; after it, orange flame pixels lie around the engine, behind
// the pilot (on the side its forward vector points away from).
TEST(OtherEngineClient, AnotherCharactersEngineFlameBurnsBehindIt)
{
    const std::string units = Unix("units-other-engine.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,0,0,0,-25,0,90,0,20,kill@units-other-engine-throttle=0x82,7020010\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-other-engine", units, &why, WriteSmallPilotBoxes)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    auto engine = [&]() -> CEffectObject* {
        COtherCharacter* pilot = client.Pilot();
        return pilot != nullptr ? pilot->Mount(kMountEngine) : nullptr;
    };
    auto burning = [&] {
        CEffectObject* mount = engine();
        return mount != nullptr && mount->effectSet != nullptr && (mount->effectSet->mask & 0x80) != 0;
    };
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->modelNumber == kPilotModel &&
                                              engine() != nullptr; },
                                 20000))
        << "pilot " << (client.Pilot() != nullptr);
    COtherCharacter* pilot = client.Pilot();
    EXPECT_EQ(engine()->effectNumber, kEngine);
    EXPECT_EQ(engine()->parent, pilot);
    CNodeBase* const pilotTag = pilot->nameTag;
    pilot->nameTag = nullptr;   // the name tag is drawn in white, out of the way

    // The flame pixels near the pilot in the frame drawn now.
    auto flameNearPilot = [&](const char* name) {
        client.Step();
        int px = 0, py = 0, ox = 0, oy = 0;
        EXPECT_TRUE(client.Project(pilot->position, &px, &py));
        OwnFlamePoint(client, pilot, &ox, &oy);
        return FlameAround(client.Capture(name), px, py, 60, ox, oy, 50);
    };
    ASSERT_FALSE(burning()) << "the body-condition event came before the pilot was in the scene";
    const FlamePixels before = flameNearPilot("units-other-engine-off");
    std::ofstream(client.standin.work + "/units-other-engine-throttle") << "go\n";

    ASSERT_TRUE(client.StepUntil(burning, 20000)) << "the throttle bit never reached the engine";
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_EQ(client.Pilot(), pilot);
    const FlamePixels after = flameNearPilot("units-other-engine-on");
    pilot->nameTag = pilotTag;

    EXPECT_LT(before.count, 3) << "no flame before the throttle bit";
    ASSERT_GT(after.count, 10) << "the flame around the pilot's engine";
    // Behind the pilot: nearer the point 9 units behind it than the point 9 units ahead.
    const Vec3 forward = Vec3Normalize(pilot->direction, Vec3(0, 0, 1));
    int bx = 0, by = 0, ax = 0, ay = 0;
    ASSERT_TRUE(client.Project(pilot->position - forward * 9.0f, &bx, &by));
    ASSERT_TRUE(client.Project(pilot->position + forward * 9.0f, &ax, &ay));
    const double toBehind = (after.x - bx) * (after.x - bx) + (after.y - by) * (after.y - by);
    const double toAhead = (after.x - ax) * (after.x - ax) + (after.y - ay) * (after.y - ay);
    EXPECT_LT(toBehind, toAhead) << "flame centre " << after.x << "," << after.y << ", behind " << bx << "," << by
                                 << ", ahead " << ax << "," << ay;
}
