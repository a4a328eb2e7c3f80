// The skill manager natively: one row per use precondition (the exact refusal line, or a
// pass), the cooldown and the restart of a timed skill, the cancellation family and the
// shot skills for each prepare state.
#include "SkillTestFixture.h"
#include "RecordingUnitWorld.h"
#include "units/OtherCharacter.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Four rows share this text, so those rows cannot show which check refused; each setup has to
// bring about just its own cause.
const char* kStateLine = "You are in a state where skills cannot be used.";

// One case of the table: setUp runs on a fresh fixture, then the skill is learned and used, and
// line is the text the use must print.
struct PreconditionRow {
    const char* name;
    ItemInfo skill;
    std::function<void(SkillFixture&)> setUp;
    std::string line;                   // empty: the use passes
};

// Puts another skill in use before the row's own one. A use that passes prints a line and adds an
// entry, so the test takes its counts after setUp.
void UseSkillFirst(SkillFixture& f, const ItemInfo& info)
{
    f.manager.UseSkill(f.Learn(info));
}

}  // namespace

TEST(SkillManagerTest, EachPreconditionRefusesWithItsLineOrPasses)
{
    // The rows lean on the fixture's starting state. The craft begins in the air, which is why the
    // ground-only rows need no setup while the air-only row clears airborne itself.
    const std::vector<PreconditionRow> rows = {
        {"charge skill outside flight state 0", SkillInfo(7802010, 1, 0),
         [](SkillFixture& f) { f.ship.moveState = 2; }, kStateLine},
        {"charge skill with the stop word", SkillInfo(7802010, 1, 0),
         [](SkillFixture& f) { f.ship.stopRelease = 1; }, kStateLine},
        {"charge skill of a walking gear on the ground", SkillInfo(7802010, 1, 0),
         [](SkillFixture& f) {
             f.ship.character.unitKind = kUnitKindAGear;
             f.ship.airborne = 0;
         },
         kStateLine},
        {"group 2 during a path move", SkillInfo(7802020, 2, 0),
         [](SkillFixture& f) { f.ship.specialMoveActive = 1; }, kStateLine},
        {"required weapon not worn", SkillInfo(7801010, 2, 0, 0, 0, 0, 0, 1), [](SkillFixture&) {},
         "The weapon this skill requires is not equipped."},
        {"ground-only skill in the air", SkillInfo(7822010, 2, 0), [](SkillFixture&) {},
         "This skill is only available while on the ground."},
        {"ground-only by option 173", SkillWithOption(SkillInfo(7801020, 2, 0), 173), [](SkillFixture&) {},
         "This skill is only available while on the ground."},
        {"air-only skill on the ground", SkillInfo(7820060, 2, 0), [](SkillFixture& f) { f.ship.airborne = 0; },
         "This skill is only to be used in the air"},
        {"air skill in stop mode", SkillInfo(7820060, 2, 0), [](SkillFixture& f) { f.ship.manualStop = 1; },
         "[Skill7820060] skill cannot be used in stop mode"},
        {"formation skill without a formation", SkillInfo(7801030, 2, 2), [](SkillFixture&) {},
         "This skill is only available while in a formation."},
        {"exclusive skill beside another", SkillInfo(7800070, 2, 0),
         [](SkillFixture& f) { UseSkillFirst(f, SkillInfo(7800040, 2, 0)); },
         "Skill cannot be used with [Skill7800040] at the same time."},
        {"second target-type skill", SkillInfo(7801110, 2, 11),
         [](SkillFixture& f) { UseSkillFirst(f, SkillInfo(7801100, 2, 1)); }, "Another target type skill is active."},
        {"target skill while charging", SkillInfo(7801110, 2, 1), [](SkillFixture& f) { f.manager.prepareState = 2; },
         "You cannot use both of charging and targeting skill."},
        {"skill points short", SkillInfo(7801040, 2, 0, 0, 0, 0, 30),
         [](SkillFixture& f) { f.ship.character.sp = 29; }, "Insufficient skill points."},
        {"second bombing skill", SkillWithOption(SkillInfo(7801050, 2, 0), 66),
         [](SkillFixture& f) { UseSkillFirst(f, SkillWithOption(SkillInfo(7801060, 2, 0), 39)); },
         "Multi-target and ground bombing mode cannot be used at the same time."},
        {"private shop off a shop spot", SkillWithOption(SkillInfo(7801070, 2, 0), 163),
         [](SkillFixture& f) { f.craftHost.characterMode = true; }, "The shop cannot be opened here."},
        {"summon in an event map", SkillWithOption(SkillInfo(7801080, 2, 0), 149),
         [](SkillFixture& f) { f.craftHost.mapKind = 8500; }, "You cannot use Skill7801080 in an event map."},
        {"any skill while invisible skill runs", SkillInfo(7801090, 2, 0),
         [](SkillFixture& f) { UseSkillFirst(f, SkillInfo(7803030, 2, 0)); },
         "Skill cannot be used while [invisible] skill is being used"},
        {"berserk beside frenzy", SkillInfo(7830030, 2, 0),
         [](SkillFixture& f) { UseSkillFirst(f, SkillInfo(7833050, 2, 0)); },
         "This skill cannot be used with frenzy skill"},
        {"summon outside event maps passes", SkillWithOption(SkillInfo(7801080, 2, 0), 149),
         [](SkillFixture& f) { f.craftHost.mapKind = 9000; }, ""},
        {"private shop on a shop spot passes", SkillWithOption(SkillInfo(7801070, 2, 0), 164),
         [](SkillFixture& f) {
             // The refused shop row sets characterMode too, so what lets this one pass is the shop
             // spot, tried here with option 164 where the refusal uses 163.
             f.craftHost.characterMode = true;
             f.skillHost.shopSpot = true;
         },
         ""},
        {"exact skill points pass", SkillInfo(7801040, 2, 0, 0, 0, 0, 30),
         [](SkillFixture& f) { f.ship.character.sp = 30; }, ""},
    };
    for (const PreconditionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row keeps skills in use, lines and ship state from reaching the
        // next row.
        SkillFixture f;
        row.setUp(f);
        // Counted after setUp and before the use. In the bombing row the first skill has already
        // left one line and one entry, so the refusal must give two lines and still one entry.
        const size_t linesBefore = f.craftHost.lines.size();
        const size_t usedBefore = f.manager.inUse.size();
        // Learning must neither print nor use anything here, or the counts would be off. A group 0
        // skill is used as soon as it is learned, so it would not fit this table.
        CSkillInstance* skill = f.Learn(row.skill);
        f.manager.UseSkill(skill);
        // ASSERT leaves the whole test, not just this row, so a wrong count here also hides the
        // rows after it. It also guards the back() call below.
        ASSERT_EQ(f.craftHost.lines.size(), linesBefore + 1) << "exactly one line";
        const SkillLine& line = f.craftHost.lines.back();
        if (row.line.empty()) {
            EXPECT_EQ(line.text, "Activating skill.");
            EXPECT_EQ(line.colour, 0xFF00u);
            // A passed use is appended at the end of inUse, and the size check must hold before
            // back() is read.
            ASSERT_EQ(f.manager.inUse.size(), usedBefore + 1);
            EXPECT_EQ(f.manager.inUse.back(), skill);
        } else {
            EXPECT_EQ(line.text, row.line);
            EXPECT_EQ(line.colour, 0xC8C8C8u);
            EXPECT_EQ(f.manager.inUse.size(), usedBefore) << "a refused use changes nothing";
        }
    }
}

TEST(SkillManagerTest, UseIsIgnoredInTheCityBaseAndDuringAWarpPath)
{
    SkillFixture f;
    CSkillInstance* skill = f.Learn(SkillInfo(7801010, 2, 0));
    f.craftHost.gameState = 9;
    f.manager.UseSkill(skill);
    // Leaving state 9 matters: otherwise the second call would be stopped by the same check as the
    // first, and effectState would go untested.
    f.craftHost.gameState = 7;
    f.ship.effectState = 1000002;
    f.manager.UseSkill(skill);
    // One check covers both calls, since neither may add an entry. Unlike a refusal from the
    // table, these returns print nothing.
    EXPECT_TRUE(f.manager.inUse.empty());
    EXPECT_TRUE(f.craftHost.lines.empty());
}

TEST(SkillManagerTest, AnUnknownRecordPrintsTheSkillNumberForItsName)
{
    SkillFixture f;
    // No record: the name is the number, never a null text.
    CSkillInstance* skill = f.manager.AddSkill(SkillRecordOf(7820061, 9));
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->record, nullptr);
    // GetSkillName gives null for a number the host does not know, so the text of a line has to
    // fall back to the number itself.
    EXPECT_EQ(f.manager.GetSkillName(7820061), nullptr);
    // The stop-mode refusal still applies with a null record, so this rule goes by the skill
    // number. 7820061 is caught just as 7820060 is in the table.
    f.ship.manualStop = 1;
    f.manager.UseSkill(skill);
    ASSERT_FALSE(f.craftHost.lines.empty());
    EXPECT_EQ(f.craftHost.lines.back().text, "[7820061] skill cannot be used in stop mode");
}

TEST(SkillManagerTest, ATimedSkillInCooldownIsRefusedAndUsedAgainAfterIt)
{
    SkillFixture f;
    // 60000 is the reuse time and 30000 the active time, in milliseconds. Both run from the
    // activation, so after 30 s of effect another 30 s of reuse remain.
    CSkillInstance* skill = f.Learn(SkillInfo(7801200, 2, 0, 60000, 30000));
    f.manager.UseSkill(skill);
    // After the use, the skill needs frame steps to reach its ready state with the use request
    // sent.
    f.Tick(0.02f, 2);
    ASSERT_EQ(skill->state, kSkillReady);
    ASSERT_EQ(f.Sent(T_FC_SKILL_USE_SKILL).size(), 1u);
    // Nothing answers the request in this test, so the activation that would follow is called by
    // hand.
    skill->Activate();
    ASSERT_EQ(skill->state, kSkillActive);

    // Drops the line of the first use, so that the refusal must be the single line left.
    f.craftHost.lines.clear();
    f.manager.UseSkill(skill);
    ASSERT_EQ(f.craftHost.lines.size(), 1u);
    EXPECT_EQ(f.craftHost.lines[0].text, "Cooldown time is still remaining.");
    EXPECT_EQ(f.Sent(T_FC_SKILL_USE_SKILL).size(), 1u) << "nothing is sent";
    EXPECT_EQ(skill->state, kSkillActive);

    // 30 s active, then 30 s of reuse time in state 5; then the same use sends again.
    f.Tick(0.5f, 122);
    // The 122 steps of 0.5 s make 61 s, just past the 60 s of reuse. Two short frames follow
    // before the list must be empty.
    f.Tick(0.02f, 2);
    EXPECT_TRUE(f.manager.inUse.empty());
    // The same instance is used again without being learned anew, so the end of the first use must
    // have left it usable.
    f.manager.UseSkill(skill);
    f.Tick(0.02f, 3);
    // The count covers the whole test: one request from the first use and one from this.
    EXPECT_EQ(f.Sent(T_FC_SKILL_USE_SKILL).size(), 2u);
}

TEST(SkillManagerTest, ARunningTimedSkillWhoseReuseRanOutRestarts)
{
    SkillFixture f;
    // The reverse of the cooldown test: reuse takes 1 s and the effect 30 s, so the skill becomes
    // usable again while it is still running.
    CSkillInstance* skill = f.Learn(SkillInfo(7801210, 2, 0, 1000, 30000));
    f.manager.UseSkill(skill);
    f.Tick(0.02f, 2);
    skill->Activate();
    // Three steps of 0.5 s make 1.5 s. The 1 s of reuse is over, and about 28.5 s of the effect
    // remain.
    f.Tick(0.5f, 3);
    ASSERT_EQ(skill->state, kSkillActive);
    ASSERT_TRUE(skill->CanRestart());
    // Cleared so that the single removal checked below must come from the restart.
    f.skillHost.timedRemoves.clear();

    f.manager.UseSkill(skill);
    // The running use ends (bar and cancel request) and a new use request goes.
    ASSERT_EQ(f.Sent(T_FC_SKILL_CANCEL_SKILL).size(), 1u);
    // The field at byte 16 names the skill that caused the cancel. A restart has no such cause, so
    // it is 0; a cloak breaker puts its own number there.
    EXPECT_EQ(BodyValue<uint32_t>(f.Sent(T_FC_SKILL_CANCEL_SKILL)[0].body, 16), 0u);
    EXPECT_EQ(f.Sent(T_FC_SKILL_USE_SKILL).size(), 2u);
    // No frame step lies between the use and this check, so UseSkill itself must end the old run,
    // send the new request and set the state.
    EXPECT_EQ(skill->state, kSkillReady);
    ASSERT_EQ(f.skillHost.timedRemoves.size(), 1u);
    // A restart removes the timed entry under the key -1, whereas the removals after an error or
    // an end by base use 5001.
    EXPECT_EQ(f.skillHost.timedRemoves[0].second, -1);
}

TEST(SkillManagerTest, APassiveSkillIsUsedWhenLearnedWithItsWeaponWorn)
{
    SkillFixture f;
    // The weapon has to be worn before the skills are learned, because learning a passive skill
    // checks it at once.
    f.craftHost.Wear(kEquipPrimary, MakeItem(100, 1));
    // The last argument is the required weapon kind. With kind 1 worn, 40 is accepted as well as
    // 1, while 9 leaves the third skill learned but unused.
    CSkillInstance* anyWeapon = f.Learn(SkillInfo(7810010, 0, 0, 0, 0, 0, 0, 40));
    CSkillInstance* matching = f.Learn(SkillInfo(7810020, 0, 0, 0, 0, 0, 0, 1));
    CSkillInstance* other = f.Learn(SkillInfo(7810030, 0, 0, 0, 0, 0, 0, 9));
    ASSERT_EQ(f.manager.inUse.size(), 2u);
    EXPECT_EQ(f.manager.inUse[0], anyWeapon);
    EXPECT_EQ(f.manager.inUse[1], matching);
    // A passive skill is activated at its ready state, with no request and no line.
    f.Tick(0.02f, 3);
    EXPECT_EQ(anyWeapon->state, kSkillActive);
    EXPECT_TRUE(f.Sent(T_FC_SKILL_USE_SKILL).empty());
    EXPECT_TRUE(f.craftHost.lines.empty());
    // A weapon of its kind later uses the third.
    f.manager.UsePassiveSkills(9);
    // Three, not five: the call for kind 9 adds the waiting skill and does not list the two
    // running ones again.
    EXPECT_EQ(f.manager.inUse.size(), 3u);
    EXPECT_EQ(f.manager.inUse.back(), other);
    // Learning the same number again gives the old instance.
    EXPECT_EQ(f.manager.AddSkill(SkillRecordOf(7810030, 1)), other);
}

TEST(SkillManagerTest, ToggleSkillsEndAndOnlyLongOnesStayListed)
{
    SkillFixture f;
    // The two skills differ in reuse time, 700 s against 60 s, and that decides which one stays in
    // inUse. The exact limit between them is not pinned down here.
    CSkillInstance* longSkill = f.Learn(SkillInfo(7801300, 2, 0, 700000, 20000));
    CSkillInstance* shortSkill = f.Learn(SkillInfo(7801310, 2, 0, 60000, 20000));
    f.manager.UseSkill(longSkill);
    f.manager.UseSkill(shortSkill);
    f.Tick(0.02f, 2);
    longSkill->Activate();
    shortSkill->Activate();

    f.manager.CancelToggleSkills();
    EXPECT_EQ(longSkill->state, kSkillEnding);
    EXPECT_EQ(shortSkill->state, kSkillEnding);
    ASSERT_EQ(f.manager.inUse.size(), 1u);
    EXPECT_EQ(f.manager.inUse[0], longSkill);
    // The skill taken off the list gets its timers reset: the full 20000 ms of active time is back
    // and no reuse is left. The listed one is not checked for this.
    EXPECT_FLOAT_EQ(shortSkill->activeLeft, 20000.0f);
    EXPECT_FLOAT_EQ(shortSkill->reuseLeft, 0.0f);
    // Both skills send a cancel request, including the one that is erased from the list.
    EXPECT_EQ(f.Sent(T_FC_SKILL_CANCEL_SKILL).size(), 2u);
}

TEST(SkillManagerTest, KindThreeTakeoffAndPreparingCancellations)
{
    SkillFixture f;
    CSkillInstance* kind3 = f.Learn(SkillInfo(7801400, 3, 0));
    CSkillInstance* ground = f.Learn(SkillInfo(7822010, 2, 0));
    CSkillInstance* prepared = f.Learn(SkillInfo(7801410, 4, 0, 0, 0, 1000));
    // The craft must be on the ground, since 7822010 is refused in the air. The three
    // cancellations below then each take one skill off the list, so their order fixes the expected
    // counts.
    f.ship.airborne = 0;
    f.manager.UseSkill(kind3);
    f.manager.UseSkill(ground);
    f.manager.UseSkill(prepared);
    ASSERT_EQ(f.manager.inUse.size(), 3u);

    f.manager.CancelKind3Skills();
    EXPECT_EQ(kind3->state, kSkillEnding);
    EXPECT_EQ(f.manager.inUse.size(), 2u);

    f.manager.CancelOnTakeoff();
    EXPECT_EQ(ground->state, kSkillEnding);
    ASSERT_EQ(f.manager.inUse.size(), 1u);
    EXPECT_NE(f.manager.FindSkill(7822010), nullptr) << "erased, not deleted";

    f.manager.CancelPreparing();
    EXPECT_TRUE(f.manager.inUse.empty());
    EXPECT_EQ(prepared->state, kSkillEnding);
    const auto cancels = f.Sent(T_FC_SKILL_CANCEL_PREPARE);
    // One message for three cancellations: ending the kind 3 skill and the ground skill must not
    // send a prepare cancel.
    ASSERT_EQ(cancels.size(), 1u);
    ASSERT_EQ(cancels[0].body.size(), 16u);
    // The 16-byte body holds the skill's unique number in bytes 0 to 7, the skill number in bytes
    // 8 to 11 and a zero in the last four.
    EXPECT_EQ(BodyValue<uint64_t>(cancels[0].body, 0), prepared->unique);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 8), 7801410u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 12), 0u);
    EXPECT_TRUE(f.HasLine("Cancelling activation of [Skill7801410] skill.", 0xC8C8C8));
}

// The world as the client binds it: another character's cloak-breaking skill reaches the
// own manager with its number, and the cancel request carries that number.
class CloakBreakWorld : public RecordingUnitWorld {
public:
    // Not owned. It must be set before this world is installed, because the overrides below use it
    // without a null check.
    SkillFixture* fixture = nullptr;
    ItemInfo breaker = {};
    const ItemInfo* FindItem(uint32_t number) override { return number == breaker.itemNumber ? &breaker : nullptr; }
    // Read from the ship at the time of the call, so the other character sees the cloak as it
    // currently stands.
    int OwnVisibilityMode() override { return fixture->ship.visibilityMode; }
    uint8_t OwnInfluence() override { return fixture->ship.influence; }
    void CancelOwnSkillsByCode(uint32_t code, uint32_t skillNumber) override
    {
        fixture->manager.CancelSkillsByCode(code, skillNumber);
    }
};

TEST(SkillManagerTest, AnEnemysCloakBreakerEndsTheOwnCloakWithItsNumber)
{
    SkillFixture f;
    CSkillInstance* cloak = f.Learn(SkillInfo(7823040, 2, 0, 0, 60000));
    f.ship.airborne = 0;
    f.manager.UseSkill(cloak);
    f.Tick(0.02f, 2);
    cloak->Activate();
    // Without a cloak in effect there would be nothing to break, so the setup is proved before the
    // enemy acts.
    ASSERT_NE(f.ship.visibilityMode, 0);

    CloakBreakWorld world;
    world.fixture = &f;
    world.breaker.itemNumber = 7841011;
    world.breaker.kind = 52;
    // The code sits in the second option slot, so the lookup has to go past the first one. 144 is
    // the code that the next test hands to CancelSkillsByCode directly.
    world.breaker.options[1].code = 144;
    // The world pointer is static and shared by the unit objects. It has to be put back before the
    // local world goes out of scope, so no ASSERT may stand between the swap and the restore.
    IUnitWorld* previous = CUnitObject::world;
    CUnitObject::world = &world;
    COtherCharacter enemy;
    enemy.info.influence = 4;   // another nation
    enemy.OnSkillUsed(world.breaker.itemNumber);
    CUnitObject::world = previous;

    EXPECT_EQ(cloak->state, kSkillEnding);
    const auto cancels = f.Sent(T_FC_SKILL_CANCEL_SKILL);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 16), 7841011u);
}

TEST(SkillManagerTest, CancelByCodeAndByErrorAndByWeapon)
{
    SkillFixture f;
    CSkillInstance* cloak = f.Learn(SkillInfo(7823040, 2, 0, 0, 60000));
    CSkillInstance* other = f.Learn(SkillInfo(7801500, 2, 0, 0, 60000));
    f.ship.airborne = 0;
    f.manager.UseSkill(cloak);
    f.manager.UseSkill(other);
    f.Tick(0.02f, 2);
    cloak->Activate();
    // The cloak shows in two ship fields, visibilityMode and alpha. Both must return to their
    // normal values, 0 and 0xFF, within the cancelling call, with no frame step.
    EXPECT_EQ(f.ship.visibilityMode, 2);
    EXPECT_EQ(f.ship.alpha, 0x87);

    f.manager.CancelSkillsByCode(144, 7900010);
    EXPECT_EQ(cloak->state, kSkillEnding);
    EXPECT_EQ(f.ship.visibilityMode, 0);
    EXPECT_EQ(f.ship.alpha, 0xFF);
    const auto cancels = f.Sent(T_FC_SKILL_CANCEL_SKILL);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 16), 7900010u) << "the argument rides in the cancel";
    EXPECT_NE(other->state, kSkillEnding);

    // An error for a skill still waiting erases it, keyed by the own character number.
    f.manager.CancelByError(7801500, 0);
    EXPECT_EQ(f.manager.FindUsedSkill(7801500), nullptr);
    ASSERT_FALSE(f.skillHost.timedRemoves.empty());
    EXPECT_EQ(f.skillHost.timedRemoves.back(), std::make_pair(7801500u, int64_t(5001)));

    // An error for an active skill keeps it active.
    f.manager.UseSkill(other);
    f.Tick(0.02f, 2);
    other->Activate();
    // Set by hand to stand for a cancel under way. The error then has to put the state back to
    // active and leave the skill in inUse.
    other->state = kSkillEnding;
    f.manager.CancelByError(7801500, 0);
    EXPECT_EQ(other->state, kSkillActive);
    EXPECT_NE(f.manager.FindUsedSkill(7801500), nullptr);

    // A weapon change ends the skills that need that weapon.
    SkillFixture g;
    // Worn first, as the use would otherwise be refused for the missing weapon.
    g.craftHost.Wear(kEquipPrimary, MakeItem(100, 1));
    CSkillInstance* needs = g.Learn(SkillInfo(7801600, 2, 0, 1000, 1000, 0, 0, 1));
    g.manager.UseSkill(needs);
    // The argument is the weapon kind, matching the last number of the skill's info, and not the
    // item number 100.
    g.manager.CancelSkillsForWeapon(1);
    EXPECT_TRUE(g.manager.inUse.empty());
    EXPECT_EQ(needs->state, kSkillEnding);
    // The skill has 1000 ms of reuse time, yet none is left running after the weapon change.
    EXPECT_FLOAT_EQ(needs->reuseLeft, 0.0f);
}

TEST(SkillManagerTest, ReceivedSkillsAreDroppedAndDeletedAtTheirEnd)
{
    SkillFixture f;
    // The instance below is built with a null record, so it has to find this entry through the
    // manager's host.
    f.skillHost.infos[7801700] = SkillInfo(7801700, 2, 0, 0, 1000);
    CSkillInstance* got = new CSkillInstance(SkillRecordOf(7801700, 3), nullptr, &f.manager);
    ASSERT_NE(got->record, nullptr) << "the record comes from the host";
    // The received map takes over the instance, and the test must not delete it. The list filled
    // next holds the same pointer.
    f.manager.received[7801700] = got;
    f.manager.receivedInUse.push_back(got);
    got->SetUserAndTarget(12, 77);
    got->Activate();
    // The last digit does not count in a search by base: 7801709 finds 7801700.
    EXPECT_EQ(f.manager.FindReceivedSkillBase(7801709), got);
    // 1.5 s run past the 1000 ms of active time. The skill is ended but still exists after these
    // steps, so its state can be read once more.
    f.Tick(0.5f, 3);
    EXPECT_EQ(got->state, kSkillEnded);
    // This step deletes the instance, so got must not be used from here on.
    f.Tick(0.02f);
    EXPECT_TRUE(f.manager.receivedInUse.empty());
    EXPECT_TRUE(f.manager.received.empty()) << "deleted with its drop";
}

TEST(SkillManagerTest, RemoveSkillEndsAndDeletesTheOwnedSkill)
{
    SkillFixture f;
    CSkillInstance* skill = f.Learn(SkillInfo(7801800, 2, 0, 0, 60000));
    // Saved beforehand because RemoveSkill takes the unique number and deletes the instance, which
    // leaves the skill pointer dangling.
    const uint64_t unique = skill->unique;
    f.manager.UseSkill(skill);
    f.Tick(0.02f, 2);
    skill->Activate();
    f.manager.RemoveSkill(unique);
    EXPECT_EQ(f.manager.FindSkill(7801800), nullptr);
    EXPECT_TRUE(f.manager.inUse.empty());
    EXPECT_EQ(f.Sent(T_FC_SKILL_CANCEL_SKILL).size(), 1u);
    f.Tick(0.02f, 2);   // nothing left pointing at it
}

TEST(SkillManagerTest, ShotSkillsForEachPrepareState)
{
    for (int state = 0; state <= 6; ++state) {
        SCOPED_TRACE(state);
        // With a pending prepared skill in use.
        SkillFixture f;
        CSkillInstance* prepared = f.Learn(SkillInfo(7801900, 4, 0, 0, 0, 500));
        f.manager.UseSkill(prepared);
        // Both fields are written after the use, so the use cannot change the state under test.
        f.manager.pendingSkill = prepared;
        f.manager.prepareState = state;
        const uint32_t taken = f.manager.TakeShotSkill();
        // State 4 is the one that hands a skill to the shot. States 1 to 3 cancel the preparation
        // with a message, while 5 and 6 drop the pending skill without one.
        EXPECT_EQ(taken, state == 4 ? 7801900u : 0u);
        const bool cancelled = state >= 1 && state <= 3;
        EXPECT_EQ(f.Sent(T_FC_SKILL_CANCEL_PREPARE).size(), cancelled ? 1u : 0u);
        if (state == 5 || state == 6) {
            EXPECT_EQ(f.manager.pendingSkill, nullptr);
        }

        // TakeShotSkill has already changed the first fixture, so AfterShot gets its own, set up
        // the same way.
        SkillFixture g;
        CSkillInstance* again = g.Learn(SkillInfo(7801900, 4, 0, 0, 0, 500));
        g.manager.UseSkill(again);
        g.manager.pendingSkill = again;
        g.manager.prepareState = state;
        g.manager.AfterShot();
        switch (state) {
        case 0:
            EXPECT_EQ(g.manager.pendingSkill, again);
            break;
        case 1:
        case 2:
        case 3:
            EXPECT_EQ(g.manager.prepareState, 0);
            EXPECT_EQ(g.manager.pendingSkill, nullptr);
            EXPECT_EQ(g.Sent(T_FC_SKILL_CANCEL_PREPARE).size(), 1u);
            break;
        case 4:
            EXPECT_EQ(again->state, kSkillEnding);
            // After a shot in state 4, prepareState takes the value of the skill's own state and
            // is not reset to 0.
            EXPECT_EQ(g.manager.prepareState, kSkillEnding) << "mirrored by the prepared skill";
            break;
        case 5:
            EXPECT_EQ(g.manager.pendingSkill, nullptr);
            // State 5 drops the pending skill but keeps its value, whereas state 6 goes back to 0.
            EXPECT_EQ(g.manager.prepareState, 5);
            break;
        case 6:
            EXPECT_EQ(g.manager.prepareState, 0);
            EXPECT_EQ(g.manager.pendingSkill, nullptr);
            break;
        }
    }
    // Without a pending skill, state 4 gives no skill and resets the state.
    SkillFixture h;
    h.manager.prepareState = 4;
    EXPECT_EQ(h.manager.TakeShotSkill(), 0u);
    EXPECT_EQ(h.manager.prepareState, 0);
    // Set again because TakeShotSkill has just reset it, and AfterShot would otherwise start from
    // 0.
    h.manager.prepareState = 4;
    h.manager.AfterShot();
    EXPECT_EQ(h.manager.prepareState, 0);
}

TEST(SkillManagerTest, AChargeSkillTakesTheCraftOutOfFormationFlight)
{
    SkillFixture f;
    f.ship.CreateFormation();
    f.ship.formation->ownInFlight = 1;
    f.ship.formation->role = 2;
    // Proves that the two fields above really give formation flight; otherwise the check after the
    // use would hold for no reason.
    ASSERT_TRUE(f.ship.formation->IsFormationFlight());
    CSkillInstance* charge = f.Learn(SkillInfo(7802010, 1, 0));
    f.manager.UseSkill(charge);
    EXPECT_FALSE(f.ship.formation->IsFormationFlight());
    EXPECT_EQ(f.Sent(T_IC_PARTY_CANCEL_FLIGHT_POSITION).size(), 1u);
    EXPECT_EQ(f.manager.inUse.size(), 1u) << "the use goes on";
}

TEST(SkillManagerTest, AGroupThreeClearingSkillEndsEveryOtherRunningSkill)
{
    SkillFixture f;
    CSkillInstance* timed = f.Learn(SkillInfo(7801300, 2, 0, 0, 60000));
    CSkillInstance* prepared = f.Learn(SkillInfo(7801310, 3, 0, 0, 0, 800));
    CSkillInstance* clearing = f.Learn(SkillWithOption(SkillInfo(7803110, 1, 0, 1000), 153));
    f.manager.UseSkill(timed);
    f.manager.UseSkill(prepared);
    // Neither skill is activated by these steps. Only the timed one is activated next, so the
    // clearing skill meets one active skill and one that is not.
    f.Tick(0.02f, 2);
    timed->Activate();
    f.manager.UseSkill(clearing);
    f.Tick(0.02f, 2);
    clearing->Activate();
    EXPECT_EQ(timed->state, kSkillEnding);
    EXPECT_EQ(prepared->state, kSkillEnding);
    EXPECT_EQ(clearing->state, kSkillActive) << "the clearing skill itself goes on";
}

TEST(SkillManagerTest, AChargeSkillCancelsTheOtherChargeSkills)
{
    SkillFixture f;
    ItemInfo first = SkillInfo(7802010, 1, 0, 5000);
    // This differs from chargeEffectBase below in the last digit alone. The effect that ends is
    // the base number, 7802010.
    first.modelNumber = 7802013;
    CSkillInstance* a = f.Learn(first);
    CSkillInstance* b = f.Learn(SkillInfo(7802110, 1, 0, 5000));
    f.manager.UseSkill(a);
    f.manager.inUse.push_back(b);   // as the answer handler finds them both running
    f.manager.chargeEffectBase = 7802010;
    // The argument names the skill to keep, so b stays listed and a is ended.
    f.manager.CancelOtherChargeSkills(7802110);
    EXPECT_EQ(a->state, kSkillEnding);
    EXPECT_EQ(f.manager.chargeEffectBase, 0);
    ASSERT_EQ(f.manager.inUse.size(), 1u);
    EXPECT_EQ(f.manager.inUse[0], b);
    ASSERT_FALSE(f.skillHost.endedEffects.empty());
    EXPECT_EQ(f.skillHost.endedEffects.back().second, 7802010);
}

TEST(SkillManagerTest, EndByBaseErasesWithoutAStateChangeAndRemoveFromListDeletesReceived)
{
    SkillFixture f;
    CSkillInstance* own = f.Learn(SkillInfo(7801400, 2, 0, 0, 60000));
    f.manager.UseSkill(own);
    f.Tick(0.02f, 2);
    own->Activate();
    f.skillHost.infos[7801402] = SkillInfo(7801402, 2, 0, 0, 60000);
    // Shares the base of the own skill, as 7801400 and 7801402 differ in the last digit. The
    // search for 7801409 could match both, and the 0 passed with it spares this one.
    CSkillInstance* got = new CSkillInstance(SkillRecordOf(7801402, 44), nullptr, &f.manager);
    f.manager.received[7801402] = got;
    f.manager.receivedInUse.push_back(got);

    f.manager.EndSkillByBase(7801409, 0);
    EXPECT_TRUE(f.manager.inUse.empty());
    EXPECT_EQ(own->state, kSkillActive) << "no state change";
    EXPECT_EQ(f.manager.receivedInUse.size(), 1u) << "received ones only when asked";
    EXPECT_EQ(f.skillHost.timedRemoves.back(), std::make_pair(7801400u, int64_t(5001)));

    // The call also deletes the received instance, so got is no longer valid after it.
    f.manager.RemoveFromList(got, 1);
    EXPECT_TRUE(f.manager.receivedInUse.empty());
    EXPECT_TRUE(f.manager.received.empty());
}

TEST(SkillManagerTest, ASkillLearnedBeforeItsRecordTakesItWhenKnown)
{
    SkillFixture f;
    CSkillInstance* skill = f.manager.AddSkill(SkillRecordOf(7801500, 5));
    ASSERT_EQ(skill->record, nullptr);
    EXPECT_STREQ(skill->Name(), "7801500");
    // The host learns of the skill after the instance was made with a null record, so UseSkill has
    // to look it up again.
    f.skillHost.infos[7801500] = SkillInfo(7801500, 2, 0, 0, 1000);
    f.manager.UseSkill(skill);
    ASSERT_NE(skill->record, nullptr);
    EXPECT_STREQ(skill->Name(), "Skill7801500");
    EXPECT_EQ(f.manager.inUse.size(), 1u);
    EXPECT_TRUE(f.HasLine("Activating skill.", 0xFF00));
}

TEST(SkillManagerTest, TheCraftMakesItsManagerOnceTicksItAndHandsItTheClick)
{
    SkillCraftHost craftHost;
    RecordingSkillHost skillHost;
    // Declared after the two hosts, so it is destroyed before them and its pointers to them stay
    // valid.
    CPlayerShip ship;
    ship.host = &craftHost;
    // Both hosts must be set before CreateSkills, since the manager takes its host from the ship.
    ship.skillHost = &skillHost;
    ship.clientIndex = 77;
    ship.CreateSkills();
    ASSERT_NE(ship.skills, nullptr);
    CSkillManager* first = ship.skills;
    ship.CreateSkills();
    EXPECT_EQ(ship.skills, first) << "a device re-creation keeps the learned skills";
    EXPECT_EQ(ship.skills->host, &skillHost);

    skillHost.infos[7801600] = SkillInfo(7801600, 2, 1, 0, 1000);
    CSkillInstance* skill = ship.skills->AddSkill(SkillRecordOf(7801600, 3), &skillHost.infos[7801600]);
    EXPECT_FALSE(ship.PickSkillTargetOnClick()) << "no skill waits: the click is the craft's";
    // The skill has target type 1, so the use leaves it waiting for a target, and the next click
    // goes to the skill.
    ship.skills->UseSkill(skill);
    ship.screenX = 400;
    ship.screenY = 300;
    ship.screenDepth = 3;
    EXPECT_TRUE(ship.PickSkillTargetOnClick());
    // The pick lands on the own craft, so the index is the ship's clientIndex.
    EXPECT_EQ(ship.skills->pickedIndex, 77u);
    EXPECT_EQ(ship.skills->awaitingTarget, 0);

    // The frame step runs the skill (with fuel, the flight goes on); the shoot-down ends it.
    ship.moveState = 0;
    ship.character.ep = 100.0f;
    // The manager is not stepped directly here; two ship frames must bring the skill to ready.
    ship.Tick(0.02f);
    ship.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillReady);
    skill->Activate();
    ship.OnShotDown();
    EXPECT_EQ(skill->state, kSkillEnding);
    EXPECT_TRUE(ship.skills->inUse.empty());
}
