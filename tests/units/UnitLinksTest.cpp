// What the other units ask of the application beyond their motion: name tags and shop
// titles, the enemy flags and formation links of a new character, the monster's map
// placeholder, death path, ground shadow, water and training marker, the label point on
// the screen, and the own craft's answer to an attack aimed at it. A fake world records
// every request; models come from an object-info archive written here.

#include "core/services/ArchiveWriter.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "core/services/GameRules.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/InfoRecords.h"
#include "units/FieldDropObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/OtherUnitReports.h"
#include "world/EffectBearingObject.h"
#include "world/EffectManager.h"
#include "world/ObjectInfoFormat.h"
#include "world/SkillEffectList.h"
#include "tests/support/UnitWorldDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace unit_info_fixture;
// Exercises other characters, monsters, mines and shots by giving them a fake application to talk
// to. Units reach it through the static pointer CUnitObject::world, so the fixture installs the
// fake before a test builds a unit and removes it after the mapped units are deleted, because
// their destructors still call into it. Fields of the fake serve in both directions: a test sets
// inputs such as ground height or camera, feeds a report or ticks the unit, then reads the unit's
// state and the recorded requests. The attack tests add a table of callbacks standing in for the
// own craft.
const uint16_t kOwnIndex = 77;

// A balloon as the application would make it: what it was made with.
struct Balloon : CNodeBase {
    // The constructor and destructor keep a running count of balloons alive, so a test can tell a
    // replaced title that was freed from one that was merely unlinked from its unit.
    Balloon(std::string t, uint32_t c, std::vector<int> p) : text(std::move(t)), colour(c), params(std::move(p))
    {
        ++live;
    }
    ~Balloon() override { --live; }
    std::string text;
    uint32_t colour;
    std::vector<int> params;
    static int live;
};
int Balloon::live = 0;

// One FollowLeaderCondition call, its fields in argument order. Calls are kept in a vector, so
// comparing vectors checks their number and order as well as their values.
struct Followed {
    bool take;
    uint32_t takeLow, takeHigh;
    int throttle;
    uint32_t sendLow, sendHigh;
    bool operator==(const Followed& o) const
    {
        return take == o.take && takeLow == o.takeLow && takeHigh == o.takeHigh && throttle == o.throttle &&
               sendLow == o.sendLow && sendHigh == o.sendHigh;
    }
};

// The fake world. Answers the tests vary are public fields and the rest are constants; the
// recording methods append to vectors or counters that add up until a test clears them, which is
// why several tests clear a log before the step they examine.
class LinkWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return kOwnIndex; }
    uint8_t OwnInfluence() override { return 2; }
    Vec3 OwnPosition() override { return ownPosition; }
    // The level that monster tags are coloured against: a level 15 monster is five above it, a
    // level 3 monster seven below.
    int OwnLevel() override { return 10; }
    uint32_t OwnEnemyFlags() override { return ownEnemyFlags; }
    // Clears the lock-on only if it is held on this very unit, so a unit that sinks or leaves does
    // not cost the craft its lock on another one.
    void ForgetLockOn(CNodeBase* unit) override
    {
        if (lockOn == unit)
            lockOn = nullptr;
    }
    CNodeBase* OwnLockOnTarget() override { return lockOn; }
    // Hands out the address of the world's own record, so a test can edit it (the level, for
    // instance) and have the next LoadModel see the change. Any other number gives null, the case
    // of a monster without a record.
    const MonsterInfo* FindMonster(uint32_t n) override { return n == kMonsterNumber ? &monster : nullptr; }
    int GridCellsX() override { return 10; }
    int GridCellsZ() override { return 10; }
    // Both ground queries read the same field and ignore the position: the ground is flat, and one
    // assignment moves it for every caller.
    float GroundHeightAt(const Vec3&) override { return ground; }
    float CameraGroundHeight(const Vec3&) override { return ground; }
    bool IsTrainingMap() override { return training; }
    Vec3 CameraPosition() override { return camera; }
    void AddMessage(const char* text, uint32_t) override { messages.push_back(text); }

    // Ignores the parent it is given and links nothing. A balloon therefore turns up among a
    // unit's children only if the unit code attached it. The params follow the argument order
    // font, width, height, wrap, framed, flags, so {9, 256, 32, 0, 0, 0} is font 9 in a 256 by 32
    // box.
    CNodeBase* MakeTextBalloon(CNodeBase*, const char* text, uint32_t colour, int font, int w, int h, int wrap,
                               int framed, int flags) override
    {
        return new Balloon(text, colour, {font, w, h, wrap, framed, flags});
    }
    // A projection simple enough to check by hand: (100, 50, 100) lands on (200, 150). The factors
    // differ so that swapped axes would show, z has no influence, and the fixed depth of 10 lets a
    // test tell a projected unit from one whose depth is still 0.
    bool WorldToScreen(const Vec3& p, float* x, float* y, float* depth) override
    {
        *x = p.x * 2.0f;
        *y = p.y * 3.0f;
        *depth = 10.0f;
        return true;
    }
    void BackBufferSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    float AvatarModelHeight(int32_t) override { return eyeHeight; }
    // One flag answers for every position, so switching it on puts the whole map over water.
    bool IsPositionBlocked(const Vec3&) override { return water; }
    bool EventObjectNear(const Vec3&, float radius) override
    {
        eventRadius = radius;
        return eventNear;
    }
    // Distance from the given point down to a flat top: from height 50 to a top at 47.5 it is 2.5.
    // A top at or below -1.0e8, as the default is, counts as no object and gives 10000, a drop too
    // long for a walker to be set down on.
    float MapObjectDistanceBelow(const Vec3& from) override { return objectTop > -1.0e8f ? from.y - objectTop : 10000.0f; }
    float WaterLevel() override { return waterLevel; }
    bool MapHasTerrain() override { return terrain; }
    int ShadowOption() override { return shadowWord; }
    void AddShadowUnit(CNodeBase* unit) override { shadowed.push_back(unit); }
    CNodeBase* OwnCandidateTarget() override { return candidate; }
    // Keeps each request's number and shown flag, but only the latest position, so the position
    // has to be checked before another placeholder call overwrites it.
    void SetMapPlaceholderShown(CNodeBase* unit, uint32_t number, const Vec3& at, int shown) override
    {
        placeholders.push_back({number, shown});
        placeholderAt = at;
        (void)unit;
    }
    // Records the number before answering, so a refused path is logged too. Whether the path was
    // really taken shows in the unit's skillPathNumber, not in this list.
    bool StartSkillPath(CNodeBase*, uint32_t number) override
    {
        paths.push_back(number);
        return pathsExist;
    }
    bool IsFightOpponent(uint32_t number) override { return number == fightOpponent; }
    bool IsBrigadeWarOpponent(uint32_t brigade) override { return brigade == warBrigade; }
    bool IsFormationLeader(uint32_t number) override { return number == leader; }
    void FormationMemberGone(uint32_t number) override { gone.push_back(number); }
    // Zero means not a member. The link given to a member needs more than 32 bits, so a unit that
    // stored it in a narrower field would fail the comparison.
    uint64_t LinkFormationMember(uint32_t number) override
    {
        if (number != member)
            return 0;
        linked.push_back(number);
        return 0x1234567890ull;
    }
    // The question by client index compares with flyingIndex directly, while the one by character
    // number also needs flyingIndex to be nonzero, so that a member is not taken as flying when
    // nobody is.
    bool IsFlyingFormationMemberAt(uint16_t index) override { return index == flyingIndex; }
    bool IsFlyingFormationMember(uint32_t number) override { return flyingIndex != 0 && number == member; }
    void FollowLeaderCondition(bool take, uint32_t tl, uint32_t th, int throttle, uint32_t sl, uint32_t sh) override
    {
        followed.push_back({take, tl, th, throttle, sl, sh});
    }
    void LeaveFormationFlight(bool land) override { left.push_back(land); }
    void CountNearOwnCraft(bool monster) override { ++(monster ? nearMonsters : nearUnits); }

    CNodeBase root;
    float dt = 0.1f;
    Vec3 ownPosition;
    uint32_t ownEnemyFlags = 0;
    CNodeBase* lockOn = nullptr;
    MonsterInfo monster = {};
    // Ground, map objects and water all start far below the units, so a unit's height comes from
    // its report until a test raises one of them.
    float ground = -1000.0f;
    bool training = false;
    Vec3 camera;
    std::vector<std::string> messages;
    float eyeHeight = 0.0f;
    bool water = false;
    bool eventNear = false;
    float eventRadius = 0.0f;
    float objectTop = -1.0e9f;
    float waterLevel = -1.0e9f;
    bool terrain = true;
    int shadowWord = 0;
    std::vector<CNodeBase*> shadowed;
    CNodeBase* candidate = nullptr;
    std::vector<std::pair<uint32_t, int>> placeholders;
    Vec3 placeholderAt;
    std::vector<uint32_t> paths;
    bool pathsExist = true;
    uint32_t fightOpponent = 0, warBrigade = 0, leader = 0, member = 0;
    std::vector<uint32_t> linked;     // members whose record was pointed at their unit
    int nearMonsters = 0, nearUnits = 0;
    uint16_t flyingIndex = 0;         // the unit of a member flying in formation
    std::vector<uint32_t> gone;
    std::vector<Followed> followed;
    std::vector<bool> left;
};

// A character whose name and brigade are fixed, so that the index and number alone tell two apart.
// Brigade 4400 is the one the enemy flag cases declare war on, or miss by one with 4401.
OtherCharacterInfo Character(uint16_t index, uint32_t number)
{
    OtherCharacterInfo info = PilotInfo(index, number, "Vega", 2);
    info.brigadeNumber = 4400;
    return info;
}

MonsterUnitInfo Monster(uint16_t index)
{
    return MonsterUnit(index);
}

class UnitLinks : public ::testing::Test {
protected:
    // The object-info archive must be written and loaded, and the monster record filled, before a
    // test creates a unit, since units take their model and name from them while being built. The
    // ASSERTs end the setup at once if the archive fails.
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "units4-links.inf";
        ASSERT_TRUE(WriteUnitObjectInfo(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        FillScoutMonster(&world_.monster);
        std::strcpy(world_.monster.name, "Scout Drone");
        CUnitObject::world = &world_;
        maps_.characters = &characters_;
        maps_.monsters = &monsters_;
    }
    // The units go first and the world pointer last: a dying monster asks for its placeholder back
    // and a linked character reports to the formation, both through the world. A unit that a test
    // deletes itself must also be erased from its map, or it would be deleted here a second time.
    void TearDown() override
    {
        for (auto& c : characters_)
            delete c.second;
        for (auto& m : monsters_)
            delete m.second;
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }
    // Goes through the same entry for new and known characters, so a second Add with the same
    // index updates the unit and returns the same pointer. The count comes first because
    // operator[] on a missing index would insert a null entry into the map.
    COtherCharacter* Add(const OtherCharacterInfo& info)
    {
        AddOrUpdateOtherCharacter(maps_, info);
        return characters_.count(info.clientIndex) ? characters_[info.clientIndex] : nullptr;
    }
    // Walks the unit's child list and keeps the balloons; other children, such as effects, fail
    // the dynamic_cast and are skipped.
    static std::vector<Balloon*> Tags(CNodeBase& unit)
    {
        std::vector<Balloon*> out;
        for (CNodeBase* n = unit.firstChild; n != nullptr; n = n->next)
            if (Balloon* b = dynamic_cast<Balloon*>(n))
                out.push_back(b);
        return out;
    }

    CEffectManager manager_;
    LinkWorld world_;
    std::string path_;
    std::map<int, COtherCharacter*> characters_;
    std::map<int, CMonsterUnit*> monsters_;
    // Holds pointers to the two maps above, not copies, so units that a test puts straight into a
    // map are found by the message functions as well.
    UnitMaps maps_;
};

TEST_F(UnitLinks, CharactersCarryTheirNameWhiteOrGreenAndShopTitlesInTheirOwnBalloon)
{
    COtherCharacter* pilot = Add(Character(60, 3101));
    ASSERT_NE(pilot, nullptr);
    std::vector<Balloon*> tags = Tags(*pilot);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(pilot->nameTag, tags[0]);
    EXPECT_EQ(tags[0]->text, "Vega");
    EXPECT_EQ(tags[0]->colour, 0xFFFFFFu);
    EXPECT_EQ(tags[0]->params, (std::vector<int>{9, 256, 32, 0, 0, 0}));

    // Flag 1 alone turns the tag from white to green; unitType stays 0.
    OtherCharacterInfo plain = Character(61, 3102);
    plain.flags = 1;
    COtherCharacter* plainUnit = Add(plain);
    ASSERT_NE(plainUnit, nullptr);
    ASSERT_NE(plainUnit->nameTag, nullptr);
    EXPECT_EQ(static_cast<Balloon*>(plainUnit->nameTag)->colour, 0x00FF00u);
    EXPECT_EQ(plainUnit->unitType, 0);

    // An update of the same character keeps its one tag.
    Add(Character(60, 3101));
    EXPECT_EQ(Tags(*pilot).size(), 1u);

    // Titles: sell and buy in their colours and balloon parameters; a clear frees it.
    const int before = Balloon::live;
    // The first argument selects the kind of title: 1 gives the [WTS] prefix, 2 the [WTB] prefix
    // with another colour.
    pilot->SetBazaarTitle(1, "laser", 5);
    ASSERT_NE(pilot->titleBalloon, nullptr);
    Balloon* title = static_cast<Balloon*>(pilot->titleBalloon);
    EXPECT_EQ(title->text, "[WTS] laser");
    EXPECT_EQ(title->colour, 0xFF00u);
    EXPECT_EQ(title->params, (std::vector<int>{11, 500, 32, 240, 1, 1}));
    pilot->SetBazaarTitle(2, "armour", 6);
    EXPECT_EQ(static_cast<Balloon*>(pilot->titleBalloon)->text, "[WTB] armour");
    EXPECT_EQ(static_cast<Balloon*>(pilot->titleBalloon)->colour, 0xA8FFu);
    EXPECT_EQ(Balloon::live, before + 1) << "the earlier title was freed";
    pilot->ClearBazaarTitle();
    EXPECT_EQ(pilot->titleBalloon, nullptr);
    EXPECT_EQ(Balloon::live, before);
}

TEST_F(UnitLinks, MonstersCarryTheirNameInTheLevelColourAndAReloadReplacesIt)
{
    // Level 15 against the own 10: five above, the pale blue tag.
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    ASSERT_NE(drone->nameTag, nullptr);
    EXPECT_EQ(static_cast<Balloon*>(drone->nameTag)->text, "Scout Drone");
    EXPECT_EQ(static_cast<Balloon*>(drone->nameTag)->colour, 0xC8C8FFu);
    EXPECT_EQ(static_cast<Balloon*>(drone->nameTag)->params, (std::vector<int>{9, 256, 32, 0, 0, 0}));
    // The edit reaches the monster only on reload. LoadModel has to drop the old tag before making
    // the new one, or two balloons would hang on the unit.
    world_.monster.level = 3;   // seven below
    drone->LoadModel();
    ASSERT_EQ(Tags(*drone).size(), 1u);
    EXPECT_EQ(static_cast<Balloon*>(drone->nameTag)->colour, 0xFF4040u);

    // Without a record there is no tag.
    MonsterUnitInfo unknown = Monster(10002);
    unknown.monsterNumber = 2999999;
    // Lives on the stack and stays out of the map. It is destroyed when the test body ends, while
    // the world is still installed, and TearDown does not touch it.
    CMonsterUnit stranger(unknown);
    EXPECT_EQ(stranger.nameTag, nullptr);
}

// A flag is passed on only when the own craft carries it and the world confirms this character as
// the opponent for it. With own flags 2 and opponent 9999, character 3101 fails the fight question
// and gets 0; with 6 and both answers true it gets 2 + 4 = 6. The check masks with 6 to leave
// other bits out.
TEST_F(UnitLinks, EnemyFlagsAtCreationFollowTheOwnFlags)
{
    struct Case {
        uint32_t own;
        uint32_t opponent, war;
        uint32_t expected;
    } cases[] = {
        {0, 3101, 4400, 0},   // the own craft fights nobody
        {2, 3101, 0, 2},      // formation fight opponent
        {2, 9999, 0, 0},      // a fight, but not against this one
        {4, 0, 4400, 4},      // brigade war against its brigade
        {6, 3101, 4400, 6},
        {4, 0, 4401, 0},
    };
    uint16_t index = 60;
    for (const Case& c : cases) {
        world_.ownEnemyFlags = c.own;
        world_.fightOpponent = c.opponent;
        world_.warBrigade = c.war;
        COtherCharacter* unit = Add(Character(index, 3101));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->enemyFlags & 6u, c.expected) << "own " << c.own << " opponent " << c.opponent;
        // A fresh index for each case makes Add build a new unit. Reusing one would update the
        // existing unit, and the flags set at creation would not be put to the test.
        ++index;
    }
}

TEST_F(UnitLinks, TheOwnCraftFollowsItsLeadersPoseAndLeavesWhenItFalls)
{
    world_.member = world_.leader = 3101;
    COtherCharacter* leader = Add(Character(60, 3101));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->formationLink, 0x1234567890ull);
    // Drops whatever creating the leader may have recorded, so the expected lists hold only the
    // conditions reported below.
    world_.followed.clear();
    world_.left.clear();

    // What is passed on carries the leader's bits with 0x1 added and 0x2 removed: 0x80 becomes
    // 0x81, 0x200 becomes 0x201, and 0x2 with high word 0x400 becomes 0x1 with 0x400. The take
    // part is separate: it holds 0x80 or the high 0x400, and for 0x200 nothing is taken while the
    // throttle is 2.
    leader->OnBodyConditionChanged(0x80, 0);
    leader->OnBodyConditionChanged(0x200, 0);
    leader->OnBodyConditionChanged(0x2, 0x400);
    EXPECT_EQ(world_.followed, (std::vector<Followed>{{true, 0x80, 0, 1, 0x81, 0},
                                                      {false, 0, 0, 2, 0x201, 0},
                                                      {true, 0, 0x400, -1, 0x1, 0x400}}));
    // 0x100 with 0x2 reported: 0x1 added, 0x2 removed.
    world_.followed.clear();
    leader->OnBodyConditionChanged(0x102, 0);
    ASSERT_EQ(world_.followed.size(), 1u);
    EXPECT_EQ(world_.followed[0].sendLow, 0x101u);
    EXPECT_TRUE(world_.left.empty());
    // The leader lands: the own craft leaves formation flight and lands after it.
    leader->OnBodyConditionChanged(0x40, 0);
    EXPECT_EQ(world_.left, std::vector<bool>{true});
    // The leader is shot down: the own craft leaves formation flight.
    leader->OnBodyConditionChanged(0x8, 0);
    // The log was not cleared in between, so the second entry is the new one: true asked the craft
    // to land after its leader, false only to leave the flight.
    EXPECT_EQ(world_.left, (std::vector<bool>{true, false}));
    EXPECT_EQ(leader->state, 2);

    // A member that is not the leader moves the own craft not at all.
    world_.member = 3102;
    COtherCharacter* wingman = Add(Character(61, 3102));
    ASSERT_NE(wingman, nullptr);
    world_.followed.clear();
    wingman->OnBodyConditionChanged(0x80, 0);
    EXPECT_TRUE(world_.followed.empty());

    // Going, a linked unit tells the formation; an unlinked one does not.
    COtherCharacter* stranger = Add(Character(62, 3103));
    // Deleted and erased by hand so that the destructor's report can be checked before TearDown.
    // The stranger was never linked and leaves the log empty; the linked wingman then adds its
    // number.
    delete stranger;
    characters_.erase(62);
    EXPECT_TRUE(world_.gone.empty());
    delete wingman;
    characters_.erase(61);
    EXPECT_EQ(world_.gone, std::vector<uint32_t>{3102});
}

// While the world knows no member, the first Add leaves the link at 0 and records nothing. Once
// 3102 is a member, the second Add links the same unit, which is why the list holds one entry and
// not two.
TEST_F(UnitLinks, EveryInformationLinksAMemberAndItsMovesInFormationFlightAreLeftToTheFormation)
{
    // Known before it joined the formation: a later information message links it.
    COtherCharacter* wingman = Add(Character(61, 3102));
    ASSERT_NE(wingman, nullptr);
    EXPECT_EQ(wingman->formationLink, 0u);
    world_.member = 3102;
    EXPECT_EQ(Add(Character(61, 3102)), wingman);
    EXPECT_EQ(wingman->formationLink, 0x1234567890ull);
    EXPECT_EQ(world_.linked, std::vector<uint32_t>{3102});

    // Sends a complete move report through the maps, as a message would arrive. Only x varies, so
    // one coordinate tells whether the report was applied.
    auto move = [&](int16_t x) {
        MoveInfo report = {};
        report.clientIndex = 61;
        report.position[0] = x;
        report.position[1] = 60;
        report.position[2] = 500;
        report.forward[2] = 1000;
        report.up[1] = 1000;
        ApplyOtherMove(maps_, report);
    };
    // Flying in formation, its reports are not applied: the formation flight places it.
    world_.flyingIndex = 61;
    const Vec3 before = wingman->motion.reportedPosition;
    move(500);
    EXPECT_EQ(wingman->motion.reportedPosition.x, before.x);
    // The formation sets it on its slot with the leader's heading; its frames keep it there
    // (no velocity of its last reports, no turn) and its silence clock starts again, so a
    // member flying in formation for minutes is neither asked about nor removed.
    const Vec3 slot(640.0f, 70.0f, 515.0f);
    // At 0.1 per frame, 200 frames make 20 units of time without an applied report. The unit is
    // placed before each Tick, so the exact slot position afterwards shows that Tick did not move
    // it, and the timer still above 1.5 shows that placing it had restarted the clock.
    for (int i = 0; i < 200; ++i) {
        wingman->PlaceInFormationSlot(slot, Vec3(1, 0, 0), Vec3(0, 1, 0), 2.0f);
        wingman->Tick();
        ASSERT_TRUE(wingman->alive) << "frame " << i;
    }
    EXPECT_EQ(wingman->position.x, slot.x);
    EXPECT_EQ(wingman->position.y, slot.y);
    EXPECT_EQ(wingman->position.z, slot.z);
    EXPECT_NEAR(wingman->direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(wingman->up.y, 1.0f, 1e-5f);
    EXPECT_GT(wingman->motion.moveTimer, 1.5f);
    // Out of formation flight they are.
    world_.flyingIndex = 0;
    move(520);
    EXPECT_EQ(wingman->motion.reportedPosition.x, 520.0f);
}

TEST_F(UnitLinks, ACharactersCountdownRunsWithItsTickAndAnnouncesThroughTheWorld)
{
    COtherCharacter* unit = Add(Character(60, 3101));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->attackCountdown, nullptr);
    // The countdown stands still until running is set. Two ticks of 0.5 then take exactly 1.0 off
    // it.
    unit->attackCountdown->running = 1;
    const float start = unit->attackCountdown->remaining;
    world_.dt = 0.5f;
    unit->Tick();
    unit->Tick();
    EXPECT_NEAR(unit->attackCountdown->remaining, start - 1.0f, 1e-4f);
    EXPECT_FALSE(world_.messages.empty()) << "the last ten seconds are announced";
}

// Depth serves as the sign of a projection: the fake world gives 10, so a depth still at 0 means
// the label was not projected.
TEST_F(UnitLinks, TheLabelPointIsProjectedOnceTheFirstMoveArrived)
{
    COtherCharacter* unit = Add(Character(60, 3101));
    ASSERT_NE(unit, nullptr);
    unit->Tick();
    EXPECT_EQ(unit->screenDepth, 0.0f) << "no label before the first move";
    MoveInfo move = {};
    move.clientIndex = 60;
    move.position[0] = 100;
    move.position[1] = 50;
    move.position[2] = 100;
    move.forward[2] = 1000;
    move.up[1] = 1000;
    unit->ApplyMove(move);
    // With no time passing, Tick leaves the position where it is, and the label can be compared
    // with the position read afterwards.
    world_.dt = 0.0f;
    unit->Tick();
    EXPECT_FLOAT_EQ(unit->screenX, unit->position.x * 2.0f);
    EXPECT_FLOAT_EQ(unit->screenY, unit->position.y * 3.0f);
    EXPECT_GT(unit->screenDepth, 0.0f);
    // A walking character's label stands at its eye height plus 1.
    move.characterMode = 1;
    // Eye height 6 plus 1 raises the label by 7 before the projection multiplies by 3. The height
    // counts because the same report now says the character walks.
    world_.eyeHeight = 6.0f;
    unit->ApplyMove(move);
    unit->Tick();
    EXPECT_FLOAT_EQ(unit->screenY, (unit->position.y + 7.0f) * 3.0f);

    // Monsters project their position every tick.
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    drone->Tick();
    EXPECT_FLOAT_EQ(drone->screenX, drone->position.x * 2.0f);
}

// Creating the monster hides its placeholder (shown 0) and deleting it shows the placeholder again
// (shown 1), so the two calls frame its life. This drone is not in the map and must be deleted
// here.
TEST_F(UnitLinks, AMonstersPlaceholderHidesWhileItLivesAndItsFallTakesTheDeathPath)
{
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    ASSERT_EQ(world_.placeholders.size(), 1u);
    EXPECT_EQ(world_.placeholders[0], (std::pair<uint32_t, int>{90000000 + kMonsterNumber, 0}));
    EXPECT_FLOAT_EQ(world_.placeholderAt.x, 200.0f);

    // Killed without the fade bit: the fall starts on the death path.
    drone->OnBodyConditionChanged(0x8, 0);
    EXPECT_EQ(drone->state, 2);
    EXPECT_EQ(world_.paths, std::vector<uint32_t>{1000001});
    EXPECT_EQ(drone->skillPathNumber, 1000001u);
    delete drone;
    ASSERT_EQ(world_.placeholders.size(), 2u);
    EXPECT_EQ(world_.placeholders[1], (std::pair<uint32_t, int>{90000000 + kMonsterNumber, 1}));

    // Killed with the fade bit: no path; without a cinema entry the monster just falls.
    CMonsterUnit fader(Monster(10002));
    // 0x1008 is the kill bit 0x8 together with the fade bit 0x1000. It leads to state 7 instead of
    // 2, and the path log stays at the one entry of the first drone.
    fader.OnBodyConditionChanged(0x1008, 0);
    EXPECT_EQ(fader.state, 7);
    EXPECT_EQ(world_.paths.size(), 1u);
    // The world now refuses the path. The request is still made and logged, but the monster keeps
    // skillPathNumber 0 and falls without one.
    world_.pathsExist = false;
    CMonsterUnit faller(Monster(10003));
    faller.OnBodyConditionChanged(0x8, 0);
    EXPECT_EQ(faller.skillPathNumber, 0u);
}

// Steps one drone through changing surroundings. Each Tick works out shadow and water afresh, so
// the blocks depend on the settings left by earlier ones, and a value that is not restored carries
// over.
TEST_F(UnitLinks, GroundShadowsWaterAndTheSunkenMonster)
{
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    world_.ground = 20.0f;
    world_.camera = Vec3(200.0f, 150.0f, 100.0f);

    // No shadow with option word 4 at 0.
    drone->Tick();
    EXPECT_EQ(drone->shadowVisible, 0);
    EXPECT_TRUE(world_.shadowed.empty());
    // Within word 4 x 111.1 of the camera: the four corners lie on the ground around it.
    world_.shadowWord = 3;
    drone->Tick();
    EXPECT_EQ(drone->shadowVisible, 1);
    EXPECT_EQ(world_.shadowed, std::vector<CNodeBase*>{drone});
    for (const Vec3& corner : drone->shadowCorners) {
        EXPECT_FLOAT_EQ(corner.y, 20.0f);
        // The corners form a square reaching 10 to each side of the drone, so each lies 10 x
        // sqrt(2), about 14.14, from its centre.
        EXPECT_NEAR(std::hypot(corner.x - drone->position.x, corner.z - drone->position.z), 10.0f * std::sqrt(2.0f),
                    1e-3f);
    }
    // Beyond the distance: none.
    world_.shadowWord = 1;
    world_.camera = Vec3(200.0f, 150.0f, -500.0f);
    drone->Tick();
    EXPECT_EQ(drone->shadowVisible, 0);

    // Over water the shadow lies on the water and a unit below it is under water.
    world_.shadowWord = 3;
    world_.camera = Vec3(200.0f, 150.0f, 100.0f);
    world_.water = true;
    // The drone flies at height 80, below a surface at 120, so it counts as under water and the
    // corners rise from the ground at 20 to the water.
    world_.waterLevel = 120.0f;
    drone->Tick();
    EXPECT_EQ(drone->underWater, 1);
    EXPECT_EQ(drone->shadowVisible, 1);
    for (const Vec3& corner : drone->shadowCorners)
        EXPECT_FLOAT_EQ(corner.y, 120.0f);
    world_.water = false;
    drone->Tick();
    EXPECT_EQ(drone->underWater, 0);

    // Sunk below the ground by more than its radius while locked on: the lock-on and the
    // shadow go.
    world_.ground = 200.0f;
    world_.lockOn = drone;
    drone->Tick();
    EXPECT_EQ(world_.lockOn, nullptr);
    EXPECT_EQ(drone->shadowVisible, 0);

    // Maps without terrain draw no monster shadows.
    world_.ground = 20.0f;
    world_.terrain = false;
    drone->Tick();
    drone->UpdateGroundShadow();
    EXPECT_EQ(drone->shadowVisible, 0);

    // A character's shadow and water test likewise.
    world_.terrain = true;
    COtherCharacter* pilot = Add(Character(60, 3101));
    ASSERT_NE(pilot, nullptr);
    // The drone's ticks have filled the list. Emptied, it shows that one pilot tick adds the pilot
    // exactly once.
    world_.shadowed.clear();
    pilot->Tick();
    EXPECT_EQ(pilot->shadowVisible, 1);
    EXPECT_EQ(world_.shadowed, std::vector<CNodeBase*>{pilot});
    for (const Vec3& corner : pilot->shadowCorners)
        EXPECT_FLOAT_EQ(corner.y, 20.0f);
}

// The limits are taken from both sides: 29 and 31 around the drone's 10 + 20 = 30, 49 and 51
// around the pilot's 50. Both units tick in every case, so a count on the wrong counter would show
// too.
TEST_F(UnitLinks, UnitsNearTheOwnCraftCountThemselvesOnItEveryStep)
{
    // The drone (radius 10, at 200, 80, 200) is near within its radius + 20, a pilot
    // (at 100, 50, 100) within 50.
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    COtherCharacter* pilot = Add(Character(60, 3101));
    ASSERT_NE(pilot, nullptr);
    struct Case {
        Vec3 own;
        int monsters, units;
    } cases[] = {
        {Vec3(200, 80, 229), 1, 0},   // 29 from the drone
        {Vec3(200, 80, 231), 0, 0},   // 31: too far
        {Vec3(100, 50, 149), 0, 1},   // 49 from the pilot
        {Vec3(100, 50, 151), 0, 0},
    };
    for (const Case& c : cases) {
        world_.ownPosition = c.own;
        world_.nearMonsters = world_.nearUnits = 0;
        drone->Tick();
        pilot->Tick();
        EXPECT_EQ(world_.nearMonsters, c.monsters) << c.own.x << "," << c.own.z;
        EXPECT_EQ(world_.nearUnits, c.units) << c.own.x << "," << c.own.z;
    }
    // Each step counts again: two steps near, two counts.
    world_.ownPosition = Vec3(200, 80, 220);
    world_.nearMonsters = 0;
    drone->Tick();
    drone->Tick();
    EXPECT_EQ(world_.nearMonsters, 2);
}

TEST_F(UnitLinks, AWalkingCharacterStandsOnTheMapObjectBelowItAwayFromEvents)
{
    OtherCharacterInfo info = Character(60, 3101);
    info.characterMode = 1;
    COtherCharacter* walker = Add(info);
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->characterMode, 1);
    // Without elapsed time no motion changes the height, so any change comes from the map object
    // below.
    world_.dt = 0.0f;
    // No object below: the height stays.
    walker->Tick();
    EXPECT_FLOAT_EQ(walker->position.y, 50.0f);
    // A roof below: the avatar stands on it, and casts its shadow with option word 4.
    world_.objectTop = 47.5f;
    world_.shadowWord = 2;
    walker->Tick();
    EXPECT_FLOAT_EQ(walker->position.y, 47.5f);
    EXPECT_EQ(world_.eventRadius, 14.0f);
    EXPECT_EQ(walker->shadowVisible, 1);
    // Beside an event object the map objects do not carry it.
    world_.objectTop = 40.0f;
    world_.eventNear = true;
    walker->Tick();
    EXPECT_FLOAT_EQ(walker->position.y, 47.5f);
}

// Two bits report the marker, 0x4000000 for on and 0x8000000 for off, and 0xC000000 masks both.
// Neither is set off the training map, even for the candidate; on it exactly one is set, and
// losing the candidate swaps them.
TEST_F(UnitLinks, TheTrainingMapMarksTheCandidateTarget)
{
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    ASSERT_NE(drone->effectSet, nullptr);
    drone->Tick();
    EXPECT_EQ(drone->effectSet->mask & 0xC000000u, 0u) << "no marker off the training map";
    world_.candidate = drone;
    drone->Tick();
    EXPECT_EQ(drone->effectSet->mask & 0xC000000u, 0u);

    world_.training = true;
    drone->Tick();
    EXPECT_EQ(MaskLow(drone->effectSet->mask) & 0xC000000u, 0x4000000u) << "marker on";
    world_.candidate = nullptr;
    drone->Tick();
    EXPECT_EQ(MaskLow(drone->effectSet->mask) & 0xC000000u, 0x8000000u) << "marker off";
}

// ---- The own craft's answer to an attack aimed at it ----

struct OwnShip {
    // The answers installed below are lambdas without captures, so they find the running test's
    // state through this static pointer.
    static OwnShip* current;
    // Only the address matters: it is the identity of the own craft that a shot's target is
    // compared with.
    int craft = 0;
    CObject3D* lockOn = nullptr;
    int visibility = 0;
    bool pk = false;
    int stopped = 0;
    std::vector<std::pair<int, int>> sounds;
};
OwnShip* OwnShip::current = nullptr;

class OwnCraftAttacks : public UnitLinks {
protected:
    // The callbacks read OwnShip::current whenever they are called, so it is set before the table
    // is filled. TearDown goes the other way: the table is reset to its defaults before the
    // pointer is cleared and the units are deleted, so nothing calls an answer without its state.
    void SetUp() override
    {
        UnitLinks::SetUp();
        OwnShip::current = &own_;
        OwnShipAttackAnswers& a = CEffectBearingObject::ownShip;
        a.ownCraft = [] { return static_cast<const void*>(&OwnShip::current->craft); };
        a.hasLockOnTarget = [] { return OwnShip::current->lockOn != nullptr; };
        a.visibility = [] { return OwnShip::current->visibility; };
        a.isPkMap = [] { return OwnShip::current->pk; };
        a.setLockOnTarget = [](CObject3D* attacker) { OwnShip::current->lockOn = attacker; };
        a.stopAttackCountdown = [] { ++OwnShip::current->stopped; };
        a.playSound = [](int n, int positional) { OwnShip::current->sounds.push_back({n, positional}); };
    }
    void TearDown() override
    {
        CEffectBearingObject::ownShip = OwnShipAttackAnswers();
        OwnShip::current = nullptr;
        UnitLinks::TearDown();
    }
    // Points at a plain int, not an object, so the result may be compared as an address but not
    // used as a CObject3D.
    CObject3D* OwnTarget() { return reinterpret_cast<CObject3D*>(&own_.craft); }
    OwnShip own_;
};

// An answer needs all of these: the shot is aimed at the own craft, no lock-on is held, visibility
// is not 1, and either the map is a combat map or the attacker carries enemy flag 16. Each
// refusing case breaks one condition. An answer does three things together: it locks on, stops the
// countdown and plays sound 36.
TEST_F(OwnCraftAttacks, AnAttackerBecomesTheLockOnTargetOnlyWhenTheRulesAllow)
{
    struct Case {
        const char* what;
        bool atOwn;
        bool hasLockOn;
        int visibility;
        bool pk;
        uint32_t ownerBits;
        bool answers;
    } cases[] = {
        {"enemy attacker", true, false, 0, false, 16, true},
        {"combat map, no relation", true, false, 0, true, 0, true},
        {"no relation, no combat map", true, false, 0, false, 0, false},
        {"already locked on", true, true, 0, false, 16, false},
        {"the own craft cannot be seen", true, false, 1, false, 16, false},
        {"other visibility", true, false, 2, false, 16, true},
        {"aimed elsewhere", false, false, 0, true, 16, false},
    };
    for (const Case& c : cases) {
        // Overwrites the state in place. The object keeps its address, so OwnShip::current and the
        // callbacks stay valid for the next case.
        own_ = OwnShip();
        CUnitObject other;
        own_.lockOn = c.hasLockOn ? &other : nullptr;
        own_.visibility = c.visibility;
        own_.pk = c.pk;
        CUnitObject attacker;
        attacker.SetEnemyFlag(c.ownerBits, 1);
        CEffectBearingObject shot;
        shot.owner = &attacker;
        CUnitObject elsewhere;
        shot.target = c.atOwn ? OwnTarget() : &elsewhere;
        shot.NoteAttackOnOwnShip();
        if (c.answers) {
            EXPECT_EQ(own_.lockOn, &attacker) << c.what;
            EXPECT_EQ(own_.stopped, 1) << c.what;
            EXPECT_EQ(own_.sounds, (std::vector<std::pair<int, int>>{{36, 0}})) << c.what;
        } else {
            EXPECT_EQ(own_.lockOn, c.hasLockOn ? &other : nullptr) << c.what;
            EXPECT_EQ(own_.stopped, 0) << c.what;
            EXPECT_TRUE(own_.sounds.empty()) << c.what;
        }
    }
}

TEST_F(OwnCraftAttacks, AMineDroppedOnTheOwnCraftLocksOnItsOwner)
{
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    MineDropBody body = {};
    body.ownerIndex = 10001;
    body.targetIndex = kOwnIndex;
    body.uniqueNumber = 5;
    // Constructing the mine is enough to trigger the answer; no Tick is needed. The attacker is
    // found from ownerIndex in the maps, so the drone must be in the map first.
    CFieldDropObject mine(body, maps_);
    EXPECT_EQ(own_.lockOn, drone);
    EXPECT_EQ(own_.sounds.size(), 1u);
    EXPECT_EQ(mine.owner, nullptr) << "the mine still looks its owner up by index";

    // Aimed at someone else: nothing.
    own_ = OwnShip();
    body.targetIndex = 60;
    CFieldDropObject other(body, maps_);
    EXPECT_EQ(own_.lockOn, nullptr);
}

// The mine must pass both tests. On the 800 by 600 screen x may reach 805 with the margin: 402 x 2
// = 804 passes, 403 x 2 = 806 does not. Upwards the limit is -5, so -1 x 3 = -3 passes and -2 x 3
// = -6 does not.
TEST_F(UnitLinks, AMineIsOnTheScreenWhenItsLabelProjectsInsideTheMarginAndItIsNear)
{
    CMonsterUnit* drone = new CMonsterUnit(Monster(10001));
    monsters_[10001] = drone;
    struct Case {
        int16_t x, y, z;
        float ownX;
        int onScreen;
    } cases[] = {
        {100, 50, 100, 0, 1},     // (200, 150) on the screen, 150 from the own craft
        {402, 50, 100, 400, 1},   // x 804: inside the 5-pixel margin
        {403, 50, 100, 400, 0},   // x 806: beyond it
        {100, -1, 100, 100, 1},   // y -3
        {100, -2, 100, 100, 0},   // y -6
        {100, 50, 100, 340, 1},   // 240 away
        {100, 50, 100, 360, 0},   // on the screen but 260 away
    };
    for (const Case& c : cases) {
        MineDropBody body = {};
        body.ownerIndex = 10001;
        body.uniqueNumber = 9;
        body.landing[0] = c.x;
        body.landing[1] = c.y;
        body.landing[2] = c.z;
        // The own craft shares the mine's y and z, so the distance is the difference in x alone:
        // 340 - 100 = 240 is near enough, 360 - 100 = 260 is not.
        world_.ownPosition = Vec3(c.ownX, c.y, c.z);
        CFieldDropObject mine(body, maps_);
        // Sets the mine at the tested point directly, and a frame time of 0 keeps it there while
        // Tick projects it.
        mine.position = Vec3(c.x, c.y, c.z);
        world_.dt = 0.0f;
        mine.Tick();
        EXPECT_EQ(mine.onScreen, c.onScreen) << c.x << "," << c.y << "," << c.z;
        EXPECT_FLOAT_EQ(mine.screenX, float(c.x) * 2.0f);
    }
}

TEST_F(UnitLinks, EveryUnitKeepsASkillListThatShotsReachThroughTheirOwner)
{
    COtherCharacter* pilot = Add(Character(60, 3101));
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(pilot->skillEffects, nullptr);
    EXPECT_EQ(pilot->skillEffects->owner, pilot);
    pilot->skillEffects->entries.push_back({7010120, nullptr});
    pilot->skillEffects->entries.push_back({7010130, nullptr});
    CEffectBearingObject shot;
    shot.owner = pilot;
    // The number need not equal the stored base: 7010125 removes the entry of base 7010120 and
    // leaves 7010130 alone.
    shot.RemoveOwnerSkillEffect(7010125);
    ASSERT_EQ(pilot->skillEffects->entries.size(), 1u);
    EXPECT_EQ(pilot->skillEffects->entries[0].skillBase, 7010130);
    // Without an owner the forwarding does nothing.
    CEffectBearingObject ownerless;
    ownerless.RemoveOwnerSkillEffect(7010130);
    ownerless.RemoveOwnerEndedSkillEffects();
    // The condition is still stored in the shot's own mask although there is no owner to pass it
    // to. The pilot's list keeps its entry, so an ownerless shot reaches no other unit.
    ownerless.SetOwnerSkillCondition(7010130, 0x4);
    EXPECT_EQ(ownerless.skillConditionMask, 0x4u);
    EXPECT_EQ(pilot->skillEffects->entries.size(), 1u);
}

}  // namespace
