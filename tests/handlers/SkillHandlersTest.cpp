// The skill messages on the recording host with its small skill manager: learned and
// restored skills, uses on the own character and on other units, cancellations, ends,
// preparations, and the summon question with its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/services/DateTime.h"
#include "handlers/SkillBodies.h"
#include "handlers/TradeStoreBodies.h"
#include "tests/handlers/SkillFakeHost.h"

namespace
{
// Client indices. The tests use 61 for a unit the fixture does not set up.
const uint16_t kOwn = 77;
const uint16_t kOther = 60;
const uint16_t kMonster = 10005;

const uint32_t kTimed = 7812021;        // kind 2, effect 7860030
const uint32_t kInstant = 7840011;      // kind 1, group 0
const uint32_t kCharge = 7832011;       // kind 1, group 2
const uint32_t kShop = 7850021;         // a selling private shop
const uint32_t kCloakBreaker = 7841011; // desired parameter 144
const uint32_t kSummon = 7850011;       // call of hero

// Builds the item record of a skill. The zeroed structure guarantees a terminator after strncpy,
// which copies at most one byte less than the name field.
ItemInfo Skill(uint32_t number, uint8_t skillKind, const char* name, uint32_t effect)
{
    ItemInfo info = {};
    info.itemNumber = number;
    info.kind = 52;
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.skillKind = skillKind;
    info.modelNumber = effect;
    info.reattackTime = 60000;
    // Index 9 of the array. The purchase line takes its "Lv3" from here, not from the last digit
    // of the skill number.
    info.reserved183[192 - 183] = 3;   // the level shown
    return info;
}

// Gives every test a fresh host with the own character, another character and a monster, all three
// with an effect list, and item records for the six skills above. Tests take away or change what
// their case needs.
struct Fixture
{
    CSkillFakeHost host;
    Fixture()
    {
        host.record.clientIndex = kOwn;
        host.dummyCounts[kOwn] = 0;
        host.dummyCounts[kOther] = 0;
        host.dummyCounts[kMonster] = 0;
        host.otherUnitKinds[kOther] = 1;
        host.effectLists = {kOwn, kOther, kMonster};
        // The model number ends in 1, while the effect logged for this skill is 7860030; the same
        // holds for the other records.
        host.itemRecords[kTimed] = Skill(kTimed, 2, "Overdrive", 7860031);
        host.itemRecords[kInstant] = Skill(kInstant, 1, "Lock Jammer", 7860051);
        host.itemRecords[kCharge] = Skill(kCharge, 1, "Ram Charge", 7860071);
        ItemInfo shop = Skill(kShop, 1, "Street Stall", 7860091);
        // The special option codes sit in different slots, here the third, then the second and the
        // first, so a look at the first slot alone would miss two of them.
        shop.options[2].code = 163;
        host.itemRecords[kShop] = shop;
        ItemInfo breaker = Skill(kCloakBreaker, 1, "Suppress", 7860061);
        breaker.options[1].code = 144;
        host.itemRecords[kCloakBreaker] = breaker;
        ItemInfo summon = Skill(kSummon, 1, "Call of Hero", 7860081);
        summon.options[0].code = 149;
        host.itemRecords[kSummon] = summon;
    }
    // Returns a copy. Keep it in a local variable before taking iterators, because two calls give
    // two separate vectors.
    std::vector<std::string> Log() const { return host.log; }
};

// Without a last-use date the field stays zero, and the tests that rely on this expect no "Resume"
// line.
SkillRecord Record(uint32_t number, uint64_t unique, WireDateTime lastUsed = {})
{
    SkillRecord record = {};
    record.kind = 52;
    record.uniqueNumber = unique;
    record.skillNumber = number;
    record.lastUsed = lastUsed;
    return record;
}

// Reason 4 marks a purchase in the shop, with effect, message and end of the wait; the tests with
// reason 0 expect none of these.
std::vector<uint8_t> Learned(uint8_t reason, const SkillRecord& record)
{
    MsgFcSkillSetupSkillOk body = {};
    body.reason = reason;
    body.skill = record;
    return MakeMessage(0x4103, body);
}

// User and target choose the path: own on own, another unit on the own character, or a target
// elsewhere.
std::vector<uint8_t> Use(uint32_t number, uint16_t user, uint16_t target, uint64_t unique = 555)
{
    MsgFcSkillUseSkillOk body = {};
    body.uniqueNumber = unique;
    body.skillNumber = number;
    body.userIndex = user;
    body.targetIndex = target;
    return MakeMessage(0x4105, body);
}

std::vector<uint8_t> Cancel(uint16_t unit, uint32_t cancelled, uint32_t ending)
{
    MsgFcSkillCancelSkillOk body = {};
    body.clientIndex = unit;
    body.cancelledSkill = cancelled;
    body.endingSkill = ending;
    return MakeMessage(0x410F, body);
}

std::vector<uint8_t> Invalidate(uint16_t unit, uint32_t number)
{
    MsgFcSkillInvalidateSkill body = {};
    body.clientIndex = unit;
    body.skillNumber = number;
    return MakeMessage(0x4107, body);
}

// Takes the type as a parameter because starting (0x4109) and cancelling (0x410B) a preparation
// share one body.
std::vector<uint8_t> Prepare(uint16_t type, uint16_t unit, uint32_t number)
{
    MsgFcSkillPrepare body = {};
    body.clientIndex = unit;
    body.skillNumber = number;
    return MakeMessage(type, body);
}

// Writes raw bytes so that a name can fill its 20-byte field without a terminator. User, target
// and skill follow at 20, 24 and 28, and the last four bytes stay zero. nameBytes must not exceed
// 20; passing 5 for "Vega" includes the terminator.
std::vector<uint8_t> ConfirmUse(const char* name, size_t nameBytes, uint32_t skill)
{
    uint8_t body[36] = {};
    std::memcpy(body, name, nameBytes);
    const uint32_t user = 3001, target = 2001;
    std::memcpy(body + 20, &user, 4);
    std::memcpy(body + 24, &target, 4);
    std::memcpy(body + 28, &skill, 4);
    return MakeMessage(0x410C, body, sizeof body);
}

std::vector<uint8_t> ConfirmAck(uint32_t accepted, uint32_t member, uint32_t skill)
{
    MsgFcSkillConfirmUseAck body = {};
    body.accepted = accepted;
    body.memberNumber = member;
    body.skillNumber = skill;
    return MakeMessage(0x410D, body);
}

// Uses the same day as Seconds, so the time between a last use and the server time is just the
// difference of the clock times.
WireDateTime Date(int hour, int minute, int second)
{
    WireDateTime when = {};
    when.year = 2026;
    when.month = 12;
    when.day = 16;
    when.hour = uint8_t(hour);
    when.minute = uint8_t(minute);
    when.second = uint8_t(second);
    return when;
}

int64_t Seconds(int hour, int minute, int second)
{
    CDateTime date = {};
    date.Set(2026, 12, 16, hour, minute, second);
    return int64_t(date.GetTime());
}

bool Has(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The store (0x4207) and the trade (0x4513) deletions share this body, hence the type parameter.
std::vector<uint8_t> StoreDeleted(uint16_t type, uint64_t unique, uint8_t reason)
{
    MsgFcStoreDeleteItem body = {};
    body.uniqueNumber = unique;
    body.reason = reason;
    return MakeMessage(type, body);
}

// ---- T_FC_SKILL_SETUP_SKILL_OK ----

TEST(SkillSetupTest, LearnedSkillEntersTheManagerAndTheSkillList)
{
    Fixture f;
    DispatchField(f.host, Learned(0, Record(kTimed, 42)));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"AddSkill 7812021 42", "RefreshSkillList"}));
    ASSERT_EQ(f.host.owned.count(kTimed), 1u);
    EXPECT_TRUE(f.host.Messages().empty());
}

TEST(SkillSetupTest, TenMinuteSkillIsNotRestoredButALongerOneRunsOnForWhatIsLeft)
{
    Fixture f;
    f.host.serverTime = Seconds(12, 0, 0);
    // Exactly ten minutes is still on the side that is not restored, even with nine minutes left
    // to run.
    f.host.itemRecords[kTimed].reattackTime = 600000;
    DispatchField(f.host, Learned(0, Record(kTimed, 42, Date(11, 59, 0))));
    EXPECT_TRUE(f.host.LogStartingWith("Resume").empty());

    Fixture g;
    g.host.serverTime = Seconds(12, 0, 0);
    // One millisecond more crosses the limit. 60 seconds have passed, so 600001 - 60000 = 540001
    // ms remain.
    g.host.itemRecords[kTimed].reattackTime = 600001;
    DispatchField(g.host, Learned(0, Record(kTimed, 42, Date(11, 59, 0))));   // 60 s ago
    EXPECT_EQ(g.host.LogStartingWith("Resume"), (std::vector<std::string>{"Resume 7812021 540001"}));
    EXPECT_EQ(g.host.inUse.size(), 1u);
}

TEST(SkillSetupTest, LongSkillWhoseTimeIsUpOrAdministratorIsNotRestored)
{
    Fixture f;
    f.host.serverTime = Seconds(12, 0, 0);
    // 20 minutes are 1200000 ms, more than the 900000 of the skill, so nothing is left to resume.
    f.host.itemRecords[kTimed].reattackTime = 900000;
    DispatchField(f.host, Learned(0, Record(kTimed, 42, Date(11, 40, 0))));   // 20 minutes ago
    EXPECT_TRUE(f.host.LogStartingWith("Resume").empty());

    Fixture g;
    g.host.serverTime = Seconds(12, 0, 0);
    // The race bit of an administrator. Without it this skill would resume, since one minute of
    // its fifteen has passed.
    g.host.record.race = 0x0080;
    g.host.itemRecords[kTimed].reattackTime = 900000;
    DispatchField(g.host, Learned(0, Record(kTimed, 42, Date(11, 59, 0))));
    EXPECT_TRUE(g.host.LogStartingWith("Resume").empty());
}

TEST(SkillSetupTest, LastUseAfterServerTimeCountsAsJustUsed)
{
    Fixture f;
    f.host.serverTime = Seconds(12, 0, 0);
    f.host.itemRecords[kTimed].reattackTime = 900000;
    // The elapsed time would be negative. It counts as zero, so the full 900000 ms remain instead
    // of an hour more.
    DispatchField(f.host, Learned(0, Record(kTimed, 42, Date(13, 0, 0))));   // an hour ahead
    EXPECT_EQ(f.host.LogStartingWith("Resume"), (std::vector<std::string>{"Resume 7812021 900000"}));
}

TEST(SkillSetupTest, BoughtInTheShopShowsTheEffectPrintsTheLineAndEndsTheWait)
{
    Fixture f;
    // Begins in the waiting state, so the two checks at the end show that the purchase released
    // it.
    f.host.inputReady = 0;
    // Window 14 is the skill shop; with it open the handler also refreshes that shop.
    f.host.openBuildingWindows = {14};
    DispatchField(f.host, Learned(4, Record(kTimed, 42)));
    EXPECT_TRUE(Has(f.Log(), "GearEffect 0 0 1100078"));   // on the craft
    EXPECT_TRUE(Has(f.Log(), "RefreshSkillShop"));
    EXPECT_EQ(f.host.LogStartingWith("AddMessage"),
              (std::vector<std::string>{"AddMessage 0xffff 0 Overdrive(Skill Lv3) has been purchased."}));
    EXPECT_EQ(f.host.inputReady, 1);
    EXPECT_FLOAT_EQ(f.host.waitPhase, -4.0f);
}

TEST(SkillSetupTest, BoughtWhileWalkingShowsTheEffectOnTheAvatar)
{
    Fixture f;
    // In character mode 1 the first number of the effect line changes from 0, the craft, to 1, the
    // avatar.
    f.host.characterMode = 1;
    DispatchField(f.host, Learned(4, Record(kTimed, 42)));
    EXPECT_TRUE(Has(f.Log(), "GearEffect 1 0 1100078"));
    EXPECT_FALSE(Has(f.Log(), "RefreshSkillShop"));   // the shop window is closed
}

TEST(SkillSetupTest, BoughtSkillWithoutRecordNamesItsNumber)
{
    Fixture f;
    // No item record exists for this number, so the line shows the number itself; the level 2
    // agrees with its last digit.
    DispatchField(f.host, Learned(4, Record(7899992, 42)));
    EXPECT_EQ(f.host.LogStartingWith("AddMessage"),
              (std::vector<std::string>{"AddMessage 0xffff 0 7899992(Skill Lv2) has been purchased."}));
}

TEST(SkillSetupTest, ShortBodyChangesNothing)
{
    Fixture f;
    const std::vector<uint8_t> message = Learned(4, Record(kTimed, 42));
    // Drops the last byte of the message, which makes the body one byte too short.
    DispatchField(f.host, std::vector<uint8_t>(message.begin(), message.end() - 1));
    EXPECT_TRUE(f.host.LogStartingWith("AddSkill").empty());
}

// ---- T_FC_SKILL_USE_SKILL_OK on the own character ----

TEST(SkillUseTest, OwnTimedSkillReplacesOlderLevelsActivatesAndShowsItsEffect)
{
    Fixture f;
    // Enters the running list before kTimed, so the search by base finds this older level first.
    CSkillFakeHost::FakeSkill* older = f.host.Use(f.host.Own(7812020));
    (void)older;
    f.host.Receive(7812022);
    f.host.Use(f.host.Own(kTimed));
    DispatchField(f.host, Use(kTimed, kOwn, kOwn));
    // The own older use loses its bar entry and factors but stays in the list, whereas the
    // received level is removed as well. Both must be gone before the new use is activated.
    const std::vector<std::string> expected = {
        "TimedBarRemove 7812020 -1", "ReleaseParamFactors 7812020",        // the own use of the base
        "TimedBarRemove 7812022 -1", "ReleaseParamFactors 7812022", "RemoveFromList 7812022 1",
        "ResetTimers 7812021",       "Activate 7812021",
        "ShowSkillEffect 77 7860030 0"};
    EXPECT_EQ(f.Log(), expected);
}

TEST(SkillUseTest, ExistingOwnSetIsSetRunning)
{
    Fixture f;
    f.host.Use(f.host.Own(kInstant));
    // Stored under the base number; it makes the handler set the existing effect to condition 2
    // instead of showing a new one.
    f.host.effectSets.insert({kOwn, 7840010});
    DispatchField(f.host, Use(kInstant, kOwn, kOwn));
    EXPECT_TRUE(Has(f.Log(), "SetSkillCondition 77 7840011 2 0"));
    EXPECT_TRUE(f.host.LogStartingWith("ShowSkillEffect").empty());
}

TEST(SkillUseTest, InstantSkillOfOwnKeepsReceivedSkillsOfTheBase)
{
    Fixture f;
    // A received level of the same base. The own skill is of kind 1, so it is left running, unlike
    // in the timed case above.
    f.host.Receive(7840012);
    f.host.Use(f.host.Own(kInstant));
    DispatchField(f.host, Use(kInstant, kOwn, kOwn));
    EXPECT_TRUE(f.host.LogStartingWith("RemoveFromList").empty());
    EXPECT_TRUE(Has(f.Log(), "Activate 7840011"));
}

TEST(SkillUseTest, ChargeSkillCancelsTheOtherChargeSkills)
{
    Fixture f;
    f.host.Use(f.host.Own(kCharge));
    DispatchField(f.host, Use(kCharge, kOwn, kOwn));
    const std::vector<std::string> log = f.Log();
    const auto cancel = std::find(log.begin(), log.end(), "CancelOtherChargeSkills 7832011");
    const auto activate = std::find(log.begin(), log.end(), "Activate 7832011");
    ASSERT_NE(cancel, log.end());
    // The order counts: the other charge skills must be cancelled before the new one is activated.
    EXPECT_LT(cancel, activate);

    Fixture g;   // an instant skill outside the charge group cancels nothing
    g.host.Use(g.host.Own(kInstant));
    DispatchField(g.host, Use(kInstant, kOwn, kOwn));
    EXPECT_TRUE(g.host.LogStartingWith("CancelOtherChargeSkills").empty());
}

TEST(SkillUseTest, OwnSkillNotInUseStopsAfterItsTimers)
{
    Fixture f;
    // Owned but not passed to Use, so the timers are reset and the handler stops before
    // activation.
    f.host.Own(kTimed);
    DispatchField(f.host, Use(kTimed, kOwn, kOwn));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"ResetTimers 7812021"}));
}

TEST(SkillUseTest, UseReportOfASkillThePlayerDoesNotOwnDoesNothing)
{
    Fixture f;
    DispatchField(f.host, Use(kTimed, kOwn, kOwn));
    EXPECT_TRUE(f.Log().empty());
}

TEST(SkillUseTest, ShopSkillOpensTheOwnPrivateShop)
{
    Fixture f;
    // Option code 163 in the record marks this skill as the one that opens a shop.
    f.host.Use(f.host.Own(kShop));
    DispatchField(f.host, Use(kShop, kOwn, kOwn));
    EXPECT_TRUE(Has(f.Log(), "OpenOwnBazaar 7850021"));
}

TEST(SkillUseTest, AnotherUnitsSkillOnTheOwnCharacterIsEnteredAsReceived)
{
    Fixture f;
    DispatchField(f.host, Use(kTimed, kOther, kOwn, 9001));
    // The skill is activated before it joins the running list, and user 60 and target 77 are set
    // before that.
    const std::vector<std::string> expected = {"EnterReceived 7812021 kind 52 unique 9001",
                                               "UserAndTarget 7812021 60 77", "Activate 7812021",
                                               "AppendReceivedInUse 7812021", "ShowSkillEffect 77 7860030 0"};
    EXPECT_EQ(f.Log(), expected);
    EXPECT_EQ(f.host.receivedInUse.size(), 1u);
}

TEST(SkillUseTest, ReceivedSkillAgainReplacesTheRunningUse)
{
    Fixture f;
    // Puts the skill both in the map and in the running list. Ending the running use also drops
    // the map entry, so the handler finds no object to reuse and enters a new one.
    f.host.Receive(kInstant);
    DispatchField(f.host, Use(kInstant, kOther, kOwn, 9002));
    const std::vector<std::string> expected = {
        "TimedBarRemove 7840011 -1", "ReleaseParamFactors 7840011", "RemoveFromList 7840011 1",
        "EnterReceived 7840011 kind 52 unique 9002", "UserAndTarget 7840011 60 77", "Activate 7840011",
        "AppendReceivedInUse 7840011", "ShowSkillEffect 77 7860050 0"};
    EXPECT_EQ(f.Log(), expected);
    EXPECT_EQ(f.host.receivedInUse.size(), 1u);
}

TEST(SkillUseTest, KnownReceivedObjectIsReusedWithoutANewInstance)
{
    Fixture f;
    CSkillFakeHost::FakeSkill* kept = f.host.Receive(kInstant);
    // Empties the running list but leaves the map, which is the state in which the handler can
    // reuse the object. The pointer comparison below proves that it is the same one.
    f.host.receivedInUse.clear();   // ended, but its object kept
    DispatchField(f.host, Use(kInstant, kOther, kOwn));
    EXPECT_TRUE(f.host.LogStartingWith("EnterReceived").empty());
    ASSERT_EQ(f.host.receivedInUse.size(), 1u);
    EXPECT_EQ(f.host.receivedInUse[0], kept);
}

TEST(SkillUseTest, ReceivedSkillWithoutRecordMakesNoInstance)
{
    Fixture f;
    // Without an item record nothing is entered, activated or shown.
    DispatchField(f.host, Use(7899991, kOther, kOwn));
    EXPECT_TRUE(f.Log().empty());
    EXPECT_TRUE(f.host.received.empty());
}

TEST(SkillUseTest, WithoutOwnEffectListTheOwnEffectIsSkipped)
{
    Fixture f;
    // Only the display depends on the effect list; the received skill is still activated.
    f.host.effectLists.erase(kOwn);
    DispatchField(f.host, Use(kTimed, kOther, kOwn));
    EXPECT_TRUE(f.host.LogStartingWith("ShowSkillEffect").empty());
    EXPECT_TRUE(Has(f.Log(), "Activate 7812021"));
}

// ---- T_FC_SKILL_USE_SKILL_OK on another unit ----

TEST(SkillUseTest, SkillOnAnotherCharacterShowsItsEffectOnIt)
{
    Fixture f;
    DispatchField(f.host, Use(kTimed, kOther, kOther));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"OtherSkillUsed 60 7812021", "ShowSkillEffect 60 7860030 0"}));
}

TEST(SkillUseTest, SkillOnAnAbsentUnitDoesNothing)
{
    Fixture f;
    // 61 is not known to the host, so not even the "OtherSkillUsed" line appears.
    DispatchField(f.host, Use(kTimed, kOther, 61));
    EXPECT_TRUE(f.Log().empty());
}

TEST(SkillUseTest, CloakBreakingSkillAlsoShowsItsSideEffectOnTheOwnCraft)
{
    Fixture f;
    // The set belongs to the user, not to the target, so it has no influence: the monster and the
    // own craft both get a newly shown effect, with conditions 0 and 8.
    f.host.effectSets.insert({kOther, 7841010});
    DispatchField(f.host, Use(kCloakBreaker, kOther, kMonster));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"OtherSkillUsed 10005 7841011", "ShowSkillEffect 10005 7860060 0",
                                                 "ShowSkillEffect 77 7860060 8"}));
    Fixture g;
    g.host.effectSets.insert({kOther, 7841010});
    // Now target and own character both hold the set, so the handler changes conditions instead: 2
    // on the target, 8 on the own craft.
    g.host.effectSets.insert({kOwn, 7841010});
    DispatchField(g.host, Use(kCloakBreaker, kMonster, kOther));
    EXPECT_EQ(g.Log(), (std::vector<std::string>{"OtherSkillUsed 60 7841011", "SetSkillCondition 60 7841011 2 0",
                                                 "SetSkillCondition 77 7841011 8 0"}));
}

// ---- T_FC_SKILL_CANCEL_SKILL_OK ----

TEST(SkillCancelTest, CancelForTheOwnCharacterIsIgnored)
{
    Fixture f;
    DispatchField(f.host, Cancel(kOwn, kTimed, kTimed));
    EXPECT_TRUE(f.Log().empty());
}

TEST(SkillCancelTest, OtherUnitsEndingSkillShowsItsEndingCondition)
{
    Fixture f;
    // The two numbers play different parts: the cancelled skill is reported to the unit, while the
    // ending skill supplies the effect, shown with condition 8.
    DispatchField(f.host, Cancel(kOther, kInstant, kTimed));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"OtherSkillCancelled 60 7840011", "ShowSkillEffect 60 7860030 8"}));

    Fixture g;
    // With a set already present the condition of that set is changed to 8 and no new effect is
    // shown.
    g.host.effectSets.insert({kOther, 7812020});
    DispatchField(g.host, Cancel(kOther, kInstant, kTimed));
    EXPECT_EQ(g.Log(), (std::vector<std::string>{"OtherSkillCancelled 60 7840011", "SetSkillCondition 60 7812021 8 0"}));
}

TEST(SkillCancelTest, NoEndingSkillOrNoUnitShowsNothing)
{
    Fixture f;
    // An ending skill of 0 means none: the cancellation is still reported but no effect follows.
    DispatchField(f.host, Cancel(kOther, kInstant, 0));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"OtherSkillCancelled 60 7840011"}));
    Fixture g;
    DispatchField(g.host, Cancel(61, kInstant, kTimed));
    EXPECT_TRUE(g.Log().empty());
}

// ---- T_FC_SKILL_INVALIDATE_SKILL ----

TEST(SkillInvalidateTest, OwnSkillEndRemovesTheOwnSet)
{
    Fixture f;
    f.host.effectSets.insert({kOwn, 7812020});
    // For the own character the set is removed without the "EndSkillEffect" order that other units
    // get.
    DispatchField(f.host, Invalidate(kOwn, kTimed));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"RemoveSkillEffect 77 7812021"}));
}

TEST(SkillInvalidateTest, OtherUnitsSkillEndRemovesItsSetAndItsEffectNode)
{
    Fixture f;
    // No set was entered for this unit; the removal is ordered all the same, so the handler does
    // not ask first.
    DispatchField(f.host, Invalidate(kOther, kTimed));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"RemoveSkillEffect 60 7812021", "EndSkillEffect 60 7860030"}));
}

TEST(SkillInvalidateTest, EndedShopOfTheVisitedCharacterClosesTheVisit)
{
    Fixture f;
    f.host.bazaarTitles.insert(kOther);
    // The visited shop is the one that ends, so the visit is closed with a message before the
    // usual removal of the effect.
    f.host.visitedBazaar = kOther;
    DispatchField(f.host, Invalidate(kOther, kShop));
    const std::vector<std::string> expected = {"ClearBazaarTitle 60", "CloseBazaar 1",
                                               "AddMessage 0xfff6 0 Private shop has been closed.",
                                               "RemoveSkillEffect 60 7850021", "EndSkillEffect 60 7860090"};
    EXPECT_EQ(f.Log(), expected);
}

TEST(SkillInvalidateTest, EndedShopOfAnotherCharacterOnlyClearsItsTitle)
{
    Fixture f;
    f.host.bazaarTitles.insert(kOther);
    // The visit is to unit 61, so the end of the shop of unit 60 must not close it.
    f.host.visitedBazaar = 61;
    DispatchField(f.host, Invalidate(kOther, kShop));
    EXPECT_TRUE(Has(f.Log(), "ClearBazaarTitle 60"));
    EXPECT_TRUE(f.host.Messages().empty());
    EXPECT_TRUE(f.host.LogStartingWith("CloseBazaar").empty());
}

TEST(SkillInvalidateTest, UnitWithoutEffectListIsLeftAlone)
{
    Fixture f;
    // The missing effect list stops the handler at the start: the title stays although the shop
    // skill has ended.
    f.host.effectLists.erase(kOther);
    f.host.bazaarTitles.insert(kOther);
    DispatchField(f.host, Invalidate(kOther, kShop));
    EXPECT_TRUE(f.Log().empty());
}

// ---- T_FC_SKILL_PREPARE_USE_OK, T_FC_SKILL_CANCEL_PREPARE_OK ----

TEST(SkillPrepareTest, OwnPreparationMovesTheSkillOnAndShowsItsPreparingEffect)
{
    Fixture f;
    // The skill has to be owned for the "PrepareUseOk" step, but it need not be in use. The
    // preparing effect carries condition 4.
    f.host.Own(kInstant);
    DispatchField(f.host, Prepare(0x4109, kOwn, kInstant));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"PrepareUseOk 7840011", "AddSkillEffect 77 7840011 4 0"}));
}

TEST(SkillPrepareTest, OtherUnitsPreparationShowsOnItAndAnAbsentUnitIsSkipped)
{
    Fixture f;
    // For another unit just the effect is added; the preparation step concerns own skills.
    DispatchField(f.host, Prepare(0x4109, kOther, kInstant));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"AddSkillEffect 60 7840011 4 0"}));
    Fixture g;
    DispatchField(g.host, Prepare(0x4109, 61, kInstant));
    DispatchField(g.host, Prepare(0x410B, 61, kInstant));
    EXPECT_TRUE(g.Log().empty());
}

TEST(SkillPrepareTest, CancelledPreparationRemovesTheSet)
{
    Fixture f;
    DispatchField(f.host, Prepare(0x410B, kOther, kInstant));
    DispatchField(f.host, Prepare(0x410B, kOwn, kInstant));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"RemoveSkillEffect 60 7840011", "RemoveSkillEffect 77 7840011"}));
}

// ---- T_FC_SKILL_CONFIRM_USE, T_FC_SKILL_CONFIRM_USE_ACK ----

TEST(SkillConfirmTest, SummonIsStoredAndAskedInATimedBox)
{
    Fixture f;
    // The name is passed with its terminator. The box is of kind 88 and stays for 10 seconds.
    const std::vector<uint8_t> message = ConfirmUse("Vega", 5, kSummon);
    DispatchField(f.host, message);
    EXPECT_EQ(f.Log(), (std::vector<std::string>{
                           "StoreConfirmUse",
                           "TimedBox 88 10 Vega has used call of hero. Do you accept the summon?"}));
    // Skips the two-byte message type and compares all 36 body bytes, so the request must be
    // stored unchanged for the later answer.
    EXPECT_EQ(std::memcmp(&f.host.storedRequest, message.data() + 2, 36), 0);
}

TEST(SkillConfirmTest, SummonWhileAPrivateShopWindowIsOpenOpensNoBox)
{
    Fixture f;
    // An open private shop window suppresses the question completely: the request is not stored
    // either.
    f.host.bazaarWindowOpen = true;
    DispatchField(f.host, ConfirmUse("Vega", 5, kSummon));
    EXPECT_TRUE(f.Log().empty());
}

TEST(SkillConfirmTest, SecondSummonWhileTheFirstIsUnansweredIsDropped)
{
    Fixture f;
    const std::vector<uint8_t> first = ConfirmUse("Vega", 5, kSummon);
    DispatchField(f.host, first);
    // The first request is still stored and unanswered, so this one must neither replace it nor
    // open a box, and no reply goes out for it.
    DispatchField(f.host, ConfirmUse("Altair", 7, kSummon + 1));
    EXPECT_EQ(f.host.LogStartingWith("TimedBox").size(), 1u);
    EXPECT_EQ(f.host.LogStartingWith("StoreConfirmUse").size(), 1u);
    EXPECT_EQ(std::memcmp(&f.host.storedRequest, first.data() + 2, 36), 0);
    EXPECT_TRUE(f.host.sent.empty());
}

TEST(SkillConfirmTest, UnterminatedNameIsCutToItsField)
{
    Fixture f;
    // Twenty letters with no terminator. The last one, T, is given up for the terminator, so the
    // box shows 19.
    const char name[20] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                           'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'};
    DispatchField(f.host, ConfirmUse(name, 20, kSummon));
    EXPECT_TRUE(Has(f.Log(), "TimedBox 88 10 ABCDEFGHIJKLMNOPQRS has used call of hero. Do you accept the summon?"));
}

TEST(SkillConfirmTest, AcceptedSummonTakesTheMemberAndPrintsIt)
{
    Fixture f;
    f.host.members[3002] = "Vega";
    f.host.Own(kSummon);
    // The skill is owned, so the host gets its handle along with the member number.
    DispatchField(f.host, ConfirmAck(1, 3002, kSummon));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"ConfirmUseAccepted 7850011 3002",
                                                 "AddMessage 0xfff6 0 Vega has accepted [Call of Hero]."}));
}

TEST(SkillConfirmTest, AcceptedByAStrangerForASkillNotOwnedStillPrints)
{
    Fixture f;
    // Any nonzero answer accepts, here 7. The skill is not owned, which gives a null handle, and
    // the unknown member leaves an empty name before " has accepted".
    DispatchField(f.host, ConfirmAck(7, 3999, kSummon));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"ConfirmUseAccepted null 3999",
                                                 "AddMessage 0xfff6 0  has accepted [Call of Hero]."}));
}

TEST(SkillConfirmTest, RefusedSummonEndsTheOwnedSkill)
{
    Fixture f;
    f.host.members[3002] = "Vega";
    // Owned and running, so the refusal has something to end. The final 0 in the expected removal
    // line selects the own list rather than the received one.
    f.host.Use(f.host.Own(kSummon));
    DispatchField(f.host, ConfirmAck(0, 3002, kSummon));
    const std::vector<std::string> expected = {"AddMessage 0xfff6 0 Vega has refused [Call of Hero].",
                                               "TimedBarRemove 7850011 -1", "ReleaseParamFactors 7850011",
                                               "RemoveFromList 7850011 0"};
    EXPECT_EQ(f.Log(), expected);
    EXPECT_TRUE(f.host.inUse.empty());
}

TEST(SkillConfirmTest, AnswerForASkillWithoutRecordPrintsNothing)
{
    Fixture f;
    f.host.members[3002] = "Vega";
    // Without an item record there is no skill name to print, and the host is not told of the
    // acceptance either.
    DispatchField(f.host, ConfirmAck(1, 3002, 7899991));
    DispatchField(f.host, ConfirmAck(0, 3002, 7899991));
    EXPECT_TRUE(f.Log().empty());
}

// ---- T_FC_STORE_DELETE_ITEM ----

TEST(StoreDeleteSkillTest, DeletedSkillLeavesTheManagerAndTheSkillList)
{
    Fixture f;
    // The value uses all eight bytes and equals the decimal number expected below, so a cut to 32
    // bits would show. Reason 8 is the one that removes a skill.
    DispatchField(f.host, StoreDeleted(0x4207, 0x1122334455667788ull, 8));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"RemoveSkill 1234605616436508552", "RefreshSkillList"}));
}

TEST(StoreDeleteSkillTest, TradeDeletionOfASkillDoesTheSame)
{
    Fixture f;
    DispatchField(f.host, StoreDeleted(0x4513, 42, 8));
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"RemoveSkill 42", "RefreshSkillList"}));
}

TEST(StoreDeleteSkillTest, OtherReasonsAndShortBodiesLeaveTheSkillsAlone)
{
    Fixture f;
    // Every reason here differs from 8, so none of them may reach the skill manager.
    for (uint8_t reason : {0, 4, 5, 7, 9, 20, 21})
        DispatchField(f.host, StoreDeleted(0x4207, 42, reason));
    std::vector<uint8_t> shortBody = StoreDeleted(0x4207, 42, 8);
    // Reason 8 would remove the skill, but the body is now one byte short and must be ignored.
    shortBody.pop_back();
    DispatchField(f.host, shortBody);
    // The other reasons reach the store and the waits (a purchase ends the wait), never the
    // skills.
    for (const std::string& line : f.Log()) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        EXPECT_EQ(line.rfind("RemoveSkill", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("RefreshSkillList", 0), std::string::npos) << line;
    }
}

}  // namespace
