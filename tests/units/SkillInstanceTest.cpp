// The skill instance natively: the state tables of kinds 0-4 and their edge cases, the
// activation and end actions of each base with the fields and bodies they touch, the
// prepare, use and cancel requests byte for byte, and the two range-notice selectors.
#include "SkillTestFixture.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "net/MessageTypes.h"
#include "units/PlayerWeapon.h"
#include "world/BodyConditionEffectSet.h"

#include <gtest/gtest.h>

namespace {

// Uses a skill and ticks it up to its use request (state 3).
CSkillInstance* UseSkillToReady(SkillFixture& f, const ItemInfo& info)
{
    CSkillInstance* skill = f.Learn(info);
    f.manager.UseSkill(skill);
    // Without a prepare time two ticks are enough, one to state 2 and one to state 3. A skill with
    // a prepare time stays at its request, as no answer comes, so callers pass 0 for it. Steps of
    // 1 ms leave the skill's other timers almost untouched.
    for (int i = 0; i < 4 && skill->state < kSkillReady; ++i)
        f.Tick(0.001f);
    return skill;
}

}  // namespace

TEST(SkillInstanceTest, WithoutPrepareTimeASkillGoesFromRequestToReadyWithoutAPrepareRequest)
{
    SkillFixture f;
    // After the number come the kind, the target type, the reuse, active and prepare times in
    // milliseconds and the cost in skill points; later tests rely on the same order.
    CSkillInstance* skill = f.Learn(SkillInfo(7801010, 2, 0, 1000, 1000, 0, 10));
    f.manager.UseSkill(skill);
    EXPECT_EQ(skill->state, kSkillNew);
    // Each state takes a tick of its own, so preparing is visible for one tick even though the
    // prepare time is 0.
    f.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillPreparing);
    f.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillReady);
    EXPECT_TRUE(f.Sent(T_FC_SKILL_PREPARE_USE).empty());
    const auto uses = f.Sent(T_FC_SKILL_USE_SKILL);
    ASSERT_EQ(uses.size(), 1u);
    // The layout is fixed: the unique number at 0, the skill number at 8, a zero word at 12, the
    // user at 16, the target at 18 and another zero word at 20.
    ASSERT_EQ(uses[0].body.size(), 24u);
    EXPECT_EQ(BodyValue<uint64_t>(uses[0].body, 0), skill->unique);
    EXPECT_EQ(BodyValue<uint32_t>(uses[0].body, 8), 7801010u);
    EXPECT_EQ(BodyValue<uint32_t>(uses[0].body, 12), 0u);
    EXPECT_EQ(BodyValue<uint16_t>(uses[0].body, 16), 77u);
    EXPECT_EQ(BodyValue<uint16_t>(uses[0].body, 18), 77u) << "target type 0 targets the own craft";
    EXPECT_EQ(BodyValue<uint32_t>(uses[0].body, 20), 0u);
    EXPECT_EQ(f.ship.character.sp, 90) << "the cost is taken with the use request";
    EXPECT_EQ(skill->userIndex, 77u);
    EXPECT_EQ(skill->targetIndex, 77u);
}

TEST(SkillInstanceTest, APreparedSkillSendsItsPrepareRequestAndTakesItsPointsAtOnce)
{
    SkillFixture f;
    CSkillInstance* skill = f.Learn(SkillInfo(7801020, 3, 0, 0, 0, 1500, 25));
    f.manager.UseSkill(skill);
    f.Tick(0.02f);
    // A prepare time makes the skill stop here until OnPrepareUseOk; the skill in the test above
    // went straight on to preparing.
    EXPECT_EQ(skill->state, kSkillRequested);
    const auto prepares = f.Sent(T_FC_SKILL_PREPARE_USE);
    ASSERT_EQ(prepares.size(), 1u);
    ASSERT_EQ(prepares[0].body.size(), 16u);
    EXPECT_EQ(BodyValue<uint64_t>(prepares[0].body, 0), skill->unique);
    EXPECT_EQ(BodyValue<uint32_t>(prepares[0].body, 8), 7801020u);
    EXPECT_EQ(BodyValue<uint32_t>(prepares[0].body, 12), 0u);
    // 100 points less the cost of 25, taken with the prepare request rather than with the later
    // use request.
    EXPECT_EQ(f.ship.character.sp, 75);
    EXPECT_TRUE(f.HasLine("[Skill7801020] has been activated.", 0xFF00));

    // The server's answer starts the preparation; 1.5 s later the use request goes,
    // without taking the points a second time.
    skill->OnPrepareUseOk();
    EXPECT_EQ(skill->state, kSkillPreparing);
    EXPECT_FLOAT_EQ(skill->prepareLeft, 1500.0f);
    // Tick counts seconds and prepareLeft milliseconds: two ticks leave 1500 - 1000 = 500, and the
    // third brings it to 0, which is enough to move on.
    f.Tick(0.5f, 2);
    EXPECT_EQ(skill->state, kSkillPreparing);
    f.Tick(0.5f);
    EXPECT_EQ(skill->state, kSkillReady);
    EXPECT_EQ(f.Sent(T_FC_SKILL_USE_SKILL).size(), 1u);
    EXPECT_EQ(f.ship.character.sp, 75);
}

TEST(SkillInstanceTest, AnUnansweredRequestEndsTheSkillOrMovesItOnWithoutActivation)
{
    // Prepare request unanswered for more than 2 s: ended.
    SkillFixture f;
    CSkillInstance* prepared = f.Learn(SkillInfo(7801030, 3, 0, 0, 0, 1000));
    f.manager.UseSkill(prepared);
    f.Tick(0.02f);
    ASSERT_EQ(prepared->state, kSkillRequested);
    // Four half seconds are exactly 2 s, which is still within the wait; only the fifth tick, at
    // 2.5 s, goes past it. Halves are exact in binary, so no rounding blurs this limit.
    f.Tick(0.5f, 4);
    EXPECT_EQ(prepared->state, kSkillRequested);
    f.Tick(0.5f);
    EXPECT_EQ(prepared->state, kSkillEnded);

    // A timed skill's use request unanswered: state 4 without its effects.
    SkillFixture g;
    CSkillInstance* timed = UseSkillToReady(g, SkillInfo(7803030, 2, 0, 0, 5000));
    ASSERT_EQ(timed->state, kSkillReady);
    // 2.5 s go past the wait for the use answer. The active time of 5 s keeps the skill in state 4
    // afterwards instead of ending it at once.
    g.Tick(0.5f, 5);
    EXPECT_EQ(timed->state, kSkillActive);
    EXPECT_EQ(g.ship.visibilityMode, 0) << "no activation: the craft stays visible";
    EXPECT_EQ(timed->paramsApplied, 0);
    EXPECT_TRUE(g.skillHost.timedAdds.empty());

    // A skill of kind 3 waits in state 3 for the server.
    SkillFixture h;
    CSkillInstance* kind3 = UseSkillToReady(h, SkillInfo(7801040, 3, 0));
    // 5 s is twice the time that moved the timed skill on, so it is the kind that keeps this one
    // waiting.
    h.Tick(1.0f, 5);
    EXPECT_EQ(kind3->state, kSkillReady);
}

TEST(SkillInstanceTest, AnInstantSkillOutsideGroupTwoPassesStateFourInOneTick)
{
    SkillFixture f;
    CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7801050, 1, 0, 1200));
    skill->Activate();
    EXPECT_EQ(skill->state, kSkillActive);
    // The reuse time of 1200 ms counts from the activation, not from the ending state: 0.2 s here
    // and two ticks of 0.5 s make up the 1.2 s, so the skill is still ending after 0.7 s.
    f.Tick(0.2f);
    EXPECT_EQ(skill->state, kSkillEnding);
    EXPECT_TRUE(f.Sent(T_FC_SKILL_CANCEL_SKILL).empty()) << "an instant skill sends no cancel";
    f.Tick(0.5f);
    EXPECT_EQ(skill->state, kSkillEnding);
    f.Tick(0.5f);
    EXPECT_EQ(skill->state, kSkillEnded);
    // Ending and leaving the list are separate steps: the tick that ends the skill keeps it in
    // inUse, and the next one removes it.
    f.Tick(0.02f);
    EXPECT_TRUE(f.manager.inUse.empty());
}

TEST(SkillInstanceTest, ATimedSkillIsActiveThirtySecondsThenWaitsThirtyInStateFive)
{
    SkillFixture f;
    // Reuse is 60 s and active time 30 s. Both start at the activation, which is why only 60 - 30
    // = 30 s remain for state 5.
    CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7801060, 2, 0, 60000, 30000));
    skill->Activate();
    EXPECT_TRUE(f.HasLine("[Skill7801060] has been activated.", 0xFF00));
    ASSERT_EQ(f.skillHost.timedAdds.size(), 1u);
    // 59 half seconds are 29.5 s, one tick short of the end; the next tick reaches 30 s. The
    // second half of the test uses the same margin at 59.5 s and 60 s.
    f.Tick(0.5f, 59);
    EXPECT_EQ(skill->state, kSkillActive);
    f.Tick(0.5f);
    EXPECT_EQ(skill->state, kSkillEnding);
    EXPECT_TRUE(f.HasLine("[Skill7801060] has been cancelled.", 0xC8C8C8));
    const auto cancels = f.Sent(T_FC_SKILL_CANCEL_SKILL);
    ASSERT_EQ(cancels.size(), 1u);
    ASSERT_EQ(cancels[0].body.size(), 24u);
    EXPECT_EQ(BodyValue<uint64_t>(cancels[0].body, 0), skill->unique);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 8), 7801060u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 12), 0u);
    // This word carries the second argument of ChangeState, 0 when the active time runs out; the
    // private shop test finds its 5 here.
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 16), 0u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 20), 0u);
    f.Tick(0.5f, 59);
    EXPECT_EQ(skill->state, kSkillEnding);
    f.Tick(0.5f);
    EXPECT_EQ(skill->state, kSkillEnded);
}

TEST(SkillInstanceTest, APreparedAttackMirrorsItsStateIntoTheManager)
{
    SkillFixture f;
    // Kind 4 with 2 s of reuse, no active time and 1 s to prepare.
    CSkillInstance* skill = f.Learn(SkillInfo(7801070, 4, 0, 2000, 0, 1000));
    f.manager.UseSkill(skill);
    f.Tick(0.02f);
    EXPECT_EQ(f.manager.prepareState, kSkillRequested);
    skill->OnPrepareUseOk();
    EXPECT_EQ(f.manager.prepareState, kSkillPreparing);
    // Two ticks make 1.2 s, past the prepare time of 1 s; after the first, 0.4 s are still left.
    f.Tick(0.6f, 2);
    EXPECT_EQ(f.manager.prepareState, kSkillReady);
    EXPECT_EQ(f.manager.pendingSkill, skill) << "a prepared attack waits for its shot";
    skill->Activate();
    EXPECT_EQ(f.manager.prepareState, kSkillActive);
    // 5 s are well beyond the reuse time, and the active time is 0, so neither timer takes a kind
    // 4 skill out of state 4.
    f.Tick(1.0f, 5);
    EXPECT_EQ(skill->state, kSkillActive) << "it stays active until the shot";
    // Takes the place of the shot, which ends the active state from outside.
    skill->ChangeState(kSkillEnding);
    // One tick of 1 s is enough despite the 2 s of reuse, as 6 s have passed since the activation
    // by then.
    f.Tick(1.0f);
    EXPECT_EQ(f.manager.prepareState, kSkillEnded);
}

TEST(SkillInstanceTest, ALostWeaponEndsASkillAtItsReadyState)
{
    SkillFixture f;
    f.craftHost.Wear(kEquipPrimary, MakeItem(100, 1));
    // The last argument, 1, ties the skill to a primary weapon, so one has to be worn before the
    // use for the skill to get to state 3.
    CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7801080, 3, 0, 0, 0, 0, 0, 1));
    ASSERT_EQ(skill->state, kSkillReady);
    f.craftHost.TakeOff(kEquipPrimary);
    // Kind 3 would wait in state 3 for the server without a limit, so the weapon has to be looked
    // at again on each tick there.
    f.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillEnded);
}

TEST(SkillInstanceTest, SkillPointsShortAtTheRequestEndTheSkill)
{
    SkillFixture f;
    CSkillInstance* skill = f.Learn(SkillInfo(7801090, 2, 0, 0, 0, 500, 40));
    f.manager.UseSkill(skill);
    // The points drop after UseSkill and before the first tick: 10 are left against a cost of 40.
    // The cost therefore has to be checked again when the request is due.
    f.ship.character.sp = 10;
    f.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillEnded);
    EXPECT_TRUE(f.HasLine("Insufficient skill points.", 0xC8C8C8));
    EXPECT_TRUE(f.Sent(T_FC_SKILL_PREPARE_USE).empty());
}

TEST(SkillInstanceTest, OptionsAreAppliedWithTheirRangeNoticeAndTakenOffOnce)
{
    SkillFixture f;
    CSkillInstance* skill = UseSkillToReady(f, SkillWithOption(SkillInfo(7801100, 2, 0, 0, 1000), 44, 0.5f));
    // Drops what was sent on the way to state 3, so that the count starts with the activation.
    f.craftHost.sent.clear();
    skill->Activate();
    EXPECT_EQ(skill->paramsApplied, 1);
    auto notices = f.Sent(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body, std::vector<uint8_t>{2});
    // The first call takes the options off and sends a notice; the second finds nothing applied
    // and sends none. With the notice of the activation that makes 2, not 3.
    skill->ReleaseParamFactors();
    skill->ReleaseParamFactors();
    EXPECT_EQ(f.Sent(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE).size(), 2u);

    SkillFixture g;
    // Option code 70 instead of 44 selects the other notice, 4 instead of 2.
    CSkillInstance* other = UseSkillToReady(g, SkillWithOption(SkillInfo(7801110, 2, 0, 0, 1000), 70, 0.5f));
    other->Activate();
    notices = g.Sent(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body, std::vector<uint8_t>{4});

    // Cancelling a skill that never applied its options sends no notice.
    SkillFixture h;
    CSkillInstance* never = UseSkillToReady(h, SkillWithOption(SkillInfo(7801120, 2, 0, 0, 1000), 44, 0.5f));
    // Goes from ready to ending without Activate, so paramsApplied was never set and there is
    // nothing to take off.
    never->ChangeState(kSkillEnding);
    EXPECT_TRUE(h.Sent(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE).empty());
}

// Each block has a fixture of its own, so fields changed by one skill cannot carry over into the
// next check. As a rule a block brings a skill to state 3, calls Activate in place of the server's
// answer, checks the fields, and then ends the skill to see them go back.
TEST(SkillInstanceTest, ActivationAndEndActionsOfEachBase)
{
    {
        SCOPED_TRACE("multi-target without a secondary weapon");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7800040, 2, 0, 0, 1000));
        skill->Activate();
        EXPECT_EQ(f.ship.skillMode, 1);
        EXPECT_EQ(f.manager.modeSkill, nullptr) << "only with a secondary weapon";
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.skillMode, 0);
    }
    {
        SCOPED_TRACE("ground bombing");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7800070, 2, 0, 0, 1000));
        skill->Activate();
        EXPECT_EQ(f.ship.skillMode, 3);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.skillMode, 0);
    }
    {
        SCOPED_TRACE("invisible");
        SkillFixture f;
        // Only the address matters: the pointer has to be non-null so that clearing it shows.
        // There is no unit behind it, so nothing may dereference it.
        int target = 0;
        f.ship.candidateTarget = reinterpret_cast<CUnitObject*>(&target);
        f.ship.weaponTickOn = 1;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7803030, 2, 0, 0, 1000));
        skill->Activate();
        EXPECT_EQ(f.ship.visibilityMode, 1);
        // 0x87 is 135 of 255, about 53 percent, so the own craft is still drawn half transparent;
        // the end restores the full 0xFF.
        EXPECT_EQ(f.ship.alpha, 0x87);
        EXPECT_EQ(f.ship.candidateTarget, nullptr);
        EXPECT_EQ(f.ship.weaponTickOn, 0);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.visibilityMode, 0);
        EXPECT_EQ(f.ship.alpha, 0xFF);
        EXPECT_EQ(f.ship.weaponTickOn, 1);
    }
    {
        SCOPED_TRACE("stop release at the end");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillWithOption(SkillInfo(7803040, 2, 0, 5000, 1000), 123));
        // This skill acts on the prepare answer already, before Activate: the craft is stopped,
        // steering is locked and the reuse time starts at its full 5000 ms.
        skill->OnPrepareUseOk();
        EXPECT_EQ(f.ship.manualStop, 1);
        EXPECT_EQ(f.ship.stopRelease, 1);
        EXPECT_EQ(f.ship.mouseSteerOff, 1);
        EXPECT_EQ(f.ship.stopAllowed, 0);
        EXPECT_FLOAT_EQ(skill->reuseLeft, 5000.0f);
        skill->Activate();
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.manualStop, 0);
        // stopRelease stays at 1 through the end while the other stop fields turn back, and
        // throttleMode is set to 1.
        EXPECT_EQ(f.ship.stopRelease, 1);
        EXPECT_EQ(f.ship.mouseSteerOff, 0);
        EXPECT_EQ(f.ship.stopAllowed, 1);
        EXPECT_EQ(f.ship.throttleMode, 1);
    }
    {
        SCOPED_TRACE("weapon hold");
        SkillFixture f;
        // Switched on first; otherwise the skill switching it off would not show.
        f.ship.weaponTickOn = 1;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7811100, 2, 0, 0, 1000));
        skill->Activate();
        EXPECT_EQ(f.ship.weaponTickOn, 0);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.weaponTickOn, 1);
    }
    {
        SCOPED_TRACE("reverse engine");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7812020, 2, 0, 0, 1000));
        skill->Activate();
        // This switch lives in the manager and not in the craft, unlike the fields of the other
        // blocks.
        EXPECT_EQ(f.manager.engineSkillOn, 1);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.manager.engineSkillOn, 0);
    }
    {
        SCOPED_TRACE("cloak");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7823040, 2, 0, 0, 1000));
        skill->Activate();
        // Cloak uses visibility mode 2 where the invisible skill uses 1; both go back to 0.
        EXPECT_EQ(f.ship.visibilityMode, 2);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.visibilityMode, 0);
    }
    {
        SCOPED_TRACE("missile warning off");
        SkillFixture f;
        CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7833040, 2, 0, 0, 1000));
        skill->Activate();
        EXPECT_EQ(f.ship.paramFlags.hideMissileWarning, 1);
        skill->ChangeState(kSkillEnding);
        EXPECT_EQ(f.ship.paramFlags.hideMissileWarning, 0);
    }
    {
        SCOPED_TRACE("frenzy ends berserk");
        SkillFixture f;
        // The active time of 10 s rules out that berserk runs out by itself during the few
        // milliseconds frenzy needs to get ready.
        CSkillInstance* berserk = UseSkillToReady(f, SkillInfo(7830030, 2, 0, 0, 10000));
        berserk->Activate();
        CSkillInstance* frenzy = UseSkillToReady(f, SkillInfo(7833050, 2, 0, 0, 10000));
        frenzy->Activate();
        // Berserk goes to its ending state within the activation of frenzy, without a tick in
        // between.
        EXPECT_EQ(berserk->state, kSkillEnding);
        EXPECT_EQ(frenzy->state, kSkillActive);
    }
}

TEST(SkillInstanceTest, TheAimingSkillSwitchesTheBodyConditionInItsOrder)
{
    SkillFixture f;
    f.ship.airborne = 0;
    f.ship.effectSet = new CBodyConditionEffectSet();
    // The pose bits sit in the upper 32 bits of the mask, hence the shift. The reports carry that
    // upper word at offset 12, with 1 or 0 for on or off at offset 8.
    f.ship.effectSet->mask = BodyConditionMask(0x2000) << 32;
    CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7820050, 2, 0, 0, 1000));
    f.craftHost.sent.clear();
    skill->Activate();
    auto bodies = f.Sent(T_FC_CHARACTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(bodies.size(), 2u);
    // First the flying pose's bit off, then the aiming pose's on.
    EXPECT_EQ(BodyValue<uint16_t>(bodies[0].body, 0), 77u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 8), 0u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 12), 0x2000u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[1].body, 8), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[1].body, 12), 0x1000u);
    EXPECT_EQ(f.ship.skillMode, 2);

    // Set by hand to what the two reports describe, flying pose off and aiming pose on, so that
    // the end finds the aiming bit to take off.
    f.ship.effectSet->mask = BodyConditionMask(0x1000) << 32;
    f.craftHost.sent.clear();
    skill->ChangeState(kSkillEnding);
    bodies = f.Sent(T_FC_CHARACTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(bodies.size(), 2u);
    // The end mirrors the start: the aiming pose goes off before the flying pose comes back on, so
    // the two are never reported on together.
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 8), 0u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 12), 0x1000u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[1].body, 8), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[1].body, 12), 0x2000u);
    EXPECT_EQ(f.ship.skillMode, 0);

    // Without the flying pose only the aiming pose's report goes.
    SkillFixture g;
    g.ship.airborne = 0;
    // Another base with the same aiming actions. No effect set is given to this craft, so there is
    // no flying bit to take off and one report remains instead of two.
    CSkillInstance* plain = UseSkillToReady(g, SkillInfo(7821040, 2, 0, 0, 1000));
    g.craftHost.sent.clear();
    plain->Activate();
    bodies = g.Sent(T_FC_CHARACTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 8), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(bodies[0].body, 12), 0x1000u);
}

TEST(SkillInstanceTest, TheAirAimingSkillSetsTheChatModeAroundTheAimingActions)
{
    SkillFixture f;
    CSkillInstance* skill = UseSkillToReady(f, SkillInfo(7820060, 2, 0, 0, 1000));
    skill->Activate();
    // The host keeps every chat mode it is given, so comparing the whole list also catches a
    // second or missing switch.
    EXPECT_EQ(f.skillHost.chatModes, std::vector<int>{1});
    EXPECT_EQ(f.ship.skillMode, 2);
    // The craft gets a move state other than 0 first; without it the check that the end resets the
    // state would prove nothing.
    f.ship.SetState(2);
    skill->ChangeState(kSkillEnding);
    EXPECT_EQ(f.skillHost.chatModes, (std::vector<int>{1, 0}));
    EXPECT_EQ(f.ship.moveState, 0);
    EXPECT_EQ(f.ship.skillMode, 0);
}

TEST(SkillInstanceTest, AChargeSkillEndsWithItsPathAndItsEffectNode)
{
    SkillFixture f;
    // Kind 1 with 3 s of reuse, so the charge stops in the ending state when its path is over
    // instead of being ended at once.
    ItemInfo charge = SkillInfo(7802010, 1, 0, 3000);
    charge.modelNumber = 7802017;
    charge.cameraTrackNumber = 212;
    CSkillInstance* skill = UseSkillToReady(f, charge);
    skill->Activate();
    EXPECT_EQ(f.manager.chargeEffectBase, 7802010);
    // No path track runs: the manager's tick ends the charge.
    f.Tick(0.02f);
    EXPECT_EQ(skill->state, kSkillEnding);
    // Going back to 0 together with the single ended effect shows that the effect was ended
    // through the stored base, and once only.
    EXPECT_EQ(f.manager.chargeEffectBase, 0);
    ASSERT_EQ(f.skillHost.endedEffects.size(), 1u);
    EXPECT_EQ(f.skillHost.endedEffects[0].second, 7802010);
    EXPECT_EQ(f.Sent(T_FC_SKILL_CANCEL_SKILL).size(), 1u) << "a charge skill sends its cancel";
}

TEST(SkillInstanceTest, ACancelOfAPrivateShopSkillClosesTheShopWindow)
{
    SkillFixture f;
    // Character mode and the shop spot are set before the use, so that the skill gets as far as
    // state 3.
    f.craftHost.characterMode = true;
    f.skillHost.shopSpot = true;
    CSkillInstance* skill = UseSkillToReady(f, SkillWithOption(SkillInfo(7801130, 3, 0), 164));
    skill->Activate();
    // The 5 travels through ChangeState into the cancel request, where the word at offset 16
    // carries it.
    skill->ChangeState(kSkillEnding, 5);
    EXPECT_EQ(f.skillHost.bazaarCloses, 1);
    const auto cancels = f.Sent(T_FC_SKILL_CANCEL_SKILL);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(cancels[0].body, 16), 5u);
}

TEST(SkillInstanceTest, SkillsSwitchTheWornWeaponsModesAndTargets)
{
    SkillFixture f;
    ItemRecord missileRecord = {};
    missileRecord.kind = 9;
    missileRecord.itemNumber = 7001;
    CItemInstance missile(missileRecord);
    CPlayerWeapon primary(&f.ship, nullptr, nullptr, 0.0f, 0);
    CPlayerWeapon secondary(&f.ship, &missile, nullptr, 0.0f, 0);
    // The starting mode the skills have to restore; the checks after each end compare with it.
    ASSERT_EQ(secondary.mode, 101);
    f.ship.primaryWeapon = &primary;
    f.ship.secondaryWeapon = &secondary;

    CSkillInstance* bombing = UseSkillToReady(f, SkillInfo(7800040, 2, 0, 0, 1000));
    bombing->Activate();
    EXPECT_EQ(secondary.mode, 102);
    // With a secondary weapon worn the manager remembers which skill switched its mode. The end
    // has to clear this pointer, or it would outlive the skill's use.
    EXPECT_EQ(f.manager.modeSkill, bombing);
    bombing->ChangeState(kSkillEnding);
    EXPECT_EQ(secondary.mode, 101);
    EXPECT_EQ(f.manager.modeSkill, nullptr);
    // With no reuse time left, the first tick ends the skill and the second takes it out of the
    // list, so the aiming skill starts alone.
    f.Tick(0.02f, 2);
    ASSERT_TRUE(f.manager.inUse.empty()) << "the ended skill has left";

    // The aiming skill is used on the ground; the craft is put back in the air before the
    // invisible skill.
    f.ship.airborne = 0;
    CSkillInstance* aiming = UseSkillToReady(f, SkillInfo(7820050, 2, 0, 0, 1000));
    ASSERT_EQ(aiming->state, kSkillReady);
    aiming->Activate();
    // In this test the secondary weapon's modes are the primary's plus 100: 4 and 104 while
    // aiming, 1 and 101 afterwards.
    EXPECT_EQ(primary.mode, 4);
    EXPECT_EQ(secondary.mode, 104);
    aiming->ChangeState(kSkillEnding);
    EXPECT_EQ(primary.mode, 1);
    EXPECT_EQ(secondary.mode, 101);

    // The invisible skill empties both target lists.
    f.ship.airborne = 1;
    // The numbers need no units behind them; the lists only have to be filled for their emptying
    // to show.
    primary.targets = {1, 2};
    secondary.targets = {3};
    CSkillInstance* invisible = UseSkillToReady(f, SkillInfo(7803030, 2, 0, 0, 1000));
    invisible->Activate();
    EXPECT_TRUE(primary.targets.empty());
    EXPECT_TRUE(secondary.targets.empty());
    invisible->ChangeState(kSkillEnding);

    // The weapons are locals declared after the fixture, so they are destroyed before it. The
    // craft has to let go of them here, or it would point at dead objects while the fixture is
    // torn down.
    f.ship.primaryWeapon = nullptr;
    f.ship.secondaryWeapon = nullptr;
}
