// The screen glow: the grey level and blur mode rules, the bright pass adding a frame's
// bright parts back onto it, a missing blur effect switching the blur off quietly, and the
// data builder's blur effect loaded, blurring and making a bloom around a white square.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "core/services/ShaderEffects.h"
#include "interface/GameOptions.h"
#include "tools/databuilder/BlurEffectWriter.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Tests the screen glow from its plain rules up to rendered pixels. The two static rules need no
// device; the other tests share a fixture that puts a test device and an options block behind the
// globals the effects code uses. Each of them takes CShaderEffects through InitDeviceObjects,
// RestoreDeviceObjects, InvalidateDeviceObjects and DeleteDeviceObjects in that order, drawing
// only between the second and third. The blur depends on Res-Eff/gb.obj at the moment of
// InitDeviceObjects, so a test that wants it writes the file first and removes it at the end.
TEST(ShaderEffectRules, GreyLevelAndBlurMode)
{
    // The expected values follow 255 - 28 x strength, kept to 8 bits: 9 gives 255 - 252 = 3, while
    // 10 gives -25, which wraps to 231. 0x109 has the low byte 9 and so gives 3 again.
    struct Grey { int32_t strength; uint8_t grey; } greys[] = {
        {0, 255}, {1, 227}, {9, 3}, {10, 231}, {0x109, 3},   // 8-bit arithmetic on the low byte
    };
    for (const Grey& g : greys)
        EXPECT_EQ(CShaderEffects::GreyLevelFor(g.strength), g.grey) << g.strength;
    // Mode 2 needs pixel shader 2.0 and mode 1 is the step down at 1.4, both with vertex shader
    // 1.1 or later. The last row shows that a good pixel shader does not make up for vertex shader
    // 1.0.
    struct Mode { DWORD vs, ps; int mode; } modes[] = {
        {D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 2}, {D3DVS_VERSION(1, 1), D3DPS_VERSION(2, 0), 2},
        {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), 1}, {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 0), 0},
        {D3DVS_VERSION(1, 0), D3DPS_VERSION(2, 0), 0},
    };
    for (const Mode& m : modes)
        EXPECT_EQ(CShaderEffects::BlurModeFor(m.vs, m.ps), m.mode) << std::hex << m.vs << " " << m.ps;
}

// Gives each test its own device and zeroed options through the globals. The options pointer found
// at the start is put back afterwards, because options_ dies with the fixture.
class ShaderEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("shader effects test"));
        g_pD3DDevice = device_.device;
        saved_ = g_pGameOptions;
        g_pGameOptions = &options_;
        // A file left by an interrupted run would switch the blur on in the tests that expect it
        // to be missing. The path is relative to the working directory.
        std::filesystem::remove("Res-Eff/gb.obj");
    }
    void TearDown() override
    {
        g_pGameOptions = saved_;
        // The global is cleared before the device goes, so it does not point at a destroyed device
        // between tests.
        g_pD3DDevice = nullptr;
        device_.Destroy();
    }
    TestDevice device_;
    GameOptions options_{};
    GameOptions* saved_ = nullptr;
};

TEST_F(ShaderEffectsTest, AMissingBlurEffectTurnsTheBlurOffWithoutAMessage)
{
    CShaderEffects shaders;
    EXPECT_EQ(shaders.InitDeviceObjects(), 0);   // no message box: the call returns
    EXPECT_EQ(shaders.blurSupported, 0);
    EXPECT_EQ(shaders.blurMode, 0);
    EXPECT_EQ(shaders.glowOn, 1);
    // Restoring succeeds without the effect file too. The screen copy is still made, since the
    // bright pass works without the blur, while the blur's own targets stay null.
    EXPECT_EQ(shaders.RestoreDeviceObjects(), 0);
    EXPECT_NE(shaders.screenCopy, nullptr);
    EXPECT_EQ(shaders.blurSource, nullptr);
    shaders.InvalidateDeviceObjects();
    EXPECT_EQ(shaders.screenCopy, nullptr);
    shaders.DeleteDeviceObjects();
}

TEST_F(ShaderEffectsTest, TheBrightPassAddsTheBrightPartsBack)
{
    CShaderEffects shaders;
    shaders.InitDeviceObjects();
    ASSERT_EQ(shaders.RestoreDeviceObjects(), 0);
    ASSERT_NE(shaders.screenCopySurface, nullptr);
    // Index of the middle pixel in the row-by-row pixel array.
    const int centre = TestDevice::kHeight / 2 * TestDevice::kWidth + TestDevice::kWidth / 2;
    struct Case {
        int32_t strength;
        // Strength 9 has grey level 3, so 125 x 128 / 255 = 62 is added and 190 expected.
        int expected;   // of the grey 0x80 frame: 128 + (128 - grey) x 128 / 255, at least 128
    } cases[] = {
        {9, 128 + (128 - 3) * 128 / 255},
        {4, 128},   // grey 143 is above the frame: nothing added
        {1, 128},
    };
    for (const Case& c : cases) {
        options_.words[kOptionGlowStrength] = c.strength;
        // CopyScreen has to come first, as the bright pass adds from that copy. The frame starts
        // as an even grey, so any pixel and any colour channel would show the result.
        const std::vector<uint32_t> pixels = device_.Frame(0x00808080, [&] {
            shaders.CopyScreen();
            shaders.AddBrightPass();
        });
        ASSERT_FALSE(pixels.empty());
        // The tolerance of 8 leaves room for rounding in the device's blending steps.
        EXPECT_NEAR(int(pixels[size_t(centre)] & 0xFF), c.expected, 8) << c.strength;
        EXPECT_EQ(shaders.greyLevel, CShaderEffects::GreyLevelFor(c.strength));
    }
    shaders.InvalidateDeviceObjects();
    shaders.DeleteDeviceObjects();
}

// ---------------------------------------------------------------------------------------
// The blur effect file the data builder writes.

void WriteBlurEffectFile()
{
    std::filesystem::create_directories("Res-Eff");
    const std::vector<uint8_t> bytes = blureffectwriter::EncodeBlurEffect();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before a caller loads it.
    std::ofstream("Res-Eff/gb.obj", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            std::streamsize(bytes.size()));
}

// The pixels (0x00RRGGBB) of a render target.
std::vector<uint32_t> ReadTarget(IDirect3DDevice9* device, IDirect3DSurface9* target, UINT* width)
{
    // Stays empty if a step fails, so callers check the size before indexing.
    std::vector<uint32_t> pixels;
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    *width = desc.Width;
    // The target is copied into a system memory surface of the same size and format, which
    // GetRenderTargetData requires, and that copy is locked in its place.
    IDirect3DSurface9* copy = nullptr;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(size_t(desc.Width) * desc.Height);
            // Rows are Pitch bytes apart, which can be more than width x 4, so each row's start is
            // worked out from the pitch. The mask drops the top byte, leaving only the colour.
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x)
                    pixels[size_t(y) * desc.Width + x] =
                        reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x] &
                        0xFFFFFF;
            copy->UnlockRect();
        }
    }
    if (copy != nullptr)
        copy->Release();
    return pixels;
}

// A white square of `size` pixels centred on the screen, drawn untextured.
void DrawWhiteSquare(IDirect3DDevice9* device, float size)
{
    // The member order must match the FVF below: a position already in screen coordinates with
    // rhw, then the diffuse colour.
    struct Vertex { float x, y, z, rhw; D3DCOLOR colour; };
    const float cx = TestDevice::kWidth / 2.0f, cy = TestDevice::kHeight / 2.0f, h = size / 2;
    const Vertex quad[4] = {{cx - h, cy - h, 0.5f, 1, 0xFFFFFFFF}, {cx + h, cy - h, 0.5f, 1, 0xFFFFFFFF},
                            {cx + h, cy + h, 0.5f, 1, 0xFFFFFFFF}, {cx - h, cy + h, 0.5f, 1, 0xFFFFFFFF}};
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Selecting the second argument, the vertex colour, keeps any texture out of the result.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    // Puts back Direct3D's default colour operation and argument for stage 0, so the glow passes
    // drawn after the square do not inherit the untextured setup.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
}

// Returns a signed int so that two channel values can be subtracted.
int Red(uint32_t pixel) { return int((pixel >> 16) & 0xFF); }

TEST_F(ShaderEffectsTest, TheWrittenBlurEffectLoadsWithItsTechniqueAndParameters)
{
    WriteBlurEffectFile();
    const std::vector<uint8_t> bytes = blureffectwriter::EncodeBlurEffect();
    ID3DXEffect* effect = nullptr;
    // Creates the effect straight from the encoded bytes, so a fault in the data shows up here
    // apart from any fault in finding or reading the file.
    ASSERT_EQ(D3DXCreateEffect(device_.device, bytes.data(), UINT(bytes.size()), nullptr, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3D_OK);
    D3DXHANDLE technique = effect->GetTechniqueByName("TShader");
    ASSERT_NE(technique, nullptr);
    D3DXTECHNIQUE_DESC techniqueDesc{};
    ASSERT_EQ(effect->GetTechniqueDesc(technique, &techniqueDesc), D3D_OK);
    EXPECT_EQ(techniqueDesc.Passes, 4u);
    // An element count of 0 means a plain parameter, not an array; only weight is an array, with
    // eight floats.
    struct Param { const char* name; D3DXPARAMETER_CLASS cls; D3DXPARAMETER_TYPE type; UINT elements; } params[] = {
        {"weight", D3DXPC_SCALAR, D3DXPT_FLOAT, 8},
        {"MAP_WIDTH", D3DXPC_SCALAR, D3DXPT_FLOAT, 0},
        {"MAP_HEIGHT", D3DXPC_SCALAR, D3DXPT_FLOAT, 0},
        {"SrcMap", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0},
    };
    for (const Param& p : params) {
        D3DXHANDLE handle = effect->GetParameterByName(nullptr, p.name);
        ASSERT_NE(handle, nullptr) << p.name;
        D3DXPARAMETER_DESC desc{};
        ASSERT_EQ(effect->GetParameterDesc(handle, &desc), D3D_OK) << p.name;
        EXPECT_EQ(desc.Class, p.cls) << p.name;
        EXPECT_EQ(desc.Type, p.type) << p.name;
        EXPECT_EQ(desc.Elements, p.elements) << p.name;
    }
    // The directly created effect holds the device, so it is released before the fixture destroys
    // that device.
    effect->Release();

    CShaderEffects shaders;
    EXPECT_EQ(shaders.InitDeviceObjects(), 0);
    EXPECT_EQ(shaders.blurSupported, 1);
    EXPECT_EQ(shaders.blurMode, 2);   // the device's shader versions
    EXPECT_NE(shaders.blurEffect, nullptr);
    EXPECT_NE(shaders.technique, nullptr);
    EXPECT_NE(shaders.weightHandle, nullptr);
    EXPECT_NE(shaders.sourceHandle, nullptr);
    EXPECT_EQ(shaders.RestoreDeviceObjects(), 0);
    EXPECT_NE(shaders.blurSourceSurface, nullptr);
    EXPECT_NE(shaders.blurMiddleSurface, nullptr);
    shaders.InvalidateDeviceObjects();
    shaders.DeleteDeviceObjects();
    std::filesystem::remove("Res-Eff/gb.obj");
}

// Both pass pairs spread a white square of the frame into its surroundings in the blur
// target, keep its inside white and leave what is far from it black.
TEST_F(ShaderEffectsTest, TheBlurPassesSpreadAWhiteSquare)
{
    WriteBlurEffectFile();
    CShaderEffects shaders;
    shaders.InitDeviceObjects();
    ASSERT_EQ(shaders.RestoreDeviceObjects(), 0);
    ASSERT_NE(shaders.blurEffect, nullptr);
    ASSERT_NE(shaders.blurSourceSurface, nullptr);
    // The four-tap weights fill half of the eight-element array and the rest are zero. They add up
    // to 1.131, so the blur brightens slightly as well as spreading.
    const float kFourTaps[8] = {0.179f, 0.3865f, 0.3865f, 0.179f, 0, 0, 0, 0};
    // Mode 2 runs first, before the mode 1 weights overwrite the array in the effect.
    struct Case { int mode, reach; } cases[] = {{2, 3}, {1, 1}};   // texels a blur reaches past an edge
    for (const Case& c : cases) {
        shaders.blurMode = c.mode;
        // InitDeviceObjects ran with the device's own mode, so changing blurMode by hand also
        // means loading the matching weights by hand.
        if (c.mode == 1)
            shaders.blurEffect->SetFloatArray(shaders.weightHandle, kFourTaps, 8);
        device_.Frame(0, [&] {
            DrawWhiteSquare(device_.device, 60);
            shaders.Blur();
        });
        UINT width = 0;
        // The finished blur is read from the blurSource target, not from the middle one.
        const std::vector<uint32_t> blurred = ReadTarget(device_.device, shaders.blurSourceSurface, &width);
        ASSERT_EQ(blurred.size(), size_t(256 * 256));
        // The square covers columns 104..151 and rows 96..159 of the 256 x 256 target.
        auto at = [&](int x, int y) { return Red(blurred[size_t(y) * width + size_t(x)]); };
        // 247 is full white less a tolerance of 8; the same margin is used for black below.
        EXPECT_GE(at(128, 128), 247) << c.mode;
        // The first column right of the square is 152, so mode 2 with reach 3 checks 152, 153 and
        // 154, and mode 1 only 152. The other sides count outwards from 103, 95 and 160.
        for (int d = 0; d < c.reach; ++d) {   // just outside the square: blurred light, not black
            EXPECT_GT(at(152 + d, 128), 8) << c.mode << " right +" << d;
            EXPECT_LT(at(152 + d, 128), 247) << c.mode << " right +" << d;
            EXPECT_GT(at(103 - d, 140), 8) << c.mode << " left +" << d;
            EXPECT_GT(at(128, 95 - d), 8) << c.mode << " above +" << d;
            EXPECT_GT(at(120, 160 + d), 8) << c.mode << " below +" << d;
        }
        EXPECT_EQ(at(128 + 24 + 12, 128), 0) << c.mode;   // past the widest tap
        EXPECT_EQ(at(20, 20), 0) << c.mode;
    }
    shaders.InvalidateDeviceObjects();
    shaders.DeleteDeviceObjects();
    std::filesystem::remove("Res-Eff/gb.obj");
}

// The whole glow on a frame with a white square: with the strength and alpha options above
// 0 the pixels 3 px outside the square are brighter than in the frame without glow; with
// both 0 the frame stays as it was.
TEST_F(ShaderEffectsTest, GlowOptionsMakeABloomAroundAWhiteSquare)
{
    WriteBlurEffectFile();
    CShaderEffects shaders;
    shaders.InitDeviceObjects();
    ASSERT_EQ(shaders.RestoreDeviceObjects(), 0);
    ASSERT_EQ(shaders.blurSupported, 1);
    const float kSquare = 60;
    const std::vector<uint32_t> plain = device_.Frame(0x00202020, [&] { DrawWhiteSquare(device_.device, kSquare); });
    ASSERT_FALSE(plain.empty());
    const int cx = TestDevice::kWidth / 2, cy = TestDevice::kHeight / 2, edge = int(kSquare) / 2;
    // The square covers cx - 30 to cx + 29, so the first pixel outside is cx + 30 on the right but
    // cx - 31 on the left. That is why the left and upper probes subtract one more.
    struct Probe { int x, y; } probes[] = {
        {cx + edge + 3, cy}, {cx - edge - 1 - 3, cy}, {cx, cy + edge + 3}, {cx, cy - edge - 1 - 3},
    };
    // Makes sure the probes lie on the background, otherwise a brighter value later would prove
    // nothing.
    for (const Probe& p : probes)
        ASSERT_EQ(plain[size_t(p.y) * TestDevice::kWidth + size_t(p.x)], 0x202020u) << p.x << "," << p.y;
    struct Case { int32_t strength, alpha; bool bloom; } cases[] = {{9, 10, true}, {3, 6, true}, {0, 0, false}};
    for (const Case& c : cases) {
        options_.words[kOptionGlowStrength] = c.strength;
        options_.words[kOptionGlowAlpha] = c.alpha;
        // Same drawing as the plain frame, then the full glow sequence: copy, bright pass, blur,
        // composite. The order matters, as each step works on what the earlier ones left.
        const std::vector<uint32_t> glowing = device_.Frame(0x00202020, [&] {
            DrawWhiteSquare(device_.device, kSquare);
            shaders.CopyScreen();
            shaders.AddBrightPass();
            shaders.Blur();
            shaders.CompositeBlur();
        });
        ASSERT_EQ(glowing.size(), plain.size());
        if (!c.bloom) {
            // With both options at 0 all four glow calls still run, yet every pixel has to match
            // exactly.
            EXPECT_EQ(glowing, plain);
            continue;
        }
        // The glow lifts the whole frame a little (the eight weights add up to more than 1);
        // next to the square it lifts it more.
        const size_t away = size_t(10) * TestDevice::kWidth + 10;
        // The pixel at (10, 10), far from the square, measures the general lift. If it rises by 5,
        // a probe has to rise by at least 6 to count as bloom.
        const int lifted = Red(glowing[away]) - Red(plain[away]);
        for (const Probe& p : probes) {
            const size_t i = size_t(p.y) * TestDevice::kWidth + size_t(p.x);
            EXPECT_GT(Red(glowing[i]), Red(plain[i]) + lifted)
                << c.strength << "/" << c.alpha << " at " << p.x << "," << p.y << " lifted " << lifted;
        }
    }
    shaders.InvalidateDeviceObjects();
    shaders.DeleteDeviceObjects();
    std::filesystem::remove("Res-Eff/gb.obj");
}

}  // namespace
