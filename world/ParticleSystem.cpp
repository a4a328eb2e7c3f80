/*
 * Runs one particle effect: it emits bursts, moves the particles, adds after-images and reports
 * when all is over. The definition is both settings and running state, since Start and Tick write
 * its countdowns, so each system needs its own copy, filled in before Start. Tick decides whether
 * emission is still running, lets Emit add particles, then has UpdateParticles move them and
 * delete the dead. The system owns its particles, while each particle points back to it for the
 * definition and the effect record.
 */
#include "world/ParticleSystem.h"

#include "core/services/GameRules.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/Particle.h"

#include <algorithm>
#include <cstdlib>

namespace {
Vec3 V(const float f[3]) { return Vec3(f[0], f[1], f[2]); }
}  // namespace

CParticleSystem::CParticleSystem() = default;

CParticleSystem::~CParticleSystem()
{
    DeleteParticles();
}

void CParticleSystem::ClampDefinition()
{
    // Children index the 20 names of the table; a count of 0 or less means none.
    if (definition.childCount < 0)
        definition.childCount = 0;
    if (definition.childCount > EFFECT_MAX_CHILDREN)
        definition.childCount = EFFECT_MAX_CHILDREN;
    if (definition.afterImages < 0)
        definition.afterImages = 0;
}

void CParticleSystem::Start()
{
    ClampDefinition();
    // Zero countdowns make the first Tick with a positive dt update and, if the emission period is
    // positive, emit at once.
    definition.emissionCountdown = 0.0f;
    definition.emissionLeft = definition.emissionPeriod;
    definition.updateCountdown = 0.0f;
    // For a point emitter emitterAxis is the other end of a range. The point is drawn once and
    // written back, so every particle of this run starts from the same offset.
    if (definition.shape == 0 && definition.shapeFlag)
        for (int i = 0; i < 3; ++i)
            definition.emitterOffset[i] = RandomInRange(definition.emitterOffset[i], definition.emitterAxis[i]);
    if (EffectsReduced()) {
        definition.perEmission = 1;
        definition.afterImages = 0;
        // An interval of 0.2 becomes 0.4, and 0.02 is raised to 0.1. The result is stored in the
        // definition, so a second Start on it would double the interval again.
        definition.emissionSeconds = std::max(definition.emissionSeconds * 2.0f, 0.1f);
        definition.updateSeconds = std::max(definition.updateSeconds, 0.1f);
    }
}

void CParticleSystem::DeleteParticles()
{
    for (CParticle* p : particles) {
        p->DeleteChild();
        delete p;
    }
    particles.clear();
    particles.shrink_to_fit();
}

int CParticleSystem::Tick(float dt)
{
    ParticleEffectDefinition& d = definition;
    // A one-shot system counts its period down and ends once it is negative and no particle is
    // left. A repeating one with an interval waits out repeatCountdown between periods. A
    // repeating one without an interval never counts emissionLeft down, so it emits until
    // StopEmitting.
    if (!d.repeating) {
        if (d.emissionLeft < 0.0f && particles.empty())
            return 0;
        d.emissionLeft -= dt;
    } else if (d.repeatInterval > 0.0f) {
        if (d.emissionLeft >= 0.0f || !particles.empty()) {
            d.emissionLeft -= dt;
        } else {
            d.repeatCountdown -= dt;
            if (!(d.repeatCountdown <= 0.0f))
                return 1;
            d.repeatCountdown = d.repeatInterval;
            d.emissionLeft = d.emissionPeriod - dt;
        }
    }
    d.updateCountdown -= dt;
    // Emission and movement both wait for this countdown. With updateSeconds 0.1 and dt 0.04 it
    // goes 0.06, 0.02, -0.02, so the third call does the work.
    if (d.updateCountdown >= 0.0f)
        return 1;
    if (d.emissionLeft <= 0.0f) {
        // Emission over and nothing left to move: the system has ended, a repeating one
        // too (it waits for its next period only while its emission has not yet run out).
        if (particles.empty())
            return 0;
    } else {
        d.emissionCountdown -= dt;
        if (d.emissionCountdown < 0.0f) {
            // Emission comes before UpdateParticles, so new particles take their first step in the
            // same call.
            Emit();
            d.emissionCountdown = d.emissionSeconds;
        }
    }
    UpdateParticles(dt);
    d.updateCountdown = d.updateSeconds;
    return 1;
}

// Moves each particle once. After-images are gathered in a separate list and appended at the end,
// so they are not moved in the pass that made them; live counts them at once, which keeps the
// total within the cap.
void CParticleSystem::UpdateParticles(float dt)
{
    std::vector<CParticle*> copies;
    float largest = 0.0f;
    size_t live = particles.size();
    for (size_t i = 0; i < particles.size();) {
        CParticle* p = particles[i];
        // Read before the particle's Tick, so largestRadius reflects the radii left by the
        // previous update.
        largest = std::max(largest, p->radius);
        CParticle* copy = nullptr;
        if (definition.afterImages > 0 && live < PARTICLE_SYSTEM_CAP) {
            // The copy must be taken before Tick, because it keeps the particle's earlier life,
            // age and colour.
            copy = new CParticle(*p);
        }
        const Vec3 copyOld = p->position;
        if (!p->Tick(dt)) {
            delete copy;
            // The index is not advanced here, since erasing slides the next particle into this
            // place.
            particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
            p->DeleteChild();
            delete p;
            --live;
            continue;
        }
        ++i;
        if (copy == nullptr)
            continue;
        if (p->afterImages < 1) {
            delete copy;
            continue;
        }
        // The right to leave after-images passes to the copy. A particle with 3 drops to 0 and its
        // copy gets 2; in the next pass that copy leaves one with 1, then comes one with 0, which
        // ends the chain after three.
        p->afterImages = 0;
        copy->afterImages -= 1;
        bool dark = true;
        for (float& c : copy->colour) {
            // Each copy loses 0.03 in all four colour channels, and one whose channels have all
            // reached 0 is thrown away.
            c = std::max(c - 0.03f, 0.0f);
            dark = dark && c == 0.0f;
        }
        if (dark) {
            delete copy;
            continue;
        }
        const Vec3 toNew = Vec3Normalize(p->position - copyOld, Vec3());
        // The copy sits a tenth of its size ahead of the new position, along the last step: for
        // size 2 and a move along x to 5, at 5.2. Without movement the direction is zero and both
        // coincide.
        copy->position = p->position + toNew * (0.1f * copy->size);
        copy->CreateChild();
        copies.push_back(copy);
        ++live;
    }
    largestRadius = largest;
    particles.insert(particles.end(), copies.begin(), copies.end());
}

void CParticleSystem::Emit()
{
    ParticleEffectDefinition& d = definition;
    const float r = d.emitterRadius;
    const Vec3 offset = V(d.emitterOffset);
    const CBodyCondition* condition = record != nullptr ? record->condition : nullptr;
    // Without a condition the identity takes its place, so the record's position is used
    // untransformed.
    const Mat4 matrix = condition != nullptr ? condition->matrix : MatIdentity();
    // The cap is tested for each particle, so a burst may be cut short when the system fills up.
    for (int i = 0; i < d.perEmission && particles.size() < PARTICLE_SYSTEM_CAP; ++i) {
        CParticle* p = new CParticle(d.particleKind);
        p->system = this;
        p->life = d.life;
        p->size = d.fixedSize;
        std::copy(d.colour, d.colour + 4, p->colour);
        std::copy(d.colourRates, d.colourRates + 4, p->colourRates);
        p->sizeStep = d.sizeStep;
        Vec3 pos;
        switch (d.shape) {
        case 0:
            pos = offset;
            break;
        case 1:
            if (d.shapeFlag) {
                // With the flag set, a square of half side r in the xz plane; without it, a ring
                // round emitterAxis.
                pos = Vec3(offset.x + RandomInRange(r, -r), offset.y, offset.z + RandomInRange(r, -r));
            } else {
                if (d.emitterAxis[0] == 0.0f && d.emitterAxis[1] == 0.0f && d.emitterAxis[2] == 0.0f)
                    d.emitterAxis[1] = 1.0f;
                // Particle i sits at i * ringStep on the ring, so four particles at quarter-turn
                // steps are evenly spaced. The zero axis was replaced by y above, because without
                // an axis there would be no turn and all would share one point.
                pos = Vec3TransformNormal(Vec3(r, 0, 0), MatRotationAxisOrIdentity(V(d.emitterAxis), float(i) * d.ringStep)) +
                      offset;
            }
            break;
        case 2:
            pos = Vec3(offset.x + RandomInRange(r, -r), offset.y + RandomInRange(r, -r), offset.z + RandomInRange(r, -r));
            break;
        case 3:
            // Here emitterOffset and emitterAxis are opposite corners of the region.
            pos = Vec3(RandomInRange(offset.x, d.emitterAxis[0]), RandomInRange(offset.y, d.emitterAxis[1]),
                       RandomInRange(offset.z, d.emitterAxis[2]));
            break;
        default:
            pos = offset;
            break;
        }
        if (record != nullptr) {
            const Vec3 at = Vec3TransformCoord(V(record->file.position), matrix);
            pos = pos + at;
            // origin is the transformed record position without the shape's offset;
            // CParticle::Tick spins the particle about it.
            p->origin = at;
        }
        p->position = pos;
        p->velocity = V(d.velocity);
        const float j = d.driftJitter;
        p->drift = V(d.drift) + Vec3(RandomInRange(j, -j), RandomInRange(j, -j), RandomInRange(j, -j));
        if (record != nullptr && record->file.follow) {
            p->velocity = Vec3TransformNormal(p->velocity, matrix);
            p->drift = Vec3TransformNormal(p->drift, matrix);
            // Tick adds the carrier's movement since this matrix. Left at the identity, the first
            // step would shift the particle by the carrier's whole position.
            p->conditionMatrix = matrix;
        }
        p->radialSpeed = d.radialSpeed;
        p->gravity = d.gravity;
        p->spinAngle = d.spinAngle;
        p->childCount = d.childCount;
        p->childSeconds = d.childSeconds;
        p->childChoice = d.childChoice;
        p->childIndex = d.childChoice == 0 && d.childCount > 0 ? std::rand() % d.childCount : 0;
        p->sizeMin = d.randomSizeMin;
        p->sizeMax = d.randomSizeMax;
        // Mode 0 draws a size once per particle; the other modes keep the fixedSize set above.
        if (d.sizeMode == 0)
            p->size = p->baseSize = RandomInRange(d.randomSizeMin, d.randomSizeMax);
        else
            p->baseSize = d.fixedSize;
        p->sizeMode = d.sizeMode;
        p->colourDelay = d.colourDelay;
        p->afterImages = d.afterImages;
        if (record != nullptr && record->file.spinStep > 0.0f)
            p->billboardSpin = RandomInRange(record->file.randomRange[0], record->file.randomRange[1]);
        const Vec3 recordUp = record != nullptr ? V(record->file.up) : Vec3(0, 1, 0);
        switch (d.initialFacing) {
        case 0:
            p->facing = p->position + p->velocity + p->drift;
            p->facingUp = Vec3(0, 1, 0);
            break;
        case 1:
            p->facing = record != nullptr ? V(record->file.direction) : Vec3(0, 0, 1);
            p->facingUp = recordUp;
            break;
        case 2:
            p->facing = Vec3Normalize(Vec3(RandomInRange(1, -1), RandomInRange(1, -1), RandomInRange(1, -1)),
                                      Vec3(0, 0, 1));
            p->facingUp = recordUp;
            break;
        case 3:
            p->facing = g_effectContext.camera.view + p->position;
            p->facingUp = recordUp;
            break;
        default:
            break;
        }
        // Must come after system, childCount and childIndex are set, because ChildName picks the
        // definition from them.
        p->CreateChild();
        particles.push_back(p);
    }
}
