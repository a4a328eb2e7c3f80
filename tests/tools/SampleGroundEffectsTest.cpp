// The sample spray and dust under a craft held low: the data builder's definitions, ticked
// as the client ticks them, keep bright particles in the air for as long as the effect
// object lives, and stop once the record stops emitting.
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "world/EffectDefinition.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "tests/tools/SampleSetOnce.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Particles still at least half opaque: what the capture finds as spray or dust.
int BrightParticles(const CParticleSystem& system)
{
    int n = 0;
    for (const CParticle* p : system.particles)
        n += p->colour[3] >= 0.5f ? 1 : 0;
    return n;
}

}  // namespace

TEST(SampleGroundEffects, SprayAndDustKeepEmittingUntilTheyAreStopped)
{
    const SampleSet& sample = SharedSampleSet();
    ASSERT_EQ(0, sample.status) << sample.output;
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile((sample.dir / "Res-Eff" / "effectInfo.inf").string().c_str(), 0, nullptr, 0, 1));

    for (const char* name : {"06500011", "06500012"}) {
        CGameDataEntry* entry = archive.Find(name);
        ASSERT_NE(entry, nullptr) << name;
        CParticleSystem system;
        ASSERT_EQ(EFFECT_KIND_PARTICLES,
                  DecodeEffectDefinition(entry->data, entry->size, EFFECT_KIND_PARTICLES, &system.definition))
            << name;
        system.Start();
        // Six seconds at 60 frames per second: from 0.3 s on, some particles are bright
        // in every frame (a pause between bursts is a gap in the spray the player sees).
        const float dt = 1.0f / 60.0f;
        int darkFrom = -1;
        for (int frame = 0; frame < 360; ++frame) {
            ASSERT_EQ(system.Tick(dt), 1) << name << " ended at frame " << frame;
            if (frame * dt >= 0.3f && BrightParticles(system) == 0 && darkFrom < 0)
                darkFrom = frame;
        }
        EXPECT_EQ(darkFrom, -1) << name << ": no bright particle at " << darkFrom * dt << " s";

        // The record's stop (emission time left 0): no new particles, and the system ends
        // once the last one has died.
        system.definition.emissionLeft = 0.0f;
        int alive = 1;
        for (int frame = 0; frame < 300 && alive; ++frame)
            alive = system.Tick(dt);
        EXPECT_EQ(alive, 0) << name << " still running five seconds after its stop";
        EXPECT_TRUE(system.particles.empty()) << name;
    }
}
