#include "world/SkyDome.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/GameRules.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <cstdio>
#include <memory>
#include <string>

CSkyDome::CSkyDome() : CMeshObject(0)
{
    D3DXMatrixIdentity(&domeMatrix);
}

CSkyDome::~CSkyDome()
{
    for (int i = 0; i < 4; ++i) {
        delete *Layer(i);
        *Layer(i) = nullptr;
    }
}

CMeshObject** CSkyDome::Layer(int i)
{
    switch (i) {
    case 0: return &daySky;
    case 1: return &nightSky;
    case 2: return &dayClouds;
    default: return &nightClouds;
    }
}

std::string CSkyDome::LayerPath(int layer, const char* mapName)
{
    static const char* const kPatterns[4] = {"%s.sky", "%sn.sky", "%s.cld", "%sn.cld"};
    char name[64];
    std::snprintf(name, sizeof name, kPatterns[layer & 3], mapName);
    char path[300] = {};
    if (g_pGameApp)
        g_pGameApp->LoadResourcePath(path, sizeof path, 2, name);
    if (!path[0])
        std::snprintf(path, sizeof path, ".\\Res-Map\\%s", name);
    return path;
}

int32_t CSkyDome::InitDeviceObjects()
{
    // The map name: the key of the terrain map's list record, read bounded.
    char mapName[16] = {};
    if (g_pTerrainMap)
        CopyBoundedName(mapName, sizeof mapName, g_pTerrainMap->mapRecord.key, sizeof g_pTerrainMap->mapRecord.key);
    for (int i = 0; i < 4; ++i) {
        auto archive = std::make_unique<CGameData>();
        CMeshObject* layer = new CMeshObject(0);
        layer->InitDeviceObjects();
        if (mapName[0] && archive->SetFile(LayerPath(i, mapName).c_str(), 0, nullptr, 0, 1) == 1) {
            layer->LoadFromArchive(archive.get());
            *Layer(i) = layer;
        } else {
            delete layer;
            *Layer(i) = nullptr;
        }
    }
    return 0;
}

int32_t CSkyDome::RestoreDeviceObjects()
{
    for (int i = 0; i < 4; ++i)
        if (*Layer(i))
            (*Layer(i))->RestoreDeviceObjects();
    return 0;
}

int32_t CSkyDome::InvalidateDeviceObjects()
{
    for (int i = 0; i < 4; ++i)
        if (*Layer(i))
            (*Layer(i))->InvalidateDeviceObjects();
    return 0;
}

int32_t CSkyDome::DeleteDeviceObjects()
{
    for (int i = 0; i < 4; ++i)
        if (CMeshObject* layer = *Layer(i)) {
            layer->DeleteDeviceObjects();
            delete layer;
            *Layer(i) = nullptr;
        }
    return 0;
}

void CSkyDome::Draw()
{
    if (!g_pD3DDevice || !g_pScene)
        return;
    g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, 0);
    DrawLayers();
}

// The sky lies behind everything: with every one of its pixels at the far end of the depth
// range and the depth test on, it lands only where the cleared depth is still untouched, so
// pixels the opaque ground and objects already cover cost the rasteriser nothing. The
// layers blend among themselves exactly as when drawn first (depth writes are off, so each
// layer still meets the one below it), and the pixels that stay free are the same ones.
void CSkyDome::DrawBehindWorld()
{
    IDirect3DDevice9* dev = g_pD3DDevice;
    if (!dev || !g_pScene)
        return;
    D3DVIEWPORT9 viewport{};
    if (FAILED(dev->GetViewport(&viewport))) {
        // The whole render target, as the device sets it after a reset.
        IDirect3DSurface9* target = nullptr;
        D3DSURFACE_DESC desc{};
        if (FAILED(dev->GetRenderTarget(0, &target)) || target == nullptr)
            return;
        target->GetDesc(&desc);
        target->Release();
        viewport = D3DVIEWPORT9{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    }
    D3DVIEWPORT9 pinned = viewport;
    pinned.MinZ = 1.0f;
    pinned.MaxZ = 1.0f;
    dev->SetViewport(&pinned);
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // What the first layer meets when the sky is drawn first: no blending, no alpha test.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    DrawLayers();
    dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    dev->SetViewport(&viewport);
}

void CSkyDome::DrawLayers()
{
    IDirect3DDevice9* dev = g_pD3DDevice;
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);

    // Scaled with the view distance, turned -90 degrees about y, centred on the eye.
    const float s = g_pScene->viewDistance * 0.007518797f;
    D3DXMATRIX scale, look, turn;
    D3DXMatrixScaling(&scale, s, s, s);
    const D3DXVECTOR3 origin(0, 0, 0), ahead(1, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtRH(&look, &origin, &ahead, &up);
    D3DXMatrixInverse(&turn, nullptr, &look);
    domeMatrix = scale * turn;
    D3DXVECTOR3 eye(0, 0, 0);
    if (g_pGameCamera) {
        eye = g_pGameCamera->view.eye;
    } else {
        // Without the game camera (the character screens), the eye of the device's view.
        D3DXMATRIX view, inverseView;
        dev->GetTransform(D3DTS_VIEW, &view);
        if (D3DXMatrixInverse(&inverseView, nullptr, &view))
            eye = D3DXVECTOR3(inverseView._41, inverseView._42, inverseView._43);
    }
    domeMatrix._41 = eye.x;
    domeMatrix._42 = eye.y;
    domeMatrix._43 = eye.z;

    D3DLIGHT9 light = g_pScene->lights[0];
    light.Direction = D3DXVECTOR3(0, 1, 0);
    dev->SetLight(0, &light);
    const int fog = g_pPlayerShip ? MapFogEnabled(g_pPlayerShip->mapIndex, GameMaps()) : 0;
    dev->SetRenderState(D3DRS_FOGENABLE, fog ? TRUE : FALSE);
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    dev->SetRenderState(D3DRS_FOGCOLOR, g_pScene->fogColour);

    const float d = g_pScene->dayBlend;
    auto drawLayer = [&](CMeshObject* layer, float time) {
        layer->SetAnimationTime(time);
        layer->worldMatrix = domeMatrix;
        layer->RenderModel(0, 0);
    };
    if (daySky && d != 0.0f)
        drawLayer(daySky, 0.0f);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    if (nightSky && d != 1.0f) {
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, (DWORD)(int)(d * 255.0f) << 24);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
        drawLayer(nightSky, 0.0f);
    }
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    cloudTime += g_pGameApp ? g_pGameApp->elapsedTime : 0.0f;
    auto drawClouds = [&](CMeshObject* layer, float fadeAlpha) {
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, (DWORD)(int)(fadeAlpha * 255.0f) << 24);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SUBTRACT);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        drawLayer(layer, cloudTime);
    };
    if (dayClouds && d != 0.0f)
        drawClouds(dayClouds, 1.0f - d);
    if (nightClouds && d != 1.0f)
        drawClouds(nightClouds, d);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}
