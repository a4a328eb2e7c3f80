#pragma once
// The device side of the effects behind one interface: textures and meshes for the
// manager's caches, vertex buffers for the sheet quads and trail segments, the frustum
// test and the draw routines of the passes. The client implements it with Direct3D;
// tests implement it with fakes, so the caches, instances and the pass split run
// natively. Portable header.
#include "units/VectorMath.h"

#include <cstddef>
#include <cstdint>

class CGameData;
class CMeshEffect;
class CSpriteEffect;
class CParticleSystem;
class CParticle;
class CTrailEffect;
class CTrailSegment;

// One cached effect mesh. `object` belongs to the device implementation.
struct EffectMesh {
    void* object = nullptr;
    int32_t useState = 0;     // 2 loaded and not drawn since the last sweep, 3 drawn
    int32_t textureCount = 0;
    float radius = 0.0f;
};

// The first words of every item of the deferred list.
struct EffectDrawItem {
    int32_t kindTag = 0;      // 0 mesh, 1 sprite, 2 particle, 3 trail segment
    int32_t word = 0;
};

class IEffectDevice {
public:
    virtual ~IEffectDevice() = default;

    // Null when the bytes are no image the device takes.
    virtual void* CreateTexture(const void* bytes, size_t size) = 0;
    virtual void ReleaseTexture(void* texture) = 0;
    // Builds the mesh of a model archive (object kind 1); false when it cannot.
    virtual bool LoadMesh(CGameData* archive, EffectMesh* mesh) = 0;
    virtual void ReleaseMesh(EffectMesh* mesh) = 0;
    // A managed vertex buffer holding these bytes; null on failure.
    virtual void* CreateVertexBuffer(const void* data, size_t bytes) = 0;
    virtual bool FillVertexBuffer(void* buffer, const void* data, size_t bytes) = 0;
    virtual void ReleaseVertexBuffer(void* buffer) = 0;

    virtual bool CheckSphere(const Vec3& centre, float radius) = 0;
    virtual void DrawMeshEffect(CMeshEffect* mesh, int translucent, int alpha) = 0;
    virtual void DrawSprite(CSpriteEffect* sprite) = 0;
    virtual void DrawParticleSystem(CParticleSystem* system) = 0;
    virtual void DrawParticleMesh(CMeshEffect* child, CParticle* particle) = 0;
    // One billboard particle of the deferred list, with the system's states set for it.
    virtual void DrawDeferredBillboard(CParticleSystem* system, CParticle* particle) = 0;
    virtual void DrawTrail(CTrailEffect* trail) = 0;
    virtual void DrawTrailSegment(CTrailSegment* segment) = 0;
};
