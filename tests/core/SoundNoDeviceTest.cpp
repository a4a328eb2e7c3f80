// A machine without any sound device: the client is told once and runs on silently.
#include "core/services/SoundSystem.h"

#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

// Runs the sound system with no output device and checks that starting up still succeeds while
// leaving it disabled, with one error passed to the host. Playing, music and stop calls then run
// for three rounds, so a call that reported again would raise the error count above one.
TEST(SoundWithoutDevice, InitReportsOnceAndEveryCallReturnsAtOnce)
{
    PrepareSoundWorkFolder("sound_nodevice-work");
    HWND window = CreateSoundTestWindow();
    CTestSoundHost host;
    host.music.characterInPlay = 1;
    {
        CSoundSystem sound(&host);
        EXPECT_EQ(S_OK, sound.Init(window));
        EXPECT_EQ(0, sound.IsEnabled());
        ASSERT_EQ(1u, host.errors.size());
        EXPECT_EQ("Sound initialization error. No sound will be heard during the game.", host.errors[0]);
        EXPECT_EQ(nullptr, sound.GetMp3Player());

        for (int i = 0; i < 3; ++i) {
            sound.PlaySound(45, 0, 0, 0, 0);
            sound.PlaySound(60, 100, 0, 0, 1);
            sound.PlaySoundByName("00000364", 0, 0, 0, 0);
            // Sixty-four zero bytes hold no RIFF header, so this play exercises the path of an
            // image handed over directly without needing real wave data.
            std::vector<uint8_t> image(64, 0);
            sound.PlayWave(5001, image.data(), (DWORD)image.size(), 0, 0, 0, 0);
            sound.SetBackgroundMusic(7);
            sound.UpdateMusic();
            sound.StopSound(45);
            sound.StopAndRemoveSound(364);
            sound.SetMusicLoop(1);
        }
        EXPECT_EQ(0u, sound.GetLoadedCount());
        EXPECT_EQ(1u, host.errors.size());   // told once, at start-up only
        sound.Release();
    }
    DestroyWindow(window);
}
