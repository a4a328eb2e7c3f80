// The MP3 player's hand-built DirectShow graph under Wine: what it plays reaches the
// test's ALSA output at the volume asked for, loops at the end and rewinds on stop.
#include "core/Mp3Player.h"

#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const LONGLONG kUnitsPerSecond = 10000000;

std::string Music(const char* name)
{
    return EnvPath("YVEX_SOUND_MP3") + "\\" + name;
}

class Mp3PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { CSoundCapture::Clear(); capture.Mark(); }
    void TearDown() override { CSoundCapture::Clear(); }
    CSoundCapture capture;
};

// Steps the loop check every 20 ms for the given time; counts the rewinds seen.
int RunLoopChecks(CMp3Player* player, DWORD ms, LONGLONG* lastPosition)
{
    int rewinds = 0;
    LONGLONG previous = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        player->UpdateLoop(0);
        if (player->GetCurrentPosition() < previous)
            ++rewinds;
        previous = player->GetCurrentPosition();
        Sleep(20);
    }
    *lastPosition = previous;
    return rewinds;
}

} // namespace

TEST_F(Mp3PlayerTest, WithoutAGraphCallsDoNothing)
{
    CMp3Player player;
    EXPECT_EQ(1, player.GetLoop());
    EXPECT_EQ(E_FAIL, player.Play(0));
    EXPECT_EQ(E_FAIL, player.SetVolume(0));
    EXPECT_EQ(E_FAIL, player.UpdateLoop(0));
    EXPECT_EQ(S_OK, player.Stop());
    EXPECT_EQ(E_FAIL, player.Open(""));
    EXPECT_EQ(E_FAIL, player.Open(nullptr));
    EXPECT_EQ(E_FAIL, player.Open("Z:\\nonexistent-folder\\BGM_1.mp3"));
    EXPECT_FALSE(player.HasGraph());
    EXPECT_EQ(E_FAIL, player.Play(0));
    std::string tooLong(2000, 'a');
    EXPECT_EQ(E_FAIL, player.Open(tooLong.c_str()));
}

TEST_F(Mp3PlayerTest, PlaysAtTheAttenuationOfTheMusicLevel)
{
    struct { int level; } cases[] = {{50}, {25}, {8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        CMp3Player player;
        ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
        capture.Mark();
        long attenuation = VolumeToAttenuation(c.level);
        ASSERT_EQ(S_OK, player.Play(attenuation));
        SoundStats s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 2; });
        EXPECT_NEAR(440.0, s.frequency, 15.0);
        double expected = 0.5 * std::pow(10.0, attenuation / 2000.0);
        EXPECT_NEAR(expected, s.level, expected * 0.1);
        EXPECT_NEAR(s.peakLeft, s.peakRight, expected * 0.05);
        // DirectShow refuses attenuations above full volume; the old volume stays.
        EXPECT_TRUE(FAILED(player.SetVolume(693)));
        player.Stop();
    }
}

TEST_F(Mp3PlayerTest, SetVolumeChangesThePlayingPiece)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
    player.SetLoop(1);
    ASSERT_EQ(S_OK, player.Play(0));
    SoundStats loud = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 3; });
    ASSERT_EQ(S_OK, player.SetVolume(-2000));
    Sleep(300);   // let what was mixed at the old volume drain
    capture.Mark();
    SoundStats quiet = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 3; });
    EXPECT_NEAR(loud.level * 0.1, quiet.level, loud.level * 0.1 * 0.1);
    player.Stop();
}

TEST_F(Mp3PlayerTest, ALoopingPieceStartsAgainAtItsEnd)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    LONGLONG last = 0;
    int rewinds = RunLoopChecks(&player, 3000, &last);
    EXPECT_GE(rewinds, 2);
    EXPECT_GT(player.GetStopPosition(), kUnitsPerSecond / 2);
    // More sound than one pass of the 0.6-second piece came out.
    SoundStats s = capture.Loudest();
    EXPECT_GT((double)s.activeFrames, 1.5 * 0.6 * kCaptureRate);
    EXPECT_NEAR(550.0, s.frequency, 20.0);
    player.Stop();
}

TEST_F(Mp3PlayerTest, WithoutTheLoopFlagAPieceStaysAtItsEnd)
{
    CMp3Player player;
    player.SetLoop(0);
    ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    LONGLONG last = 0;
    EXPECT_EQ(0, RunLoopChecks(&player, 2000, &last));
    EXPECT_EQ(player.GetStopPosition(), last);
    EXPECT_EQ(0, player.IsPlaying());
    capture.Mark();
    Sleep(300);
    player.UpdateLoop(0);
    EXPECT_EQ(0u, capture.Loudest().activeFrames);
}

TEST_F(Mp3PlayerTest, StopRewindsAndASeekMovesThePiece)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    Sleep(400);
    ASSERT_EQ(S_OK, player.UpdateLoop(0));
    EXPECT_GT(player.GetCurrentPosition(), 0);
    EXPECT_EQ(1, player.IsPlaying());
    player.Stop();
    ASSERT_EQ(S_OK, player.UpdateLoop(0));
    EXPECT_EQ(0, player.GetCurrentPosition());

    // Play after Stop starts from the beginning.
    capture.Mark();
    ASSERT_EQ(S_OK, player.Play(0));
    SoundStats s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 4; });
    EXPECT_NEAR(440.0, s.frequency, 15.0);

    LONGLONG seek = kUnitsPerSecond;   // one second in
    ASSERT_EQ(S_OK, player.UpdateLoop(seek));
    EXPECT_EQ(seek, player.GetCurrentPosition());
    player.UpdateLoop(0);
    EXPECT_GE(player.GetCurrentPosition(), seek);
    player.Stop();
}

TEST_F(Mp3PlayerTest, OpeningAnotherFileReplacesTheGraph)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Open(Music("BGM_WARNING.mp3").c_str()));
    capture.Mark();
    ASSERT_EQ(S_OK, player.Play(0));
    SoundStats s = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 3; });
    EXPECT_NEAR(880.0, s.frequency, 30.0);
    // A failed open leaves no graph behind to run.
    EXPECT_EQ(E_FAIL, player.Open("Z:\\nonexistent-folder\\BGM_1.mp3"));
    EXPECT_EQ(E_FAIL, player.Play(0));
}
