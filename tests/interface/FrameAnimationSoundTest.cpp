// The sample prologue's tones under Wine: starting the frame animation plays its sound
// entries through the sound system (what Wine's mixer writes is read back), and releasing
// it stops and drops them.
#include "core/services/SoundSystem.h"
#include "interface/FrameAnimation.h"
#include "interface/UiContext.h"
#include "tests/core/SoundTestSupport.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

TEST(FrameAnimationSound, TheFirstToneSoundsWhileTheProloguePlaysAndStopsWithIt)
{
    ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
    CSoundCapture::Clear();
    UiTestDevice device;
    ASSERT_TRUE(device.Create()) << "no Direct3D device";
    CTestSoundHost host;
    CSoundSystem* sound = new CSoundSystem(&host);
    sound->Init(device.window);
    ASSERT_EQ(1, sound->IsEnabled()) << "no sound device";
    g_uiContext.sound = &sound;

    CFrameAnimation animation;
    ASSERT_EQ(0, animation.Load("Prolog.tex"));
    CSoundCapture capture;
    capture.Mark();
    ASSERT_EQ(0, animation.Start());
    ASSERT_NE(nullptr, sound->FindSound(CFrameAnimation::kFirstSound));
    ASSERT_NE(nullptr, sound->FindSound(CFrameAnimation::kSecondSound));
    const SoundStats heard = capture.WaitFor([](const SoundStats& s) { return s.activeFrames >= kCaptureRate / 2; });
    EXPECT_GE(heard.activeFrames, static_cast<size_t>(kCaptureRate / 2)) << "the sink stayed silent";
    EXPECT_GT(heard.Peak(), 0.05f);

    animation.Release();
    EXPECT_EQ(nullptr, sound->FindSound(CFrameAnimation::kFirstSound));
    EXPECT_EQ(nullptr, sound->FindSound(CFrameAnimation::kSecondSound));
    g_uiContext.sound = nullptr;
    sound->Release();
    delete sound;
    device.Destroy();
}
