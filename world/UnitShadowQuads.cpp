// The mesh caches' quad draws: a unit's ground quad textured with the last texture of its
// model (the model archive's last entry, the unit's shadow picture), identity world
// transform, one strip of two triangles. A model that is not loaded draws no quad and is
// not queued: the unit's own draw asks for it.
#include "world/UnitShadowQuads.h"

#include "core/app/GameApp.h"
#include "world/AvatarMeshCache.h"
#include "world/MeshObject.h"
#include "world/MonsterMeshCache.h"
#include "world/UnitMeshCache.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstring>

namespace {

// The loaded mesh of a number without loading or queueing it.
CMeshObject* LoadedMesh(const CNumberedMeshCache& cache, int32_t number)
{
    const auto found = cache.models.find(number);
    return found != cache.models.end() ? found->second : nullptr;
}

// The quad over what is already drawn: blended by the picture's alpha, unlit, depth-tested
// but not written and pulled a little towards the eye, so the ground it lies on does not
// cut through it. The states it changes are put back.
void DrawQuad(CMeshObject* mesh, IDirect3DVertexBuffer9* quad)
{
    if (mesh == nullptr || quad == nullptr || mesh->device == nullptr || mesh->textures == nullptr ||
        mesh->textureCount == 0)
        return;
    IDirect3DDevice9* device = mesh->device;
    DWORD lighting = 0, blend = 0, source = 0, destination = 0, zwrite = 0, cull = 0, bias = 0, alphaTest = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &destination);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->GetRenderState(D3DRS_DEPTHBIAS, &bias);
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);

    const float pull = -0.0002f;
    DWORD pullBits = 0;
    std::memcpy(&pullBits, &pull, sizeof pullBits);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_DEPTHBIAS, pullBits);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    device->SetTexture(0, mesh->textures[mesh->textureCount - 1]);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetFVF(kUnitQuadFvf);
    device->SetStreamSource(0, quad, 0, sizeof(UnitQuadVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetTexture(0, nullptr);

    device->SetRenderState(D3DRS_LIGHTING, lighting);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
    device->SetRenderState(D3DRS_ZWRITEENABLE, zwrite);
    device->SetRenderState(D3DRS_CULLMODE, cull);
    device->SetRenderState(D3DRS_DEPTHBIAS, bias);
}

// Craft and monster quads lie on the ground: only while the unit's probe found ground,
// never in the hold states 7 and 8.
bool GroundQuadShown(const UnitQuadRecord& unit)
{
    return unit.onGround != 0 && unit.state != 7 && unit.state != 8;
}

}  // namespace

IDirect3DVertexBuffer9* CreateUnitQuadBuffer(IDirect3DDevice9* device)
{
    if (device == nullptr)
        return nullptr;
    IDirect3DVertexBuffer9* quad = nullptr;
    if (FAILED(device->CreateVertexBuffer(4 * sizeof(UnitQuadVertex), 0, kUnitQuadFvf, D3DPOOL_MANAGED, &quad,
                                          nullptr)))
        return nullptr;
    void* bytes = nullptr;
    if (FAILED(quad->Lock(0, 0, &bytes, 0)) || bytes == nullptr) {
        quad->Release();
        return nullptr;
    }
    static const float kTexture[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    UnitQuadVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = UnitQuadVertex{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, kTexture[i][0], kTexture[i][1]};
    std::memcpy(bytes, vertices, sizeof vertices);
    quad->Unlock();
    return quad;
}

bool WriteUnitQuadCorners(IDirect3DVertexBuffer9* quad, const float corners[4][3])
{
    if (quad == nullptr)
        return false;
    void* bytes = nullptr;
    if (FAILED(quad->Lock(0, 0, &bytes, 0)) || bytes == nullptr)
        return false;
    UnitQuadVertex vertices[4];
    std::memcpy(vertices, bytes, sizeof vertices);
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = corners[i][0];
        vertices[i].y = corners[i][1];
        vertices[i].z = corners[i][2];
    }
    std::memcpy(bytes, vertices, sizeof vertices);
    quad->Unlock();
    return true;
}

void CUnitMeshCache::DrawUnitQuad(const UnitQuadRecord& unit)
{
    if (GroundQuadShown(unit))
        DrawQuad(LoadedMesh(*this, unit.modelNumber), unit.quad);
}

void CMonsterMeshCache::DrawMonsterQuad(const UnitQuadRecord& monster)
{
    if (monster.modelNumber > 0 && GroundQuadShown(monster))
        DrawQuad(LoadedMesh(*this, monster.modelNumber), monster.quad);
}

void CAvatarMeshCache::DrawUnitQuad(const UnitQuadRecord& unit)
{
    DrawQuad(LoadedMesh(*this, unit.modelNumber), unit.quad);
}

void CAvatarMeshCache::DrawPlayerAvatarQuad(const UnitQuadRecord& avatar)
{
    DrawQuad(LoadedMesh(*this, avatar.modelNumber), avatar.quad);
}

CUnitShadowQuad::~CUnitShadowQuad() { Release(); }

void CUnitShadowQuad::Release()
{
    if (buffer_ != nullptr)
        buffer_->Release();
    buffer_ = nullptr;
    device_ = nullptr;
}

int32_t CUnitShadowQuad::RestoreDeviceObjects()
{
    if (buffer_ != nullptr && device_ == g_pD3DDevice)
        return 0;
    Release();
    if (g_pD3DDevice == nullptr)
        return 0;
    buffer_ = CreateUnitQuadBuffer(g_pD3DDevice);
    if (buffer_ == nullptr) {
        if (g_pGameApp != nullptr)
            g_pGameApp->FatalResourceError(5);
        return E_FAIL;
    }
    device_ = g_pD3DDevice;
    return 0;
}

int32_t CUnitShadowQuad::InvalidateDeviceObjects()
{
    Release();
    return 0;
}

int32_t CUnitShadowQuad::DeleteDeviceObjects()
{
    Release();
    return 0;
}

bool CUnitShadowQuad::WriteCorners(const float corners[4][3])
{
    IDirect3DVertexBuffer9* quad = Buffer();
    return quad != nullptr && WriteUnitQuadCorners(quad, corners);
}

IDirect3DVertexBuffer9* CUnitShadowQuad::Buffer() const
{
    return device_ == g_pD3DDevice ? buffer_ : nullptr;
}
