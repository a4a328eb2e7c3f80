// The craft's derived value groups: each code recomputes its own group, 0 all of them.
#include "OwnCraftTestHost.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

TEST(ShipRecalcParameter, EachGroupFollowsItsSource)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    for (int i = 0; i < 6; ++i) {
        ship.character.baseStats.values[i] = uint16_t(10 + i);
        ship.character.totalStats.values[i] = uint16_t(20 + i);
    }
    ship.RecalcParameter(4);
    EXPECT_EQ(ship.derived.carryCapacity, (22 + 5) * 60);   // the fuel stat
    EXPECT_EQ(ship.derived.baseStats.values[0], 0);          // group 2 not asked for
    ship.RecalcParameter(2);
    EXPECT_EQ(ship.derived.baseStats.values[5], 15);
    EXPECT_EQ(ship.derived.statPart.values[0], 0);
    ship.character.totalStats.values[2] = 40;
    ship.RecalcParameter(0);
    EXPECT_EQ(ship.derived.statPart.values[2], 40);
    EXPECT_EQ(ship.derived.carryCapacity, (40 + 5) * 60);
    EXPECT_FLOAT_EQ(ship.derived.load, ship.itemStore ? float(ship.itemStore->TotalWeight()) : 0.0f);
    EXPECT_FLOAT_EQ(ship.derived.armourDefense, 0.0f);
}
