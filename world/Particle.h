#pragma once
// CParticle: one particle of a particle system, moved by velocity, drift, gravity and
// spin, drawn as a billboard or as a small mesh effect of its own, or carrying a trail.
// Portable.
#include "units/VectorMath.h"
#include "world/EffectDevice.h"

class CParticleSystem;
class CMeshEffect;
class CTrailEffect;

class CParticle : public EffectDrawItem {
public:
    explicit CParticle(int32_t kind);
    ~CParticle();
    // All fields but the children: a copy (an after-image) makes its own child.
    CParticle(const CParticle& other);
    CParticle& operator=(const CParticle&) = delete;

    // 0 when the particle has died.
    int Tick(float dt);
    // A new child of the definition picked by the child index (mesh or trail particles).
    void CreateChild();
    void DeleteChild();
    const char* ChildName() const;

    int32_t particleKind;        // 0 mesh, 1 billboard, 2 trail
    float size = 0.0f;
    float life = 0.0f;
    float age = 0.0f;
    float colour[4] = {};
    float colourRates[4] = {};
    Vec3 position;
    Vec3 velocity;
    Vec3 drift;
    float radialSpeed = 0.0f;
    float spinAngle = 0.0f;      // per update, about the drift direction
    float childSeconds = 0.0f;
    int32_t childChoice = 0;
    int32_t childIndex = 0;
    float sizeStep = 0.0f;
    float baseSize = 0.0f;
    float sizeMin = 0.0f;
    float sizeMax = 0.0f;
    int32_t sizeMode = 0;
    float childTimer = 0.0f;
    int32_t childCount = 0;
    float gravity = 0.0f;
    int32_t afterImages = 0;
    float colourDelay = 0.0f;
    float billboardSpin = 0.0f;
    float billboardSpinTimer = 0.0f;
    Vec3 facing;
    Vec3 facingUp{0.0f, 1.0f, 0.0f};
    Vec3 origin;
    Mat4 conditionMatrix = MatIdentity();
    CParticleSystem* system = nullptr;
    CMeshEffect* meshChild = nullptr;    // owned, kind 0 only
    CTrailEffect* trailChild = nullptr;  // owned, kind 2 only
    float radius = 0.0f;
};
