// The splash clock and the screen fade.
#include "interface/ScreenFade.h"
#include "interface/SplashTimeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(ScreenFade, RunsFromOneToZeroOverItsSecondsAndStallsDoNotCount)
{
    CScreenFade fade;
    uint32_t cover = 0;
    EXPECT_FALSE(fade.CoverColour(&cover));   // nothing before a fade starts
    fade.Start(1, 2.0f, 0x00112233);
    EXPECT_EQ(1.0f, fade.progress);
    ASSERT_TRUE(fade.CoverColour(&cover));
    EXPECT_EQ(0xFF112233u, cover);
    int frames = 0;
    while (fade.progress > 0.0f && frames < 1000) {
        fade.Tick(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_NEAR(120, frames, 1);
    EXPECT_FALSE(fade.CoverColour(&cover));   // faded away: nothing drawn

    // A frame of 0.3 s or more (a stall) changes nothing.
    fade.Start(1, 2.0f, 0);
    fade.Tick(0.5f);
    EXPECT_EQ(1.0f, fade.progress);
    EXPECT_EQ(0, fade.fading);
    fade.Tick(0.3f);
    EXPECT_EQ(1.0f, fade.progress);
    fade.Tick(0.25f);
    EXPECT_EQ(1, fade.fading);
    EXPECT_FLOAT_EQ(0.875f, fade.progress);
}

TEST(ScreenFade, ToAColourCoversAndStaysUntilEndedAndNoLengthEndsAtOnce)
{
    CScreenFade fade;
    uint32_t cover = 0;
    fade.Start(0, 1.0f, 0xFF0000FF);   // the alpha byte of the colour is not taken
    for (int i = 0; i < 2; ++i)
        fade.Tick(0.25f);
    ASSERT_TRUE(fade.CoverColour(&cover));
    EXPECT_EQ(0x7F0000FFu, cover);     // half time: alpha 127
    for (int i = 0; i < 10; ++i)
        fade.Tick(0.25f);
    ASSERT_TRUE(fade.CoverColour(&cover));
    EXPECT_EQ(0xFF0000FFu, cover);     // the colour stays
    fade.End();
    EXPECT_FALSE(fade.CoverColour(&cover)) << "an ended fade never hides the next state";

    for (float seconds : {0.0f, -2.0f}) {
        for (int mode : {0, 1}) {
            fade.Start(mode, seconds, 0);
            fade.Tick(0.01f);
            EXPECT_EQ(0.0f, fade.progress) << seconds << " " << mode;
            EXPECT_EQ(mode == 0, fade.CoverColour(&cover));
        }
    }
}

TEST(SplashTimeline, FadesInHoldsFadesOutAndSkipsOnlyWhenSkippable)
{
    CSplashTimeline timed(2.0f, 0);
    timed.running = 1;
    for (int i = 0; i < 5; ++i)
        timed.Tick(0.1f);
    EXPECT_NEAR(127, timed.Alpha(), 1);
    timed.Tick(0.5f);                       // a stall: nothing moves
    EXPECT_NEAR(0.5f, timed.level, 1e-5f);
    timed.Tick(-0.05f);
    EXPECT_NEAR(0.5f, timed.level, 1e-5f);
    timed.OnInput(0x0100);
    EXPECT_EQ(CSplashTimeline::kFadingIn, timed.phase);
    for (int i = 0; i < 6; ++i)
        timed.Tick(0.1f);
    EXPECT_EQ(CSplashTimeline::kHolding, timed.phase);
    EXPECT_EQ(255, timed.Alpha());
    for (int i = 0; i < 21 && timed.phase == CSplashTimeline::kHolding; ++i)
        timed.Tick(0.1f);
    EXPECT_EQ(CSplashTimeline::kFadingOut, timed.phase);
    for (int i = 0; i < 11; ++i)
        timed.Tick(0.1f);
    EXPECT_EQ(0, timed.running);
    EXPECT_EQ(0, timed.Alpha());

    struct Case { uint32_t message; int skips; };
    const Case cases[] = {{0x0100, 1}, {0x0201, 1}, {0x0204, 0}, {0x0200, 0}, {0x0102, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CSplashTimeline ending(247.0f, 1);
        ending.running = 1;
        for (int i = 0; i < 3; ++i)
            ending.Tick(0.1f);
        ending.OnInput(c.message);
        EXPECT_EQ(c.skips ? CSplashTimeline::kFadingOut : CSplashTimeline::kFadingIn, ending.phase);
        ending.Tick(0.1f);
        EXPECT_NEAR(c.skips ? 0.2f : 0.4f, ending.level, 1e-5f) << "from the level reached";
    }
}
