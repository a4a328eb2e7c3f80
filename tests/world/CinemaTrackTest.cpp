// Cinema key-frame tracks: the start transform and its mirror, the plain steps, the two
// target-following steps, the entry decoding and the degenerate steps that must neither
// divide by zero nor leave the numbers.
#include "tests/world/CinemaKeyChecks.h"
#include "world/CinemaTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Turn rates are given in degrees but angles are compared in radians: 9 degrees are about 0.157.
const float kDegree = 3.14159265f / 180.0f;

// For a track key the heading is a point beside the position; for a start pose the same field is a
// direction. The callers pass whichever is meant.
CinemaKey Key(Vec3 position, Vec3 heading, float speed, float turn = 1.0f, Vec3 up = Vec3(0, 1, 0),
              Vec3 extra = Vec3())
{
    CinemaKey k;
    k.position = position;
    k.heading = heading;
    k.up = up;
    k.extra = extra;
    k.speed = speed;
    k.turnFactor = turn;
    return k;
}

// The start pose at the origin looking along +z: the track's keys stay where they are.
CinemaKey OriginStart(float speed = 100.0f)
{
    return Key(Vec3(0, 0, 0), Vec3(0, 0, 1), speed, 1.0f);
}

// Compares each component on its own; a tolerance of 0 asks for exact equality.
void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

float AngleBetween(const Vec3& a, const Vec3& b)
{
    const float d = Vec3Dot(Vec3Normalize(a, a), Vec3Normalize(b, b));
    // Rounding can push the dot product of two unit vectors just past 1, where a plain acos gives
    // NaN.
    return ClampedAcos(d);
}

// The count goes into the header as given, apart from the number of keys really stored, so a test
// can build an entry whose header claims too many, too few or a negative number.
std::vector<uint8_t> Entry(int32_t count, int32_t lookMode, const std::vector<CinemaKey>& keys)
{
    std::vector<uint8_t> bytes(kCinemaHeaderSize + keys.size() * sizeof(CinemaKey), 0);
    std::memcpy(bytes.data(), &count, 4);
    std::memcpy(bytes.data() + 4, &lookMode, 4);
    bytes[127] = 0x5A;   // a header byte the track keeps but does not read
    if (!keys.empty())
        std::memcpy(bytes.data() + kCinemaHeaderSize, keys.data(), keys.size() * sizeof(CinemaKey));
    return bytes;
}

TEST(CinemaTrack, KeyRecordIsFourteenWordsInRecordOrder)
{
    // Entry copies keys as raw bytes and CinemaKeyFinite walks them as 14 consecutive floats.
    // Padding or a moved field would break both: four vectors of 12 bytes and two floats make 56.
    EXPECT_EQ(sizeof(CinemaKey), 56u);
    EXPECT_EQ(offsetof(CinemaKey, heading), 12u);
    EXPECT_EQ(offsetof(CinemaKey, up), 24u);
    EXPECT_EQ(offsetof(CinemaKey, extra), 36u);
    EXPECT_EQ(offsetof(CinemaKey, speed), 48u);
    EXPECT_EQ(offsetof(CinemaKey, turnFactor), 52u);
}

TEST(CinemaTrack, NewTrackDefaults)
{
    CCinemaTrack t;
    CinemaKey k;
    t.GetCurrentKey(&k);
    EXPECT_EQ(k.speed, 100.0f);
    EXPECT_EQ(k.turnFactor, 1.0f);
    ExpectVec(k.position, 0, 0, 0, 0);
    EXPECT_EQ(t.newSegment, 1);
    EXPECT_EQ(t.steering, 1);
    EXPECT_EQ(t.nextIndex, 0);
    EXPECT_EQ(t.endSpeed, 0);
    EXPECT_EQ(t.turnRate, 0.0f);
    EXPECT_EQ(t.homing, 0);
    EXPECT_TRUE(t.keys.empty());
}

TEST(CinemaTrack, EmptyTrackFliesStraightAtOnce)
{
    CCinemaTrack t;
    t.Start(Key(Vec3(5, 6, 7), Vec3(1, 0, 0), 100.0f), 1);
    t.dt = 0.5f;
    // With no keys the end is reported from the very first step, yet the point still moves: 100 x
    // 0.5 = 50 units along +x, from 5 to 55 and then to 105.
    EXPECT_EQ(t.Tick(), 1);
    ExpectVec(t.current.position, 55, 6, 7);
    EXPECT_EQ(t.Tick(), 1);
    ExpectVec(t.current.position, 105, 6, 7);
}

TEST(CinemaTrack, FirstStepOnlyPlacesThePointOnTheFirstKey)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 10, 0), Vec3(0, 10, 1), 250.0f, 2.0f));
    t.AddKey(Key(Vec3(0, 10, 500), Vec3(0, 10, 501), 250.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    // The step places without moving. Had it also flown at the key's speed, the point would be 250
    // x 0.1 = 25 units away from the key.
    EXPECT_EQ(t.Tick(), 0);
    ExpectVec(t.current.position, 0, 10, 0);
    EXPECT_EQ(t.current.speed, 250.0f);
    EXPECT_EQ(t.current.turnFactor, 2.0f);
    EXPECT_EQ(t.nextIndex, 1);
    // The flag stays set, so that the next step begins the segment from the first key to the
    // second.
    EXPECT_EQ(t.newSegment, 1);
}

TEST(CinemaTrack, StartCarriesEveryVectorOfTheKeysAsPoints)
{
    CCinemaTrack t;
    // Up and extra are points as well: the up point (0, 1, 10) is the position plus one unit of
    // +y, which is why it gets the translation too.
    t.AddKey(Key(Vec3(0, 0, 10), Vec3(0, 0, 11), 100.0f, 1.0f, Vec3(0, 1, 10), Vec3(10, 0, 0)));
    // Start at (100, 50, 200) looking along +x: local z becomes +x, local x becomes -z.
    t.Start(Key(Vec3(100, 50, 200), Vec3(1, 0, 0), 100.0f), 1);
    ExpectVec(t.current.position, 100, 50, 200);
    ExpectVec(t.keys[0].position, 110, 50, 200);
    ExpectVec(t.keys[0].heading, 111, 50, 200);
    ExpectVec(t.keys[0].up, 110, 51, 200);
    // Local x = 10 becomes -10 along z, so 200 turns into 190, while x and y are those of the
    // start position.
    ExpectVec(t.keys[0].extra, 100, 50, 190);
}

TEST(CinemaTrack, MirrorForKeepHandednessZero)
{
    // The first key's heading (0, 0, 1) and up (0, 1, 0) span the plane x = 0.
    CCinemaTrack kept, mirrored;
    // Both tracks get the same keys, so any difference after Start comes from the handedness flag
    // alone.
    for (CCinemaTrack* t : {&kept, &mirrored}) {
        t->AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f));
        t->AddKey(Key(Vec3(10, 5, 100), Vec3(11, 5, 101), 100.0f, 1.0f, Vec3(0, 1, 0), Vec3(30, 0, 160)));
    }
    kept.Start(OriginStart(), 1);
    mirrored.Start(OriginStart(), 0);
    ExpectVec(kept.keys[1].position, 10, 5, 100);
    // Reflection across x = 0 flips only the sign of x. The heading and extra points have to be
    // reflected with the position, or the mirrored key would look and blend the wrong way.
    ExpectVec(mirrored.keys[1].position, -10, 5, 100);
    ExpectVec(mirrored.keys[1].heading, -11, 5, 101);
    ExpectVec(mirrored.keys[1].extra, -30, 0, 160);
    ExpectVec(mirrored.keys[0].position, 0, 0, 0);

    // Flown, the mirrored track is the kept one's mirror image.
    kept.dt = mirrored.dt = 0.05f;
    for (int i = 0; i < 20; ++i) {
        kept.Tick();
        mirrored.Tick();
        // Rounding differences can add up over the 20 steps, hence a tolerance ten times the usual
        // one.
        ExpectVec(mirrored.current.position, -kept.current.position.x, kept.current.position.y,
                  kept.current.position.z, 1e-2f);
    }
}

TEST(CinemaTrack, MirrorLeavesTheFirstKeyOnItsPlane)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(5, 0, 0), Vec3(5, 0, 1), 100.0f));
    t.AddKey(Key(Vec3(20, 3, 50), Vec3(20, 3, 51), 100.0f));
    t.Start(OriginStart(), 0);
    // The mirror plane has to pass through the first key. A reflection across x = 0 would move
    // this key to -5 and the track would no longer begin where it was meant to.
    ExpectVec(t.keys[0].position, 5, 0, 0);
}

TEST(CinemaTrack, MirrorWithoutPlaneLeavesKeys)
{
    // Heading along up: no plane to mirror across, and no division by zero.
    CCinemaTrack t;
    // Heading and up are parallel here, so their cross product is zero and gives no plane normal.
    // The keys then have to stay unmirrored, the second one at x = 7.
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 1, 0), 100.0f));
    t.AddKey(Key(Vec3(7, 0, 50), Vec3(7, 0, 51), 100.0f));
    t.Start(OriginStart(), 0);
    ExpectVec(t.keys[1].position, 7, 0, 50);
}

// Two keys d apart along z at one speed; the second step's arrival test.
int32_t IndexAfterSecondStep(float d, float speed, float dt)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), speed));
    t.AddKey(Key(Vec3(0, 0, d), Vec3(0, 0, d + 1), speed));
    t.Start(OriginStart(), 1);
    t.dt = dt;
    // This step places the point on the first key and sets the index to 1. The next one measures
    // the distance to the second key, so a result of 2 means reached and 1 means still on the way.
    t.Tick();
    t.Tick();
    return t.nextIndex;
}

TEST(CinemaTrack, SlowKeyIsReachedWithinFifteenUnits)
{
    // Five steps are only 5 x 2 x 0.02 = 0.2 units here, so the fixed 15 units are the larger
    // radius and decide.
    EXPECT_EQ(IndexAfterSecondStep(14.9f, 2.0f, 0.02f), 2);
    EXPECT_EQ(IndexAfterSecondStep(15.1f, 2.0f, 0.02f), 1);
}

TEST(CinemaTrack, FastKeyIsReachedWithinFiveSteps)
{
    // At speed 1000 and dt 0.02 five steps are 100 units.
    EXPECT_EQ(IndexAfterSecondStep(99.0f, 1000.0f, 0.02f), 2);
    // The distance counts as it was before the step's own move of 20 units; measured after it, 101
    // would have shrunk to 81 and the key would count as reached.
    EXPECT_EQ(IndexAfterSecondStep(101.0f, 1000.0f, 0.02f), 1);
}

TEST(CinemaTrack, ArrivalTakesTheKeysSpeedAndTurnFactor)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, 1.0f));
    // 10 units away is inside the 15-unit radius, so the second step arrives without flying the
    // segment.
    t.AddKey(Key(Vec3(0, 0, 10), Vec3(0, 0, 11), 300.0f, 4.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.01f;
    t.Tick();
    t.Tick();
    EXPECT_EQ(t.nextIndex, 2);
    EXPECT_EQ(t.newSegment, 1);
    EXPECT_EQ(t.current.speed, 300.0f);
    EXPECT_EQ(t.current.turnFactor, 4.0f);
    // Past the last key the plain track reports its end and flies straight on.
    const Vec3 before = t.current.position;
    EXPECT_EQ(t.Tick(), 1);
    // The arrival speed stays in force after the end: 300 x 0.01 = 3 units.
    EXPECT_NEAR(Vec3Length(t.current.position - before), 3.0f, 1e-3f);
}

TEST(CinemaTrack, BlendedSpeedIsClampedToTheTruncatedKeySpeeds)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.7f));
    t.AddKey(Key(Vec3(0, 0, 1000), Vec3(0, 0, 1001), 200.2f));
    t.Start(OriginStart(), 1);
    t.dt = 0.001f;
    t.Tick();
    t.Tick();   // begins the segment at the first key
    // The limits are the two key speeds cut to whole numbers, 100.7 to 100 and 200.2 to 200. The
    // blended speed itself keeps its fraction as long as it lies between them.
    EXPECT_EQ(t.minSpeed, 100);
    EXPECT_EQ(t.maxSpeed, 200);
    EXPECT_NEAR(t.segmentLength, 1000.0f, 1e-3f);
    EXPECT_NEAR(t.current.speed, 100.7f, 1e-3f);   // inside the range: not truncated
    // Off the line the distances outweigh the segment: 221.8 is clamped to 200.
    t.current.position = Vec3(300, 0, 900);
    t.Tick();
    EXPECT_EQ(t.current.speed, 200.0f);
}

TEST(CinemaTrack, SteeringBendsTheHeadingTowardsTheKey)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, 1.0f));
    t.AddKey(Key(Vec3(100, 0, 100), Vec3(101, 0, 101), 100.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    t.Tick();
    // Fixes the direction the expected values below are worked out from.
    t.current.heading = Vec3(0, 0, 1);
    t.Tick();
    // u = 2 normalise(100, 0, 100); steer = normalise(u - (0, 0, 1)); strength
    // dt x 1 x 100 x 2 / |(100, 0, 100)|.
    const Vec3 u = Vec3Normalize(Vec3(100, 0, 100), Vec3()) * 2.0f;
    const Vec3 steer = Vec3Normalize(u - Vec3(0, 0, 1), Vec3());
    // The strength is 20 / 141.4, about 0.141. With steer near (0.96, 0, 0.28) the new heading is
    // about (0.129, 0, 0.992), a turn of some 7.4 degrees.
    const float strength = 0.1f * 100.0f * 2.0f / Vec3Length(Vec3(100, 0, 100));
    const Vec3 heading = Vec3Normalize(Vec3(0, 0, 1) + steer * strength, Vec3());
    ExpectVec(t.steerVector, steer.x, steer.y, steer.z);
    ExpectVec(t.current.heading, heading.x, heading.y, heading.z);
    // The move uses the heading after the turn: 100 x 0.1 = 10 units along it. Moving first and
    // turning afterwards would leave x at 0.
    ExpectVec(t.current.position, heading.x * 10.0f, heading.y * 10.0f, heading.z * 10.0f);
}

TEST(CinemaTrack, UpAndExtraBlendByTheDistancesTravelledAndLeft)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, 1.0f, Vec3(0, 1, 0), Vec3(0, 0, 0)));
    // One step covers 100 units, so the arrival radius is 500; the 2000-unit segment keeps the
    // steps below clear of it.
    t.AddKey(Key(Vec3(0, 0, 2000), Vec3(0, 0, 2001), 100.0f, 1.0f, Vec3(1, 0, 0), Vec3(0, 40, 0)));
    t.Start(OriginStart(), 1);
    t.dt = 1.0f;
    t.Tick();
    t.Tick();   // c = 0, r = 2000: still the first key's
    ExpectVec(t.current.up, 0, 1, 0);
    ExpectVec(t.current.extra, 0, 0, 0);
    t.Tick();   // c = 100, r = 1900
    // The weights are c / 2000 = 0.05 for the next key and r / 2000 = 0.95 for the previous one,
    // so y is 0.05 x 40 = 2.
    ExpectVec(t.current.extra, 0, 2, 0);
    // The blended up is shorter than one unit, so the step has to normalise it before it can serve
    // as a direction.
    const Vec3 up = Vec3Normalize(Vec3(0.05f, 0.95f, 0), Vec3());
    ExpectVec(t.current.up, up.x, up.y, up.z);
}

TEST(CinemaTrack, RunsToItsLastKeyAndReportsTheEnd)
{
    CCinemaTrack t;
    const float xs[] = {0, 40, 80, 40, 0};
    for (int i = 0; i < 5; ++i)
        t.AddKey(Key(Vec3(xs[i], 0, 150.0f * i), Vec3(xs[i], 0, 150.0f * i + 1), 200.0f, 3.0f));
    t.Start(Key(Vec3(1000, 200, -500), Vec3(0, 0, -1), 100.0f), 1);
    t.dt = 0.02f;
    int steps = 0;
    // The step limit only stops a track that never arrives from hanging the test; the next check
    // then reports it.
    while (t.Tick() == 0 && steps < 10000)
        ++steps;
    EXPECT_LT(steps, 10000);
    // An index equal to the key count means that the last key was reached too. The arrival radius
    // is 5 x 200 x 0.02 = 20 units, which is the bound on the distance below.
    EXPECT_EQ(t.nextIndex, 5);
    // The last key (local (0, 0, 600)) lies 600 behind the start along -z.
    EXPECT_LT(Vec3Length(t.current.position - Vec3(1000, 200, -1100)), 20.0f);
}

// ---- Target-following steps ----

TEST(CinemaTrack, TickTowardsFirstStepReturnsOneAndPlaces)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f));
    t.AddKey(Key(Vec3(0, 0, 500), Vec3(0, 0, 501), 100.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    // The result reads the other way round from Tick: 1 while the point is being steered and keys
    // remain, 0 once they do not. The target point has no say in this first step, which goes to
    // the first key.
    EXPECT_EQ(t.TickTowards(Vec3(0, 0, 900)), 1);
    ExpectVec(t.current.position, 0, 0, 0);
    EXPECT_EQ(t.TickTowards(Vec3(0, 0, 900)), 1);   // steering, keys remain
    EXPECT_GT(t.current.position.z, 0.0f);
}

TEST(CinemaTrack, TickTowardsEndsAtTheMovingPoint)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, 1.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    // The index is now 1, equal to the key count, so from the next step on the given point takes
    // the place of the next key.
    EXPECT_EQ(t.TickTowards(Vec3(100, 0, 100)), 1);   // places on the only key
    t.current.heading = Vec3(0, 0, 1);
    // i = n: the point is the target at the current speed; u not doubled, the steering
    // vector not normalised, the heading moves by steer x dt x turnFactor x 2.
    EXPECT_EQ(t.TickTowards(Vec3(100, 0, 100)), 0);
    const Vec3 u = Vec3Normalize(Vec3(100, 0, 100), Vec3());
    const Vec3 steer = u - Vec3(0, 0, 1);
    ExpectVec(t.steerVector, steer.x, steer.y, steer.z);
    ExpectVec(t.target.position, 100, 0, 100);
    // The factor is 0.1 x 1 x 2 = 0.2; speed and distance play no part in it, unlike the steering
    // between keys. Before normalising, the heading is about (0.141, 0, 0.941).
    const Vec3 heading = Vec3Normalize(Vec3(0, 0, 1) + steer * 0.2f, Vec3());
    ExpectVec(t.current.heading, heading.x, heading.y, heading.z);
    EXPECT_NEAR(t.current.speed, 100.0f, 1e-3f);
    // Flown on, it reaches the point (the arrival test holds at i = n too) and then
    // flies straight.
    for (int i = 0; i < 400 && t.nextIndex == 1; ++i)
        t.TickTowards(Vec3(100, 0, 100));
    EXPECT_EQ(t.nextIndex, 2);
    // The arrival radius is 5 x 100 x 0.1 = 50 units, and one step adds at most 10 more.
    EXPECT_LT(Vec3Length(t.current.position - Vec3(100, 0, 100)), 60.0f);
    const CinemaKey before = t.current;
    // With the index past the key count the given point no longer steers: it lies far behind, yet
    // the step follows the old heading at the old speed.
    EXPECT_EQ(t.TickTowards(Vec3(-500, 0, 0)), 0);
    const Vec3 moved = t.current.position - before.position;
    ExpectVec(moved, before.heading.x * before.speed * 0.1f, before.heading.y * before.speed * 0.1f,
              before.heading.z * before.speed * 0.1f);
}

TEST(CinemaTrack, ZeroPointSwitchesSteeringOffForGood)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f));
    t.AddKey(Key(Vec3(300, 0, 300), Vec3(301, 0, 301), 100.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    // The point must not be zero here, or steering would already be off before the segment begins.
    t.TickTowards(Vec3(1, 1, 1));
    t.current.heading = Vec3(0, 0, 1);
    // (0, 0, 0) is a signal and not a place, so a target exactly at the world origin cannot be
    // followed. The result is 0 although a key remains.
    EXPECT_EQ(t.TickTowards(Vec3(0, 0, 0)), 0);
    EXPECT_EQ(t.steering, 0);
    ExpectVec(t.current.heading, 0, 0, 1);
    // A proper point does not bring steering back, and the key at (300, 0, 300) no longer bends
    // the heading either.
    EXPECT_EQ(t.TickTowards(Vec3(500, 0, 0)), 0);
    EXPECT_EQ(t.steering, 0);
    ExpectVec(t.current.heading, 0, 0, 1);
}

TEST(CinemaTrack, HomingTrackFliesAtEndSpeedAndTurnsAtMostTheRate)
{
    CCinemaTrack t;
    t.SetHomingMode();
    EXPECT_EQ(t.homing, 1);
    // The turn rate is in degrees per second: 90 over 0.1 s allows 9 degrees a step. The end speed
    // 300 replaces the start pose's 100.
    t.StartHoming(OriginStart(), 1, 300, 90.0f);
    EXPECT_EQ(t.endSpeed, 300);
    EXPECT_EQ(t.turnRate, 90.0f);
    t.dt = 0.1f;
    // The point lies 90 degrees to the right: each step turns exactly 9 degrees.
    const Vec3 point(1000, 0, 0);
    Vec3 heading = t.current.heading;
    for (int i = 0; i < 5; ++i) {
        const Vec3 from = t.current.position;
        EXPECT_EQ(t.TickHoming(point), 0);
        // Five turns make 45 degrees, so the point stays more than 9 degrees off throughout and
        // the limit decides each step.
        EXPECT_NEAR(AngleBetween(heading, t.current.heading), 9.0f * kDegree, 1e-4f);
        EXPECT_NEAR(Vec3Length(t.current.position - from), 30.0f, 1e-3f);
        EXPECT_EQ(t.current.speed, 300.0f);
        heading = t.current.heading;
    }
    // Heading and point both lie in the plane y = 0, so the turn must not tilt the heading out of
    // it.
    EXPECT_NEAR(t.current.heading.y, 0.0f, 1e-6f);
    EXPECT_GT(t.current.heading.x, 0.0f);
}

TEST(CinemaTrack, HomingTurnTakesThePointWithinTheLimit)
{
    CCinemaTrack t;
    t.SetHomingMode();
    t.StartHoming(OriginStart(), 1, 100, 90.0f);
    t.dt = 0.1f;
    // 5 degrees off the heading, within the 9 degrees of the step: heading onto it.
    const Vec3 point(std::sin(5.0f * kDegree) * 1000.0f, 0, std::cos(5.0f * kDegree) * 1000.0f);
    // The step may turn up to 9 degrees but has to stop at 5. Always turning by the full limit
    // would overshoot and make the heading swing around the target.
    t.TickHoming(point);
    const Vec3 expected = Vec3Normalize(point, Vec3());
    ExpectVec(t.current.heading, expected.x, expected.y, expected.z, 1e-5f);
}

TEST(CinemaTrack, HomingPointStraightBehindTurnsAboutTheKeysUp)
{
    CCinemaTrack t;
    t.SetHomingMode();
    t.StartHoming(OriginStart(), 1, 100, 45.0f);
    t.dt = 0.2f;
    // For opposite directions the cross product is zero and gives no axis to turn about, so the up
    // vector has to serve as one. 45 degrees per second over 0.2 s gives the 9 degrees.
    t.TickHoming(Vec3(0, 0, -500));
    ASSERT_TRUE(CinemaKeyFinite(t.current));
    // 9 degrees about +y: (sin 9, 0, cos 9).
    ExpectVec(t.current.heading, std::sin(9.0f * kDegree), 0.0f, std::cos(9.0f * kDegree), 1e-5f);
}

TEST(CinemaTrack, HomingTurnNeverExceedsTheRate)
{
    const Vec3 points[] = {Vec3(0, 0, -300), Vec3(50, 400, -10), Vec3(-700, -20, 5), Vec3(3, 2, 1)};
    for (const Vec3& p : points) {
        CCinemaTrack t;
        t.SetHomingMode();
        // This heading is not of unit length, so the loop normalises the old heading before it
        // measures the angle.
        t.StartHoming(Key(Vec3(10, 20, 30), Vec3(0.3f, 0.1f, 1.0f), 100.0f), 1, 250, 120.0f);
        t.dt = 0.016f;
        // 120 x 0.016 = 1.92 degrees a step, about 0.0335 radians.
        const float limit = 120.0f * 0.016f * kDegree;
        for (int i = 0; i < 300; ++i) {
            const Vec3 before = Vec3Normalize(t.current.heading, t.current.heading);
            // The target swings 40 units either way along x, so the wanted direction keeps
            // changing while the limit has to hold.
            t.TickHoming(p + Vec3(std::sin(i * 0.05f) * 40.0f, 0, 0));
            ASSERT_TRUE(CinemaKeyFinite(t.current));
            // The small allowance covers rounding in the normalising and the acos.
            EXPECT_LE(AngleBetween(before, t.current.heading), limit + 1e-4f);
        }
    }
}

TEST(CinemaTrack, HomingAlongKeysThenAtEndSpeed)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, 2.0f));
    t.AddKey(Key(Vec3(0, 0, 200), Vec3(0, 0, 201), 100.0f, 2.0f));
    // Homing mode is not set, but the track has keys: TickHoming follows them first and uses the
    // end speed and turn rate only after the last one.
    t.StartHoming(OriginStart(), 1, 400, 30.0f);
    t.dt = 0.1f;
    EXPECT_EQ(t.TickHoming(Vec3(0, 0, 1000)), 1);   // the first step places, as Tick
    EXPECT_EQ(t.nextIndex, 1);
    EXPECT_EQ(t.TickHoming(Vec3(0, 0, 1000)), 1);   // along the keys at the key speed
    // 100 x 0.1 = 10 units; at the end speed it would be 40.
    EXPECT_NEAR(t.current.position.z, 10.0f, 1e-3f);
    int guard = 0;
    // The guard ends the loop should the second key never be reached, and the assertion after it
    // then fails.
    while (t.nextIndex < 2 && guard++ < 1000)
        t.TickHoming(Vec3(0, 0, 1000));
    ASSERT_EQ(t.nextIndex, 2);
    // Past the keys: the point at the end speed, no arrival test.
    const float z = t.current.position.z;
    EXPECT_EQ(t.TickHoming(Vec3(0, 0, 1000)), 0);
    EXPECT_NEAR(t.current.position.z - z, 40.0f, 1e-2f);
    EXPECT_EQ(t.current.speed, 400.0f);
    for (int i = 0; i < 100; ++i)
        t.TickHoming(t.current.position + Vec3(0, 0, 1));
    // Each target was just one unit ahead, far inside the 5 x 400 x 0.1 = 200 units that would
    // count as arrival at a key. The index staying at 2 shows that homing goes on without an end
    // of its own.
    EXPECT_EQ(t.nextIndex, 2);
}

// ---- Entry decoding ----

TEST(CinemaTrack, LoadTakesHeaderAndKeys)
{
    const std::vector<CinemaKey> keys = {Key(Vec3(1, 2, 3), Vec3(4, 5, 6), 77.0f, 2.0f),
                                         Key(Vec3(7, 8, 9), Vec3(1, 1, 1), 88.0f, 3.0f)};
    const std::vector<uint8_t> bytes = Entry(2, 2, keys);
    CCinemaTrack t;
    // Load leaves the keys as stored, in the track's own space; Start is what moves them into the
    // world.
    ASSERT_TRUE(t.Load(bytes.data(), bytes.size()));
    ASSERT_EQ(t.keys.size(), 2u);
    EXPECT_EQ(t.keys[1].speed, 88.0f);
    ExpectVec(t.keys[0].heading, 4, 5, 6, 0);
    EXPECT_EQ(t.LookMode(), 2);
    EXPECT_EQ(t.header[127], 0x5A);
}

TEST(CinemaTrack, EntryShorterThanItsHeaderIsMissing)
{
    std::vector<uint8_t> bytes = Entry(0, 1, {});
    CCinemaTrack t;
    EXPECT_FALSE(t.Load(bytes.data(), 127));
    EXPECT_FALSE(t.Load(nullptr, 0));
    // Exactly 128 bytes is a complete header with no keys, which is a valid empty track and not a
    // missing one.
    EXPECT_TRUE(t.Load(bytes.data(), 128));
    EXPECT_TRUE(t.keys.empty());
    EXPECT_EQ(t.LookMode(), 1);
}

TEST(CinemaTrack, KeyCountIsBoundedByTheBytesHeld)
{
    const CinemaKey k = Key(Vec3(1, 1, 1), Vec3(0, 0, 1), 10.0f);
    const std::vector<uint8_t> three = Entry(1000, 0, {k, k, k});
    CCinemaTrack big;
    // 167 bytes follow the header and a key takes 56, so two whole keys fit. The claimed 1000 must
    // not lead to reads past the end.
    ASSERT_TRUE(big.Load(three.data(), three.size() - 1));   // the third key is cut short
    EXPECT_EQ(big.keys.size(), 2u);
    CCinemaTrack fewer;
    ASSERT_TRUE(fewer.Load(three.data(), three.size()));
    EXPECT_EQ(fewer.keys.size(), 3u);
    // Here the count is the smaller number, so the two further keys in the bytes are left out.
    const std::vector<uint8_t> one = Entry(1, 0, {k, k, k});
    CCinemaTrack counted;
    ASSERT_TRUE(counted.Load(one.data(), one.size()));
    EXPECT_EQ(counted.keys.size(), 1u);
    // A negative count has to mean no keys; turned into an unsigned size it would become a huge
    // one and pass for more than the bytes hold.
    const std::vector<uint8_t> negative = Entry(-5, 0, {k, k});
    CCinemaTrack none;
    ASSERT_TRUE(none.Load(negative.data(), negative.size()));
    EXPECT_TRUE(none.keys.empty());
    // The lowest 32-bit value cannot be negated without overflow, so it is tried apart from an
    // ordinary negative count.
    const std::vector<uint8_t> lowest = Entry(std::numeric_limits<int32_t>::min(), 0, {k});
    ASSERT_TRUE(none.Load(lowest.data(), lowest.size()));
    EXPECT_TRUE(none.keys.empty());
}

// ---- Degenerate steps: arrival, never a division by zero or a NaN ----

TEST(CinemaTrack, ZeroSegmentLengthCountsAsArrival)
{
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f));
    // Same position as the first key, so the segment has length 0 and the blend by distance would
    // divide by it.
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 150.0f, 2.0f));
    t.AddKey(Key(Vec3(0, 0, 300), Vec3(0, 0, 301), 150.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    t.Tick();
    // The step arrives but a third key remains, so the end is not reported. Speed and turn factor
    // come from the key just reached, as in an ordinary arrival.
    EXPECT_EQ(t.Tick(), 0);
    EXPECT_EQ(t.nextIndex, 2);
    EXPECT_EQ(t.current.speed, 150.0f);
    EXPECT_EQ(t.current.turnFactor, 2.0f);
    EXPECT_TRUE(CinemaKeyFinite(t.current));
    t.Tick();
    EXPECT_TRUE(CinemaKeyFinite(t.current));
    EXPECT_GT(t.current.position.z, 0.0f);
}

TEST(CinemaTrack, ZeroSteeringDifferenceCountsAsArrival)
{
    // The first key's heading point (0, 0, 2) equals u = 2 normalise(to the next key).
    CCinemaTrack t;
    t.AddKey(Key(Vec3(0, 0, 0), Vec3(0, 0, 2), 100.0f));
    t.AddKey(Key(Vec3(0, 0, 100), Vec3(0, 0, 101), 100.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    t.Tick();
    t.Tick();
    // The next key is 100 units off and the arrival radius only 50, so distance alone would leave
    // the index at 1. The zero difference, which has no direction to normalise, is what makes the
    // step arrive.
    EXPECT_EQ(t.nextIndex, 2);
    EXPECT_TRUE(CinemaKeyFinite(t.current));
}

TEST(CinemaTrack, TowardsAPointOnTheSegmentStartArrives)
{
    // Past the keys the target is the point; with the point where the segment began
    // (segment length 0, c + r = 0) the step arrives instead of dividing.
    CCinemaTrack t;
    t.AddKey(Key(Vec3(10, 10, 10), Vec3(10, 10, 11), 100.0f));
    t.Start(OriginStart(), 1);
    t.dt = 0.1f;
    t.TickTowards(Vec3(10, 10, 10));
    // The first call placed the point on the only key, so the target now coincides with both the
    // position and the segment start.
    EXPECT_EQ(t.TickTowards(Vec3(10, 10, 10)), 0);
    EXPECT_EQ(t.nextIndex, 2);
    EXPECT_TRUE(CinemaKeyFinite(t.current));
    CCinemaTrack h;
    h.SetHomingMode();
    h.StartHoming(Key(Vec3(50, 0, 0), Vec3(0, 0, 1), 100.0f), 1, 200, 90.0f);
    h.dt = 0.1f;
    h.TickHoming(Vec3(50, 0, 0));   // the point on the start: no direction, no turn
    EXPECT_TRUE(CinemaKeyFinite(h.current));
    // Without a direction to the target the old heading is kept.
    ExpectVec(h.current.heading, 0, 0, 1);
}

TEST(CinemaTrack, OutOfRangeKeysEndTheTrackWithAFiniteKey)
{
    // Close to the largest float, about 3.4e38, so squaring it or multiplying it by a speed
    // overflows to infinity.
    const float huge = 3.0e38f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: a huge second key, a NaN in the second key, a NaN in the first key, which the
    // placing step would copy, and a huge speed and turn factor at ordinary positions.
    const std::vector<std::vector<CinemaKey>> tracks = {
        {Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f), Key(Vec3(huge, -huge, huge), Vec3(0, 0, 1), huge)},
        {Key(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f), Key(Vec3(nan, 0, 0), Vec3(0, 0, 1), 100.0f)},
        {Key(Vec3(nan, 0, 0), Vec3(0, 0, 1), 100.0f), Key(Vec3(0, 0, 100), Vec3(0, 0, 1), 100.0f)},
        {Key(Vec3(0, 0, 0), Vec3(0, 0, 1), huge, huge), Key(Vec3(0, 0, 500), Vec3(0, 0, 1), huge, huge)},
    };
    for (const auto& keys : tracks) {
        for (int kind = 0; kind < 3; ++kind) {
            CCinemaTrack t;
            for (const CinemaKey& k : keys)
                t.AddKey(k);
            // The end speed still fits a 32-bit int, whose top is 2147483647, and the turn rate is
            // far beyond any real turn, so the homing step is strained as well.
            t.StartHoming(OriginStart(), 1, 2000000000, 1.0e30f);
            t.dt = 0.05f;
            for (int i = 0; i < 50; ++i) {
                // Kind 0 flies the keys alone, 1 steers towards a point and 2 homes on it. The
                // result is ignored on purpose: stepping goes on after the end, where the current
                // key has to stay finite too.
                const int r = kind == 0 ? t.Tick() : kind == 1 ? t.TickTowards(Vec3(9, 9, 9)) : t.TickHoming(Vec3(9, 9, 9));
                (void)r;
                ASSERT_TRUE(CinemaKeyFinite(t.current)) << "kind " << kind << " step " << i;
            }
        }
    }
}

}  // namespace
