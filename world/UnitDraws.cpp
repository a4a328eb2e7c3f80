// The unit and monster draws of the application's unit cache and the scene's monster
// cache: the render states each kind of unit is drawn with, then the shared model with
// the unit's own time and matrix.
#include "world/MonsterMeshCache.h"
#include "world/UnitMeshCache.h"

#include "core/app/GameApp.h"
#include "units/PlayerShip.h"
#include "world/MeshObject.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

namespace {

// Passes pixels with alpha of 1 or more, so only fully clear ones are dropped.
void AlphaTestFromOne(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

// Changes nothing unless the unit is fading. The callers switch blending off first, since doing it
// afterwards could undo the fade.
void FadeStates(const UnitDrawRecord& unit)
{
    if (unit.fading != 0 && g_pGameApp != nullptr)
        g_pGameApp->SetAlphaBlendStates(unit.alpha);
}

}  // namespace

// The mesh is shared by the units with this model number, so the time, matrix and texture index
// are written just before each draw. An unknown type returns before the lookup and so queues no
// model.
void CUnitMeshCache::RenderUnit(const UnitDrawRecord& unit, int32_t variant)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || unit.objectType < 0 || unit.objectType > 2)
        return;
    CMeshObject* mesh = FindMesh(unit.modelNumber);
    if (mesh == nullptr)
        return;
    int mode = 0;
    if (unit.objectType == 1) {
        // Without a scene, light 0 is still enabled, with whatever values the device holds for it.
        if (g_pScene != nullptr)
            device->SetLight(0, &g_pScene->lights[0]);
        device->LightEnable(0, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        device->LightEnable(2, FALSE);
        device->LightEnable(3, FALSE);
        const uint16_t map = g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
        device->SetRenderState(D3DRS_FOGENABLE, MapFogEnabled(map, GameMaps()) != 0);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        FadeStates(unit);
        mesh->variantIndex = uint32_t(variant);
        // Comes after the fade states, so this alpha test replaces any test they set; type 2 takes
        // the two in the other order.
        AlphaTestFromOne(device);
        mode = 1;
    } else if (unit.objectType == 2) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        AlphaTestFromOne(device);
        FadeStates(unit);
        mesh->variantIndex = uint32_t(variant);
        mode = 2;
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        FadeStates(unit);
    }
    mesh->SetAnimationTime(unit.animationTime);
    mesh->worldMatrix = unit.world;
    mesh->defaultTextureIndex = 1;
    mesh->RenderModel(0, mode);
    // Only specular is switched off again; this method leaves the lights, fog and depth test as
    // set above.
    if (unit.objectType == 1)
        device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
}

void CMonsterMeshCache::RenderMonster(const MonsterDrawRecord& monster)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || monster.modelNumber <= 0)
        return;
    CMeshObject* mesh = FindMesh(monster.modelNumber);
    if (mesh == nullptr)
        return;
    // Kinds 8 to 10 skip the additive look: kind 9 in state 3 is drawn by its translucent flag,
    // while kind 1 in state 3 is additive even with that flag set.
    const bool quietKind = monster.kindWord == 8 || monster.kindWord == 9 || monster.kindWord == 10;
    const bool fadingState = monster.state == 2 || monster.state == 3 || monster.state == 7 || monster.state == 8;
    if (!quietKind && fadingState) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    } else if (monster.translucent != 0) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // Drops pixels with alpha 0 to 7 of 255, which would hardly show but could still write
        // depth.
        device->SetRenderState(D3DRS_ALPHAREF, 8);
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
    mesh->SetAnimationTime(monster.animationTime);
    mesh->worldMatrix = monster.world;
    mesh->kind = 0;
    mesh->defaultTextureIndex = monster.textureNumber;
    if (monster.highlight == 0) {
        mesh->RenderModel(0, 0);
        return;
    }
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = D3DCOLORVALUE{1.0f, 0.2f, 0.2f, 1.0f};
    light.Ambient = D3DCOLORVALUE{0.2f, 0.2f, 0.2f, 1.0f};
    // The light sits behind the monster, against its direction. With size 10 and a direction of
    // length 1 it is 12 units back and reaches 25; with only the linear term set, its strength at
    // 12 units is 1 / (0.1 x 12), about 0.83.
    const D3DXVECTOR3 at = monster.position - monster.direction * (monster.size * 1.2f);
    light.Position = D3DVECTOR{at.x, at.y, at.z};
    light.Range = monster.size * 2.5f;
    light.Attenuation1 = 0.1f;
    device->SetLight(2, &light);
    device->LightEnable(2, TRUE);
    mesh->RenderModel(0, 0);
    // Light 2 is lit for this one draw; left on, it would tint the next lit models red.
    device->LightEnable(2, FALSE);
}
