// A monster's skill path: the server's skill message starts the track of the skill's
// number at the monster's pose (the default track when it is missing), the tick follows
// it above the ground, its end is reported once with T_FC_MONSTER_SKILL_END_SKILL and the
// monster holds its last pose until the server ends the skill; a killed monster falls
// along its death path.
#include "core/app/FrameRequests.h"
#include "handlers/UnitHandlers.h"
#include "net/MessageTypes.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "units/MonsterUnit.h"
#include "world/CinemaTrack.h"
#include "tests/support/UnitWorldDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace unit_info_fixture;

// Builds one key of a track in the path's own frame. The heading is a point, not a direction: it
// lies one unit further along z than the position, so a key at (0, -200, 250) looks at (0, -200,
// 251).
CinemaKey LocalKey(float x, float y, float z, float speed)
{
    CinemaKey k;
    k.position = Vec3(x, y, z);
    k.heading = Vec3(x, y, z + 1.0f);
    k.up = Vec3(0, 1, 0);
    k.speed = speed;
    k.turnFactor = 3.0f;
    return k;
}

// Holds its own copy of the body, because a sender may build the message in a buffer that is gone
// once SendField returns.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// The world of the monsters: cinema tracks from a table of named keys, a flat ground at
// height 0 with water at 50 where `water` is set, and a record of every message sent.
class SkillPathWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    float FrameTime() override { return dt; }
    int OwnLevel() override { return 1; }
    uint16_t OwnClientIndex() override { return 1; }
    Vec3 OwnPosition() override { return Vec3(5000, 5000, 5000); }
    Vec3 CameraPosition() override { return Vec3(); }
    const MonsterInfo* FindMonster(uint32_t) override { return nullptr; }
    bool IsTrainingMap() override { return false; }
    int GridCellsX() override { return 100; }
    int GridCellsZ() override { return 100; }
    void AddUnitToCell(CNodeBase*) override {}
    void MoveUnitToCell(CNodeBase*) override {}
    void SetMapPlaceholderShown(CNodeBase*, uint32_t, const Vec3&, int) override {}
    float GroundHeightAt(const Vec3&) override { return 0.0f; }
    // Gives the same answer for each position, so `water` turns the whole map into water. The
    // level of 50 then replaces the ground at 0 as the floor of the path.
    bool IsPositionBlocked(const Vec3&) override { return water; }
    float WaterLevel() override { return 50.0f; }
    bool WorldToScreen(const Vec3&, float*, float*, float*) override { return false; }
    bool InViewFrustum(const Vec3&, float) override { return false; }
    int ShadowOption() override { return 0; }
    CNodeBase* OwnLockOnTarget() override { return nullptr; }
    void ForgetLockOn(CNodeBase*) override {}
    void SendField(uint16_t type, const void* body, int length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    // Hands the number straight back to the unit. The cast is unchecked, so no unit but a
    // CMonsterUnit may arrive here, which holds because the fixture creates nothing else.
    bool StartSkillPath(CNodeBase* unit, uint32_t number) override
    {
        return static_cast<CMonsterUnit*>(unit)->TakeSkillPath(number);
    }
    // Notes the name before looking it up, so a failed request shows in `asked` as well. The track
    // is a fresh object of which this world keeps no pointer: releasing it is up to the caller. A
    // name without a table entry gives null.
    CCinemaTrack* CreateCinemaTrack(const char* name, int fromArchive) override
    {
        asked.push_back(name);
        EXPECT_EQ(fromArchive, 1);
        auto found = tracks.find(name);
        if (found == tracks.end())
            return nullptr;
        CCinemaTrack* track = new CCinemaTrack;
        for (const CinemaKey& k : found->second)
            track->AddKey(k);
        return track;
    }

    CNodeBase root;
    float dt = 0.05f;
    bool water = false;
    std::map<std::string, std::vector<CinemaKey>> tracks;
    std::vector<std::string> asked;
    std::vector<Sent> sent;
};

class MonsterSkillPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the units reach the world through this static pointer, and the
        // monster is constructed further down.
        CUnitObject::world = &world_;
        // In the monster's frame: out behind it (the path starts along the negated
        // forward row), down below the ground and back up.
        world_.tracks["02000001"] = {LocalKey(0, 0, 0, 150), LocalKey(0, 0, 100, 150), LocalKey(0, -200, 250, 150),
                                     LocalKey(0, 0, 400, 150)};
        // The default track has two keys where the skill's own has four, so the tests can tell by
        // the key count which one was loaded.
        world_.tracks["99999999"] = {LocalKey(0, 0, 0, 100), LocalKey(0, 0, 100, 100)};
        world_.tracks["01000001"] = {LocalKey(0, 0, 0, 120), LocalKey(0, -60, 80, 150), LocalKey(0, -200, 120, 200)};
        monster_ = new CMonsterUnit(MonsterUnit(31));
        // The map owns the monster and TearDown deletes it from there; monster_ is a second
        // pointer to the same object.
        monsters_[31] = monster_;
        context_.maps.monsters = &monsters_;
    }
    void TearDown() override
    {
        // The units go while the world is still installed, so a destructor that turns to it does
        // not meet a null pointer.
        for (auto& m : monsters_)
            delete m.second;
        CUnitObject::world = nullptr;
    }

    void UseSkill(uint32_t number)
    {
        // The body is eight bytes: monster index at 0, target index at 2, skill number at 4.
        uint8_t body[8] = {};
        const uint16_t index = 31, target = 1;
        std::memcpy(body, &index, 2);
        std::memcpy(body + 2, &target, 2);
        std::memcpy(body + 4, &number, 4);
        UnitHandlers::Dispatch(context_, T_FC_MONSTER_SKILL_USE_SKILL, body, sizeof body);
    }
    void EndSkill()
    {
        // Only the index is filled in; the remaining twelve bytes of the 14 stay zero.
        uint8_t body[14] = {};
        const uint16_t index = 31;
        std::memcpy(body, &index, 2);
        UnitHandlers::Dispatch(context_, T_FC_MONSTER_SKILL_END_SKILL, body, sizeof body);
    }
    // One frame; the server's move reports keep coming meanwhile (no 5 s silence).
    void TickMonster()
    {
        // Without this refill, 100 ticks of 0.05 s would use up the five seconds, and the longer
        // loops run well past that.
        monster_->motion.moveTimer = 5.0f;
        monster_->Tick();
    }
    std::vector<Sent> Reports() const
    {
        std::vector<Sent> out;
        for (const Sent& s : world_.sent)
            if (s.type == T_FC_MONSTER_SKILL_END_SKILL)
                out.push_back(s);
        return out;
    }

    SkillPathWorld world_;
    std::map<int, CMonsterUnit*> monsters_;
    UnitHandlerContext context_;
    CMonsterUnit* monster_ = nullptr;
};

// Reads two bytes at a byte offset through memcpy, since the offset need not be aligned. There is
// no bounds check: the caller must first make sure that the body reaches at + 2.
int16_t Field(const std::vector<uint8_t>& body, int at)
{
    int16_t v;
    std::memcpy(&v, body.data() + at, 2);
    return v;
}

TEST_F(MonsterSkillPath, TheSkillMessageStartsThePathAtTheMonstersPose)
{
    UseSkill(2000001);
    // In these tests mode 1 means the skill is running, 3 that the path has ended and the pose is
    // held, and 2 that the server has ended the skill.
    EXPECT_EQ(monster_->moveMode, 1);
    EXPECT_EQ(world_.asked, std::vector<std::string>{"02000001"});
    ASSERT_NE(monster_->skillPath, nullptr);
    EXPECT_EQ(monster_->skillPathNumber, 2000001u);
    // The monster at (200, 80, 200) faces +x; the path runs along -x from there.
    const Vec3 second = monster_->skillPath->keys[1].position;
    // The second key lies 100 along the local z axis, which maps to -x here: 200 - 100 = 100, with
    // y and z unchanged.
    EXPECT_NEAR(second.x, 100.0f, 1e-3f);
    EXPECT_NEAR(second.y, 80.0f, 1e-3f);
    EXPECT_NEAR(second.z, 200.0f, 1e-3f);
}

TEST_F(MonsterSkillPath, TheTickFollowsThePathAboveTheGroundAndReportsItsEndOnce)
{
    UseSkill(2000001);
    float lowest = 1e9f;
    int ticks = 0;
    // The cap of 2000 ticks turns a path that never ends into a failed check on the mode below
    // instead of a hang.
    while (monster_->moveMode == 1 && ticks < 2000) {
        TickMonster();
        ++ticks;
        // The mode is asked again because this very tick may have ended the path, and then there
        // is no track left to read.
        if (monster_->moveMode == 1) {
            ASSERT_NE(monster_->skillPath, nullptr);
            CinemaKey key;
            monster_->skillPath->GetCurrentKey(&key);
            // Only x and z must match the track. The height may differ, since the monster is
            // lifted where the track dips below its floor.
            EXPECT_NEAR(monster_->position.x, key.position.x, 1e-3f);
            EXPECT_NEAR(monster_->position.z, key.position.z, 1e-3f);
        }
        lowest = std::min(lowest, monster_->position.y);
    }
    ASSERT_EQ(monster_->moveMode, 3);
    EXPECT_EQ(monster_->skillPath, nullptr);
    // The key 200 below the start (y -120) was raised to 30 above the ground.
    EXPECT_NEAR(lowest, 30.0f, 1e-3f);

    const std::vector<Sent> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::vector<uint8_t>& body = reports[0].body;
    ASSERT_EQ(body.size(), 14u);
    EXPECT_EQ(body[0] | (body[1] << 8), 31);
    // The expected values come from the monster after the loop, which works because it stays where
    // it was when it reported. Positions go out as truncated whole units, direction parts times
    // 1000, so 1.0 travels as 1000.
    EXPECT_EQ(Field(body, 2), TruncateToWire16(monster_->position.x));
    EXPECT_EQ(Field(body, 4), TruncateToWire16(monster_->position.y));
    EXPECT_EQ(Field(body, 6), TruncateToWire16(monster_->position.z));
    EXPECT_EQ(Field(body, 8), TruncateToWire16(monster_->direction.x * 1000.0f));
    EXPECT_EQ(Field(body, 10), TruncateToWire16(monster_->direction.y * 1000.0f));
    EXPECT_EQ(Field(body, 12), TruncateToWire16(monster_->direction.z * 1000.0f));
    // It ended near the last key, 400 behind the start along -x.
    EXPECT_LT(Vec3Length(monster_->position - Vec3(-200, 80, 200)), 40.0f);

    // It holds that pose, and reports nothing more, until the server ends the skill.
    const Vec3 rest = monster_->position;
    for (int i = 0; i < 50; ++i)
        TickMonster();
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(monster_->position.x, rest.x);
    EXPECT_EQ(monster_->position.y, rest.y);
    EXPECT_EQ(monster_->position.z, rest.z);
    EndSkill();
    EXPECT_EQ(monster_->moveMode, 2);
    EXPECT_EQ(monster_->skillState, 2);
}

TEST_F(MonsterSkillPath, OverWaterThePathStaysAboveTheWaterLevel)
{
    world_.water = true;
    UseSkill(2000001);
    float lowest = 1e9f;
    for (int i = 0; i < 2000 && monster_->moveMode == 1; ++i) {
        TickMonster();
        lowest = std::min(lowest, monster_->position.y);
    }
    EXPECT_EQ(monster_->moveMode, 3);
    // The floor is the water level plus the clearance, 50 + 30 = 80. The start is at 80 too, so
    // the dip to -120 vanishes entirely.
    EXPECT_NEAR(lowest, 80.0f, 1e-3f);
}

TEST_F(MonsterSkillPath, AMissingPathFallsBackToTheDefaultTrack)
{
    UseSkill(2000002);
    // The number is padded to eight digits for the name, and the default is asked for only after
    // the skill's own track was not found.
    EXPECT_EQ(world_.asked, (std::vector<std::string>{"02000002", "99999999"}));
    ASSERT_NE(monster_->skillPath, nullptr);
    EXPECT_EQ(monster_->skillPath->keys.size(), 2u);
}

TEST_F(MonsterSkillPath, WithoutAnyTrackTheMonsterKeepsItsPose)
{
    // Takes the default away as well, so both requests fail.
    world_.tracks.clear();
    UseSkill(2000001);
    EXPECT_EQ(monster_->moveMode, 1);
    EXPECT_EQ(monster_->skillPath, nullptr);
    // The mode is 1 although no path exists, so code that sees mode 1 must still test skillPath
    // for null. With no path there is also no end to report.
    EXPECT_EQ(monster_->skillPathNumber, 0u);
    const Vec3 before = monster_->position;
    for (int i = 0; i < 20; ++i)
        TickMonster();
    EXPECT_NEAR(Vec3Length(monster_->position - before), 0.0f, 1e-4f);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MonsterSkillPath, ANewSkillReplacesTheRunningPath)
{
    UseSkill(2000001);
    for (int i = 0; i < 5; ++i)
        TickMonster();
    UseSkill(2000002);
    ASSERT_NE(monster_->skillPath, nullptr);
    EXPECT_EQ(monster_->skillPath->keys.size(), 2u);
    // The number remains the one the server asked for, even though the track playing is the
    // default.
    EXPECT_EQ(monster_->skillPathNumber, 2000002u);
}

TEST_F(MonsterSkillPath, AFallingMonsterFollowsItsDeathPathToTheGround)
{
    // State 2 is the fall. It is set by hand, so that attaching the effect loads the death path
    // without a kill message.
    monster_->state = 2;
    monster_->AttachSkillEffect(1000001);
    ASSERT_NE(monster_->skillPath, nullptr);
    // The mode stays 2 during the fall, so the end of this path is not taken for the end of a
    // skill and nothing is sent.
    EXPECT_EQ(monster_->moveMode, 2);
    int ticks = 0;
    while (monster_->state == 2 && ticks < 2000) {
        TickMonster();
        ++ticks;
        if (monster_->state == 2) {
            CinemaKey key;
            monster_->skillPath->GetCurrentKey(&key);
            // Here the height is compared too: a falling monster gets no clearance over the
            // ground. The track leads from y 80 down to 80 - 200 = -120, so it crosses the ground
            // at 0 before its last key.
            EXPECT_NEAR(Vec3Length(monster_->position - key.position), 0.0f, 1e-3f);
        }
    }
    EXPECT_LT(ticks, 2000);
    EXPECT_NE(monster_->state, 2);
    EXPECT_EQ(monster_->skillPath, nullptr);
    EXPECT_EQ(monster_->skillPathNumber, 0u);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
