// Ticking a particle system with 2,000 live billboard particles, next to copying 2,000
// particle records (the baseline). Compare the two times as a ratio.
#include "world/Particle.h"
#include "world/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int kParticles = 2000;

// A system holding 2,000 long-lived moving billboards and emitting no more.
void Fill(CParticleSystem* system)
{
    ParticleEffectDefinition& d = system->definition;
    d.particleKind = 1;
    d.emissionPeriod = 1e9f;
    d.emissionSeconds = 1e9f;
    d.perEmission = kParticles;
    d.life = 1e9f;
    d.sizeMode = 2;
    d.fixedSize = 1.0f;
    d.velocity[0] = 0.001f;
    d.drift[1] = 0.5f;
    d.shape = 2;
    d.emitterRadius = 10.0f;
    for (int i = 0; i < 4; ++i) {
        d.colour[i] = 1.0f;
        d.colourRates[i] = -0.0001f;
    }
    d.bounceCount = -1;
    system->Start();
    system->Tick(0.016f);  // the one burst
}

void TickParticles(benchmark::State& state)
{
    CParticleSystem system;
    Fill(&system);
    if (system.particles.size() != size_t(kParticles))
        state.SkipWithError("the burst did not make 2,000 particles");
    for (auto _ : state) {
        system.Tick(0.016f);
        benchmark::DoNotOptimize(system.largestRadius);
    }
}
BENCHMARK(TickParticles);

// Baseline: 2,000 particle records copied.
void CopyParticles(benchmark::State& state)
{
    CParticleSystem system;
    Fill(&system);
    std::vector<CParticle> copies;
    copies.reserve(kParticles);
    for (auto _ : state) {
        copies.clear();
        for (const CParticle* p : system.particles)
            copies.emplace_back(*p);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(CopyParticles);

}  // namespace

BENCHMARK_MAIN();
