// Raindrops: they fall faster and steeper, face the camera, die outside the grid, and leave
// one splash when they have sunk ten units into the ground.
#include "world/MapFormat.h"
#include "world/WeatherParticle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TerrainData g_terrain;
float g_dt = 0.1f;
std::vector<std::pair<int32_t, Vec3>> g_effects;

// A flat 4 x 4 tile grid at height 0.
void MakeFlatTerrain()
{
    g_terrain = TerrainData();
    g_terrain.tileCountX = 4;
    g_terrain.tileCountZ = 4;
    for (int i = 0; i <= 4; ++i)
        for (int k = 0; k <= 4; ++k)
            g_terrain.vertices.push_back(TerrainVertex{i * 40.0f, 0.0f, k * 40.0f, {0, 0, 0}});
    g_terrain.tiles.resize(16);
}

class WeatherParticle : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeFlatTerrain();
        g_effects.clear();
        CWeatherParticle::world.frameTime = [] { return g_dt; };
        CWeatherParticle::world.camera = [](Vec3* eye, Vec3* up) {
            *eye = Vec3(80.0f, 50.0f, -100.0f);
            *up = Vec3(0.0f, 1.0f, 0.0f);
        };
        CWeatherParticle::world.terrain = []() -> const TerrainData* { return &g_terrain; };
        CWeatherParticle::world.addEffect = [](int32_t n, const Vec3& at) { g_effects.push_back({n, at}); };
    }
    void TearDown() override { CWeatherParticle::world = WeatherParticleWorld(); }
};

TEST_F(WeatherParticle, FallsFasterAndSplashesOnceSunkTenUnits)
{
    CWeatherParticle drop(80.0f, 30.0f, 80.0f, 350.0f, 0.0f, -1.0f, 0.0f);
    drop.Tick();
    EXPECT_FLOAT_EQ(drop.speed, 351.0f);
    EXPECT_NEAR(drop.position.y, 30.0f - 35.1f, 1e-3f);   // 5.1 below the ground: not yet
    EXPECT_EQ(drop.alive, 1);
    EXPECT_TRUE(g_effects.empty());
    drop.Tick();
    EXPECT_EQ(drop.alive, 0);
    ASSERT_EQ(g_effects.size(), 1u);
    EXPECT_EQ(g_effects[0].first, 1100001);
    EXPECT_NEAR(g_effects[0].second.y, 0.0f, 1e-3f);
    // The billboard faces the camera: its z row points from the camera to the drop.
    const Vec3 z(drop.worldMatrix.m[2][0], drop.worldMatrix.m[2][1], drop.worldMatrix.m[2][2]);
    const Vec3 toDrop = Vec3Normalize(drop.position - Vec3(80.0f, 50.0f, -100.0f), Vec3());
    EXPECT_NEAR(Vec3Dot(z, toDrop), 1.0f, 1e-3f);
}

TEST_F(WeatherParticle, DropsOutsideTheGridOrWithoutTerrainDie)
{
    CWeatherParticle outside(-50.0f, 30.0f, 80.0f, 350.0f, 0.0f, -1.0f, 0.0f);
    outside.Tick();
    EXPECT_EQ(outside.alive, 0);
    EXPECT_TRUE(g_effects.empty());
    CWeatherParticle::world.terrain = nullptr;
    CWeatherParticle none(80.0f, 300.0f, 80.0f, 350.0f, 0.1f, -1.0f, 0.1f);
    none.Tick();
    EXPECT_EQ(none.alive, 0);
    // A slanted start: the first pose's up is (0, -dz, dy) normalised.
    CWeatherParticle slanted(80.0f, 300.0f, 80.0f, 350.0f, 0.0f, -0.6f, 0.8f);
    EXPECT_NEAR(slanted.up.y, -0.8f, 1e-4f);
    EXPECT_NEAR(slanted.up.z, -0.6f, 1e-4f);
}

}  // namespace
