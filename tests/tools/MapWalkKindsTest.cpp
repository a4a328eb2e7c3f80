// The walk kinds the map writer gives a map's tiles (byte 20 of the 24-byte tile): the tiles
// whose centre lies in a rectangle take its kind, a later rectangle wins, other tiles keep 0.
#include "tools/databuilder/MapWriter.h"
#include "world/MapFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint8_t WalkKindAt(const TerrainData& terrain, int i, int k)
{
    return terrain.tiles[size_t(i) * terrain.tileCountZ + k].byte20;
}

}  // namespace

TEST(MapWalkKinds, RectanglesGiveTheirTilesAWalkKindLaterOnesWinning)
{
    MapRecipe recipe;
    recipe.mapNumber = 1001;
    recipe.tilesX = recipe.tilesZ = 8;
    recipe.baseHeight = 10.0f;
    // A town floor over tiles 1..5, a shop spot on tile (3, 3), a blocked strip at x tile 2.
    recipe.walkAreas.push_back(WalkArea{40.0f, 40.0f, 240.0f, 240.0f, 3});
    recipe.walkAreas.push_back(WalkArea{120.0f, 120.0f, 160.0f, 160.0f, 23});
    recipe.walkAreas.push_back(WalkArea{80.0f, 40.0f, 120.0f, 240.0f, 1});
    // A rectangle that covers no tile centre changes nothing.
    recipe.walkAreas.push_back(WalkArea{281.0f, 281.0f, 299.0f, 299.0f, 9});
    const std::vector<uint8_t> entry = mapwriter::BuildTerrainEntry(recipe, {});
    TerrainData terrain;
    ASSERT_TRUE(DecodeTerrainEntry(entry.data(), entry.size(), 8, 8, &terrain));
    EXPECT_EQ(WalkKindAt(terrain, 0, 0), 0);
    EXPECT_EQ(WalkKindAt(terrain, 1, 1), 3);
    EXPECT_EQ(WalkKindAt(terrain, 5, 5), 3);
    EXPECT_EQ(WalkKindAt(terrain, 6, 5), 0);
    EXPECT_EQ(WalkKindAt(terrain, 3, 3), 23);
    EXPECT_EQ(WalkKindAt(terrain, 2, 3), 1);
    EXPECT_EQ(WalkKindAt(terrain, 2, 0), 0);
    EXPECT_EQ(WalkKindAt(terrain, 7, 7), 0);
}
