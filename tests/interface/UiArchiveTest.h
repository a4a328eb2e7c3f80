// A test under Wine that draws with the interface archive of the sample set: a device bound
// to the interface's context and the archive opened, both made for each test.
#pragma once

#include "core/GameData.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

class UiArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
        ASSERT_TRUE(device.Create()) << "no Direct3D device";
        ASSERT_EQ(1, ui.SetFile((SampleFolder() + "\\Res-Tex\\interface.tex").c_str(), 0, nullptr, 0, 1));
    }
    void TearDown() override { device.Destroy(); }

    // The texel (ARGB) at (u, v) of an archive picture; 0 when the picture cannot be read.
    uint32_t Texel(const char* name, int u, int v)
    {
        int w, h;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(EntryPixels(ui, name, &w, &h, &pixels)) << name;
        return pixels.empty() ? 0 : pixels[v * w + u];
    }

    UiTestDevice device;
    CGameData ui;
};
