/*
 * Draws one fixed two-vertex line once per particle-root child, so only the world matrix changes
 * between draws. RestoreDeviceObjects fills the vertex buffer, Render reads it and
 * InvalidateDeviceObjects frees it; without a buffer Render returns at once. The matrices come
 * through the worldMatrixOf hook, and while that is unbound nothing is drawn.
 */
#include "world/MarkerLines.h"

#include "core/app/GameApp.h"
#include "world/Scene.h"

CHook<const D3DXMATRIX*(CNodeBase* child)> CMarkerLines::worldMatrixOf{"MarkerLines.worldMatrixOf"};

namespace {
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
const int32_t kFail = int32_t(0x80004005);
}  // namespace

CMarkerLines::~CMarkerLines()
{
    InvalidateDeviceObjects();
}

int32_t CMarkerLines::RestoreDeviceObjects()
{
    // A repeated call keeps the buffer it has; creating another would leak the first.
    if (vertexBuffer != nullptr)
        return 0;
    if (g_pD3DDevice == nullptr ||
        FAILED(g_pD3DDevice->CreateVertexBuffer(2 * sizeof(Vertex), 0, kFvf, D3DPOOL_MANAGED, &vertexBuffer, nullptr)))
        return kFail;
    Vertex* v = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) {
        // Dropping the unfilled buffer keeps Render from drawing it and lets a later call try
        // again.
        vertexBuffer->Release();
        vertexBuffer = nullptr;
        return kFail;
    }
    v[0] = Vertex{0.0f, 35.0f, 0.0f, kTopColour};
    v[1] = Vertex{0.0f, 0.0f, 0.0f, kFootColour};
    vertexBuffer->Unlock();
    return 0;
}

int32_t CMarkerLines::InvalidateDeviceObjects()
{
    if (vertexBuffer != nullptr) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    return 0;
}

void CMarkerLines::Render()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || vertexBuffer == nullptr || g_pScene == nullptr || g_pScene->particleRoot == nullptr)
        return;
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // The foot's alpha 0x99 is 153 / 255 = 0.6, so it blends 60% line with 40% background; the
    // top's alpha 0 leaves the background alone.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(Vertex));
    for (CNodeBase* child = g_pScene->particleRoot->firstChild; child != nullptr; child = child->next) {
        const D3DXMATRIX* world = worldMatrixOf != nullptr ? worldMatrixOf(child) : nullptr;
        if (world == nullptr)
            continue;
        device->SetTransform(D3DTS_WORLD, world);
        device->DrawPrimitive(D3DPT_LINELIST, 0, 1);
    }
}
