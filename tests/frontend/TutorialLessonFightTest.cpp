// The fighting lessons on a fake scene: what goes to the server (removals, then summons
// at the lesson's positions), targeting, the two waves of the training fight, and the
// summon request's 28 bytes.
#include "frontend/TutorialLessonHost.h"
#include "frontend/TutorialLessons.h"
#include "tests/frontend/TutorialLessonFake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Message types as the lessons hand them to the host: a summon carries a body of 28 bytes, a
// removal only the two-byte index of one monster.
constexpr uint16_t kSummon = 0x3A09;
constexpr uint16_t kDelete = 0x3A0B;

uint16_t DeletedIndex(const SentMessage& m)
{
    // The body needs at least two bytes, so the tests check the count or type of the messages
    // before they rely on the index.
    uint16_t index = 0;
    std::memcpy(&index, m.body.data(), 2);
    return index;
}

// The summoned position (the i16 coordinates at offset 20).
TutorialVec3 SummonedAt(const SentMessage& m)
{
    // Copied out with memcpy because the coordinates sit inside a byte vector; the body must reach
    // at least offset 26.
    int16_t at[3];
    std::memcpy(at, m.body.data() + 20, sizeof at);
    return TutorialVec3{float(at[0]), float(at[1]), float(at[2])};
}

// Keeps the sending order, so the result can be indexed as first, second and so on even when
// removals lie between the summons.
std::vector<SentMessage> OfType(const std::vector<SentMessage>& sent, uint16_t type)
{
    std::vector<SentMessage> out;
    for (const SentMessage& m : sent)
        if (m.type == type)
            out.push_back(m);
    return out;
}

// The default tolerance of 1 covers the fraction lost when a position goes out as integers, such
// as 4534.6 sent as 4534.
void ExpectAt(float x, float y, float z, const TutorialVec3& at, float tolerance = 1.0f)
{
    EXPECT_NEAR(x, at.x, tolerance);
    EXPECT_NEAR(y, at.y, tolerance);
    EXPECT_NEAR(z, at.z, tolerance);
}

}  // namespace

TEST(TutorialFightLessons, SummonBodyHasItsTwentyEightBytesWithUnsetBytesZero)
{
    FakeLessonHost host;
    host.ownIndex = 0x1234;
    // The fractions show that values are cut toward zero: -4836.4 must become -4836, where
    // rounding down would give -4837.
    SummonTrainingMonster(host, TutorialVec3{4534.6f, 520.9f, -4836.4f});
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(kSummon, host.sent[0].type);
    const std::vector<uint8_t> expected = {
        0x34, 0x12, 0x00, 0x00,   // own index, two unset bytes
        0x6C, 0x98, 0x1E, 0x00,   // monster 2005100
        0x01, 0x00, 0x00, 0x00,   // one
        0x01, 0x00, 0x00, 0x00,   // the byte 1, three unset bytes
        0x00, 0x00, 0x00, 0x00,   // zero
        0xB6, 0x11, 0x08, 0x02, 0x1C, 0xED,   // 4534, 520, -4836: integer parts
        0x00, 0x00,               // unset
    };
    // Comparing the whole vector checks the length too, and that the unset bytes go out as zero
    // and not as leftover memory.
    EXPECT_EQ(expected, host.sent[0].body);
}

TEST(TutorialFightLessons, PositionsOutsideTheWireRangeAreClamped)
{
    FakeLessonHost host;
    // Converting a float outside the range of int16_t is undefined in C++, so the value has to be
    // limited first. 40000 becomes 32767, and both -1e9 and NaN end at -32768.
    SummonTrainingMonster(host, TutorialVec3{40000.0f, -1e9f, std::nanf("")});
    ASSERT_EQ(1u, host.sent.size());
    ExpectAt(32767.0f, -32768.0f, -32768.0f, SummonedAt(host.sent[0]), 0.0f);
}

TEST(TutorialFightLessons, DeleteSendsOneRemovalPerMonsterAndRestartsTheCount)
{
    FakeLessonHost host;
    // 300 needs both bytes of the index; cut to one byte it would arrive as 44.
    host.monsters = {7, 300, 9};
    TutorialLessonWords w;
    w.killCount = 4;
    DeleteTrainingMonsters(w, host);
    ASSERT_EQ(3u, host.sent.size());
    const uint16_t expected[] = {7, 300, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(kDelete, host.sent[i].type);
        EXPECT_EQ(2u, host.sent[i].body.size());
        EXPECT_EQ(expected[i], DeletedIndex(host.sent[i]));
    }
    // The count restarts with the removal, so kills from an earlier fight cannot finish the next
    // one.
    EXPECT_EQ(0, w.killCount);
}

TEST(TutorialFightLessons, TargetingLessonFromTitleToTheTrainingFight)
{
    LessonRig r;
    r.host.monsters = {7, 9};
    r.Begin(8);
    // Title and step 1 both clear the scene's monsters; then one monster 900 ahead.
    ASSERT_EQ(5u, r.host.sent.size());
    // The fake's monster list does not shrink when a removal is sent, so the title and step 1 each
    // ask for 7 and 9 again. With the summon that makes five messages.
    const uint16_t removed[] = {7, 9, 7, 9};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kDelete, r.host.sent[i].type);
        EXPECT_EQ(removed[i], DeletedIndex(r.host.sent[i]));
    }
    EXPECT_EQ(kSummon, r.host.sent[4].type);
    // 900 along the diagonal heading is 636.4 per axis, negative in x and positive in z.
    ExpectAt(5171.0f - 636.4f, 520.0f, 4200.0f + 636.4f, SummonedAt(r.host.sent[4]));
    EXPECT_EQ("autotar", r.Picture());
    EXPECT_TRUE(r.host.Called("SecondSpeed"));

    r.Button();
    r.Frame();
    EXPECT_EQ("releasesht", r.Picture());
    EXPECT_TRUE(r.host.Called("TargetFirstIdleMonster"));
    r.Button();
    // Thirty seconds is longer than the 20 s countdown, so the step would have failed by now if
    // the time ran without a target.
    r.For(30.0f);   // without a target the countdown does not run
    EXPECT_EQ(3, r.w.step);
    EXPECT_EQ(20.0f, r.w.countdown);
    r.host.hasTarget = true;
    r.Frames(3);
    // Remembering that a target was held lets the step tell a released target, which is success,
    // from one never taken.
    EXPECT_EQ(1u, r.w.targetSeen);
    EXPECT_LT(r.w.countdown, 20.0f);
    r.host.hasTarget = false;   // the target released
    r.Frame();
    EXPECT_EQ(4, r.w.step);

    r.host.sent.clear();
    r.Frame();
    EXPECT_EQ("centertar", r.Picture());
    ASSERT_EQ(1u, r.host.sent.size());
    // This monster stands 1000 ahead, 707.1 per axis, and then 400 further along world x, not
    // along the ship's side vector.
    ExpectAt(5171.0f - 707.1f + 400.0f, 520.0f, 4200.0f + 707.1f, SummonedAt(r.host.sent[0]));
    r.Button();
    r.Frame();
    EXPECT_EQ("lockon", r.Picture());
    EXPECT_EQ(20.0f, r.w.countdown);
    r.Button();
    r.host.hasTarget = true;
    r.Frame();
    EXPECT_FALSE(r.host.hasTarget);   // the step begins with no target
    r.host.hasTarget = true;
    // Cleared so that the count below holds only what the success sends: one removal for each of
    // the two monsters.
    r.host.sent.clear();
    EXPECT_NEAR(2.0f, r.Until(AtStep<7>, 3.0f), 0.15f);
    EXPECT_EQ("ok", r.Picture());
    EXPECT_EQ(std::vector<uint32_t>{5010003}, r.host.tracks);
    EXPECT_EQ(2u, OfType(r.host.sent, kDelete).size());
    r.host.followsTrack = false;
    r.Frame();
    // A countdown left running on purpose, to show that going on to lesson 9 sets it to 0.
    r.w.countdown = 3.0f;
    r.Frame();
    EXPECT_EQ(9u, r.w.lesson);
    EXPECT_EQ(0, r.w.step);
    EXPECT_EQ(0.0f, r.w.countdown);
}

TEST(TutorialFightLessons, TargetingLessonFailuresAndTheirPage)
{
    struct Case {
        const char* name;
        int step;          // the exercise step failed
        // The two exercises fail in opposite ways: step 3 wants the target let go, so keeping it
        // fails, while step 6 wants it held, so having none fails.
        bool keepTarget;
    } const cases[] = {
        {"target held but never released", 3, true},
        {"no lock-on within 20 s", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LessonRig r;
        r.host.monsters = {11};
        r.w.lesson = 8;
        r.w.step = c.step;
        r.w.countdown = 20.0f;
        // Set before the first frame for both cases. Step 3 notes it as seen, while step 6 begins
        // by clearing it.
        r.host.hasTarget = true;
        r.Frame();
        r.host.hasTarget = c.keepTarget;
        EXPECT_NEAR(20.0f, r.Until(AtStep<-1>, 25.0f), 0.25f);
        EXPECT_EQ(0u, r.w.targetMarkersOn);
        r.host.sent.clear();
        // Set by hand so that the check below proves the failure page clears it.
        r.w.targetPointStale = 1;
        r.Frame();
        EXPECT_EQ("fail", r.Picture());
        EXPECT_EQ(0u, r.w.targetPointStale);
        ASSERT_EQ(1u, r.host.sent.size());
        EXPECT_EQ(kDelete, r.host.sent[0].type);
        r.Button();
        r.Frame();
        EXPECT_EQ(1u, r.w.overlayMode);
        EXPECT_EQ(8u, r.w.lesson);
    }
}

TEST(TutorialFightLessons, FirstWaveLiesAheadOnAlternateSides)
{
    TutorialVec3 at[5];
    // With heading on z and side on x the distances can be read directly: 1700 + 500 * i ahead,
    // and 200 to the side with the sign changing each time. The height stays the ship's.
    FirstWavePositions(TutorialVec3{0.0f, 100.0f, 0.0f}, TutorialVec3{0, 0, 1}, TutorialVec3{1, 0, 0}, at);
    const float expected[5][3] = {
        {200, 100, 1700}, {-200, 100, 2200}, {200, 100, 2700}, {-200, 100, 3200}, {200, 100, 3700}};
    for (int i = 0; i < 5; ++i)
        ExpectAt(expected[i][0], expected[i][1], expected[i][2], at[i], 0.01f);
}

TEST(TutorialFightLessons, SecondWaveInBothBranches)
{
    const float r = 1400.0f * 0.7071068f;   // 1400 along the turned side vector, per axis
    const float h = 500.0f * 0.7071068f;
    // Here start is the first monster's place, d the direction of the line and e the direction
    // that the sideways shift is measured against. The last two ships stand 100 to either side of
    // x 5171, which flips the side on which the line starts but not d.
    struct Case {
        const char* name;
        TutorialVec3 ship, heading;
        float start[3];
        float d[3];
        float e[3];
    } const cases[] = {
        {"facing away from the course point: behind the ship", {5171, 100, 5200}, {0, 0, 1},
         {5171, 100, 3800}, {0, 0, -1}, {1, 0, 0}},
        {"facing it, the course point on the plus side", {5271, 100, 5200}, {0, 0, -1},
         {5271 + r, 100, 5200 - r}, {-0.7071068f, 0, 0.7071068f}, {0, 0, -1}},
        {"facing it, the course point on the minus side", {5071, 100, 5200}, {0, 0, -1},
         {5071 - r, 100, 5200 + r}, {-0.7071068f, 0, 0.7071068f}, {0, 0, -1}},
    };
    (void)h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialVec3 at[5];
        SecondWavePositions(c.ship, c.heading, TutorialVec3{1, 0, 0}, at);
        for (int i = 0; i < 5; ++i) {
            // Along d by 500 each; the second and fourth 400 along -e.
            const float side = (i % 2 == 1) ? -400.0f : 0.0f;
            // In the first case the second monster is at x 5171 - 400 = 4771 and z 3800 - 500 =
            // 3300.
            ExpectAt(c.start[0] + 500.0f * i * c.d[0] + side * c.e[0], 100.0f,
                     c.start[2] + 500.0f * i * c.d[2] + side * c.e[2], at[i], 0.05f);
        }
    }
}

TEST(TutorialFightLessons, TrainingFightFromTitleToTheLastLesson)
{
    LessonRig r;
    r.host.monsters = {21};
    // The ship is beyond the course point and looks away from it, which selects the branch that
    // puts the second wave behind the ship.
    r.host.heading = TutorialVec3{0, 0, 1};
    r.host.side = TutorialVec3{1, 0, 0};
    r.host.position = TutorialVec3{5171, 100, 5200};
    r.w.lesson = 9;
    r.Frame();
    r.Button();
    // Drops the title page's removals, so the lists below start with the first exercise page.
    r.host.sent.clear();
    r.Frame();
    EXPECT_EQ("training", r.Picture());
    EXPECT_EQ(40.0f, r.w.countdown);
    const std::vector<SentMessage> first = OfType(r.host.sent, kSummon);
    ASSERT_EQ(5u, first.size());
    ExpectAt(5171 + 200, 100, 5200 + 1700, SummonedAt(first[0]));
    // 3700 - 1500 is 2200, the second place of the first wave, on the other side from the first.
    ExpectAt(5171 - 200, 100, 5200 + 3700 - 1500, SummonedAt(first[1]));
    ExpectAt(5171 + 200, 100, 5200 + 3700, SummonedAt(first[4]));

    r.Button();
    r.Frame();
    r.For(1.0f);
    EXPECT_EQ(2, r.w.step);   // nothing ahead yet: the countdown runs
    EXPECT_LT(r.w.countdown, 40.0f);
    // One unit is 1800 ahead and the other 1200 behind. The nearer one must not count, because it
    // is not in front.
    r.host.units = {TutorialVec3{5171, 100, 7000}, TutorialVec3{5171, 100, 4000}};
    r.Frame();
    EXPECT_EQ(1u, r.w.highlightOn);
    EXPECT_EQ(6u, r.w.highlightIndex);
    EXPECT_TRUE(r.host.Called("PointAtWorldPosition"));
    EXPECT_NEAR(5.0f, r.Until(AtStep<3>, 6.0f), 0.25f);
    EXPECT_EQ(0u, r.w.highlightOn);
    EXPECT_EQ(1u, r.w.targetPointStale);

    // One kill is not enough; the first fight goes on until two of the five are down.
    r.w.killCount = 1;
    r.Frames(3);
    EXPECT_EQ(3, r.w.step);
    r.w.killCount = 2;
    r.Frame();
    EXPECT_EQ(4, r.w.step);
    r.host.sent.clear();
    r.Frame();
    EXPECT_EQ("sldgg", r.Picture());
    EXPECT_EQ(0, r.w.killCount);   // the first wave's kills do not count for the last fight
    EXPECT_EQ(1u, OfType(r.host.sent, kDelete).size());
    const std::vector<SentMessage> second = OfType(r.host.sent, kSummon);
    ASSERT_EQ(5u, second.size());
    ExpectAt(5171, 100, 5200 - 1400, SummonedAt(second[0]));   // faces away: behind it
    // The last of the five is 1400 + 4 * 500 = 3400 behind the ship.
    ExpectAt(5171, 100, 5200 - 3400, SummonedAt(second[4]));
    EXPECT_EQ(5, r.w.step);

    r.Frame();
    EXPECT_EQ(8u, r.w.highlightIndex);
    r.Until(AtStep<6>, 4.0f);
    EXPECT_EQ(9u, r.w.highlightIndex);
    r.For(3.2f);
    EXPECT_EQ(2u, r.w.overlayMode);
    r.Button();
    r.Frame();
    EXPECT_EQ("tginf", r.Picture());
    r.Frame();
    EXPECT_EQ(6u, r.w.highlightIndex);
    r.Until(AtStep<9>, 4.0f);
    EXPECT_EQ(7u, r.w.highlightIndex);
    r.For(4.2f);
    EXPECT_EQ(2u, r.w.overlayMode);
    EXPECT_EQ(0u, r.w.highlightOn);
    r.Button();
    r.Frames(3);
    EXPECT_EQ(10, r.w.step);
    r.host.sent.clear();
    // Two kills end this fight as well, counted from the 0 set when the second wave was summoned.
    r.w.killCount = 2;
    r.Frame();
    EXPECT_EQ(11, r.w.step);
    EXPECT_EQ("ok", r.Picture());
    EXPECT_EQ(std::vector<uint32_t>{5010005}, r.host.tracks);
    EXPECT_EQ(std::vector<uint32_t>{5020002}, r.host.effects);
    EXPECT_EQ(1u, OfType(r.host.sent, kDelete).size());
    r.host.followsTrack = false;
    // The first frame sees the track ended and closes the step, the second goes on to the next
    // lesson.
    r.Frame();
    r.Frame();
    EXPECT_EQ(10u, r.w.lesson);
    EXPECT_EQ(0, r.w.step);
}

TEST(TutorialFightLessons, TrainingFightFailsWhenTheCountdownRunsOut)
{
    for (int step : {2, 3, 10}) {
        SCOPED_TRACE(step);
        LessonRig r;
        r.w.lesson = 9;
        r.w.step = step;
        // Set by hand because jumping straight to the step passes over the page that normally sets
        // it. With no units and no kills, only the countdown can end these three steps.
        r.w.countdown = 40.0f;
        r.Frame();
        EXPECT_NEAR(40.0f, r.Until(AtStep<-1>, 45.0f), 0.25f);
        // The step turns to -1 in one frame and its page appears in the next.
        r.Frame();
        EXPECT_EQ("fail", r.Picture());
    }
}

TEST(TutorialFightLessons, MonsterAheadIsTheNearestInFrontWithinRange)
{
    FakeLessonHost host;
    host.position = TutorialVec3{0, 0, 0};
    host.heading = TutorialVec3{0, 0, 1};
    TutorialVec3 found;
    // One unit is behind the ship and the other 1 beyond the range of 10000, so each is left out
    // for its own reason.
    host.units = {TutorialVec3{0, 0, -100}, TutorialVec3{0, 0, 10001}};
    EXPECT_FALSE(FindMonsterAhead(host, &found));   // behind, and out of range
    host.units.push_back(TutorialVec3{50, 0, 900});
    // Added after the farther unit, so taking the first match instead of the nearest would return
    // the one at 900.
    host.units.push_back(TutorialVec3{0, 0, 600});
    ASSERT_TRUE(FindMonsterAhead(host, &found));
    ExpectAt(0, 0, 600, found, 0.0f);
}
