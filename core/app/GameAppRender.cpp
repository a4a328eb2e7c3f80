// Frame rendering: the clear and common states, the world or screen of the game state,
// then the overlays every state shares. The whole frame is drawn under the application
// lock, so the map-loading thread never swaps the map in the middle of a frame.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "frontend/CharacterSelectScreen.h"

#include <cstdio>

#include "core/services/GameRules.h"
#include "core/services/ImeCandidateList.h"
#include "core/services/ShaderEffects.h"
#include "core/services/ImeState.h"
#include "core/services/TextTexture.h"
#include "gamedata/ItemStore.h"
#include "frontend/CharacterCreateWindow.h"
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/SplashImage.h"
#include "interface/SystemMessageSink.h"
#include "units/PlayerShip.h"
#include "world/EffectManager.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/SkyDome.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

namespace
{
constexpr uint32_t kAdminRights = 0x180;
constexpr D3DCOLOR kAdminTextColour = 0xDEDEDE;

bool ClearsToBlack(int state)
{
    switch (state)
    {
    case 0: case 1: case 2: case 6: case 10: case 11: case 14:
        return true;
    default:
        return false;
    }
}

}  // namespace

HRESULT CGameApp::Render()
{
    if (!objectsRestored || device == nullptr)
        return S_OK;
    EnterCriticalSection(&lock);

    if (scene != nullptr)
    {
        if (ClearsToBlack(gameState))
            scene->clearColor = 0;
        else if (gameState == 17)
            scene->clearColor = 0x161616;
        clearColor = scene->clearColor;
    }
    else if (ClearsToBlack(gameState))
    {
        clearColor = 0;
    }
    else if (gameState == 17)
    {
        clearColor = 0x161616;
    }
    const DWORD targets = D3DCLEAR_TARGET | (useDepthBuffer ? D3DCLEAR_ZBUFFER : 0);
    device->Clear(0, nullptr, targets, clearColor, 1.0f, 0);
    SetCommonRenderStates();

    if (SUCCEEDED(device->BeginScene()))
    {
        RenderStateScreen();
        RenderWaitMark();
        RenderScreenFade();
        RenderAdminInfo();
        device->EndScene();
    }
    LeaveCriticalSection(&lock);
    return S_OK;
}

void CGameApp::SetCommonRenderStates()
{
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    SetCameraTransforms();
}

void CGameApp::SetCameraTransforms()
{
    if (camera == nullptr)
        return;
    device->SetTransform(D3DTS_VIEW, &camera->view.view);
    device->SetTransform(D3DTS_PROJECTION, &camera->view.projection);
}

void CGameApp::RenderInterfaceRoot()
{
    if (interfaceRoot == nullptr)
        return;
    // The interface's pictures are screen sprites: the world's fog must not tint them. The
    // world's fog state is kept for the next frame.
    DWORD fog = FALSE;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    interfaceRoot->Render();
    RenderImeCandidates();
    device->SetRenderState(D3DRS_FOGENABLE, fog);
}

// The candidate page belongs to the interface window whose text field owns the input
// method and is drawn with it: the creation screen's name (owner 4) and the select
// screen's delete question (owner 5) draw theirs in their own Render; the chat line of the
// in-game interface (owner 0) has it above the screen's bottom edge.
// The boxes opened while a screen without windows of its own shows (the splashes, the
// loading screen) are drawn over it, not kept back until the field.
void CGameApp::RenderScreenBoxes()
{
    if (interfaceRoot == nullptr)
        return;
    DWORD fog = FALSE;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    interfaceRoot->RenderScreenBoxes();
    device->SetRenderState(D3DRS_FOGENABLE, fog);
}

void CGameApp::RenderImeCandidates()
{
    const int height = static_cast<int>(backBufferDesc.Height);
    if (g_imeOwner == 0 && gameState >= 7 && gameState <= 9)
        DrawImeCandidates(3.0f, static_cast<float>(height - 35));
}

void CGameApp::DrawImeCandidates(float x, float y)
{
    ImeCandidateFrame frame;
    if ((g_imeOwner == 4 || g_imeOwner == 5) && g_pCharacterCreateWindow != nullptr)
        frame = [](float left, float top, float width) { g_pCharacterCreateWindow->DrawStatBar(left, top, width); };
    // Other owners show the main interface's tooltip frame, which comes with the
    // interface work.
    DrawImeCandidateList(x, y, g_imeState.GetCandidates(), outlineFonts, frame);
}

void CGameApp::RenderEffects()
{
    if (effects != nullptr)
        effects->Render();
}

void CGameApp::RenderStateScreen()
{
    switch (gameState)
    {
    case 0: case 1: case 2:
        if (splash != nullptr)
            splash->Render();
        RenderScreenBoxes();
        break;
    case 3: case 4:
        RenderEffects();
        RenderInterfaceRoot();
        break;
    case 6:
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        RenderInterfaceRoot();
        RenderScreenBoxes();
        break;
    case 10:
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        RenderInterfaceRoot();
        break;
    case 7: case 8:
        RenderWorld();
        RenderEffects();
        if (gameState == 7)
            RenderLateObjects();
        RenderShaderPasses();
        CGameAppUnitWorld::DrawMonsterNameTags();
        if (messageSink != nullptr)
            messageSink->Render();
        RenderInterfaceRoot();
        break;
    case 9:
        RenderCity();
        RenderEffects();
        RenderShaderPasses();
        if (messageSink != nullptr)
            messageSink->Render();
        RenderInterfaceRoot();
        break;
    case 11:
        if (splash != nullptr)
            splash->Render();
        RenderInterfaceRoot();
        RenderScreenBoxes();
        break;
    case 5: case 12: case 13: case 14: case 15: case 16: case 17:
        RenderInterfaceRoot();
        break;
    default:
        break;
    }
}

// The glow and blur passes run only while their option words ask for them.
void CGameApp::RenderShaderPasses()
{
    if (shaders == nullptr || g_pGameOptions == nullptr)
        return;
    if (shaders->glowOn && g_pGameOptions->words[kOptionGlowStrength] > 0) {
        shaders->CopyScreen();
        shaders->AddBrightPass();
    }
    if (shaders->blurSupported && g_pGameOptions->words[kOptionGlowAlpha] > 0) {
        shaders->Blur();
        shaders->CompositeBlur();
    }
}

void CGameApp::RenderWorld()
{
    SetCameraTransforms();
    if (scene != nullptr)
    {
        device->SetLight(0, &scene->lights[0]);
        SetCraftLamp();
        device->LightEnable(2, FALSE);
        device->LightEnable(3, FALSE);
        if (scene->terrain != nullptr)
            scene->terrain->Render();
        // The sky comes after the opaque ground and before anything blended: it fills only
        // what the ground left free, which is the same picture as a sky drawn first and
        // overdrawn, without paying for the covered pixels. Maps without a sky leave the
        // clear colour there.
        if (scene->skyDome != nullptr && ship != nullptr && MapHasSky(ship->mapIndex, GameMaps()) != 0)
            DrawSkyBehindGround();
        scene->Render();
    }
    if (ship != nullptr && ShowsScreenTint(ship->moveState))
        RenderScreenTint();
    SetTwoDimensionalStates();
}

// The dome leaves blending on and its own light 0, world matrix, material and texture; the
// scene after it starts from what the ground's draw left.
void CGameApp::DrawSkyBehindGround()
{
    scene->skyDome->DrawBehindWorld();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetLight(0, &scene->lights[0]);
    // The ground's identity world matrix and white material.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    D3DMATERIAL9 white{};
    white.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    white.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&white);
}

// The craft's lamp (the item at store position 0) lights the way at night and on maps
// without ground. The scene's light 1 always stands on the craft's pose of this frame:
// the monsters switch it on for themselves by their own rule.
void CGameApp::SetCraftLamp()
{
    const bool dark = scene->isNight != 0 ||
                      (ship != nullptr && MapHasTerrain(ship->mapIndex, GameMaps()) == 0);
    const bool hasLamp = ship != nullptr && ship->itemStore && ship->itemStore->ItemAtPosition(0) != nullptr;
    if (ship != nullptr)
    {
        D3DLIGHT9& lamp = scene->lights[1];
        lamp.Position = D3DVECTOR{ship->position[0], ship->position[1], ship->position[2]};
        lamp.Direction = D3DVECTOR{ship->direction[0], ship->direction[1], ship->direction[2]};
        lamp.Range = 1000.0f;
        device->SetLight(1, &lamp);
    }
    device->LightEnable(1, !characterMode && hasLamp && dark ? TRUE : FALSE);
}

bool CGameApp::ShowsScreenTint(int moveState)
{
    return moveState == 2 || moveState == 3 || moveState == 7 || moveState == 8;
}

// The translucent red square 1.5 units ahead of the eye, turned to face it.
void CGameApp::RenderScreenTint()
{
    if (markerQuad == nullptr || camera == nullptr)
        return;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    D3DXVECTOR3 ahead = camera->view.lookAt - camera->view.eye;
    D3DXVec3Normalize(&ahead, &ahead);
    const D3DXVECTOR3 at = camera->view.eye + ahead * 1.5f;
    D3DXMATRIX world = camera->view.billboard;
    world._41 = at.x;
    world._42 = at.y;
    world._43 = at.z;
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetStreamSource(0, markerQuad, 0, 16);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void CGameApp::SetTwoDimensionalStates()
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

void CGameApp::RenderCity()
{
    SetCameraTransforms();
    if (scene != nullptr)
    {
        device->SetLight(0, &scene->lights[0]);
        scene->RenderObjects();
    }
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    if (ship != nullptr)
        ship->Render();
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    SetTwoDimensionalStates();
}

// After the effects: the translucent units the scene left for this pass (over everything
// opaque, so what lies behind them shows through), then the translucent units' effects.
void CGameApp::RenderLateObjects()
{
    if (scene != nullptr && !scene->lateDrawList.empty())
    {
        // The effects changed the states: the units' own, in the map's fog.
        scene->SetUnitPassStates();
        if (ship != nullptr)
            device->SetRenderState(D3DRS_FOGENABLE, MapFogEnabled(ship->mapIndex, GameMaps()) != 0);
        CNodeBase* selected =
            scene->drawHooks.avatarSelection != nullptr ? scene->drawHooks.avatarSelection() : nullptr;
        for (CNodeBase* unit : scene->lateDrawList)
        {
            const BOOL highlight = unit == selected ? TRUE : FALSE;
            device->LightEnable(2, highlight);
            device->LightEnable(3, highlight);
            unit->Render();
            device->LightEnable(2, FALSE);
            device->LightEnable(3, FALSE);
        }
        // Back to the states the world pass leaves for what is drawn over it (a faded
        // unit's draw leaves the texture factor in the alpha stage).
        ResetAlphaBlendStates();
        SetTwoDimensionalStates();
    }
    if (effects != nullptr)
        effects->RenderTranslucentSets();   // the translucent units' effects, then the deferred ones
    ResetAlphaBlendStates();
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

// Nothing while the mark is hidden; the selection screen has its own indicator, the other
// states the main interface's pulsing mark.
void CGameApp::RenderWaitMark()
{
    if (waitMarkHidden)
        return;
    if (gameState == GAMESTATE_SELECT)
    {
        if (g_pCharacterSelectScreen != nullptr)
            g_pCharacterSelectScreen->RenderWaitIndicator(waitMarkPhase);
    }
    else if (g_pMainInterface != nullptr)
    {
        g_pMainInterface->DrawPulsingMark(waitMarkPhase);
    }
}

void CGameApp::RenderScreenFade()
{
    // Over whatever the state drew; nothing once a fade has faded away or was ended.
    if (interfaceRoot != nullptr)
        interfaceRoot->fade.Render();
}

void CGameApp::RenderAdminInfo()
{
    if (gameState < 7 || gameState > 9 || interfaceRoot == nullptr || interfaceRoot->informationSwitch != 1)
        return;
    if (ship == nullptr || (ship->rights & kAdminRights) == 0 || textFont == nullptr)
        return;
    float y = 0.0f;
    if (adminNotice[0] != '\0')
    {
        textFont->DrawText(256.0f, y, kAdminTextColour, adminNotice, 0);
        y += 14.0f;
    }
    const char* stats[] = {imServerStat, fieldServerStat};
    for (const char* text : stats)
    {
        if (text[0] == '\0')
            continue;
        char line[kServerStatTextSize + 1];
        std::snprintf(line, sizeof line, "%s", text);
        textFont->DrawText(256.0f, y, kAdminTextColour, line, 0);
        y += 14.0f;
    }
    char influence[64] = {};
    if (CopyInfluenceName(influence, sizeof influence, ship->influence))
        textFont->DrawText(256.0f, y, kAdminTextColour, influence, 0);
}
