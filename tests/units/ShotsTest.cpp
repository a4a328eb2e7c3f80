// The weapon shots over a fake world: flight, reach, hits and reports of the missiles,
// the bullets' flight and impact, the area weapon's hits, the shield's answer and the
// kept unit pointers of shots whose units are deleted.
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "units/BattleShotList.h"
#include "units/BulletShot.h"
#include "units/EffectShot.h"
#include "units/FieldDropObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherUnitReports.h"
#include "units/OtherCharacter.h"
#include "units/PathShot.h"
#include "units/ProjectileEffect.h"
#include "units/ShotRules.h"
#include "units/TrackingPathShot.h"
#include "world/CinemaTrack.h"
#include "world/EffectManager.h"
#include "tests/support/UnitWorldDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace unit_info_fixture;

namespace {

// Has to stay below 256: the find report test writes it as one byte of a uint8_t list, followed by
// a zero high byte, and a larger constant would not compile there. No test may give a character
// this index either, because FindUnit answers with the craft before it looks at the maps.
const uint16_t kOwnIndex = 77;
// Weapon() hands this out as the model number and WriteShotObjectInfo puts it in the archive. The
// two have to agree, or the shots would ask the manager for an effect it has not loaded.
const uint32_t kWeaponEffect = 7000001;

// The own craft as the shots see it: a unit of type 1 whose shield answers are recorded.
class TestCraft : public CUnitObject {
public:
    TestCraft()
    {
        objectType = 1;
        unitType = 1;
    }
    // Stays 0 for a plain craft; the bullet test sets 0x0100 to get the turret behaviour, where
    // the aim follows the mount pose instead of the craft's direction.
    uint16_t GetGearUnitKind() const override { return unitKind; }
    // Keeps the point instead of making a beam, so a test can count the answers and compare the
    // point with the attacker's position.
    void CreateShot(const Vec3& point) override { shieldAnswers.push_back(point); }
    uint16_t unitKind = 0;
    std::vector<Vec3> shieldAnswers;
};

// A character whose shield answers are recorded instead of made.
class TestCharacter : public COtherCharacter {
public:
    explicit TestCharacter(uint16_t index, const Vec3& at)
    {
        clientIndex = index;
        position = at;
        radius = 10.0f;
    }
    void CreateShot(const Vec3& point) override { shieldAnswers.push_back(point); }
    std::vector<Vec3> shieldAnswers;
};

// Queries are answered from the public fields, which a test sets before it builds or ticks a shot;
// calls that would leave the shots (reports, arrows, fatal texts, track names) are appended to
// lists for the test to read. The character and monster maps hold plain pointers that this class
// does not delete.
class ShotWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &effects; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return kOwnIndex; }
    // With no craft the state reads as 0 and the position as the origin, so neither call needs a
    // craft to be set.
    int OwnState() override { return craft != nullptr ? craft->moveState : 0; }
    Vec3 OwnPosition() override { return craft != nullptr ? craft->position : Vec3(); }
    int OwnVisibilityMode() override { return 0; }
    CNodeBase* OwnLockOnTarget() override { return lockOn; }
    bool IsCharacterAttackable(CNodeBase* unit) override { return attackable.count(unit) != 0; }
    // The pointer leads into the map itself. Adding other items does not move it, so shots may
    // keep it, but changing a field of the entry shows through to whoever holds it. An unknown
    // number gives null, which the area weapon test with 999999 relies on.
    const ItemInfo* FindItem(uint32_t number) override
    {
        auto found = items.find(number);
        return found != items.end() ? &found->second : nullptr;
    }
    // Copies the bytes, since the body belongs to the sender and need not outlive the call.
    void SendField(uint16_t type, const void* body, int length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    void ForgetObject(CNodeBase*) override {}
    void ForgetLockOn(CNodeBase*) override {}
    // The default height of -1e9 stands for a map without terrain. A deep but real ground such as
    // -1000 lies above the -1e8 limit and counts as terrain.
    bool MapHasTerrain() override { return groundHeight > -1.0e8f; }
    // Two heights make a map whose far part differs from the part near the origin. A hit test that
    // looks too far ahead then meets another ground than one that looks a single step ahead.
    float GroundHeightAt(const Vec3& at) override
    {
        return std::fabs(at.x) > 20000.0f || std::fabs(at.z) > 20000.0f ? farGroundHeight : groundHeight;
    }
    bool TerrainNormalAt(const Vec3&, Vec3* normal) override
    {
        *normal = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    void AddShot(CNodeBase* shot) override { shots.AddChild(shot); }
    // The craft's index is tried first, then characters, then monsters, so a number used twice
    // resolves in that order. Index 0, the tests' mark for no target, finds nothing because no
    // unit is added under it.
    CUnitObject* FindUnit(int index) override
    {
        if (craft != nullptr && index == kOwnIndex)
            return craft;
        if (auto c = characters.find(index); c != characters.end())
            return c->second;
        if (auto m = monsters.find(index); m != monsters.end())
            return m->second;
        return nullptr;
    }
    CUnitObject* OwnCraft() override { return craft; }
    const std::map<int, COtherCharacter*>* SceneCharacters() override { return &characters; }
    const std::map<int, CMonsterUnit*>* SceneMonsters() override { return &monsters; }
    // A lowering stops at 0, so a warning released twice leaves no trace once the count is there.
    // It shows only while another missile is still counted, which is why the count test keeps two
    // in flight.
    void ChangeIncomingShots(int delta) override
    {
        incoming += delta;
        if (delta < 0 && incoming <= 0)
            incoming = 0;
    }
    bool OwnRolling(float* t) override
    {
        *t = rollTime;
        return rolling;
    }
    int OwnFlyingState() override { return flyingState; }
    float OwnRadarRange() override { return 0.0f; }
    uint8_t OwnSecondaryWeaponMode() override { return secondaryMode; }
    int OwnWeaponMode() override { return weaponMode; }
    // The distance to the plane is the gap on x divided by the x part of the direction. From x =
    // 375 along (1, 0, 0) with the wall at 600 it is 225, a hit for a length of 375; from x = 0 it
    // is 600, a miss. Flight away from or parallel to the wall is no hit, and the negated
    // comparison also turns down a NaN direction.
    bool IntersectMapObjects(const Vec3& from, const Vec3& dir, float length, const CObject3D*, Vec3* hit,
                             Vec3* normal) override
    {
        // One wall: the plane x = wallX, facing -x.
        if (!(dir.x > 0.0f) || from.x > wallX)
            return false;
        // This is a true distance, fit to compare with length, as long as dir has unit length. The
        // check above has already kept dir.x from being 0.
        const float d = (wallX - from.x) / dir.x;
        if (d > length)
            return false;
        *hit = from + dir * d;
        *normal = Vec3(-1.0f, 0.0f, 0.0f);
        return true;
    }
    // A monster without an entry gives -1, meaning it has no mesh; the mesh intersection below
    // then misses it and a shot has to go by the monster's own radius.
    float MonsterMeshRadius(CMonsterUnit* m) override
    {
        auto found = meshRadius.find(m);
        return found != meshRadius.end() ? found->second : -1.0f;
    }
    bool IntersectMonsterMesh(CMonsterUnit* m, const Vec3& from, const Vec3& dir, float* distance) override
    {
        // The mesh is a sphere of its radius around the monster.
        const float r = MonsterMeshRadius(m);
        // The vector to the centre is split into its part along the ray and the squared distance
        // off it. A sphere of radius 20 lying 60 straight ahead gives along = 60 and off = 0, so
        // the entry point is at 60 - 20 = 40. The direction has to be of unit length. Once off is
        // at most r * r, the root has no negative argument.
        const Vec3 oc = m->position - from;
        const float along = Vec3Dot(oc, dir);
        const float off = Vec3LengthSq(oc) - along * along;
        if (r < 0.0f || along < 0.0f || off > r * r)
            return false;
        *distance = along - std::sqrt(r * r - off);
        return true;
    }
    // The cross vector is view x up, in that order: (0, 0, 1) x (0, 1, 0) is (-1, 0, 0), the same
    // frame the arrow octant test writes out by hand. Swapping the factors would mirror left and
    // right in the hit arrows.
    bool CameraEyeFrame(Vec3* up, Vec3* view, Vec3* cross) override
    {
        *up = cameraUp;
        *view = cameraView;
        *cross = Vec3Cross(cameraView, cameraUp);
        return true;
    }
    void FlashHitArrow(int arrow) override { arrows.push_back(arrow); }
    CFieldItemObject* FindFieldItem(uint32_t) override { return nullptr; }
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase*) override { return nullptr; }
    void FatalClose(const char* text) override { fatal.push_back(text); }
    // The name is logged before the check for missing tracks, so a failed request is listed too
    // and the fallback test can count two requests for one shot. A name in missingTracks fails
    // only when asked for from the archive. The new track is handed to the caller, and nothing
    // here keeps it.
    CCinemaTrack* CreateCinemaTrack(const char* name, int fromArchive) override
    {
        trackNames.push_back(name);
        if (fromArchive != 0 && missingTracks.count(name) != 0)
            return nullptr;
        // A track is a homing flight without keys unless the test gave it keys.
        CCinemaTrack* track = new CCinemaTrack;
        // Names are the eight digit, zero padded form of a number: track number 1 is looked up as
        // "00000001".
        const auto keys = keyedTracks.find(name);
        if (keys == keyedTracks.end())
            track->SetHomingMode();
        else
            for (const CinemaKey& key : keys->second)
                track->AddKey(key);
        return track;
    }

    // An eighth of a second is exact in binary, so sums of ticks carry no rounding: 48 ticks are 6
    // s to the last bit. The exact tick counts expected below depend on this; with a step like 0.1
    // they could be off by one.
    float dt = 0.125f;
    TestCraft* craft = nullptr;
    CNodeBase* lockOn = nullptr;
    std::set<CNodeBase*> attackable;   // the characters the scene lets the own craft attack
    CNodeBase effects, shots;
    std::map<uint32_t, ItemInfo> items;
    // Whatever is still in this map and the next when a test ends is deleted by TearDown. A test
    // that deletes a unit itself has to erase its entry first.
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;
    std::map<CMonsterUnit*, float> meshRadius;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    std::vector<int> arrows;
    std::vector<std::string> fatal, trackNames;
    std::set<std::string> missingTracks;
    int incoming = 0;
    bool rolling = false;
    float rollTime = 0.0f;
    int flyingState = 0;
    uint8_t secondaryMode = 0;
    int weaponMode = 0;
    // Both heights start as no ground. A test that wants ground sets this one, since MapHasTerrain
    // looks at it alone.
    float groundHeight = -1.0e9f;
    float farGroundHeight = -1.0e9f;   // the ground more than 20000 out on x or z
    std::map<std::string, std::vector<CinemaKey>> keyedTracks;
    // So far out that the steps of the shots here do not reach it; the scenery test moves it to
    // 600.
    float wallX = 1.0e9f;
    Vec3 cameraUp{0.0f, 1.0f, 0.0f};
    Vec3 cameraView{0.0f, 0.0f, 1.0f};
};

// Fields not set here are zero, among them the camera track number, the flight type and the
// explosion radius; a test that needs them sets them on the stored item. Range over speed gives
// the flight time the missile tests expect: 600 at 100 is 6 s.
ItemInfo Weapon(uint32_t number, uint8_t kind, uint16_t range, uint16_t speed)
{
    ItemInfo w = {};
    w.itemNumber = number;
    w.kind = kind;
    w.range = range;
    w.projectileSpeed = speed;
    w.turnAngle = 90.0f;
    w.modelNumber = kWeaponEffect;
    return w;
}

// Zeroes the whole record first, so the target position is the origin and there is no skill or
// field item unless a test fills them in. A target of 0 means a shot without a target unit.
AttackRecord Record(uint16_t attacker, uint16_t target, uint32_t weapon, uint16_t serial = 1)
{
    AttackRecord r;
    std::memset(&r, 0, sizeof r);
    r.attackerIndex = attacker;
    r.targetIndex = target;
    r.weaponItemNumber = weapon;
    r.attackSerial = serial;
    return r;
}

// Only these four numbers get an entry. The shield beam test depends on 1100050 being present and
// on 1100051 being absent, so adding the latter would break it.
bool WriteShotObjectInfo(const std::string& path)
{
    return WriteEntryArchive(path, EveryBitEntry(), {kWeaponEffect, 1200016u, 1100050u, 1100072u});
}

// The shots reach their world through one static pointer, which SetUp aims at world_ and TearDown
// clears. Shots that are locals of a test body are destroyed before TearDown runs, while world and
// units still stand; shots added to the world's list are cleared there.
class Shots : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "units-shots.inf";
        ASSERT_TRUE(WriteShotObjectInfo(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        // Must be set before the first shot is built, because the constructors already ask the
        // world for tracks, units and the incoming count.
        CUnitObject::world = &world_;
        craft_.position = Vec3(0.0f, 0.0f, 0.0f);
        craft_.direction = Vec3(0.0f, 0.0f, 1.0f);
        craft_.up = Vec3(0.0f, 1.0f, 0.0f);
        craft_.radius = 10.0f;
        world_.craft = &craft_;
        // A fixed seed makes the shots' random draws the same on each run, whatever test ran
        // before.
        SeedShotRandom(1);
    }
    void TearDown() override
    {
        // The shots go before the units they point at.
        while (CNodeBase* shot = world_.shots.firstChild)
            world_.shots.RemoveChild(shot);
        for (auto& c : world_.characters)
            delete c.second;
        for (auto& m : world_.monsters)
            delete m.second;
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }
    // A second call with the same index replaces the map entry without deleting the old unit.
    // Tests that loop therefore erase and delete the character at the end of the pass.
    TestCharacter* AddCharacter(uint16_t index, const Vec3& at)
    {
        TestCharacter* c = new TestCharacter(index, at);
        world_.characters[index] = c;
        return c;
    }
    CMonsterUnit* AddMonster(uint16_t index, const Vec3& at, float radius)
    {
        CMonsterUnit* m = new CMonsterUnit;
        m->clientIndex = index;
        m->position = at;
        m->radius = radius;
        world_.monsters[index] = m;
        return m;
    }
    // The reports of one type that went out.
    std::vector<std::vector<uint8_t>> Sent(uint16_t type) const
    {
        // The result is a fresh copy in sending order. An expression like Sent(type)[0].data()
        // points into a temporary and is valid just until the end of that statement, long enough
        // for the memcpy calls below.
        std::vector<std::vector<uint8_t>> out;
        for (const auto& s : world_.sent)
            if (s.first == type)
                out.push_back(s.second);
        return out;
    }
    // Ticks until the state changes from `from` or the tick limit passes; the ticks run.
    static int TicksUntilStateLeaves(CNodeBase* shot, const int32_t& state, int32_t from, int limit)
    {
        // The state is taken by reference and so read anew after each tick. The count includes the
        // tick on which the state changed, and equals the limit if it did not change in time; a
        // shot that dies also ends the loop.
        int ticks = 0;
        while (state == from && shot->alive && ticks < limit) {
            shot->Tick();
            ++ticks;
        }
        return ticks;
    }

    CEffectManager manager_;
    ShotWorld world_;
    TestCraft craft_;
    std::string path_;
};

// ---- Missiles: reach ----

TEST_F(Shots, APathShotOfRange600IsSpentOnTheFirstTickAfterSixSecondsAndAMonsterWeaponsAfterEighteen)
{
    for (uint8_t kind : {uint8_t(20), uint8_t(150)}) {
        world_.items[500] = Weapon(500, kind, 600, 100);
        TestCharacter* attacker = AddCharacter(60, Vec3(0.0f, 0.0f, -1000.0f));
        attacker->direction = Vec3(1.0f, 0.0f, 0.0f);
        CPathShot shot(attacker, &world_.items[500], Record(60, 0, 500));
        ASSERT_TRUE(shot.alive);
        EXPECT_EQ(shot.objectType, 5);
        // The plain time is range over speed, 600 / 100 = 6 s, and kind 150 gets three times that.
        // After exactly 48 ticks the shot is still in state 0, and the next tick changes it, hence
        // 49 and 145.
        const int expected = kind == 150 ? 145 : 49;   // 18 s and 6 s are 144 and 48 ticks of 0.125 s
        EXPECT_EQ(TicksUntilStateLeaves(&shot, shot.state, 0, 1000), expected) << int(kind);
        EXPECT_EQ(shot.state, 7);
        EXPECT_FLOAT_EQ(shot.speed, 100.0f);
        // Erased before the delete so that TearDown does not delete it again and the second pass
        // can use the index anew. The shot lives to the end of the pass, after its attacker is
        // gone; that works because a deleted unit is forgotten by the shots that point at it.
        world_.characters.erase(60);
        delete attacker;
    }
}

TEST_F(Shots, ATrackingShotOfRange2400IsSpentAfterThreeSecondsAndKind155AfterNine)
{
    for (uint8_t kind : {uint8_t(14), uint8_t(155)}) {
        world_.items[501] = Weapon(501, kind, 2400, 800);
        TestCharacter* attacker = AddCharacter(61, Vec3(0.0f, 0.0f, -1000.0f));
        AttackRecord record = Record(61, 0, 501);
        record.targetPosition[0] = 3000;
        CTrackingPathShot shot(attacker, &world_.items[501], record);
        ASSERT_TRUE(shot.alive);
        EXPECT_EQ(shot.objectType, 6);
        // 2400 / 800 is 3 s, tripled for kind 155. The weapon's full speed sets this time,
        // although the tracking shots with a skill number are seen below to start at 100.
        const int expected = kind == 155 ? 73 : 25;   // 9 s and 3 s are 72 and 24 ticks
        EXPECT_EQ(TicksUntilStateLeaves(&shot, shot.state, 0, 1000), expected) << int(kind);
        EXPECT_FLOAT_EQ(shot.speed, 800.0f);
        world_.characters.erase(61);
        delete attacker;
    }
}

// ---- Missiles: construction ----

TEST_F(Shots, SkillFamiliesScatterTheirAimPointBySeededRandomIntegers)
{
    world_.items[502] = Weapon(502, 20, 600, 100);
    TestCharacter* attacker = AddCharacter(62, Vec3(0.0f, 0.0f, 0.0f));
    AttackRecord record = Record(kOwnIndex, 0, 502);
    record.targetPosition[0] = 1000;
    record.targetPosition[1] = 200;
    record.targetPosition[2] = -300;
    bool yMoved = false;
    // Twenty seeds cover a spread of draws for both skill numbers, and reseeding before the second
    // construction makes it draw the same integers as the first. Without it the second shot would
    // carry on in the random stream and land elsewhere.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        for (uint32_t skill : {7800041u, 7800075u}) {
            record.skillNumber = skill;
            SeedShotRandom(seed);
            CPathShot first(attacker, &world_.items[502], record);
            SeedShotRandom(seed);
            CPathShot again(attacker, &world_.items[502], record);
            // The values are whole numbers small enough for a float to hold exactly, so this
            // difference is exact and the whole number check needs no tolerance. The offsets run
            // from -50 to 49, a hundred values that are not symmetric about 0.
            const Vec3 offset = first.targetPoint - Vec3(1000.0f, 200.0f, -300.0f);
            EXPECT_EQ(first.targetPoint.x, again.targetPoint.x);
            EXPECT_EQ(first.targetPoint.z, again.targetPoint.z);
            for (float o : {offset.x, offset.z}) {
                EXPECT_GE(o, -50.0f);
                EXPECT_LE(o, 49.0f);
                EXPECT_EQ(o, std::floor(o));
            }
            // The first skill leaves the height alone, while the second may move it too. A single
            // draw can be 0, so it is enough that one of the twenty seeds moves the height.
            if (skill == 7800041u)
                EXPECT_EQ(offset.y, 0.0f);
            else if (offset.y != 0.0f)
                yMoved = true;
        }
    }
    EXPECT_TRUE(yMoved);
}

TEST_F(Shots, ASkillTrackingShotFiredUpwardsStartsLevel)
{
    world_.items[503] = Weapon(503, 14, 2400, 800);
    TestCharacter* attacker = AddCharacter(63, Vec3(0.0f, 0.0f, 0.0f));
    // Both the attacker and the aim point lie 45 degrees upwards. The start direction loses its y
    // part and is brought back to length 1, so z is 1 and not about 0.707.
    attacker->direction = Vec3Normalize(Vec3(0.0f, 1.0f, 1.0f), Vec3());
    attacker->up = Vec3Normalize(Vec3(0.0f, 1.0f, -1.0f), Vec3());
    AttackRecord record = Record(63, 0, 503);
    record.skillNumber = 7800010;
    record.targetPosition[1] = 500;
    record.targetPosition[2] = 500;
    CTrackingPathShot shot(attacker, &world_.items[503], record);
    ASSERT_TRUE(shot.alive);
    EXPECT_EQ(shot.direction.y, 0.0f);
    EXPECT_FLOAT_EQ(shot.direction.z, 1.0f);
    // The start speed is 100, not the weapon's 800, and the timer fits it: 2400 / 100 = 24, where
    // 800 would have given 3.
    EXPECT_FLOAT_EQ(shot.speed, 100.0f);
    EXPECT_FLOAT_EQ(shot.timer, 24.0f);
    // The skill number names the track here, padded to eight digits; the item's own track number
    // is 0.
    EXPECT_EQ(world_.trackNames.back(), "07800010");
}

TEST_F(Shots, ATrackingShotRaisesTheIncomingWarningOnlyWithAPathNumber)
{
    world_.items[504] = Weapon(504, 14, 2400, 800);
    TestCharacter* attacker = AddCharacter(64, Vec3(0.0f, 0.0f, 500.0f));
    {
        CTrackingPathShot plain(attacker, &world_.items[504], Record(64, kOwnIndex, 504));
        EXPECT_EQ(world_.incoming, 0);
    }
    // Changes the stored item in place, so the next shot built from the same pointer sees the path
    // number.
    world_.items[504].cameraTrackNumber = 1001;
    {
        CTrackingPathShot tracked(attacker, &world_.items[504], Record(64, kOwnIndex, 504));
        EXPECT_EQ(world_.incoming, 1);
        EXPECT_EQ(world_.trackNames.back(), "00001001");
    }
    // Leaving the block destroyed the tracked shot, and its destructor took the warning back.
    EXPECT_EQ(world_.incoming, 0);
}

TEST_F(Shots, TheIncomingMissileCountGoesUpWithEachMissileAndDownAsTheyEnd)
{
    world_.items[505] = Weapon(505, 20, 600, 100);
    TestCharacter* attacker = AddCharacter(65, Vec3(0.0f, 0.0f, 500.0f));
    // Unlike the tracking shot above, this kind raises the count with no path number set. The two
    // serials keep the missiles apart.
    CPathShot* a = new CPathShot(attacker, &world_.items[505], Record(65, kOwnIndex, 505, 1));
    CPathShot* b = new CPathShot(attacker, &world_.items[505], Record(65, kOwnIndex, 505, 2));
    EXPECT_EQ(world_.incoming, 2);
    // The own craft flying (state 2 is a flying state) releases a missile's warning once.
    world_.flyingState = 1;
    // Two ticks, because the second must not release the warning again: the count has to stop at
    // 1, held there by b.
    a->Tick();
    a->Tick();
    EXPECT_EQ(world_.incoming, 1);
    world_.flyingState = 0;
    // This missile has already given its warning back, so deleting it changes nothing; b still
    // holds one and lowers the count when it goes.
    delete a;
    EXPECT_EQ(world_.incoming, 1);
    delete b;
    EXPECT_EQ(world_.incoming, 0);
}

TEST_F(Shots, AMissingNumberedTrackFallsBackToTheDefaultAndOnlyBothMissingEndTheGame)
{
    world_.items[506] = Weapon(506, 20, 600, 100);
    world_.items[506].cameraTrackNumber = 4242;
    TestCharacter* attacker = AddCharacter(66, Vec3(0.0f, 0.0f, 0.0f));
    world_.missingTracks.insert("00004242");
    {
        CPathShot shot(attacker, &world_.items[506], Record(66, 0, 506));
        EXPECT_TRUE(shot.alive);
        // One request for the numbered track, which fails, and one for the default. The names are
        // kept across both shots of this test, so this count holds only before the second one is
        // built.
        ASSERT_EQ(world_.trackNames.size(), 2u);
        EXPECT_EQ(world_.trackNames[1], "99999999");
        EXPECT_TRUE(world_.fatal.empty());
    }
    // The default track is asked for from the archive as well, so marking it missing makes that
    // request fail too. The shot is then not alive, and one fatal text is recorded instead of the
    // program being closed.
    world_.missingTracks.insert("99999999");
    CTrackingPathShot lost(attacker, &world_.items[506], Record(66, 0, 506));
    EXPECT_FALSE(lost.alive);
    ASSERT_EQ(world_.fatal.size(), 1u);
    EXPECT_EQ(world_.fatal[0], kCinemaError);
}

// ---- Missiles: hits and reports ----

TEST_F(Shots, TheFindAndEvasionReportsAre24BytesWithTruncatedPositions)
{
    world_.items[507] = Weapon(507, 20, 600, 100);
    world_.secondaryMode = 102;
    CPathShot shot(&craft_, &world_.items[507], Record(kOwnIndex, 0, 507, 0x1234));
    // Each coordinate drops its fraction towards zero and is sent as 16 bits: 123.9 gives 123,
    // -45.7 gives -45 (0xFFD3), and 70000, which is 0x11170, keeps its low half 0x1170.
    shot.position = Vec3(123.9f, -45.7f, 70000.0f);
    shot.SendAttackFind(0x0203, 0x11223344, kOwnIndex, 0x55667788);
    // 70000 above merely lost its high bits, but 3e10 does not fit a 32-bit integer either and
    // becomes 0, as does the NaN. -1.5 gives -1, the bytes FF FF.
    shot.position = Vec3(std::numeric_limits<float>::quiet_NaN(), 3.0e10f, -1.5f);
    shot.SendAttackEvasion(0x0405, 0, 0x0999, 507);
    ASSERT_EQ(world_.sent.size(), 2u);
    EXPECT_EQ(world_.sent[0].first, T_FC_BATTLE_ATTACK_FIND);
    // Numbers go out low byte first: attacker at byte 0, the three coordinates at 4, the target at
    // 10, the item at 12, the weapon at 16, the serial at 20 and the mode at 22. A change in the
    // message layout shows up here first.
    const std::vector<uint8_t> find = {kOwnIndex, 0, 0, 0, 123, 0, 0xD3, 0xFF, 0x70, 0x11, 0x03, 0x02,
                                       0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0x34, 0x12, 102, 0};
    EXPECT_EQ(world_.sent[0].second, find);
    EXPECT_EQ(world_.sent[1].first, T_FC_BATTLE_ATTACK_EVASION);
    // Another attacker's report carries mode 101; non-finite and out-of-range points give 0.
    const std::vector<uint8_t> evasion = {0x99, 0x09, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x05, 0x04,
                                          0, 0, 0, 0, 0xFB, 0x01, 0, 0, 0x34, 0x12, 101, 0};
    EXPECT_EQ(world_.sent[1].second, evasion);
}

TEST_F(Shots, AnOwnMissileHittingTheGroundReportsTargetZeroAndItemZero)
{
    world_.items[508] = Weapon(508, 20, 5000, 100);
    TestCharacter* enemy = AddCharacter(68, Vec3(0.0f, 0.0f, 4000.0f));
    AttackRecord record = Record(kOwnIndex, 68, 508, 9);
    // The report's item number must be 0 when the ground is hit, while the weapon's own number
    // still goes out in its separate field.
    record.fieldItemNumber = 0;
    CPathShot shot(&craft_, &world_.items[508], record);
    world_.groundHeight = 1.0e6f;   // the ground is above the missile everywhere
    shot.Tick();
    ASSERT_EQ(Sent(T_FC_BATTLE_ATTACK_FIND).size(), 1u);
    AttackFindBody body;
    std::memcpy(&body, Sent(T_FC_BATTLE_ATTACK_FIND)[0].data(), sizeof body);
    EXPECT_EQ(body.targetIndex, 0);
    EXPECT_EQ(body.itemNumber, 0u);
    EXPECT_EQ(body.weaponItemNumber, 508u);
    EXPECT_EQ(body.attackSerial, 9);
    // The world's secondary mode is left at 0 here and the own report carries 101; the byte test
    // above sets 102 and finds it sent unchanged.
    EXPECT_EQ(body.secondaryMode, 101);
    EXPECT_EQ(shot.state, 7);
    // The missile was fired at character 68, 4000 away. The ground ends that, so the report names
    // target 0 and the pointer is dropped.
    EXPECT_EQ(shot.target, nullptr);
    (void)enemy;
}

// A keyed track's first step places the point on its first key, whose heading is a point
// of the track (far ahead here). The missiles take it as a direction: their hit test looks
// one step ahead, not out to that point, where the ground stands high.
TEST_F(Shots, MissilesOnAKeyedTrackTakeTheFirstKeysHeadingAsAUnitDirection)
{
    CinemaKey key;
    // Taken as a plain direction, this heading of length 5000 times a step of 12.5 (speed 100 for
    // 0.125 s) would reach z = 62500, past the 20000 where the far ground stands at 1e6, and give
    // a false hit. At unit length the look ahead ends at 12.5, above a ground of -1000.
    key.heading = Vec3(0.0f, 0.0f, 5000.0f);
    key.up = Vec3(0.0f, 1.0f, 0.0f);
    key.speed = 100.0f;
    key.turnFactor = 1.0f;
    CinemaKey next = key;
    next.position = Vec3(0.0f, 0.0f, 300.0f);
    next.heading = Vec3(0.0f, 0.0f, 5300.0f);
    world_.keyedTracks["00000001"] = {key, next};
    world_.groundHeight = -1000.0f;
    world_.farGroundHeight = 1.0e6f;
    AddCharacter(68, Vec3(0.0f, 0.0f, 4000.0f));
    // The weapon's kind is 8 for both passes; the flight type tells them apart, and the test
    // builds the matching class itself.
    for (uint8_t flightType : {uint8_t(20), uint8_t(14)}) {
        world_.items[509] = Weapon(509, 8, 5000, 100);
        world_.items[509].flightType = flightType;
        world_.items[509].cameraTrackNumber = 1;
        const AttackRecord record = Record(kOwnIndex, 68, 509);
        std::unique_ptr<CPathShotBase> shot;
        if (flightType == 20)
            shot.reset(new CPathShot(&craft_, &world_.items[509], record));
        else
            shot.reset(new CTrackingPathShot(&craft_, &world_.items[509], record));
        ASSERT_TRUE(shot->alive) << int(flightType);
        shot->Tick();
        EXPECT_NEAR(Vec3Length(shot->direction), 1.0f, 1.0e-4f) << int(flightType);
        EXPECT_EQ(shot->state, 0) << int(flightType) << ": no hit on the far ground";
        EXPECT_TRUE(Sent(T_FC_BATTLE_ATTACK_FIND).empty()) << int(flightType);
    }
}

TEST_F(Shots, AMonsterMissileOnTheOwnCraftIsReportedWhenItArrives)
{
    world_.items[509] = Weapon(509, 150, 600, 100);
    // Away from the origin: a homing point of (0, 0, 0) would end the track's steering.
    craft_.position = Vec3(5.0f, 7.0f, 0.0f);
    CMonsterUnit* monster = AddMonster(10005, Vec3(5.0f, 7.0f, 300.0f), 20.0f);
    monster->direction = Vec3(0.0f, 0.0f, -1.0f);
    CPathShot shot(monster, &world_.items[509], Record(10005, kOwnIndex, 509, 3));
    EXPECT_EQ(world_.incoming, 1);
    // 300 at speed 100 takes about 24 ticks, and a weapon of kind 150 with this range lasts 144,
    // so the missile arrives well before its time is spent. The limit of 200 merely keeps a
    // failure from looping on.
    for (int i = 0; i < 200 && shot.state == 0; ++i)
        shot.Tick();
    ASSERT_EQ(Sent(T_FC_BATTLE_ATTACK_FIND).size(), 1u);
    AttackFindBody body;
    std::memcpy(&body, Sent(T_FC_BATTLE_ATTACK_FIND)[0].data(), sizeof body);
    EXPECT_EQ(body.attackerIndex, 10005);
    EXPECT_EQ(body.targetIndex, kOwnIndex);
    EXPECT_EQ(body.weaponItemNumber, 509u);
    EXPECT_EQ(body.attackSerial, 3);
    EXPECT_EQ(body.secondaryMode, 101);
    // The craft stands at z = 0, so the reported place must be near it and not near the monster at
    // 300.
    EXPECT_LT(std::abs(body.position[2]), 40);
    shot.Tick();   // the impact releases the warning
    EXPECT_EQ(world_.incoming, 0);
}

TEST_F(Shots, AnEvadedMissileAimedAtTheOwnCraftPassesBy)
{
    world_.items[510] = Weapon(510, 20, 3000, 100);
    craft_.position = Vec3(5.0f, 7.0f, 0.0f);
    TestCharacter* attacker = AddCharacter(70, Vec3(5.0f, 7.0f, 300.0f));
    attacker->direction = Vec3(0.0f, 0.0f, -1.0f);
    CPathShot shot(attacker, &world_.items[510], Record(70, kOwnIndex, 510, 4));
    // Marks the missile as dodged. It then has to lose its target without a report and without a
    // shield answer, and fly on in state 0.
    shot.evaded = 1;
    // 80 ticks are 10 s, or 1000 units at speed 100, enough to pass a craft 300 away. The
    // missile's own time is 3000 / 100 = 30 s, so a change of state could not be put down to spent
    // range.
    for (int i = 0; i < 80 && shot.target != nullptr; ++i)
        shot.Tick();
    EXPECT_EQ(shot.target, nullptr);
    EXPECT_EQ(shot.state, 0);
    EXPECT_TRUE(world_.sent.empty());
    EXPECT_TRUE(craft_.shieldAnswers.empty());
}

TEST_F(Shots, AnOwnSkillMissileReportsTheNearestEnemyWithin1000)
{
    world_.items[511] = Weapon(511, 20, 5000, 100);
    world_.items[511].explosionRadius = 200;
    TestCharacter* far = AddCharacter(80, Vec3(150.0f, 0.0f, 0.0f));
    TestCharacter* near = AddCharacter(81, Vec3(-100.0f, 0.0f, 0.0f));
    // The nearest of the three at 20, but with no enemy flag, so it has to be passed over. Of the
    // two enemies, 81 at 100 wins over 80 at 150, although 80 comes first in the map.
    TestCharacter* friendly = AddCharacter(82, Vec3(20.0f, 0.0f, 0.0f));
    far->enemyFlags = 8;
    near->enemyFlags = 8;
    friendly->enemyFlags = 0;
    AttackRecord record = Record(kOwnIndex, 0, 511, 5);
    record.skillNumber = 7800110;
    CPathShot shot(&craft_, &world_.items[511], record);
    shot.Tick();
    ASSERT_EQ(Sent(T_FC_BATTLE_ATTACK_FIND).size(), 1u);
    AttackFindBody body;
    std::memcpy(&body, Sent(T_FC_BATTLE_ATTACK_FIND)[0].data(), sizeof body);
    EXPECT_EQ(body.targetIndex, 81);
    EXPECT_EQ(shot.state, 7);
}

TEST_F(Shots, ATrackingSkillShotCountsAMonsterWithoutAMeshAsHitWithinItsRadiusPlusStepPlus15)
{
    world_.items[512] = Weapon(512, 14, 5000, 800);
    AttackRecord record = Record(kOwnIndex, 0, 512, 6);
    record.skillNumber = 7800210;
    record.targetPosition[2] = 2000;
    // It has no entry in meshRadius, so there is no mesh to meet and the distance rule applies.
    // From 60 out, one step of 12.5 leaves 47.5, which is the limit 20 + 12.5 + 15 itself and not
    // yet inside; another leaves 35.
    CMonsterUnit* monster = AddMonster(10010, Vec3(0.0f, 0.0f, 60.0f), 20.0f);
    CTrackingPathShot shot(&craft_, &world_.items[512], record);
    // Step 12.5 (speed 100 x 0.125): within 20 + 12.5 + 15 of the shot the monster is hit.
    shot.Tick();
    EXPECT_TRUE(Sent(T_FC_BATTLE_ATTACK_FIND).empty());
    shot.Tick();
    shot.Tick();
    ASSERT_EQ(Sent(T_FC_BATTLE_ATTACK_FIND).size(), 1u);
    AttackFindBody body;
    std::memcpy(&body, Sent(T_FC_BATTLE_ATTACK_FIND)[0].data(), sizeof body);
    EXPECT_EQ(body.targetIndex, 10010);
    EXPECT_LT(Vec3Length(monster->position - shot.position), 20.0f + 12.5f + 15.0f);
}

// A lock-on character of no enemy relation is hit on the way when the scene lets the own
// craft attack the character the shot was fired at (the shot's own target index), whatever
// it says about the lock-on character itself.
TEST_F(Shots, ATrackingSkillShotAsksWhetherItsOwnTargetIsAttackableForTheLockOnHit)
{
    world_.items[514] = Weapon(514, 14, 5000, 800);
    struct Case {
        const char* what;
        bool targetAttackable, lockOnAttackable;
        size_t finds;
    };
    const Case cases[] = {
        {"own target attackable", true, false, 1u},
        {"only the lock-on attackable", false, true, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same world serves both cases, so reports and permissions left by the first would
        // spoil the second.
        world_.sent.clear();
        world_.attackable.clear();
        TestCharacter* onTheWay = AddCharacter(84, Vec3(0.0f, 0.0f, 30.0f));
        TestCharacter* aimedAt = AddCharacter(85, Vec3(0.0f, 0.0f, 3000.0f));
        onTheWay->enemyFlags = 0;
        world_.lockOn = onTheWay;
        if (c.targetAttackable)
            world_.attackable.insert(aimedAt);
        if (c.lockOnAttackable)
            world_.attackable.insert(onTheWay);
        // The shot is fired at 85, far off at 3000, while the lock-on character 84 stands 30
        // ahead. The scene's answer about 85 decides whether 84 is hit, and the report then names
        // 84.
        AttackRecord record = Record(kOwnIndex, 85, 514, 7);
        record.skillNumber = 7800210;
        record.targetPosition[2] = 3000;
        {
            // The inner block ends the shot while both characters still exist.
            CTrackingPathShot shot(&craft_, &world_.items[514], record);
            shot.Tick();
        }
        EXPECT_EQ(Sent(T_FC_BATTLE_ATTACK_FIND).size(), c.finds);
        if (Sent(T_FC_BATTLE_ATTACK_FIND).size() == 1u) {
            AttackFindBody body;
            std::memcpy(&body, Sent(T_FC_BATTLE_ATTACK_FIND)[0].data(), sizeof body);
            EXPECT_EQ(body.targetIndex, 84);
        }
        // Cleared before the delete, or the world would keep a pointer to a dead character into
        // the next pass.
        world_.lockOn = nullptr;
        world_.characters.erase(84);
        world_.characters.erase(85);
        delete onTheWay;
        delete aimedAt;
    }
}

TEST_F(Shots, AMissileOnAShieldedTargetStops15OutAndTheShieldAnswers)
{
    world_.items[513] = Weapon(513, 20, 3000, 100);
    TestCharacter* target = AddCharacter(83, Vec3(0.0f, 0.0f, 100.0f));
    target->shieldUp = 1;
    CPathShot shot(&craft_, &world_.items[513], Record(kOwnIndex, 83, 513, 7));
    // Puts the missile straight into its impact state just short of the target, so a single tick
    // plays the impact without any flight.
    shot.state = 7;
    shot.position = Vec3(0.0f, 0.0f, 90.0f);
    shot.Tick();
    EXPECT_EQ(shot.state, 8);
    // The 15 are taken back from where the missile is, 90 - 15 = 75, and not from the target's
    // centre, which would give 85.
    EXPECT_NEAR(shot.position.z, 75.0f, 1e-3f);
    ASSERT_EQ(target->shieldAnswers.size(), 1u);
    // The answer is directed at the attacker's position, which for the craft is the origin.
    EXPECT_NEAR(Vec3Length(target->shieldAnswers[0] - craft_.position), 0.0f, 1e-4f);
}

// ---- Bullets ----

TEST_F(Shots, ABulletAimed4500AwayArrivesAfterOneAndAHalfSeconds)
{
    world_.items[520] = Weapon(520, 1, 1000, 0);
    TestCharacter* target = AddCharacter(90, Vec3(0.0f, 0.0f, 4500.0f));
    craft_.primaryMuzzle = Vec3(0.0f, 0.0f, 0.0f);
    world_.dt = 0.125f;
    CBulletShot bullet(&craft_, &world_.items[520], Record(kOwnIndex, 90, 520));
    ASSERT_TRUE(bullet.alive);
    EXPECT_EQ(bullet.objectType, 29);
    // The path ends 5 short of the target's centre. The weapon's speed is 0, so the bullet does
    // not take its pace from it: it covers 375 in a tick, 3000 a second, and 4495 takes just under
    // 1.5 s.
    EXPECT_FLOAT_EQ(bullet.pathLength, 4495.0f);
    // 1.5 s are 12 ticks: the arrival shows on the first tick after them.
    EXPECT_EQ(TicksUntilStateLeaves(&bullet, bullet.state, 0, 100), 13);
    EXPECT_EQ(bullet.state, 8);
    EXPECT_TRUE(bullet.alive);
    // This bit marks the impact. The bullet that dies in flight, tested next, ends in state 8 as
    // well but must not show the bit while it flies, so the state alone does not tell the two ends
    // apart.
    EXPECT_NE(bullet.effectSet->mask & 0x80000, 0u);
    (void)target;
}

TEST_F(Shots, ABulletAimed7000AwayDiesAtTwoSecondsWithoutAnImpact)
{
    world_.items[521] = Weapon(521, 1, 1000, 0);
    CMonsterUnit* monster = AddMonster(10020, Vec3(0.0f, 0.0f, 0.0f), 10.0f);
    monster->primaryMuzzle = Vec3(0.0f, 0.0f, 0.0f);
    AttackRecord record = Record(10020, 0, 521);
    record.targetPosition[2] = 7000;
    CBulletShot bullet(monster, &world_.items[521], record);
    EXPECT_EQ(bullet.aimed, 0);
    int ticks = 0;
    while (bullet.alive && ticks < 100) {
        EXPECT_EQ(bullet.effectSet->mask & 0x80000, 0u);
        bullet.Tick();
        ++ticks;
    }
    // At 3000 a second the bullet has gone 6000 of its 7000 when the two seconds are over, so it
    // dies before it can arrive.
    EXPECT_EQ(ticks, 16);   // 2.0 s
    EXPECT_EQ(bullet.state, 8);
}

TEST_F(Shots, AnUntargetedOwnBulletAims5000AheadAlongTheMountPoseForTurretKinds)
{
    world_.items[522] = Weapon(522, 1, 1000, 0);
    craft_.primaryMuzzle = Vec3(1.0f, 2.0f, 3.0f);
    // Length 2 on purpose: the aim point below is 5000 from the muzzle, z = 3 + 5000 = 5003. Using
    // the vector as it stands would give 10003.
    craft_.mountPose.direction = Vec3(0.0f, 0.0f, 2.0f);
    craft_.direction = Vec3(1.0f, 0.0f, 0.0f);
    CBulletShot plain(&craft_, &world_.items[522], Record(kOwnIndex, 0, 522));
    EXPECT_NEAR(Vec3Length(plain.targetPoint - Vec3(5001.0f, 2.0f, 3.0f)), 0.0f, 1e-2f);
    // The plain craft makes no muzzle flash, so a flash found further down belongs to the turret's
    // shot.
    EXPECT_EQ(world_.effects.firstChild, nullptr);
    craft_.unitKind = 0x0100;
    CBulletShot turret(&craft_, &world_.items[522], Record(kOwnIndex, 0, 522));
    EXPECT_NEAR(Vec3Length(turret.targetPoint - Vec3(1.0f, 2.0f, 5003.0f)), 0.0f, 1e-2f);
    EXPECT_EQ(turret.aimed, 1);
    // A turret's shot flashes at its muzzle (effect 1100072), unless the view is mounted.
    ASSERT_NE(world_.effects.firstChild, nullptr);
    world_.weaponMode = 2;
    CNodeBase* flashes = world_.effects.firstChild;
    CBulletShot mounted(&craft_, &world_.items[522], Record(kOwnIndex, 0, 522));
    EXPECT_EQ(world_.effects.firstChild, flashes);
}

TEST_F(Shots, ABulletOnAShieldedTargetStops15ShortAndAnswersWithTheShieldBeam)
{
    world_.items[523] = Weapon(523, 1, 1000, 0);
    TestCharacter* target = AddCharacter(91, Vec3(0.0f, 0.0f, 600.0f));
    target->shieldUp = 1;
    CBulletShot bullet(&craft_, &world_.items[523], Record(kOwnIndex, 91, 523));
    TicksUntilStateLeaves(&bullet, bullet.state, 0, 100);
    EXPECT_EQ(bullet.state, 8);
    // 600 - 15 = 585: the bullet stops 15 before the target's centre.
    EXPECT_NEAR(bullet.position.z, 585.0f, 1e-2f);
    ASSERT_EQ(target->shieldAnswers.size(), 1u);
    EXPECT_NEAR(Vec3Length(target->shieldAnswers[0] - craft_.position), 0.0f, 1e-4f);
}

TEST_F(Shots, TheEndEffectsOfABulletWithoutAnImpactUseItsOwnPose)
{
    world_.items[524] = Weapon(524, 1, 1000, 0);
    CMonsterUnit* monster = AddMonster(10021, Vec3(0.0f, 0.0f, 0.0f), 10.0f);
    AttackRecord record = Record(10021, 0, 524);
    record.targetPosition[0] = 300;
    CBulletShot bullet(monster, &world_.items[524], record);
    TicksUntilStateLeaves(&bullet, bullet.state, 0, 100);
    ASSERT_EQ(bullet.state, 8);
    // The world matrix stands where the bullet ended, not at the origin.
    EXPECT_NEAR(bullet.worldMatrix.m[3][0], bullet.position.x, 1e-2f);
    // Comparing the matrix with the bullet alone would also pass if both stood at the origin. The
    // aim is 300 out on x, so the end has to lie beyond 250.
    EXPECT_GT(bullet.worldMatrix.m[3][0], 250.0f);
}

// An own bullet meeting the scenery: its impact frame (the world matrix of its end effects)
// stands on the surface normal, taken square to the flight line; met head-on, where the
// normal lies along the flight line, on the bullet's own up.
TEST_F(Shots, ABulletsImpactOnTheSceneryStandsOnTheSurfaceNormal)
{
    world_.items[526] = Weapon(526, 1, 1000, 0);
    world_.wallX = 600.0f;   // facing -x: met after the first step of 375
    const struct {
        const char* name;
        Vec3 aim, frameUp;
    } cases[] = {
        // The normal (-1, 0, 0) less its part along (0.6, 0, 0.8) is (-0.64, 0, 0.48).
        {"slanting", {0.6f, 0.0f, 0.8f}, {-0.8f, 0.0f, 0.6f}},
        {"head-on", {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    };
    // The normal's part along the flight is -0.6, and removing it leaves (-0.64, 0, 0.48) of
    // length 0.8, which scales to (-0.8, 0, 0.6). Head-on the part along the flight is the whole
    // normal, nothing is left to scale, and the bullet's up takes its place.
    for (const auto& c : cases) {
        // The shot has no target, so its aim follows the craft's direction.
        craft_.direction = c.aim;
        CBulletShot bullet(&craft_, &world_.items[526], Record(kOwnIndex, 0, 526));
        TicksUntilStateLeaves(&bullet, bullet.state, 0, 100);
        ASSERT_EQ(bullet.state, 8) << c.name;
        EXPECT_NE(bullet.effectSet->mask & 0x80000, 0u) << c.name;
        // The rows of the frame: side, up, the flight line backwards, origin.
        const auto& m = bullet.worldMatrix.m;
        EXPECT_NEAR(m[1][0], c.frameUp.x, 1e-4f) << c.name;
        EXPECT_NEAR(m[1][1], c.frameUp.y, 1e-4f) << c.name;
        EXPECT_NEAR(m[1][2], c.frameUp.z, 1e-4f) << c.name;
        EXPECT_NEAR(m[2][0], -c.aim.x, 1e-4f) << c.name;
        EXPECT_NEAR(m[2][2], -c.aim.z, 1e-4f) << c.name;
        // It stands on the flight line where the step that met the wall began.
        EXPECT_GT(m[3][0], 0.0f) << c.name;
        EXPECT_LT(m[3][0], world_.wallX) << c.name;
        // The line runs from the origin, so z over x equals the ratio of the aim. With steps of
        // 375 the slanting flight meets the wall 1000 out, in its third step, which began at 750:
        // x = 450 and z = 600. Head-on the second step meets it, begun at x = 375.
        EXPECT_NEAR(m[3][2], m[3][0] * c.aim.z / c.aim.x, 1e-2f) << c.name;
    }
}

TEST_F(Shots, ABulletOnTheOwnCraftFlashesTheArrowOfItsAttackerBehindTheCamera)
{
    world_.items[525] = Weapon(525, 1, 1000, 0);
    // Attacker behind the camera (which looks along +z) and to the left.
    TestCharacter* attacker = AddCharacter(92, Vec3(-100.0f, 0.0f, -100.0f));
    CBulletShot bullet(attacker, &world_.items[525], Record(92, kOwnIndex, 525));
    TicksUntilStateLeaves(&bullet, bullet.state, 0, 100);
    ASSERT_EQ(world_.arrows.size(), 1u);
    // The arrow follows the offset from the craft to the attacker, (-100, 0, -100). It lies at a
    // right angle to the camera's up and on the positive side of the cross, which is arrow 6 in
    // the octant test below.
    EXPECT_EQ(world_.arrows[0], HitArrowFor(attacker->position - craft_.position, world_.cameraUp,
                                            world_.cameraView, Vec3Cross(world_.cameraView, world_.cameraUp)));
    // In the camera's plane nothing lights.
    TestCharacter* beside = AddCharacter(93, Vec3(-100.0f, 0.0f, 0.0f));
    CBulletShot side(beside, &world_.items[525], Record(93, kOwnIndex, 525));
    TicksUntilStateLeaves(&side, side.state, 0, 100);
    EXPECT_EQ(world_.arrows.size(), 1u);
}

// The function depends on its arguments alone, so this needs neither the fixture nor a world.
TEST(ShotRules, TheArrowOctantsFollowTheAngleToTheCameraUpAndTheSideOfTheCross)
{
    const Vec3 up(0.0f, 1.0f, 0.0f), view(0.0f, 0.0f, 1.0f), cross(-1.0f, 0.0f, 0.0f);
    const float pi = 3.14159265f;
    // Builds an offset behind the camera (z = -1) whose angle to the up vector is a, on +x or -x
    // by the sign. The tried angles lie near the ends or at the middle of an arrow's range, so
    // rounding cannot tip a case over.
    auto at = [](float a, float sideSign) { return Vec3(sideSign * std::sin(a), std::cos(a), -1.0f); };
    // c = v . cross < 0 (the attacker on +x): 0 to 4 as the angle grows.
    EXPECT_EQ(HitArrowFor(at(0.1f, 1.0f), up, view, cross), 0);
    EXPECT_EQ(HitArrowFor(at(pi / 4.0f, 1.0f), up, view, cross), 1);
    EXPECT_EQ(HitArrowFor(at(pi / 2.0f, 1.0f), up, view, cross), 2);
    EXPECT_EQ(HitArrowFor(at(3.0f * pi / 4.0f, 1.0f), up, view, cross), 3);
    EXPECT_EQ(HitArrowFor(at(pi - 0.1f, 1.0f), up, view, cross), 4);
    // c >= 0: 0, 7, 6, 5, 4.
    EXPECT_EQ(HitArrowFor(at(0.1f, -1.0f), up, view, cross), 0);
    // The other side mirrors the first: arrow k turns into 8 - k, so 45 degrees is 7 instead of 1,
    // while the top 0 and bottom 4 are shared.
    EXPECT_EQ(HitArrowFor(at(pi / 4.0f, -1.0f), up, view, cross), 7);
    EXPECT_EQ(HitArrowFor(at(pi / 2.0f, -1.0f), up, view, cross), 6);
    EXPECT_EQ(HitArrowFor(at(3.0f * pi / 4.0f, -1.0f), up, view, cross), 5);
    EXPECT_EQ(HitArrowFor(at(pi - 0.1f, -1.0f), up, view, cross), 4);
    // In the camera's plane, in front of it, and with no (x, y) part: none.
    EXPECT_EQ(HitArrowFor(Vec3(1.0f, 0.0f, 0.0f), up, view, cross), -1);
    EXPECT_EQ(HitArrowFor(Vec3(1.0f, 0.0f, 1.0f), up, view, cross), -1);
    // Right behind the camera there is no part across the view, so no angle to the up vector
    // exists to choose an arrow by.
    EXPECT_EQ(HitArrowFor(Vec3(0.0f, 0.0f, -5.0f), up, view, cross), -1);
}

// ---- Area weapons and the shield beam ----

TEST_F(Shots, AnAreaWeaponOfRange300HitsTheOwnCraftAndTheCharactersWithin300)
{
    world_.items[530] = Weapon(530, 105, 300, 0);
    CMonsterUnit* monster = AddMonster(10030, Vec3(0.0f, 0.0f, 0.0f), 10.0f);
    craft_.position = Vec3(0.0f, 0.0f, 200.0f);
    TestCharacter* inside = AddCharacter(94, Vec3(250.0f, 0.0f, 0.0f));
    // Straight above the monster at 350, so this character is outside only if height counts in the
    // distance. Measured on x and z alone it would be at 0 and be hit.
    TestCharacter* outside = AddCharacter(95, Vec3(0.0f, 350.0f, 0.0f));
    // Building the firing shot is enough: its constructor puts one further shot into the world's
    // list for each unit in reach, without a tick. The weapon is found by its number through
    // FindItem.
    CEffectShot firing(monster, nullptr, 0x20000, 530);
    EXPECT_TRUE(firing.alive);
    std::vector<const CObject3D*> hit;
    for (CNodeBase* n = world_.shots.firstChild; n != nullptr; n = n->next) {
        const CEffectShot* s = dynamic_cast<const CEffectShot*>(n);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->skillConditionMask, 0x80000u);
        hit.push_back(s->target);
    }
    // Two hits, the craft at 200 and the character at 250. The firing monster stands at the centre
    // of the area and is not among them.
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_NE(std::find(hit.begin(), hit.end(), &craft_), hit.end());
    EXPECT_NE(std::find(hit.begin(), hit.end(), inside), hit.end());
    (void)outside;
}

TEST_F(Shots, AnAreaWeaponWhoseRecordIsNotCachedMakesNothingAndEndsNoGame)
{
    CMonsterUnit* monster = AddMonster(10031, Vec3(0.0f, 0.0f, 0.0f), 10.0f);
    // FindItem gives null for this number. The shot must end quietly, with no hits and without the
    // fatal text that missing tracks lead to.
    CEffectShot firing(monster, nullptr, 0x20000, 999999);
    EXPECT_FALSE(firing.alive);
    EXPECT_EQ(world_.shots.firstChild, nullptr);
    EXPECT_TRUE(world_.fatal.empty());
}

TEST_F(Shots, TheShieldBeamFollowsItsOwnerTowardsAFixedPoint)
{
    TestCharacter* owner = AddCharacter(96, Vec3(0.0f, 0.0f, 0.0f));
    CProjectileEffect beam(owner, 1100050, Vec3(0.0f, 0.0f, 100.0f));
    ASSERT_TRUE(beam.alive);
    EXPECT_EQ(beam.objectType, 9);
    // Moving the owner after the beam was made shows that the start is taken anew on the tick.
    // From (100, 0, 100) to the fixed point (0, 0, 100) the direction is (-1, 0, 0).
    owner->position = Vec3(100.0f, 0.0f, 100.0f);
    beam.Tick();
    EXPECT_NEAR(beam.direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(Vec3Length(beam.position - owner->position), 0.0f, 1e-5f);
    // No entry with this number is in the archive written by SetUp, so the beam is not alive from
    // the start.
    CProjectileEffect missing(owner, 1100051, Vec3(0.0f, 0.0f, 100.0f));
    EXPECT_FALSE(missing.alive);
}

// ---- Battle answers on the shot list ----

TEST_F(Shots, TheServersAnswersFindOnlyMissilesNeverBulletsOrMines)
{
    world_.items[540] = Weapon(540, 20, 600, 100);
    world_.items[541] = Weapon(541, 1, 600, 0);
    TestCharacter* attacker = AddCharacter(97, Vec3(0.0f, 0.0f, 0.0f));
    CNodeBase list;
    // Bullet, mine and missile share owner 97 and number 12, so the search can tell them apart
    // just by what kind of object they are.
    CBulletShot* bullet = new CBulletShot(attacker, &world_.items[541], Record(97, 0, 541, 12));
    list.AddChild(bullet);
    UnitMaps maps;
    maps.characters = &world_.characters;
    maps.monsters = &world_.monsters;
    MineDropBody drop = {};
    drop.ownerIndex = 97;
    drop.uniqueNumber = 12;
    list.AddChild(new CFieldDropObject(drop, maps));
    EXPECT_EQ(FindMissile(&list, 97, 12), nullptr);
    CPathShot* missile = new CPathShot(attacker, &world_.items[540], Record(97, 0, 540, 12));
    list.AddChild(missile);
    EXPECT_EQ(FindMissile(&list, 97, 12), missile);
    EXPECT_EQ(FindMissile(&list, 98, 12), nullptr);
    EXPECT_EQ(FindMissile(&list, 97, 13), nullptr);
    CFieldDropObject* mine = FindMine(&list, 12, true);
    ASSERT_NE(mine, nullptr);
    ExplodeMineObject(mine);
    EXPECT_EQ(mine->mineState, 8);
    // The number is overwritten with all ones when the mine explodes, so a later answer for 12 no
    // longer finds it, as the last line of the test confirms.
    EXPECT_EQ(mine->uniqueNumber, 0xFFFFFFFFu);
    EXPECT_EQ(MaskLow(mine->conditionMask), 0x80000u);
    EXPECT_EQ(FindMine(&list, 12, false), nullptr);
}

// ---- Lifetimes ----

TEST_F(Shots, ShotsWhoseUnitsAreDeletedForgetThemAndTickOn)
{
    world_.items[550] = Weapon(550, 20, 3000, 100);
    world_.items[551] = Weapon(551, 1, 3000, 0);
    world_.items[552] = Weapon(552, 14, 3000, 800);
    TestCharacter* owner = AddCharacter(100, Vec3(0.0f, 0.0f, 0.0f));
    TestCharacter* target = AddCharacter(101, Vec3(0.0f, 0.0f, 1000.0f));
    CMonsterUnit* monsterOwner = AddMonster(10040, Vec3(500.0f, 0.0f, 0.0f), 10.0f);
    CNodeBase list;
    list.AddChild(new CPathShot(owner, &world_.items[550], Record(100, 101, 550)));
    list.AddChild(new CBulletShot(owner, &world_.items[551], Record(100, 101, 551)));
    list.AddChild(new CTrackingPathShot(monsterOwner, &world_.items[552], Record(10040, 101, 552)));
    CPathShot* aimedOnly = new CPathShot(monsterOwner, &world_.items[550], Record(10040, 101, 550));
    list.AddChild(aimedOnly);
    // One tick with both units present, so the shots are in flight and hold live pointers when the
    // target goes.
    list.Tick();
    // The target goes first: every shot flies on without it.
    world_.characters.erase(101);
    // Deleting the target has to clear the pointer in the shots at once; the loop reads it before
    // the next tick, which would otherwise follow a dead pointer.
    delete target;
    for (CNodeBase* n = list.firstChild; n != nullptr; n = n->next)
        EXPECT_EQ(static_cast<CEffectBearingObject*>(n)->target, nullptr);
    list.Tick();
    // Then the owners: their shots end.
    world_.characters.erase(100);
    delete owner;
    world_.monsters.erase(10040);
    delete monsterOwner;
    // The test runs seven ticks in all, under a second, while the path missiles have 30 s of
    // flight. Their end therefore comes from the lost owner and not from spent range.
    for (int i = 0; i < 5; ++i)
        list.Tick();
    EXPECT_EQ(list.firstChild, nullptr);
}

TEST_F(Shots, ShotsOfUnitsReleasedByTheUnitHandlersEndAndTheirTargetsAreForgotten)
{
    world_.items[553] = Weapon(553, 20, 3000, 100);
    TestCharacter* owner = AddCharacter(102, Vec3(0.0f, 0.0f, 0.0f));
    CMonsterUnit* target = AddMonster(10041, Vec3(0.0f, 0.0f, 800.0f), 10.0f);
    CNodeBase list;
    CPathShot* shot = new CPathShot(owner, &world_.items[553], Record(102, 10041, 553));
    // The two shots cross: the monster is the missile's target and the bullet's owner. One release
    // thus checks both pointers.
    CBulletShot* bullet = new CBulletShot(target, &world_.items[553], Record(10041, 102, 553));
    list.AddChild(shot);
    list.AddChild(bullet);
    ASSERT_EQ(shot->target, target);
    world_.monsters.erase(10041);
    // Releasing must clear the shots' pointers just as a plain delete does in the test above. The
    // map entry goes first, since TearDown deletes what is still listed.
    ReleaseUnit(target);
    EXPECT_EQ(shot->target, nullptr);
    EXPECT_EQ(bullet->owner, nullptr);
    // The bullet has lost its owner and the missile its target, and the list has to tick with both
    // in that condition.
    list.Tick();
    world_.characters.erase(102);
    ReleaseUnit(owner);
    for (int i = 0; i < 3; ++i)
        list.Tick();
    EXPECT_EQ(list.firstChild, nullptr);
}

} // namespace
