// The own character's status messages: gauges with their warnings and body-condition
// reports, level, stats, experience, propensity, unit kind, influence and death.
#include <gtest/gtest.h>

#include <cstring>

#include "handlers/FieldChatBodies.h"
#include "handlers/OwnStatusHandlers.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// The body-condition reports the client sent, as "mask-with-bit-0" words.
std::vector<std::string> BodyReports(const CFakeHandlerHost& host)
{
    // Entries stay in sending order, so a caller can check which report went out first as well as
    // which were sent. The list covers everything since the host's sent list was last cleared.
    std::vector<std::string> reports;
    for (const SentMessage& sent : host.sent) {
        // Handlers may send other requests during the same exchange; only type 0x321A has the body
        // layout copied below.
        if (sent.type != 0x321A)
            continue;
        MsgFcCharacterChangeBodyConditionRequest request;
        std::memcpy(&request, sent.body.data(), sizeof request);
        // The check does not stop the loop, so a report with a wrong index is still collected and
        // shows up in the caller's comparison too.
        EXPECT_EQ(int(request.clientIndex), 7);
        // Only the first condition word is kept. A set of 0x2000 reads as 0x2001 and a clear as
        // 0x2000, because bit 0 carries the direction.
        reports.push_back(Hex(request.bodyCondition[0]));
    }
    return reports;
}

// Goes through DispatchField, so the routing of type 0x3220 is tested along with the handler.
// Every field other than hp stays zero.
void SendHp(CFakeHandlerHost& host, float hp)
{
    MsgFcCharacterChangeCurrentHp change = {};
    change.hp = hp;
    DispatchField(host, MakeMessage(0x3220, change));
}
}  // namespace

// With the maximum of 1000, 300 is 30 % and sets 0x2000 and 0x4000, reported in that order. The
// later fall to 200 is 20 % and adds only 0x8000.
TEST(Gauges, HpFallingTo30AndThen20PercentRaisesTheWarnings)
{
    CFakeHandlerHost host;
    host.record.hp = 500.0f;
    // The record and the displayed value start equal, so the new value is a plain fall and not a
    // fall mixed with an unfinished rise.
    host.craft.displayed[kGaugeHp] = 500.0f;
    SendHp(host, 300.0f);
    EXPECT_EQ(BodyReports(host), (std::vector<std::string>{"0x2001", "0x4001"}));
    EXPECT_TRUE(host.Logged("StatusIconSet 1"));
    EXPECT_TRUE(host.Logged("PlaySound 40 0"));
    EXPECT_TRUE(host.Logged("CameraShake"));
    EXPECT_EQ(float(host.record.hp), 300.0f);
    EXPECT_FLOAT_EQ(host.craft.speed, 90.0f);

    // Both lists only grow, so they are emptied before the second fall. The body-condition bits
    // stay set on the host, which is why 0x2001 and 0x4001 are not reported again.
    host.sent.clear();
    host.log.clear();
    SendHp(host, 200.0f);
    EXPECT_EQ(BodyReports(host), (std::vector<std::string>{"0x8001"}));
    EXPECT_TRUE(host.Logged("PlaySound 72 0"));
}

// Each row gives the full state after one change, with clears included. The icon goes with 0x4000
// and not with 0x2000: at 370 the bit 0x2000 is set, yet the icon is cleared.
TEST(Gauges, HpWarningBands)
{
    struct Case
    {
        float hp;
        uint32_t bodyAfter;   // bits 0x2000, 0x4000, 0x8000 after the change
        const char* icon;
    };
    // Out of 1000 these are 10, 30, 37 and 40 %. The value 300 lies inside the 0x4000 band, while
    // 400 already lies outside the 0x2000 band.
    const Case cases[] = {
        {100.0f, 0xE000, "StatusIconSet 1"},
        {300.0f, 0x6000, "StatusIconSet 1"},
        {370.0f, 0x2000, "StatusIconClear 1"},
        {400.0f, 0x0000, "StatusIconClear 1"},
    };
    for (const Case& c : cases) {
        // A fresh host for each row keeps the bits of one row from hiding a missing set or clear
        // in the next.
        CFakeHandlerHost host;
        host.bodyLow = 0x8000;   // start from a set 0x8000 so clears are seen too
        SendHp(host, c.hp);
        // The mask drops bits outside the three warnings, so only these decide the result.
        EXPECT_EQ(host.bodyLow & 0xE000, c.bodyAfter) << c.hp;
        EXPECT_TRUE(host.Logged(c.icon)) << c.hp;
    }
}

// A rise is not written to the record at once. The displayed value jumps to 800 and the
// difference, 800 - 500 = 300, waits in pendingRise, while the gauge is still drawn from the old
// 500 of 1000.
TEST(Gauges, HealingMovesOnlyTheDisplayedValue)
{
    CFakeHandlerHost host;
    host.record.hp = 500.0f;
    host.craft.displayed[kGaugeHp] = 500.0f;
    host.characterMode = 1;
    SendHp(host, 800.0f);
    EXPECT_EQ(float(host.record.hp), 500.0f);
    EXPECT_EQ(host.craft.displayed[kGaugeHp], 800.0f);
    EXPECT_EQ(host.craft.pendingRise[kGaugeHp], 300.0f);
    EXPECT_TRUE(host.Logged("Resupply 1"));
    EXPECT_TRUE(host.Logged("StatusGauge 0 500 1000"));
}

// With a maximum of 0 there is no percentage to work out, so values as low as 10 and 1 must pass
// without a warning.
TEST(Gauges, NoMaximumRaisesNoWarnings)
{
    CFakeHandlerHost host;
    host.record.hpMax = 0;
    host.record.epMax = 0;
    SendHp(host, 10.0f);
    MsgFcCharacterChangeCurrentEp ep = {};
    ep.ep = 1.0f;
    DispatchField(host, MakeMessage(0x3223, ep));
    EXPECT_TRUE(host.sent.empty());
    // The prefix covers both StatusIconSet and StatusIconClear, so clearing an icon would fail
    // here as well.
    EXPECT_TRUE(host.LogStartingWith("StatusIcon").empty());
    EXPECT_TRUE(host.LogStartingWith("PlaySound").empty());
}

// One host takes the three messages in turn. Logged looks for a single line, so what the earlier
// messages logged does not disturb the later checks.
TEST(Gauges, DpSpEp)
{
    CFakeHandlerHost host;
    MsgFcCharacterChangeCurrentDp dp = {};
    dp.dp = 0.0f;
    DispatchField(host, MakeMessage(0x3221, dp));
    EXPECT_TRUE(host.Logged("StatusIconSet 32"));
    EXPECT_EQ(host.craft.shieldUp, 0);

    MsgFcCharacterChangeCurrentSp sp = {};
    sp.sp = 0;
    DispatchField(host, MakeMessage(0x3222, sp));
    EXPECT_TRUE(host.Logged("CancelKind3Skills"));
    EXPECT_EQ(int(host.record.sp), 0);

    MsgFcCharacterChangeCurrentEp ep = {};
    ep.ep = 30.0f;
    DispatchField(host, MakeMessage(0x3223, ep));
    EXPECT_TRUE(host.Logged("StatusIconSet 4"));
    EXPECT_TRUE(host.Logged("UpdateDamageLevel"));
}

TEST(Gauges, MaximaAreStoredBeforeTheFourGauges)
{
    CFakeHandlerHost host;
    MsgFcCharacterChangeHpDpSpEp change = {};
    change.clientIndex = 999;   // not compared
    // The maxima differ from the host's starting ones, so the gauge lines show which maxima were
    // in force when they were drawn.
    change.hpMax = 2000;
    change.dpMax = 600;
    change.spMax = 150;
    change.epMax = 800;
    change.hp = 1000.0f;
    change.dp = 600.0f;
    change.sp = 150;
    change.ep = 800.0f;
    DispatchField(host, MakeMessage(0x3235, change));
    EXPECT_EQ(int(host.record.hpMax), 2000);
    // Each line ends with a new maximum, which is possible only if all four were stored first. The
    // values 500, 100 and 400 are the old ones, since DP, SP and EP rise here and a rise does not
    // reach the record at once.
    EXPECT_EQ(host.LogStartingWith("StatusGauge"),
              (std::vector<std::string>{"StatusGauge 0 1000 2000", "StatusGauge 1 500 600",
                                        "StatusGauge 2 100 150", "StatusGauge 3 400 800"}));
    EXPECT_EQ(BodyReports(host), (std::vector<std::string>{})) << "50 %: nothing to change";
}

// The last argument chooses the direction: 1 sets, 0 clears. A request goes out only when the bits
// really change, so the first clear and the second set send nothing.
TEST(BodyCondition, ClearingBitsAlreadyClearSendsNothing)
{
    CFakeHandlerHost host;
    Handlers::ChangeBodyCondition(host, 0x2000, 0, 0);
    EXPECT_TRUE(host.sent.empty());
    Handlers::ChangeBodyCondition(host, 0x2000, 0, 1);
    Handlers::ChangeBodyCondition(host, 0x2000, 0, 1);
    EXPECT_EQ(BodyReports(host), (std::vector<std::string>{"0x2001"}));
    Handlers::ChangeBodyCondition(host, 0x2000, 0, 0);
    // The sent list was not emptied, so the earlier set stands before the clear.
    EXPECT_EQ(BodyReports(host), (std::vector<std::string>{"0x2001", "0x2000"}));
}

// Index 7 is the own character, 20 a known other character and 10005 a known monster. 21 and 10006
// are known to neither list and must leave no line.
TEST(BodyCondition, ReachesTheUnitItNames)
{
    CFakeHandlerHost host;
    host.otherUnitKinds[20] = 1;
    host.monsters = {10005};
    for (uint16_t index : {7, 20, 10005, 21, 10006}) {
        MsgFcCharacterChangeBodyCondition change = {};
        change.clientIndex = index;
        change.bodyCondition[0] = 0x10;
        change.bodyCondition[1] = 0x2;
        DispatchField(host, MakeMessage(0x321A, change));
    }
    // Comparing the whole log proves both that each known unit got the two words and that the
    // unknown ones were passed over.
    EXPECT_EQ(host.log, (std::vector<std::string>{"OwnBodyCondition 0x10 0x2",
                                                  "OtherBodyCondition 20 0x10 0x2",
                                                  "MonsterBodyCondition 10005 0x10 0x2"}));
}

TEST(OwnStatus, LevelUpShowsTipsByLevel)
{
    struct Case
    {
        uint8_t level;
        const char* tip;
    };
    // Levels 4 to 10 each have their own tip; 11 is the first level past the table and shows none.
    const Case cases[] = {{4, "HelpTip 17 180 130"}, {5, "HelpTip 23 180 130"}, {6, "HelpTip 43 180 130"},
                          {7, "HelpTip 24 180 130"}, {8, "HelpTip 40 180 130"}, {9, "HelpTip 41 180 130"},
                          {10, "HelpTip 56 180 130"}, {11, nullptr}};
    for (const Case& c : cases) {
        CFakeHandlerHost host;
        // The 3 is the count of stat points, which comes back in the HelpTipOfStats line.
        MsgFcCharacterChangeLevel change = {7, c.level, 3};
        DispatchField(host, MakeMessage(0x3227, change));
        EXPECT_EQ(int(host.record.level), c.level);
        EXPECT_TRUE(host.Logged("HelpTipOfStats 3"));
        EXPECT_TRUE(host.Logged("GearEffect 0 7 1100006"));
        EXPECT_TRUE(host.Logged("MarkBuildings " + std::to_string(c.level)));
        EXPECT_TRUE(host.Logged("RebuildNewQuestList"));
        // The space at the end of the prefix matters: without it the line "HelpTipOfStats 3" would
        // be counted as a level tip.
        const auto tips = host.LogStartingWith("HelpTip ");
        if (c.tip)
            EXPECT_EQ(tips, (std::vector<std::string>{c.tip}));
        else
            EXPECT_TRUE(tips.empty());
    }
}

// Another character's level can also finish the own quest. With a party quest a success check is
// requested; alone, the notice image is shown instead.
TEST(OwnStatus, LevelOfAnyoneChecksTheCompletionQuest)
{
    CFakeHandlerHost party;
    party.questCompletionKind = 2;
    party.partyQuest = true;
    party.otherUnitKinds[30] = 0x0100;
    DispatchField(party, MakeMessage(0x3227, MsgFcCharacterChangeLevel{30, 5, 0}));
    // The exact log also shows that the own character's steps, such as MarkBuildings, are not run
    // for index 30.
    EXPECT_EQ(party.log, (std::vector<std::string>{"QuestSuccessCheck 77", "GearEffect 2 30 1100005"}));
    CFakeHandlerHost single;
    single.questCompletionKind = 2;
    // Index 31 has no entry among the other units, so no gear effect line is expected.
    DispatchField(single, MakeMessage(0x3227, MsgFcCharacterChangeLevel{31, 5, 0}));
    EXPECT_EQ(single.log, (std::vector<std::string>{"NoticeImage 0"}));
}

// The second field is the reason for the change. Reason 5 leaves the fame alone, while 16 stores
// the new value and prints the loss, 100 - 60 = 40.
TEST(OwnStatus, PropensityOnlyForInsufficientSpi)
{
    CFakeHandlerHost host;
    host.record.fame = 100;
    DispatchField(host, MakeMessage(0x3234, MsgFcCharacterChangePropensity{7, 5, 0, 60}));
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(int(host.record.fame), 100);
    DispatchField(host, MakeMessage(0x3234, MsgFcCharacterChangePropensity{7, 16, 0, 60}));
    EXPECT_EQ(host.Messages(),
              (std::vector<std::string>{"Fame value 40 will be lost due to insufficient SPI(SPI)."}));
    EXPECT_TRUE(host.Logged("AddMessage 0xffb4ff 0 Fame value 40 will be lost due to insufficient SPI(SPI)."));
    EXPECT_EQ(int(host.record.fame), 60);
}

TEST(OwnStatus, ExperienceStatsAndTotalGearStats)
{
    CFakeHandlerHost host;
    MsgFcCharacterChangeExp exp = {};
    exp.clientIndex = 7;
    exp.experience = 3250.0;   // level 3: 3000 .. 4000
    DispatchField(host, MakeMessage(0x3219, exp));
    // (3250 - 3000) / (4000 - 3000) gives 25 %, so progress is measured within the level and not
    // from zero.
    EXPECT_FLOAT_EQ(host.craft.expPercent, 25.0f);
    EXPECT_TRUE(host.Logged("StatusExperience 25"));

    MsgFcCharacterChangeStat stat = {};
    stat.clientIndex = 7;
    stat.stats.values[0] = 12;
    stat.bonusStatPoints = 2;
    DispatchField(host, MakeMessage(0x3216, stat));
    EXPECT_EQ(int(host.record.baseStats.values[0]), 12);
    EXPECT_TRUE(host.Logged("HelpTipOfStats 2"));
    EXPECT_TRUE(host.Logged("PlaySound 38 1"));

    host.equippedItem = true;
    // The item sits at position 6 and needs 30 of the stat at index 5.
    host.equipped = {0x1122334455667788ull, 6, 30};
    MsgFcCharacterChangeTotalGearStat gear = {};
    gear.clientIndex = 7;
    // 20 is below the need of 30, so the item must be sent from position 6 to 9999.
    gear.stats.values[5] = 20;
    DispatchField(host, MakeMessage(0x3217, gear));
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back().type, 0x3908);
    MsgFcItemChangeWindowPosition move;
    std::memcpy(&move, host.sent.back().body.data(), sizeof move);
    EXPECT_EQ(move.characterUniqueNumber, 501u);
    EXPECT_EQ(move.itemUniqueNumber, 0x1122334455667788ull);
    EXPECT_EQ(move.fromPosition, 6);
    EXPECT_EQ(move.toPosition, 9999);
    const size_t sends = host.sent.size();
    // Exactly 30 is enough: the need is a lower bound that includes its own value.
    gear.stats.values[5] = 30;
    DispatchField(host, MakeMessage(0x3217, gear));
    EXPECT_EQ(host.sent.size(), sends) << "the need is met";
}

// A repeated unit kind shows nothing, so the four kind messages give only two lines. A status
// change adds a line for the own character, but none for index 25.
TEST(OwnStatus, UnitKindAndStatusShowTheGearEffect)
{
    CFakeHandlerHost host;
    host.otherUnitKinds[25] = 0x0010;
    DispatchField(host, MakeMessage(0x3215, MsgFcCharacterChangeUnitKind{7, 0x1000}));
    DispatchField(host, MakeMessage(0x3215, MsgFcCharacterChangeUnitKind{7, 0x1000}));
    DispatchField(host, MakeMessage(0x3215, MsgFcCharacterChangeUnitKind{25, 0x0010}));
    DispatchField(host, MakeMessage(0x3215, MsgFcCharacterChangeUnitKind{25, 0x0100}));
    DispatchField(host, MakeMessage(0x321D, MsgFcCharacterChangeStatus{7, 9, 0}));
    DispatchField(host, MakeMessage(0x321D, MsgFcCharacterChangeStatus{25, 9, 0}));
    EXPECT_EQ(host.LogStartingWith("GearEffect"),
              (std::vector<std::string>{"GearEffect 0 7 1100008", "GearEffect 2 25 1100005",
                                        "GearEffect 0 7 1100008"}));
    EXPECT_EQ(int(host.record.status), 9);
}

TEST(OwnStatus, DeathNoticeShootsDownOnlyTheOwnCraft)
{
    CFakeHandlerHost host;
    // A target is locked so that the second notice has a lock to clear, and the first one would
    // show if it cleared it wrongly.
    host.lockOnTarget = 3;
    DispatchField(host, MakeMessage(0x3229, MsgFcCharacterDeadNotify{44, {0, 0}, 1}));
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(float(host.record.hp), 1000.0f);
    DispatchField(host, MakeMessage(0x3229, MsgFcCharacterDeadNotify{7, {0, 0}, 1}));
    EXPECT_EQ(host.app.ownDeathFlag, 1u);
    EXPECT_EQ(float(host.record.hp), 0.0f);
    // The lock is dropped before the craft is shot down, and the comparison holds that order.
    EXPECT_EQ(host.log, (std::vector<std::string>{"ClearLockOnTarget", "OnShotDown"}));
}

// The own influence becomes 4, so every known character is judged again: 20 with influence 2 turns
// enemy, 21 with 4 turns friend. The lock is on 21, so it is released.
TEST(OwnStatus, InfluenceChangeUpdatesRelations)
{
    CFakeHandlerHost host;
    host.otherUnitKinds[20] = 1;
    host.otherUnitKinds[21] = 1;
    host.otherInfluences[20] = 2;
    host.otherInfluences[21] = 4;
    host.lockOnTarget = 21;
    DispatchField(host, MakeMessage(0x321C, MsgFcCharacterChangeInfluenceType{7, 4, 0}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"EnemyFlag 20 1", "UpdateRelation 20", "EnemyFlag 21 0",
                                                  "UpdateRelation 21", "ReleaseLockOn", "ResetSignBoard"}));
    host.log.clear();
    // Now the other side changes: 20 takes influence 4, matches the own one from the step before
    // and stops being an enemy, which ends the lock on it.
    host.lockOnTarget = 20;
    DispatchField(host, MakeMessage(0x321C, MsgFcCharacterChangeInfluenceType{20, 4, 0}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"OtherInfluence 20 4", "EnemyFlag 20 0", "UpdateRelation 20",
                                                  "ClearLockOnTarget"}));
}

// A rename card: the own character takes the new name (bounded, terminated) and is logged
// off at once; another character's or a short notice changes nothing here.
TEST(RenameNotice, OwnCharacterTakesTheNameAndLogsOff)
{
    CFakeHandlerHost host;
    host.record.clientIndex = 77;
    std::strcpy(host.record.name, "OldName");
    MsgFcItemUseCarditemChangecharacternameNotify notice = {};
    notice.clientIndex = 78;
    std::memcpy(notice.newName, "Other", 5);
    std::memcpy(notice.oldName, "Someone", 7);
    DispatchField(host, MakeMessage(0x392B, notice));
    EXPECT_STREQ(host.record.name, "OldName");
    EXPECT_FALSE(host.Logged("ForceLogOff"));

    notice.clientIndex = 77;
    std::memset(notice.newName, 'N', sizeof notice.newName);   // no terminator in the field
    DispatchField(host, MakeMessage(0x392B, notice));
    // The full field is cut to 19 characters, leaving room for the terminator in the record.
    EXPECT_EQ(std::string(host.record.name), std::string(19, 'N'));
    EXPECT_EQ(host.LogStartingWith("ForceLogOff").size(), 1u);

    CFakeHandlerHost noCraft;
    noCraft.hasCraft = false;
    DispatchField(noCraft, MakeMessage(0x392B, notice));
    EXPECT_FALSE(noCraft.Logged("ForceLogOff"));
}
