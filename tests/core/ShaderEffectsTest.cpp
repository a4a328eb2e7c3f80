// The screen glow: the grey level and blur mode rules, the bright pass adding a frame's
// bright parts back onto it, and a missing blur effect switching the blur off quietly.
#include "../core/TextTextureTestDevice.h"
#include "core/GameApp.h"
#include "core/ShaderEffects.h"
#include "interface/GameOptions.h"

#include <gtest/gtest.h>

#include <d3d9.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(ShaderEffectRules, GreyLevelAndBlurMode)
{
    struct Grey { int32_t strength; uint8_t grey; } greys[] = {
        {0, 255}, {1, 227}, {9, 3}, {10, 231}, {0x109, 3},   // 8-bit arithmetic on the low byte
    };
    for (const Grey& g : greys)
        EXPECT_EQ(CShaderEffects::GreyLevelFor(g.strength), g.grey) << g.strength;
    struct Mode { DWORD vs, ps; int mode; } modes[] = {
        {D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 2}, {D3DVS_VERSION(1, 1), D3DPS_VERSION(2, 0), 2},
        {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), 1}, {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 0), 0},
        {D3DVS_VERSION(1, 0), D3DPS_VERSION(2, 0), 0},
    };
    for (const Mode& m : modes)
        EXPECT_EQ(CShaderEffects::BlurModeFor(m.vs, m.ps), m.mode) << std::hex << m.vs << " " << m.ps;
}

class ShaderEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("shader effects test"));
        g_pD3DDevice = device_.device;
        saved_ = g_pGameOptions;
        g_pGameOptions = &options_;
        std::filesystem::remove("Res-Eff/gb.obj");
    }
    void TearDown() override
    {
        g_pGameOptions = saved_;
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
    const int centre = TestDevice::kHeight / 2 * TestDevice::kWidth + TestDevice::kWidth / 2;
    struct Case {
        int32_t strength;
        int expected;   // of the grey 0x80 frame: 128 + (128 - grey) x 128 / 255, at least 128
    } cases[] = {
        {9, 128 + (128 - 3) * 128 / 255},
        {4, 128},   // grey 143 is above the frame: nothing added
        {1, 128},
    };
    for (const Case& c : cases) {
        options_.words[kOptionGlowStrength] = c.strength;
        const std::vector<uint32_t> pixels = device_.Frame(0x00808080, [&] {
            shaders.CopyScreen();
            shaders.AddBrightPass();
        });
        ASSERT_FALSE(pixels.empty());
        EXPECT_NEAR(int(pixels[size_t(centre)] & 0xFF), c.expected, 8) << c.strength;
        EXPECT_EQ(shaders.greyLevel, CShaderEffects::GreyLevelFor(c.strength));
    }
    shaders.InvalidateDeviceObjects();
    shaders.DeleteDeviceObjects();
}

}  // namespace
