// The own craft's targeting natively: the cursor kinds, the lock-on at the screen centre
// and while steering, its announcement, the ground marker of the ground-aimed secondary
// modes, the forced enemies and lock-on marks of the other characters, the keys, and the
// target pointers that must not outlive their units (run under AddressSanitizer).
#include "OwnCraftTestHost.h"
#include "RecordingUnitWorld.h"
#include "TargetingTestWorld.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/ItemInstance.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/OtherUnitReports.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;

TEST(PlayerShipTargeting, WithoutAPrimaryWeaponNothingIsWritten)
{
    TargetingFixture f;
    f.host.cursorKind = 77;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 77) << "no weapon worn: the word stays";
    EXPECT_EQ(f.host.cursorWrites, 0);
}

// The weapon is worn but its object is not there: steering shows 1, else 4 with the
// trigger held and 3 without; a walking gear on the ground never steers.
TEST(PlayerShipTargeting, CursorKindsWithoutAWeaponObject)
{
    const struct {
        int cursorX, cursorY;
        int fire;
        bool walkingOnGround;
        int kind;
    } cases[] = {
        {400, 300, 0, false, 3},  {400, 300, 1, false, 4}, {430, 300, 0, false, 1},
        {429, 300, 0, false, 3},  {700, 100, 1, false, 1}, {700, 100, 0, true, 3},
        {700, 100, 1, true, 4},
    };
    for (const auto& c : cases) {
        TargetingFixture f;
        f.WearPrimary();
        f.host.cursorX = c.cursorX;
        f.host.cursorY = c.cursorY;
        f.ship.primaryTrigger = c.fire;
        if (c.walkingOnGround) {
            f.ship.character.unitKind = kUnitKindAGear;
            f.ship.airborne = 0;
        }
        f.Frame();
        EXPECT_EQ(f.host.cursorKind, c.kind) << c.cursorX << "," << c.cursorY << " fire " << c.fire;
    }
}

// The interface holding the cursor, the building state, a manual stop and the landed
// state all show the plain cursor and take no target.
TEST(PlayerShipTargeting, TargetingDoesNotApplyShowsThePlainCursor)
{
    for (int which = 0; which < 4; ++which) {
        TargetingFixture f;
        f.WearPrimary();
        f.host.cursorKind = 9;
        if (which == 0)
            f.host.holdsCursor = true;
        if (which == 1)
            f.host.gameState = 8;
        if (which == 2)
            f.ship.manualStop = 1;
        if (which == 3)
            f.ship.SetState(5);
        f.Frame();
        EXPECT_EQ(f.host.cursorKind, 0) << "case " << which;
        EXPECT_EQ(f.ship.lockOnTarget, nullptr);
        EXPECT_TRUE(f.host.sounds.empty());
    }
}

// Flag 1 sets bit 16 on every character; flag 0 clears it only where enemy bits are set
// and touches no other bit.
TEST(PlayerShipTargeting, ForcedEnemiesSetAndClearBit16Only)
{
    TargetingFixture f;
    COtherCharacter* a = f.world.AddCharacter(60);
    COtherCharacter* b = f.world.AddCharacter(61);
    COtherCharacter* c = f.world.AddCharacter(62);
    b->enemyFlags = 0x2;
    f.ship.SetEnemyFlagForAll(1);
    EXPECT_EQ(a->enemyFlags, 0x10u);
    EXPECT_EQ(b->enemyFlags, 0x12u);
    EXPECT_EQ(c->enemyFlags, 0x10u);
    c->enemyFlags = 0;
    f.ship.SetEnemyFlagForAll(0);
    EXPECT_EQ(a->enemyFlags, 0u);
    EXPECT_EQ(b->enemyFlags, 0x2u) << "the other bits stay";
    EXPECT_EQ(c->enemyFlags, 0u);
}

TEST(PlayerShipTargeting, ShotDownMarksAreCleared)
{
    TargetingFixture f;
    COtherCharacter* a = f.world.AddCharacter(60);
    COtherCharacter* b = f.world.AddCharacter(61);
    a->lockOnMark = 50;
    b->lockOnMark = 50;
    f.ship.ClearLockOnMarks();
    EXPECT_EQ(a->lockOnMark, 0);
    EXPECT_EQ(b->lockOnMark, 0);
}

// Shift releases the lock (with its notice and, for another player, 0x3B04) and on a
// player-combat map takes the forced enemies back; Ctrl forces them there and is held
// until its key comes up. Elsewhere neither touches the flags.
TEST(PlayerShipTargeting, ShiftAndCtrlOnCombatAndPeacefulMaps)
{
    for (bool pk : {true, false}) {
        TargetingFixture f;
        f.host.pkMap = pk;
        f.ship.clientIndex = 50;
        COtherCharacter* pilot = f.world.AddCharacter(61);
        f.host.character = pilot;
        f.ship.HandleTargetingInput(kKeyDown, 0x11);
        EXPECT_EQ(f.ship.ctrlHeld, 1);
        EXPECT_EQ(pilot->enemyFlags, pk ? 0x10u : 0u);
        f.ship.HandleTargetingInput(kKeyUp, 0x11);
        EXPECT_EQ(f.ship.ctrlHeld, 0);
        f.ship.lockOnTarget = pilot;
        f.ship.HandleTargetingInput(kKeyDown, 0x10);
        EXPECT_EQ(f.ship.lockOnTarget, nullptr);
        EXPECT_EQ(pilot->enemyFlags, 0u);
        const auto unlock = f.host.OfType(T_FC_MOVE_UNLOCKON);
        ASSERT_EQ(unlock.size(), 1u);
        EXPECT_EQ(unlock[0].body, (std::vector<uint8_t>{50, 0, 61, 0}));
        ASSERT_EQ(f.host.systemMessages.size(), 1u);
        EXPECT_EQ(f.host.systemMessages[0], "Lock on released");
    }
}

// While a text entry has the keyboard the keys are the entry's.
TEST(PlayerShipTargeting, KeysDuringTextEntryAreIgnored)
{
    TargetingFixture f;
    f.host.textEntry = true;
    f.host.pkMap = true;
    COtherCharacter* pilot = f.world.AddCharacter(61);
    f.ship.lockOnTarget = pilot;
    f.ship.HandleTargetingInput(kKeyDown, 0x11);
    f.ship.HandleTargetingInput(kKeyDown, 0x10);
    EXPECT_EQ(f.ship.ctrlHeld, 0);
    EXPECT_EQ(f.ship.lockOnTarget, pilot);
    EXPECT_EQ(pilot->enemyFlags, 0u);
}

// The line from 100 above flat ground to the point 400 ahead and 200 down enters the
// ground between the samples at 200 and 240 along it: the marker is the sample at 240.
TEST(PlayerShipTargeting, GroundMarkerSampledEvery40AlongTheLine)
{
    TargetingFixture f;
    f.host.terrain = FlatTerrain(40, 0.0f);
    f.host.terrainOn = true;
    f.ship.SetPos(Vec3(100.0f, 100.0f, 100.0f));
    f.ship.SetDir(Vec3(0, 0, 1));
    const Vec3 aim = f.ship.Pos() + Vec3(0, 0, 400.0f) - Vec3(0, 200.0f, 0);
    const Vec3 marker = f.ship.NearestGroundHit(aim);
    const float length = std::sqrt(400.0f * 400.0f + 200.0f * 200.0f);
    EXPECT_NEAR(marker.z, 100.0f + 240.0f * 400.0f / length, 1e-3f);
    EXPECT_NEAR(marker.y, 100.0f - 240.0f * 200.0f / length, 1e-3f);
    EXPECT_NEAR(marker.x, 100.0f, 1e-4f);
}

// A map object on the line nearer than the ground takes the marker; one beyond the ground
// does not.
TEST(PlayerShipTargeting, GroundMarkerTakesTheNearerOfObjectAndTerrain)
{
    for (float objectAt : {100.0f, 400.0f}) {
        TargetingFixture f;
        f.host.terrain = FlatTerrain(40, 0.0f);
        f.host.terrainOn = true;
        f.host.objectHit = objectAt;
        f.ship.SetPos(Vec3(100.0f, 100.0f, 100.0f));
        const Vec3 aim = f.ship.Pos() + Vec3(0, 0, 400.0f) - Vec3(0, 200.0f, 0);
        const Vec3 marker = f.ship.NearestGroundHit(aim);
        const float along = Vec3Length(marker - f.ship.Pos());
        EXPECT_NEAR(along, objectAt < 240.0f ? objectAt : 240.0f, 1e-3f) << objectAt;
        EXPECT_EQ(f.host.rayKind, MapObjectRay::WithMargin);
    }
}

// Mode 103 aimed at the sky: nothing is met, the marker sits at the radar's full reach
// (with the craft's factors) along the nose. No radar: no marker at all.
TEST(PlayerShipTargeting, TiltedMarkerAtTheSkyAndWithoutRadar)
{
    TargetingFixture f;
    f.host.terrain = FlatTerrain(40, 0.0f);
    f.host.terrainOn = true;
    f.ship.SetPos(Vec3(800.0f, 100.0f, 800.0f));
    f.ship.SetDir(Vec3Normalize(Vec3(0, 1, 1), Vec3(0, 0, 1)));
    const Vec3 unset(-5, -5, -5);
    f.ship.groundTargetPoint = unset;
    f.ship.UpdateGroundTargetTilted();
    EXPECT_EQ(f.ship.groundTargetPoint.x, unset.x) << "no radar, no marker";

    ItemInfo radar = MakeItem(7010000, 24);
    radar.maxValue = 500.0f;
    ItemRecord record = {};
    record.itemNumber = radar.itemNumber;
    CItemInstance instance(record);
    instance.baseInfo = &radar;
    f.ship.radarItem = &instance;
    f.ship.paramFactor.advancedRadarRange = 0.2f;
    f.ship.UpdateGroundTargetTilted();
    const Vec3 expected = f.ship.Pos() + f.ship.Dir() * 600.0f;
    EXPECT_NEAR(f.ship.groundTargetPoint.y, expected.y, 1e-3f);
    EXPECT_NEAR(f.ship.groundTargetPoint.z, expected.z, 1e-3f);
    f.ship.radarItem = nullptr;
}

// Every pointer of the craft to a unit goes when the unit is released (the scene's
// removal of a unit and the server's replacement of a character both end here); the
// lock-on forgetting of a cloaked unit leaves the candidate, which the next frame rebuilds.
TEST(PlayerShipTargeting, ReleasedUnitsLeaveNoTargetPointer)
{
    TargetingFixture f;
    COtherCharacter* pilot = f.world.AddCharacter(61);
    f.ship.lockOnTarget = pilot;
    f.ship.secondTarget = pilot;
    f.ship.candidateTarget = pilot;
    f.world.Remove(61);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.secondTarget, nullptr);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);

    CMonsterUnit* monster = f.world.AddMonster(10001);
    f.ship.lockOnTarget = monster;
    f.ship.candidateTarget = monster;
    f.world.ForgetLockOn(monster);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.candidateTarget, monster) << "only a removal takes the candidate";
    f.world.Remove(10001);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
}

// The shoot-down drops the lock and the candidate.
TEST(PlayerShipTargeting, ShotDownDropsLockAndCandidate)
{
    TargetingFixture f;
    COtherCharacter* pilot = f.world.AddCharacter(61);
    f.ship.lockOnTarget = pilot;
    f.ship.candidateTarget = pilot;
    f.ship.OnShotDown();
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
}

}  // namespace

namespace {

// A character that has left the scene is never attackable; one whose countdown was
// stopped is; one whose countdown still runs is only during the own war.
TEST(PlayerShipTargeting, CharacterAttackableByCountdownsAndWar)
{
    TargetingFixture f;
    COtherCharacter* waiting = f.world.AddCharacter(60);
    COtherCharacter* stopped = f.world.AddCharacter(61);
    waiting->attackCountdown = std::make_unique<CAttackCountdown>();
    waiting->attackCountdown->running = 1;
    stopped->attackCountdown = std::make_unique<CAttackCountdown>();
    stopped->attackCountdown->Stop();
    CAttackCountdown own;
    EXPECT_EQ(CharacterAttackable(f.world.characters, 60, &own), 0) << "its countdown still runs";
    EXPECT_EQ(CharacterAttackable(f.world.characters, 61, &own), 1);
    EXPECT_EQ(CharacterAttackable(f.world.characters, 99, &own), 0) << "not in the scene";
    own.SetWarMode();
    EXPECT_EQ(CharacterAttackable(f.world.characters, 60, &own), 1) << "war: attackable at once";
    EXPECT_EQ(CharacterAttackable(f.world.characters, 99, &own), 0) << "gone: never";
}

}  // namespace

namespace {

std::vector<uint8_t> LockOnBody(uint16_t own, uint16_t target)
{
    return {uint8_t(own & 0xFF), uint8_t(own >> 8), uint8_t(target & 0xFF), uint8_t(target >> 8)};
}

// The cursor held at the centre: the first unit of the list that exists is locked on at
// once, without a click; another player outside a war hears of it, and sound 36 plays.
TEST(PlayerShipTargeting, CentreLocksTheFirstExistingTargetWithoutAClick)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    COtherCharacter* pilot = f.world.AddCharacter(61, 100.0f, 100.0f);
    f.world.AddCharacter(62, 700.0f, 500.0f);
    weapon.targets = {77, 61, 62};   // 77 is not in the scene: passed over
    f.Frame();
    EXPECT_EQ(f.ship.candidateTarget, pilot);
    EXPECT_EQ(f.ship.lockOnTarget, pilot);
    EXPECT_EQ(f.host.cursorKind, 3) << "no fire: the cursor's own kind";
    const auto lockOn = f.host.OfType(T_FC_MOVE_LOCKON);
    ASSERT_EQ(lockOn.size(), 1u);
    EXPECT_EQ(lockOn[0].body, LockOnBody(50, 61));
    EXPECT_EQ(f.host.sounds, std::vector<int>{36});

    // The next frame keeps the lock and says nothing more.
    f.Frame();
    EXPECT_EQ(f.host.OfType(T_FC_MOVE_LOCKON).size(), 1u);
    EXPECT_EQ(f.host.sounds.size(), 1u);
}

// A monster is locked on with the sound only; a pilot during the own war without a word.
TEST(PlayerShipTargeting, MonsterAndWartimePilotLockSilently)
{
    for (bool monster : {true, false}) {
        TargetingFixture f;
        CPlayerWeapon& weapon = f.MountPrimary();
        CUnitObject* unit = monster ? static_cast<CUnitObject*>(f.world.AddMonster(10001, 400.0f, 300.0f))
                                    : static_cast<CUnitObject*>(f.world.AddCharacter(61, 400.0f, 300.0f));
        if (!monster)
            f.ship.attackCountdown->SetWarMode();
        weapon.targets = {monster ? 10001u : 61u};
        f.Frame();
        EXPECT_EQ(f.ship.lockOnTarget, unit);
        EXPECT_TRUE(f.host.OfType(T_FC_MOVE_LOCKON).empty());
        EXPECT_EQ(f.host.sounds, std::vector<int>{36});
    }
}

// The cursor 30 or more pixels from the centre steers: kind 1, and with a lock only the
// locked unit can be the candidate; a unit under the cursor then changes nothing.
TEST(PlayerShipTargeting, SteeringKeepsTheLock)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    COtherCharacter* locked = f.world.AddCharacter(61, 100.0f, 100.0f);
    f.world.AddCharacter(62, 600.0f, 300.0f);
    f.ship.lockOnTarget = locked;
    f.host.cursorX = 600;
    f.host.cursorY = 300;
    weapon.targets = {62, 61};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 1);
    EXPECT_EQ(f.ship.candidateTarget, locked);
    EXPECT_EQ(f.ship.lockOnTarget, locked);
    weapon.targets = {62};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 1);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
    EXPECT_EQ(f.ship.lockOnTarget, locked) << "a lock is never replaced here";
    EXPECT_TRUE(f.host.OfType(T_FC_MOVE_LOCKON).empty());
    EXPECT_TRUE(f.host.sounds.empty());
}

// Steering without a lock: the first target becomes the candidate and is locked on.
TEST(PlayerShipTargeting, SteeringWithoutALockTakesTheFirstTarget)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    COtherCharacter* pilot = f.world.AddCharacter(61, 100.0f, 100.0f);
    f.host.cursorX = 700;
    weapon.targets = {61};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 1);
    EXPECT_EQ(f.ship.lockOnTarget, pilot);
}

// Near the centre but away from every unit and from the centre's 20 pixels: the walk
// ends at the first unit without a candidate; the trigger shows 4 and forgets the button's
// release. An empty (or wholly unknown) list shows 5 with the trigger held.
TEST(PlayerShipTargeting, AwayFromTheUnitsTheWalkEndsWithoutACandidate)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    f.world.AddCharacter(61, 100.0f, 100.0f);
    f.host.cursorX = 425;   // 25 from the centre: not steering, not on the centre
    f.ship.primaryTrigger = 1;
    f.ship.leftButtonReleased = 1;
    weapon.targets = {61};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 4);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.leftButtonReleased, 0);
    f.ship.primaryTrigger = 0;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 3);

    weapon.targets = {99};
    f.ship.primaryTrigger = 1;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 5);
    weapon.targets.clear();
    f.ship.primaryTrigger = 0;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 3);
    f.host.cursorX = 700;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 1);
}

// A unit within 20 pixels of the cursor (not at the centre) is the candidate; the trigger
// held shows 4, and the lock taken then is announced like any other.
TEST(PlayerShipTargeting, UnitUnderTheCursorWithTheTriggerHeld)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    COtherCharacter* pilot = f.world.AddCharacter(61, 420.0f, 310.0f);
    f.host.cursorX = 425;
    f.host.cursorY = 315;
    f.ship.primaryTrigger = 1;
    f.ship.leftButtonReleased = 1;
    weapon.targets = {61};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 4);
    EXPECT_EQ(f.ship.lockOnTarget, pilot);
    EXPECT_EQ(f.host.OfType(T_FC_MOVE_LOCKON).size(), 1u);
    EXPECT_EQ(f.host.sounds, std::vector<int>{36});
}

// A walking gear on the ground takes only a unit within 20 pixels of the cursor, and never
// steers.
TEST(PlayerShipTargeting, WalkingGearTakesOnlyTheUnitUnderTheCursor)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    f.ship.character.unitKind = kUnitKindAGear;
    f.ship.airborne = 0;
    CMonsterUnit* monster = f.world.AddMonster(10001, 650.0f, 200.0f);
    f.host.cursorX = 400;
    f.host.cursorY = 300;
    weapon.targets = {10001};
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 3);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr) << "the centre does not count on foot";
    f.host.cursorX = 655;
    f.host.cursorY = 205;
    f.ship.primaryTrigger = 1;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 4);
    EXPECT_EQ(f.ship.lockOnTarget, monster);
}

// The unit locked on and then removed leaves no pointer; the next frame, under ASan,
// walks the list without touching it.
TEST(PlayerShipTargeting, RemovedTargetIsNotReadAgain)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    f.world.AddCharacter(61, 400.0f, 300.0f);
    weapon.targets = {61};
    f.Frame();
    ASSERT_NE(f.ship.lockOnTarget, nullptr);
    f.world.Remove(61);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
    f.Frame();
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    f.ship.ReleaseLockOn();
    EXPECT_TRUE(f.host.OfType(T_FC_MOVE_UNLOCKON).empty());
}

}  // namespace

namespace {

// A skill waiting for its target pick shows kind 11 and nothing else happens: no
// candidate, no lock.
TEST(PlayerShipTargeting, SkillWaitingForItsTargetShowsKind11)
{
    TargetingFixture f;
    CPlayerWeapon& weapon = f.MountPrimary();
    f.world.AddCharacter(61, 400.0f, 300.0f);
    weapon.targets = {61};
    CSkillManager manager(&f.ship);
    manager.awaitingTarget = 1;
    f.ship.skills = &manager;
    f.Frame();
    EXPECT_EQ(f.host.cursorKind, 11);
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    manager.awaitingTarget = 0;
    f.Frame();
    EXPECT_NE(f.ship.lockOnTarget, nullptr);
    f.ship.skills = nullptr;
}

}  // namespace
