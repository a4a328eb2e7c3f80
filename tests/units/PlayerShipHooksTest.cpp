// The own craft's calls into the interface and the application natively: the refill's
// status-bar gauges, the Delete key's view switch with its window and tutorial conditions
// and the options save, the map reset's panels, building window and last reported
// position, the walking gear's cell events (the last reported position before the
// report), the model's body-condition set (pose time, world matrix, bits) and the
// lock-on's release.
#include "OwnCraftTestHost.h"
#include "gamedata/AttackCountdown.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/ObjectInfoFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint8_t kDelete = 0xD3;

struct GaugeCall {
    IOwnCraftHost::Gauge gauge;
    float current, maximum;
};

class InterfaceHost : public RecordingCraftHost {
public:
    bool statusBar = true;
    std::vector<GaugeCall> gauges;
    bool deleteHeld = false;
    bool holdsKeyboard = false;
    bool tutorial = false;
    int toggles = 0, saves = 0, panelCloses = 0, buildingCloses = 0, lastSentWrites = 0;
    Vec3 lastSent;

    bool HasStatusBar() override { return statusBar; }
    void SetStatusGauge(Gauge gauge, float current, float maximum) override
    {
        gauges.push_back({gauge, current, maximum});
    }
    bool ReadKeys(uint8_t keys[256]) override
    {
        for (int i = 0; i < 256; ++i)
            keys[i] = 0;
        keys[kDelete] = deleteHeld ? 0x80 : 0;
        return true;
    }
    bool InterfaceHoldsKeyboard() override { return holdsKeyboard; }
    bool TutorialActive() override { return tutorial; }
    void CameraTogglePersonView() override { ++toggles; }
    void SaveOptions() override { ++saves; }
    void CloseAllPanels() override { ++panelCloses; }
    void CloseOpenBuilding() override { ++buildingCloses; }
    void SetLastSentPosition(const Vec3& position) override
    {
        ++lastSentWrites;
        lastSent = position;
    }
};

struct HookFixture {
    InterfaceHost host;
    CPlayerShip ship;
    HookFixture() { ship.host = &host; }

    // The view toggle's one-second guard runs out while Delete is up.
    void ReleaseDelete()
    {
        host.deleteHeld = false;
        ship.TickKeyTimers(1.5f);
    }
    void PressDelete(float dt = 0.02f)
    {
        host.deleteHeld = true;
        ship.TickKeyTimers(dt);
    }
};

}  // namespace

TEST(PlayerShipHooks, RefillShowsOnlyTheGaugesThatMovedWhileTheStatusBarExists)
{
    HookFixture f;
    CharacterRecord& c = f.ship.character;
    c.hpMax = 1000, c.spMax = 100, c.epMax = 400, c.dpMax = 500;
    c.hp = 500, c.sp = 10, c.ep = 400, c.dp = 200;
    // HP, SP, EP, DP targets and rates: EP stands at its target.
    const float targets[4] = {600, 20, 400, 300};
    const float rates[4] = {100, 3, 50, 200};
    std::copy(targets, targets + 4, f.ship.gaugeTargets);
    std::copy(rates, rates + 4, f.ship.gaugeRates);

    f.ship.RefillGauges(0.1f);
    using G = IOwnCraftHost::Gauge;
    ASSERT_EQ(f.host.gauges.size(), 3u) << "HP, SP and DP moved; EP did not";
    EXPECT_EQ(f.host.gauges[0].gauge, G::Hp);
    EXPECT_FLOAT_EQ(f.host.gauges[0].current, 510.0f);
    EXPECT_FLOAT_EQ(f.host.gauges[0].maximum, 1000.0f);
    EXPECT_EQ(f.host.gauges[1].gauge, G::Sp);
    EXPECT_FLOAT_EQ(f.host.gauges[1].current, 11.0f) << "SP rounds up to the next whole point";
    EXPECT_FLOAT_EQ(f.host.gauges[1].maximum, 100.0f);
    EXPECT_EQ(f.host.gauges[2].gauge, G::Dp);
    EXPECT_FLOAT_EQ(f.host.gauges[2].current, 220.0f);
    EXPECT_FLOAT_EQ(f.host.gauges[2].maximum, 500.0f);

    // Without the status bar the values still climb, nothing is shown.
    f.host.gauges.clear();
    f.host.statusBar = false;
    f.ship.RefillGauges(0.1f);
    EXPECT_TRUE(f.host.gauges.empty());
    EXPECT_FLOAT_EQ(c.hp, 520.0f);
    EXPECT_EQ(c.sp, 12);

    // At the targets nothing moves and nothing is shown.
    f.host.statusBar = true;
    c.hp = 600, c.sp = 20, c.dp = 300;
    f.ship.RefillGauges(0.1f);
    EXPECT_TRUE(f.host.gauges.empty());
}

TEST(PlayerShipHooks, DeleteSwitchesTheViewAndSavesTheOptionsOnlyWhenNothingHoldsTheKeyboard)
{
    struct Case {
        const char* what;
        bool holdsKeyboard, tutorial;
        int32_t airborne;
        int toggles, saves;
    };
    const Case cases[] = {
        {"in flight", false, false, 1, 1, 1},
        {"a window has the keyboard", true, false, 1, 0, 0},
        {"the tutorial runs", false, true, 1, 0, 0},
        {"on the ground", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookFixture f;
        f.ReleaseDelete();
        f.host.holdsKeyboard = c.holdsKeyboard;
        f.host.tutorial = c.tutorial;
        f.ship.airborne = c.airborne;
        f.ship.moveState = 0;
        f.PressDelete();
        EXPECT_EQ(f.host.toggles, c.toggles);
        EXPECT_EQ(f.host.saves, c.saves);
    }

    // Held on, the key switches again only once its second has run out.
    HookFixture f;
    f.ReleaseDelete();
    f.ship.airborne = 1;
    f.PressDelete();
    for (int i = 0; i < 45; ++i)
        f.PressDelete(0.02f);
    EXPECT_EQ(f.host.toggles, 1) << "0.92 s after the first switch";
    for (int i = 0; i < 10; ++i)
        f.PressDelete(0.02f);
    EXPECT_EQ(f.host.toggles, 2);
    EXPECT_EQ(f.host.saves, 2);

    // While the landing runs (state 4) the keyboard is not read for it.
    f.ReleaseDelete();
    f.ship.moveState = 4;
    f.PressDelete();
    EXPECT_EQ(f.host.toggles, 2);
}

TEST(PlayerShipHooks, MapResetClosesThePanelsAndTheBuildingAndStoresTheReportedPosition)
{
    HookFixture f;
    f.ship.character.mapIndex = 3001;
    f.ship.SetPos(Vec3(300.0f, 80.0f, 500.0f));
    f.ship.ResetForMap();
    EXPECT_EQ(f.host.panelCloses, 1);
    EXPECT_EQ(f.host.buildingCloses, 1);
    ASSERT_EQ(f.host.lastSentWrites, 1);
    EXPECT_FLOAT_EQ(f.host.lastSent.x, 300.0f);
    EXPECT_FLOAT_EQ(f.host.lastSent.y, 80.0f);
    EXPECT_FLOAT_EQ(f.host.lastSent.z, 500.0f);

    // On the training map the reported position is the training start, not the old point.
    f.ship.character.mapIndex = 100;
    f.ship.ResetForMap();
    ASSERT_EQ(f.host.lastSentWrites, 2);
    EXPECT_FLOAT_EQ(f.host.lastSent.x, 2702.0f);
    EXPECT_FLOAT_EQ(f.host.lastSent.y, 178.0f);
    EXPECT_FLOAT_EQ(f.host.lastSent.z, 516.5f);
}

TEST(PlayerShipHooks, TheModelSetFollowsTheCraftAndGivesItsPoseTime)
{
    HookFixture f;
    // Without a model set the pose time is 0 and the bits still reach the craft.
    f.ship.SetModelBodyBits(0x80, 0, 1);
    EXPECT_EQ(f.ship.bodyCondition, 0x80u);
    f.ship.UpdateModelAndCamera(0.5f);
    f.ship.SyncPoseTime();
    EXPECT_FLOAT_EQ(f.ship.poseTime, 0.0f);
    f.ship.SetModelBodyBits(0x80, 0, 0);

    // A set whose condition 0x80 plays a pose from 0 to 2 at speed 1, held at its end.
    CObjectInfoEntryWriter writer;
    writer.AddCondition(0x80, 0.0f, 2.0f, true, true, 1.0f);
    writer.AddCondition(0x100);
    const std::vector<uint8_t> entry = writer.Build();
    auto* set = new CBodyConditionEffectSet();
    ASSERT_EQ(set->LoadEntry(entry.data(), entry.size()), 1);
    set->animationMask = 0x80;
    f.ship.effectSet = set;

    f.ship.SetModelBodyBits(0x80, 0, 1);
    EXPECT_EQ(set->mask & 0x80, 0x80u) << "the set takes the craft's bits";
    f.ship.SetPos(Vec3(10.0f, 20.0f, 30.0f));
    f.ship.SetWorldMatrix(MatObjectWorld(f.ship.Pos(), Vec3(1, 0, 0), Vec3(0, 1, 0)));
    f.ship.UpdateModelAndCamera(0.5f);
    f.ship.SyncPoseTime();
    EXPECT_FLOAT_EQ(f.ship.poseTime, 0.5f);
    const CBodyCondition* pose = set->FindCondition(0x80);
    ASSERT_NE(pose, nullptr);
    const Mat4 world = f.ship.WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(pose->matrix.m[r][c], world.m[r][c]);
    f.ship.UpdateModelAndCamera(2.0f);
    f.ship.SyncPoseTime();
    EXPECT_FLOAT_EQ(f.ship.poseTime, 2.0f) << "held at the pose's end";

    // A second bit keeps the first; clearing the first leaves only the second.
    f.ship.SetModelBodyBits(0x100, 0, 1);
    EXPECT_EQ(f.ship.bodyCondition, 0x180u);
    f.ship.SetModelBodyBits(0x80, 0, 0);
    EXPECT_EQ(f.ship.bodyCondition, 0x100u);
    EXPECT_EQ(set->mask & 0x80, 0u);

    // The delete step frees the set.
    f.ship.DeleteDeviceObjects();
    EXPECT_EQ(f.ship.effectSet, nullptr);
    f.ship.SyncPoseTime();
    EXPECT_FLOAT_EQ(f.ship.poseTime, 0.0f);
}

namespace {

// Flat ground at 100 over a 10 x 10 grid; cell (5, 5) carries the event bytes of each case.
class CellEventHost : public InterfaceHost {
public:
    TerrainData terrain = FlatTerrain(10, 100.0f);
    std::vector<int> boxes;
    const TerrainData* Terrain() override { return &terrain; }
    void AddMessageBox(const char*, int kind, uint32_t, uint32_t) override { boxes.push_back(kind); }
    TerrainTile& EventCell() { return terrain.tiles[5 * 10 + 5]; }
};

}  // namespace

TEST(PlayerShipHooks, CellEventsMoveTheLastReportedPositionBeforeTheReport)
{
    const struct {
        const char* name;
        uint8_t area;
        uint16_t landingWord;
        float heightAboveGround;
        uint32_t bodyCondition;
        float cooldown;
        bool reported;
    } cases[] = {
        {"area 3 entered", 3, 0, 10.0f, 0, 1.0f, true},
        {"area 4 entered", 4, 0, 10.0f, 0x4, 1.0f, true},
        {"landing cell, low", 0, 1, 5.0f, 0, 0.0f, true},
        {"landing cell, already landed", 0, 1, 5.0f, 0x4, 0.0f, false},
        {"landing cell, cool-down running", 0, 1, 5.0f, 0, 0.5f, false},
        {"landing cell, hovering high", 0, 1, 10.0f, 0, 0.0f, false},
        {"area 2, no landing word", 2, 0, 10.0f, 0, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CellEventHost host;
        host.EventCell().byte20 = c.area;
        host.EventCell().word16 = c.landingWord;
        CPlayerShip ship;
        ship.host = &host;
        ship.character.unitKind = 0x0100;
        ship.character.ep = 50.0f;
        ship.SetState(0);
        ship.speed = 0.0f;
        ship.SetPos(Vec3(220.0f, 100.0f + c.heightAboveGround, 220.0f));
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.worldUp = Vec3(0, 1, 0);
        ship.cellX = ship.cellZ = 4;   // the stored cell: area 0
        ship.bodyCondition = c.bodyCondition;
        ship.cellEventCooldown = c.cooldown;
        host.lastSent = Vec3(-1, -1, -1);

        ship.IntegrateMovement(0.01f);

        const auto done = host.OfType(T_FC_MOVE_LANDING_DONE);
        if (!c.reported) {
            EXPECT_TRUE(done.empty());
            EXPECT_EQ(host.lastSentWrites, 0);
            continue;
        }
        ASSERT_EQ(done.size(), 1u);
        ASSERT_EQ(host.lastSentWrites, 1);
        EXPECT_FLOAT_EQ(host.lastSent.x, ship.position[0]);
        EXPECT_FLOAT_EQ(host.lastSent.y, ship.position[1]);
        EXPECT_FLOAT_EQ(host.lastSent.z, ship.position[2]);
        EXPECT_TRUE(ship.bodyCondition & 0x4);
        if (c.area == 3 || c.area == 4) {
            EXPECT_FLOAT_EQ(ship.cellEventCooldown, 0.01f);
        }
    }
}

// After each step the walking gear's weapons aim along the cursor ray; a steer lock points
// them where the gear faces; the skill mode that holds the ground aim eases a high aim
// back toward the ray.
TEST(PlayerShipHooks, WalkingStepAimsTheWeaponsAlongTheCursorRay)
{
    CellEventHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.character.unitKind = 0x0100;
    ship.character.ep = 50.0f;
    ship.SetState(0);
    ship.SetPos(Vec3(220.0f, 110.0f, 220.0f));
    ship.SetDir(Vec3(0, 0, 1));
    ship.SetUp(Vec3(0, 1, 0));
    ship.worldUp = Vec3(0, 1, 0);
    const Vec3 ray = Vec3Normalize(Vec3(0.6f, -0.1f, 0.8f), Vec3(0, 0, 1));
    ship.aimDirection = ray;
    ship.IntegrateMovement(0.01f);
    EXPECT_NEAR(ship.weaponVelocity.x, ray.x, 1e-6f);
    EXPECT_NEAR(ship.weaponVelocity.y, ray.y, 1e-6f);
    EXPECT_NEAR(ship.weaponVelocity.z, ray.z, 1e-6f);

    ship.steerLock = 1;
    ship.IntegrateMovement(0.01f);
    const Vec3 facing = ship.Dir();
    EXPECT_NEAR(ship.weaponVelocity.x, facing.x, 1e-6f);
    EXPECT_NEAR(ship.weaponVelocity.z, facing.z, 1e-6f);

    ship.steerLock = 0;
    ship.skillMode = 2;
    ship.weaponVelocity = Vec3(0, 1, 0);   // straight up: far above the band
    ship.IntegrateMovement(0.01f);
    EXPECT_LT(ship.weaponVelocity.y, 1.0f) << "eased down toward the ray";
    EXPECT_GT(ship.weaponVelocity.y, 0.9f) << "by a tenth of the way only";
}

TEST(PlayerShipHooks, WalkingWithoutFuelAsksBox84AndLeavesForTheCity)
{
    CellEventHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.character.unitKind = 0x0100;
    ship.character.ep = 0.0f;
    ship.SetState(0);
    ship.speed = 3.0f;
    ship.SetPos(Vec3(220.0f, 110.0f, 220.0f));
    ship.IntegrateMovement(0.01f);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], 84);
    EXPECT_EQ(ship.moveState, 9);
}

// The lock-on's release: another player is told outside a war, a monster never; the notice
// shows each time; without a target nothing happens.
TEST(PlayerShipHooks, ReleasingTheLockOnTellsAnotherPlayerOutsideAWar)
{
    class TargetHost : public RecordingCraftHost {
    public:
        const void* character = nullptr;
        int CharacterIndexOf(const void* unit) override { return unit == character ? 61 : -1; }
    };
    CNodeBase pilot, monster;
    const struct {
        CNodeBase* target;
        int war;
        bool told;
    } cases[] = {{&pilot, 0, true}, {&pilot, 1, false}, {&monster, 0, false}, {nullptr, 0, false}};
    for (const auto& c : cases) {
        TargetHost host;
        host.character = &pilot;
        CPlayerShip ship;
        ship.host = &host;
        ship.clientIndex = 50;
        ASSERT_NE(ship.attackCountdown, nullptr);
        ship.attackCountdown->war = c.war;
        ship.lockOnTarget = c.target;
        ship.ReleaseLockOn();
        EXPECT_EQ(ship.lockOnTarget, nullptr);
        if (c.told) {
            ASSERT_EQ(host.sent.size(), 1u);
            EXPECT_EQ(host.sent[0].type, T_FC_MOVE_UNLOCKON);
            EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{50, 0, 61, 0}));
        } else {
            EXPECT_TRUE(host.sent.empty());
        }
        if (c.target != nullptr) {
            ASSERT_EQ(host.systemMessages.size(), 1u);
            EXPECT_EQ(host.systemMessages[0], "Lock on released");
        } else {
            EXPECT_TRUE(host.systemMessages.empty()) << "no target: nothing at all";
        }
    }
}

// While the quest help window shows a page the walking gear's throttle is held at 0,
// whatever the key step left (-1 here); without a page it stays as the step left it.
TEST(PlayerShipHooks, AQuestHelpPageHoldsTheWalkingGearsThrottle)
{
    class PageHost : public CellEventHost {
    public:
        bool QuestHelpPageShown() override { return page; }
        bool page = false;
    };
    for (const bool page : {false, true}) {
        PageHost host;
        host.page = page;
        CPlayerShip ship;
        ship.host = &host;
        ship.character.unitKind = 0x0100;
        ship.character.ep = 50.0f;
        ship.SetState(0);
        ship.SetPos(Vec3(220.0f, 110.0f, 220.0f));
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.worldUp = Vec3(0, 1, 0);
        ship.throttleMode = -1;
        ship.IntegrateMovement(0.01f);
        if (page)
            EXPECT_EQ(ship.throttleMode, 0);
        else
            EXPECT_NE(ship.throttleMode, 0);
    }
}
