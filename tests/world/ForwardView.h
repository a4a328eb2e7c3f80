// The test devices' camera: at the origin looking along +z with +y up.
#pragma once

#include "../core/TextTextureTestDevice.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

// Sets the view from the origin along +z and a perspective of vertical field `fovY`
// (radians), near plane 1 and far plane 1000, at the test device's aspect.
inline void SetForwardView(IDirect3DDevice9* device, float fovY)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, fovY, float(TestDevice::kWidth) / TestDevice::kHeight, 1.0f, 1000.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}
