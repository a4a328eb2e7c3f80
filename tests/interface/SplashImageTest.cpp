// The start-up splash on the sample steff.tex: captured frames while it fades in, holds
// and fades out, and the skip of a skippable one.
#include "core/services/GameData.h"
#include "interface/SplashImage.h"
#include "interface/UiContext.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs in the sample folder: the splash reads ".\Res-Tex\steff.tex".
class SplashImageTest : public ::testing::Test
{
protected:
    // The working directory has to change before the archive is opened, because both this fixture
    // and the splash use paths relative to it. A failed assertion here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
        // Saved before the switch so that TearDown can put the process back for the tests that
        // follow.
        GetCurrentDirectoryA(MAX_PATH, previous);
        ASSERT_TRUE(SetCurrentDirectoryA(SampleFolder().c_str()));
        ASSERT_TRUE(device.Create()) << "no Direct3D device";
        CGameData archive;
        ASSERT_EQ(1, archive.SetFile(".\\Res-Tex\\steff.tex", 0, nullptr, 0, 1));
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(EntryPixels(archive, "00000002", &w, &h, &pixels));
        ASSERT_EQ(1024, w);
        ASSERT_EQ(768, h);
        // Row 10, column 10 of a 1024-wide picture: index 10 * 1024 + 10 = 10250.
        texelTwo = pixels[10 * w + 10];
        ASSERT_TRUE(EntryPixels(archive, "00000003", &w, &h, &pixels));
        texelThree = pixels[10 * w + 10];
    }
    void TearDown() override
    {
        device.Destroy();
        SetCurrentDirectoryA(previous);
    }

    // The pixel at (8, 8) of a frame with the splash drawn over black.
    uint32_t Drawn(CSplashImage& splash)
    {
        const std::vector<uint32_t> frame = device.Frame(0x000000, [&] { splash.Render(); });
        return PixelAt(frame, 8, 8);
    }
    void ExpectAlpha(CSplashImage& splash, uint32_t texel, int alpha)
    {
        const int got = splash.timeline.Alpha();   // float sums of 0.1 s may land one below
        EXPECT_NEAR(alpha, got, 1);
        // The alpha actually reached goes into the top byte over white, so only opacity changes:
        // 127 gives 0x7FFFFFFF, about half the texel over black. Using the measured value keeps a
        // one-off alpha from also failing the colour check.
        const uint32_t want = Blend(texel, 0x000000, uint32_t(got) << 24 | 0xFFFFFF);
        EXPECT_LE(ChannelDistance(want, Drawn(splash)), 2) << std::hex << want;
    }
    // Equal small ticks matter: five of 0.1 s advance the fade by 0.5 s, while a single tick of
    // 0.5 s is ignored as a stall.
    void Run(CSplashImage& splash, int frames, float step)
    {
        for (int i = 0; i < frames; ++i)
            splash.Tick(step);
    }

    UiTestDevice device;
    char previous[MAX_PATH] = {};
    uint32_t texelTwo = 0;
    uint32_t texelThree = 0;
};

TEST_F(SplashImageTest, FadesInHoldsAndFadesOutInFixedFrameSteps)
{
    // Picture 2, held for 2 seconds, not skippable.
    CSplashImage splash(2, 2.0f, 0);
    ASSERT_EQ(0, splash.InitDeviceObjects());
    ASSERT_EQ(0, splash.RestoreDeviceObjects());
    EXPECT_EQ(1, splash.running);
    ExpectAlpha(splash, texelTwo, 0);

    Run(splash, 5, 0.1f);
    ExpectAlpha(splash, texelTwo, 127);   // about half the picture at 0.5 s
    splash.Tick(0.5f);                    // a stall changes nothing
    ExpectAlpha(splash, texelTwo, 127);
    EXPECT_EQ(1, splash.WndProc(0x0100, 0x20, 0)) << "keys go on";
    EXPECT_EQ(1, splash.WndProc(0x0201, 0, 0));
    EXPECT_EQ(CSplashTimeline::kFadingIn, splash.timeline.phase) << "not skippable";

    Run(splash, 5, 0.1f);
    EXPECT_EQ(CSplashTimeline::kHolding, splash.timeline.phase);
    ExpectAlpha(splash, texelTwo, 255);
    // The hold lasts 20 ticks of 0.1 s. After 19 it must still stand, and two more pass its end
    // even if the float sum falls just short at the twentieth.
    Run(splash, 19, 0.1f);
    EXPECT_EQ(CSplashTimeline::kHolding, splash.timeline.phase);
    Run(splash, 2, 0.1f);
    EXPECT_EQ(CSplashTimeline::kFadingOut, splash.timeline.phase);
    Run(splash, 3, 0.1f);
    // Three ticks take the level from 1.0 to about 0.7. The tolerance of one tick covers the fade
    // starting on either of the two ticks before.
    EXPECT_NEAR(0.7f, splash.timeline.level, 0.11f);
    EXPECT_EQ(1, splash.running);
    // More ticks than the fade has left, so ticking past the end must leave the splash finished.
    Run(splash, 10, 0.1f);
    EXPECT_EQ(0, splash.running);
    EXPECT_EQ(1, splash.finished);
    ExpectAlpha(splash, texelTwo, 0);

    splash.InvalidateDeviceObjects();
    splash.DeleteDeviceObjects();
}

TEST_F(SplashImageTest, AKeyInASkippableFadeInFadesOutFromThere)
{
    // A hold of 247 s cannot run out in these few ticks, so only the key can start the fade-out.
    CSplashImage splash(3, 247.0f, 1);
    ASSERT_EQ(0, splash.InitDeviceObjects());
    splash.RestoreDeviceObjects();
    Run(splash, 4, 0.1f);
    ExpectAlpha(splash, texelThree, 102);
    EXPECT_EQ(1, splash.WndProc(0x0204, 0, 0)) << "the right button does not skip";
    EXPECT_EQ(CSplashTimeline::kFadingIn, splash.timeline.phase);
    EXPECT_EQ(1, splash.WndProc(0x0100, 0x20, 0));
    EXPECT_EQ(CSplashTimeline::kFadingOut, splash.timeline.phase);
    splash.Tick(0.1f);
    // The fade-out starts from the level reached, not from full: 0.4 gave 0.4 * 255 = 102, and one
    // tick later 0.3 * 255 = 76.5 truncates to 76.
    ExpectAlpha(splash, texelThree, 76);
    Run(splash, 4, 0.1f);
    EXPECT_EQ(0, splash.running);
    EXPECT_EQ(1, splash.finished);
    splash.InvalidateDeviceObjects();
    splash.DeleteDeviceObjects();
}

TEST_F(SplashImageTest, AMissingPictureNeverRunsAndCountsAsFinished)
{
    // No picture loads for number 7. Render must then leave the frame black, and
    // DeleteDeviceObjects must still be callable after the failed init.
    CSplashImage splash(7, 2.0f, 0);
    EXPECT_NE(0, splash.InitDeviceObjects());
    EXPECT_EQ(0, splash.running);
    EXPECT_EQ(1, splash.finished);
    const std::vector<uint32_t> frame = device.Frame(0x000000, [&] { splash.Render(); });
    EXPECT_EQ(0u, PixelAt(frame, 400, 300));
    splash.DeleteDeviceObjects();
}

}  // namespace
