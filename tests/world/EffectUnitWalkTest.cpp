// The client's walk of the units' effect sets and what it tells the effects of the own
// craft: the characters and monsters in view with their body and skill sets (characters on
// foot left to the effect root), the craft's skill list and its aim point's screen x, and
// the cockpit hooks of the effect device.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppEffectCarriers.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/Scene.h"
#include "world/SkillEffectList.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// A unit's body set and one skill set, owned by the unit.
template <typename Unit>
std::pair<CBodyConditionEffectSet*, CBodyConditionEffectSet*> GiveSets(Unit* unit, int32_t skill)
{
    unit->effectSet = new CBodyConditionEffectSet;
    CBodyConditionEffectSet* skillSet = new CBodyConditionEffectSet;
    unit->skillEffects->entries.push_back({skill, skillSet});
    return {unit->effectSet, skillSet};
}

}  // namespace

TEST(EffectUnitWalk, CharactersInViewAndOutOfCharacterModeThenMonstersHandOverBodyAndSkillSets)
{
    g_effectContext = EffectContext();
    CGameApp app;
    CScene* scene = new CScene;
    ASSERT_EQ(g_pScene, scene);

    COtherCharacter* flying = new COtherCharacter;
    COtherCharacter* onFoot = new COtherCharacter;
    COtherCharacter* outOfView = new COtherCharacter;
    CMonsterUnit* monster = new CMonsterUnit;
    scene->characters[60] = flying;
    scene->characters[61] = onFoot;
    scene->characters[62] = outOfView;
    scene->monsters[10001] = monster;
    const auto flyingSets = GiveSets(flying, 7010120);
    GiveSets(onFoot, 7010130);
    GiveSets(outOfView, 7010140);
    const auto monsterSets = GiveSets(monster, 7010150);
    onFoot->characterMode = 1;
    // Translucent units hand their sets to the translucent list, so the walk shows there.
    flying->opacity = onFoot->opacity = outOfView->opacity = 120;
    monster->opacity = 60;
    scene->characterListA = {flying, onFoot};   // the third is not in view this frame
    scene->monsterListA = {monster};

    CEffectManager manager;
    for (int late : {0, 1}) {
        SCOPED_TRACE(late ? "late walk" : "first walk");
        manager.effectSetList->clear();
        CGameAppUnitWorld::WalkUnitEffects(&manager, late);
        const EffectSetList expected = {{flyingSets.first, 120},
                                        {flyingSets.second, 120},
                                        {monsterSets.first, 60},
                                        {monsterSets.second, 60}};
        EXPECT_EQ(*manager.effectSetList, expected);
        EXPECT_EQ(manager.occlusionTest, 0) << "the occlusion word is the character's for its own sets only";
    }

    // A character that has ended is skipped even while still listed.
    flying->alive = 0;
    manager.effectSetList->clear();
    CGameAppUnitWorld::WalkUnitEffects(&manager, 0);
    EXPECT_EQ(manager.effectSetList->size(), 2u);

    scene->characterListA.clear();
    scene->monsterListA.clear();
    delete scene;
    EXPECT_EQ(g_pScene, nullptr);
    g_effectContext = EffectContext();
}

TEST(EffectUnitWalk, TheOwnCraftHandsOverItsSkillListAndItsCursorAsTheAimPoint)
{
    g_effectContext = EffectContext();
    CGameApp app;
    CPlayerShip ship;
    app.ship = &ship;
    app.ownCraftHost = new CGameAppOwnCraftHost(app);
    ship.host = app.ownCraftHost;
    ship.mouseX = 613;
    ship.mouseY = 20;

    gameapp::BindOwnCraftEffectContext(app);
    CObject3D* own = g_effectContext.ownCraft;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(g_effectContext.aimPointX, 613.0f);
    // The stand-in on the craft's pose owns the craft's skill list, so effects it owns reach
    // the list and the list's sets sit on the craft.
    EXPECT_EQ(ship.skillEffects->owner, own);
    EXPECT_EQ(own->skillEffects, ship.skillEffects);
    ship.mouseX = 12;
    gameapp::BindOwnCraftEffectContext(app);
    EXPECT_EQ(g_effectContext.aimPointX, 12.0f) << "bound every frame";

    CBodyConditionEffectSet* skillSet = new CBodyConditionEffectSet;
    ship.skillEffects->entries.push_back({7010120, skillSet});
    const OwnCraftEffectSets sets = gameapp::ownCraftEffectSets();
    EXPECT_EQ(sets.skills, ship.skillEffects);
    EXPECT_TRUE(sets.weapons.empty()) << "weapons show through their mounts, walked with the effect root";
    // Walked after the body set: a translucent craft's pairs show the skill set.
    ship.opacity = 200;
    CEffectManager manager;
    manager.VisitOwnCraftSets(gameapp::ownCraftEffectSets(), 0);
    manager.VisitOwnCraftSets(gameapp::ownCraftEffectSets(), 1);
    EXPECT_TRUE(manager.effectSetList->empty()) << "no body set: the opaque skill set is drawn, not handed over";

    // The host ends: the list keeps no owner that is gone.
    ship.host = nullptr;
    delete app.ownCraftHost;
    app.ownCraftHost = nullptr;
    EXPECT_EQ(ship.skillEffects->owner, nullptr);
    gameapp::BindOwnCraftEffectContext(app);
    EXPECT_EQ(g_effectContext.ownCraft, nullptr);
    app.ship = nullptr;
    g_effectContext = EffectContext();
}

TEST(EffectUnitWalk, TheCockpitHooksAnswerWithTheCraftsOverlayTableAndMatrix)
{
    CEffectManager manager;
    CD3DEffectDevice device(nullptr, &manager);
    gameapp::BindCockpitHooks(&device);
    ASSERT_NE(device.cockpit.characterMode, nullptr);
    ASSERT_NE(device.cockpit.overlayShown, nullptr);
    ASSERT_NE(device.cockpit.addEffectSlot, nullptr);
    ASSERT_NE(device.cockpit.cockpitMatrix, nullptr);

    D3DXMATRIX matrix;
    EXPECT_FALSE(device.cockpit.overlayShown()) << "no craft";
    EXPECT_FALSE(device.cockpit.cockpitMatrix(&matrix));
    EXPECT_FALSE(device.cockpit.characterMode()) << "no application";
    {
        CGameApp app;
        CPlayerShip ship;
        EXPECT_FALSE(device.cockpit.overlayShown()) << "the flag starts clear";
        ship.cockpitOverlay = 1;
        EXPECT_TRUE(device.cockpit.overlayShown());
        app.characterMode = TRUE;
        EXPECT_TRUE(device.cockpit.characterMode());
        app.characterMode = FALSE;
        EXPECT_FALSE(device.cockpit.characterMode());

        ship.cockpitMatrix = MatTranslation(1.0f, 2.0f, 3.0f);
        ASSERT_TRUE(device.cockpit.cockpitMatrix(&matrix));
        EXPECT_EQ(matrix._41, 1.0f);
        EXPECT_EQ(matrix._42, 2.0f);
        EXPECT_EQ(matrix._43, 3.0f);
        EXPECT_EQ(matrix._11, 1.0f);

        // Slots 1 to 4 of the effects land in the craft's table as points 0 to 3.
        CMeshObject* mesh = reinterpret_cast<CMeshObject*>(&matrix);   // only its address is kept
        device.cockpit.addEffectSlot(2, mesh);
        device.cockpit.addEffectSlot(2, mesh);
        EXPECT_EQ(ship.effectSlots[0].value, static_cast<void*>(mesh));
        EXPECT_EQ(ship.effectSlots[0].key, 2);
        EXPECT_EQ(ship.effectSlots[1].value, nullptr) << "kept once";
    }
    // A device of another kind is left alone.
    gameapp::BindCockpitHooks(nullptr);
}

// Another character's shown items keep its item effects mounted: its engine, its radar
// (whose mount effect is the item's + 500000) and the gear of position 7, each answered with
// its item record's model number.
TEST(EffectUnitWalk, AnotherCharactersShownItemsAnswerWithTheirRecordsModelNumbers)
{
    g_effectContext = EffectContext();
    gameapp::BindEffectHooks();
    ASSERT_NE(g_effectContext.hooks.shownItemEffect, nullptr);
    COtherCharacter character;
    character.info.render[kRenderEngine] = 7020010;
    character.info.render[kRenderRadar] = 7000100;
    character.info.render[kRenderPos7] = 7100200;
    EXPECT_EQ(g_effectContext.hooks.shownItemEffect(&character, 0), 0) << "no game-info cache";

    CNoInfoLock lock;
    CQuietInfoCacheHost host;
    std::vector<uint32_t> a, b, c, d;
    CInfoCache cache(lock, InfoRequestQueues{&a, &b, &c, &d}, host, ".\\");
    struct Item {
        uint32_t number;
        uint32_t model;
    } items[] = {{7020010, 7020011}, {7000100, 7000101}, {7100200, 7100201}};
    for (const Item& item : items) {
        ItemInfo record{};
        record.itemNumber = item.number;
        record.modelNumber = item.model;
        ASSERT_NE(cache.StoreItemInfo(&record, ItemInfo::kWireSize), nullptr);
    }
    const struct {
        int which;
        int32_t expected;
    } cases[] = {{0, 7020011}, {1, 7000101}, {2, 7100201}, {3, 0}, {-1, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(g_effectContext.hooks.shownItemEffect(&character, k.which), k.expected) << k.which;
    // An item the cache does not know, no item, and a unit that is no character: nothing.
    character.info.render[kRenderEngine] = 7029999;
    character.info.render[kRenderRadar] = 0;
    EXPECT_EQ(g_effectContext.hooks.shownItemEffect(&character, 0), 0);
    EXPECT_EQ(g_effectContext.hooks.shownItemEffect(&character, 1), 0);
    CMonsterUnit monster;
    EXPECT_EQ(g_effectContext.hooks.shownItemEffect(&monster, 2), 0);
    g_effectContext = EffectContext();
}
