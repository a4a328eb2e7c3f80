// A frame rendered without its frame step, as the framework does while it is paused: the
// ground culled by the last step must be drawn again, frame after frame, until the next
// step culls afresh. Checked on the captured back buffer of the sample field map.
#include "tests/world/WorldMapApp.h"

#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Whether two colours are within `tolerance` in every channel.
bool Close(uint32_t a, uint32_t b, int tolerance)
{
    const Rgb x = Split(a), y = Split(b);
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance;
}

TEST(PausedFrame, RendersWithoutAFrameStepDrawTheSameGround)
{
    const std::string folder = SampleFolder("map-run");
    ASSERT_FALSE(folder.empty()) << "the data builder did not make the sample set";
    Recipes recipes;
    ASSERT_TRUE(recipes.Read());
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes.recipes, 3001);
    ASSERT_NE(recipe, nullptr);

    World world;
    ASSERT_TRUE(world.Start(folder));
    CGameApp& app = world.app;
    g_fixedTick = 1000;
    app.scene->clockBaseTick = 1000;
    app.scene->clockBaseSeconds = 5000;   // full day
    // On the plateau, facing the lake: ground over the lower part of the view.
    ASSERT_TRUE(world.Enter(3001, recipe->plateauX, 450.0f, recipe->plateauZ + 200.0f));
    for (int i = 0; i < 60; ++i)
        world.Step(0.1f);
    const std::vector<uint32_t> stepped = world.Capture("paused-stepped");
    ASSERT_EQ(stepped.size(), size_t(kWidth) * kHeight);

    // Two renders in a row with no frame step, as while paused.
    std::vector<std::vector<uint32_t>> paused;
    for (const char* name : {"paused-first", "paused-second"}) {
        ASSERT_EQ(D3D_OK, app.Render());
        World::Pump();
        paused.push_back(world.Capture(name));
        ASSERT_EQ(paused.back().size(), stepped.size());
    }

    // The same view with the ground left out of the render: where it differs from the
    // stepped frame lies the ground (and the lake drawn over it).
    CTerrainMap* const terrain = app.scene->terrain;
    app.scene->terrain = nullptr;
    app.Render();
    app.scene->terrain = terrain;
    World::Pump();
    const std::vector<uint32_t> bare = world.Capture("paused-without-ground");
    ASSERT_EQ(bare.size(), stepped.size());

    std::vector<size_t> ground;
    for (size_t i = 0; i < stepped.size(); ++i)
        if (!Close(stepped[i], bare[i], 8))
            ground.push_back(i);
    ASSERT_GT(ground.size(), stepped.size() / 5) << "the stepped frame shows too little ground";

    for (size_t frame = 0; frame < paused.size(); ++frame) {
        size_t kept = 0;
        for (size_t i : ground)
            kept += Close(paused[frame][i], stepped[i], 2) ? 1 : 0;
        EXPECT_GE(kept * 1000, ground.size() * 995)
            << "render " << frame + 1 << " without a frame step keeps " << kept << " of " << ground.size()
            << " ground pixels";
    }
}

}  // namespace
