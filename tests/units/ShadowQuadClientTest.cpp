// The ground quads of the mesh caches and the own craft's shadow, drawn by the real
// application under Wine over a lit grey ground: the captured back buffer must be darker
// under the craft, and nothing must be drawn when a quad is not to be shown.
#include "tests/core/BackBufferCapture.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/StandinLauncher.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/KeySettings.h"
#include "units/PlayerShip.h"
#include "world/UnitMeshCache.h"
#include "world/UnitShadowQuads.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int32_t kCraftModel = 10000100;   // a sample craft whose archive ends in its quad image

std::string Unix(const std::string& relative) { return TestEnv("YVEX_BINARY_DIR") + "/units/" + relative; }

std::string SampleFolder(const std::string& name)
{
    const std::string folder = Unix(name);
    return MakeSampleFolder(folder) ? WindowsPathOf(folder) : std::string();
}

struct GroundVertex {
    float x, y, z;
    uint32_t colour;
};

// The camera 150 above the origin looking straight down (+z at the top of the screen),
// the ground a light grey plane at height 0, drawn unlit.
void DrawGround(IDirect3DDevice9* device)
{
    D3DXMATRIX view, projection, identity;
    const D3DXVECTOR3 eye(0, 150, 0), at(0, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kWidth) / kHeight, 1.0f, 1000.0f);
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    const GroundVertex ground[4] = {{-500, 0, -500, 0xFFC0C0C0}, {-500, 0, 500, 0xFFC0C0C0},
                                    {500, 0, -500, 0xFFC0C0C0}, {500, 0, 500, 0xFFC0C0C0}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground, sizeof(GroundVertex));
}

int Brightness(uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); }

// Mean brightness of a rectangle of a capture.
double MeanBrightness(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += Brightness(p[size_t(y) * kWidth + x]);
    return sum / double((x1 - x0) * (y1 - y0));
}

class App {
public:
    bool Start(const std::string& name)
    {
        if (!CreateAppInFolder(app, SampleFolder(name), field.port, im.port) || app.device == nullptr ||
            app.ship == nullptr)
            return false;
        app.AttachOwnCraftHost();
        return app.ownCraftHost != nullptr && app.unitMeshes != nullptr;
    }
    ~App()
    {
        if (app.mainWindow != nullptr)
            SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    template <class Draw>
    std::vector<uint32_t> Frame(const char* name, Draw draw)
    {
        app.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        app.device->BeginScene();
        DrawGround(app.device);
        draw();
        app.device->EndScene();
        return CaptureBackBuffer(app.device, WindowsPathOf(Unix(std::string(name) + ".bmp")), kWidth, kHeight);
    }

    LoopbackListener field, im;
    CGameApp app;
};

// The craft's corners as its probe writes them: a 20-unit square around the origin on the
// ground, in the quad's vertex order.
void PutShadowCorners(CGameAppOwnCraftHost& host)
{
    const Vec3 corners[4] = {Vec3(-10, 0, -10), Vec3(-10, 0, 10), Vec3(10, 0, -10), Vec3(10, 0, 10)};
    host.WriteShadowQuad(corners);
}

}  // namespace

TEST(ShadowQuadClient, TheOwnCraftsShadowDarkensTheGroundUnderIt)
{
    App a;
    ASSERT_TRUE(a.Start("shadow-quad"));
    CPlayerShip& ship = *a.app.ship;
    CGameAppOwnCraftHost& host = *a.app.ownCraftHost;
    ship.craftModel = kCraftModel;
    ship.shadowOn = 1;
    ship.moveState = 0;
    PutShadowCorners(host);

    // A model not loaded yet draws no quad and is not asked for by the quad.
    const std::vector<uint32_t> unloaded = a.Frame("shadow-unloaded", [&] { host.DrawShadowQuad(); });
    ASSERT_EQ(unloaded.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(a.app.unitMeshes->pending.empty());
    const double ground = MeanBrightness(unloaded, 380, 280, 420, 320);
    EXPECT_NEAR(ground, 3 * 0xC0, 6) << "the lit ground alone";

    ASSERT_NE(a.app.unitMeshes->GetMesh(kCraftModel), nullptr);
    const std::vector<uint32_t> shadowed = a.Frame("shadow-drawn", [&] { host.DrawShadowQuad(); });
    ASSERT_EQ(shadowed.size(), unloaded.size());
    // The square's centre lies at the screen's centre: darker there, the ground far from it
    // unchanged.
    EXPECT_LT(MeanBrightness(shadowed, 390, 290, 410, 310), ground * 0.6) << "dark under the craft";
    EXPECT_NEAR(MeanBrightness(shadowed, 0, 0, 100, 100), ground, 6) << "the ground away from it";
    EXPECT_NEAR(MeanBrightness(shadowed, 700, 500, 800, 600), ground, 6);
    // The shadow keeps its soft round rim: the square's corners stay lighter than its middle.
    const uint32_t middle = shadowed[size_t(300) * kWidth + 400];
    const uint32_t corner = shadowed[size_t(344) * kWidth + 444];   // inside the square, outside its spot
    EXPECT_LT(Brightness(middle), int(ground * 0.6));
    EXPECT_GT(Brightness(corner), Brightness(middle) + 100);

    // Moved corners move the shadow.
    const Vec3 moved[4] = {Vec3(30, 0, -10), Vec3(30, 0, 10), Vec3(50, 0, -10), Vec3(50, 0, 10)};
    host.WriteShadowQuad(moved);
    const std::vector<uint32_t> beside = a.Frame("shadow-moved", [&] { host.DrawShadowQuad(); });
    EXPECT_NEAR(MeanBrightness(beside, 390, 290, 410, 310), ground, 6) << "no longer at the centre";
    EXPECT_LT(MeanBrightness(beside, 400, 280, 800, 320), ground - 4) << "now to the right (+x)";
    EXPECT_NEAR(MeanBrightness(beside, 0, 280, 400, 320), ground, 6) << "nothing to the left";
}

TEST(ShadowQuadClient, NoQuadWithoutGroundInTheHoldStatesOrWithoutABuffer)
{
    App a;
    ASSERT_TRUE(a.Start("shadow-quad-off"));
    CPlayerShip& ship = *a.app.ship;
    CGameAppOwnCraftHost& host = *a.app.ownCraftHost;
    ASSERT_NE(a.app.unitMeshes->GetMesh(kCraftModel), nullptr);
    ship.craftModel = kCraftModel;
    PutShadowCorners(host);
    const double ground = 3 * 0xC0;

    struct Case {
        const char* name;
        int32_t onGround, state;
    };
    const Case cases[] = {{"shadow-no-ground", 0, 0}, {"shadow-state-7", 1, 7}, {"shadow-state-8", 1, 8}};
    for (const Case& c : cases) {
        ship.shadowOn = c.onGround;
        ship.moveState = c.state;
        const std::vector<uint32_t> p = a.Frame(c.name, [&] { host.DrawShadowQuad(); });
        ASSERT_EQ(p.size(), size_t(kWidth) * kHeight) << c.name;
        EXPECT_NEAR(MeanBrightness(p, 390, 290, 410, 310), ground, 6) << c.name;
    }
    // Landed (state 5) on the ground: drawn.
    ship.shadowOn = 1;
    ship.moveState = 5;
    const std::vector<uint32_t> landed = a.Frame("shadow-landed", [&] { host.DrawShadowQuad(); });
    EXPECT_LT(MeanBrightness(landed, 390, 290, 410, 310), ground * 0.6);

    // The cache's draws with a record: a null buffer draws nothing; the avatar cache's
    // quads need no ground flag.
    UnitQuadRecord record;
    record.modelNumber = kCraftModel;
    record.onGround = 1;
    const std::vector<uint32_t> none = a.Frame("shadow-null-buffer", [&] { a.app.unitMeshes->DrawUnitQuad(record); });
    EXPECT_NEAR(MeanBrightness(none, 390, 290, 410, 310), ground, 6);
}
