/*
 * Moves and ages one particle and looks after the mesh or trail effect it may own. The particle
 * system fills the fields, then calls CreateChild, which looks up the definition named by the
 * child index, and from then on calls Tick. Tick moves the particle, steps its size and child
 * index on a timer, then advances the child or the billboard colour. A result of 0 from Tick tells
 * the system to delete the particle.
 */
#include "world/Particle.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectColour.h"
#include "world/EffectContext.h"
#include "world/EffectManager.h"
#include "world/MeshEffect.h"
#include "world/ParticleSystem.h"
#include "world/TrailEffect.h"

#include <cmath>
#include <cstdlib>

CParticle::CParticle(int32_t kind) : particleKind(kind)
{
    kindTag = 2;
}

// The two child pointers keep their null defaults, so no child is ever deleted by two particles. A
// field added to the class must be copied here by hand, or after-images start with its default.
CParticle::CParticle(const CParticle& other) : EffectDrawItem(other), particleKind(other.particleKind)
{
    size = other.size;
    life = other.life;
    age = other.age;
    for (int i = 0; i < 4; ++i) {
        colour[i] = other.colour[i];
        colourRates[i] = other.colourRates[i];
    }
    position = other.position;
    velocity = other.velocity;
    drift = other.drift;
    radialSpeed = other.radialSpeed;
    spinAngle = other.spinAngle;
    childSeconds = other.childSeconds;
    childChoice = other.childChoice;
    childIndex = other.childIndex;
    sizeStep = other.sizeStep;
    baseSize = other.baseSize;
    sizeMin = other.sizeMin;
    sizeMax = other.sizeMax;
    sizeMode = other.sizeMode;
    childTimer = other.childTimer;
    childCount = other.childCount;
    gravity = other.gravity;
    afterImages = other.afterImages;
    colourDelay = other.colourDelay;
    billboardSpin = other.billboardSpin;
    billboardSpinTimer = other.billboardSpinTimer;
    facing = other.facing;
    facingUp = other.facingUp;
    origin = other.origin;
    conditionMatrix = other.conditionMatrix;
    system = other.system;
    radius = other.radius;
}

CParticle::~CParticle()
{
    DeleteChild();
}

// Null means no child: without a system, with a count of 0, or with an index outside the count or
// the name table.
const char* CParticle::ChildName() const
{
    if (system == nullptr || childCount <= 0 || childIndex < 0 || childIndex >= childCount ||
        childIndex >= EFFECT_MAX_CHILDREN)
        return nullptr;
    return system->definition.childNames[childIndex];
}

void CParticle::CreateChild()
{
    if (particleKind == 0) {
        DeleteChild();
        MeshEffectDefinition block;
        const char* name = ChildName();
        if (name == nullptr || g_pEffectManager == nullptr ||
            g_pEffectManager->GetEffectDefinition(name, EFFECT_KIND_MESH, &block) == EFFECT_KIND_NONE)
            return;
        meshChild = new CMeshEffect;
        meshChild->definition = block;
        meshChild->record = system != nullptr ? system->record : nullptr;
        meshChild->Start();
        meshChild->InitDeviceObjects();
    } else if (particleKind == 2) {
        // This test comes before DeleteChild, so with reduced effects no trail is made and one
        // already there is kept.
        if (EffectsReduced())
            return;
        DeleteChild();
        TrailEffectDefinition block;
        const char* name = ChildName();
        if (name == nullptr || g_pEffectManager == nullptr ||
            g_pEffectManager->GetEffectDefinition(name, EFFECT_KIND_TRAIL, &block) == EFFECT_KIND_NONE)
            return;
        trailChild = new CTrailEffect;
        trailChild->definition = block;
        trailChild->record = system != nullptr ? system->record : nullptr;
        trailChild->AllocateSlots();
        trailChild->Start();
    }
}

// The pointers are nulled, so a second call does nothing. The system relies on this: it calls
// DeleteChild and then deletes the particle, whose destructor calls it again.
void CParticle::DeleteChild()
{
    if (meshChild != nullptr) {
        meshChild->DeleteDeviceObjects();
        delete meshChild;
        meshChild = nullptr;
    }
    if (trailChild != nullptr) {
        trailChild->Stop();
        trailChild->FreeSlots();
        delete trailChild;
        trailChild = nullptr;
    }
}

int CParticle::Tick(float dt)
{
    life -= dt;
    age += dt;
    const Vec3 old = position;
    // Only a negative life ends the particle. With life 0.5 and steps of 0.25 it still moves at
    // 0.25 and at 0, and dies on the third call.
    if (life < 0.0f)
        return 0;
    const int drawFacing = system != nullptr ? system->definition.drawFacing : 0;
    const bool faceMotion = particleKind == 0 && drawFacing == 0;
    if (spinAngle == 0.0f) {
        // velocity is multiplied by the age, so the steps grow: at speed 1 and dt 0.1 they are
        // 0.1, 0.2 and 0.3. drift is multiplied by dt and moves the particle evenly.
        position = position + velocity * age + drift * dt;
        if (faceMotion) {
            facing = velocity * age + drift * dt;
            facingUp = Vec3(0, 1, 0);
        }
    } else {
        // With a spin, drift is the axis of rotation and no longer moves the particle. The offset
        // from origin is turned by spinAngle, then lengthened by radialSpeed once per call: an
        // offset of length 2 with radialSpeed 1 becomes 3.
        position = position + velocity * age;
        // A zero drift gives no spin axis (no turn); a zero offset no radial direction.
        const Vec3 v = Vec3TransformNormal(position - origin, MatRotationAxisOrIdentity(drift, spinAngle));
        const Vec3 u = Vec3Normalize(v, Vec3());
        position = origin + v + u * radialSpeed;
        if (faceMotion) {
            facing = velocity * age + u * radialSpeed;
            facingUp = Vec3(0, 1, 0);
        }
    }
    position.y -= gravity * age;
    CBodyConditionEffect* record = system != nullptr ? system->record : nullptr;
    if (record != nullptr && record->file.follow && record->condition != nullptr) {
        const Mat4& now = record->condition->matrix;
        // Only the carrier's translation since the last call is added, so a move from x 5 to x 7
        // shifts the particle by 2. origin moves along to keep the spin centred, and
        // conditionMatrix is renewed so that the same movement is not added twice.
        const Vec3 moved(now.m[3][0] - conditionMatrix.m[3][0], now.m[3][1] - conditionMatrix.m[3][1],
                         now.m[3][2] - conditionMatrix.m[3][2]);
        position = position + moved;
        origin = origin + moved;
        conditionMatrix = now;
        if (faceMotion)
            facing = position - old;
    }
    // With sizeMode 2 and childChoice 0 the timer stands still, so the child index picked at
    // emission stays for life.
    if (!(sizeMode == 2 && childChoice == 0)) {
        childTimer += dt;
        if (childSeconds > 0.0f && childTimer > childSeconds) {
            if (sizeMode == 1) {
                size += sizeStep;
                // Written as a negated comparison so that a NaN size ends the particle as well as
                // a negative one.
                if (!(size >= 0.0f))
                    return 0;
            }
            if (childCount > 0) {
                // Choice 0 picks at random and choice 1 goes round, with three children 0, 1, 2,
                // 0. Other values leave the index alone.
                if (childChoice == 0)
                    childIndex = std::rand() % childCount;
                else if (childChoice == 1)
                    childIndex = childIndex + 1 >= childCount ? 0 : childIndex + 1;
            }
            childTimer = 0.0f;
        }
    }
    if (particleKind == 0) {
        if (meshChild != nullptr) {
            radius = meshChild->radius;
            if (!meshChild->Tick(dt))
                return 0;
        }
    } else if (particleKind == 1) {
        colourDelay -= dt;
        // The colour holds until the delay has run out; after that a 0 from StepEffectColour ends
        // the particle. The bounce count passed is the system's own, shared by its particles.
        if (colourDelay <= 0.0f && system != nullptr &&
            !StepEffectColour(colour, colourRates, &system->definition.bounceCount, dt))
            return 0;
        if (record != nullptr && record->file.spinStep > 0.0f && record->file.spinInterval > 0.0f) {
            billboardSpinTimer += dt;
            if (billboardSpinTimer > record->file.spinInterval) {
                // The timer restarts at zero rather than keeping the remainder, so one call adds
                // at most one spin step.
                billboardSpinTimer = 0.0f;
                billboardSpin += record->file.spinStep;
            }
        }
        radius = Vec3Length(position);
    } else if (particleKind == 2) {
        if (trailChild != nullptr) {
            radius = trailChild->extent;
            if (!trailChild->Tick(dt))
                return 0;
        }
    }
    return 1;
}
