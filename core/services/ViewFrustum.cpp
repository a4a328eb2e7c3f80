#include "core/services/ViewFrustum.h"

#include <cmath>

CViewFrustum* g_pViewFrustum = nullptr;

namespace {

// Plane from column i of m plus (sign) column j, with (a, b, c) scaled to length 1.
D3DXPLANE ColumnPlane(const D3DXMATRIX& m, int i, float sign, int j)
{
    D3DXPLANE p(m.m[0][i] + sign * m.m[0][j], m.m[1][i] + sign * m.m[1][j],
                m.m[2][i] + sign * m.m[2][j], m.m[3][i] + sign * m.m[3][j]);
    float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (length > 0.0f) {
        p.a /= length;
        p.b /= length;
        p.c /= length;
        p.d /= length;
    }
    return p;
}

}  // namespace

CViewFrustum::CViewFrustum()
{
    // An unbuilt frustum culls nothing: all-zero planes accept every sphere.
    for (D3DXPLANE& plane : planes)
        plane = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    g_pViewFrustum = this;
}

CViewFrustum::~CViewFrustum()
{
    if (g_pViewFrustum == this)
        g_pViewFrustum = nullptr;
}

int CViewFrustum::Build(IDirect3DDevice9* device)
{
    if (!device)
        return 0;
    D3DXMATRIX view, projection;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    device->GetTransform(D3DTS_VIEW, &view);
    Build(view, projection);
    return 1;
}

void CViewFrustum::Build(const D3DXMATRIX& view, const D3DXMATRIX& projection)
{
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &view, &projection);
    // Columns are indexed from 0 here: column 3 of the description is index 2.
    planes[0] = ColumnPlane(m, 2, +1.0f, 3);
    planes[1] = ColumnPlane(m, 3, -1.0f, 2);
    planes[2] = ColumnPlane(m, 0, +1.0f, 3);
    planes[3] = ColumnPlane(m, 3, -1.0f, 0);
    planes[4] = ColumnPlane(m, 3, -1.0f, 1);
    planes[5] = ColumnPlane(m, 1, +1.0f, 3);
}

int CViewFrustum::CheckSphere(float x, float y, float z, float radius) const
{
    for (const D3DXPLANE& p : planes) {
        if (p.a * x + p.b * y + p.c * z + p.d < -radius)
            return 0;
    }
    return 1;
}
