// The crag of the map writer: a flat round top whose wall falls to the surrounding ground
// over one tile, read from the recipe rows that carry it; and the sample field map's crag,
// which stands between its foot and the map's high day sun.
#include "tools/databuilder/MapWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

MapRecipe Flat()
{
    MapRecipe r;
    r.mapNumber = 1;
    r.baseHeight = 100.0f;
    return r;
}

}  // namespace

TEST(MapCrag, TopWallAndSurroundings)
{
    MapRecipe r = Flat();
    r.cragX = 1000.0f;
    r.cragZ = 2000.0f;
    r.cragRadius = 200.0f;
    r.cragHeight = 900.0f;
    struct Case {
        float dx, dz, height;
    } cases[] = {
        {0.0f, 0.0f, 900.0f},      // the top
        {0.0f, 200.0f, 900.0f},    // its rim
        {-200.0f, 0.0f, 900.0f},
        {0.0f, 220.0f, 500.0f},    // half way down the wall
        {0.0f, -230.0f, 300.0f},   // three quarters down
        {0.0f, 240.0f, 100.0f},    // the foot, one tile from the rim
        {300.0f, 0.0f, 100.0f},    // the ground beyond
    };
    for (const Case& c : cases)
        EXPECT_NEAR(mapwriter::HeightAt(r, r.cragX + c.dx, r.cragZ + c.dz), c.height, 0.01f) << c.dx << "," << c.dz;
    // A crag lower than the ground around it leaves the ground as it is.
    r.cragHeight = 50.0f;
    EXPECT_FLOAT_EQ(mapwriter::HeightAt(r, r.cragX, r.cragZ), 100.0f);
    // Radius 0: no crag.
    r.cragHeight = 900.0f;
    r.cragRadius = 0.0f;
    EXPECT_FLOAT_EQ(mapwriter::HeightAt(r, r.cragX, r.cragZ), 100.0f);
}

TEST(MapCrag, RowsWithAndWithoutTheCragColumns)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("yvex-crag-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream list(folder / "maplist.csv");
        const std::string common = "256,256,1500,80,11,420,120,5120,5120,600,260,5120,6700,700,60,"
                                   "0.8,0.8,0.75,0.35,0.35,0.35,0.2,0.2,0.35,0.1,0.1,0.2";
        list << "# comment\n100," << common << "\n200," << common << ",7600,1200,240,1300\n";
        std::ofstream bands(folder / "bands.csv");
        bands << "100000,0xC8C8C8\n";
    }
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(folder.string(), &recipes, &bands, &error)) << error;
    std::filesystem::remove_all(folder);
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_EQ(recipes[0].cragRadius, 0.0f);
    EXPECT_EQ(recipes[1].cragX, 7600.0f);
    EXPECT_EQ(recipes[1].cragZ, 1200.0f);
    EXPECT_EQ(recipes[1].cragRadius, 240.0f);
    EXPECT_EQ(recipes[1].cragHeight, 1300.0f);
}

// The sample field map's day sun (the builder's light direction (0, -1000, 300)) stands
// higher than any slope of the rolling ground, so only the crag can hide it: from points
// a little off its +z wall the line towards the sun runs into the rock.
TEST(MapCrag, TheSampleCragStandsBetweenItsFootAndTheDaySun)
{
    const char* source = std::getenv("YVEX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(std::string(source) + "/data/sample/maps", &recipes, &bands, &error)) << error;
    const MapRecipe* r = mapwriter::FindRecipe(recipes, 3001);
    ASSERT_NE(r, nullptr);
    ASSERT_GT(r->cragRadius, 0.0f);
    const float length = std::sqrt(1000.0f * 1000.0f + 300.0f * 300.0f);
    const float up = 1000.0f / length, back = -300.0f / length;   // towards the sun
    for (float off : {40.0f, 100.0f, 160.0f})
        for (float lift : {30.0f, 120.0f}) {
            const float z = r->cragZ + r->cragRadius + off;
            const float y = mapwriter::HeightAt(*r, r->cragX, z) + lift;
            bool hidden = false;
            for (float t = 0.0f; t < 8000.0f && !hidden; t += 40.0f)
                hidden = y + up * t < mapwriter::HeightAt(*r, r->cragX, z + back * t);
            EXPECT_TRUE(hidden) << off << " off the wall, " << lift << " up";
        }
}
