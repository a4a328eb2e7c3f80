// The own weapons over a recording host and a small scene: the gauges, the fire gates, the
// bodies each fire action sends, the mine list, the rounds and the target choice.
#include "WeaponTestWorld.h"

#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "units/FieldDropObject.h"
#include "world/EffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The missing-target notice and the reload message are checked against this colour. The warp gate
// notice has a value of its own.
constexpr uint32_t kNoticeColour = 0xFFB4FF;

// Sets up one craft over a recording host and a scene of its own. A test makes a record, wears it,
// places units, calls the weapon and then reads what host and world recorded. Member order
// matters: the ship is declared after the records and items, so it is destroyed before them.
class Weapons : public ::testing::Test {
protected:
    LocalItemCache cache;
    WeaponCraftHost host;
    WeaponWorld world;
    // The world pointer is static in CUnitObject and so shared beyond this fixture. It is kept
    // here and put back in TearDown, or it would still point at a destroyed world after the test.
    IUnitWorld* savedWorld = nullptr;
    ItemInfo radarRecord = MakeItem(7005000, 25);
    std::unique_ptr<CItemInstance> radar;
    // Held by pointer so that the references handed out by Record stay valid when the vector grows
    // with a second record.
    std::vector<std::unique_ptr<ItemInfo>> records;
    // Owns the worn items, while the weapon holds a plain pointer. An item therefore outlives
    // DeleteWeapon, which the saved-timer test needs in order to mount the same one again.
    std::vector<std::unique_ptr<CItemInstance>> items;
    CPlayerShip ship;
    std::vector<std::unique_ptr<CUnitObject>> units;

    void SetUp() override
    {
        savedWorld = CUnitObject::world;
        CUnitObject::world = &world;
        ship.host = &host;
        ship.character.unitKind = 1;
        ship.SetPos(Vec3(0.0f, 500.0f, 0.0f));
        ship.SetDir(Vec3(0.0f, 0.0f, 1.0f));
        // The reach limits decide several target tests: a locked unit at 2500 is out of reach for
        // the primary, one at 3500 for the secondary, while one at 900 is within both.
        radarRecord.minValue = 2000.0f;   // primary reach
        radarRecord.maxValue = 3000.0f;   // secondary reach
        radar = MakeInstance(cache, radarRecord, 900, 1);
        ship.radarItem = radar.get();
        // A fixed seed makes whatever scatter is drawn from std::rand repeat from run to run.
        std::srand(7);
    }
    void TearDown() override
    {
        // The weapons go first, while host, world and units still exist: a mine layer that goes
        // sends delete messages and changes its mines. The lock is a plain pointer, so it is
        // cleared before the units are destroyed.
        ship.DeleteWeapon(0);
        ship.DeleteWeapon(1);
        ship.lockOnTarget = nullptr;
        units.clear();
        CUnitObject::world = savedWorld;
    }

    // A weapon record of a kind with its timings (ms) and counts.
    ItemInfo& Record(uint32_t number, uint8_t kind)
    {
        // The defaults give a gauge of 2 s, a re-attack time of 0.5 s and one shot at one target.
        // Changes made through the returned reference before Wear go into the worn item; later
        // ones need Restore.
        records.emplace_back(new ItemInfo(MakeItem(number, kind)));
        ItemInfo& r = *records.back();
        r.overheatTime = 2000;
        r.reattackTime = 500;
        r.continuousFireCount = 1;
        r.multiShotCount = 1;
        r.concurrentTargets = 1;
        r.flightType = 1;
        return r;
    }
    // Puts the weapon in the primary slot for 0 and in the secondary slot for 1, starting with a
    // full gauge. The final false asks for no saved timers. Unique numbers count up from 5000 with
    // the items worn so far.
    CPlayerWeapon* Wear(int secondary, const ItemInfo& record, int32_t rounds = 100)
    {
        items.push_back(MakeInstance(cache, record, 5000 + items.size(), rounds));
        ship.MountWeapon(secondary, items.back().get(), CalcOverheat(record), false);
        return secondary ? ship.secondaryWeapon : ship.primaryWeapon;
    }
    // A record changed after the weapon was worn: the server's answer again.
    void Restore(const ItemInfo& r, CPlayerWeapon* weapon)
    {
        // The order counts: the changed record must be in the cache before the item drops the one
        // it looked up, so that the next lookup finds the new values.
        cache.Store(r);
        weapon->item->InvalidateRealInfo();
    }
    // Milliseconds to seconds: 2000 gives a gauge capacity of 2.0.
    static float CalcOverheat(const ItemInfo& r) { return float(r.overheatTime) * 0.001f; }

    // The default screen point of 400, 300 is the centre of the primary's target circle, so a
    // monster placed without one counts as aimed at. The fixture owns the unit and the world gets
    // a plain pointer under the same index.
    CMonsterUnit* Monster(int index, const Vec3& at, float screenX = 400.0f, float screenY = 300.0f)
    {
        auto* m = new CMonsterUnit();
        m->clientIndex = static_cast<uint16_t>(index);
        m->position = at;
        m->screenX = screenX;
        m->screenY = screenY;
        units.emplace_back(m);
        world.monsters[index] = m;
        return m;
    }
    // The enemy flags decide how the weapon treats the character. The tests use 16 for a friendly
    // one, 4 for an undeclared one and 1 for a declared enemy.
    COtherCharacter* Character(int index, const Vec3& at, uint32_t enemyFlags)
    {
        auto* c = new COtherCharacter();
        c->clientIndex = static_cast<uint16_t>(index);
        c->position = at;
        c->enemyFlags = enemyFlags;
        c->screenX = 400.0f;
        c->screenY = 300.0f;
        units.emplace_back(c);
        world.characters[index] = c;
        return c;
    }
    std::vector<SentMessage> Attacks() const { return host.OfType(T_FC_BATTLE_ATTACK); }
    void Run(CPlayerWeapon* w, float seconds, int fire, float dt = 0.05f)
    {
        // The small margin keeps the rounding of the summed steps from adding a tick: 2.05 s at
        // 0.05 is meant to be 41 ticks, even if the sum ends a hair below 2.05.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            w->Tick(dt, fire);
    }
};

// ---- Gauges ----

TEST_F(Weapons, HoldingFireOverheatsAndTheGaugeRefillsInTenSecondsFromEmpty)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    EXPECT_FLOAT_EQ(gun->heat, 2.0f);
    // The capacity is 2 s, so 41 ticks of 0.05 reach past the end by one tick. The gauge must stop
    // at exactly zero and not go below it.
    Run(gun, 2.05f, 1);
    EXPECT_EQ(gun->overheated, 1);
    EXPECT_FLOAT_EQ(gun->heat, 0.0f);
    const size_t shots = Attacks().size();
    EXPECT_GT(shots, 0u);
    // Held on while overheated: nothing more goes, and the gauge refills all the same at
    // 10 % of its capacity per second.
    Run(gun, 1.0f, 1);
    EXPECT_EQ(Attacks().size(), shots);
    EXPECT_NEAR(gun->heat, 0.2f, 0.01f);
    // With the second before, this makes 9.75 s of refill at 0.2 per second, so 1.95 of 2.0. The
    // overheated flag has to hold until the gauge is full, not just until it is above zero.
    Run(gun, 8.75f, 0);
    EXPECT_EQ(gun->overheated, 1);
    EXPECT_NEAR(gun->heat, 1.95f, 0.01f);
    // Another 0.3 s would add 0.06 and pass 2.0, so this checks both the cap at the capacity and
    // the clearing of the flag.
    Run(gun, 0.3f, 0);
    EXPECT_EQ(gun->overheated, 0);
    EXPECT_FLOAT_EQ(gun->heat, 2.0f);
    // Longer than the re-attack time of 0.5 s, so at least one new shot must go now that the flag
    // is cleared.
    Run(gun, 0.6f, 1);
    EXPECT_GT(Attacks().size(), shots);
}

// Both halves use the same five-shot burst and differ in the flight type: type 2 sends its
// remaining shots without the trigger, type 1 drops them on release.
TEST_F(Weapons, BurstTypesFinishAfterReleaseOtherTypesStop)
{
    ItemInfo& burst = Record(7000200, 1);
    burst.flightType = 2;
    burst.continuousFireCount = 5;   // five shots a burst
    burst.reattackTime = 2000;
    CPlayerWeapon* gun = Wear(0, burst);
    // Ticks up to the first shot and lets go right there, so the release falls inside the burst.
    // The limit of 100 ticks, 5 s, ends the loop if nothing fires, and the assertion after it then
    // stops the test.
    for (int i = 0; i < 100 && Attacks().empty(); ++i)
        gun->Tick(0.05f, 1);
    ASSERT_EQ(Attacks().size(), 1u);
    // One of five shots has gone, so four are owed. The next two seconds without the trigger must
    // bring the total to five.
    EXPECT_EQ(gun->burstLeft, 4);
    Run(gun, 2.0f, 0);
    EXPECT_EQ(Attacks().size(), 5u);

    // The plain weapon goes into the same slot, so the first weapon and its recorded shots are
    // cleared away before the second count starts.
    host.sent.clear();
    ship.DeleteWeapon(0);
    ItemInfo& plain = Record(7000300, 1);
    plain.flightType = 1;
    plain.continuousFireCount = 5;
    plain.reattackTime = 2000;
    gun = Wear(0, plain);
    Run(gun, 0.6f, 1);
    const size_t whileHeld = Attacks().size();
    // The exact number of shots in 0.6 s does not matter. It must lie between one and four, so
    // that the burst is unfinished at release and the unchanged count below means something.
    EXPECT_GE(whileHeld, 1u);
    EXPECT_LT(whileHeld, 5u);
    Run(gun, 2.0f, 0);
    EXPECT_EQ(Attacks().size(), whileHeld);
}

TEST_F(Weapons, ShieldRequestsAreAtLeastOneAndAHalfSecondsApart)
{
    CPlayerWeapon* shield = Wear(1, Record(7010000, 12));
    std::vector<float> times;
    float t = 0.0f;
    // 100 ticks of 0.05 s make 5 s with the trigger held. A request is noticed by the growing
    // message list, and its time is the running sum after that tick.
    for (int i = 0; i < 100; ++i) {
        const size_t before = host.sent.size();
        shield->Tick(0.05f, 1);
        t += 0.05f;
        if (host.sent.size() != before)
            times.push_back(t);
    }
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 1.5f);
    for (const SentMessage& m : host.sent) {
        EXPECT_EQ(m.type, T_FC_BATTLE_TOGGLE_SHIELD);
        // The request is a bare switch: the message type says everything and no data follows.
        EXPECT_TRUE(m.body.empty());
    }
    // Outside the open field the switch waits.
    host.sent.clear();
    // In state 8 even a trigger held for twice the minimum gap sends nothing. The fire gate test
    // uses the same value for its closed case.
    host.gameState = 8;
    Run(shield, 3.0f, 1);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(Weapons, FireGatesStateAltDragAndTutorialLessons)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    CPlayerWeapon* launcher = Wear(1, Record(7020000, 9));
    // Each refused fire below meets one closed gate: the state, Alt, free look or a lesson. The
    // earlier gate is opened again before the next is closed, so a pass cannot hide behind another
    // refusal.
    host.gameState = 8;
    gun->Fire();
    launcher->Fire();
    host.gameState = 7;
    host.altHeld = true;
    gun->Fire();
    host.altHeld = false;
    host.freeLook = true;
    launcher->Fire();
    host.freeLook = false;
    // The two slots are locked in different lessons: the primary in 3, 4, 5 and 8, the secondary
    // in 5, 6 and 8. Lesson 6 therefore lets the primary fire and lesson 7 the secondary, as
    // checked further down.
    for (int lesson : {3, 4, 5, 8})
    {
        host.lesson = lesson;
        gun->Fire();
    }
    for (int lesson : {5, 6, 8})
    {
        host.lesson = lesson;
        launcher->Fire();
    }
    EXPECT_TRUE(Attacks().empty());
    // The fired flags, index 0 for the primary and 1 for the secondary, are set by a fire that was
    // let through. A refused one must leave them alone.
    EXPECT_FALSE(host.firedFlags[0]);
    EXPECT_FALSE(host.firedFlags[1]);

    // An accepted fire sets the rest of the re-attack time to zero. The value is put in by hand,
    // because Fire is called directly here and no tick has run.
    gun->reattack = 0.3f;
    host.lesson = 6;
    gun->Fire();
    EXPECT_TRUE(host.firedFlags[0]);
    EXPECT_FLOAT_EQ(gun->reattack, 0.0f);
    host.lesson = 7;
    launcher->Fire();
    EXPECT_TRUE(host.firedFlags[1]);
    host.lesson = -1;
    gun->Fire();
    // One shot each from the primary in lesson 6, the launcher in lesson 7 and the primary without
    // a lesson. Without a target the launcher still sends its one missile.
    EXPECT_EQ(Attacks().size(), 3u);
    EXPECT_EQ(gun->lastFireTime, 1000u);
    // A refused fire keeps the re-attack time.
    host.altHeld = true;
    gun->reattack = 0.25f;
    gun->Fire();
    EXPECT_FLOAT_EQ(gun->reattack, 0.25f);
}

TEST_F(Weapons, FiringWhileCloakedEndsTheCloakSkills)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    // Mode 1 stands for the cloak here. Firing in it makes the world record one cancelled skill
    // code, 172.
    ship.visibilityMode = 1;
    gun->Fire();
    ASSERT_EQ(world.cancelledCodes.size(), 1u);
    EXPECT_EQ(world.cancelledCodes[0], 172u);
    EXPECT_EQ(world.cancelledBySkills[0], 0u);   // the own shot, no skill ends the cloak
}

// ---- The primary shot ----

TEST_F(Weapons, UntargetedShotGoesThreeThousandAheadAndShowsAtOnce)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    gun->FirePrimary();
    const auto attacks = Attacks();
    ASSERT_EQ(attacks.size(), 1u);
    const SentMessage& m = attacks[0];
    // The size is checked before the body is decoded into its struct, since the fields mean
    // nothing if the layout is not 24 bytes.
    ASSERT_EQ(m.body.size(), 24u);
    const WeaponAttackBody b = AttackBody(m);
    EXPECT_EQ(b.aim[0], 0);
    EXPECT_EQ(b.aim[1], 500);
    // The craft stands at 0, 500, 0 and faces along z, so 3000 ahead is 0, 500, 3000. With no
    // target the index, dummy and offsets stay zero.
    EXPECT_EQ(b.aim[2], 3000);
    EXPECT_EQ(b.targetIndex, 0);
    EXPECT_EQ(b.dummyIndex, 0u);
    EXPECT_EQ(b.offset[0], 0);
    EXPECT_EQ(b.offset[1], 0);
    EXPECT_EQ(b.offset[2], 0);
    EXPECT_EQ(b.mode, 1);
    EXPECT_EQ(b.reserved, 0);
    EXPECT_EQ(b.skillNumber, 0u);
    // The primary's shot is put into the world together with the message, with the same aim point.
    // Missiles differ: they wait for the server's answer.
    ASSERT_EQ(world.shots.size(), 1u);
    EXPECT_EQ(world.shots[0].targetPosition[2], 3000);
    EXPECT_EQ(world.shots[0].weaponSlot, 1);
}

TEST_F(Weapons, ModeFourShootsAlongTheWeaponDirection)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    gun->mode = kModePrimaryVelocity;
    // The craft still faces along z. An aim of 3000 on x and 0 on z therefore proves that this
    // mode follows the weapon direction and not the direction of the hull.
    ship.weaponVelocity = Vec3(1.0f, 0.0f, 0.0f);
    gun->FirePrimary();
    const WeaponAttackBody b = AttackBody(Attacks().at(0));
    EXPECT_EQ(b.aim[0], 3000);
    EXPECT_EQ(b.aim[2], 0);
    EXPECT_EQ(b.mode, 4);
}

TEST_F(Weapons, MapObjectsAndTerrainEndTheShotAndDropItsTarget)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    CMonsterUnit* m = Monster(10001, Vec3(0.0f, 500.0f, 1500.0f));
    ship.lockOnTarget = m;
    // The object at 1000 lies before the monster at 1500. The shot ends on the object, and the
    // target index is dropped from the message, so no hit is claimed on the unit behind it.
    host.objectHit = 1000.0f;
    gun->FirePrimaryShot(true, m->position, 10001, 0);
    WeaponAttackBody b = AttackBody(Attacks().at(0));
    EXPECT_EQ(b.aim[2], 1000);
    EXPECT_EQ(b.targetIndex, 0);

    // Ground rises above the line from z = 700 on: the first sample inside is at 720.
    host.objectHit = kNoRayHit;
    host.terrain = true;
    // The line runs at height 500, and from z = 700 the ground is 600 high, which puts the line
    // inside it. The shot ends at the sample point found, not at the exact edge.
    world.ground = [](const Vec3& p) { return p.z >= 700.0f ? 600.0f : 0.0f; };
    gun->FirePrimaryShot(true, m->position, 10001, 0);
    b = AttackBody(Attacks().at(1));
    EXPECT_EQ(b.aim[2], 720);
    EXPECT_EQ(b.targetIndex, 0);

    // The nearer of the two ends counts.
    host.objectHit = 400.0f;
    gun->FirePrimaryShot(true, m->position, 10001, 0);
    b = AttackBody(Attacks().at(2));
    EXPECT_EQ(b.aim[2], 400);
}

TEST_F(Weapons, OnlyTheLockOnTargetIsAimedAtAndADummyTakesTheShot)
{
    ItemInfo& r = Record(7000100, 1);
    r.concurrentTargets = 2;
    r.multiShotCount = 2;
    CPlayerWeapon* gun = Wear(0, r);
    CMonsterUnit* locked = Monster(10001, Vec3(0.0f, 500.0f, 800.0f));
    Monster(10002, Vec3(10.0f, 500.0f, 600.0f));
    ship.lockOnTarget = locked;
    // Two shots over two targets make one each. The unlocked unit comes first in the list and is
    // within reach, yet its shot flies ahead without a target; the second goes to the locked one
    // at 800.
    gun->targets = {10002, 10001};
    gun->FirePrimary();
    ASSERT_EQ(Attacks().size(), 2u);
    WeaponAttackBody first = AttackBody(Attacks()[0]), second = AttackBody(Attacks()[1]);
    EXPECT_EQ(first.targetIndex, 0);
    EXPECT_EQ(first.aim[2], 3000);
    EXPECT_EQ(second.targetIndex, 10001);
    EXPECT_EQ(second.aim[2], 800);

    // Beyond the primary radar reach: untargeted.
    host.sent.clear();
    // The unit stays locked and listed, so its distance of 2500 against the radar's 2000 is the
    // sole reason for the untargeted shot.
    locked->position = Vec3(0.0f, 500.0f, 2500.0f);
    gun->targets = {10001};
    gun->FirePrimary();
    EXPECT_EQ(AttackBody(Attacks().at(0)).targetIndex, 0);

    host.sent.clear();
    locked->position = Vec3(0.0f, 500.0f, 800.0f);
    const FieldItemShowRecord shown = {};
    CFieldItemObject dummy(shown);
    // The message keeps the index of the real target, but takes the aim point from the dummy and
    // adds its unique number. The positions differ on every axis, so the aim shows which one was
    // used.
    dummy.position = Vec3(30.0f, 520.0f, 790.0f);
    dummy.uniqueNumber = 4242;
    world.dummies[locked] = &dummy;
    gun->FirePrimary();
    const WeaponAttackBody d = AttackBody(Attacks().at(0));
    EXPECT_EQ(d.targetIndex, 10001);
    EXPECT_EQ(d.dummyIndex, 4242u);
    EXPECT_EQ(d.aim[0], 30);
    EXPECT_EQ(d.aim[1], 520);
    // The dummy is a local of this test, so the world's pointer to it is removed before it goes
    // out of scope.
    world.dummies.clear();
}

TEST_F(Weapons, AFriendlyCharacterIsShotOnlyWhenLockedAttackableAndPresent)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    COtherCharacter* pilot = Character(5, Vec3(0.0f, 500.0f, 700.0f), 16);
    ship.lockOnTarget = pilot;
    gun->targets = {5};
    // The character is locked, listed and in reach in both calls, and only this answer changes. A
    // refusal does not stop the shot: it goes out with target index 0.
    world.attackable = false;
    gun->FirePrimary();
    EXPECT_EQ(AttackBody(Attacks().at(0)).targetIndex, 0);
    world.attackable = true;
    gun->FirePrimary();
    EXPECT_EQ(AttackBody(Attacks().at(1)).targetIndex, 5);
}

// ---- Missiles ----

TEST_F(Weapons, FiveMissilesAtTwoTargetsSplitThreeAndTwoWithSideOffsets)
{
    ItemInfo& r = Record(7020000, 9);
    r.multiShotCount = 5;
    CPlayerWeapon* launcher = Wear(1, r);
    Monster(10001, Vec3(0.0f, 500.0f, 800.0f));
    Monster(10002, Vec3(100.0f, 500.0f, 900.0f));
    launcher->targets = {10001, 10002};
    launcher->FireMissiles();
    const auto sent = Attacks();
    ASSERT_EQ(sent.size(), 5u);
    const uint16_t expectedTargets[] = {10001, 10001, 10001, 10002, 10002};
    // The offset grows by 4 with every second missile and changes side, left for even numbers and
    // right for odd: missile 2 gives 2 / 2 x 4 = 4 to the left, missile 4 gives 8. The count runs
    // on across the targets, so the second target starts at missile 3 with 4.
    const int16_t expectedOffsets[] = {0, 0, -4, 4, -8};
    for (size_t i = 0; i < sent.size(); ++i) {
        const WeaponAttackBody b = AttackBody(sent[i]);
        EXPECT_EQ(b.targetIndex, expectedTargets[i]) << i;
        EXPECT_EQ(b.offset[0], expectedOffsets[i]) << i;
        EXPECT_EQ(b.mode, 101);
        EXPECT_EQ(b.skillNumber, 0u);
    }
    EXPECT_EQ(AttackBody(sent[4]).aim[0], 100);
    // The own missiles show from the server's answer, not at once.
    EXPECT_TRUE(world.shots.empty());
}

TEST_F(Weapons, AMissingTargetKeepsItsShareAndUntargetedMissilesFlyAhead)
{
    ItemInfo& r = Record(7020000, 9);
    r.multiShotCount = 3;
    CPlayerWeapon* launcher = Wear(1, r);
    Monster(10002, Vec3(100.0f, 500.0f, 900.0f));
    // Three missiles over two targets are one each with one spare. The share of the missing target
    // is lost, but the spare goes to the first target that exists, so 10002 gets two. With both
    // present, as in the test before, the first in the list gets the spare.
    launcher->targets = {10001, 10002};   // 10001 has gone: its one is lost
    launcher->FireMissiles();
    ASSERT_EQ(Attacks().size(), 2u);
    EXPECT_EQ(AttackBody(Attacks()[0]).targetIndex, 10002);
    EXPECT_EQ(AttackBody(Attacks()[1]).targetIndex, 10002);

    host.sent.clear();
    launcher->targets.clear();
    launcher->FireMissiles();
    ASSERT_EQ(Attacks().size(), 3u);
    for (const SentMessage& m : Attacks()) {
        const WeaponAttackBody b = AttackBody(m);
        EXPECT_EQ(b.targetIndex, 0);
        // Untargeted missiles aim 1000 ahead at the height of the craft, not 3000 like the
        // primary, and the full count of three goes out.
        EXPECT_EQ(b.aim[2], 1000);
        EXPECT_EQ(b.aim[1], 500);
    }
}

TEST_F(Weapons, GroundBombingSpreadsAroundTheMarker)
{
    ItemInfo& r = Record(7020000, 9);
    r.multiShotCount = 20;
    r.range = 100;   // spread r = distance / 100 x 100 = the distance itself
    CPlayerWeapon* launcher = Wear(1, r);
    launcher->mode = kModeGroundBombing;
    // The craft is at 0, 500, 0, so the way to the marker is 400 down and 300 ahead, and the root
    // of 160000 + 90000 is 500. The scatter is sideways only: x and z may move by up to 500, while
    // the height stays at 100.
    ship.groundTargetPoint = Vec3(0.0f, 100.0f, 300.0f);   // 500 away
    launcher->targets = {};
    launcher->FireMissiles();
    auto sent = Attacks();
    ASSERT_EQ(sent.size(), 20u);
    bool spread = false;
    for (const SentMessage& m : sent) {
        const WeaponAttackBody b = AttackBody(m);
        EXPECT_EQ(b.mode, 102);
        EXPECT_EQ(b.targetIndex, 0);
        EXPECT_EQ(b.aim[1], 100);
        EXPECT_LE(std::abs(b.aim[0]), 500);
        EXPECT_LE(std::abs(b.aim[2] - 300), 500);
        // At least one of the 20 must land more than 50 off. That shows a real scatter, wider than
        // the 50 allowed in the tilted mode below.
        spread = spread || std::abs(b.aim[0]) > 50;
    }
    EXPECT_TRUE(spread);

    // A record without a distance spreads nothing (no division by zero).
    host.sent.clear();
    r.range = 0;
    Restore(r, launcher);
    launcher->FireMissiles();
    for (const SentMessage& m : Attacks()) {
        const WeaponAttackBody b = AttackBody(m);
        EXPECT_EQ(b.aim[0], 0);
        EXPECT_EQ(b.aim[2], 300);
    }

    host.sent.clear();
    // In this mode the missiles scatter by up to 50 on all three axes around the marker. The
    // target index is sent as 0, although the weapon has a target, and the index travels in the
    // skill number field.
    launcher->mode = kModeGroundTilted;
    Monster(10001, Vec3(0.0f, 500.0f, 800.0f));
    launcher->targets = {10001};
    launcher->FireMissiles();
    for (const SentMessage& m : Attacks()) {
        const WeaponAttackBody b = AttackBody(m);
        EXPECT_EQ(b.mode, 103);
        EXPECT_EQ(b.targetIndex, 0);
        EXPECT_EQ(b.skillNumber, 10001u);   // no mode skill: the given target index
        EXPECT_LE(std::abs(b.aim[0]), 50);
        EXPECT_LE(std::abs(b.aim[1] - 100), 50);
        EXPECT_LE(std::abs(b.aim[2] - 300), 50);
    }
}

// ---- Mines ----

class WeaponMines : public Weapons {
protected:
    // The mines are built over these maps, so the maps are declared before the mine list and
    // outlive it.
    UnitMaps maps;
    std::vector<std::unique_ptr<CFieldDropObject>> field;

    // The unique number doubles as the x position, so a delete message can be matched to its mine
    // by either value. The mine is owned by the fixture and is not yet in a weapon's list.
    CFieldDropObject* Mine(uint32_t unique, int state = 0)
    {
        field.emplace_back(new CFieldDropObject(unique, 0, Vec3(float(unique), 100.0f, 5.0f), maps));
        field.back()->ownedByOwnCraft = true;
        field.back()->mineState = state;
        return field.back().get();
    }
    void TearDown() override
    {
        // The base goes first, because it deletes the weapon, which still reaches the mines in its
        // list. After that the mines lose their own-craft mark and are destroyed.
        Weapons::TearDown();
        for (auto& mine : field)
            mine->ownedByOwnCraft = false;
        field.clear();
    }
};

TEST_F(WeaponMines, AFullFieldGivesUpTheOldestArmedMinesBeforeTheDrop)
{
    ItemInfo& r = Record(7030000, 11);
    r.multiShotCount = 3;   // three a drop, nine on the field
    r.reactionDistance = 40;
    CPlayerWeapon* layer = Wear(1, r);
    ASSERT_TRUE(layer->mines != nullptr);
    EXPECT_EQ(layer->mines->limit, 9u);
    Mine(1, 7);   // homing: skipped
    for (uint32_t u = 2; u <= 9; ++u)
        layer->AddMine(Mine(u));
    // Mine 1 is put at the front by hand, as the oldest. With mines 2 to 9 the list then holds
    // nine, exactly the limit, so a drop of three has to free three places.
    layer->mines->mines.insert(layer->mines->mines.begin(), field[0].get());
    ASSERT_EQ(layer->mines->Count(), 9u);

    layer->DropMines();
    // Three deletes and then the drop. Mine 1 is the oldest but is homing, so 2, 3 and 4 are given
    // up instead. The deletes must come first to make room before the new mines are asked for.
    ASSERT_EQ(host.sent.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const SentMessage& m = host.sent[size_t(i)];
        EXPECT_EQ(m.type, T_FC_ITEM_DELETE_DROP_ITEM);
        ASSERT_EQ(m.body.size(), 12u);
        DropItemDeleteBody d;
        std::memcpy(&d, m.body.data(), sizeof d);
        EXPECT_EQ(d.uniqueNumber, uint32_t(2 + i));
        EXPECT_EQ(d.position[0], 2 + i);
        EXPECT_EQ(d.position[1], 100);
        EXPECT_EQ(d.zero, 0);
    }
    // A mine given up is changed at once: state 8, no longer alive, and its unique number
    // overwritten so that it no longer matches the old one.
    EXPECT_EQ(field[1]->mineState, 8);
    EXPECT_EQ(field[1]->alive, 0);
    EXPECT_EQ(field[1]->uniqueNumber, 0xFFFFFFFFu);
    EXPECT_EQ(field[0]->alive, 1);
    // Nine less the three given up. The three new mines are not counted yet, since the drop
    // message is only a request.
    EXPECT_EQ(layer->mines->Count(), 6u);
    const SentMessage& drop = host.sent[3];
    EXPECT_EQ(drop.type, T_FC_BATTLE_DROP_MINE);
    // A header of 4 bytes and then 6 for each mine, three 16-bit coordinates. Byte 0 holds the
    // count, and bytes 2 and 3 the target index with the low byte first, 0 for none.
    ASSERT_EQ(drop.body.size(), 4u + 6u * 3u);
    EXPECT_EQ(drop.body[0], 3);
    EXPECT_EQ(drop.body[1], 0);
    EXPECT_EQ(drop.body[2] | (drop.body[3] << 8), 0);
}

TEST_F(WeaponMines, MinesAtATargetScatterByTheReactionRangeAndNotAtZero)
{
    ItemInfo& r = Record(7030000, 11);
    r.multiShotCount = 4;
    // A range of zero leaves no width to scatter over. The drop must still work and put all four
    // mines exactly on the target.
    r.reactionDistance = 0;
    CPlayerWeapon* layer = Wear(1, r);
    Monster(10001, Vec3(0.0f, 500.0f, 600.0f));
    layer->targets = {10001};
    layer->DropMines();
    SentMessage drop = host.OfType(T_FC_BATTLE_DROP_MINE).at(0);
    ASSERT_EQ(drop.body.size(), 4u + 24u);
    EXPECT_EQ(drop.body[2] | (drop.body[3] << 8), 10001);
    for (int i = 0; i < 4; ++i) {
        int16_t p[3];
        std::memcpy(p, drop.body.data() + 4 + 6 * i, sizeof p);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 500);
        EXPECT_EQ(p[2], 600);
    }

    host.sent.clear();
    // The scatter is half the range to either side: 60 gives -30 up to but not including 30 around
    // the target, so z lies between 570 and 630 for a target at 600.
    r.reactionDistance = 60;
    Restore(r, layer);
    layer->DropMines();
    drop = host.OfType(T_FC_BATTLE_DROP_MINE).at(0);
    for (int i = 0; i < 4; ++i) {
        int16_t p[3];
        std::memcpy(p, drop.body.data() + 4 + 6 * i, sizeof p);
        EXPECT_GE(p[0], -30);
        EXPECT_LT(p[0], 30);
        EXPECT_GE(p[2], 570);
        EXPECT_LT(p[2], 630);
    }
}

TEST_F(WeaponMines, TheMinesPerDropAreCappedSoTheBodyFitsItsMessage)
{
    ItemInfo& r = Record(7030000, 11);
    r.multiShotCount = 255;
    CPlayerWeapon* layer = Wear(1, r);
    layer->DropMines();
    const SentMessage drop = host.OfType(T_FC_BATTLE_DROP_MINE).at(0);
    // The cap follows from the size: 4 + 6 x 247 = 1486 fits into 1490, while 248 mines would need
    // 1492. The count in byte 0 must be the capped one, or it would not match the positions that
    // follow.
    EXPECT_EQ(drop.body[0], 247);
    EXPECT_EQ(drop.body.size(), 4u + 6u * 247u);
    EXPECT_LE(drop.body.size(), 1490u);
}

TEST_F(WeaponMines, AMinePathIntoTheGroundStopsThirtyShort)
{
    ItemInfo& r = Record(7030000, 11);
    r.multiShotCount = 1;
    CPlayerWeapon* layer = Wear(1, r);
    const TerrainData flat = FlatTerrain(40, 0.0f);
    struct TerrainHost : WeaponCraftHost {
        const TerrainData* terrainData = nullptr;
        const TerrainData* Terrain() override { return terrainData; }
        // The water lies far below the whole path, so the ground is the surface that ends it.
        float WaterLevel() override { return -1000.0f; }
    } terrainHost;
    terrainHost.terrainData = &flat;
    terrainHost.terrain = true;
    ship.host = &terrainHost;
    ship.SetPos(Vec3(400.0f, 100.0f, 400.0f));
    Monster(10001, Vec3(400.0f, -200.0f, 400.0f));   // 300 below, under the ground at 0
    layer->targets = {10001};
    layer->DropMines();
    const SentMessage drop = terrainHost.OfType(T_FC_BATTLE_DROP_MINE).at(0);
    int16_t p[3];
    std::memcpy(p, drop.body.data() + 4, sizeof p);
    EXPECT_EQ(p[0], 400);
    EXPECT_EQ(p[1], 30);   // the ground 100 below, pulled back 30 towards the craft
    EXPECT_EQ(p[2], 400);
    // The local host ends with this test, but TearDown still deletes the weapon through the ship,
    // so the fixture's host must be back in place by then.
    ship.host = &host;
}

TEST_F(WeaponMines, TheWeaponGivesUpItsMinesWhenItGoes)
{
    ItemInfo& r = Record(7030000, 11);
    CPlayerWeapon* layer = Wear(1, r);
    layer->AddMine(Mine(31));
    layer->AddMine(Mine(32));
    // The same mine added again is not listed twice, so the weapon gives it up once and two
    // deletes go out, not three.
    layer->AddMine(field[0].get());   // listed once
    ship.DeleteWeapon(1);
    const auto deletes = host.OfType(T_FC_ITEM_DELETE_DROP_ITEM);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(field[0]->alive, 0);
    EXPECT_EQ(field[1]->alive, 0);
}

// ---- Dummy, fixer, rounds ----

TEST_F(Weapons, DummyAndFixerBodiesAndTheMissingTargetNotice)
{
    CPlayerWeapon* dummy = Wear(1, Record(7040000, 13));
    dummy->DropDummy();
    SentMessage m = host.OfType(T_FC_BATTLE_DROP_DUMMY).at(0);
    ASSERT_EQ(m.body.size(), 8u);
    uint64_t unique = 0;
    std::memcpy(&unique, m.body.data(), 8);
    // The 8-byte body is nothing but the unique number of the worn item, which tells the server
    // which dummy weapon was used.
    EXPECT_EQ(unique, dummy->item->uniqueNumber);

    ship.DeleteWeapon(1);
    CPlayerWeapon* fixer = Wear(1, Record(7050000, 14));
    // Without a target the fixer sends nothing and tells the player instead. The dummy above needs
    // no target.
    fixer->DropFixer();
    EXPECT_TRUE(host.OfType(T_FC_BATTLE_DROP_FIXER).empty());
    ASSERT_EQ(host.systemMessages.size(), 1u);
    EXPECT_EQ(host.systemMessages[0], "Attack target does not exist.");
    EXPECT_EQ(host.messageColours[0], kNoticeColour);

    Character(5, Vec3(0.0f, 500.0f, 700.0f), 0x10);   // friendly, not locked: skipped
    Monster(10001, Vec3(0.0f, 500.0f, 900.0f));
    // The friendly character stands first in the list and is passed over. The fixer does not give
    // up there but takes the next usable target.
    fixer->targets = {5, 10001};
    fixer->DropFixer();
    m = host.OfType(T_FC_BATTLE_DROP_FIXER).at(0);
    ASSERT_EQ(m.body.size(), 16u);
    FixerDropBody f;
    std::memcpy(&f, m.body.data(), sizeof f);
    EXPECT_EQ(f.itemUniqueNumber, fixer->item->uniqueNumber);
    EXPECT_EQ(f.targetIndex, 10001);
    for (uint8_t b : f.reserved)
        EXPECT_EQ(b, 0);
}

TEST_F(Weapons, AnEmptyWeaponLoadsTheBulletsThatMatchIt)
{
    QuietStoreHost storeHost;
    ship.itemStore.reset(new CItemStore(storeHost));
    ItemInfo bulletsA = MakeItem(7060000, 23), bulletsB = MakeItem(7060001, 23);
    bulletsA.bulletMatchCode = 3;
    bulletsB.bulletMatchCode = 9;
    for (const ItemInfo* b : {&bulletsA, &bulletsB}) {
        // The bullets get the unique numbers 61 for match code 3 and 62 for match code 9. The
        // wrong ones are stored first, so taking the first bullets found would show up as 61.
        std::unique_ptr<CItemInstance> held = MakeInstance(cache, *b, b == &bulletsA ? 61 : 62, 500);
        ship.itemStore->PutItem(held.release());
    }
    ItemInfo& r = Record(7000100, 1);
    r.bulletMatchCode = 9;
    CPlayerWeapon* gun = Wear(0, r);
    // While rounds are left nothing is loaded. Only the fall to zero looks for bullets.
    gun->SetBulletCount(12);
    EXPECT_EQ(gun->item->count, 12);
    EXPECT_TRUE(host.usedItems.empty());
    gun->SetBulletCount(0);
    // The count stays at zero although bullets were used: using them is a request, and the rounds
    // come with a reload message, as the next test shows.
    EXPECT_EQ(gun->item->count, 0);
    ASSERT_EQ(host.usedItems.size(), 1u);
    EXPECT_EQ(host.usedItems[0], 62u);
    // Without rounds nothing fires and the gauges rest.
    Run(gun, 1.0f, 1);
    EXPECT_TRUE(Attacks().empty());
    ship.DeleteWeapon(0);
    // The store refers to a host local to this test, so it is released before that host goes out
    // of scope.
    ship.itemStore.reset();
}

TEST_F(Weapons, AReloadSetsTheRoundsAndTellsThePlayer)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1), 0);
    gun->reattack = 0.4f;
    // The count is stored with the low byte first, so these bytes mean 40. The reload also clears
    // the re-attack time, and the gun can fire at once.
    const uint8_t body[] = {40, 0, 0, 0};
    ship.OnPrimaryReloaded(body, sizeof body);
    EXPECT_EQ(gun->item->count, 40);
    EXPECT_FLOAT_EQ(gun->reattack, 0.0f);
    ASSERT_EQ(host.systemMessages.size(), 1u);
    EXPECT_EQ(host.systemMessages[0], "Reloaded 40 rounds");
    EXPECT_EQ(host.messageColours[0], kNoticeColour);
    ASSERT_EQ(host.soundsAt.size(), 1u);
    EXPECT_EQ(host.soundsAt[0].first, 7);
    EXPECT_FALSE(host.soundsAt[0].second);
    // A body too short to hold the count changes nothing.
    ship.OnPrimaryReloaded(body, 1);
    EXPECT_EQ(host.systemMessages.size(), 1u);
}

TEST_F(Weapons, TheSecondaryReloadPlaysItsOwnSoundFirst)
{
    CPlayerWeapon* launcher = Wear(1, Record(7020000, 9), 0);
    // The secondary's count needs just two bytes, here 6.
    const uint8_t body[] = {6, 0};
    ship.OnSecondaryReloaded(body, sizeof body);
    EXPECT_EQ(launcher->item->count, 6);
    ASSERT_EQ(host.soundsAt.size(), 2u);
    EXPECT_EQ(host.soundsAt[0].first, 9);
    EXPECT_TRUE(host.soundsAt[0].second);
    EXPECT_EQ(host.soundsAt[1].first, 7);
}

TEST_F(Weapons, SwitchedOnShieldsAndDecoysAreSwitchedOffOnRequest)
{
    CPlayerWeapon* decoy = Wear(1, Record(7070000, 15));
    decoy->SendToggle();
    // The message is a toggle, so sending it while the decoy is off would switch it on. The
    // request therefore goes out only when the weapon is on.
    EXPECT_TRUE(host.sent.empty());
    decoy->on = 1;
    decoy->SendToggle();
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, T_FC_BATTLE_TOGGLE_DECOY);
}

// ---- The craft's side ----

TEST_F(Weapons, TheCraftTicksItsWeaponsOnlyThroughItsFireGate)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    ship.primaryTrigger = 1;
    ship.throttleMode = 1;
    ship.SetState(2);
    for (int i = 0; i < 20; ++i)
        ship.TickWeapons(0.05f);
    EXPECT_TRUE(Attacks().empty());
    // One second with the trigger held neither fires nor uses up the gauge, which shows that the
    // closed gate keeps the tick from the weapon itself.
    EXPECT_FLOAT_EQ(gun->heat, 2.0f);
    ship.SetState(0);
    // The second gate is tested alone, with the state back at 0. The single step of 0.5 s is as
    // long as the re-attack time.
    ship.manualStop = 1;
    ship.TickWeapons(0.5f);
    EXPECT_TRUE(Attacks().empty());
    ship.manualStop = 0;
    for (int i = 0; i < 20; ++i)
        ship.TickWeapons(0.05f);
    EXPECT_FALSE(Attacks().empty());
    EXPECT_LT(gun->heat, 2.0f);
}

TEST_F(Weapons, OwnAttackAnswersDriveOnlyTheSlotOfAWornWeapon)
{
    AttackSlot answer;
    std::memset(&answer, 0, sizeof answer);
    answer.weaponSlot = 150;
    ship.StartAttack(&answer, 1, nullptr);   // no secondary weapon
    // Slots 0 and 201 belong to neither weapon, and slot 150 to a secondary that is not worn. An
    // answer for such a slot must show no shot.
    answer.weaponSlot = 0;
    ship.StartAttack(&answer, 1, nullptr);
    answer.weaponSlot = 201;
    ship.StartAttack(&answer, 1, nullptr);
    EXPECT_TRUE(world.shots.empty());

    ItemInfo& r = Record(7020000, 9);
    r.flightType = 20;
    Wear(1, r);
    uint8_t body[40] = {};
    // The body is laid out by hand: byte 22 is the weapon slot, 101 for a secondary, and bytes 10
    // and 11 are the target index with the low byte first, 0x2711 = 10001.
    body[22] = 101;
    body[10] = 0x11;
    body[11] = 0x27;   // target 10001
    ship.OnBattleAttack(body, sizeof body);
    ASSERT_EQ(world.shots.size(), 1u);
    EXPECT_EQ(world.shots[0].targetIndex, 10001);
}

// The own craft's rows of the shot factory. A twin-barrel weapon's single shot (a skill
// rides on it) is one bullet that ends the primary weapon's burst and uses up its flag; a
// plain shot is two bullets and the flash on the barrels; an attack record of another
// unit's index with the flag changes nothing of the own weapon.
TEST_F(Weapons, AnOwnSingleShotOfTwinBarrelsEndsThePrimaryBurst)
{
    ItemInfo& twin = Record(7000400, 1);
    twin.flightType = 9;
    CPlayerWeapon* gun = Wear(0, twin);
    // The craft takes the world's own index, so that attack records with this index count as its
    // own. The third case uses 60 to stand for another unit.
    ship.clientIndex = world.OwnClientIndex();
    ship.CreateMountEffects(kMountPrimary, 7100400, 0);
    // The flag is the skill number the attack record brings, and flagAfter is what must be left in
    // the record after the call. It is cleared for the own single shot and kept for another
    // unit's.
    struct Case {
        const char* what;
        uint16_t attacker;
        uint32_t flag;
        size_t bullets;
        bool burstEnded;
        uint32_t flagAfter, barrelMask;
    };
    const Case cases[] = {
        {"own single shot", ship.clientIndex, 7801011, 1, true, 0, 0x2},
        {"own plain shot", ship.clientIndex, 0, 2, false, 0, 0x4},
        {"single shot of another index", 60, 7801011, 1, false, 7801011, 0x2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.shots.clear();
        // The mask and both burst values are set again for each case, because the case before may
        // have changed them.
        ship.Mount(kMountPrimary, 0)->SetBodyCondition(0x2);
        gun->reattack = 1.5f;
        gun->burstLeft = 3;
        AttackSlot slot;
        std::memset(&slot, 0, sizeof slot);
        slot.attackerIndex = c.attacker;
        slot.skillNumber = c.flag;
        ship.FireShot(&slot, &twin);
        EXPECT_EQ(world.shots.size(), c.bullets);
        EXPECT_EQ(gun->burstLeft, c.burstEnded ? 0 : 3);
        EXPECT_FLOAT_EQ(gun->reattack, c.burstEnded ? 0.0f : 1.5f);
        EXPECT_EQ(slot.skillNumber, c.flagAfter);
        EXPECT_EQ(ship.Mount(kMountPrimary, 0)->mask, c.barrelMask);
    }
}

// The own secondary weapon's last round: after the launch flash the launchers show empty
// (0x10), a tracking missile's on the side it left from, a path missile's on both.
TEST_F(Weapons, TheOwnLastMissileLeavesTheLaunchersShowingEmpty)
{
    struct Case {
        const char* what;
        uint8_t flightType;
        int32_t rounds;
        uint64_t first, second;   // the masks of launchers A and B afterwards
    };
    const Case cases[] = {
        {"path missile, rounds left", 20, 5, 0x4, 0x2},
        {"path missile, last round", 20, 0, 0x10, 0x10},
        {"tracking missile, rounds left", 14, 5, 0x2, 0x4},
        {"tracking missile, last round", 14, 0, 0x2, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemInfo& r = Record(7020100 + c.flightType, 8);
        r.flightType = c.flightType;
        Wear(1, r, c.rounds);
        // The mounts of the previous case are removed first, so the masks read below come from
        // this launch alone.
        ship.RemoveMount(kMountSecondary);
        ship.CreateMountEffects(kMountSecondary, 6320100, 0);
        AttackSlot slot;
        std::memset(&slot, 0, sizeof slot);
        slot.weaponSlot = 101;
        slot.launchOffset[0] = -4;   // the left launcher
        ship.FireShot(&slot, &r);
        EXPECT_EQ(ship.Mount(kMountSecondary, 0)->mask, c.first);
        EXPECT_EQ(ship.Mount(kMountSecondary, 1)->mask, c.second);
    }
}

// A shield or decoy mounted on the own craft rests lit (0x8) while it is switched on and
// plain (0x2) while it is off; a dummy keeps the mask it was mounted with.
TEST_F(Weapons, TheOwnShieldOrDecoyRestsLitWhileSwitchedOn)
{
    struct Case {
        uint8_t kind;
        int32_t on;
        uint64_t mask;
    };
    const Case cases[] = {{15, 1, 0x8}, {15, 0, 0x2}, {12, 1, 0x8}, {13, 1, 0x2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 10 + c.on);
        ItemInfo& r = Record(7070000 + c.kind, c.kind);
        r.modelNumber = 7000350;
        // The switch is set before the weapon is mounted on the craft, because the mount takes its
        // resting mask from it.
        Wear(1, r)->on = c.on;
        ship.MountSecondaryWeapon(&r);
        ASSERT_NE(ship.Mount(kMountSecondaryExtra), nullptr);
        EXPECT_EQ(ship.Mount(kMountSecondaryExtra)->mask, c.mask);
        // Takes the mount off again, so the check for a mount in the next case cannot pass on a
        // leftover.
        ship.MountSecondaryWeapon(nullptr);
    }
}

TEST_F(Weapons, SavedTimersComeBackWithTheSameWeapon)
{
    ItemInfo& r = Record(7000100, 1);
    CPlayerWeapon* gun = Wear(0, r);
    gun->heat = 0.5f;
    gun->overheated = 1;
    // The timers live in the weapon and go with it, so they have to be saved before the delete.
    // The item pointer is fetched before it for the same reason.
    ship.SaveWeaponTimers(0);
    CItemInstance* item = gun->item;
    ship.DeleteWeapon(0);
    EXPECT_EQ(ship.primaryWeapon, nullptr);
    // The full gauge of 2.0 offered here must lose to the saved 0.5, because true asks for the
    // saved timers.
    ship.MountWeapon(0, item, 2.0f, true);
    ASSERT_NE(ship.primaryWeapon, nullptr);
    EXPECT_FLOAT_EQ(ship.primaryWeapon->heat, 0.5f);
    EXPECT_EQ(ship.primaryWeapon->overheated, 1);
}

// ---- Target choice ----

TEST_F(Weapons, ThePrimaryTakesTheNearestCandidatesInItsCircle)
{
    ItemInfo& r = Record(7000100, 1);
    r.concurrentTargets = 2;
    r.multiShotCount = 2;
    CPlayerWeapon* gun = Wear(0, r);
    // In order of distance, 100 is index 10002 and 150 is 10005. The screen points run from 400 to
    // 404, so all five lie well inside the circle and distance alone decides.
    const float distances[] = {300, 100, 200, 400, 150};
    for (int i = 0; i < 5; ++i)
        Monster(10001 + i, Vec3(0.0f, 500.0f, distances[i]), 400.0f + float(i), 300.0f);
    // Nearer than the others at 50, but 100 pixels off the centre. This unit and the one behind
    // must not even become candidates, which is why the candidate count stays at five.
    Monster(10010, Vec3(0.0f, 500.0f, 50.0f), 500.0f, 300.0f);   // outside the 30-pixel circle
    Monster(10011, Vec3(0.0f, 500.0f, -90.0f));                   // behind the craft
    gun->UpdateTargets();
    ASSERT_EQ(gun->targets.size(), 2u);
    EXPECT_EQ(gun->targets[0], 10002u);
    EXPECT_EQ(gun->targets[1], 10005u);
    EXPECT_EQ(gun->candidates.size(), 5u);
}

// A crowd: the targets are exactly the nearest units whose screen points lie within 30
// pixels of the centre (a point at 30 counts, one a hair beyond does not), nearest first;
// equal distances go by client index.
TEST_F(Weapons, InACrowdThePrimaryTakesTheNearestInsideItsCircle)
{
    ItemInfo& r = Record(7000100, 1);
    r.concurrentTargets = 5;
    r.multiShotCount = 5;
    CPlayerWeapon* gun = Wear(0, r);
    struct Expected {
        uint32_t index;
        float distance;
    };
    std::vector<Expected> inside;
    uint32_t seed = 12345;
    // A small generator of its own gives the same crowd everywhere and leaves the std::rand
    // sequence alone. The low 8 bits are dropped, and the result runs from 0 to 65535.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < 300; ++i) {
        const uint32_t index = 11000u + uint32_t(i);
        // The points fill a square from 360 to 439 by 260 to 339 around the centre, so some fall
        // in the circle and others in its corners. With 300 units over 200 distances, ties are
        // certain.
        const float sx = 360.0f + float(next() % 80), sy = 260.0f + float(next() % 80);
        const float ahead = 100.0f + float(next() % 200);   // some units share a distance
        Monster(int(index), Vec3(0.0f, 500.0f, ahead), sx, sy);
        if (std::sqrt((sx - 400.0f) * (sx - 400.0f) + (sy - 300.0f) * (sy - 300.0f)) <= 30.0f)
            inside.push_back({index, ahead});
    }
    Monster(12000, Vec3(0.0f, 500.0f, 1.0f), 430.0f, 300.0f);      // exactly on the circle: nearest of all
    inside.push_back({12000u, 1.0f});
    // At 0.5 this unit is nearer than any other. If the circle test let it in, it would take the
    // first place, so the check on target 0 would catch it.
    Monster(12001, Vec3(0.0f, 500.0f, 0.5f), 430.001f, 300.0f);    // a hair beyond it
    // This repeats the expected order independently of the weapon: by distance, then by the lower
    // index. Without the second rule ties would have no fixed result to compare with.
    std::sort(inside.begin(), inside.end(), [](const Expected& a, const Expected& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    gun->UpdateTargets();
    ASSERT_EQ(gun->candidates.size(), inside.size());
    ASSERT_EQ(gun->targets.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(gun->targets[i], inside[i].index) << i;
    EXPECT_EQ(gun->targets[0], 12000u);
}

TEST_F(Weapons, NoRadarOrACameraSteerLockChoosesNothing)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    Monster(10001, Vec3(0.0f, 500.0f, 300.0f));
    // The monster is in reach and in the circle throughout, and one hindrance is set at a time, so
    // each empty list has a single cause.
    ship.steerLockCamera = 1;
    gun->UpdateTargets();
    EXPECT_TRUE(gun->targets.empty());
    ship.steerLockCamera = 0;
    ship.radarItem = nullptr;
    gun->UpdateTargets();
    EXPECT_TRUE(gun->targets.empty());
}

TEST_F(Weapons, SteeringWithALockOnlyAimsAtTheLockedUnit)
{
    ItemInfo& r = Record(7000100, 1);
    r.concurrentTargets = 3;
    r.multiShotCount = 3;
    CPlayerWeapon* gun = Wear(0, r);
    Monster(10001, Vec3(0.0f, 500.0f, 300.0f));
    CMonsterUnit* locked = Monster(10002, Vec3(0.0f, 500.0f, 600.0f));
    ship.lockOnTarget = locked;
    // While the cursor is in this mode the locked unit at 600 is chosen alone, although another is
    // nearer at 300. Back at 0 both are taken, two of the three allowed.
    host.cursorKind = 1;
    gun->UpdateTargets();
    ASSERT_EQ(gun->targets.size(), 1u);
    EXPECT_EQ(gun->targets[0], 10002u);
    host.cursorKind = 0;
    gun->UpdateTargets();
    EXPECT_EQ(gun->targets.size(), 2u);
}

TEST_F(Weapons, AOneTargetSecondaryTakesOnlyTheLockInsideItsConeAndReach)
{
    ItemInfo& r = Record(7020000, 9);
    r.validAngle = 0.5f;
    CPlayerWeapon* launcher = Wear(1, r);
    Monster(10001, Vec3(0.0f, 500.0f, 500.0f));
    CMonsterUnit* locked = Monster(10002, Vec3(0.0f, 500.0f, 900.0f));
    ship.weaponVelocity = Vec3(0.0f, 0.0f, 1.0f);
    launcher->UpdateTargets();
    // A unit straight ahead and in reach is not enough for a one-target secondary: without a lock
    // it chooses nothing.
    EXPECT_TRUE(launcher->targets.empty());
    ship.lockOnTarget = locked;
    launcher->UpdateTargets();
    ASSERT_EQ(launcher->targets.size(), 1u);
    EXPECT_EQ(launcher->targets[0], 10002u);
    // The distance is about 906, well within 3000, but the direction is some 84 degrees off the
    // aim. So the cone alone refuses it.
    locked->position = Vec3(900.0f, 500.0f, 100.0f);   // outside the cone
    launcher->UpdateTargets();
    EXPECT_TRUE(launcher->targets.empty());
    locked->position = Vec3(0.0f, 500.0f, 3500.0f);   // beyond the secondary reach
    launcher->UpdateTargets();
    EXPECT_TRUE(launcher->targets.empty());
    // A unit at the craft's own position lies on the aim.
    locked->position = ship.Pos();
    // With no distance there is no direction to measure an angle from, so this case has to be
    // decided without a division by zero.
    launcher->UpdateTargets();
    EXPECT_EQ(launcher->targets.size(), 1u);
}

TEST_F(Weapons, ANewSecondaryTargetSoundsOnceWhileItStays)
{
    ItemInfo& r = Record(7020000, 9);
    r.validAngle = 0.5f;
    r.multiShotCount = 3;
    r.concurrentTargets = 3;
    CPlayerWeapon* launcher = Wear(1, r);
    ship.weaponVelocity = Vec3(0.0f, 0.0f, 1.0f);
    Monster(10001, Vec3(0.0f, 500.0f, 500.0f));
    // The previous targets are remembered from one update to the next. The unit is new in the
    // first of the five, so sound 76 plays there and not in the other four.
    for (int i = 0; i < 5; ++i)
        launcher->UpdateTargets();
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), 76), 1);
    EXPECT_EQ(launcher->previousTargets.size(), 1u);
    // A unit inside the cone but exactly ahead with a weapon direction that is not quite
    // unit length keeps the arc cosine finite.
    ship.weaponVelocity = Vec3(0.0f, 0.0f, 1.0000001f);
    // The arc cosine of a value just above 1 is not a number, and a comparison with the cone angle
    // would then fail and lose the target.
    launcher->UpdateTargets();
    EXPECT_EQ(launcher->targets.size(), 1u);
}

TEST_F(Weapons, TheWarpGateSafeAreaShieldsUndeclaredCharactersAndSaysSoOncePerCtrl)
{
    ItemInfo& r = Record(7000100, 1);
    r.concurrentTargets = 2;
    r.multiShotCount = 2;
    CPlayerWeapon* gun = Wear(0, r);
    host.pkMap = true;
    host.gates.push_back(Vec3(0.0f, 500.0f, 400.0f));
    Character(5, Vec3(0.0f, 500.0f, 300.0f), 4);
    // The character stands 100 from the gate. The update that refuses it gives the notice and also
    // clears the held Ctrl, so the next update is silent until Ctrl is set again.
    ship.ctrlHeld = 1;
    gun->UpdateTargets();
    EXPECT_TRUE(gun->targets.empty());
    ASSERT_EQ(host.systemMessages.size(), 1u);
    EXPECT_EQ(host.systemMessages[0], "This is a safe area around the warp gate.");
    EXPECT_EQ(host.messageColours[0], 0xFFF6u);
    EXPECT_EQ(ship.ctrlHeld, 0);
    gun->UpdateTargets();
    EXPECT_EQ(host.systemMessages.size(), 1u);
    ship.ctrlHeld = 1;
    gun->UpdateTargets();
    EXPECT_EQ(host.systemMessages.size(), 2u);

    // A declared enemy (bit 0) is targeted there all the same.
    Character(6, Vec3(0.0f, 500.0f, 320.0f), 1);
    gun->UpdateTargets();
    // The declared enemy is taken, 80 from the gate, while character 5 stays protected beside it.
    ASSERT_EQ(gun->targets.size(), 1u);
    EXPECT_EQ(gun->targets[0], 6u);
}

TEST_F(Weapons, InfluenceMonstersAreTargetedOnlyByTheOtherSide)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    MonsterInfo odd = {}, even = {};
    odd.classCode = 11;
    even.classCode = 12;
    CMonsterUnit* a = Monster(10001, Vec3(0.0f, 500.0f, 300.0f));
    a->record = &odd;
    ship.influence = 2;   // influence & 3 set, & 5 clear: odd classes only
    gun->UpdateTargets();
    EXPECT_EQ(gun->targets.size(), 1u);
    // The same unit at the same place now has an even class, so the class code is the sole cause
    // of the empty list.
    a->record = &even;
    gun->UpdateTargets();
    EXPECT_TRUE(gun->targets.empty());
    // The monster lives until TearDown, but the records are locals of this test, so its pointer is
    // cleared before they go.
    a->record = nullptr;
}

TEST_F(Weapons, RemoveTargetTakesTheFirstEqualIndexOnly)
{
    CPlayerWeapon* gun = Wear(0, Record(7000100, 1));
    // The index 3 stands in the list twice. Removing the first leaves 5, 3, which also shows that
    // the order of the rest is kept.
    gun->targets = {3, 5, 3};
    gun->RemoveTarget(3);
    ASSERT_EQ(gun->targets.size(), 2u);
    EXPECT_EQ(gun->targets[0], 5u);
    EXPECT_EQ(gun->targets[1], 3u);
    // Since 5 is in the list already, the call must leave it at two entries.
    gun->AddLockOnTarget(1, 5);
    EXPECT_EQ(gun->targets.size(), 2u);
}

} // namespace
