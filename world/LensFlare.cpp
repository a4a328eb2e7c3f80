/*
 * Loads flare images, keeps a unit quad and draws it once per sun element with additive blending.
 * InitDeviceObjects fills the texture slots and DeleteDeviceObjects empties them;
 * RestoreDeviceObjects builds the quad and InvalidateDeviceObjects drops it. RenderElements builds
 * a lacking quad itself, but it does not load textures. Each release also nulls its pointer, so
 * the cleanup steps can be repeated, and the destructor runs both.
 */
#include "world/LensFlare.h"

#include "core/services/D3DUtil.h"
#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "world/GameCamera.h"
#include "world/Sun.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <memory>

namespace {
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const int32_t kFail = int32_t(0x80004005);
constexpr const char* kLensPath = ".\\Res-Tex\\lens";
}  // namespace

CLensFlare::~CLensFlare()
{
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

int32_t CLensFlare::InitDeviceObjects()
{
    auto archive = std::make_unique<CGameData>();
    if (archive->SetFile(kLensPath, 0, nullptr, 0, 1) != 1)
        return kFail;
    int slot = 0;
    // An entry without data still uses up its slot, so later images keep the index that the sun's
    // elementTextures refers to.
    for (CGameDataEntry* entry = archive->GetFirstEntry(); entry != nullptr && slot < kTextures;
         entry = archive->GetNextEntry(), ++slot) {
        if (textures[slot] != nullptr) {
            textures[slot]->Release();
            textures[slot] = nullptr;
        }
        if (g_pD3DDevice != nullptr && entry->data != nullptr)
            D3DXCreateTextureFromFileInMemory(g_pD3DDevice, entry->data, entry->size, &textures[slot]);
    }
    return 0;
}

int32_t CLensFlare::RestoreDeviceObjects()
{
    if (quad != nullptr)
        return 0;
    if (g_pD3DDevice == nullptr ||
        FAILED(g_pD3DDevice->CreateVertexBuffer(4 * sizeof(Vertex), 0, kFvf, D3DPOOL_MANAGED, &quad, nullptr)))
        return kFail;
    Vertex* v = nullptr;
    if (FAILED(quad->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) {
        quad->Release();
        quad = nullptr;
        return kFail;
    }
    // Every channel is 0x33, 51 of 255, so a vertex carries a fifth of full intensity.
    const uint32_t colour = 0x33333333;
    // Strip order: bottom left, top left, bottom right, top right. v is 1 at the bottom, which
    // keeps the image upright.
    v[0] = Vertex{-1, -1, 0, colour, 0, 1};
    v[1] = Vertex{-1, 1, 0, colour, 0, 0};
    v[2] = Vertex{1, -1, 0, colour, 1, 1};
    v[3] = Vertex{1, 1, 0, colour, 1, 0};
    quad->Unlock();
    return 0;
}

int32_t CLensFlare::InvalidateDeviceObjects()
{
    if (quad != nullptr) {
        quad->Release();
        quad = nullptr;
    }
    return 0;
}

int32_t CLensFlare::DeleteDeviceObjects()
{
    for (IDirect3DTexture9*& t : textures)
        if (t != nullptr) {
            t->Release();
            t = nullptr;
        }
    return 0;
}

void CLensFlare::RenderElements(const CSun* sun)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || sun == nullptr)
        return;
    if (quad == nullptr && RestoreDeviceObjects() != 0)
        return;
    // Only the material is put back at the end. The render states, texture, stream and world
    // matrix set here stay in effect for whatever is drawn next.
    D3DMATERIAL9 saved;
    device->GetMaterial(&saved);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // ONE and ONE add the flare to the picture, so black texels change nothing and the images need
    // no alpha.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetFVF(kFvf);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    D3DMATERIAL9 material;
    InitMaterial(material, sun->flareBrightness, sun->flareBrightness, sun->flareBrightness, 1.0f);
    device->SetMaterial(&material);
    device->SetStreamSource(0, quad, 0, sizeof(Vertex));
    D3DXMATRIX billboard;
    if (g_pGameCamera != nullptr)
        billboard = g_pGameCamera->view.billboard;
    else
        D3DXMatrixIdentity(&billboard);
    for (int i = 0; i < CSun::kElements; ++i) {
        const int index = sun->elementTextures[i];
        device->SetTexture(0, index >= 0 && index < kTextures ? textures[index] : nullptr);
        D3DXMATRIX scale, world;
        D3DXMatrixScaling(&scale, sun->elementSizes[i], sun->elementSizes[i], sun->elementSizes[i]);
        // Scaling comes before the billboard matrix, and the position then overwrites the
        // translation row, so the size never shifts an element. The quad spans -1 to 1, so size 3
        // gives a side of 6 before the billboard is applied.
        world = scale * billboard;
        world._41 = sun->elementPositions[i].x;
        world._42 = sun->elementPositions[i].y;
        world._43 = sun->elementPositions[i].z;
        device->SetTransform(D3DTS_WORLD, &world);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device->SetMaterial(&saved);
}
