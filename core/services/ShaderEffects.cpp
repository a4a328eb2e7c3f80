/*
 * Draws a glow over the frame in two independent parts. CopyScreen scales the back buffer into a
 * texture and AddBrightPass adds its bright parts back; Blur takes its own copy of the back buffer
 * and filters it in two passes, and CompositeBlur blends the result over the screen. Each pair
 * must run in that order within a frame, as the second method draws whatever the first left in the
 * texture. InitDeviceObjects decides which blur the device can run, RestoreDeviceObjects creates
 * the render targets from that decision, and the drawing methods do nothing while a texture or
 * surface they need is absent.
 */
#include "core/services/ShaderEffects.h"

#include "core/services/D3DUtil.h"
#include "core/app/GameApp.h"
#include "frontend/TutorialManager.h"
#include "interface/GameOptions.h"

#include <cstring>
#include <string>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr HRESULT kMediaNotFound = HRESULT(0x8200000B);

// Field order must match kScreenFvf: position, diffuse colour, texture coordinates. XYZRHW
// positions are already in pixels and skip the vertex transform.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ClipVertex {
    float x, y, z;
    float u, v;
};
constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_TEX1;

const float kEightTaps[8] = {0.025f, 0.0895f, 0.19325f, 0.25f, 0.25f, 0.19325f, 0.0895f, 0.025f};
// Four weights padded with zeros, because LoadBlurEffect uploads eight values in either mode.
const float kFourTaps[8] = {0.179f, 0.3865f, 0.3865f, 0.179f, 0.0f, 0.0f, 0.0f, 0.0f};

template <typename T>
void Release(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

bool TutorialUnblocked()
{
    return g_pTutorialManager != nullptr && g_pTutorialManager->running != 0 && g_pTutorialManager->hudVisible == 0;
}

// The back buffer's size and format: the application's, or the device's own when there is
// no application object.
D3DSURFACE_DESC BackBufferDesc()
{
    D3DSURFACE_DESC desc{};
    if (g_pGameApp != nullptr)
        return g_pGameApp->backBufferDesc;
    IDirect3DSurface9* back = nullptr;
    if (g_pD3DDevice != nullptr && SUCCEEDED(g_pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        back->GetDesc(&desc);
        back->Release();
    }
    return desc;
}

int32_t OptionLowByte(int word)
{
    return g_pGameOptions != nullptr ? (g_pGameOptions->words[word] & 0xFF) : 0;
}

}  // namespace

CShaderEffects::CShaderEffects() : CLifecycleNode("CShaderEffects") {}

CShaderEffects::~CShaderEffects()
{
    ReleaseTargets();
    Release(blurEffect);
}

// A stronger glow subtracts less, so more of the picture survives the bright pass: strength 0
// gives 255, 5 gives 115 and 9 gives 3. From 10 on the result drops below zero and wraps, as 255 -
// 280 = -25 becomes 231.
uint8_t CShaderEffects::GreyLevelFor(int32_t glowStrength)
{
    return uint8_t(255 - 28 * (glowStrength & 0xFF));
}

// The stronger case is tested first because such a device also meets the weaker one. Vertex shader
// 1.1 with pixel shader 1.4 gives mode 1; pixel shader 2.0 gives mode 2.
int CShaderEffects::BlurModeFor(DWORD vertexShaderVersion, DWORD pixelShaderVersion)
{
    if (vertexShaderVersion >= D3DVS_VERSION(1, 1) && pixelShaderVersion >= D3DPS_VERSION(2, 0))
        return 2;
    if (vertexShaderVersion >= D3DVS_VERSION(1, 1) && pixelShaderVersion >= D3DPS_VERSION(1, 1))
        return 1;
    return 0;
}

// Returns 0 even when the blur cannot be used; blurSupported then keeps the blur methods and their
// targets out of play, while CopyScreen and AddBrightPass can still work.
int32_t CShaderEffects::InitDeviceObjects()
{
    CLifecycleNode::InitDeviceObjects();
    glowOn = 1;
    D3DCAPS9 caps{};
    if (g_pD3DDevice == nullptr || FAILED(g_pD3DDevice->GetDeviceCaps(&caps))) {
        blurMode = 0;
        blurSupported = 0;
        return 0;
    }
    // Set before LoadBlurEffect runs, which picks the filter weights by this mode.
    blurMode = BlurModeFor(caps.VertexShaderVersion, caps.PixelShaderVersion);
    blurSupported = blurMode != 0 ? 1 : 0;
    if (blurSupported && LoadBlurEffect() != 0) {
        blurMode = 0;
        blurSupported = 0;
    }
    return 0;
}

int32_t CShaderEffects::LoadBlurEffect()
{
    Release(blurEffect);
    char path[MAX_PATH] = {};
    if (FAILED(FindMediaFile(path, sizeof path, "Res-Eff\\gb.obj")))
        return kMediaNotFound;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kMediaNotFound;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffect(g_pD3DDevice, bytes.data(), UINT(bytes.size()), nullptr, nullptr, 0, nullptr,
                                        &blurEffect, &errors);
    if (FAILED(hr)) {
        // The compiler's text, when there is one, tells what is wrong with the file.
        std::string text = errors != nullptr && errors->GetBufferPointer() != nullptr
                               ? std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                             strnlen(static_cast<const char*>(errors->GetBufferPointer()),
                                                     errors->GetBufferSize()))
                               : std::string();
        Release(errors);
        MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
        blurEffect = nullptr;
        return hr;
    }
    Release(errors);
    // The handles belong to this effect object and must be fetched again whenever it is reloaded.
    technique = blurEffect->GetTechniqueByName("TShader");
    weightHandle = blurEffect->GetParameterByName(nullptr, "weight");
    sourceHandle = blurEffect->GetParameterByName(nullptr, "SrcMap");
    if (technique == nullptr) {
        Release(blurEffect);
        return E_FAIL;
    }
    blurEffect->SetFloat(blurEffect->GetParameterByName(nullptr, "MAP_WIDTH"), 256.0f);
    blurEffect->SetFloat(blurEffect->GetParameterByName(nullptr, "MAP_HEIGHT"), 256.0f);
    blurEffect->SetFloatArray(weightHandle, blurMode == 2 ? kEightTaps : kFourTaps, 8);
    return 0;
}

// Needs the blurSupported value that InitDeviceObjects settles. Existing targets are kept, since
// only null pointers are filled; a texture that cannot be created stays null, and the methods that
// need it skip their work.
int32_t CShaderEffects::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return 0;
    const D3DFORMAT format = BackBufferDesc().Format;
    if (glowOn) {
        for (auto target : {std::make_pair(&screenCopy, &screenCopySurface), std::make_pair(&spare, &spareSurface)})
            if (*target.first == nullptr &&
                SUCCEEDED(device->CreateTexture(512, 512, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                                target.first, nullptr)))
                (*target.first)->GetSurfaceLevel(0, target.second);
    }
    if (blurSupported) {
        for (auto target :
             {std::make_pair(&blurSource, &blurSourceSurface), std::make_pair(&blurMiddle, &blurMiddleSurface)})
            if (*target.first == nullptr &&
                SUCCEEDED(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                target.first, nullptr)))
                (*target.first)->GetSurfaceLevel(0, target.second);
        if (blurEffect != nullptr)
            blurEffect->OnResetDevice();   // E_NOTIMPL here is no failure
    }
    return 0;
}

// GetSurfaceLevel took a reference of its own, so each surface is released as well as its texture.
void CShaderEffects::ReleaseTargets()
{
    Release(screenCopySurface);
    Release(screenCopy);
    Release(spareSurface);
    Release(spare);
    Release(blurSourceSurface);
    Release(blurSource);
    Release(blurMiddleSurface);
    Release(blurMiddle);
}

// Targets in D3DPOOL_DEFAULT must be gone before the device can be reset. The effect object itself
// survives: OnLostDevice drops its device resources and OnResetDevice in RestoreDeviceObjects
// brings them back.
int32_t CShaderEffects::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    ReleaseTargets();
    if (blurEffect != nullptr)
        blurEffect->OnLostDevice();
    return 0;
}

int32_t CShaderEffects::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    Release(blurEffect);
    return 0;
}

void CShaderEffects::CopyScreen()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (!glowOn || device == nullptr || screenCopySurface == nullptr)
        return;
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return;
    device->StretchRect(back, nullptr, screenCopySurface, nullptr, D3DTEXF_LINEAR);
    back->Release();
}

void CShaderEffects::AddBrightPass()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (!glowOn || device == nullptr || screenCopy == nullptr)
        return;
    // A level of 0 subtracts nothing, so the whole picture is added back, not just its bright
    // parts.
    greyLevel = TutorialUnblocked() ? 0 : GreyLevelFor(OptionLowByte(kOptionGlowStrength));
    const D3DSURFACE_DESC desc = BackBufferDesc();
    const float w = float(desc.Width), h = float(desc.Height);
    const D3DCOLOR grey = D3DCOLOR_ARGB(greyLevel, greyLevel, greyLevel, greyLevel);
    const ScreenVertex quad[4] = {
        {0, 0, 0.1f, 1.0f, grey, 0, 0}, {w, 0, 0.1f, 1.0f, grey, 1, 0},
        {w, h, 0.1f, 1.0f, grey, 1, 1}, {0, h, 0.1f, 1.0f, grey, 0, 1},
    };
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The source is multiplied by itself before being added, which weakens dim remainders. A texel
    // channel of 200 with grey 115 leaves 85, and 85 x 85 / 255 adds about 28.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetTexture(0, screenCopy);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SUBTRACT);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Filters a 256 x 256 copy of the screen in two passes, from blurSource to blurMiddle and back,
// because a texture must not be read while it is the render target. The result ends in blurSource,
// where CompositeBlur expects it.
void CShaderEffects::Blur()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (!blurSupported || !compositeOn || device == nullptr || blurEffect == nullptr || blurSourceSurface == nullptr ||
        blurMiddleSurface == nullptr)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    IDirect3DSurface9* previous = nullptr;
    device->GetRenderTarget(0, &previous);
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        device->StretchRect(back, nullptr, blurSourceSurface, nullptr, D3DTEXF_LINEAR);
        back->Release();
    }
    const ClipVertex quad[4] = {
        {1, -1, 0.1f, 1, 1}, {-1, -1, 0.1f, 0, 1}, {-1, 1, 0.1f, 0, 0}, {1, 1, 0.1f, 1, 0},
    };
    blurEffect->SetTechnique(technique);
    UINT passes = 0;
    blurEffect->Begin(&passes, 0);
    // Mode 2 uses effect passes 2 and 3, mode 1 uses passes 0 and 1.
    const struct { IDirect3DSurface9* target; IDirect3DTexture9* source; UINT pass; } steps[2] = {
        {blurMiddleSurface, blurSource, UINT(blurMode == 2 ? 2 : 0)},
        {blurSourceSurface, blurMiddle, UINT(blurMode == 2 ? 3 : 1)},
    };
    device->SetFVF(kClipFvf);
    for (const auto& step : steps) {
        device->SetRenderTarget(0, step.target);
        // Set before BeginPass, since a parameter changed inside a pass needs CommitChanges to
        // take effect.
        blurEffect->SetTexture(sourceHandle, step.source);
        blurEffect->BeginPass(step.pass);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ClipVertex));
        blurEffect->EndPass();
    }
    blurEffect->End();
    if (previous != nullptr) {
        device->SetRenderTarget(0, previous);
        previous->Release();
    }
}

void CShaderEffects::CompositeBlur()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (!blurSupported || !compositeOn || device == nullptr || blurSource == nullptr)
        return;
    // Option values 0 to 15 give 0 to 240; 16 wraps back to 0.
    int alpha = (16 * OptionLowByte(kOptionGlowAlpha)) & 0xFF;
    // In this tutorial state the blur keeps an opacity of at least 160 / 255, about 63 percent,
    // whatever the option says.
    if (TutorialUnblocked() && alpha < 160)
        alpha = 160;
    const D3DSURFACE_DESC desc = BackBufferDesc();
    const float w = float(desc.Width), h = float(desc.Height);
    // Direct3D 9 pixel centres lie on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. The corners are ordered for a strip, not around the edge as for a fan.
    const ScreenVertex quad[4] = {
        {-0.5f, -0.5f, 0.1f, 1.0f, 0xFFFFFFFF, 0, 0}, {w - 0.5f, -0.5f, 0.1f, 1.0f, 0xFFFFFFFF, 1, 0},
        {-0.5f, h - 0.5f, 0.1f, 1.0f, 0xFFFFFFFF, 0, 1}, {w - 0.5f, h - 0.5f, 0.1f, 1.0f, 0xFFFFFFFF, 1, 1},
    };
    // The opacity comes from this constant alone; the alpha stored in the blurred texture plays no
    // part.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(alpha, 0, 0, 0));
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, blurSource);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Takes the constant alpha out of stage 0 again so that later draws do not inherit it.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}
