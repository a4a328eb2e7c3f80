#pragma once
// The pixel stage of the canvas's sprite passes. The sprite asks the fixed-function
// stage for texture x vertex colour, plus a specular term it has switched off and an alpha
// test that throws away texels of alpha 0. Drawn with blending and without depth writes,
// such a texel leaves its pixel as it was anyway, so a pass can use a pixel shader that
// computes only the product (or, when every picture of the pass is drawn in plain white,
// only the texel) and leave the alpha test off. The pixels are the same; a device that
// draws in software does less per pixel. Without pixel shaders 2.0 the pass keeps the
// fixed-function stage.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

class CPassPixelShaders {
public:
    CPassPixelShaders() = default;
    CPassPixelShaders(const CPassPixelShaders&) = delete;
    CPassPixelShaders& operator=(const CPassPixelShaders&) = delete;
    ~CPassPixelShaders();

    // Sets the pass's pixel stage on the device, after the sprite's Begin has set its own
    // states (its End restores them). allWhite: every picture of the pass has colour
    // 0xFFFFFFFF.
    void Apply(IDirect3DDevice9* device, bool allWhite);
    // Releases the shaders (they hold the device); the next Apply makes them again.
    void Release();

private:
    bool Make(IDirect3DDevice9* device);
    void ReleaseShaders();
    // Alpha 0 changes no pixel of a blended draw; only a depth write could tell.
    static bool DepthWritesOff(IDirect3DDevice9* device);

    IDirect3DDevice9* device_ = nullptr;   // the device the shaders were made on
    IDirect3DPixelShader9* modulate_ = nullptr;
    IDirect3DPixelShader9* texelOnly_ = nullptr;
};
