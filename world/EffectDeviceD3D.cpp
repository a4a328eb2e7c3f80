/*
 * Draws the effects with Direct3D 9 and creates the textures, meshes and vertex buffers that the
 * manager caches. Each draw routine saves the shared device states, sets its own from the effect's
 * definition, builds a world matrix from the camera in g_effectContext, fetches cached resources
 * from the manager and draws. UpdateEffectFrame has to fill that context before the draws of a
 * frame. Optional hooks supply the frustum test, translucency, occlusion and cockpit answers, and
 * a draw goes on without those that are unset.
 */
#include "world/EffectDeviceD3D.h"

#include "core/services/D3DUtil.h"
#include "core/services/GameData.h"
#include "core/services/ViewCamera.h"
#include "core/services/ViewFrustum.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectManager.h"
#include "world/EffectPlacement.h"
#include "world/MeshEffect.h"
#include "world/MeshObject.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SheetQuadLayout.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"
#include "world/TerrainMap.h"
#include "world/TerrainQueries.h"
#include "world/TrailSegment.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstring>

namespace {

// The texture a record's user put in place of the definition's, or null.
void* OverrideTextureOf(const CBodyConditionEffect* record)
{
    return record != nullptr ? record->overrideTexture : nullptr;
}

// Both matrix types are indexed by row and column in the same order, so nothing is transposed; the
// translation stays in row 3.
D3DXMATRIX ToD3D(const Mat4& m)
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}

// Saves render and stage states and puts them back when it goes.
class StateSaver {
public:
    // Construct it before the first state change of a draw. Its destructor then runs on every way
    // out, including the early return of DrawMesh for a missing mesh.
    explicit StateSaver(IDirect3DDevice9* d) : d_(d)
    {
        d_->GetRenderState(D3DRS_SRCBLEND, &src_);
        d_->GetRenderState(D3DRS_DESTBLEND, &dst_);
        d_->GetTextureStageState(0, D3DTSS_COLOROP, &op0_);
        d_->GetTextureStageState(1, D3DTSS_COLOROP, &op1_);
        d_->GetRenderState(D3DRS_FOGENABLE, &fog_);
    }
    ~StateSaver()
    {
        d_->SetRenderState(D3DRS_SRCBLEND, src_);
        d_->SetRenderState(D3DRS_DESTBLEND, dst_);
        d_->SetTextureStageState(0, D3DTSS_COLOROP, op0_);
        d_->SetTextureStageState(1, D3DTSS_COLOROP, op1_);
        d_->SetRenderState(D3DRS_FOGENABLE, fog_);
        // These three are not saved but forced to fixed values: camera light off, alpha test off,
        // depth writes on. The draws rely on this and only ever switch depth writes off. ZENABLE
        // and ALPHABLENDENABLE are not put back at all, so each draw must set them itself.
        d_->LightEnable(2, FALSE);
        d_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        d_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }

private:
    IDirect3DDevice9* d_;
    DWORD src_ = 0, dst_ = 0, op0_ = 0, op1_ = 0, fog_ = 0;
};

}  // namespace

CD3DEffectDevice::CD3DEffectDevice(IDirect3DDevice9* device, CEffectManager* manager)
    : device_(device), manager_(manager)
{
    // The fallback light is a white directional one. Its direction is only a start value, since
    // SetCameraLight replaces it in the copy it sends to the device.
    std::memset(&thirdLight, 0, sizeof(thirdLight));
    thirdLight.Type = D3DLIGHT_DIRECTIONAL;
    thirdLight.Diffuse.r = thirdLight.Diffuse.g = thirdLight.Diffuse.b = thirdLight.Diffuse.a = 1.0f;
    thirdLight.Ambient = thirdLight.Diffuse;
    thirdLight.Direction.z = 1.0f;
}

void* CD3DEffectDevice::CreateTexture(const void* bytes, size_t size)
{
    IDirect3DTexture9* texture = nullptr;
    // The new texture carries one reference, which the caller gives up through ReleaseTexture.
    if (FAILED(D3DXCreateTextureFromFileInMemory(device_, bytes, static_cast<UINT>(size), &texture)))
        return nullptr;
    return texture;
}

void CD3DEffectDevice::ReleaseTexture(void* texture)
{
    if (texture != nullptr)
        static_cast<IDirect3DTexture9*>(texture)->Release();
}

bool CD3DEffectDevice::LoadMesh(CGameData* archive, EffectMesh* mesh)
{
    CMeshObject* object = new CMeshObject(1);
    object->InitDeviceObjects();
    // A load can succeed and still select no model, which counts as failure too. On failure the
    // object is destroyed here and *mesh stays untouched.
    if (object->LoadFromArchive(archive) < 0 || object->selectedModel == nullptr) {
        object->DeleteDeviceObjects();
        delete object;
        return false;
    }
    // From here the EffectMesh owns the object until ReleaseMesh. Its useState is left for the
    // caller to set.
    mesh->object = object;
    mesh->textureCount = object->textureCount;
    mesh->radius = object->modelRadius;
    return true;
}

void CD3DEffectDevice::ReleaseMesh(EffectMesh* mesh)
{
    CMeshObject* object = static_cast<CMeshObject*>(mesh->object);
    if (object != nullptr) {
        // The device objects have to go before the delete, in this order: invalidate, then delete.
        object->InvalidateDeviceObjects();
        object->DeleteDeviceObjects();
        delete object;
    }
    // Clearing the pointer makes a second release do nothing and lets DrawMesh treat the mesh as
    // missing.
    mesh->object = nullptr;
}

void* CD3DEffectDevice::CreateVertexBuffer(const void* data, size_t bytes)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Direct3D keeps a system memory copy of managed buffers, so they survive a device reset
    // without being filled again.
    if (FAILED(device_->CreateVertexBuffer(static_cast<UINT>(bytes), 0, SHEET_QUAD_FVF, D3DPOOL_MANAGED, &buffer,
                                           nullptr)))
        return nullptr;
    // A buffer that cannot be filled is released at once, so callers never receive one with
    // undefined contents.
    if (!FillVertexBuffer(buffer, data, bytes)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

bool CD3DEffectDevice::FillVertexBuffer(void* buffer, const void* data, size_t bytes)
{
    IDirect3DVertexBuffer9* vb = static_cast<IDirect3DVertexBuffer9*>(buffer);
    void* out = nullptr;
    // The byte count must not exceed the size the buffer was created with. On a failed lock the
    // old contents stay.
    if (FAILED(vb->Lock(0, static_cast<UINT>(bytes), &out, 0)))
        return false;
    std::memcpy(out, data, bytes);
    vb->Unlock();
    return true;
}

void CD3DEffectDevice::ReleaseVertexBuffer(void* buffer)
{
    if (buffer != nullptr)
        static_cast<IDirect3DVertexBuffer9*>(buffer)->Release();
}

bool CD3DEffectDevice::CheckSphere(const Vec3& centre, float radius)
{
    // Without a hooked test every sphere counts as visible, so nothing is culled.
    return checkSphere == nullptr || checkSphere(centre, radius);
}

// Puts a light that shines along the view direction into light slot 2. It stays enabled until a
// StateSaver is destroyed, so callers need a live StateSaver around this call.
void CD3DEffectDevice::SetCameraLight()
{
    static_assert(sizeof(D3DLIGHT9) == sizeof(manager_->scratchLight), "scratch light holds one light record");
    // A scene whose lights are not set up yet holds a zeroed record (no light type).
    const bool sceneLit = sceneThirdLight != nullptr && sceneThirdLight->Type != 0;
    // The light is taken by value, so turning it towards the view changes neither the scene's
    // record nor the fallback.
    D3DLIGHT9 light = sceneLit ? *sceneThirdLight : thirdLight;
    const Vec3& view = g_effectContext.camera.view;
    light.Direction = D3DXVECTOR3(view.x, view.y, view.z);
    std::memcpy(manager_->scratchLight, &light, sizeof light);
    device_->SetLight(2, reinterpret_cast<const D3DLIGHT9*>(manager_->scratchLight));
    device_->LightEnable(2, TRUE);
}

void CD3DEffectDevice::DrawMeshEffect(CMeshEffect* mesh, int translucent, int alpha)
{
    DrawMesh(mesh, translucent, alpha, nullptr);
}

void CD3DEffectDevice::DrawParticleMesh(CMeshEffect* child, CParticle* particle)
{
    // Passing translucent 0 makes the definition's own colour alpha count alone; the 255 has no
    // effect then.
    if (child != nullptr)
        DrawMesh(child, 0, 255, particle);
}

// Shared path for single mesh effects and mesh particles; particle is null for the former and
// otherwise takes part in the world matrix. It sets the render states first, then looks up the
// cached mesh, loads the instance's pose, material and texture into it, and renders. Whatever it
// changes outside the StateSaver's reach has to be undone by hand.
void CD3DEffectDevice::DrawMesh(CMeshEffect* instance, int translucent, int alpha, const CParticle* particle)
{
    const MeshEffectDefinition& d = instance->definition;
    if (d.name[0] == '\0')
        return;
    StateSaver saved(device_);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, d.alphaTest ? TRUE : FALSE);
    if (d.alphaTest) {
        device_->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(d.alphaRef));
        // Pixels whose alpha is at least alphaRef are kept.
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(d.depthTest));
    if (!d.depthWrite)
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, d.alphaBlend ? TRUE : FALSE);
    if (d.alphaBlend) {
        // With ONE/ONE the effect is added to the picture, and fog would add its own colour on
        // top, so distant effects would show as fog-coloured shapes. The StateSaver brings fog
        // back.
        if (d.sourceBlend == D3DBLEND_ONE && d.destBlend == D3DBLEND_ONE)
            device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(d.sourceBlend));
        device_->SetRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(d.destBlend));
    }
    device_->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(d.colourOp0));
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // A translucent draw gets the unit's alpha in one of two ways: through the hook, if it is set,
    // or multiplied into the material below. Using both would apply the factor twice.
    const bool frameworkAlpha = translucent && translucentStates != nullptr;
    if (frameworkAlpha)
        translucentStates(alpha);

    const Mat4 world = MeshEffectWorld(*instance, g_effectContext.camera, particle);
    if (!d.noCameraLight)
        SetCameraLight();
    EffectMesh* mesh = manager_->GetMesh(d.meshName);
    if (mesh == nullptr || mesh->object == nullptr) {
        // The StateSaver does not cover the alpha stage states, so this way out has to reset them
        // just as the end of the method does.
        if (frameworkAlpha) {
            device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        }
        return;
    }
    // The object comes from the cache and is shared by all effects with this mesh name. Its pose,
    // texture index, material and matrix may be left over from another instance and must be set
    // before each render.
    CMeshObject* object = static_cast<CMeshObject*>(mesh->object);
    if (d.animationMode == 0 || d.animationMode == 2)
        object->SetAnimationTime(instance->animationTime);
    // Mode 0 animates by time only and stays on texture index 1.
    if (d.animationMode == 0)
        object->defaultTextureIndex = 1;
    // Texture indices start at 1 here while frames start at 0, so frame 3 selects index 4. Mode 2
    // comes through here as well as through the animation time above.
    if (d.animationMode == 1 || d.animationMode == 2)
        object->defaultTextureIndex = static_cast<uint8_t>(instance->frame + 1);
    // Without the hook, the unit's alpha scales the material: a colour alpha of 0.5 and a unit
    // alpha of 128 give 0.5 x 128 / 255, about 0.25.
    InitMaterial(object->material, d.colour[0], d.colour[1], d.colour[2],
                 translucent && !frameworkAlpha ? d.colour[3] * float(alpha) / 255.0f : d.colour[3]);
    object->worldMatrix = ToD3D(world);
    // Without depth test, while the late walk asks for it, a map object between the eye
    // and the effect hides it again: the depth test comes back on for this draw.
    if (!d.depthTest && manager_->occlusionTest && mapObjectRay != nullptr) {
        Mat4 pick;
        float distance = 0.0f;
        const Vec3 at(world.m[3][0], world.m[3][1], world.m[3][2]);
        if (OcclusionRay(g_effectContext.camera, at, &pick, &distance)) {
            const Vec3& eye = g_effectContext.camera.eye;
            const float hit = mapObjectRay(ToD3D(pick), D3DXVECTOR3(eye.x, eye.y, eye.z));
            // A hit at 30 in front of an effect at 50 switches the depth test on; a hit at 80 lies
            // behind the effect and leaves it off. If no ray can be built, the definition's
            // setting stands.
            device_->SetRenderState(D3DRS_ZENABLE, hit >= distance ? FALSE : TRUE);
        }
    }
    IDirect3DTexture9* previous = nullptr;
    bool swapped = false;
    // The record's override wins over the instance's own texture name. The swap returns the
    // texture it replaced, which must go back after the render because the mesh is shared.
    if (void* texture = OverrideTextureOf(instance->record)) {
        previous = object->SwapTexture(static_cast<IDirect3DTexture9*>(texture), 0);
        swapped = true;
    } else if (instance->textureName[0] != '\0') {
        const int slot = manager_->GetSpriteTexture(instance->textureName);
        // A name without a usable texture leaves the mesh's own texture in place.
        if (void* texture = manager_->UseTexture(slot)) {
            previous = object->SwapTexture(static_cast<IDirect3DTexture9*>(texture), 0);
            swapped = true;
        }
    }
    // The second stage reuses texture coordinate set 0, so both layers lie on the surface the same
    // way, and combines its texture with the result of stage 0.
    if (d.secondStage) {
        device_->SetTextureStageState(1, D3DTSS_COLOROP, static_cast<DWORD>(d.colourOp1));
        device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    // An effect without a record counts as slot 0 and is drawn in the world only.
    RenderMeshBySlot(object, instance->record != nullptr ? instance->record->cockpitSlot : 0, d.secondStage ? 1 : 0);
    if (swapped)
        object->SwapTexture(previous, 0);
    if (frameworkAlpha) {
        // The unit's alpha factor stays with this draw only.
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    // Reached only after a render, so a mesh that was fetched but not drawn keeps state 2.
    if (mesh->useState == 2)
        mesh->useState = 3;
}

// Chooses where a mesh appears. Slot 0 is drawn in the world in every view. Any other slot is
// drawn there only outside first person and character mode, and a positive slot also goes to the
// cockpit overlay while that is shown. So both draws can happen in one call.
void CD3DEffectDevice::RenderMeshBySlot(CMeshObject* object, int32_t cockpitSlot, int secondStage)
{
    const bool characterMode = cockpit.characterMode != nullptr && cockpit.characterMode();
    if (cockpitSlot == 0 || (!characterMode && !g_effectContext.camera.firstPerson))
        object->RenderModel(secondStage, 0);
    if (cockpitSlot < 1 || cockpit.overlayShown == nullptr || !cockpit.overlayShown())
        return;
    // The cockpit overlay works in screen space: view and projection are identity there.
    D3DXMATRIX view, projection;
    device_->GetTransform(D3DTS_VIEW, &view);
    device_->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &identity);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Slots 1 to 4 are handed to the overlay as indices 0 to 3; slot 3, for example, becomes index
    // 2. Higher slots are rendered here with the cockpit's matrix and are skipped when there is
    // none.
    if (cockpitSlot <= 4) {
        if (cockpit.addEffectSlot != nullptr)
            cockpit.addEffectSlot(cockpitSlot - 1, object);
    } else {
        D3DXMATRIX matrix;
        if (cockpit.cockpitMatrix != nullptr && cockpit.cockpitMatrix(&matrix)) {
            // This overwrites the effect's world matrix in the shared object; DrawMesh sets it
            // anew before the next render.
            object->worldMatrix = matrix;
            object->RenderModel(secondStage, 0);
        }
    }
    // Later world draws need the real view and projection back. Lighting returns to on, as
    // DrawMesh had set it, because the StateSaver does not cover it.
    device_->SetTransform(D3DTS_VIEW, &view);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// Draws one sheet quad with the first texture and, if a second is named, the same quad again on
// top with its own blend states. Geometry, matrix, material and light are set once and serve both
// layers.
void CD3DEffectDevice::DrawSprite(CSpriteEffect* sprite)
{
    const SpriteEffectDefinition& d = sprite->definition;
    // Layout and frame together pick a ready-made quad, so stepping the frame changes the vertex
    // buffer and not the texture.
    const int quadIndex = SheetQuadIndex(d.layout, sprite->frame);
    void* quad = manager_->SheetQuad(quadIndex);
    if (quad == nullptr)
        return;  // a layout outside 0..4 draws nothing
    StateSaver saved(device_);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(d.depthTest));
    if (!d.depthWrite)
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, d.alphaBlend1 ? TRUE : FALSE);
    if (d.alphaBlend1) {
        device_->SetRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(d.sourceBlend1));
        device_->SetRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(d.destBlend1));
        device_->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(d.colourOp1));
    }
    device_->SetFVF(SHEET_QUAD_FVF);
    SetCameraLight();
    const Mat4 world = SpriteEffectWorld(*sprite, g_effectContext.camera);
    const D3DXMATRIX w = ToD3D(world);
    device_->SetTransform(D3DTS_WORLD, &w);
    D3DMATERIAL9 material;
    InitMaterial(material, d.colour[0], d.colour[1], d.colour[2], d.colour[3]);
    device_->SetMaterial(&material);
    device_->SetStreamSource(0, static_cast<IDirect3DVertexBuffer9*>(quad), 0, sizeof(SheetQuadVertex));
    void* override = OverrideTextureOf(sprite->record);
    // An override replaces the texture of both layers, and the cache is then not asked for either.
    device_->SetTexture(0, static_cast<IDirect3DTexture9*>(
                               override != nullptr ? override : manager_->UseTexture(manager_->GetSpriteTexture(d.texture1))));
    // A strip of two triangles uses the quad's four vertices.
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (d.texture2[0] != '\0') {
        // The first layer's blend states are still active here, so the second layer sets all of
        // its own, even when it does not blend.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, d.alphaBlend2 ? TRUE : FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(d.sourceBlend2));
        device_->SetRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(d.destBlend2));
        device_->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(d.colourOp2));
        device_->SetTexture(0, static_cast<IDirect3DTexture9*>(
                                   override != nullptr ? override
                                                       : manager_->UseTexture(manager_->GetSpriteTexture(d.texture2))));
        device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    // The device holds a reference to a bound texture; unbinding gives it up, so a texture the
    // cache releases can really be freed.
    device_->SetTexture(0, nullptr);
}

// Sets what all billboards of one system share, so that a loop over particles changes only
// material, matrix and texture. The caller must hold a StateSaver and have checked that
// SheetQuad(0) exists.
void CD3DEffectDevice::SetBillboardStates(CParticleSystem* system)
{
    const ParticleEffectDefinition& d = system->definition;
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetFVF(SHEET_QUAD_FVF);
    device_->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(d.depthTest));
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(d.sourceBlend));
    device_->SetRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(d.destBlend));
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetStreamSource(0, static_cast<IDirect3DVertexBuffer9*>(manager_->SheetQuad(0)), 0, sizeof(SheetQuadVertex));
    SetCameraLight();
}

// Draws one particle and returns the texture slot now bound, which the caller passes back in for
// the next one. A lastSlot of -1 means that nothing is bound yet. For particles with slots 4, 4
// and 7, only the first and third bind a texture.
int CD3DEffectDevice::DrawParticleBillboard(CParticleSystem* system, CParticle* p, int lastSlot)
{
    D3DMATERIAL9 material;
    InitMaterial(material, p->colour[0], p->colour[1], p->colour[2], p->colour[3]);
    device_->SetMaterial(&material);
    const Mat4 world = ParticleBillboardWorld(*p, system->record != nullptr, g_effectContext.camera);
    const D3DXMATRIX w = ToD3D(world);
    device_->SetTransform(D3DTS_WORLD, &w);
    int slot = lastSlot;
    // The override belongs to the system's record and so applies to all its particles; lastSlot is
    // passed through unchanged.
    if (void* override = OverrideTextureOf(system->record)) {
        device_->SetTexture(0, static_cast<IDirect3DTexture9*>(override));
    } else if (!(lastSlot >= 0 && system->definition.childCount == 1)) {
        const char* name = p->ChildName();
        // A particle without a name gets slot -1. If nothing was bound before, this equals
        // lastSlot and the particle is drawn untextured.
        slot = name != nullptr ? manager_->GetSpriteTexture(name) : -1;
        if (slot != lastSlot)
            device_->SetTexture(0, static_cast<IDirect3DTexture9*>(manager_->UseTexture(slot)));
    }
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    return slot;
}

void CD3DEffectDevice::DrawParticleSystem(CParticleSystem* system)
{
    // Mesh particles go through DrawMesh one by one, each saving and restoring the states itself.
    if (system->definition.particleKind == 0) {
        for (CParticle* p : system->particles)
            DrawParticleMesh(p->meshChild, p);
        return;
    }
    if (system->definition.particleKind != 1 || manager_->SheetQuad(0) == nullptr)
        return;
    StateSaver saved(device_);
    SetBillboardStates(system);
    // Must match the starting slot of -1, which tells DrawParticleBillboard that no texture is
    // bound.
    device_->SetTexture(0, nullptr);
    int slot = -1;
    // Each result feeds the next call, so neighbouring particles with the same texture share one
    // binding.
    for (CParticle* p : system->particles)
        slot = DrawParticleBillboard(system, p, slot);
    device_->SetTexture(0, nullptr);
}

void CD3DEffectDevice::DrawDeferredBillboard(CParticleSystem* system, CParticle* particle)
{
    if (manager_->SheetQuad(0) == nullptr)
        return;
    StateSaver saved(device_);
    SetBillboardStates(system);
    if (!system->definition.depthWrite)
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetTexture(0, nullptr);
    // Deferred particles of different systems may follow one another, so no binding is carried
    // over; -1 makes each call look up its own texture.
    DrawParticleBillboard(system, particle, -1);
    device_->SetTexture(0, nullptr);
}

void CD3DEffectDevice::DrawTrail(CTrailEffect* trail)
{
    // Slots may be empty in any position, so the whole array is walked.
    for (CTrailSegment* s : trail->slots)
        if (s != nullptr)
            DrawTrailSegment(s);
}

// Draws one segment by itself, for DrawTrail as well as for the deferred list. Texture and states
// come from the owning trail, so a segment without a trail, or whose trail has no live segments,
// is skipped.
void CD3DEffectDevice::DrawTrailSegment(CTrailSegment* segment)
{
    CTrailEffect* trail = segment->trail;
    if (trail == nullptr || trail->liveCount == 0 || segment->buffer == nullptr)
        return;
    const TrailEffectDefinition& d = trail->definition;
    const int slot = manager_->GetSpriteTexture(trail->CurrentTextureName());
    StateSaver saved(device_);
    device_->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(d.depthTest));
    if (!d.depthWrite)
        device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, d.alphaBlend ? TRUE : FALSE);
    device_->SetRenderState(D3DRS_SRCBLEND, static_cast<DWORD>(d.sourceBlend));
    device_->SetRenderState(D3DRS_DESTBLEND, static_cast<DWORD>(d.destBlend));
    device_->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(d.colourOp));
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The identity matrix means the segment's vertices must already be in world coordinates.
    const D3DXMATRIX identity = ToD3D(MatIdentity());
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetFVF(SHEET_QUAD_FVF);
    void* override = OverrideTextureOf(trail->record);
    device_->SetTexture(0, static_cast<IDirect3DTexture9*>(override != nullptr ? override : manager_->UseTexture(slot)));
    D3DMATERIAL9 white;
    InitMaterial(white, 1.0f, 1.0f, 1.0f, 1.0f);
    device_->SetMaterial(&white);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetStreamSource(0, static_cast<IDirect3DVertexBuffer9*>(segment->buffer), 0, sizeof(SheetQuadVertex));
    // A strip of 32 triangles reads 34 vertices, so the segment's buffer must hold at least that
    // many.
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 32);
    device_->SetTexture(0, nullptr);
    // Lighting is not among the saved states, so it is switched back on by hand.
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// Translates the grid's answer into the numbers of the groundBelow hook. A missing terrain map
// counts as outside the map, and *y is written only on a hit, so callers must check for 1 before
// reading it.
int EffectGroundOnTerrain(const Vec3& p, float* y)
{
    if (g_pTerrainMap == nullptr)
        return -1;
    float height = 0.0f;
    switch (GroundOnGrid(g_pTerrainMap->Grid(), p.x, p.y, p.z, &height, nullptr)) {
    case GroundHit::Hit:
        *y = height;
        return 1;
    case GroundHit::Missed:
        return 0;
    default:
        return -1;
    }
}

bool EffectSphereInViewFrustum(const Vec3& c, float radius)
{
    // Before a frustum exists everything counts as visible.
    return g_pViewFrustum == nullptr || g_pViewFrustum->CheckSphere(c.x, c.y, c.z, radius);
}

// Copies the frame's values into the shared context. It leaves the own craft, weapon mode, aim
// point and hooks alone, so these have to be set elsewhere.
void UpdateEffectFrame(const CViewCamera* camera, int firstPerson, int gameState, float elapsed,
                       float framesPerSecond, int graphicsLevel, int effectReduction, int backBufferWidth)
{
    EffectContext& ctx = g_effectContext;
    ctx.gameState = gameState;
    ctx.elapsed = elapsed;
    ctx.framesPerSecond = framesPerSecond;
    ctx.graphicsLevel = graphicsLevel;
    ctx.effectReduction = effectReduction;
    ctx.backBufferWidth = backBufferWidth;
    // Without a camera the previous one stays in force, including its first-person flag.
    if (camera != nullptr) {
        EffectCamera& cam = ctx.camera;
        cam.eye = Vec3(camera->eye.x, camera->eye.y, camera->eye.z);
        cam.view = Vec3Normalize(Vec3(camera->direction.x, camera->direction.y, camera->direction.z), cam.view);
        cam.cross = Vec3Normalize(Vec3(camera->cross.x, camera->cross.y, camera->cross.z), cam.cross);
        cam.up = Vec3Normalize(Vec3(camera->up.x, camera->up.y, camera->up.z), cam.up);
        // The matrices are copied as raw bytes, so the camera's must have the same layout as Mat4:
        // 4 x 4 floats, row by row.
        std::memcpy(&cam.viewMatrix, &camera->view, sizeof(cam.viewMatrix));
        std::memcpy(&cam.billboard, &camera->billboard, sizeof(cam.billboard));
        cam.firstPerson = firstPerson;
    }
}
