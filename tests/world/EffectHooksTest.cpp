// What the client answers the effect objects: unit kinds, alphas and shown flags of the
// other units and the own craft, the own item store, the lock-on target, and the order in
// which the scene's carriers are walked around the units' walk.
#include "core/GameAppEffectCarriers.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectContext.h"
#include "world/Object3D.h"

#include <gtest/gtest.h>

namespace {

void UnitWalk(CEffectManager*, int) {}

}  // namespace

TEST(EffectHooks, UnitsAnswerTheirKindAlphaAndShownState)
{
    g_effectContext = EffectContext();
    gameapp::BindEffectHooks();
    const EffectWorldHooks& hooks = g_effectContext.hooks;
    ASSERT_NE(hooks.unitAlpha, nullptr);
    ASSERT_NE(hooks.unitShown, nullptr);
    ASSERT_NE(hooks.unitKindOf, nullptr);

    COtherCharacter character;
    character.opacity = 90;
    character.info.unitKind = 0x0300;
    EXPECT_EQ(hooks.unitAlpha(&character), 90);
    EXPECT_EQ(hooks.unitKindOf(&character), 0x0300u);
    EXPECT_TRUE(hooks.unitShown(&character));

    CMonsterUnit monster;
    monster.opacity = 40;
    monster.shown = 0;
    EXPECT_EQ(hooks.unitAlpha(&monster), 40);
    EXPECT_FALSE(hooks.unitShown(&monster));
    monster.shown = 1;
    EXPECT_TRUE(hooks.unitShown(&monster));

    // A plain object: opaque, shown, no kind; the own craft's object (once the effects know
    // it) answers with the craft's values.
    CObject3D plain;
    EXPECT_EQ(hooks.unitAlpha(&plain), 255);
    EXPECT_EQ(hooks.unitKindOf(&plain), 0u);
    EXPECT_TRUE(hooks.unitShown(&plain));
    {
        CPlayerShip ship;
        ship.opacity = 120;
        ship.unitKind = 0x0100;
        g_effectContext.ownCraft = &plain;
        EXPECT_EQ(hooks.unitAlpha(&plain), 120);
        EXPECT_EQ(hooks.unitKindOf(&plain), 0x0100u);
        g_effectContext.ownCraft = nullptr;

        // The lock-on target's position; none without a target or with a node that is no
        // 3-D object.
        Vec3 at;
        EXPECT_FALSE(hooks.lockOnTarget(&at));
        monster.position = Vec3(10.0f, 20.0f, 30.0f);
        ship.lockOnTarget = static_cast<CNodeBase*>(&monster);
        ASSERT_TRUE(hooks.lockOnTarget(&at));
        EXPECT_EQ(at.x, 10.0f);
        EXPECT_EQ(at.z, 30.0f);
        CNodeBase node;
        ship.lockOnTarget = &node;
        EXPECT_FALSE(hooks.lockOnTarget(&at));
        ship.lockOnTarget = nullptr;

        // No item store: nothing at any position; the body set and alpha go to the walk.
        EXPECT_FALSE(hooks.ownItemAt(0));
        const OwnCraftEffectSets sets = gameapp::ownCraftEffectSets();
        EXPECT_EQ(sets.alpha, 120);
        EXPECT_EQ(sets.body, ship.modelEffects);
        EXPECT_FALSE(sets.characterMode);
    }
    EXPECT_FALSE(hooks.ownItemAt(0)) << "no own craft";
    EXPECT_EQ(hooks.itemKindOf(7100010), -1) << "no game-info cache";
    g_effectContext = EffectContext();
}

TEST(EffectHooks, SceneCarriersAreWalkedAroundTheUnits)
{
    CEffectManager manager;
    gameapp::RegisterEffectCarriers(&manager, &UnitWalk);
    ASSERT_EQ(manager.carrierWalks.size(), 4u) << "map and event objects, own craft, units, sun";
    EXPECT_EQ(manager.carrierWalks[2], &UnitWalk);
    // Without a scene or own craft every walk is empty.
    manager.CollectEffects();
    EXPECT_TRUE(manager.deferred.empty());
    EXPECT_TRUE(manager.effectSetList->empty());
}
