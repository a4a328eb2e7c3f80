#pragma once
// CParticleSystem: a running particle effect: bursts of particles from a point, ring,
// square, box or region around its effect record, with after-images, ending when its
// emission period is over and its last particle has died. Portable.
#include "world/EffectDefinition.h"

#include <vector>

class CBodyConditionEffect;
class CParticle;

// A system never holds more live particles than this; emission waits while it is full.
constexpr size_t PARTICLE_SYSTEM_CAP = 10000;

class CParticleSystem {
public:
    CParticleSystem();
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // Holds counts read from the file to what the tables take (child count 0..20).
    void ClampDefinition();
    void Start();
    // 0 when the system has ended.
    int Tick(float dt);
    void StopEmitting() { definition.emissionLeft = 0.0f; }
    void DeleteParticles();
    void Emit();

    ParticleEffectDefinition definition = {};
    int32_t word = 0;
    std::vector<CParticle*> particles;  // owned
    CBodyConditionEffect* record = nullptr;
    float largestRadius = 0.0f;

private:
    void UpdateParticles(float dt);
};
