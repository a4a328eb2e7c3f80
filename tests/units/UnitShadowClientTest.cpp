// The other units' ground shadows in the running application against the stand-in under
// Wine: with the shadow option on, the ground under another character and under a monster
// is darker than in the same view with the option off; after a device reset the units and
// their shadows are drawn again. Captures are saved as BMPs beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/BackBufferCapture.h"

#include "core/app/GameApp.h"
#include "interface/GameOptions.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "world/EffectObject.h"
#include "world/Scene.h"
#include "world/UnitShadowQuads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>


namespace {

using namespace units_client;

// The pilot 45 to the left, 220 ahead of the own craft, the monster 35 to the right, 130
// ahead: both ground points lie on open ground in view, above the plateau's edge in the
// foreground, and near enough for the camera to see the quads at a useful slant.
const char kUnits[] = "map,3001,1\n"
                      "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n"
                      "monster,10001,2000100,,,,,,,,,35,0,130,0,20,\n";

int Brightness(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

double MeanBrightness(const std::vector<uint32_t>& p, int cx, int cy, int half)
{
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x, ++n)
            sum += Brightness(p[size_t(y) * kWidth + x]);
    return n > 0 ? sum / n : 0.0;
}

// Pixels of a colour within `half` of a point.
template <class Colour>
int CountNear(const std::vector<uint32_t>& p, int cx, int cy, int half, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += colour(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

bool IsCyan(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > 90 && b > 90 && r < g / 3 && r < b / 3;
}

bool IsMagenta(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 90 && b > 90 && g < r / 3 && g < b / 3;
}

// Boxes in the two colours whose archives end in a dark, mostly opaque quad image.
bool WriteShadowedBoxes(const std::string& folderWindows)
{
    const Images quad = {{"zquad.bmp", WriteBmp32(CPainter(8, 8, 0xD0101010))}};
    return WriteBoxModel(folderWindows, kPilotModel, 0xFF00FFFF, 9.0f, quad) &&
           WriteBoxModel(folderWindows, kMonsterModel, 0xFFFF00FF, 9.0f, quad);
}

// The ground point under a unit: its position at the mean height of its shadow corners.
Vec3 GroundPoint(const Vec3& position, const Vec3 (&corners)[4])
{
    float y = 0.0f;
    for (const Vec3& c : corners)
        y += c.y * 0.25f;
    return Vec3(position.x, y, position.z);
}

// Option word 4 (the shadow distance) at `word` until the end of the test.
class ShadowOption {
public:
    explicit ShadowOption(int32_t word) : keep_(g_pGameOptions->words[4]) { g_pGameOptions->words[4] = word; }
    ~ShadowOption() { g_pGameOptions->words[4] = keep_; }
    void Set(int32_t word) { g_pGameOptions->words[4] = word; }

private:
    int32_t keep_;
};

bool BothShadowed(Client& client)
{
    return client.Pilot() != nullptr && client.Pilot()->shadowVisible && client.Monster() != nullptr &&
           client.Monster()->record != nullptr && client.Monster()->shadowVisible;
}

}  // namespace

// The sample's own unit models end in their ground-quad image (a dark round spot): with
// the option on, the ground point under each unit is darker than in the same view with it
// off, and away from both the frames agree.
TEST(UnitShadowsClient, OtherUnitsCastTheirGroundShadowsWithTheShadowOption)
{
    const std::string units = Unix("units-shadows.csv");
    std::ofstream(units) << kUnits;
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-shadows", units, &why, nullptr)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_NE(g_pGameOptions, nullptr);
    ShadowOption option(9);
    ASSERT_TRUE(client.StepUntil([&] { return BothShadowed(client); }, 20000))
        << "pilot " << (client.Pilot() != nullptr) << ", monster " << (client.Monster() != nullptr);
    for (int i = 0; i < 20; ++i)
        client.Step();
    ASSERT_TRUE(BothShadowed(client));
    const std::vector<uint32_t> shaded = client.Capture("units-shadows-on");
    int px = 0, py = 0, mx = 0, my = 0;
    ASSERT_TRUE(client.Project(GroundPoint(client.Pilot()->position, client.Pilot()->shadowCorners), &px, &py));
    ASSERT_TRUE(client.Project(GroundPoint(client.Monster()->position, client.Monster()->shadowCorners), &mx, &my));

    option.Set(0);
    client.Step();
    client.Step();
    EXPECT_EQ(client.Pilot()->shadowVisible, 0);
    const std::vector<uint32_t> plain = client.Capture("units-shadows-off");
    ASSERT_EQ(plain.size(), shaded.size());
    EXPECT_LT(MeanBrightness(shaded, px, py, 4), MeanBrightness(plain, px, py, 4) - 30.0)
        << "pilot's at " << px << "," << py;
    EXPECT_LT(MeanBrightness(shaded, mx, my, 4), MeanBrightness(plain, mx, my, 4) - 30.0)
        << "monster's at " << mx << "," << my;
    // Far from both the frames agree: open grass at the lower right, averaged over a wide
    // patch because the own craft moves on between the two captures (a small window at the
    // screen edge can meet a mast in one frame and grass in the other).
    EXPECT_NEAR(MeanBrightness(shaded, 680, 530, 50), MeanBrightness(plain, 680, 530, 50), 6.0);
}

// A reset device takes the quads' buffers and the pilot's mounts with it; the units make
// them again in their restore, so after the reset the cyan pilot (with its weapon), the
// magenta monster and the dark quads under them are all back on screen.
TEST(UnitShadowsClient, AfterADeviceResetTheUnitsAndTheirShadowsAreDrawnAgain)
{
    const std::string units = Unix("units-shadow-reset.csv");
    std::ofstream(units) << kUnits;
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-shadow-reset", units, &why, WriteShadowedBoxes)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_NE(g_pGameOptions, nullptr);
    ShadowOption option(9);
    ASSERT_TRUE(client.StepUntil([&] { return BothShadowed(client) && client.Pilot()->modelNumber == kPilotModel; },
                                 20000));
    // Each frame is judged against the same view without shadows: the camera settles
    // again after the reset, so the points are projected for the frame at hand.
    auto check = [&](const char* which) {
        for (int i = 0; i < 20; ++i)
            client.Step();
        int ux = 0, uy = 0, vx = 0, vy = 0, px = 0, py = 0, mx = 0, my = 0;
        ASSERT_TRUE(client.Project(client.Pilot()->position, &ux, &uy));
        ASSERT_TRUE(client.Project(client.Monster()->position, &vx, &vy));
        ASSERT_TRUE(client.Project(GroundPoint(client.Pilot()->position, client.Pilot()->shadowCorners), &px, &py));
        ASSERT_TRUE(client.Project(GroundPoint(client.Monster()->position, client.Monster()->shadowCorners), &mx, &my));
        const std::vector<uint32_t> shaded = client.Capture((std::string("units-shadow-reset-") + which).c_str());
        option.Set(0);
        client.Step();
        client.Step();
        const std::vector<uint32_t> plain = client.Capture((std::string("units-shadow-reset-plain-") + which).c_str());
        option.Set(9);
        client.Step();
        EXPECT_GT(CountNear(shaded, ux, uy, 30, IsCyan), 30) << "the pilot " << which << " at " << ux << "," << uy;
        EXPECT_GT(CountNear(shaded, vx, vy, 30, IsMagenta), 30) << "the monster " << which << " at " << vx << "," << vy;
        EXPECT_LT(MeanBrightness(shaded, px, py, 4), MeanBrightness(plain, px, py, 4) - 30.0)
            << "the pilot's shadow " << which << " at " << px << "," << py;
        EXPECT_LT(MeanBrightness(shaded, mx, my, 4), MeanBrightness(plain, mx, my, 4) - 30.0)
            << "the monster's shadow " << which << " at " << mx << "," << my;
    };
    check("before");
    ASSERT_NE(client.Pilot()->Mount(kMountPrimary), nullptr) << "the pilot's weapon is mounted";

    ASSERT_EQ(S_OK, client.app.Reset3DEnvironment());
    // The pilot's mounts, ended with the lost device, are built again on the restore.
    ASSERT_NE(client.Pilot()->Mount(kMountPrimary), nullptr);
    EXPECT_EQ(client.Pilot()->Mount(kMountPrimary)->alive, 1);
    EXPECT_EQ(client.Pilot()->Mount(kMountPrimary)->effectNumber, 7100010);
    for (CUnitObject* unit : {static_cast<CUnitObject*>(client.Pilot()), static_cast<CUnitObject*>(client.Monster())}) {
        ASSERT_NE(unit->shadowQuad, nullptr);
        EXPECT_NE(static_cast<CUnitShadowQuad*>(unit->shadowQuad)->Buffer(), nullptr) << "made again on restore";
    }
    check("after");
}
