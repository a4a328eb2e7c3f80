// The sample characters' start points: every character whose map the sample recipes make
// enters in the air, clear of the ground its record's point lies over, so the craft never
// starts buried (the collision response would lift it out somewhere else); a character in a
// city enters landed, resting on the city's ground; one on foot stands on the ground.
#include "tools/databuilder/MapWriter.h"
#include "world/MapFormat.h"
#include "world/TerrainQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

}  // namespace

TEST(SampleStartPoints, CharactersOnRecipeMapsStartWellAboveTheGround)
{
    const char* source = std::getenv("YVEX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    ASSERT_TRUE(mapwriter::ReadRecipes(std::string(source) + "/data/sample/maps", &recipes, &bands, &error)) << error;

    // The terrain the client decodes from each map's data archive.
    std::map<int, TerrainData> terrains;
    for (const MapRecipe& recipe : recipes) {
        const std::vector<uint8_t> entry = mapwriter::BuildTerrainEntry(recipe, {});
        TerrainData terrain;
        ASSERT_TRUE(DecodeTerrainEntry(entry.data(), entry.size(), recipe.tilesX, recipe.tilesZ, &terrain))
            << recipe.mapNumber;
        ApplyWaterCorrection(terrain, recipe.waterLevel);
        terrains[recipe.mapNumber] = std::move(terrain);
    }

    std::ifstream in(std::string(source) + "/data/sample/standin/accounts.csv");
    ASSERT_TRUE(in);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = Split(line);
        // A 17th column is the character mode.
        ASSERT_TRUE(f.size() == 16u || f.size() == 17u) << line;
        if (f[4] == "0")
            continue;  // an account without characters
        const auto terrain = terrains.find(std::atoi(f[8].c_str()));
        if (terrain == terrains.end())
            continue;  // a map without sample ground (the tutorial map)
        const float x = float(std::atof(f[9].c_str())), y = float(std::atof(f[10].c_str())),
                    z = float(std::atof(f[11].c_str()));
        const int map = std::atoi(f[8].c_str());
        if (f.size() == 17u && f[16] == "1") {
            // A character that enters on foot stands on the ground.
            float under = 0.0f;
            ASSERT_EQ(GroundOnGrid(terrain->second, x, 5000.0f, z, &under, nullptr), GroundHit::Hit) << f[5];
            EXPECT_NEAR(y, under, 0.5f) << f[5] << " stands at " << y << " on ground at " << under;
            ++checked;
            continue;
        }
        if (map == 1001 || map == 1002) {
            // A character in a city enters landed: its point is where a landed craft rests,
            // 7.087 over the ground, so it neither drops nor climbs at its entry.
            float under = 0.0f;
            ASSERT_EQ(GroundOnGrid(terrain->second, x, 5000.0f, z, &under, nullptr), GroundHit::Hit) << f[5];
            EXPECT_NEAR(y, under + 7.087f, 0.5f) << f[5] << " stands at " << y << " over ground at " << under;
            ++checked;
            continue;
        }
        // The ground under the point and around it, as far as a craft turns in its first
        // moments (two tiles each way).
        float highest = -1e9f;
        for (float dx = -80.0f; dx <= 80.0f; dx += 40.0f)
            for (float dz = -80.0f; dz <= 80.0f; dz += 40.0f) {
                float h = 0.0f;
                ASSERT_EQ(GroundOnGrid(terrain->second, x + dx, 5000.0f, z + dz, &h, nullptr), GroundHit::Hit)
                    << f[5];
                highest = std::max(highest, h);
            }
        float under = 0.0f;
        ASSERT_EQ(GroundOnGrid(terrain->second, x, 5000.0f, z, &under, nullptr), GroundHit::Hit) << f[5];
        EXPECT_GT(y, under + 40.0f) << f[5] << " starts at " << y << " over ground at " << under;
        EXPECT_GT(y, highest + 20.0f) << f[5] << " starts at " << y << " next to ground at " << highest;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no sample character on a recipe map";
}
