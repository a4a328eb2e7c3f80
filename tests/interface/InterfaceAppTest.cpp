// The splash, the screen fade and the options loading of the interface root.
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/ScreenFade.h"
#include "interface/SplashImage.h"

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

TEST(SplashImage, FinishesWhenItsTimeRunsOutOrWhenASkippableOneIsSkipped)
{
    CSplashImage timed(2, 2.0f, 0);
    timed.Tick(1.5f);
    EXPECT_EQ(0, timed.finished);
    EXPECT_EQ(1, timed.WndProc(0x0100, 0x20, 0));   // a key does not skip it
    EXPECT_EQ(0, timed.finished);
    timed.Tick(0.6f);
    EXPECT_EQ(1, timed.finished);
    EXPECT_EQ(0, timed.running);

    struct Case { uint32_t message; int skips; };
    const Case cases[] = {{0x0100, 1}, {0x0201, 1}, {0x0204, 1}, {0x0200, 0}, {0x0102, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        CSplashImage ending(3, 247.0f, 1);
        EXPECT_EQ(c.skips ? 2 : 1, ending.WndProc(c.message, 0, 0));
        EXPECT_EQ(c.skips, ending.finished);
    }
}

namespace
{
std::string WriteOptions(const char* name, const GameOptions& options, size_t bytes)
{
    std::FILE* file = std::fopen(name, "wb");
    std::fwrite(&options, 1, bytes, file);
    std::fclose(file);
    return name;
}
}  // namespace

TEST(InterfaceRoot, OptionsAreReadWholeWithVolumeAndMusicClamped)
{
    GameOptions stored{};
    stored.words[kOptionBrightness] = 3;
    stored.words[kOptionEffectVolume] = -20000;
    stored.words[kOptionMusicLevel] = 250;
    stored.words[kOptionMirrorMouseY] = 1;
    const std::string path = WriteOptions("option-test.sys", stored, sizeof stored);

    GameOptions record{};
    g_pGameOptions = &record;
    CInterfaceRoot root;
    EXPECT_EQ(&root, g_pInterfaceRoot);
    ASSERT_TRUE(root.LoadOptions(path.c_str()));
    EXPECT_EQ(3, record.words[kOptionBrightness]);
    EXPECT_EQ(-10000, record.words[kOptionEffectVolume]);
    EXPECT_EQ(100, record.words[kOptionMusicLevel]);
    EXPECT_EQ(1, record.words[kOptionMirrorMouseY]);

    stored.words[kOptionEffectVolume] = 500;
    stored.words[kOptionMusicLevel] = -4;
    WriteOptions("option-test.sys", stored, sizeof stored);
    ASSERT_TRUE(root.LoadOptions(path.c_str()));
    EXPECT_EQ(0, record.words[kOptionEffectVolume]);
    EXPECT_EQ(0, record.words[kOptionMusicLevel]);

    // A short file or none leaves the record as it was.
    const GameOptions before = record;
    WriteOptions("option-test.sys", stored, 50);
    EXPECT_FALSE(root.LoadOptions(path.c_str()));
    EXPECT_FALSE(root.LoadOptions("no-such-option.sys"));
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof record));
    std::remove(path.c_str());
    g_pGameOptions = nullptr;

    int32_t saved = 0;
    root.SaveCharacterEnv(&saved);
    EXPECT_EQ(1, saved);
}
