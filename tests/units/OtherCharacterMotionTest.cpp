// Another character's motion between move reports: snapping, jumping, extrapolation at
// twice the gap with the linear stop, the turn that never overshoots, zero vectors from
// the server, and the silence clock (one request after 5 s, removal after 10 s).

#include "units/OtherCharacterMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const Vec3 kForward(0.0f, 0.0f, 1.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

TEST(OtherCharacterMotion, ReportsSnapJumpOrExtrapolate)
{
    struct Case {
        float gap;
        bool snaps;          // position at the report afterwards
        float velocityLength;
    };
    // The cases sit on the limits. Below 3 the unit is put at the report and stands; from 3 to 500
    // it stays and moves at twice the gap, so 100 gives 200; above 500 it jumps and keeps a
    // velocity of length 1.
    const Case cases[] = {{2.9f, true, 0.0f}, {3.0f, false, 6.0f}, {100.0f, false, 200.0f},
                          {500.0f, false, 1000.0f}, {501.0f, true, 1.0f}};
    for (const Case& c : cases) {
        OtherCharacterMotion m;
        m.position = Vec3(100.0f, 50.0f, 100.0f);
        m.ApplyReport(Vec3(100.0f + c.gap, 50.0f, 100.0f), kForward, kUp);
        // Exact comparison works because both sides come from the same sum, and a snap takes over
        // the reported position unchanged.
        EXPECT_EQ(m.position.x == 100.0f + c.gap, c.snaps) << c.gap;
        EXPECT_NEAR(Vec3Length(m.moveVelocity), c.velocityLength, 1e-3f) << c.gap;
        EXPECT_EQ(m.moveTimer, 2.0f);
    }
}

TEST(OtherCharacterMotion, TwiceTheGapForHalfASecondThenALinearStop)
{
    OtherCharacterMotion m;
    m.ApplyReport(Vec3(10.0f, 0.0f, 0.0f), kForward, kUp);   // gap 10: 20 units/s
    const float dt = 0.01f;
    for (int i = 0; i < 50; ++i)
        m.StepTravelling(dt);
    EXPECT_NEAR(m.position.x, 10.0f, 0.05f) << "the report reached after 0.5 s";
    float last = m.position.x;
    // Starts above the first real step, which is 20 x 0.01 = 0.2.
    float lastStep = 1.0f;
    // 150 steps of 0.01 s are the 1.5 s left of the 2 s timer, so the speed reaches zero as the
    // loop ends.
    for (int i = 0; i < 150; ++i) {
        m.StepTravelling(dt);
        const float step = m.position.x - last;
        EXPECT_LE(step, lastStep + 1e-5f) << "slowing down";
        lastStep = step;
        last = m.position.x;
    }
    // 20 x 1.5 / 2 = 15 more units over the stop.
    EXPECT_NEAR(m.position.x, 25.0f, 0.2f);
    m.StepTravelling(dt);
    EXPECT_EQ(m.position.x, last) << "stopped";
}

TEST(OtherCharacterMotion, TurnsWithoutOvershootAndKeepsVectorsOnZeroInput)
{
    OtherCharacterMotion m;
    m.ApplyReport(Vec3(0, 0, 0), Vec3(1.0f, 0.0f, 0.0f), kUp);
    const Vec3 goal = m.reportedForward;
    // Larger than any angle acos can return, so the first comparison passes.
    float lastAngle = 10.0f;
    for (int i = 0; i < 200; ++i) {
        m.StepTravelling(0.02f);
        // Rounding can push the dot product of two unit vectors slightly above 1, where a plain
        // acos gives NaN.
        const float angle = ClampedAcos(Vec3Dot(m.forward, goal));
        EXPECT_LE(angle, lastAngle + 1e-6f);
        lastAngle = angle;
    }
    EXPECT_LT(lastAngle, 1e-3f);

    const Vec3 before = m.reportedForward;
    // Zero vectors have no direction to normalise, so the earlier one has to stay in force.
    m.ApplyReport(Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
    EXPECT_TRUE(Vec3IsFinite(m.reportedForward));
    EXPECT_TRUE(Vec3IsFinite(m.forwardTarget));
    EXPECT_TRUE(Vec3IsFinite(m.reportedUp));
    EXPECT_NEAR(Vec3Dot(m.reportedForward, before), 1.0f, 1e-5f);
    for (int i = 0; i < 10; ++i)
        m.StepTravelling(0.1f);
    EXPECT_TRUE(Vec3IsFinite(m.forward));
    EXPECT_TRUE(Vec3IsFinite(m.position));
}

TEST(OtherCharacterMotion, SilenceAsksOnceThenRemoves)
{
    OtherCharacterMotion m;
    m.ApplyReport(Vec3(0, 0, 0), kForward, kUp);
    int requests = 0;
    float removedAt = -1.0f;
    const float dt = 0.05f;
    // 240 steps are 12 s, enough to pass the removal at 10 s and still end if it never comes.
    for (int i = 1; i <= 240 && removedAt < 0.0f; ++i) {
        const OtherCharacterMotion::StepResult r = m.StepTravelling(dt);
        if (r.requestMove) {
            ++requests;
            EXPECT_NEAR(i * dt, 5.0f, dt + 1e-4f) << "asked 5 s after the report";
        }
        if (r.remove)
            removedAt = i * dt;
    }
    EXPECT_EQ(requests, 1);
    EXPECT_NEAR(removedAt, 10.0f, dt + 1e-4f);

    // A report after the timer went negative makes the unit jump there.
    OtherCharacterMotion late;
    late.ApplyReport(Vec3(0, 0, 0), kForward, kUp);
    // 2.5 s of silence take the timer from 2 to about -0.5.
    for (int i = 0; i < 50; ++i)
        late.StepTravelling(0.05f);
    ASSERT_LT(late.moveTimer, 0.0f);
    late.ApplyReport(Vec3(40.0f, 0, 0), kForward, kUp);
    // A gap of 40 would normally be glided over; only the negative timer makes it a jump.
    EXPECT_EQ(late.position.x, 40.0f);
    EXPECT_EQ(late.moveTimer, 2.0f);
    EXPECT_EQ(late.moveRequested, 0);
}

} // namespace
