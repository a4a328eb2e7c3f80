// The sky drawn after the opaque ground (at the far end of the depth range, depth test on,
// depth writes off) on a device of the test's own under Wine: where nothing was drawn the
// frame equals the sky drawn first by day, at night and at dusk; the pixels an opaque
// ground already covers keep the ground's colour; the caller's viewport and depth writes
// come back.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "tests/world/DomeLayerFixture.h"
#include "world/Scene.h"
#include "world/SkyDome.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr UINT kW = TestDevice::kWidth;
constexpr UINT kH = TestDevice::kHeight;
constexpr uint32_t kGround = 0x00C000;

struct GroundVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// An opaque quad over the left half of the frame at depth 0.5, written to the depth
// buffer like the terrain's triangles; the stage-0 colour states it changes come back.
void DrawGroundQuad(IDirect3DDevice9* device)
{
    const float right = float(kW) / 2.0f, bottom = float(kH);
    const GroundVertex quad[4] = {{0, 0, 0.5f, 1, 0xFF000000u | kGround},
                                  {right, 0, 0.5f, 1, 0xFF000000u | kGround},
                                  {0, bottom, 0.5f, 1, 0xFF000000u | kGround},
                                  {right, bottom, 0.5f, 1, 0xFF000000u | kGround}};
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

}  // namespace

TEST(SkyBehindGround, FillsOnlyWhatTheGroundLeftAndLooksLikeTheSkyDrawnFirst)
{
    TestDevice device;
    ASSERT_TRUE(device.Create("sky behind ground test"));
    IDirect3DDevice9* dev = device.device;
    g_pD3DDevice = dev;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_TRUE(SUCCEEDED(dev->CreateDepthStencilSurface(kW, kH, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                                         nullptr)));
    dev->SetDepthStencilSurface(depth);
    std::filesystem::create_directories("Res-Map");
    domelayer::WriteDomeLayer("Res-Map/3005.sky", 0xFF3060C0);
    domelayer::WriteDomeLayer("Res-Map/3005n.sky", 0xFF102040);
    domelayer::WriteDomeLayer("Res-Map/3005.cld", 0xA0FFFFFF);
    domelayer::WriteDomeLayer("Res-Map/3005n.cld", 0xA0FFFFFF);

    CScene scene;
    scene.viewDistance = 2500.0f;
    scene.lights[0].Type = D3DLIGHT_DIRECTIONAL;
    scene.lights[0].Diffuse = {1, 1, 1, 1};
    MapListRecord record{};
    std::strcpy(record.key, "3005");
    auto* terrain = new CTerrainMap(record);
    g_pTerrainMap = terrain;
    CSkyDome sky;
    ASSERT_EQ(sky.InitDeviceObjects(), 0);
    sky.RestoreDeviceObjects();
    ASSERT_TRUE(sky.daySky && sky.nightSky && sky.dayClouds && sky.nightClouds);

    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(10, 20, 30), at(10, 20, 31), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 4.0f / 3.0f, 1.0f, 5000.0f);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &projection);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);

    for (float d : {1.0f, 0.0f, 0.5f}) {
        scene.dayBlend = d;
        // The sky drawn first over a cleared frame, as the frame's common states leave it.
        const auto first = device.Frame(0x000000, [&] {
            dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            sky.Draw();
            dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        });
        // The ground first, then the sky behind it.
        D3DVIEWPORT9 after{};
        DWORD zwrite = FALSE;
        const auto behind = device.Frame(0x000000, [&] {
            dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            DrawGroundQuad(dev);
            sky.DrawBehindWorld();
            dev->GetViewport(&after);
            dev->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
        });
        ASSERT_EQ(first.size(), size_t(kW) * kH);
        ASSERT_EQ(behind.size(), size_t(kW) * kH);
        // The sky is there to compare: the top of the frame is not the clear colour.
        ASSERT_NE(first[10 * kW + kW * 3 / 4], 0u) << d;
        int skyOff = 0, groundOff = 0;
        for (UINT y = 0; y < kH; ++y)
            for (UINT x = 0; x < kW; ++x) {
                const uint32_t got = behind[y * kW + x];
                if (x < kW / 2) {
                    groundOff += got != kGround;
                } else {
                    const uint32_t want = first[y * kW + x];
                    for (int shift : {0, 8, 16})
                        if (std::abs(Channel(got, shift) - Channel(want, shift)) > 2) {
                            ++skyOff;
                            break;
                        }
                }
            }
        EXPECT_EQ(groundOff, 0) << "pixels of the ground the sky changed, day value " << d;
        EXPECT_EQ(skyOff, 0) << "free pixels unlike the sky drawn first, day value " << d;
        EXPECT_EQ(after.MinZ, 0.0f);
        EXPECT_EQ(after.MaxZ, 1.0f);
        EXPECT_EQ(after.Width, kW);
        EXPECT_EQ(after.Height, kH);
        EXPECT_EQ(zwrite, DWORD(TRUE));
    }

    sky.DeleteDeviceObjects();
    g_pTerrainMap = nullptr;
    delete terrain;
    dev->SetDepthStencilSurface(nullptr);
    depth->Release();
    g_pD3DDevice = nullptr;
    device.Destroy();
}
