// The skill target pick and the confirm use natively: the own craft, the formation
// window's rows, the nearest character under the cursor, the refusals, and the summon
// request and its answer byte for byte.
#include "SkillTestFixture.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

namespace {

// Drives the skill manager's target pick and its summon question through SkillFixture. A pick test
// learns and uses a skill until it waits for a target, places the cursor, craft, formation members
// or candidates, and calls PickSkillTarget. It then checks the return value, the picked index or
// number, the skill's state, the system lines and the sent bodies. The last test skips the pick
// and feeds raw request bytes to StoreConfirmUse and AnswerConfirmUse. Cases that need a fresh
// manager build a second or third fixture, because recorded lines and messages accumulate.
SkillPickCandidate SkillCandidate(uint16_t index, uint32_t number, int x, int y, uint8_t influence = 4)
{
    SkillPickCandidate c;
    c.clientIndex = index;
    c.characterNumber = number;
    c.screenX = x;
    c.screenY = y;
    c.screenDepth = 10;
    c.influence = influence;
    return c;
}

// A target-type skill waiting for its pick.
CSkillInstance* PendingSkillOf(SkillFixture& f, const ItemInfo& info)
{
    CSkillInstance* skill = f.Learn(info);
    f.manager.UseSkill(skill);
    // These are EXPECTs because the function returns a value, and gtest's ASSERT macros compile
    // only in functions returning void.
    EXPECT_EQ(f.manager.pendingSkill, skill);
    EXPECT_EQ(f.manager.awaitingTarget, 1);
    return skill;
}

// Creates the formation on the first call and appends one member. The tests use states 1 and 2 for
// members taken directly and 4 for one that must be asked.
void AddFormationMember(SkillFixture& f, uint32_t number, int state)
{
    if (f.ship.formation == nullptr)
        f.ship.CreateFormation();
    FormationMemberInfo info = {};
    info.characterNumber = number;
    std::snprintf(info.name, sizeof(info.name), "Member%u", number);
    f.ship.formation->AddMember(info);
    // The state is not part of the member info, so it is set afterwards on the last entry, which
    // is the member just added.
    f.ship.formation->Members().back()->state = state;
}

}  // namespace

TEST(SkillPickTest, ClickingTheOwnCraftWithASkillNotForOneselfEndsIt)
{
    SkillFixture f;
    f.ship.screenX = 400;
    f.ship.screenY = 300;
    f.ship.screenDepth = 5;
    CSkillInstance* skill = PendingSkillOf(f, SkillInfo(7801010, 2, 11));
    // The cursor is 10 pixels right of the craft (410 against 400), so the click need not hit the
    // craft's exact point to count as a click on it.
    f.craftHost.cursorX = 410;
    EXPECT_EQ(f.manager.PickSkillTarget(), 0);
    EXPECT_TRUE(f.HasLine("[Skill7801010] cannot be used on yourself.", 0xC8C8C8));
    EXPECT_EQ(skill->state, kSkillEnded);
    EXPECT_TRUE(f.manager.inUse.empty());
    EXPECT_EQ(f.manager.awaitingTarget, 0);

    // Target type 1 takes the own craft.
    SkillFixture g;
    g.ship.screenX = 400;
    g.ship.screenY = 300;
    g.ship.screenDepth = 5;
    CSkillInstance* own = PendingSkillOf(g, SkillInfo(7801020, 2, 1));
    EXPECT_EQ(g.manager.PickSkillTarget(), 1);
    EXPECT_EQ(g.manager.pickedIndex, 77u);
    // The pick lets the timed skill's use request go with the own index as target.
    g.Tick(0.02f, 2);
    ASSERT_EQ(own->state, kSkillReady);
    const auto uses = g.Sent(T_FC_SKILL_USE_SKILL);
    ASSERT_EQ(uses.size(), 1u);
    // The target's client index sits at offset 18 of the use request. The expected 77 is the index
    // SkillFixture gives the own craft.
    EXPECT_EQ(BodyValue<uint16_t>(uses[0].body, 18), 77u);
    EXPECT_EQ(g.manager.pickedIndex, 0u) << "cleared by the use request";
}

TEST(SkillPickTest, AClickInAFormationRowTakesThatMember)
{
    SkillFixture f;
    AddFormationMember(f, 9001, 1);
    AddFormationMember(f, 9002, 2);
    PendingSkillOf(f, SkillInfo(7801030, 2, 21));
    f.craftHost.cursorX = 60;
    f.craftHost.cursorY = 180;
    EXPECT_EQ(f.manager.PickSkillTarget(), 1);
    // A formation row yields only a character number. The index stays 0, so code using the pick
    // must look at both fields.
    EXPECT_EQ(f.manager.pickedIndex, 0u);
    EXPECT_EQ(f.manager.pickedNumber, 9001u);

    // The second row (204 .. 238) takes the second member.
    SkillFixture g;
    AddFormationMember(g, 9001, 1);
    AddFormationMember(g, 9002, 2);
    PendingSkillOf(g, SkillInfo(7801030, 2, 21));
    g.craftHost.cursorX = 129;
    g.craftHost.cursorY = 204;
    EXPECT_EQ(g.manager.PickSkillTarget(), 1);
    EXPECT_EQ(g.manager.pickedNumber, 9002u);
}

TEST(SkillPickTest, AMemberElsewhereIsOnlyAskedByASummonSkill)
{
    SkillFixture f;
    AddFormationMember(f, 9003, 4);
    // In these tests, option code 149 is what turns a pick into a summon question instead of a
    // taken target.
    CSkillInstance* summon = PendingSkillOf(f, SkillWithOption(SkillInfo(7801040, 2, 1), 149));
    f.craftHost.cursorX = 60;
    f.craftHost.cursorY = 180;
    // The 1 does not mean that a target was taken. For a summon it means that the question went
    // out and the skill is still alive.
    EXPECT_EQ(f.manager.PickSkillTarget(), 1);
    const auto asks = f.Sent(T_FC_SKILL_CONFIRM_USE);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(asks[0].body, 24), 9003u);
    EXPECT_FLOAT_EQ(summon->answerWait, 12.0f);
    EXPECT_EQ(f.manager.FindConfirmSkill(), nullptr) << "a skill waiting for its answer";
}

TEST(SkillPickTest, TheNearestCharacterStrictlyWithinFiftyPixelsIsTaken)
{
    SkillFixture f;
    // The cursor is at (400, 300), so the first candidate is 30 pixels away and the second 20. The
    // farther one is listed first so that simply taking the first match would fail.
    f.skillHost.candidates = {SkillCandidate(30, 3030, 430, 300), SkillCandidate(20, 2020, 400, 320)};
    PendingSkillOf(f, SkillInfo(7801050, 2, 1));
    EXPECT_EQ(f.manager.PickSkillTarget(), 1);
    EXPECT_EQ(f.manager.pickedIndex, 20u);

    // Exactly 50 pixels away is not picked.
    SkillFixture g;
    g.skillHost.candidates = {SkillCandidate(30, 3030, 450, 300)};
    CSkillInstance* skill = PendingSkillOf(g, SkillInfo(7801050, 2, 1));
    EXPECT_EQ(g.manager.PickSkillTarget(), 0);
    EXPECT_TRUE(g.HasLine("Skill has been cancelled since no target has been set.", 0xC8C8C8));
    EXPECT_EQ(skill->state, kSkillEnded);
    EXPECT_EQ(g.manager.pickedIndex, 0u);

    // Off screen, and a cloaked enemy of another nation, are passed over.
    SkillFixture h;
    SkillPickCandidate behind = SkillCandidate(40, 4040, 400, 300);
    // This one lies exactly under the cursor and would win by distance. Only its depth of 0 rules
    // it out.
    behind.screenDepth = 0;
    SkillPickCandidate cloaked = SkillCandidate(41, 4141, 401, 300);
    cloaked.visibilityMode = 1;
    // It is 1 pixel from the cursor, and its default influence 4 differs from the craft's 2. With
    // both nearer candidates skipped, number 42 wins at 20 pixels.
    cloaked.enemyFlags = 0x10000;
    h.skillHost.candidates = {behind, cloaked, SkillCandidate(42, 4242, 420, 300)};
    PendingSkillOf(h, SkillInfo(7801050, 2, 1));
    EXPECT_EQ(h.manager.PickSkillTarget(), 1);
    EXPECT_EQ(h.manager.pickedIndex, 42u);
}

TEST(SkillPickTest, RefusalsByNationAndByFormation)
{
    SkillFixture f;
    // Influence 2 is the same as the fixture craft's, which is what makes target type 24 refuse
    // the candidate.
    f.skillHost.candidates = {SkillCandidate(20, 2020, 400, 300, 2)};
    CSkillInstance* skill = PendingSkillOf(f, SkillInfo(7801060, 2, 24));
    EXPECT_EQ(f.manager.PickSkillTarget(), 0);
    EXPECT_TRUE(f.HasLine("[Skill7801060] skill cannot be used on your own national force", 0xC8C8C8));
    EXPECT_EQ(skill->state, kSkillEnded);

    SkillFixture g;
    // The candidate is within reach but no formation member was added, so target type 22 has to
    // refuse it.
    g.skillHost.candidates = {SkillCandidate(20, 2020, 400, 300)};
    PendingSkillOf(g, SkillInfo(7801070, 2, 22));
    EXPECT_EQ(g.manager.PickSkillTarget(), 0);
    EXPECT_TRUE(g.HasLine("[Skill7801070] can only be used on formation member.", 0xC8C8C8));
    EXPECT_TRUE(g.manager.inUse.empty());
}

TEST(SkillPickTest, ASummonRequestGoesByteForByteAndEndsAfterTwelveSecondsUnanswered)
{
    SkillFixture f;
    // The 20 bytes fill the copied range with no terminator, so the request must cut the name
    // itself: 19 letters, A to S, then a zero.
    std::memcpy(f.ship.character.name, "ABCDEFGHIJKLMNOPQRSTUVWX", 20);   // 20 bytes, no end
    f.ship.mapIndex = 0x1234;
    f.ship.character.channelIndex = 0x0056;
    f.skillHost.candidates = {SkillCandidate(20, 2020, 400, 300)};
    ItemInfo info = SkillWithOption(SkillInfo(7801081, 1, 1), 149);
    CSkillInstance* summon = PendingSkillOf(f, info);
    EXPECT_EQ(f.manager.PickSkillTarget(), 1);
    const auto asks = f.Sent(T_FC_SKILL_CONFIRM_USE);
    ASSERT_EQ(asks.size(), 1u);
    const std::vector<uint8_t>& body = asks[0].body;
    ASSERT_EQ(body.size(), 36u);
    // The string is built up to the first zero byte. Without one at offset 19 it would run on into
    // the number at offset 20 and the comparison would fail.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data())), "ABCDEFGHIJKLMNOPQRS") << "bounded name";
    EXPECT_EQ(BodyValue<uint32_t>(body, 20), 5001u);
    EXPECT_EQ(BodyValue<uint32_t>(body, 24), 2020u);
    EXPECT_EQ(BodyValue<uint32_t>(body, 28), 7801081u);
    // The map and channel values differ in both bytes, so swapped fields or a reversed byte order
    // would show.
    EXPECT_EQ(BodyValue<uint16_t>(body, 32), 0x1234u);
    EXPECT_EQ(BodyValue<uint16_t>(body, 34), 0x0056u);
    EXPECT_EQ(f.manager.pickedIndex, 0u) << "asked, not taken";

    // The first tick starts the preparation; 17 more leave 0.1 s of the 12-s wait.
    f.Tick(0.7f, 18);
    EXPECT_EQ(summon->state, kSkillPreparing);
    // This tick takes 0.7 s from the remaining 0.1 s, which runs the wait out and ends the skill
    // before any use request is sent.
    f.Tick(0.7f);
    EXPECT_EQ(summon->state, kSkillEnded);
    EXPECT_TRUE(f.HasLine("[Skill7801081] has been cancelled due to time elapse.", 0xC8C8C8));
    EXPECT_TRUE(f.Sent(T_FC_SKILL_USE_SKILL).empty());
}

TEST(SkillPickTest, AnAcceptedSummonLetsTheUseRequestGo)
{
    SkillFixture f;
    f.skillHost.candidates = {SkillCandidate(20, 2020, 400, 300)};
    CSkillInstance* summon = PendingSkillOf(f, SkillWithOption(SkillInfo(7801091, 1, 1), 149));
    ASSERT_EQ(f.manager.PickSkillTarget(), 1);
    f.Tick(0.5f, 3);
    EXPECT_EQ(summon->state, kSkillPreparing);
    // The answer handler clears the wait and names the member.
    summon->answerWait = 0;
    f.manager.pickedNumber = 2020;
    // With the wait at 0 the next tick may finish the preparation, and the request names the
    // target by character number at offset 20.
    f.Tick(0.02f);
    EXPECT_EQ(summon->state, kSkillReady);
    const auto uses = f.Sent(T_FC_SKILL_USE_SKILL);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(uses[0].body, 20), 2020u);
    EXPECT_EQ(f.manager.pickedNumber, 0u);
}

TEST(SkillPickTest, AStoredRequestIsAnsweredByteForByteAndASecondOneIsDropped)
{
    SkillFixture f;
    uint8_t first[36] = {};
    std::memcpy(first, "Asker", 5);
    const uint32_t user = 700, target = 5001, skill = 7801101;
    std::memcpy(first + 20, &user, 4);
    std::memcpy(first + 24, &target, 4);
    std::memcpy(first + 28, &skill, 4);
    // Every byte is 0x5A, so any field copied from this request reads 0x5A5A5A5A and cannot be
    // mistaken for one of the first request's numbers.
    uint8_t second[36] = {};
    std::memset(second, 0x5A, sizeof(second));

    EXPECT_TRUE(f.manager.StoreConfirmUse(first));
    EXPECT_FALSE(f.manager.StoreConfirmUse(second)) << "the unanswered first one stays";
    EXPECT_EQ(std::memcmp(f.manager.confirmRequest, first, 36), 0);

    // The argument is inverted on the wire: 0 sends 1 (accept) and 1 sends 0 (refuse). The three
    // numbers after it are copied from offsets 20, 24 and 28 of the stored request.
    f.manager.AnswerConfirmUse(0);
    auto answers = f.Sent(T_FC_SKILL_CONFIRM_USE_ACK);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].body.size(), 16u);
    EXPECT_EQ(BodyValue<uint32_t>(answers[0].body, 0), 1u) << "answer 0 accepts";
    EXPECT_EQ(BodyValue<uint32_t>(answers[0].body, 4), 700u);
    EXPECT_EQ(BodyValue<uint32_t>(answers[0].body, 8), 5001u);
    EXPECT_EQ(BodyValue<uint32_t>(answers[0].body, 12), 7801101u);

    // Answered, the next request is kept; a refusal sends 0.
    EXPECT_TRUE(f.manager.StoreConfirmUse(second));
    f.manager.AnswerConfirmUse(1);
    answers = f.Sent(T_FC_SKILL_CONFIRM_USE_ACK);
    // Sent returns everything recorded since the fixture was built, so the count is cumulative and
    // the newest answer is at index 1.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(BodyValue<uint32_t>(answers[1].body, 0), 0u);
    EXPECT_EQ(BodyValue<uint32_t>(answers[1].body, 4), 0x5A5A5A5Au);
    // Nothing stored: nothing is sent.
    f.manager.AnswerConfirmUse(0);
    EXPECT_EQ(f.Sent(T_FC_SKILL_CONFIRM_USE_ACK).size(), 2u);
}
