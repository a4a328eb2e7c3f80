#pragma once
// The effects' device side on Direct3D 9: sprite textures from image bytes, effect meshes
// as mesh objects of kind 1 (own material), managed vertex buffers, the frustum test and
// the draw routines of the effect passes. Main thread only.
#include "world/Hook.h"
#include "world/EffectDevice.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

class CEffectManager;
class CMeshObject;

class CD3DEffectDevice : public IEffectDevice {
public:
    CD3DEffectDevice(IDirect3DDevice9* device, CEffectManager* manager);

    void* CreateTexture(const void* bytes, size_t size) override;
    void ReleaseTexture(void* texture) override;
    bool LoadMesh(CGameData* archive, EffectMesh* mesh) override;
    void ReleaseMesh(EffectMesh* mesh) override;
    void* CreateVertexBuffer(const void* data, size_t bytes) override;
    bool FillVertexBuffer(void* buffer, const void* data, size_t bytes) override;
    void ReleaseVertexBuffer(void* buffer) override;
    bool CheckSphere(const Vec3& centre, float radius) override;
    void DrawMeshEffect(CMeshEffect* mesh, int translucent, int alpha) override;
    void DrawSprite(CSpriteEffect* sprite) override;
    void DrawParticleSystem(CParticleSystem* system) override;
    void DrawParticleMesh(CMeshEffect* child, CParticle* particle) override;
    void DrawDeferredBillboard(CParticleSystem* system, CParticle* particle) override;
    void DrawTrail(CTrailEffect* trail) override;
    void DrawTrailSegment(CTrailSegment* segment) override;

    // The light copied into light 2 when no scene light is given: a white light.
    D3DLIGHT9 thirdLight;
    // The scene's third light record (its light 2), copied into the manager's scratch light
    // with the camera's view direction before each lit effect draw; null or not yet
    // set up (no light type): `thirdLight`.
    const D3DLIGHT9* sceneThirdLight = nullptr;
    // The framework's alpha-blend states for a translucent unit's alpha, applied on top of
    // a mesh effect's own states when it is drawn for such a unit; null: the unit's alpha
    // scales the material's alpha instead.
    CHook<void(int alpha)> translucentStates{"EffectDevice.translucentStates"};
    // The nearest map object along a ray (a left-handed look-at pick matrix from the eye):
    // its distance, 10000 when none; null: nothing is ever in the way.
    CHook<float(const D3DXMATRIX& pick, const D3DXVECTOR3& eye)> mapObjectRay{"EffectDevice.mapObjectRay"};
    // The frustum test of the open field (the client binds EffectSphereInViewFrustum).
    CHook<bool(const Vec3& centre, float radius)> checkSphere{"EffectDevice.checkSphere"};
    // The own craft's cockpit for mesh effects with a cockpit slot: whether the player is
    // in character mode, whether the craft shows its cockpit overlay, the craft's
    // effect-slot table (slots 1 to 4 hand their mesh to it) and its cockpit matrix (slots 5
    // and above are drawn there at once). Null: never in character mode, no overlay.
    struct CockpitHooks {
        CHook<bool()> characterMode{"EffectDevice.characterMode"};
        CHook<bool()> overlayShown{"EffectDevice.overlayShown"};
        CHook<void(int index, CMeshObject* mesh)> addEffectSlot{"EffectDevice.addEffectSlot"};
        CHook<bool(D3DXMATRIX* matrix)> cockpitMatrix{"EffectDevice.cockpitMatrix"};
    };
    CockpitHooks cockpit;

private:
    void SetCameraLight();
    int DrawParticleBillboard(CParticleSystem* system, CParticle* particle, int lastSlot);
    void SetBillboardStates(CParticleSystem* system);
    void DrawMesh(CMeshEffect* mesh, int translucent, int alpha, const CParticle* particle);
    // Step 15 of a mesh effect: drawn in the world, and/or handed to the cockpit overlay.
    void RenderMeshBySlot(CMeshObject* object, int32_t cockpitSlot, int secondStage);

    IDirect3DDevice9* device_;
    CEffectManager* manager_;
};

class CViewCamera;

// Fills the frame's effect context from the application's state (the manager's caches
// are updated by the game state's step); called once a frame before the world ticks.
void UpdateEffectFrame(const CViewCamera* camera, int firstPerson, int gameState, float elapsed,
                       float framesPerSecond, int graphicsLevel, int effectReduction, int backBufferWidth);

// The client's answers to two effect hooks: the ground under a point by the terrain tile's
// two triangles straight down (-1 without a terrain map, 0 when both miss, 1 with *y set;
// for EffectWorldHooks::groundBelow) and the open field's view-frustum test (everything
// passes without a frustum; for CD3DEffectDevice::checkSphere).
int EffectGroundOnTerrain(const Vec3& point, float* y);
bool EffectSphereInViewFrustum(const Vec3& centre, float radius);
