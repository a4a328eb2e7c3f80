// The sound system under Wine, checked on what the mixer really wrote: the test's ALSA
// device saves every stream as 32-bit float stereo at 48 kHz (SoundTestSupport.h).
#include "core/services/SoundSystem.h"

#include "core/services/Mp3Player.h"
#include "core/services/SoundBufferSet.h"
#include "core/services/WaveWriter.h"
#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Frames the mixer writes for a tone of the test archive.
double ExpectedFrames(int number)
{
    return FindTestTone(number)->seconds * kCaptureRate;
}

double Gain(LONG hundredthsOfDecibel)
{
    return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

int PlayingBuffers(CSoundBufferSet* set, bool* looping = nullptr)
{
    int n = 0;
    for (DWORD i = 0; i < set->GetBufferCount(); ++i) {
        DWORD status = 0;
        set->GetBuffer(i)->GetStatus(&status);
        if (status & DSBSTATUS_PLAYING) {
            ++n;
            if (looping)
                *looping = (status & DSBSTATUS_LOOPING) != 0;
        }
    }
    return n;
}

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSoundCapture::Clear();
        PrepareSoundWorkFolder("sound_tests-work");
        window = CreateSoundTestWindow();
        host.music.gameState = 9;
        host.music.characterInPlay = 1;
        host.music.mapIndex = 7;
        host.music.musicLevel = 50;
        sound.reset(new CSoundSystem(&host));
        ASSERT_EQ(S_OK, sound->Init(window));
        ASSERT_TRUE(sound->IsEnabled()) << (host.errors.empty() ? "" : host.errors[0]);
        ASSERT_TRUE(host.errors.empty());
    }
    void TearDown() override
    {
        sound.reset();
        DestroyWindow(window);
        CSoundCapture::Clear();
    }

    // Plays a one-shot and returns the output once all of it arrived (and a little
    // more time passed, to see that it ended).
    SoundStats PlayOnce(int number, float x = 0, float y = 0, float z = 0, int positional = 0)
    {
        capture.Mark();
        sound->PlaySound(number, x, y, z, positional);
        double frames = ExpectedFrames(number);
        capture.WaitFor([&](const SoundStats& s) { return s.activeFrames >= frames * 0.97; });
        Sleep(150);
        return capture.Loudest();
    }

    CTestSoundHost host;
    HWND window = nullptr;
    std::unique_ptr<CSoundSystem> sound;
    CSoundCapture capture;
};

TEST_F(SoundSystemTest, AnEffectLoadsOnFirstUseAndReachesTheOutput)
{
    EXPECT_EQ(nullptr, sound->FindSound(45));
    SoundStats s = PlayOnce(45);
    CSoundBufferSet* set = sound->FindSound(45);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(4u, set->GetBufferCount());
    EXPECT_EQ(0, set->Is3D());
    EXPECT_NEAR(ExpectedFrames(45), (double)s.activeFrames, ExpectedFrames(45) * 0.03);
    EXPECT_NEAR(1000.0, s.frequency, 30.0);
    EXPECT_NEAR(0.5, s.peakLeft, 0.03);
    EXPECT_NEAR(0.5, s.peakRight, 0.03);

    // Kept for the rest of the run: it plays again without its archive.
    sound->OpenArchive("Z:\\nonexistent-folder\\sound.dat");
    s = PlayOnce(45);
    EXPECT_NEAR(ExpectedFrames(45), (double)s.activeFrames, ExpectedFrames(45) * 0.03);
    EXPECT_EQ(1u, sound->GetLoadedCount());
    EXPECT_EQ(set, sound->FindSound(45));
}

TEST_F(SoundSystemTest, EightBitAndStereoSoundsPlayFlat)
{
    SoundStats s = PlayOnce(51);
    EXPECT_NEAR(400.0, s.frequency, 15.0);
    EXPECT_NEAR(0.5, s.Peak(), 0.03);
    EXPECT_NEAR(ExpectedFrames(51), (double)s.activeFrames, ExpectedFrames(51) * 0.03);

    // A positional play of a stereo sound cannot be placed: it plays flat.
    s = PlayOnce(50, 300, 0, 0, 1);
    CSoundBufferSet* set = sound->FindSound(50);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(0, set->Is3D());
    EXPECT_EQ(nullptr, set->Get3DBuffer(0));
    EXPECT_NEAR(1000.0, s.frequency, 30.0);
    EXPECT_NEAR(s.peakLeft, s.peakRight, 0.01);
}

TEST_F(SoundSystemTest, FiveQuickPlaysRestartTheFirstBufferOnTheFifth)
{
    for (int i = 0; i < 4; ++i)
        sound->PlaySound(46, 0, 0, 0, 0);
    CSoundBufferSet* set = sound->FindSound(46);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(4, PlayingBuffers(set));
    EXPECT_EQ(0u, set->GetNextBuffer());
    Sleep(60);
    sound->PlaySound(46, 0, 0, 0, 0);
    EXPECT_EQ(1u, set->GetNextBuffer());
    DWORD first = 0, second = 0;
    set->GetBuffer(0)->GetCurrentPosition(&first, nullptr);
    set->GetBuffer(1)->GetCurrentPosition(&second, nullptr);
    EXPECT_LT(first, second);   // buffer 0 started over, buffer 1 runs on
    EXPECT_EQ(4, PlayingBuffers(set));
    sound->StopSound(46);
    EXPECT_EQ(0, PlayingBuffers(set));
}

TEST_F(SoundSystemTest, LoopingSoundsLoopUntilStopped)
{
    capture.Mark();
    sound->PlaySound(364, 0, 0, 0, 0);
    CSoundBufferSet* set = sound->FindSound(364);
    ASSERT_NE(nullptr, set);
    bool looping = false;
    EXPECT_EQ(1, PlayingBuffers(set, &looping));   // one looping play, no one-shot beside it
    EXPECT_TRUE(looping);
    double tone = ExpectedFrames(364);
    SoundStats s = capture.WaitFor([&](const SoundStats& st) { return st.activeFrames >= tone * 4; });
    EXPECT_GE((double)s.activeFrames, tone * 4);
    EXPECT_NEAR(750.0, s.frequency, 25.0);

    sound->StopSound(364);
    EXPECT_EQ(0, PlayingBuffers(set));
    Sleep(300);   // what the mixer had mixed ahead drains
    capture.Mark();
    WaitUntil([&] { return capture.NewFrames() >= (size_t)kCaptureRate / 2; }, 5000);
    EXPECT_GE(capture.NewFrames(), (size_t)kCaptureRate / 2);   // the device still writes...
    EXPECT_EQ(0u, capture.Loudest().activeFrames);              // ...only silence
}

TEST_F(SoundSystemTest, Sound97StartsOnceAndKeepsLooping)
{
    sound->PlaySound(97, 0, 0, 0, 0);
    CSoundBufferSet* set = sound->FindSound(97);
    ASSERT_NE(nullptr, set);
    sound->PlaySound(97, 0, 0, 0, 0);
    sound->PlaySound(97, 0, 0, 0, 0);
    bool looping = false;
    EXPECT_EQ(1, PlayingBuffers(set, &looping));
    EXPECT_TRUE(looping);
    EXPECT_EQ(1u, set->GetNextBuffer());
    sound->StopSound(97);
    sound->PlaySound(97, 0, 0, 0, 0);
    EXPECT_EQ(1, PlayingBuffers(set));
    sound->StopSound(97);
}

TEST_F(SoundSystemTest, TheEffectVolumeScalesTheOutput)
{
    LONG volumes[] = {0, -600, -1200, -2000};
    for (LONG v : volumes) {
        SCOPED_TRACE(v);
        host.effectVolume = v;
        SoundStats s = PlayOnce(45);
        EXPECT_NEAR(0.5 * Gain(v), s.Peak(), 0.5 * Gain(v) * 0.06);
    }
}

TEST_F(SoundSystemTest, PositionalSoundsArePlacedAroundTheListener)
{
    // Listener at the origin, unturned: a point on one side comes out louder on one
    // channel, its mirror image on the other.
    SoundStats right = PlayOnce(60, 300, 0, 0, 1);
    CSoundBufferSet* set = sound->FindSound(60);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(1, set->Is3D());
    ASSERT_NE(nullptr, set->Get3DBuffer(0));
    EXPECT_FLOAT_EQ(-300.0f, set->GetPosition()[0]);
    SoundStats left = PlayOnce(60, -300, 0, 0, 1);
    EXPECT_FLOAT_EQ(300.0f, set->GetPosition()[0]);
    EXPECT_GT(right.peakLeft, right.peakRight * 1.5f);
    EXPECT_GT(left.peakRight, left.peakLeft * 1.5f);
    EXPECT_NEAR(800.0, right.frequency, 25.0);

    // Farther away is quieter.
    SoundStats closeBy = PlayOnce(60, 0, 0, 250, 1);
    SoundStats farAway = PlayOnce(60, 0, 0, 900, 1);
    EXPECT_LT(farAway.Peak(), closeBy.Peak() * 0.6f);

    // Closer than ten units is at the listener: both channels alike, full level.
    SoundStats close = PlayOnce(60, 5, 0, 0, 1);
    EXPECT_FLOAT_EQ(0.0f, set->GetPosition()[0]);
    EXPECT_NEAR(close.peakLeft, close.peakRight, 0.02);
    EXPECT_GT(close.Peak(), 0.3f);
}

TEST_F(SoundSystemTest, SoundsFifteenHundredUnitsAwayAreNotStarted)
{
    host.position[0] = 100;
    host.world[12] = 100;
    capture.Mark();
    sound->PlaySound(60, 1600, 0, 0, 1);
    CSoundBufferSet* set = sound->FindSound(60);
    ASSERT_NE(nullptr, set);   // loaded for later plays, but silent now
    EXPECT_EQ(0, PlayingBuffers(set));
    Sleep(300);
    EXPECT_EQ(0u, capture.Loudest().activeFrames);

    SoundStats s = PlayOnce(60, 1599.9f, 0, 0, 1);
    EXPECT_GT(s.activeFrames, 0u);
    EXPECT_NEAR(-1499.9f, set->GetPosition()[0], 0.01f);
}

TEST_F(SoundSystemTest, WithoutOwnCraftPositionalSoundsPlayAtTheListener)
{
    host.hasListener = false;
    SoundStats s = PlayOnce(60, 500, 0, 0, 1);
    CSoundBufferSet* set = sound->FindSound(60);
    ASSERT_NE(nullptr, set);
    EXPECT_FLOAT_EQ(0.0f, set->GetPosition()[0]);
    EXPECT_NEAR(s.peakLeft, s.peakRight, 0.02);
}

TEST_F(SoundSystemTest, BadOrMissingEntriesAreNotLoadedAndPlayGoesOn)
{
    int bad[] = {70, 71, 72, 73, 99};
    for (int n : bad) {
        sound->PlaySound(n, 0, 0, 0, 0);
        sound->PlaySoundByName(("000000" + std::to_string(n)).c_str(), 0, 0, 0, 0);
        EXPECT_EQ(nullptr, sound->FindSound(n)) << n;
    }
    EXPECT_EQ(0u, sound->GetLoadedCount());
    SoundStats s = PlayOnce(45);
    EXPECT_NEAR(1000.0, s.frequency, 30.0);
}

TEST_F(SoundSystemTest, PlaySoundByNameUsesTheFirstEightDigits)
{
    capture.Mark();
    sound->PlaySoundByName("00000045.wav", 0, 0, 0, 0);
    ASSERT_NE(nullptr, sound->FindSound(45));
    SoundStats s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > 10000; });
    EXPECT_NEAR(1000.0, s.frequency, 30.0);

    sound->PlaySoundByName("00000364xyz", 0, 0, 0, 0);   // a looping number
    bool looping = false;
    ASSERT_NE(nullptr, sound->FindSound(364));
    EXPECT_EQ(1, PlayingBuffers(sound->FindSound(364), &looping));
    EXPECT_TRUE(looping);
    sound->StopSound(364);

    sound->PlaySoundByName("0000045", 0, 0, 0, 0);   // no such entry
    sound->PlaySoundByName("", 0, 0, 0, 0);
    sound->PlaySoundByName(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(2u, sound->GetLoadedCount());
}

TEST_F(SoundSystemTest, PlayWaveCopiesTheImageAndOneNumberNamesOneSound)
{
    std::vector<uint8_t> image = MakeToneWave({22050, 16, 1, 600.0, 0.3, 0.6});
    capture.Mark();
    sound->PlayWave(5001, image.data(), (DWORD)image.size(), 0, 0, 0, 0);
    std::fill(image.begin(), image.end(), 0);   // the caller's image may go at once
    SoundStats s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames >= 0.3 * kCaptureRate * 0.97; });
    Sleep(100);
    s = capture.Loudest();
    EXPECT_NEAR(600.0, s.frequency, 20.0);
    EXPECT_NEAR(0.6 * Gain(-1000), s.Peak(), 0.6 * Gain(-1000) * 0.06);   // always at -1000

    std::vector<uint8_t> second = MakeToneWave({22050, 16, 1, 900.0, 0.3, 0.6});
    capture.Mark();
    sound->PlayWave(5001, second.data(), (DWORD)second.size(), 0, 0, 0, 0);
    EXPECT_EQ(1u, sound->GetLoadedCount());
    s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames >= 0.3 * kCaptureRate * 0.97; });
    EXPECT_NEAR(900.0, s.frequency, 30.0);

    sound->StopAndRemoveSound(5001);
    EXPECT_EQ(nullptr, sound->FindSound(5001));
    EXPECT_EQ(0u, sound->GetLoadedCount());

    std::vector<uint8_t> broken(second.begin(), second.begin() + 30);
    sound->PlayWave(5002, broken.data(), (DWORD)broken.size(), 0, 0, 0, 0);
    EXPECT_EQ(nullptr, sound->FindSound(5002));
}

TEST_F(SoundSystemTest, StopAndRemoveMakesTheNextPlayLoadAgain)
{
    PlayOnce(45);
    CSoundBufferSet* first = sound->FindSound(45);
    ASSERT_NE(nullptr, first);
    sound->StopAndRemoveSound(45);
    EXPECT_EQ(nullptr, sound->FindSound(45));
    sound->OpenArchive("Z:\\nonexistent-folder\\sound.dat");
    sound->PlaySound(45, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, sound->FindSound(45));   // it had to come from the archive again
}

TEST_F(SoundSystemTest, AfterReleaseEverythingIsSilentAndSafe)
{
    sound->PlaySound(364, 0, 0, 0, 0);
    sound->SetBackgroundMusic(7);
    sound->Release();
    EXPECT_EQ(0u, sound->GetLoadedCount());
    EXPECT_EQ(nullptr, sound->GetMp3Player());
    sound->PlaySound(45, 0, 0, 0, 0);
    sound->PlaySound(60, 10, 0, 0, 1);
    sound->UpdateMusic();
    sound->StopSound(45);
    sound->SetMusicLoop(0);
    EXPECT_EQ(0u, sound->GetLoadedCount());
    Sleep(200);
    capture.Mark();
    Sleep(300);
    EXPECT_EQ(0u, capture.Loudest().activeFrames);
}

TEST_F(SoundSystemTest, MusicFollowsTheCodesAndTheWarningTimer)
{
    // Each piece plays out before the next code switches it (see Mp3PlayerTest.cpp on
    // stopping a piece mid-way under Wine); without looping it then stays at its end.
    sound->SetMusicLoop(0);
    CMp3Player* player = sound->GetMp3Player();
    ASSERT_NE(nullptr, player);
    auto playOut = [&] {
        return WaitUntil([&] {
            sound->UpdateMusic();
            return player->GetStopPosition() > 0 && !player->IsPlaying();
        }, 8000) && (Sleep(250), true);   // and what the renderer still held drains
    };

    host.music.musicLevel = 25;
    sound->SetBackgroundMusic(7);
    capture.Mark();
    sound->UpdateMusic();
    ASSERT_TRUE(player->HasGraph());
    ASSERT_TRUE(playOut());
    SoundStats s = capture.Loudest();
    EXPECT_NEAR(660.0, s.frequency, 25.0);
    EXPECT_NEAR(0.5 * Gain(VolumeToAttenuation(25)), s.level, 0.5 * Gain(-693) * 0.1);

    // The warning music takes over at the next frame step...
    sound->SetBackgroundMusic(19);
    capture.Mark();
    sound->UpdateMusic();
    ASSERT_TRUE(playOut());
    EXPECT_NEAR(880.0, capture.Loudest().frequency, 30.0);
    sound->SetBackgroundMusic(8);   // ...a state change keeps it...
    EXPECT_STREQ("BGM_WARNING.mp3", sound->GetMusic().GetMusicName());

    // ...and when its 60 seconds are over the map's music returns.
    host.elapsed = 61.0f;
    capture.Mark();
    sound->UpdateMusic();
    host.elapsed = 0.016f;
    EXPECT_STREQ("BGM_7.mp3", sound->GetMusic().GetMusicName());
    ASSERT_TRUE(playOut());
    EXPECT_NEAR(660.0, capture.Loudest().frequency, 25.0);

    // Silence stops the player: nothing more comes out.
    sound->SetBackgroundMusic(1);
    sound->UpdateMusic();
    capture.Mark();
    Sleep(300);
    EXPECT_EQ(0u, capture.Loudest().activeFrames);
}

}  // namespace
