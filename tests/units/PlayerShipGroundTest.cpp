// The own craft's ground effects natively: the contact below the craft (none, water or a
// roof, ground) with the effect height, and when the effects change or end.
#include "OwnCraftTestHost.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One recorded change of the effects. The calls are kept in order, so a test can check how many
// changes came as well as which. An end (-1) stays distinct from a change to contact 0, which
// arrives through the other host call.
struct GroundCall {
    int contact;   // -1: the effects ended
    float height;
};

class GroundHost : public RecordingCraftHost {
public:
    // Ten by ten tiles of 40 units, so the grid covers 0 to 400 along x and z. Points such as 900
    // or -50 in the cases lie outside it and have neither ground nor water.
    TerrainData terrain = FlatTerrain(10, 20.0f);
    bool terrainOn = true;
    float water = 50.0f;
    float roofDistance = kNoRayHit;   // a building's roof under the craft
    std::vector<GroundCall> calls;

    const TerrainData* Terrain() override { return terrainOn ? &terrain : nullptr; }
    bool MapHasTerrain() override { return terrainOn; }
    float WaterLevel() override { return water; }
    // Only a building ray that points down can hit. The other ray kinds and directions miss, so a
    // set roof distance cannot pass for a wall.
    float RayMapObjects(MapObjectRay kind, const Vec3&, const Vec3& direction, Vec3*) override
    {
        return kind == MapObjectRay::Building && direction.y < 0.0f ? roofDistance : kNoRayHit;
    }
    void EndGroundEffects() override { calls.push_back({-1, 0.0f}); }
    void ChangeGroundEffects(int contact, float height) override { calls.push_back({contact, height}); }

    // Tile (i, k) becomes a water tile.
    void MarkWater(int i, int k) { terrain.tiles[size_t(i) * terrain.tileCountZ + k].type = 1; }
};

struct GroundFixture {
    GroundHost host;
    CPlayerShip ship;
    GroundFixture()
    {
        ship.host = &host;
        ship.moveState = 0;
        ship.objectCollisionOn = 0;   // the long probe, 30 units
        host.MarkWater(2, 2);
    }
    void PlaceAt(float x, float y, float z)
    {
        ship.position[0] = x;
        ship.position[1] = y;
        ship.position[2] = z;
    }
};

}  // namespace

// A surface counts when it is at most the probe's length below the craft: 50 - 20 = 30 is a
// contact, 50.5 - 20 = 30.5 is none. The height returned is one unit above the surface, so ground
// at 20 gives 21, water at 50 gives 51 and a roof 10 below a craft at 300 gives 300 - 10 + 1 =
// 291.
TEST(PlayerShipGround, ContactKindAndHeightUnderTheCraft)
{
    struct Case {
        const char* what;
        float x, y, z;
        float ground, water, roof;
        int32_t objectCollision;
        int contact;
        float height;
    };
    // Ground at 20 unless said; tile (2, 2), x and z in 80..120, is a water tile.
    const Case cases[] = {
        {"low over dry ground", 210, 45, 210, 20, 50, kNoRayHit, 0, 2, 21},
        {"ground reach is exactly the probe", 210, 50, 210, 20, 50, kNoRayHit, 0, 2, 21},
        {"just above the probe over ground", 210, 50.5f, 210, 20, 50, kNoRayHit, 0, 0, 0},
        {"object collision shortens the probe", 210, 40, 210, 20, 50, kNoRayHit, 1, 0, 0},
        {"object collision, within 15", 210, 34, 210, 20, 50, kNoRayHit, 1, 2, 21},
        {"low over the lake", 100, 70, 100, 20, 50, kNoRayHit, 0, 1, 51},
        {"high over the lake", 100, 81, 100, 20, 50, kNoRayHit, 0, 0, 0},
        {"water tile whose ground stands above the water", 100, 80, 100, 60, 50, kNoRayHit, 0, 2, 61},
        {"water tile, ground exactly at the water", 100, 75, 100, 50, 50, kNoRayHit, 0, 1, 51},
        {"a roof 10 below outside the grid", 900, 300, 900, 20, 50, 10, 0, 1, 291},
        {"a roof farther than the probe outside the grid", 900, 300, 900, 20, 50, 31, 0, 0, 0},
        {"outside the grid, nothing below", -50, 21, -50, 20, 50, kNoRayHit, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GroundFixture f;
        f.host.terrain = FlatTerrain(10, c.ground);
        // The new terrain has replaced the one the fixture marked, so the water tile must be
        // marked again.
        f.host.MarkWater(2, 2);
        f.host.water = c.water;
        f.host.roofDistance = c.roof;
        f.ship.objectCollisionOn = c.objectCollision;
        f.PlaceAt(c.x, c.y, c.z);
        // The start value is no valid result, so a contact that leaves the height unwritten fails
        // the comparison below.
        float height = -1.0f;
        EXPECT_EQ(f.ship.GroundContactBelow(&height), c.contact) << c.what;
        if (c.contact != 0) {
            EXPECT_FLOAT_EQ(height, c.height) << c.what;
        }
    }
}

// The craft keeps the last contact in groundContact and calls the host only when the new one
// differs. The first step finds 0, which equals the stored start value, so nothing is recorded.
TEST(PlayerShipGround, EffectsChangeOnlyWithTheContact)
{
    GroundFixture f;
    f.PlaceAt(210, 300, 210);   // high: nothing
    f.ship.UpdateGroundEffects();
    EXPECT_TRUE(f.host.calls.empty());

    f.PlaceAt(210, 40, 210);    // down to the ground: dust once
    f.ship.UpdateGroundEffects();
    f.ship.UpdateGroundEffects();
    ASSERT_EQ(f.host.calls.size(), 1u);
    EXPECT_EQ(f.host.calls[0].contact, 2);
    EXPECT_FLOAT_EQ(f.host.calls[0].height, 21.0f);
    EXPECT_EQ(f.ship.groundContact, 2);

    // 60 - 50 = 10 is within the probe. Contact 2 turns into 1 with a single call; no end or
    // contact 0 comes between.
    f.PlaceAt(100, 60, 100);    // over the lake: spray at the water
    f.ship.UpdateGroundEffects();
    ASSERT_EQ(f.host.calls.size(), 2u);
    EXPECT_EQ(f.host.calls[1].contact, 1);
    EXPECT_FLOAT_EQ(f.host.calls[1].height, 51.0f);

    f.PlaceAt(100, 300, 100);   // climbing away: the spray ends through contact 0
    f.ship.UpdateGroundEffects();
    ASSERT_EQ(f.host.calls.size(), 3u);
    EXPECT_EQ(f.host.calls[2].contact, 0);
    EXPECT_EQ(f.ship.groundContact, 0);
}

// The end is reported through its own host call, and the stored contact goes back to 0. In the
// three states this happens although the craft still hovers 20 above dry ground.
TEST(PlayerShipGround, HoldStatesAndTheTrainingMapEndTheEffects)
{
    for (int32_t state : {3, 5, 8}) {
        GroundFixture f;
        f.PlaceAt(210, 40, 210);
        f.ship.UpdateGroundEffects();
        ASSERT_EQ(f.ship.groundContact, 2);
        f.ship.moveState = state;
        f.ship.UpdateGroundEffects();
        ASSERT_EQ(f.host.calls.size(), 2u) << state;
        EXPECT_EQ(f.host.calls[1].contact, -1) << state;
        EXPECT_EQ(f.ship.groundContact, 0) << state;
    }
    GroundFixture training;
    training.ship.character.mapIndex = 100;
    training.PlaceAt(210, 40, 210);
    training.ship.UpdateGroundEffects();
    // The end call comes here even though no effect was ever started, so a host has to accept an
    // end with nothing running.
    ASSERT_EQ(training.host.calls.size(), 1u);
    EXPECT_EQ(training.host.calls[0].contact, -1);
}

// The missing terrain is decisive before any contact counts: with terrain, a roof 5 below would be
// contact 1.
TEST(PlayerShipGround, NoEffectsOnAMapWithoutTerrain)
{
    GroundFixture f;
    f.host.terrainOn = false;
    f.host.roofDistance = 5.0f;   // a roof right below still starts nothing
    f.PlaceAt(210, 40, 210);
    f.ship.UpdateGroundEffects();
    EXPECT_TRUE(f.host.calls.empty());
    EXPECT_EQ(f.ship.groundContact, 0);
}
