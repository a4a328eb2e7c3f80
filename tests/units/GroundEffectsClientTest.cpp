// The own craft's ground effects in the running client under Wine: held low over the
// sample lake the craft throws spray, held low over dry ground it raises dust, and held
// high it has neither. The effects' colours are found around the craft's projection in a
// capture with the effects and missing from a capture of the same pose without them; the
// craft's own mounts (its engine among them) draw there too, so a capture without the
// effects is the reference the effects are measured against.
#include "tests/units/HeldUnitsClient.h"

#include "core/hosts/GameAppOwnCraftHost.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/TerrainQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;

// The held-units client without units or models of its own (the own craft's model is not
// in the sample set; only its mounts draw around its point).
class GroundClient : public units_client::Client {
public:
    bool Start(const std::string& name, std::string* why) { return Client::Start(name, "", why, nullptr); }

    // Live ground effects of a number in the effect root.
    int LiveEffects(int32_t number) const
    {
        int n = 0;
        for (CNodeBase* node = app.effectRoot != nullptr ? app.effectRoot->firstChild : nullptr; node != nullptr;
             node = node->next)
            if (node->objectType == kEffectObjectType && node->alive &&
                static_cast<CEffectObject*>(node)->effectNumber == number)
                ++n;
        return n;
    }

    void StepFor(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kStep)
            Step();
    }
};

// The centre of a tile: the first water tile whose ground lies below the water, or the
// first dry tile away from the grid's edge whose four neighbours are dry too.
bool FindTile(const TerrainData& t, float water, bool wet, float* x, float* z, float* ground)
{
    for (int i = 2; i + 2 < t.tileCountX; ++i)
        for (int k = 2; k + 2 < t.tileCountZ; ++k) {
            auto type = [&](int a, int b) { return t.tiles[size_t(a) * t.tileCountZ + b].type; };
            const bool all = wet ? (type(i, k) == 1 && type(i - 1, k) == 1 && type(i + 1, k) == 1 &&
                                    type(i, k - 1) == 1 && type(i, k + 1) == 1)
                                 : (type(i, k) == 0 && type(i - 1, k) == 0 && type(i + 1, k) == 0 &&
                                    type(i, k - 1) == 0 && type(i, k + 1) == 0);
            if (!all)
                continue;
            const float cx = i * 40.0f + 20.0f, cz = k * 40.0f + 20.0f;
            float h = 0.0f;
            if (GroundOnGrid(t, cx, 5000.0f, cz, &h, nullptr) != GroundHit::Hit)
                continue;
            if (wet != (h <= water))
                continue;
            *x = cx, *z = cz, *ground = h;
            return true;
        }
    return false;
}

int Sum(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

// Pixels in a window around a screen point that are at least 60 brighter (summed over the
// channels) in `a` than in `b`: the effects blend additively, so they only brighten.
int BrightenedNear(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int cx, int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += Sum(a[size_t(y) * kWidth + x]) >= Sum(b[size_t(y) * kWidth + x]) + 60 ? 1 : 0;
    return n;
}

bool White(uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; }

// Near-white pixels in a window around a screen point: the spray over the blue water.
int WhiteNear(const std::vector<uint32_t>& p, int cx, int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += White(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

// Pixels in a window around a screen point that are near-white in `a` but not in `b`: the
// spray's drops against a capture of the same pose whose white is only the craft's mounts.
int WhiteOnlyIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int cx, int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += White(a[size_t(y) * kWidth + x]) && !White(b[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

// Pixels in a window around a screen point that are near-white in `a` with no near-white
// pixel of `b` within `reach` of them: what appeared, not what moved a few pixels (the
// craft's mounts shift slightly while the camera behind the craft settles).
int WhiteAwayFrom(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int cx, int cy, int half, int reach)
{
    auto whiteNearby = [&](int x, int y) {
        for (int v = std::max(0, y - reach); v <= std::min(kHeight - 1, y + reach); ++v)
            for (int u = std::max(0, x - reach); u <= std::min(kWidth - 1, x + reach); ++u)
                if (White(b[size_t(v) * kWidth + u]))
                    return true;
        return false;
    };
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += White(a[size_t(y) * kWidth + x]) && !whiteNearby(x, y) ? 1 : 0;
    return n;
}

bool FindWater(const TerrainData& t, float water, float* x, float* z, float* ground)
{
    return FindTile(t, water, true, x, z, ground);
}

}  // namespace

TEST(GroundEffectsClient, SprayOverTheLakeDustOverGroundNothingHigh)
{
    GroundClient client;
    std::string why;
    ASSERT_TRUE(client.Start("ground-effects", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    ASSERT_NE(app.ownCraftHost, nullptr);
    IOwnCraftHost& host = *app.ownCraftHost;
    const TerrainData* terrain = host.Terrain();
    ASSERT_NE(terrain, nullptr);
    const float water = host.WaterLevel();

    // Over the lake: high nothing, low one spray and no dust, ended by the hold states.
    float x = 0, z = 0, ground = 0;
    ASSERT_TRUE(FindWater(*terrain, water, &x, &z, &ground));
    client.Hold(x, water + 200.0f, z);
    client.StepFor(1.0f);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect) + client.LiveEffects(kGroundDustEffect), 0);
    client.Hold(x, water + 12.0f, z);
    client.StepFor(0.5f);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect), 1);
    EXPECT_EQ(client.LiveEffects(kGroundDustEffect), 0);
    int sx = 0, sy = 0, depth = 0;
    ASSERT_TRUE(host.WorldToScreen(Vec3(x, water + 12.0f, z), &sx, &sy, &depth));
    ASSERT_GT(depth, 0);
    const std::vector<uint32_t> sprayed = client.Capture("ground-effects-lake-low");
    ASSERT_EQ(sprayed.size(), size_t(kWidth) * kHeight);
    const int spray = WhiteNear(sprayed, sx, sy, 150);
    EXPECT_GT(spray, 100) << "the spray's pale drops around " << sx << "," << sy;
    // Still spraying 1.5 s after the descent: past the spray's first emission period, with
    // no pause before the next.
    client.StepFor(1.0f);
    const std::vector<uint32_t> stillSpraying = client.Capture("ground-effects-lake-1.5s");
    ASSERT_EQ(stillSpraying.size(), sprayed.size());
    EXPECT_GT(WhiteNear(stillSpraying, sx, sy, 150), 100)
        << "the spray around " << sx << "," << sy << " 1.5 s after the descent";
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect), 1);
    app.ownCraftHost->EndGroundEffects();
    client.StepFor(1.0f);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect), 0);
    const std::vector<uint32_t> calm = client.Capture("ground-effects-lake-ended");
    ASSERT_EQ(calm.size(), sprayed.size());
    // The drops are white where the same pose without the spray is not; what white is left
    // is the craft's own mounts, which stay where they are while drops would come and go.
    const int drops = WhiteOnlyIn(sprayed, calm, sx, sy, 150);
    EXPECT_GT(drops, 100) << "the spray's drops over what the same pose shows without it";
    client.StepFor(0.5f);
    const std::vector<uint32_t> calmLater = client.Capture("ground-effects-lake-ended-later");
    ASSERT_EQ(calmLater.size(), calm.size());
    EXPECT_LT((WhiteAwayFrom(calmLater, calm, sx, sy, 150, 16) + WhiteAwayFrom(calm, calmLater, sx, sy, 150, 16)) * 4,
              drops)
        << "the same pose without the spray";
    client.Hold(x, water + 200.0f, z);
    client.StepFor(0.5f);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect), 0);

    // Over dry ground: high nothing; low three dust objects whose puffs brighten the
    // picture around the craft, and that brightening goes when they end.
    ASSERT_TRUE(FindTile(*terrain, water, false, &x, &z, &ground));
    client.Hold(x, ground + 200.0f, z);
    client.StepFor(1.0f);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect) + client.LiveEffects(kGroundDustEffect), 0);
    client.Capture("ground-effects-ground-high");

    client.Hold(x, ground + 12.0f, z);
    client.StepFor(1.5f);
    EXPECT_EQ(client.LiveEffects(kGroundDustEffect), 3);
    EXPECT_EQ(client.LiveEffects(kWaterSprayEffect), 0);
    ASSERT_TRUE(host.WorldToScreen(Vec3(x, ground + 12.0f, z), &sx, &sy, &depth));
    ASSERT_GT(depth, 0);
    const std::vector<uint32_t> low = client.Capture("ground-effects-ground-low");

    app.ownCraftHost->EndGroundEffects();
    client.StepFor(1.0f);
    EXPECT_EQ(client.LiveEffects(kGroundDustEffect), 0);
    const std::vector<uint32_t> ended = client.Capture("ground-effects-ground-ended");
    client.StepFor(0.5f);
    const std::vector<uint32_t> later = client.Capture("ground-effects-ground-later");
    ASSERT_EQ(low.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(ended.size(), low.size());
    ASSERT_EQ(later.size(), low.size());

    const int withDust = BrightenedNear(low, ended, sx, sy, 200);
    EXPECT_GT(withDust, 1500) << "around " << sx << "," << sy;
    // The puffs are white; what the settling camera moves between two captures without
    // them is terrain and sky edges (brighter by a little) and the mounts (a few pixels).
    const int puffs = WhiteOnlyIn(low, ended, sx, sy, 200);
    const int unchanged = WhiteAwayFrom(later, ended, sx, sy, 200, 16) + WhiteAwayFrom(ended, later, sx, sy, 200, 16);
    EXPECT_GT(puffs, 1500) << "the dust's white puffs around " << sx << "," << sy;
    EXPECT_LT(unchanged * 4, puffs) << "the same pose without the dust barely changes";
}
