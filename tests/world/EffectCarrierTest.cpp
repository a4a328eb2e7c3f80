// The scene's effect carriers beside effect objects: map objects by distance, event
// objects (frustum-tested in the open field's late walk), the own craft's body, skill and
// weapon sets, other units' body and skill sets, and the sun by game state, weather and map.
#include "EffectTestSupport.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectObject.h"
#include "world/Object3D.h"
#include "world/SkillEffectList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const float kZero[3] = {0.0f, 0.0f, 0.0f};

// A manager with two free effect objects: "01100001" holds a depth-tested sprite (first
// walk: deferred), "01100002" a sprite without depth test (late walk: drawn at once).
struct CarrierFixture {
    CarrierFixture()
    {
        f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
        f.AddDefinition("06500002", EffectEntry(1, SpriteBlock(0, 0, "06700001")));
        for (const char* name : {"01100001", "01100002"}) {
            CObjectInfoEntryWriter w;
            w.AddCondition(2);
            w.AddEffect(1, name[7] == '1' ? "06500001.eff" : "06500002.eff", kZero, kZero);
            f.AddObjectInfo(name, w.Build());
        }
        f.Open();
        g_effectContext = EffectContext();
        g_effectContext.elapsed = 0.06f;
        root.AddChild(new CEffectObject(1100001, 0.0f, 0.0f, 0.0f));
        root.AddChild(new CEffectObject(1100002, 0.0f, 0.0f, 0.0f));
        root.Tick();
        for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next) {
            CEffectObject* object = static_cast<CEffectObject*>(n);
            (object->effectNumber == 1100001 ? deferredSet : lateSet) = object->effectSet;
        }
    }

    // What one walk of one carrier does: deferred items of the first walk, sprites drawn
    // in the late walk, pairs handed to the translucent list.
    struct Outcome {
        size_t deferred;
        size_t lateDraws;
        size_t pairs;
        bool operator==(const Outcome& o) const
        {
            return deferred == o.deferred && lateDraws == o.lateDraws && pairs == o.pairs;
        }
    };
    template <typename Visit>
    Outcome Walk(Visit visit)
    {
        f.manager->deferred.clear();
        f.manager->effectSetList->clear();
        f.device.calls.clear();
        visit(0);
        const size_t deferred = f.manager->deferred.size();
        f.manager->deferred.clear();
        visit(1);
        return {deferred, f.device.calls.size(), f.manager->effectSetList->size()};
    }

    EffectFixture f;
    CNodeBase root;
    CBodyConditionEffectSet* deferredSet = nullptr;
    CBodyConditionEffectSet* lateSet = nullptr;
};

}  // namespace

TEST(EffectCarriers, MapObjectsShowTheirEffectsWithinTheirRadiusPlusTheViewDistance)
{
    CarrierFixture c;
    g_effectContext.camera.eye = Vec3(0.0f, 0.0f, 0.0f);
    const struct {
        float distance;
        float radius;
        size_t expected;
    } cases[] = {{100.0f, 10.0f, 1}, {2509.0f, 10.0f, 1}, {2510.0f, 10.0f, 0}, {3000.0f, 600.0f, 1}};
    for (const auto& k : cases) {
        const auto outcome = c.Walk([&](int late) {
            c.f.manager->VisitMapObjectSet(late ? c.lateSet : c.deferredSet, Vec3(0.0f, 0.0f, k.distance), k.radius,
                                           2500.0f, late);
        });
        EXPECT_EQ(outcome.deferred, k.expected) << k.distance << " / " << k.radius;
        EXPECT_EQ(outcome.lateDraws, k.expected) << k.distance << " / " << k.radius;
    }
    c.f.manager->VisitMapObjectSet(nullptr, Vec3(), 10.0f, 2500.0f, 0);  // no set: nothing
}

TEST(EffectCarriers, EventObjectsAreFrustumTestedOnlyInTheOpenFieldsLateWalk)
{
    CarrierFixture c;
    const float kOutOfView = 77.0f;  // the fake device hides spheres of this radius
    c.f.device.hiddenRadius = kOutOfView;
    const struct {
        int state;
        float radius;
        size_t late;
    } cases[] = {{7, 5.0f, 1}, {7, kOutOfView, 0}, {3, kOutOfView, 1}, {8, kOutOfView, 1}};
    for (const auto& k : cases) {
        g_effectContext.gameState = k.state;
        const auto outcome = c.Walk([&](int late) {
            c.f.manager->VisitEventObjectSet(late ? c.lateSet : c.deferredSet, Vec3(), k.radius, late);
        });
        EXPECT_EQ(outcome.deferred, 1u) << k.state << " " << k.radius << ": the first walk takes every event object";
        EXPECT_EQ(outcome.lateDraws, k.late) << k.state << " " << k.radius;
    }
}

TEST(EffectCarriers, TheOwnCraftShowsBodySkillAndWeaponSetsByItsViewAndAlpha)
{
    CarrierFixture c;
    CObject3D owner;
    CSkillEffectList skills(&owner);
    using Outcome = CarrierFixture::Outcome;
    struct Case {
        const char* what;
        bool firstPerson;
        int32_t alpha;
        bool characterMode;
        bool withSkill;
        bool withWeapon;
        Outcome expected;
    } cases[] = {
        {"body", false, 255, false, false, false, {1, 1, 0}},
        {"body in first person: late walk only", true, 255, false, false, false, {0, 1, 0}},
        {"translucent body: a pair instead of the first draw", false, 120, false, false, false, {0, 1, 1}},
        {"on foot: nothing", false, 255, true, true, true, {0, 0, 0}},
        {"body, skill and weapon", false, 255, false, true, true, {3, 3, 0}},
        {"first person keeps skill and weapon", true, 255, false, true, true, {2, 3, 0}},
    };
    for (const Case& k : cases) {
        g_effectContext.camera.firstPerson = k.firstPerson ? 1 : 0;
        const auto outcome = c.Walk([&](int late) {
            CBodyConditionEffectSet* set = late ? c.lateSet : c.deferredSet;
            OwnCraftEffectSets sets;
            sets.body = set;
            sets.alpha = k.alpha;
            sets.characterMode = k.characterMode;
            skills.entries.clear();
            if (k.withSkill) {
                skills.entries.push_back({1000, nullptr});  // a skill without a set is skipped
                skills.entries.push_back({2000, set});
            }
            sets.skills = &skills;
            if (k.withWeapon)
                sets.weapons = {nullptr, set};
            c.f.manager->VisitOwnCraftSets(sets, late);
        });
        EXPECT_TRUE(outcome == k.expected) << k.what << ": deferred " << outcome.deferred << ", late "
                                           << outcome.lateDraws << ", pairs " << outcome.pairs;
        if (k.alpha < 255 && !c.f.manager->effectSetList->empty()) {
            EXPECT_EQ(c.f.manager->effectSetList->front().first, c.deferredSet);
            EXPECT_EQ(c.f.manager->effectSetList->front().second, k.alpha);
        }
    }
    skills.entries.clear();  // the sets belong to the effect objects
}

TEST(EffectCarriers, TheSunShowsInTheFieldUnderAClearSkyOnMapsWithASun)
{
    CarrierFixture c;
    const struct {
        int state;
        int32_t weather;
        bool mapHasSun;
        bool shown;
    } cases[] = {{7, 0, true, true},  {8, 1, true, true},   {3, 0, true, false}, {9, 0, true, false},
                 {7, 2, true, false}, {7, 4, true, false},  {7, 16, true, false}, {7, 8, true, true},
                 {7, 0, false, false}};
    for (const auto& k : cases) {
        g_effectContext.gameState = k.state;
        const auto outcome = c.Walk([&](int late) {
            c.f.manager->VisitSunSet(late ? c.lateSet : c.deferredSet, k.weather, k.mapHasSun, late);
        });
        EXPECT_EQ(outcome.deferred, k.shown ? 1u : 0u) << k.state << " " << k.weather << " " << k.mapHasSun;
        EXPECT_EQ(outcome.lateDraws, k.shown ? 1u : 0u) << k.state << " " << k.weather << " " << k.mapHasSun;
    }
}

// Effect objects that are no item effects: only the own craft's mounts follow their
// owner's alpha (as a pair in the first walk); another unit's state does not hide them.
TEST(EffectCarriers, OnlyTheOwnCraftsPlainMountsFollowTheirOwnersAlpha)
{
    for (const bool ownCraft : {false, true}) {
        SCOPED_TRACE(ownCraft ? "own craft" : "other unit");
        CarrierFixture c;
        g_effectContext.hooks.unitShown = [](const CObject3D*) { return false; };
        g_effectContext.hooks.unitAlpha = [](const CObject3D*) { return int32_t(100); };
        CObject3D owner;
        owner.objectType = ownCraft ? 1 : 3;
        g_effectContext.ownCraft = ownCraft ? &owner : nullptr;
        CNodeBase root;
        c.f.manager->effectRoot = &root;
        CEffectObject* mount = new CEffectObject(&owner, 1100001, 0.0f, 0.0f, 0.0f);
        root.AddChild(mount);
        ASSERT_NE(mount->effectSet, nullptr);
        owner.mountObjects[kMountPrimary0] = mount;

        c.f.manager->effectSetList->clear();
        c.f.manager->WalkEffectObjects(0);
        EXPECT_EQ(c.f.manager->deferred.size(), ownCraft ? 0u : 1u);
        ASSERT_EQ(c.f.manager->effectSetList->size(), ownCraft ? 1u : 0u);
        if (ownCraft) {
            EXPECT_EQ(c.f.manager->effectSetList->front().second, 100);
        }
        c.f.manager->deferred.clear();
        c.f.manager->effectSetList->clear();
        c.f.manager->WalkEffectObjects(1);
        EXPECT_TRUE(c.f.manager->effectSetList->empty());

        owner.mountObjects[kMountPrimary0] = nullptr;
        c.f.manager->effectRoot = nullptr;
        g_effectContext = EffectContext();
    }
}

// Another unit: its body set, then its skills' sets; drawn while opaque, and while
// translucent each set goes to the translucent list with the unit's alpha, in that order,
// in both walks.
TEST(EffectCarriers, OtherUnitsShowTheirBodyThenSkillSetsOrHandThemOverWithTheirAlpha)
{
    CarrierFixture c;
    CObject3D owner;
    CSkillEffectList skills(&owner);
    using Outcome = CarrierFixture::Outcome;
    struct Case {
        const char* what;
        int32_t alpha;
        bool withBody;
        bool withSkills;
        Outcome expected;
    } cases[] = {
        {"body", 255, true, false, {1, 1, 0}},
        {"body and two skills", 255, true, true, {3, 3, 0}},
        {"skills without a body", 255, false, true, {2, 2, 0}},
        {"translucent: pairs instead of draws, both walks", 90, true, true, {0, 0, 6}},
        {"nothing", 255, false, false, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        const auto outcome = c.Walk([&](int late) {
            CBodyConditionEffectSet* set = late ? c.lateSet : c.deferredSet;
            skills.entries.clear();
            if (k.withSkills) {
                skills.entries.push_back({1000, set});
                skills.entries.push_back({2000, nullptr});  // a skill without a set is skipped
                skills.entries.push_back({3000, set});
            }
            c.f.manager->VisitUnitSets(k.withBody ? set : nullptr, &skills, k.alpha, late);
        });
        EXPECT_TRUE(outcome == k.expected) << k.what << ": deferred " << outcome.deferred << ", late "
                                           << outcome.lateDraws << ", pairs " << outcome.pairs;
    }
    // The translucent pairs keep the walk order and the unit's alpha.
    c.f.manager->effectSetList->clear();
    CBodyConditionEffectSet* body = c.lateSet;
    skills.entries = {{1000, c.deferredSet}};
    c.f.manager->VisitUnitSets(body, &skills, 40, 0);
    ASSERT_EQ(c.f.manager->effectSetList->size(), 2u);
    EXPECT_EQ((*c.f.manager->effectSetList)[0], std::make_pair(body, int32_t(40)));
    EXPECT_EQ((*c.f.manager->effectSetList)[1], std::make_pair(c.deferredSet, int32_t(40)));
    c.f.manager->VisitUnitSets(body, nullptr, 40, 0);   // a unit without a list: its body only
    EXPECT_EQ(c.f.manager->effectSetList->size(), 3u);
    skills.entries.clear();  // the sets belong to the effect objects
}

// The application's late pass: the translucent list's pairs drawn translucent with their
// alpha, each distinct pair once although both walks handed it over, then the deferred list.
TEST(EffectCarriers, TheLatePassDrawsEachTranslucentPairOnceThenTheDeferredList)
{
    CarrierFixture c;
    CEffectManager& m = *c.f.manager;
    const struct {
        const char* what;
        EffectSetList pairs;
        size_t draws;
    } cases[] = {
        {"one pair from each walk", {{c.deferredSet, 100}, {c.deferredSet, 100}}, 1},
        {"another alpha is another pair", {{c.deferredSet, 100}, {c.deferredSet, 50}, {c.deferredSet, 100}}, 2},
        {"effects without depth test wait for no late walk here", {{c.lateSet, 100}, {c.lateSet, 100}}, 0},
        {"nothing translucent", {}, 0},
    };
    for (const auto& k : cases) {
        *m.effectSetList = k.pairs;
        m.deferred.clear();
        c.f.device.calls.clear();
        m.RenderTranslucentSets();
        EXPECT_EQ(c.f.device.calls.size(), k.draws) << k.what;
        EXPECT_TRUE(m.deferred.empty()) << k.what << ": the deferred list is drawn and emptied";
    }
    // The record drawn last takes the pair's alpha.
    *m.effectSetList = {{c.deferredSet, 77}};
    m.RenderTranslucentSets();
    const CBodyConditionEffect* record = c.deferredSet->FindCondition(2)->effects[0];
    EXPECT_EQ(record->alpha, 77);
    m.effectSetList->clear();
}
