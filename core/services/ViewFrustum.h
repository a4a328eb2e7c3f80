#pragma once
// The view frustum of the current frame, rebuilt every frame from the device's view and
// projection, for sphere visibility tests. One instance, reached through g_pViewFrustum.

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9math.h>

class CViewFrustum {
public:
    enum { kPlaneCount = 6 };

    CViewFrustum();           // publishes itself in g_pViewFrustum
    virtual ~CViewFrustum();  // clears g_pViewFrustum when it still names this object

    // Reads the device's view and projection transforms and builds the planes.
    // Returns 1, or 0 without a device (the planes stay as they were).
    int Build(IDirect3DDevice9* device);
    // The same from matrices at hand.
    void Build(const D3DXMATRIX& view, const D3DXMATRIX& projection);

    // 1 when the sphere may be visible, 0 when it lies wholly outside one plane.
    int CheckSphere(float x, float y, float z, float radius) const;

    // Planes with unit normals pointing inwards, in this order: near, far, left, right,
    // top, bottom (columns of view x projection: 3+4, 4-3, 1+4, 4-1, 4-2, 2+4).
    D3DXPLANE planes[kPlaneCount];
};

extern CViewFrustum* g_pViewFrustum;
