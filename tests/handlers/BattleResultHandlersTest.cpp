// Battle results (attacks, evasion and hit answers, mines, damage numbers) on the
// recording host: the own weapons' rounds, the units that fire, the missiles the answers
// name, the mines and the damage shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handlers/BattleResultBodies.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// The three indexes used throughout: the player's own, another character and a monster.
const uint16_t kResultOwn = 77;
const uint16_t kResultCharacter = 60;
const uint16_t kResultMonster = 10003;

// Puts the other character and the monster in the scene. An index such as 61, which is not listed,
// serves as an attacker that is not there.
CFakeHandlerHost& ResultHost(CFakeHandlerHost& host)
{
    host.record.clientIndex = kResultOwn;
    host.sceneUnits = {kResultCharacter, kResultMonster};
    return host;
}

// An attack report with the fields the tests vary; the serial is fixed, as no test here looks at
// it.
MsgFcBattleAttackOk ResultAttack(uint16_t attacker, uint8_t weaponNumber, uint16_t rounds)
{
    MsgFcBattleAttackOk a = {};
    a.attackerIndex = attacker;
    a.weaponNumber = weaponNumber;
    a.remainingRounds = rounds;
    a.attackSerial = 5;
    return a;
}

// A shot already in the scene. The serial also serves as the mine number, so a lookup that ignores
// the kind would find the wrong shot, and the tests can catch it. Only x is set, enough to
// recognise the position later.
CFakeHandlerHost::FakeShot ResultShot(int kind, uint16_t attacker, uint16_t serial, float x)
{
    CFakeHandlerHost::FakeShot s;
    s.kind = kind;
    s.attacker = attacker;
    s.serial = serial;
    s.mineNumber = serial;
    s.position[0] = x;
    return s;
}
}  // namespace

// The weapon number selects the counter: 3 sets counter 0 and 101 sets counter 1, while 5 sets
// neither. The unit fires in all three cases, so firing does not depend on a counter being found.
TEST(BattleResults, TheOwnAttackSetsTheRoundsOfItsWeaponAndTheUnitFires)
{
    CFakeHandlerHost host;
    ResultHost(host);
    DispatchField(host, MakeMessage(0x3101, ResultAttack(kResultOwn, 3, 40)));
    DispatchField(host, MakeMessage(0x3101, ResultAttack(kResultOwn, 5, 41)));
    DispatchField(host, MakeMessage(0x3101, ResultAttack(kResultOwn, 101, 7)));
    EXPECT_EQ(host.LogStartingWith("SetBulletCount"),
              (std::vector<std::string>{"SetBulletCount 0 40", "SetBulletCount 1 7"}));
    EXPECT_EQ(host.LogStartingWith("UnitBattleAttack").size(), 3u);
    EXPECT_TRUE(host.Logged("UnitBattleAttack 77 40"));
}

TEST(BattleResults, AnAttackerNotInTheSceneChangesOnlyTheOwnRounds)
{
    CFakeHandlerHost host;
    ResultHost(host);
    // Unit 61 is not in the scene and nothing happens. The monster is there and fires, but its 40
    // rounds must not end up in the player's counters, although the weapon number is one that sets
    // counter 0.
    DispatchField(host, MakeMessage(0x3101, ResultAttack(61, 3, 40)));
    DispatchField(host, MakeMessage(0x3101, ResultAttack(kResultMonster, 3, 40)));
    EXPECT_TRUE(host.LogStartingWith("SetBulletCount").empty());
    EXPECT_EQ(host.LogStartingWith("UnitBattleAttack"), (std::vector<std::string>{"UnitBattleAttack 10003 40"}));
    // Nothing at all without an own character, and nothing from a short body.
    CFakeHandlerHost none;
    ResultHost(none);
    none.hasCraft = false;
    DispatchField(none, MakeMessage(0x3101, ResultAttack(kResultOwn, 3, 40)));
    EXPECT_TRUE(none.LogStartingWith("SetBulletCount").empty());
    EXPECT_TRUE(none.LogStartingWith("UnitBattleAttack").empty());
    CFakeHandlerHost shortBody;
    ResultHost(shortBody);
    const MsgFcBattleAttackOk a = ResultAttack(kResultOwn, 3, 40);
    // 39 bytes are less than the message needs, so neither the rounds nor the unit may change.
    DispatchField(shortBody, MakeMessage(0x3101, &a, 39));
    EXPECT_TRUE(shortBody.LogStartingWith("SetBulletCount").empty());
    EXPECT_TRUE(shortBody.LogStartingWith("UnitBattleAttack").empty());
}

TEST(BattleResults, AnEvasionAnswerMarksOnlyAMissileNeverABulletOrAMine)
{
    CFakeHandlerHost host;
    ResultHost(host);
    // All three shots share attacker and serial, and just the kind differs. The missile, kind 6,
    // comes last, so a search that stops at the first matching serial would mark the wrong shot.
    host.sceneShots = {ResultShot(29, kResultMonster, 9, 0), ResultShot(8, kResultMonster, 9, 0), ResultShot(6, kResultMonster, 9, 0)};
    MsgFcBattleAttackEvasionOk e = {};
    e.attackerIndex = kResultMonster;
    e.weaponIndex = 9;
    DispatchField(host, MakeMessage(0x312A, e));
    EXPECT_EQ(host.sceneShots[0].evaded, 0);
    EXPECT_EQ(host.sceneShots[1].evaded, 0);
    EXPECT_EQ(host.sceneShots[2].evaded, 1);
}

// The hit answer names a shot by attacker and serial, and the shot must be a missile as well. The
// reaction needs the missile's position, so without a missile there is none, even though the
// monster is in the scene.
TEST(BattleResults, AHitAnswerWithoutAMatchingMissileTouchesNoMonster)
{
    CFakeHandlerHost host;
    ResultHost(host);
    host.sceneShots = {ResultShot(29, kResultOwn, 4, 10), ResultShot(8, kResultOwn, 4, 10)};
    MsgFcBattleAttackFindOk f = {};
    f.attackerIndex = kResultOwn;
    f.targetIndex = kResultMonster;
    f.weaponIndex = 4;
    DispatchField(host, MakeMessage(0x3103, f));
    EXPECT_TRUE(host.LogStartingWith("MonsterHitReaction").empty());
    EXPECT_EQ(host.sceneShots[0].state, 0);
    EXPECT_EQ(host.sceneShots[1].state, 0);
    // With its missile the monster reacts from the missile's position and the missile hits.
    host.sceneShots.push_back(ResultShot(5, kResultOwn, 4, 123));
    // The same answer again, now with a missile of kind 5 in the list. It goes to state 7, and its
    // x of 123 reaches the monster's reaction.
    DispatchField(host, MakeMessage(0x3103, f));
    EXPECT_EQ(host.sceneShots[2].state, 7);
    EXPECT_TRUE(host.Logged("MonsterHitReaction 10003 123 0 0"));
    // A character target shows no hit reaction.
    host.sceneShots.push_back(ResultShot(6, kResultOwn, 8, 1));
    f.targetIndex = kResultCharacter;
    f.weaponIndex = 8;
    DispatchField(host, MakeMessage(0x3103, f));
    EXPECT_EQ(host.sceneShots[3].state, 7);
    EXPECT_EQ(host.LogStartingWith("MonsterHitReaction").size(), 1u);
}

// For an own mine the handler sets the mounts, stores the mines left in counter 1 and adds the
// mine, in that way telling it from a mine that another unit dropped.
TEST(BattleResults, AnOwnMineSetsBothMountsTheMinesLeftAndKeepsTheMine)
{
    CFakeHandlerHost host;
    ResultHost(host);
    MineDropBody drop = {};
    drop.ownerIndex = kResultOwn;
    drop.uniqueNumber = 900;
    drop.remainingMines = 3;
    DispatchField(host, MakeMessage(0x3105, drop));
    EXPECT_EQ(host.LogStartingWith("OwnMountCondition"),
              (std::vector<std::string>{"OwnMountCondition 4 0 1", "OwnMountCondition 4 0 0"}));
    EXPECT_TRUE(host.Logged("SetBulletCount 1 3"));
    EXPECT_TRUE(host.Logged("AddMine 900"));
    // Another unit's mine only lies on the field; without a shot list nothing happens.
    drop.ownerIndex = kResultCharacter;
    drop.uniqueNumber = 901;
    DispatchField(host, MakeMessage(0x3105, drop));
    EXPECT_TRUE(host.Logged("AddDroppedMine 901"));
    // The other unit's line begins with AddDroppedMine and is not counted by this prefix, so one
    // own mine remains.
    EXPECT_EQ(host.LogStartingWith("AddMine").size(), 1u);
    CFakeHandlerHost noList;
    ResultHost(noList);
    // The missing list stops the whole message, even the mount changes, which do not need it.
    noList.hasShotList = false;
    drop.ownerIndex = kResultOwn;
    DispatchField(noList, MakeMessage(0x3105, drop));
    EXPECT_TRUE(noList.LogStartingWith("OwnMountCondition").empty());
    EXPECT_TRUE(noList.LogStartingWith("AddMine").empty());
}

TEST(BattleResults, MineReportsForUnknownNumbersChangeNothing)
{
    CFakeHandlerHost host;
    ResultHost(host);
    // Shot 700 is a missile and 701 a mine, so number and kind both have to match before a report
    // counts.
    host.sceneShots = {ResultShot(5, kResultCharacter, 700, 0), ResultShot(8, kResultCharacter, 701, 0)};
    MineAttackBody attack = {};
    attack.uniqueNumber = 700;   // a missile's serial, not a mine
    attack.victimIndex = kResultOwn;
    DispatchField(host, MakeMessage(0x3107, attack));
    // The second type reports the explosion. It must pass over the missile just as the trigger
    // does.
    DispatchField(host, MakeMessage(0x3109, attack));
    EXPECT_EQ(host.sceneShots[0].state, 0);
    EXPECT_EQ(host.sceneShots[1].state, 0);
    attack.uniqueNumber = 701;
    DispatchField(host, MakeMessage(0x3107, attack));
    EXPECT_EQ(host.sceneShots[1].state, 7);
    // A homing mine is not armed any more: a second trigger finds none.
    DispatchField(host, MakeMessage(0x3107, attack));
    EXPECT_EQ(host.LogStartingWith("StartMineAttack").size(), 1u);
    // The mine goes from state 0 to 7 when triggered and to 8 when it explodes. The explosion is
    // accepted in state 7, where another trigger is not; once in state 8, a second explosion
    // report is ignored, so one explosion is logged.
    DispatchField(host, MakeMessage(0x3109, attack));
    EXPECT_EQ(host.sceneShots[1].state, 8);
    DispatchField(host, MakeMessage(0x3109, attack));
    EXPECT_EQ(host.LogStartingWith("ExplodeMine").size(), 1u);
}

// The kind sent is replaced for the own character, 0 becoming 2 here, while the monster's damage
// keeps the kind 1 it came with. The amount is passed on unchanged in both cases.
TEST(BattleResults, DamageToTheOwnCharacterAlwaysShowsAsKind2)
{
    CFakeHandlerHost host;
    ResultHost(host);
    MsgFcBattleShowDamage d = {};
    d.clientIndex = kResultOwn;
    d.amount = 120;
    d.kind = 0;
    DispatchField(host, MakeMessage(0x3128, d));
    d.clientIndex = kResultMonster;
    d.kind = 1;
    DispatchField(host, MakeMessage(0x3128, d));
    EXPECT_EQ(host.LogStartingWith("AddDamage"),
              (std::vector<std::string>{"AddDamage 77 120 2", "AddDamage 10003 120 1"}));
}
