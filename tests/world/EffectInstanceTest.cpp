// The running effect instances: colour behaviour, mesh and sprite frames, particle
// systems and trails, and the effect records that create them.
#include "EffectTestSupport.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectColour.h"
#include "world/EffectContext.h"
#include "world/EffectPlacement.h"
#include "world/MeshEffect.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"
#include "world/TrailSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Passed for both vectors of AddEffect, so a record adds no offset of its own to its condition's
// matrix. The sprite placement test at the end passes {1, 2, 3} as the first one and finds it
// added to that matrix's translation.
const float kZero[3] = {0.0f, 0.0f, 0.0f};

TEST(EffectColour, BytesAsD3DXConvertsThemAndNaNIsZero)
{
    // The expected bytes come from scaling by 255 and rounding to the nearest: 0.5 gives 127.5 and
    // so 128, 0.003 gives 0.765 and so 1, 0.001 gives 0.255 and so 0. Values outside 0 to 1,
    // infinity included, are held at the ends. NaN needs a rule of its own because it compares
    // false with both ends.
    const struct {
        float in;
        int out;
    } cases[] = {{1.0f, 255}, {2.0f, 255}, {0.5f, 128}, {0.001f, 0}, {0.003f, 1}, {0.0f, 0}, {-1.0f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectColourByte(c.in), c.out) << c.in;
}

TEST(EffectColour, BounceCountsPulseFadeAndEnd)
{
    // Fading out from full at 1.0 per second (rate 0.02): 0 ends at nothing, -1 and 2
    // turn back; at full a positive count drops by one, -1 stays.
    struct Case {
        int32_t bounce;
        bool endsAtNothing;
    } cases[] = {{0, true}, {-1, false}, {2, false}};
    for (const Case& c : cases) {
        float colour[4] = {1, 1, 1, 1};
        // All four channels fade together, so none is left to keep the colour visible when the
        // others reach nothing.
        float rates[4] = {-0.02f, -0.02f, -0.02f, -0.02f};
        int32_t bounce = c.bounce;
        int alive = 1;
        // Each step of 0.1 s takes 0.1 off a channel, so ten steps lead from 1 to nothing and the
        // eleventh leaves room for float rounding. The loop also stops once the colour has ended,
        // so alive keeps the 0 that StepEffectColour returned.
        for (int i = 0; i < 11 && alive; ++i)
            alive = StepEffectColour(colour, rates, &bounce, 0.1f);
        EXPECT_EQ(alive == 0, c.endsAtNothing) << c.bounce;
        if (!c.endsAtNothing) {
            EXPECT_GT(rates[0], 0.0f) << "turned back at nothing";
            EXPECT_EQ(bounce, c.bounce) << "a count is not decreased at nothing";
            // The same number of steps carries the colour back up to full, where the rate has to
            // change sign a second time. A count of 2 is then 1, while -1 stays as it is and goes
            // on pulsing.
            for (int i = 0; i < 11; ++i)
                StepEffectColour(colour, rates, &bounce, 0.1f);
            EXPECT_LT(rates[0], 0.0f) << "turned back at full";
            EXPECT_EQ(bounce, c.bounce > 0 ? c.bounce - 1 : c.bounce);
        }
    }
    // No rates: nothing changes, not even an all-zero colour ends.
    float colour[4] = {0, 0, 0, 0};
    float rates[4] = {0, 0, 0, 0};
    // A bounce of 0 ended the first case above at nothing. Here the same count and an empty colour
    // stay alive, so it is the missing rates that decide, not the colour.
    int32_t bounce = 0;
    EXPECT_EQ(StepEffectColour(colour, rates, &bounce, 1.0f), 1);
    // A NaN or infinite rate lands on a colour of 0, never a NaN.
    float odd[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float oddRates[4] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0, 0};
    bounce = -1;
    StepEffectColour(odd, oddRates, &bounce, 0.1f);
    EXPECT_FALSE(std::isnan(odd[0]));
    // The positive infinite rate overshoots upwards and is held at full, so the second channel
    // ends at 1 and not at 0.
    EXPECT_FLOAT_EQ(odd[1], 1.0f);
}

TEST(MeshEffect, FramesStepOnlyOnceTheMeshIsKnownAndWrapOrHold)
{
    // Both ways of treating the last frame run against a new fixture, so the mesh is unknown to
    // the manager again at the start of the second pass.
    for (int loop : {1, 0}) {
        EffectFixture f;
        f.AddMeshFile("06600002.obj");
        f.Open();
        CMeshEffect mesh;
        // After the file name MeshBlock takes the blend setting and the depth-test setting, here
        // blending off and depth test on.
        mesh.definition = MeshBlock("06600002.obj", 0, 1);
        mesh.definition.framesLoop = loop;
        mesh.Start();
        mesh.InitDeviceObjects();
        // Ticking without a loaded mesh has to keep the effect alive. If it returned 0 here, the
        // effect would end before its mesh had a chance to arrive.
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(mesh.Tick(0.15f), 1);
        EXPECT_EQ(mesh.frameCount, -1) << "the mesh is not loaded yet";
        EXPECT_EQ(mesh.frame, 0) << "no frame is counted while the count is unknown";
        // The manager loads requested meshes in UpdateCaches and not at the request itself.
        // Passing 0 seconds loads them without bringing the cache sweep any closer.
        f.manager->UpdateCaches(0.0f);
        std::vector<int> frames;
        for (int i = 0; i < 4; ++i) {
            mesh.Tick(0.15f);
            frames.push_back(mesh.frame);
        }
        EXPECT_EQ(mesh.frameCount, 3);
        // Three frames are numbered 0 to 2 and each 0.15 s tick moves on by one. Looping goes 1,
        // 2, back to 0, then 1; holding reaches 2 and stays there.
        EXPECT_EQ(frames, loop ? std::vector<int>({1, 2, 0, 1}) : std::vector<int>({1, 2, 2, 2}));
        EXPECT_FLOAT_EQ(mesh.radius, 4.0f);
    }
}

TEST(MeshEffect, AnimationTimeClampsOnlyWithARangeAndItsWindowMoves)
{
    CMeshEffect mesh;
    // No mesh is named and no fixture is opened: the animation time has to advance from Tick and
    // the definition alone.
    mesh.definition = MeshBlock("", 0, 1);
    mesh.definition.animationMode = 0;
    mesh.definition.animationSpeed = 10.0f;
    mesh.Start();
    // Ten ticks of 1 s at speed 10 add up to 100. Minimum and maximum have not been set yet, so
    // there is nothing to wrap or hold at.
    for (int i = 0; i < 10; ++i)
        mesh.Tick(1.0f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 100.0f) << "no range: no clamp";
    mesh.definition.animationMin = 1.0f;
    mesh.definition.animationMax = 5.0f;
    // Start puts the time at the new minimum, 1. The next tick adds 10 * 0.1 = 1, which gives the
    // 2 expected below.
    mesh.Start();
    mesh.Tick(0.1f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 2.0f);
    // 2 + 10 = 12 lies past the maximum of 5. The time goes to the minimum itself; the excess of 7
    // is not carried over.
    mesh.Tick(1.0f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 1.0f) << "past the maximum wraps to the minimum";
    // The same overshoot, 1 + 10 = 11, now stops at the maximum of 5 instead of wrapping.
    mesh.definition.holdAtMax = 1;
    mesh.Tick(1.0f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 5.0f);
    // Moving the start keeps the width of the window: 1 to 5 becomes 10 to 14. The time keeps its
    // place in it, so a time held at the old end, 5, is found at the new end, 14.
    mesh.SetAnimationStart(10.0f);
    EXPECT_FLOAT_EQ(mesh.definition.animationMin, 10.0f);
    EXPECT_FLOAT_EQ(mesh.definition.animationMax, 14.0f);
    EXPECT_FLOAT_EQ(mesh.animationTime, 14.0f);
}

TEST(SpriteEffect, FramesHoldAtTheLastOfTheLayout)
{
    // The last frame is the layout's frame count less one, so the known layouts have 4, 8, 16, 2
    // and 1 frames. A layout outside 0 to 4 behaves like a single frame, which keeps a bad number
    // in a record from choosing a frame that does not exist.
    const struct {
        int layout;
        int last;
    } cases[] = {{0, 3}, {1, 7}, {2, 15}, {3, 1}, {4, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        CSpriteEffect sprite;
        sprite.definition = SpriteBlock(c.layout, 1, "06700001");
        sprite.Start();
        int previous = 0;
        // The longest layout needs 15 steps to reach its last frame, so 40 ticks also show that
        // the sprite stays there and does not start over.
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(sprite.Tick(0.11f), 1);
            // A tick may move on by one frame at most; a larger step would skip pictures of the
            // sheet.
            EXPECT_LE(sprite.frame - previous, 1);
            previous = sprite.frame;
        }
        EXPECT_EQ(sprite.frame, c.last) << c.layout;
    }
}

// A particle system without a record, ticked at a fixed step.
struct Burst {
    explicit Burst(const ParticleEffectDefinition& d)
    {
        // The definition has to be in place before Start, which adjusts the system's own copy: the
        // later tests read the limited counts and the reduced settings back from system.definition
        // and not from the block they passed in.
        system.definition = d;
        system.Start();
    }
    int Run(float seconds, float dt = 0.05f)
    {
        int alive = 1;
        // The small margin absorbs the error of adding dt repeatedly, so 0.2 s at 0.05 s is four
        // ticks and not five. The loop leaves as soon as Tick returns 0, so an ended system is not
        // ticked further within one Run.
        for (float t = 0.0f; t < seconds - 1e-4f && alive; t += dt)
            alive = system.Tick(dt);
        return alive;
    }
    // It keeps its state between calls, so successive Runs add up on one time line.
    CParticleSystem system;
};

TEST(ParticleSystem, EmitsForItsPeriodAndEndsOneLifeLater)
{
    // The four arguments are particles per emission, seconds between emissions, life of a particle
    // and emission period. Here 12 appear every 0.05 s for 1.5 s and live 1 s, so the system
    // should be over after 2.5 s.
    Burst b(ParticleBlock(12, 0.05f, 1.0f, 1.5f));
    b.Run(0.2f);
    EXPECT_GT(b.system.particles.size(), 12u);
    // Emissions are whole batches, and at 0.2 s no particle has reached its life of 1 s, so the
    // count has to be a multiple of 12.
    EXPECT_EQ(b.system.particles.size() % 12, 0u);
    // This brings the total to 1.5 s, the end of the period: emission is over but late particles
    // still live. The next Run reaches 2.7 s, beyond the 2.5 s at which the last of them dies.
    EXPECT_EQ(b.Run(1.3f), 1);
    EXPECT_EQ(b.Run(1.2f), 0) << "the period plus one life later none are left";
    EXPECT_TRUE(b.system.particles.empty());

    Burst none(ParticleBlock(5, 0.05f, 0.3f, 0.0f));
    none.Run(0.05f);
    const size_t first = none.system.particles.size();
    none.Run(0.1f);
    // The comparison is at most and not equal, so it also holds if the first tick emitted nothing.
    EXPECT_LE(none.system.particles.size(), first) << "a period of 0 emits nothing more";
    EXPECT_EQ(none.Run(1.0f), 0);
}

TEST(ParticleSystem, RepeatingSystemsWaitForTheirNextPeriod)
{
    ParticleEffectDefinition d = ParticleBlock(3, 0.05f, 0.2f, 0.3f);
    d.repeating = 1;
    d.repeatInterval = 1.0f;
    d.repeatCountdown = 1.0f;
    Burst b(d);
    // At 0.8 s the 0.3 s period and the 0.2 s life after it have passed, so no particle is left.
    // The system still has to report itself alive, or whoever ticks it would drop it before its
    // next period.
    EXPECT_EQ(b.Run(0.8f), 1);
    EXPECT_TRUE(b.system.particles.empty()) << "between periods";
    EXPECT_EQ(b.Run(1.0f), 1) << "a repeating system does not end between periods";
    EXPECT_FALSE(b.system.particles.empty()) << "the next period emits";

    // A period that runs out at an update with nothing emitted ends the system, repeating
    // or not: it waits for its next period only while particles of the last one live.
    ParticleEffectDefinition empty = ParticleBlock(3, 0.05f, 0.2f, 0.0f);
    empty.repeating = 1;
    empty.repeatInterval = 1.0f;
    Burst ended(empty);
    EXPECT_EQ(ended.system.Tick(0.05f), 0) << "no emission time and no particles";
}

TEST(ParticleSystem, AfterImagesMakeAChainOfAtMostTheirCount)
{
    // With 10 s between emissions and a period of 0.06 s, a single particle is emitted during the
    // run. Anything beyond that one must be an after-image.
    ParticleEffectDefinition d = ParticleBlock(1, 10.0f, 1.0f, 0.06f);
    d.afterImages = 3;
    d.velocity[0] = 1.0f;
    Burst b(d);
    // Ten ticks would give time for more than three copies, so the count of 4 shows that the chain
    // stops growing at afterImages.
    b.Run(0.5f);
    EXPECT_EQ(b.system.particles.size(), 4u) << "one particle and 3 copies";
    float dimmest = 1.0f;
    for (CParticle* p : b.system.particles)
        dimmest = std::min(dimmest, p->colour[0]);
    // Each copy is 0.03 darker than the one before it, so the third has 1 - 0.09 = 0.91 left.
    EXPECT_NEAR(dimmest, 1.0f - 3 * 0.03f, 1e-4f);
}

TEST(ParticleSystem, GrowingParticleDiesBelowZeroButLivesAtZero)
{
    for (float step : {-0.5f, -1.0f}) {
        // A life of 10 s keeps age out of the result: within the 0.3 s run here, the shrinking
        // size is the one thing that can end the particle.
        ParticleEffectDefinition d = ParticleBlock(1, 10.0f, 10.0f, 0.06f);
        d.sizeMode = 1;
        d.fixedSize = 1.0f;
        // With these settings the size moves by sizeStep once per tick after the emission. From 1,
        // a step of -0.5 gives 0.5, 0, -0.5; a step of -1 gives 0, -1. The particle dies at the
        // first negative value.
        d.sizeStep = step;
        d.childSeconds = 0.05f;
        d.childChoice = 1;
        Burst b(d);
        b.Run(0.05f);
        ASSERT_EQ(b.system.particles.size(), 1u);
        b.Run(0.25f);
        if (step == -0.5f)
            EXPECT_TRUE(b.system.particles.empty()) << "below zero at the third step";
        else
            EXPECT_EQ(b.system.particles.size(), 0u) << "falls below zero at the second step";
    }
    ParticleEffectDefinition d = ParticleBlock(1, 10.0f, 10.0f, 0.06f);
    d.sizeMode = 1;
    d.fixedSize = 1.0f;
    d.sizeStep = -1.0f;
    d.childSeconds = 0.05f;
    d.childChoice = 1;
    Burst b(d);
    // Two ticks: the first emits the particle at size 1, the second takes it to exactly 0. The
    // longer runs above pass over this moment, so it gets a system of its own.
    b.Run(0.1f);
    ASSERT_EQ(b.system.particles.size(), 1u);
    EXPECT_FLOAT_EQ(b.system.particles[0]->size, 0.0f) << "exactly 0 lives on";
}

TEST(ParticleSystem, ShapesAndZeroVectorsGiveFinitePositions)
{
    for (int shape = 0; shape < 5; ++shape) {
        ParticleEffectDefinition d = ParticleBlock(8, 0.05f, 1.0f, 0.5f);
        d.shape = shape;
        d.emitterRadius = 2.0f;
        // An eighth of a full turn in radians, which spreads the 8 particles of an emission evenly
        // round a ring.
        d.ringStep = 0.785398f;
        d.spinAngle = shape == 4 ? 0.3f : 0.0f;  // spin about a zero drift
        Burst b(d);
        b.Run(0.3f);
        for (CParticle* p : b.system.particles) {
            // A zero axis or drift that is normalised without a check divides by zero, and the NaN
            // would spread to position and radius. One bad particle is enough to stop the test.
            ASSERT_TRUE(Vec3IsFinite(p->position)) << shape;
            ASSERT_TRUE(std::isfinite(p->radius));
        }
        if (shape == 1) {
            EXPECT_FLOAT_EQ(b.system.definition.emitterAxis[1], 1.0f) << "a zero axis becomes the y axis";
            // The ring lies across the y axis, so the distance in x and z is the emitter radius of
            // 2. Height is left out of the measurement.
            for (CParticle* p : b.system.particles)
                EXPECT_NEAR(std::hypot(p->position.x, p->position.z), 2.0f, 1e-3f);
        }
    }
}

TEST(ParticleSystem, CountsFromTheFileAreHeld)
{
    // Life and period of 100 s mean that nothing dies or stops during the run, so the particle
    // count can only grow until the cap holds it.
    ParticleEffectDefinition d = ParticleBlock(1000000, 0.01f, 100.0f, 100.0f);
    d.childCount = 500;
    d.afterImages = -3;
    Burst b(d);
    // Start limits the counts in the definition: 500 children become 20, and -3 after-images
    // become 0, so later loops cannot run away or work with a negative count.
    EXPECT_EQ(b.system.definition.childCount, 20);
    EXPECT_EQ(b.system.definition.afterImages, 0);
    // Five ticks as long as the emission interval make several emissions fall due after the system
    // has filled up. The count must stay exactly at the cap.
    b.Run(0.05f, 0.01f);
    EXPECT_EQ(b.system.particles.size(), PARTICLE_SYSTEM_CAP) << "emission waits while the system is full";
    d.childCount = -4;
    Burst none(d);
    EXPECT_EQ(none.system.definition.childCount, 0);
}

TEST(ParticleSystem, ReducedEffectsBelowTwentyFramesPerSecond)
{
    // The context is a global that other tests read too, so it is put back to its defaults before
    // this test and again at its end.
    g_effectContext = EffectContext();
    g_effectContext.effectReduction = 1;
    // The two rates sit on either side of the limit: 19.9 is reduced, exactly 20 is not.
    for (float fps : {19.9f, 20.0f}) {
        g_effectContext.framesPerSecond = fps;
        ParticleEffectDefinition d = ParticleBlock(12, 0.02f, 1.0f, 1.0f);
        d.afterImages = 3;
        d.updateSeconds = 0.01f;
        Burst b(d);
        const bool reduced = fps < 20.0f;
        // Start applies the reduction to the system's copy: 12 per emission drops to 1,
        // after-images go, and both intervals are lengthened to 0.1 s. At 20 frames per second the
        // values of the block come through unchanged.
        EXPECT_EQ(b.system.definition.perEmission, reduced ? 1 : 12) << fps;
        EXPECT_EQ(b.system.definition.afterImages, reduced ? 0 : 3);
        EXPECT_FLOAT_EQ(b.system.definition.emissionSeconds, reduced ? 0.1f : 0.02f);
        EXPECT_FLOAT_EQ(b.system.definition.updateSeconds, reduced ? 0.1f : 0.01f);
        EXPECT_EQ(RecordTrailsAllowed(), !reduced);
    }
    g_effectContext = EffectContext();
    // With the rest of the context at its defaults, and so no reduction asked for, graphics level
    // 0 alone is enough to forbid trails on records.
    g_effectContext.graphicsLevel = 0;
    EXPECT_FALSE(RecordTrailsAllowed());
    g_effectContext = EffectContext();
}

// A trail on a record whose condition moves along x by one unit per tick.
struct TrailRun {
    // Builds an object-info entry with one condition and one trail effect, loads it, and ties a
    // hand-made trail to the resulting record. The trail does not go through ChangeBodyCondition,
    // so a test can choose its segment count and tick it directly.
    TrailRun(EffectFixture& f, int segments)
    {
        CObjectInfoEntryWriter w;
        w.AddCondition(2);
        w.AddEffect(3, "06500004.eff", kZero, kZero);
        const std::vector<uint8_t> bytes = w.Build();
        set.LoadEntry(bytes.data(), bytes.size());
        record = set.FindCondition(2)->effects[0];
        trail.definition = TrailBlock(segments, 0.05f);
        trail.record = record;
        // The segment count must be in the definition by now, since the slots are allocated from
        // it.
        trail.AllocateSlots();
        trail.Start();
        (void)f;
    }
    void Step(float x)
    {
        // The matrix moves before the tick because the trail takes its place from the record's
        // condition. The tick of 0.06 s is longer than the 0.05 s interval, so each step lays a
        // segment.
        set.FindCondition(2)->matrix = MatTranslation(x, 0.0f, 0.0f);
        trail.Tick(0.06f);
    }
    int Segments() const
    {
        // Slots that hold no segment yet are null, so the filled ones are counted and not the size
        // of the ring.
        int n = 0;
        for (CTrailSegment* s : trail.slots)
            n += s != nullptr;
        return n;
    }
    // Declared before the trail on purpose or not, the order matters: members are destroyed in
    // reverse, so the trail goes while the set and the record it points to still exist.
    CBodyConditionEffectSet set;
    CBodyConditionEffect* record;
    CTrailEffect trail;
};

TEST(TrailEffect, RingKeepsItsCountBehindTheHeadAndTheTailFadesIn)
{
    EffectFixture f;
    f.Open();
    TrailRun run(f, 4);
    // Ten steps go round the four slots more than twice, so old segments have to be replaced and
    // not just added.
    for (int i = 1; i <= 10; ++i)
        run.Step(float(i));
    EXPECT_EQ(run.Segments(), 4);
    // The extremes start outside any real x so that the first vertex replaces them. With the head
    // at 10, the vertices should span 5 to 11: four intervals of one unit back, and the half width
    // of 1 at either end.
    float lowest = 1e9f, highest = -1e9f;
    for (CTrailSegment* s : run.trail.slots)
        for (const SheetQuadVertex& v : s->vertices) {
            lowest = std::min(lowest, v.x);
            highest = std::max(highest, v.x);
        }
    EXPECT_LE(highest, 10.0f + 1.0f) << "nothing ahead of the head (half width 1)";
    EXPECT_GE(lowest, 10.0f - 4.0f - 1.0f) << "never more than four intervals";
    // The tail is the slot after the head; its A-end vertices are transparent.
    CTrailSegment* tail = run.trail.slots[(run.trail.headIndex + 1) % 4];
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->vertices[0].colour, 0u);
    EXPECT_EQ(tail->vertices[2].colour, 0u);
    // Vertex 1 belongs to the other end of the tail segment and keeps the full colour, so the
    // segment fades across its length instead of vanishing as a whole.
    EXPECT_EQ(tail->vertices[1].colour, TRAIL_VERTEX_COLOUR);
    // The fins of groups 8..15 repeat those of 0..7.
    for (int v = 0; v < 32; ++v)
        EXPECT_FLOAT_EQ(run.trail.slots[run.trail.headIndex]->vertices[v].y,
                        run.trail.slots[run.trail.headIndex]->vertices[v + 32].y);
    run.trail.Stop();
    // The 31 buffers that remain are the manager's sheet quads; the trail's segments must have
    // given theirs back.
    EXPECT_EQ(f.device.liveBuffers, 31) << "a stopped trail holds no buffers";
}

TEST(TrailEffect, CountsAreClampedAndOneSegmentIsReplaced)
{
    EffectFixture f;
    f.Open();
    // With a ring of one slot, head and tail are the same, so each step has to free the old
    // segment before its slot takes the new one.
    TrailRun one(f, 1);
    for (int i = 1; i <= 5; ++i) {
        one.Step(float(i));
        EXPECT_EQ(one.Segments(), 1);
    }
    TrailRun none(f, 0);
    for (int i = 1; i <= 3; ++i)
        none.Step(float(i));
    EXPECT_EQ(none.trail.SlotCount(), 0) << "below one segment: no trail";
    TrailRun negative(f, -5);
    EXPECT_EQ(negative.trail.SlotCount(), 0);
    // Taken as it stands, this count would ask for about a billion slots; AllocateSlots holds it
    // at the maximum.
    TrailRun huge(f, 1 << 30);
    EXPECT_EQ(huge.trail.SlotCount(), TRAIL_MAX_SEGMENTS);
    CTrailEffect frames;
    frames.definition = TrailBlock(2, 0.05f);
    // The number of texture frames is limited in AllocateSlots as well. The trail has no record,
    // which shows that its texture animation runs without one.
    frames.definition.textureFrames = 500;
    frames.definition.textureFrameSeconds = 0.01f;
    frames.AllocateSlots();
    EXPECT_EQ(frames.definition.textureFrames, 20);
    // Each tick is worth two frame times, so 100 ticks pass the 20th frame many times over. The
    // index has to wrap below 20 each time, or it would reach past the texture names.
    for (int i = 0; i < 100; ++i) {
        frames.Tick(0.02f);
        ASSERT_LT(frames.textureFrame, 20);
    }
    // Set after AllocateSlots, so the 0 reaches Tick unchanged. Advancing the frame must then
    // neither divide by it nor leave the first texture.
    frames.definition.textureFrames = 0;
    frames.textureFrame = 0;
    frames.Tick(1.0f);
    EXPECT_STREQ(frames.CurrentTextureName(), "06700004") << "no frames: the first texture for ever";
    // Without a record no segment is made.
    CTrailEffect bare;
    bare.definition = TrailBlock(4, 0.05f);
    bare.AllocateSlots();
    bare.Start();
    for (int i = 0; i < 5; ++i)
        bare.Tick(0.06f);
    for (CTrailSegment* s : bare.slots)
        EXPECT_EQ(s, nullptr);
}

TEST(EffectRecord, StartMakesTheKindTheDefinitionHolds)
{
    EffectFixture f;
    f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
    f.AddDefinition("06500002", EffectEntry(0, MeshBlock("06600002.obj", 0, 1)));
    f.AddDefinition("06500003", EffectEntry(2, ParticleBlock(2, 0.05f, 0.2f, 0.1f)));
    f.AddDefinition("06500004", EffectEntry(3, TrailBlock(4, 0.05f)));
    // The entry claims kind 2 but carries a sprite block. A record of kind 2 asks for it below and
    // must still get no instance, so a matching kind number is not enough.
    f.AddDefinition("06500009", EffectEntry(2, SpriteBlock(0, 1, "06700001")));  // stored kind differs
    f.Open();
    g_effectContext = EffectContext();
    // Besides the four good kinds, the cases cover an entry whose block does not fit its kind, a
    // name without an entry, a kind outside 0 to 3, and a record that asks for a sprite where the
    // definition is a mesh.
    struct Case {
        int kind;
        const char* name;
        bool instance;
    } cases[] = {{1, "06500001.eff", true},  {0, "06500002.eff", true}, {2, "06500003.eff", true},
                 {3, "06500004.eff", true},  {2, "06500009.eff", false}, {1, "06599999.eff", false},
                 {7, "06500001.eff", false}, {1, "06500002.eff", false}};
    for (const Case& c : cases) {
        CObjectInfoEntryWriter w;
        w.AddCondition(2);
        w.AddEffect(c.kind, c.name, kZero, kZero);
        const std::vector<uint8_t> bytes = w.Build();
        CBodyConditionEffectSet set;
        // Loading succeeds for the bad records too. What a record refers to is resolved when its
        // condition starts, so the failure shows as a missing instance and not as a failed load.
        ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
        set.ChangeBodyCondition(2);
        EXPECT_EQ(set.FindCondition(2)->effects[0]->instance != nullptr, c.instance) << c.name << " " << c.kind;
        // A record without an instance does not count as running, so a condition with nothing but
        // bad effects reports nothing running.
        EXPECT_EQ(set.HasRunningEffects(), c.instance ? 1 : 0);
    }
    // Trails of records only at a graphics level above 0.
    g_effectContext.graphicsLevel = 0;
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(3, "06500004.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    CBodyConditionEffectSet set;
    set.LoadEntry(bytes.data(), bytes.size());
    set.ChangeBodyCondition(2);
    EXPECT_EQ(set.FindCondition(2)->effects[0]->instance, nullptr);
    g_effectContext = EffectContext();
}

TEST(EffectRecord, AnEndedInstanceLeavesTheDeferredListAndTheRecord)
{
    EffectFixture f;
    SpriteEffectDefinition fading = SpriteBlock(0, 1, "06700001");
    // At this rate the colour loses 10 per second, or 0.5 per 0.05 s tick, so a full colour is
    // gone after two ticks and well within the 20 below.
    fading.colourRates[0] = fading.colourRates[1] = fading.colourRates[2] = fading.colourRates[3] = -0.2f;
    f.AddDefinition("06500001", EffectEntry(1, fading));
    f.Open();
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(1, "06500001.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    CBodyConditionEffectSet set;
    set.LoadEntry(bytes.data(), bytes.size());
    set.ChangeBodyCondition(2);
    CBodyConditionEffect* record = set.FindCondition(2)->effects[0];
    ASSERT_NE(record->instance, nullptr);
    // No render pass runs here, so the sprite is put on the deferred list by hand. The list holds
    // plain pointers: an instance that ended without leaving it would be drawn after its deletion.
    f.manager->deferred.push_back(static_cast<CSpriteEffect*>(record->instance));
    // The loop stops as soon as the record lets go of its instance; the limit of 20 keeps a sprite
    // that never ends from hanging the test.
    for (int i = 0; i < 20 && record->instance != nullptr; ++i)
        set.Tick(0.05f);
    EXPECT_EQ(record->instance, nullptr);
    EXPECT_EQ(record->started, 0);
    EXPECT_TRUE(f.manager->deferred.empty());
    EXPECT_EQ(set.mask, 0u) << "the condition ends with its effect";
}

}  // namespace

namespace {

// The occlusion ray looks from the eye straight at the effect: the effect lands on the
// pick matrix's +z axis at its distance, whatever the camera's up (also looking straight
// up or down); an effect at the eye, or a broken position, asks nothing.
TEST(EffectPlacement, OcclusionRayLooksFromTheEyeAtTheEffect)
{
    EffectCamera cam;
    cam.eye = Vec3(10, 20, 30);
    // Seen from the eye these lie 100 straight along z, 90 away on a slant, 280 straight up and
    // 320 straight down. The vertical ones are parallel to a y up vector, whose cross product with
    // the view direction would be zero.
    const Vec3 targets[] = {Vec3(10, 20, 130), Vec3(-50, 80, 0), Vec3(10, 300, 30), Vec3(10, -300, 30)};
    for (const Vec3& at : targets) {
        Mat4 pick;
        float d = 0.0f;
        ASSERT_TRUE(OcclusionRay(cam, at, &pick, &d));
        EXPECT_NEAR(d, Vec3Length(at - cam.eye), 1e-3f);
        // Row vectors: the effect in the ray's space.
        const float x = at.x * pick.m[0][0] + at.y * pick.m[1][0] + at.z * pick.m[2][0] + pick.m[3][0];
        const float y = at.x * pick.m[0][1] + at.y * pick.m[1][1] + at.z * pick.m[2][1] + pick.m[3][1];
        const float z = at.x * pick.m[0][2] + at.y * pick.m[1][2] + at.z * pick.m[2][2] + pick.m[3][2];
        EXPECT_NEAR(x, 0.0f, 1e-2f);
        EXPECT_NEAR(y, 0.0f, 1e-2f);
        EXPECT_NEAR(z, d, 1e-2f);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(std::isfinite(pick.m[r][c]));
    }
    Mat4 pick;
    float d = -1.0f;
    EXPECT_FALSE(OcclusionRay(cam, cam.eye, &pick, &d)) << "an effect at the eye skips the test";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN has to be refused before a matrix is built from it, because a picking matrix full of
    // NaN would give no usable answer.
    EXPECT_FALSE(OcclusionRay(cam, Vec3(nan, 0, 0), &pick, &d));
}

TEST(EffectPlacement, AxisModeFacesTheEyeHorizontallyAndNeverNaN)
{
    // The wanted vector runs from the eye to the point with its height dropped and its length
    // brought to 1: from (3, 0, 4) to the origin that is (-3, 0, -4) / 5 = (-0.6, 0, -0.8).
    // Without a horizontal part there is nothing to normalise, and the x axis stands in.
    const struct {
        Vec3 eye, p, want;
    } cases[] = {
        {{0, 10, -10}, {0, 0, 0}, {0, 0, 1}},
        {{5, 0, 0}, {0, 3, 0}, {-1, 0, 0}},
        {{3, 0, 4}, {0, 0, 0}, {-0.6f, 0, -0.8f}},
        {{0, 10, 0}, {0, 0, 0}, {1, 0, 0}},   // straight above: no horizontal part
        {{0, -3, 0}, {0, 0, 0}, {1, 0, 0}},   // straight below
        {{2, 7, 4}, {2, 0, 4}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 h = AxisModeFacing(c.eye, c.p);
        EXPECT_NEAR(h.x, c.want.x, 1e-5f);
        EXPECT_NEAR(h.y, 0.0f, 1e-6f);
        EXPECT_NEAR(h.z, c.want.z, 1e-5f);
    }
    // Placed by the camera eye above it, a turned mesh keeps a finite matrix at its point.
    CBodyConditionEffectSet set;
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(0, "06500002.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    set.LoadEntry(bytes.data(), bytes.size());
    CBodyConditionEffect* record = set.FindCondition(2)->effects[0];
    // Both settings are switched on in the loaded record, because the entry writer was given no
    // values for them.
    record->file.billboard = 1;
    record->file.axisMode = 1;
    set.FindCondition(2)->matrix = MatTranslation(3, 4, 5);
    CMeshEffect mesh;
    mesh.definition = MeshBlock("06600002.obj", 0, 1);
    mesh.record = record;
    EffectCamera cam;
    // The eye shares x and z with the mesh's point (3, 4, 5), so the whole placement has to get
    // through the case without a horizontal direction.
    cam.eye = Vec3(3, 50, 5);
    const Mat4 world = MeshEffectWorld(mesh, cam, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(std::isfinite(world.m[r][c]));
    EXPECT_NEAR(world.m[3][0], 3.0f, 1e-4f);
    EXPECT_NEAR(world.m[3][2], 5.0f, 1e-4f);
}

TEST(EffectPlacement, SpritesAndBillboardsSitAtTheirPoints)
{
    CBodyConditionEffectSet set;
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    const float at[3] = {1, 2, 3};
    w.AddEffect(1, "06500001.eff", at, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    set.LoadEntry(bytes.data(), bytes.size());
    set.FindCondition(2)->matrix = MatTranslation(10, 0, 0);
    CSpriteEffect sprite;
    sprite.definition = SpriteBlock(0, 1, "06700001");
    sprite.record = set.FindCondition(2)->effects[0];
    EffectCamera cam;
    const Mat4 world = SpriteEffectWorld(sprite, cam);
    // The record's offset of 1 is added to the condition's x of 10; y comes from the offset alone,
    // since the condition does not move in y.
    EXPECT_FLOAT_EQ(world.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(world.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(world.m[0][0], 2.0f) << "scaled by the size";
    CParticle p(1);
    p.size = 0.5f;
    p.position = Vec3(4, 5, 6);
    // The particle's position goes straight into the translation row and its size onto the
    // diagonal, so no record or condition is needed to place it.
    const Mat4 b = ParticleBillboardWorld(p, false, cam);
    EXPECT_FLOAT_EQ(b.m[3][2], 6.0f);
    EXPECT_FLOAT_EQ(b.m[1][1], 0.5f);
}

}  // namespace
