// CViewFrustum: planes from view x projection, sphere culling, the global pointer and
// building from a real device's transforms.

#include "core/services/ViewFrustum.h"

#include "core/services/WindowsHeaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

const float kR2 = std::sqrt(0.5f);

// Identity view (eye at the origin looking along +z), 90 degree field of view, square,
// near 1, far 1000: the planes can be worked out by hand.
void BuildSimple(CViewFrustum& frustum)
{
    D3DXMATRIX view, projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 1000.0f);
    frustum.Build(view, projection);
}

void ExpectPlane(const D3DXPLANE& p, float a, float b, float c, float d, int index)
{
    EXPECT_NEAR(p.a, a, 1e-5f) << "plane " << index;
    EXPECT_NEAR(p.b, b, 1e-5f) << "plane " << index;
    EXPECT_NEAR(p.c, c, 1e-5f) << "plane " << index;
    // d grows with the distances involved: compare it relative to its size.
    EXPECT_NEAR(p.d, d, 1e-5f * std::fmax(1.0f, std::fabs(d))) << "plane " << index;
}

TEST(ViewFrustumTest, PlanesInTheirOrder)
{
    CViewFrustum frustum;
    BuildSimple(frustum);
    // Column 3 + column 4 of the projection: (0, 0, 1000/999 + 1, -1000/999).
    ExpectPlane(frustum.planes[0], 0, 0, 1, -1000.0f / 1999.0f, 0);
    ExpectPlane(frustum.planes[1], 0, 0, -1, 1000.0f, 1);   // 4 - 3: far
    ExpectPlane(frustum.planes[2], kR2, 0, kR2, 0, 2);      // 1 + 4: left
    ExpectPlane(frustum.planes[3], -kR2, 0, kR2, 0, 3);     // 4 - 1: right
    ExpectPlane(frustum.planes[4], 0, -kR2, kR2, 0, 4);     // 4 - 2: top
    ExpectPlane(frustum.planes[5], 0, kR2, kR2, 0, 5);      // 2 + 4: bottom
}

TEST(ViewFrustumTest, SphereOfRadiusFiveJustOutsideEachPlane)
{
    CViewFrustum frustum;
    BuildSimple(frustum);
    const float nearZ = 1000.0f / 1999.0f;
    const float s4 = 4 / kR2, s6 = 6 / kR2;  // offsets giving distance 4 and 6 off a side plane
    struct Case {
        const char* plane;
        float x, y, z;
        int expected;
    };
    const Case cases[] = {
        {"near", 0, 0, nearZ - 4, 1},      {"near", 0, 0, nearZ - 6, 0},
        {"far", 0, 0, 1004, 1},            {"far", 0, 0, 1006, 0},
        {"left", -100 - s4, 0, 100, 1},    {"left", -100 - s6, 0, 100, 0},
        {"right", 100 + s4, 0, 100, 1},    {"right", 100 + s6, 0, 100, 0},
        {"top", 0, 100 + s4, 100, 1},      {"top", 0, 100 + s6, 100, 0},
        {"bottom", 0, -100 - s4, 100, 1},  {"bottom", 0, -100 - s6, 100, 0},
        {"centre", 0, 0, 500, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.CheckSphere(c.x, c.y, c.z, 5.0f), c.expected) << c.plane << " " << c.expected;
}

TEST(ViewFrustumTest, MovedAndTurnedCamera)
{
    // Eye at (100, 0, 0) looking along -x: what lies at smaller x is ahead.
    D3DXMATRIX view, projection;
    D3DXVECTOR3 eye(100, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 1000.0f);
    CViewFrustum frustum;
    frustum.Build(view, projection);
    ExpectPlane(frustum.planes[1], 1, 0, 0, 900.0f, 1);  // far plane at x = -900
    EXPECT_EQ(frustum.CheckSphere(0, 0, 0, 1), 1);
    EXPECT_EQ(frustum.CheckSphere(-903, 0, 0, 5), 1);
    EXPECT_EQ(frustum.CheckSphere(-906, 0, 0, 5), 0);
    EXPECT_EQ(frustum.CheckSphere(110, 0, 0, 5), 0);  // behind the eye
    EXPECT_EQ(frustum.CheckSphere(0, 0, 150, 5), 0);  // beyond the 45 degree side
    EXPECT_EQ(frustum.CheckSphere(0, 0, 90, 5), 1);
}

TEST(ViewFrustumTest, GlobalPointerAndUnbuiltState)
{
    EXPECT_EQ(g_pViewFrustum, nullptr);
    {
        alignas(CViewFrustum) unsigned char storage[sizeof(CViewFrustum)];
        std::memset(storage, 0xA5, sizeof(storage));
        CViewFrustum* frustum = new (storage) CViewFrustum;
        EXPECT_EQ(g_pViewFrustum, frustum);
        // Nothing built yet: nothing is culled, whatever the memory held before.
        EXPECT_EQ(frustum->CheckSphere(1e6f, -1e6f, 1e6f, 0), 1);
        // Without a device the planes stay as they were.
        BuildSimple(*frustum);
        EXPECT_EQ(frustum->Build(static_cast<IDirect3DDevice9*>(nullptr)), 0);
        ExpectPlane(frustum->planes[1], 0, 0, -1, 1000.0f, 1);
        frustum->~CViewFrustum();
    }
    EXPECT_EQ(g_pViewFrustum, nullptr);
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The device's own transforms are what the frame renders with: Build(device) must read
// them, view first in the product.
TEST(ViewFrustumTest, BuildFromDeviceTransforms)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FrustumTestWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, "frustum", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
    ASSERT_EQ(hr, D3D_OK);

    D3DXMATRIX view, projection;
    D3DXVECTOR3 eye(100, 0, 0), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 1000.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    CViewFrustum fromDevice, fromMatrices;
    EXPECT_EQ(fromDevice.Build(device), 1);
    fromMatrices.Build(view, projection);
    for (int i = 0; i < CViewFrustum::kPlaneCount; ++i) {
        const D3DXPLANE& p = fromMatrices.planes[i];
        ExpectPlane(fromDevice.planes[i], p.a, p.b, p.c, p.d, i);
    }
    EXPECT_EQ(fromDevice.CheckSphere(-906, 0, 0, 5), 0);

    device->Release();
    d3d->Release();
    DestroyWindow(window);
}

}  // namespace
