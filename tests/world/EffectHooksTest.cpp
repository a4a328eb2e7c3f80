// What the client answers the effect objects: unit kinds, alphas and shown flags of the
// other units and the own craft, the own item store, the lock-on target, and the order in
// which the scene's carriers are walked around the units' walk.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppEffectCarriers.h"
#include "core/hosts/GameAppOwnCraftHost.h"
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
        EXPECT_EQ(sets.body, ship.effectSet);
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
    ASSERT_EQ(manager.carrierWalks.size(), 6u)
        << "map and event objects, own craft, units, shots, field items, sun";
    EXPECT_EQ(manager.carrierWalks[2], &UnitWalk);
    // Without a scene or own craft every walk is empty.
    manager.CollectEffects();
    EXPECT_TRUE(manager.deferred.empty());
    EXPECT_TRUE(manager.effectSetList->empty());
}

TEST(EffectHooks, TheOwnCraftIsTheHostsStandInWithTheCraftsWeaponMode)
{
    g_effectContext = EffectContext();
    gameapp::BindEffectHooks();
    CGameApp app;
    CPlayerShip ship;
    ship.position[0] = 5.0f;
    ship.position[1] = 6.0f;
    ship.position[2] = 7.0f;
    ship.opacity = 100;
    ship.unitKind = 0x0200;
    ship.weaponMode = 2;

    // No craft, or a craft its host does not drive: nothing is the own craft.
    gameapp::BindOwnCraftEffectContext(app);
    EXPECT_EQ(g_effectContext.ownCraft, nullptr);
    app.ship = &ship;
    app.ownCraftHost = new CGameAppOwnCraftHost(app);
    gameapp::BindOwnCraftEffectContext(app);
    EXPECT_EQ(g_effectContext.ownCraft, nullptr) << "the craft is not driven by the host";
    EXPECT_EQ(g_effectContext.weaponMode, 0);

    ship.host = app.ownCraftHost;
    gameapp::BindOwnCraftEffectContext(app);
    CObject3D* own = g_effectContext.ownCraft;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, app.ownCraftHost->EffectOwner()) << "the owner of the craft's spray and dust";
    EXPECT_EQ(g_effectContext.weaponMode, 2);
    // It stands where the craft is and answers with the craft's alpha and kind.
    EXPECT_EQ(own->position.x, 5.0f);
    EXPECT_EQ(own->position.z, 7.0f);
    EXPECT_EQ(g_effectContext.hooks.unitAlpha(own), 100);
    EXPECT_EQ(g_effectContext.hooks.unitKindOf(own), 0x0200u);
    // The craft moves and changes its weapon mode: the next binding follows.
    ship.position[0] = -1.0f;
    ship.position[2] = 3.0f;
    ship.weaponMode = 0;
    gameapp::BindOwnCraftEffectContext(app);
    EXPECT_EQ(g_effectContext.ownCraft, own);
    EXPECT_EQ(own->position.x, -1.0f);
    EXPECT_EQ(g_effectContext.weaponMode, 0);

    // The host ends: the effects no longer name its object.
    ship.host = nullptr;
    delete app.ownCraftHost;
    app.ownCraftHost = nullptr;
    EXPECT_EQ(g_effectContext.ownCraft, nullptr);
    app.ship = nullptr;
    g_effectContext = EffectContext();
}
