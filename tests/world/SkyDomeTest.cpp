// The sky dome on sky and cloud models made by the model generator, drawn on a device of
// the test's own under Wine: the captured colour straight ahead is the day sky by day,
// the night sky by night and their mean at dusk, with the clouds' alpha faded by the
// day value; a missing layer is left out.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "tests/world/DomeLayerFixture.h"
#include "world/Scene.h"
#include "world/SkyDome.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

const uint32_t kDay = 0xFF3060C0;
const uint32_t kNight = 0xFF102040;
const uint32_t kCloud = 0xA0FFFFFF;  // white, alpha 160

int Channel(uint32_t c, int shift) { return (int)((c >> shift) & 0xFF); }

// src x a + dst x (1 - a) per channel.
uint32_t Blend(uint32_t src, uint32_t dst, float a)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const float v = Channel(src, shift) * a + Channel(dst, shift) * (1.0f - a);
        out |= (uint32_t)(v + 0.5f) << shift;
    }
    return out;
}

void ExpectNear(uint32_t got, uint32_t want, const char* what)
{
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(got, shift), Channel(want, shift), 8)
            << what << std::hex << " got " << got << " want " << want;
}

TEST(SkyDome, LayersBlendWithTheDayValue)
{
    TestDevice device;
    ASSERT_TRUE(device.Create("sky dome test"));
    g_pD3DDevice = device.device;
    std::filesystem::create_directories("Res-Map");
    domelayer::WriteDomeLayer("Res-Map/3001.sky", kDay);
    domelayer::WriteDomeLayer("Res-Map/3001n.sky", kNight);
    domelayer::WriteDomeLayer("Res-Map/3001.cld", kCloud);
    domelayer::WriteDomeLayer("Res-Map/3001n.cld", kCloud);
    std::filesystem::remove("Res-Map/3002n.sky");
    domelayer::WriteDomeLayer("Res-Map/3002.sky", kDay);

    CScene scene;
    scene.viewDistance = 2500.0f;
    scene.lights[0].Type = D3DLIGHT_DIRECTIONAL;
    scene.lights[0].Diffuse = {1, 1, 1, 1};
    MapListRecord record{};
    std::strcpy(record.key, "3001");
    auto* terrain = new CTerrainMap(record);
    g_pTerrainMap = terrain;
    CSkyDome sky;
    ASSERT_EQ(sky.InitDeviceObjects(), 0);
    sky.RestoreDeviceObjects();
    ASSERT_TRUE(sky.daySky && sky.nightSky && sky.dayClouds && sky.nightClouds);
    ASSERT_NE(sky.daySky->selectedModel, nullptr);
    EXPECT_NEAR(sky.daySky->modelRadius, 30.0f, 1e-3f);

    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(10, 20, 30), at(10, 20, 31), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 4.0f / 3.0f, 1.0f, 5000.0f);
    device.device->SetTransform(D3DTS_VIEW, &view);
    device.device->SetTransform(D3DTS_PROJECTION, &projection);
    device.device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);

    const uint32_t day = kDay & 0xFFFFFF, night = kNight & 0xFFFFFF;
    struct Case { float d; uint32_t want; const char* what; } cases[] = {
        {1.0f, Blend(0xFFFFFF, day, 160 / 255.0f), "day"},
        {0.0f, Blend(0xFFFFFF, night, 160 / 255.0f), "night"},
        {0.5f,
         Blend(0xFFFFFF, Blend(0xFFFFFF, Blend(night, day, 128 / 255.0f), 33 / 255.0f), 33 / 255.0f), "dusk"},
    };
    for (const Case& c : cases) {
        scene.dayBlend = c.d;
        const auto pixels = device.Frame(0x000000, [&] { sky.Draw(); });
        ASSERT_FALSE(pixels.empty());
        // Above the horizon (the middle row) the dome covers the frame; below it, nothing.
        ExpectNear(pixels[60 * TestDevice::kWidth + TestDevice::kWidth / 2], c.want, c.what);
        ExpectNear(pixels[10 * TestDevice::kWidth + 10], c.want, c.what);
        EXPECT_EQ(pixels[220 * TestDevice::kWidth + TestDevice::kWidth / 2], 0u) << c.what;
    }
    const float dome = sky.domeMatrix._41;
    EXPECT_FLOAT_EQ(dome, 10.0f);  // centred on the eye
    EXPECT_NEAR(std::sqrt(sky.domeMatrix._11 * sky.domeMatrix._11 + sky.domeMatrix._13 * sky.domeMatrix._13),
                18.797f, 1e-3f);

    // A map with a day sky only: at night nothing is drawn.
    sky.DeleteDeviceObjects();
    std::strcpy(terrain->mapRecord.key, "3002");
    sky.InitDeviceObjects();
    EXPECT_NE(sky.daySky, nullptr);
    EXPECT_EQ(sky.nightSky, nullptr);
    scene.dayBlend = 0.0f;
    const auto dark = device.Frame(0x000000, [&] { sky.Draw(); });
    EXPECT_EQ(dark[60 * TestDevice::kWidth + TestDevice::kWidth / 2], 0u);
    sky.DeleteDeviceObjects();
    g_pTerrainMap = nullptr;
    delete terrain;
    g_pD3DDevice = nullptr;
    device.Destroy();
}

}  // namespace
