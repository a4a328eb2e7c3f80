#pragma once
// The screen glow: after the world is drawn the frame is copied into a texture, its bright
// parts are added back over the screen, and a blurred copy (through the blur effect file
// "Res-Eff\gb.obj", a separable filter of four or eight taps by the device's shader
// versions) is blended over it.
#include "world/LifecycleNode.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include <cstdint>

class CShaderEffects : public CLifecycleNode {
public:
    CShaderEffects();
    ~CShaderEffects() override;

    // Chooses the blur mode from the capabilities and loads the blur effect; a missing or
    // broken effect switches the blur off for the run.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    void CopyScreen();
    void AddBrightPass();
    void Blur();
    void CompositeBlur();

    // The grey level the bright pass subtracts for a glow strength (8-bit arithmetic).
    static uint8_t GreyLevelFor(int32_t glowStrength);
    // The blur mode for shader versions (D3DVS_VERSION / D3DPS_VERSION words).
    static int BlurModeFor(DWORD vertexShaderVersion, DWORD pixelShaderVersion);

    IDirect3DTexture9* screenCopy = nullptr;
    IDirect3DSurface9* screenCopySurface = nullptr;
    IDirect3DTexture9* spare = nullptr;
    IDirect3DSurface9* spareSurface = nullptr;
    uint8_t greyLevel = 0;
    int32_t glowOn = 1;
    IDirect3DTexture9* blurSource = nullptr;
    IDirect3DSurface9* blurSourceSurface = nullptr;
    IDirect3DTexture9* blurMiddle = nullptr;
    IDirect3DSurface9* blurMiddleSurface = nullptr;
    ID3DXEffect* blurEffect = nullptr;
    D3DXHANDLE technique = nullptr;
    D3DXHANDLE weightHandle = nullptr;
    D3DXHANDLE sourceHandle = nullptr;
    int32_t compositeOn = 1;
    int32_t blurSupported = 1;
    int32_t blurMode = 0;

private:
    int32_t LoadBlurEffect();
    void ReleaseTargets();
};
