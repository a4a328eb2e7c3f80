// A test under Wine that draws with the interface archive of the sample set: a device bound
// to the interface's context and the archive opened, both made for each test.
#pragma once

#include "core/services/GameData.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

    // The number of differing pixels of two frames, and the first one's place and colours
    // for the failure message.
    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::string* first)
    {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i] && count++ == 0) {
                char where[96];
                std::snprintf(where, sizeof where, "(%d, %d): %06x against %06x", int(i % UiTestDevice::kWidth),
                              int(i / UiTestDevice::kWidth), unsigned(a[i]), unsigned(b[i]));
                *first = where;
            }
        return count;
    }

    UiTestDevice device;
    CGameData ui;
};
