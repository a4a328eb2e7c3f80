#include "interface/PassPixelShaders.h"

namespace {

// Pixel shader 2.0 token streams, as the assembler would write them.
//   ps_2_0
//   dcl t0.xy
//   dcl v0
//   dcl_2d s0
//   texld r0, t0, s0
//   mul r0, r0, v0
//   mov oC0, r0
const DWORD kModulate[] = {
    0xFFFF0200,                                       // ps_2_0
    0x0200001F, 0x80000000, 0xB0030000,               // dcl t0.xy
    0x0200001F, 0x80000000, 0x900F0000,               // dcl v0
    0x0200001F, 0x90000000, 0xA00F0800,               // dcl_2d s0
    0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,   // texld r0, t0, s0
    0x03000005, 0x800F0000, 0x80E40000, 0x90E40000,   // mul r0, r0, v0
    0x02000001, 0x800F0800, 0x80E40000,               // mov oC0, r0
    0x0000FFFF,                                       // end
};

//   ps_2_0
//   dcl t0.xy
//   dcl_2d s0
//   texld r0, t0, s0
//   mov oC0, r0
const DWORD kTexelOnly[] = {
    0xFFFF0200,                                       // ps_2_0
    0x0200001F, 0x80000000, 0xB0030000,               // dcl t0.xy
    0x0200001F, 0x90000000, 0xA00F0800,               // dcl_2d s0
    0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,   // texld r0, t0, s0
    0x02000001, 0x800F0800, 0x80E40000,               // mov oC0, r0
    0x0000FFFF,                                       // end
};

}  // namespace

CPassPixelShaders::~CPassPixelShaders()
{
    Release();
}

void CPassPixelShaders::Release()
{
    ReleaseShaders();
    device_ = nullptr;
}

void CPassPixelShaders::ReleaseShaders()
{
    if (modulate_ != nullptr)
        modulate_->Release();
    if (texelOnly_ != nullptr)
        texelOnly_->Release();
    modulate_ = nullptr;
    texelOnly_ = nullptr;
}

// Made once per device; a device that makes no 2.0 pixel shaders is not asked again.
bool CPassPixelShaders::Make(IDirect3DDevice9* device)
{
    if (device == device_)
        return modulate_ != nullptr;
    Release();
    device_ = device;
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.PixelShaderVersion >= D3DPS_VERSION(2, 0) &&
        SUCCEEDED(device->CreatePixelShader(kModulate, &modulate_)) &&
        SUCCEEDED(device->CreatePixelShader(kTexelOnly, &texelOnly_)))
        return true;
    ReleaseShaders();
    return false;
}

// A pure device answers no state queries: the alpha test then stays as the sprite set it.
bool CPassPixelShaders::DepthWritesOff(IDirect3DDevice9* device)
{
    DWORD depthTest = TRUE, depthWrite = TRUE;
    if (FAILED(device->GetRenderState(D3DRS_ZENABLE, &depthTest)) ||
        FAILED(device->GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite)))
        return false;
    return depthTest == D3DZB_FALSE || depthWrite == FALSE;
}

void CPassPixelShaders::Apply(IDirect3DDevice9* device, bool allWhite)
{
    if (device == nullptr || !Make(device))
        return;
    device->SetPixelShader(allWhite ? texelOnly_ : modulate_);
    // The sprite's stencil test is off and its blend is source alpha over the rest.
    if (DepthWritesOff(device))
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}
