// The select stage, carousel, preview bodies and panels on a real device under Wine over
// the sample resource set: captured back buffers checked where the stage pieces, the
// turning pedestals, the pictures and the gauges must be.
#include "SelectSceneTestSupport.h"
#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "frontend/CharacterSelectScene.h"
#include "frontend/SelectCharacterPanel.h"
#include "frontend/SelectFadePanel.h"
#include "frontend/SelectStageMesh.h"
#include "interface/HudImageCanvas.h"
#include "tests/interface/UiTestSupport.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kFloor = 0x303030;
constexpr uint32_t kPedestal = 0x2060A0;
constexpr uint32_t kTop = 0x40C0FF;
constexpr uint32_t kBGear = 0xF08000;
constexpr uint32_t kTitle = 0x80A040;
constexpr uint32_t kBack = 0x304860;
constexpr uint32_t kHp = 0xE03030;

class SelectCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
        GetCurrentDirectoryA(MAX_PATH, previous);
        ASSERT_TRUE(SetCurrentDirectoryA(SampleFolder().c_str()));
        ASSERT_TRUE(device.Create()) << "no Direct3D device";
        // The stage needs a depth buffer, which the interface tests' device has not.
        ASSERT_TRUE(SUCCEEDED(device.device->CreateDepthStencilSurface(UiTestDevice::kWidth, UiTestDevice::kHeight,
                                                                       D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                                       &depth, nullptr)));
        device.device->SetDepthStencilSurface(depth);
        g_pD3DDevice = device.device;
        BindSelectSceneDevice();
        g_hudCanvasFactory = CHudImageCanvas::Make;
        ASSERT_EQ(1, archive.SetFile(".\\Res-Tex\\select.tex", 0, nullptr, 0, 1));

        effects.device = new CD3DEffectDevice(device.device, &effects);
        effects.effectRoot = &effectRoot;
        g_pEffectManager = &effects;
        effects.InitDeviceObjects();
        ASSERT_EQ(0, effects.RestoreDeviceObjects());
        g_effectContext = EffectContext();
        g_effectContext.gameState = 3;

        owner.scene = &scene;
        ASSERT_EQ(0, scene.InitDeviceObjects());
        ASSERT_TRUE(scene.meshTop && scene.meshMiddle && scene.meshRing && scene.meshBase);
        scene.RestoreDeviceObjects();
        scene.SetMode(3);
        for (int slot = 0; slot < 3; ++slot) {
            owner.UseSlot(slot, 201 + slot, slot == 0, 1);
            scene.selectUnits[slot].modelNumber = GetUnitModelNumber(2, 0, 1, 0);
        }
        panel.SetArchive(&archive);
        panel.InitDeviceObjects();
        panel.RestoreDeviceObjects();
        fade.SetArchive(&archive);
        fade.InitDeviceObjects();
        fade.RestoreDeviceObjects();
    }
    void TearDown() override
    {
        panel.DeleteDeviceObjects();
        fade.DeleteDeviceObjects();
        scene.ReleasePreviewEffects();
        for (CNodeBase* n = effectRoot.firstChild; n; n = n->next)
            n->alive = 0;
        effectRoot.Tick();
        scene.InvalidateDeviceObjects();
        scene.DeleteDeviceObjects();
        effects.InvalidateDeviceObjects();
        effects.DeleteDeviceObjects();
        delete effects.device;
        effects.device = nullptr;
        g_pEffectManager = nullptr;
        g_effectContext = EffectContext();
        g_selectSceneDevice = SelectSceneDeviceHooks();
        g_hudCanvasFactory = nullptr;
        g_pD3DDevice = nullptr;
        if (depth) {
            device.device->SetDepthStencilSurface(nullptr);
            depth->Release();
        }
        device.Destroy();
        SetCurrentDirectoryA(previous);
    }

    // One frame as the select screen draws it: the effects, the stage and the previews,
    // then the panel.
    void Step(float dt)
    {
        scene.TickBy(dt);
        g_effectContext.elapsed = dt;
        effects.UpdateCaches(dt);
        effectRoot.Tick();
    }
    std::vector<uint32_t> Frame(bool withPanel = true)
    {
        return device.Frame(0x000000, [&] {
            device.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            device.device->SetRenderState(D3DRS_AMBIENT, 0);
            scene.Render();
            if (scene.unitCount == 3)
                scene.RenderSelectUnits();
            else
                scene.RenderCreateUnits();
            effects.Render();
            if (withPanel)
                panel.Render();
            if (scene.unitCount == 4)
                fade.Draw(scene.selectedIndex);
        });
    }
    // The pixel a world point shows at under the scene's camera.
    void Project(const Vec3& p, int* x, int* y) const
    {
        const Mat4 vp = MatMultiply(scene.viewMatrix, scene.projectionMatrix);
        const float cx = p.x * vp.m[0][0] + p.y * vp.m[1][0] + p.z * vp.m[2][0] + vp.m[3][0];
        const float cy = p.x * vp.m[0][1] + p.y * vp.m[1][1] + p.z * vp.m[2][1] + vp.m[3][1];
        const float cw = p.x * vp.m[0][3] + p.y * vp.m[1][3] + p.z * vp.m[2][3] + vp.m[3][3];
        *x = int(std::lround((cx / cw + 1.0f) * 0.5f * UiTestDevice::kWidth));
        *y = int(std::lround((1.0f - cy / cw) * 0.5f * UiTestDevice::kHeight));
    }
    uint32_t At(const std::vector<uint32_t>& frame, const Vec3& p) const
    {
        int x = 0, y = 0;
        Project(p, &x, &y);
        EXPECT_TRUE(x >= 0 && x < int(UiTestDevice::kWidth) && y >= 0 && y < int(UiTestDevice::kHeight)) << x << "," << y;
        return PixelAt(frame, x, y);
    }
    static bool Near(uint32_t a, uint32_t b) { return ChannelDistance(a, b) <= 12; }

    char previous[MAX_PATH] = {};
    UiTestDevice device;
    IDirect3DSurface9* depth = nullptr;
    CGameData archive;
    CEffectManager effects;
    CNodeBase effectRoot;
    FakeSelectOwner owner;
    CCharacterSelectScene scene{&owner};
    CSelectCharacterPanel panel{&owner};
    CSelectFadePanel fade{&owner};
};

TEST_F(SelectCapture, StageStandsAndTheCarouselTurnsItsPedestals)
{
    for (int i = 0; i < 30; ++i)
        Step(1.0f / 30.0f);   // the camera has settled
    std::vector<uint32_t> frame = Frame(false);
    // The front pedestal below the selected unit, the top piece on it, the floor around.
    EXPECT_TRUE(Near(kPedestal, At(frame, Vec3(0, -41.4f, 6.5f)))) << std::hex << At(frame, Vec3(0, -41.4f, 6.5f));
    EXPECT_TRUE(Near(kTop, At(frame, Vec3(0, -43.4f, 13.6f)))) << std::hex << At(frame, Vec3(0, -43.4f, 13.6f));
    EXPECT_TRUE(Near(kFloor, At(frame, Vec3(20, -50, -2)))) << std::hex << At(frame, Vec3(20, -50, -2));
    // Three places: none on the +X side at right angles (the four-unit carousel's place).
    EXPECT_FALSE(Near(kPedestal, At(frame, Vec3(41.4f, 0, 6.5f))));

    // The left arrow: after the half-second delay the carousel is half way round its step,
    // the front place is empty.
    scene.WndProc(0x0100, 0x25, 0);
    ASSERT_TRUE(scene.IsTurning());
    while (scene.IsTurning() && scene.carouselAngle > -2.0943952f / 2.0f)
        Step(1.0f / 60.0f);
    frame = Frame(false);
    EXPECT_FALSE(Near(kPedestal, At(frame, Vec3(0, -41.4f, 6.5f))));
    while (scene.IsTurning())
        Step(1.0f / 60.0f);
    for (int i = 0; i < 30; ++i)
        Step(1.0f / 30.0f);
    frame = Frame(false);
    EXPECT_TRUE(Near(kPedestal, At(frame, Vec3(0, -41.4f, 6.5f))));

    // The creation carousel has four places.
    scene.modelsBuilt = 0;
    scene.ReleasePreviewEffects();
    scene.SetMode(4);
    for (int i = 0; i < 30; ++i)
        Step(1.0f / 30.0f);
    frame = Frame(false);
    EXPECT_TRUE(Near(kPedestal, At(frame, Vec3(41.4f, 0, 6.5f)))) << std::hex << At(frame, Vec3(41.4f, 0, 6.5f));
}

TEST_F(SelectCapture, PreviewBodiesShowOnTheirUnits)
{
    scene.SetMode(4);
    for (int i = 0; i < 30; ++i) {
        Step(1.0f / 30.0f);
        Frame(false);   // builds the previews, then lets the effect meshes load
    }
    const std::vector<uint32_t> frame = Frame(false);
    const Vec3 front = scene.UnitPosition(0);
    EXPECT_TRUE(Near(kBGear, At(frame, front))) << std::hex << At(frame, front);
}

TEST_F(SelectCapture, PanelPicturesAndGaugesStandWhereTheyBelong)
{
    CharacterRecord& r = owner.records[0];
    uint8_t* b = reinterpret_cast<uint8_t*>(&r);
    const int16_t hpMax = 100;
    const float hpNow = 50.0f;
    std::memcpy(b + 172, &hpMax, 2);
    std::memcpy(b + 176, &hpNow, 4);
    Step(1.0f / 30.0f);
    const std::vector<uint32_t> frame = Frame(true);
    EXPECT_TRUE(Near(kTitle, PixelAt(frame, 253 + 2, 2))) << std::hex << PixelAt(frame, 255, 2);
    EXPECT_TRUE(Near(kTitle, PixelAt(frame, 253 + 291, 37)));
    EXPECT_FALSE(Near(kTitle, PixelAt(frame, 251, 2)));
    EXPECT_TRUE(Near(kBack, PixelAt(frame, 27, 454))) << std::hex << PixelAt(frame, 27, 454);
    EXPECT_TRUE(Near(kBack, PixelAt(frame, 773, 598)));
    // HP half full: 63 of 126 pixels from x 412 at y 510.
    EXPECT_TRUE(Near(kHp, PixelAt(frame, 413, 515))) << std::hex << PixelAt(frame, 413, 515);
    EXPECT_TRUE(Near(kHp, PixelAt(frame, 474, 515)));
    EXPECT_FALSE(Near(kHp, PixelAt(frame, 476, 515)));
    // DP with maximum 0: nothing of its gauge (right of its figures "0/0").
    EXPECT_TRUE(Near(kBack, PixelAt(frame, 480, 557))) << std::hex << PixelAt(frame, 480, 557);
}

// Rows of a box holding a pixel of the light text colour, and whether the box holds a
// near-black pixel (an outline's rim; the panel's pictures under the texts are not that dark).
struct TextBox {
    int rows = 0;
    bool rim = false;
};
TextBox MeasureText(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom)
{
    TextBox box;
    for (int y = top; y <= bottom; ++y) {
        bool lit = false;
        for (int x = left; x <= right; ++x) {
            const uint32_t c = PixelAt(frame, x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r > 0xA0 && g > 0xA0 && b > 0xA0)
                lit = true;
            if (r < 0x20 && g < 0x20 && b < 0x20)
                box.rim = true;
        }
        box.rows += lit ? 1 : 0;
    }
    return box;
}

TEST_F(SelectCapture, LevelIsTallerThanAStatLineAndGaugeValuesHaveARim)
{
    CharacterRecord& r = owner.records[0];
    uint8_t* b = reinterpret_cast<uint8_t*>(&r);
    b[124] = 88;                                   // level, 11 points at (210, 478)
    const int16_t stat = 88, hpMax = 100;          // word 86 on line 2, 9 points at (235, 517)
    const float hpNow = 50.0f;                     // "50/100", 8 points outlined at (412, 508)
    std::memcpy(b + 86, &stat, 2);
    std::memcpy(b + 172, &hpMax, 2);
    std::memcpy(b + 176, &hpNow, 4);
    Step(1.0f / 30.0f);
    const std::vector<uint32_t> frame = Frame(true);
    const TextBox level = MeasureText(frame, 205, 472, 240, 510);
    const TextBox line = MeasureText(frame, 230, 512, 265, 533);
    const TextBox gauge = MeasureText(frame, 408, 504, 470, 526);
    EXPECT_GT(line.rows, 4) << "no stat text";
    EXPECT_GT(level.rows, line.rows) << level.rows << " rows at 11 points, " << line.rows << " at 9";
    EXPECT_GT(gauge.rows, 4) << "no gauge text";
    EXPECT_LE(gauge.rows, line.rows) << gauge.rows << " rows at 8 points, " << line.rows << " at 9";
    EXPECT_TRUE(gauge.rim);
    EXPECT_FALSE(line.rim);
    EXPECT_FALSE(level.rim);
}

// The gauge figures stand on their bars: with HP and SP full, "100/100" and "80/80" lie on
// the red and blue bars, and nearly every light pixel of them touches its dark rim.
TEST_F(SelectCapture, GaugeFiguresReadOnTheirBars)
{
    CharacterRecord& r = owner.records[0];
    uint8_t* b = reinterpret_cast<uint8_t*>(&r);
    const int16_t hpMax = 100, spMax = 80, spNow = 80;
    const float hpNow = 100.0f;
    std::memcpy(b + 172, &hpMax, 2);
    std::memcpy(b + 176, &hpNow, 4);
    std::memcpy(b + 188, &spMax, 2);
    std::memcpy(b + 190, &spNow, 2);
    Step(1.0f / 30.0f);
    const std::vector<uint32_t> frame = Frame(true);
    EXPECT_TRUE(Near(kHp, PixelAt(frame, 470, 515))) << "the HP bar runs under the figures";
    const struct {
        const char* what;
        int y;
    } gauges[] = {{"HP", 508}, {"SP", 529}};
    for (const auto& g : gauges) {
        const TextContrast contrast = MeasureTextContrast(frame, 408, g.y - 4, 470, g.y + 14, 0xDEDEDE);
        EXPECT_GT(contrast.lit, 15) << g.what << " figures are drawn";
        EXPECT_GE(contrast.rimmed * 10, contrast.lit * 9)
            << g.what << ": " << contrast.rimmed << " of " << contrast.lit << " figure pixels have a dark rim";
    }
}

TEST_F(SelectCapture, TheGearNameFadesInAtItsPlace)
{
    scene.SetMode(4);
    Step(1.0f / 30.0f);
    fade.Restart();
    std::vector<uint32_t> frame = Frame(false);
    const uint32_t under = PixelAt(frame, 202, 102);   // fully transparent at the start
    EXPECT_FALSE(Near(kBGear, under));
    fade.Tick(2.0707965f / 2.0f);
    frame = Frame(false);
    // Half faded in: half way from what lies under it to "B"'s colour.
    const uint32_t half = PixelAt(frame, 202, 102);
    const int expected = int((under >> 16) & 0xFF) + (0xF0 - int((under >> 16) & 0xFF)) / 2;
    EXPECT_NEAR(expected, int((half >> 16) & 0xFF), 16) << std::hex << half << " over " << under;
    fade.Tick(2.0f);
    frame = Frame(false);
    EXPECT_TRUE(Near(kBGear, PixelAt(frame, 202, 102))) << std::hex << PixelAt(frame, 202, 102);
    EXPECT_TRUE(Near(kBGear, PixelAt(frame, 598, 158)));
    EXPECT_FALSE(Near(kBGear, PixelAt(frame, 198, 102)));
    // The right arrow turns to the I-Gear and restarts the fade there.
    scene.WndProc(0x0100, 0x27, 0);
    EXPECT_EQ(4096, owner.createGear);
}

}  // namespace
