// A monster's motion: the silence clock (gone after 5 s), the speed profile after a
// report, jumps, zero vectors from the server, and the bank into sharp turns.

#include "units/MonsterMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MonsterMotion, GoneAfterFiveSecondsOfSilence)
{
    MonsterMotion m;
    m.ApplyReport(Vec3(10, 0, 0), Vec3(1, 0, 0), true, false);
    float goneAt = -1.0f;
    for (int i = 1; i <= 200 && goneAt < 0.0f; ++i)
        if (m.StepTimer(0.05f))
            goneAt = i * 0.05f;
    EXPECT_NEAR(goneAt, 5.0f, 0.051f);
}

TEST(MonsterMotion, SpeedProfileAfterAReport)
{
    MonsterMotion m;
    m.ApplyReport(Vec3(10, 0, 0), Vec3(1, 0, 0), true, false);   // 1.5 x the gap: 15
    EXPECT_NEAR(m.moveVelocity.x, 15.0f, 1e-5f);
    const struct { float timer, factor; } cases[] = {
        {5.0f, 1.0f}, {4.5f, 1.0f}, {4.4f, 0.3f}, {4.0f, 0.5f}, {3.5f, 0.75f}, {3.0f, 1.0f}, {2.99f, 0.0f}, {0.5f, 0.0f}};
    for (const auto& c : cases) {
        m.moveTimer = c.timer;
        EXPECT_NEAR(m.AppliedVelocity().x, 15.0f * c.factor, 1e-4f) << c.timer;
    }
}

TEST(MonsterMotion, JumpsOnLargeGapsOrAfterSilenceUnlessFrozen)
{
    const struct { float gap, timer; bool freeze; bool jumps; } cases[] = {
        {100.0f, 5.0f, false, false}, {200.0f, 5.0f, false, true}, {10.0f, 0.0f, false, true},
        {200.0f, 5.0f, true, false}};
    for (const auto& c : cases) {
        MonsterMotion m;
        m.moveTimer = c.timer;
        m.ApplyReport(Vec3(c.gap, 0, 0), Vec3(0, 0, 1), true, c.freeze);
        EXPECT_EQ(m.position.x == c.gap, c.jumps) << c.gap << " " << c.timer;
        if (c.jumps) {
            EXPECT_NEAR(Vec3Length(m.moveVelocity), 1.0f, 1e-5f);
        }
    }
    MonsterMotion zero;
    zero.ApplyReport(Vec3(1, 0, 0), Vec3(0, 0, 0), true, false);
    EXPECT_TRUE(Vec3IsFinite(zero.reportedForward));
    EXPECT_EQ(zero.reportedForward.z, 1.0f);
    zero.StepMoving(0.1f, false, false);
    EXPECT_TRUE(Vec3IsFinite(zero.forward));
    EXPECT_TRUE(Vec3IsFinite(zero.up));
}

TEST(MonsterMotion, BanksIntoSharpTurnsAndLevelsOut)
{
    MonsterMotion m;
    m.forward = Vec3(0, 0, 1);
    const float dt = 0.05f;
    // Moving sideways (90 degrees off forward): the bank grows by 1 rad/s up to 0.4.
    for (int i = 1; i <= 4; ++i) {
        m.lastPosition = m.position;
        m.position = m.position + Vec3(1, 0, 0);
        m.StepBank(dt);
        EXPECT_NEAR(std::fabs(m.bank), i * dt, 1e-5f);
    }
    for (int i = 0; i < 20; ++i) {
        m.lastPosition = m.position;
        m.position = m.position + Vec3(1, 0, 0);
        m.StepBank(dt);
    }
    EXPECT_NEAR(std::fabs(m.bank), 0.4f, 1e-5f);
    // The other way round banks the other side.
    MonsterMotion other;
    other.forward = Vec3(0, 0, 1);
    other.position = Vec3(-1, 0, 0);
    other.StepBank(dt);
    EXPECT_EQ(m.bank > 0.0f, other.bank < 0.0f);

    // Flying straight: down by 1 rad/s above 0.1, then x 0.9 until below 0.01.
    m.bank = 0.4f;
    for (int i = 0; i < 200; ++i) {
        const float before = m.bank;
        m.lastPosition = m.position;
        m.position = m.position + Vec3(0, 0, 1);
        m.StepBank(dt);
        EXPECT_LE(m.bank, before);
    }
    EXPECT_EQ(m.bank, 0.0f);
    m.bank = -0.05f;
    m.lastPosition = m.position;
    m.position = m.position + Vec3(0, 0, 1);
    m.StepBank(dt);
    EXPECT_EQ(m.bank, 0.0f) << "a small negative bank becomes 0";
}

} // namespace
