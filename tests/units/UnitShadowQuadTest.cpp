// The other units across the device's life, as the units see it: a ground quad node per
// unit, made through the application and kept as a child so the device steps reach it,
// gone with the unit; the ground corners handed to it in an order whose strip covers the
// whole square; a character's mounts ended by a lost device and built again on restore.
// Also the late effect walk's influence rule for a character's item effects.
#include "gamedata/InfoRecords.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/SkillEffectList.h"
#include "tests/support/UnitWorldDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace unit_info_fixture;

// A quad node as the application would make it: counts the device steps that reach it.
struct QuadNode : CNodeBase {
    explicit QuadNode(CNodeBase* owner) : CNodeBase(owner) { ++live; }
    ~QuadNode() override { --live; }
    int32_t RestoreDeviceObjects() override
    {
        ++restored;
        return 0;
    }
    int32_t InvalidateDeviceObjects() override
    {
        ++invalidated;
        return 0;
    }
    int restored = 0, invalidated = 0;
    static int live;
};
int QuadNode::live = 0;

class QuadWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    const MonsterInfo* FindMonster(uint32_t n) override { return n == kMonsterNumber ? &monster : nullptr; }
    const ItemInfo* FindItem(uint32_t n) override { return n == engine.itemNumber ? &engine : nullptr; }
    int GridCellsX() override { return 10; }
    int GridCellsZ() override { return 10; }
    float GroundHeightAt(const Vec3&) override { return 20.0f; }
    float CameraGroundHeight(const Vec3&) override { return 20.0f; }
    bool MapHasTerrain() override { return true; }
    CNodeBase* MakeShadowQuad(CNodeBase* owner) override { return makeQuads ? new QuadNode(owner) : nullptr; }
    void WriteShadowQuad(CNodeBase* quad, const Vec3 (&strip)[4]) override
    {
        std::vector<Vec3>& w = written[quad];
        w.assign(strip, strip + 4);
    }

    // The distance to the map object below a point (a walking character's floor).
    float MapObjectDistanceBelow(const Vec3&) override { return objectBelow; }
    float objectBelow = 10000.0f;

    CNodeBase root;
    MonsterInfo monster = {};
    ItemInfo engine = {};
    bool makeQuads = true;
    std::map<CNodeBase*, std::vector<Vec3>> written;
};

OtherCharacterInfo Character(uint16_t index, uint8_t influence)
{
    return PilotInfo(index, 900 + index, "Vega", influence);
}

MonsterUnitInfo Monster(uint16_t index)
{
    return MonsterUnit(index);
}

// A skill list that counts the device steps reaching it.
struct CountingSkills : CSkillEffectList {
    explicit CountingSkills(CObject3D* owner) : CSkillEffectList(owner) {}
    int32_t RestoreDeviceObjects() override
    {
        steps.push_back("restore");
        return 0;
    }
    int32_t InvalidateDeviceObjects() override
    {
        steps.push_back("invalidate");
        return 0;
    }
    std::vector<std::string> steps;
};

// Twice the signed area of a triangle seen from above (x, z).
float Cross(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

class UnitShadowQuads : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "units5-quads.inf";
        ASSERT_TRUE(WriteUnitObjectInfo(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        FillScoutMonster(&world_.monster);
        world_.engine.itemNumber = 7010020;
        world_.engine.modelNumber = 7020010;
        CUnitObject::world = &world_;
        QuadNode::live = 0;
    }
    void TearDown() override
    {
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }

    CEffectManager manager_;
    QuadWorld world_;
    std::string path_;
};

TEST_F(UnitShadowQuads, EveryUnitKeepsItsQuadAsAChildThatFollowsTheDeviceAndGoesWithIt)
{
    COtherCharacter* pilot = new COtherCharacter(Character(60, 2));
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    EXPECT_EQ(QuadNode::live, 2);
    for (CUnitObject* unit : {static_cast<CUnitObject*>(pilot), static_cast<CUnitObject*>(drone)}) {
        ASSERT_NE(unit->shadowQuad, nullptr);
        EXPECT_EQ(unit->shadowQuad->parent, unit) << "made for its unit";
        bool child = false;
        for (CNodeBase* n = unit->firstChild; n != nullptr; n = n->next)
            child = child || n == unit->shadowQuad;
        EXPECT_TRUE(child);
        // A lost device releases the buffer, a restored one makes it again.
        QuadNode* quad = static_cast<QuadNode*>(unit->shadowQuad);
        unit->InvalidateDeviceObjects();
        unit->RestoreDeviceObjects();
        EXPECT_EQ(quad->invalidated, 1);
        EXPECT_EQ(quad->restored, 1);
    }
    delete pilot;
    delete drone;
    EXPECT_EQ(QuadNode::live, 0) << "the quads go with their units";

    // Where nothing draws there is no quad, and nothing is written.
    world_.makeQuads = false;
    CMonsterUnit* bare = new CMonsterUnit(Monster(10002));
    EXPECT_EQ(bare->shadowQuad, nullptr);
    bare->UpdateGroundShadow();
    EXPECT_TRUE(world_.written.empty());
    delete bare;
}

TEST_F(UnitShadowQuads, TheGroundCornersGoToTheQuadAsAStripThatCoversTheSquare)
{
    COtherCharacter* pilot = new COtherCharacter(Character(60, 2));
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    for (CUnitObject* unit : {static_cast<CUnitObject*>(pilot), static_cast<CUnitObject*>(drone)}) {
        if (unit == pilot)
            pilot->UpdateGroundShadow();
        else
            drone->UpdateGroundShadow();
        const Vec3* corners = unit == pilot ? pilot->shadowCorners : drone->shadowCorners;
        ASSERT_EQ(world_.written.count(unit->shadowQuad), 1u);
        const std::vector<Vec3>& strip = world_.written[unit->shadowQuad];
        ASSERT_EQ(strip.size(), 4u);
        const int order[4] = {3, 0, 2, 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(strip[i].x, corners[order[i]].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(strip[i].y, 20.0f) << "on the ground";
            EXPECT_FLOAT_EQ(strip[i].z, corners[order[i]].z) << "vertex " << i;
        }
        // The strip's triangles (0, 1, 2) and (1, 2, 3) share the diagonal 1-2 and lie on
        // its two sides, so together they are the whole square, not overlapping halves.
        const float first = Cross(strip[1], strip[2], strip[0]);
        const float second = Cross(strip[1], strip[2], strip[3]);
        EXPECT_LT(first * second, 0.0f);
        const float square = std::fabs(Cross(corners[0], corners[1], corners[2])) +
                             std::fabs(Cross(corners[0], corners[2], corners[3]));
        EXPECT_NEAR(std::fabs(first) + std::fabs(second), square, square * 1e-4f);
    }
    delete pilot;
    delete drone;
}

TEST_F(UnitShadowQuads, ACharacterOnFootCastsATwelveUnitSquareOntoTheObjectsBelow)
{
    COtherCharacter* walker = new COtherCharacter(Character(61, 2));
    walker->position = Vec3(100.0f, 40.0f, 100.0f);
    walker->direction = Vec3(1.0f, 0.0f, 0.0f);
    world_.objectBelow = 7.087f + 2.0f;   // a floor 2 below the feet
    walker->UpdateAvatarShadow();
    ASSERT_EQ(world_.written.count(walker->shadowQuad), 1u);
    const std::vector<Vec3>& strip = world_.written[walker->shadowQuad];
    ASSERT_EQ(strip.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Vec3& v : strip) {
        EXPECT_FLOAT_EQ(v.y, 38.0f) << "on the floor below";
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 12.0f);
    EXPECT_FLOAT_EQ(maxZ - minZ, 12.0f);
    // The strip covers the square: its two triangles lie on both sides of their diagonal.
    EXPECT_LT(Cross(strip[1], strip[2], strip[0]) * Cross(strip[1], strip[2], strip[3]), 0.0f);
    // No floor object below: the corners stay at the feet' height.
    world_.objectBelow = 10000.0f;
    walker->UpdateAvatarShadow();
    for (const Vec3& v : world_.written[walker->shadowQuad])
        EXPECT_FLOAT_EQ(v.y, 40.0f);
    delete walker;
}

TEST_F(UnitShadowQuads, ALostDeviceEndsACharactersMountsAndTheRestoreBuildsThemAgain)
{
    OtherCharacterInfo info = Character(60, 2);
    info.render[kRenderEngine] = 7010020;
    COtherCharacter* pilot = new COtherCharacter(info);
    pilot->RefreshEquipment();
    CEffectObject* const engine = pilot->Mount(kMountEngine);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->effectNumber, 7020010);

    pilot->InvalidateDeviceObjects();
    EXPECT_EQ(pilot->Mount(kMountEngine), nullptr);
    EXPECT_EQ(engine->alive, 0) << "ended in the effect list";
    pilot->RestoreDeviceObjects();
    CEffectObject* const again = pilot->Mount(kMountEngine);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->effectNumber, 7020010);
    EXPECT_EQ(again->alive, 1);
    EXPECT_EQ(pilot->equipmentBuilt, 1);
    // A second restore builds nothing more.
    pilot->RestoreDeviceObjects();
    EXPECT_EQ(pilot->Mount(kMountEngine), again);
    delete pilot;

    // A character whose equipment was never built gets none from a reset.
    COtherCharacter* bare = new COtherCharacter(info);
    bare->InvalidateDeviceObjects();
    bare->RestoreDeviceObjects();
    EXPECT_EQ(bare->Mount(kMountEngine), nullptr);
    delete bare;
}

TEST_F(UnitShadowQuads, TheRunningSkillsFollowTheUnitsDeviceAfterItsQuad)
{
    for (bool monster : {false, true}) {
        CUnitObject* unit = monster ? static_cast<CUnitObject*>(new CMonsterUnit(Monster(10001)))
                                    : static_cast<CUnitObject*>(new COtherCharacter(Character(60, 2)));
        delete unit->skillEffects;
        CountingSkills* skills = new CountingSkills(unit);
        unit->skillEffects = skills;
        QuadNode* quad = static_cast<QuadNode*>(unit->shadowQuad);
        ASSERT_NE(quad, nullptr);
        unit->InvalidateDeviceObjects();
        EXPECT_EQ(quad->invalidated, 1);
        unit->RestoreDeviceObjects();
        EXPECT_EQ(quad->restored, 1);
        EXPECT_EQ(skills->steps, (std::vector<std::string>{"invalidate", "restore"})) << (monster ? "monster" : "pilot");
        delete unit;
    }
}

TEST_F(UnitShadowQuads, ItemEffectsOfARestrictedCharacterShowOnlyToAMatchingInfluence)
{
    struct Row {
        uint8_t restricted;
        uint32_t word;
        uint8_t own, theirs;
        bool shown;
    } rows[] = {
        {0, 5, 2, 4, true},    // no restriction flag
        {1, 0, 2, 4, true},    // flag without a restriction word
        {1, 5, 2, 4, false},   // different influences
        {1, 5, 6, 4, true},    // a shared bit
        {1, 5, 1, 4, true},    // the general army matches everyone
        {1, 5, 2, 1, true},
    };
    for (const Row& row : rows) {
        COtherCharacter pilot(Character(60, row.theirs));
        pilot.influenceRestricted = row.restricted;
        pilot.restrictionWord = row.word;
        EXPECT_EQ(pilot.ItemEffectsShownTo(row.own), row.shown)
            << int(row.restricted) << " " << row.word << " " << int(row.own) << " " << int(row.theirs);
    }
}

}  // namespace
