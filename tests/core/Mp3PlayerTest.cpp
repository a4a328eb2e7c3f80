// The MP3 player's hand-built DirectShow graph under Wine: what it plays reaches the
// test's ALSA output at the volume asked for, loops at the end and rewinds on stop.
//
// Wine 8's DirectShow sometimes hangs or crashes when a graph is stopped, paused or
// seeked while a piece is still playing (the same happens without this player). The
// tests therefore let every piece reach its end before they stop, seek or release it.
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

// What the loop checks saw: the rewinds (the position falling back by more than half the
// piece) and the last position read.
struct LoopWatch
{
    int rewinds = 0;
    LONGLONG last = 0;
};

// Steps the loop check every 20 ms until `done` holds for what was seen or `ms` have
// passed. A loaded machine may take much longer than the piece to build and start each
// pass, so the checks wait for what they look for instead of counting within a fixed time.
template <class Done>
LoopWatch WatchLoop(CMp3Player* player, DWORD ms, Done done, LoopWatch seen = {})
{
    const DWORD start = GetTickCount();
    while (!done(seen) && GetTickCount() - start < ms) {
        player->UpdateLoop(0);
        if (player->GetCurrentPosition() < seen.last - player->GetStopPosition() / 2)
            ++seen.rewinds;
        seen.last = player->GetCurrentPosition();
        Sleep(20);
    }
    return seen;
}

// Lets the piece play out without looping; true once it is at its end (and what the
// renderer still held has drained).
bool PlayToEnd(CMp3Player* player)
{
    player->SetLoop(0);
    bool ended = WaitUntil([&] {
        player->UpdateLoop(0);
        return player->GetStopPosition() > 0 && player->GetCurrentPosition() >= player->GetStopPosition();
    }, 8000);
    Sleep(250);
    return ended;
}

class Mp3PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSoundCapture::Clear();
        capture.Mark();
    }
    void TearDown() override { CSoundCapture::Clear(); }
    CSoundCapture capture;
};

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
    int levels[] = {50, 25, 8};
    for (int level : levels) {
        SCOPED_TRACE(level);
        CMp3Player player;
        ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
        capture.Mark();
        long attenuation = VolumeToAttenuation(level);
        ASSERT_EQ(S_OK, player.Play(attenuation));
        ASSERT_TRUE(PlayToEnd(&player));
        SoundStats s = capture.Loudest();
        EXPECT_GT(s.activeFrames, (size_t)kCaptureRate / 4);
        EXPECT_NEAR(550.0, s.frequency, 20.0);
        double expected = 0.5 * std::pow(10.0, attenuation / 2000.0);
        EXPECT_NEAR(expected, s.level, expected * 0.1);
        EXPECT_NEAR(s.peakLeft, s.peakRight, expected * 0.05);
        // DirectShow refuses attenuations above full volume.
        EXPECT_TRUE(FAILED(player.SetVolume(693)));
        player.Stop();
    }
}

TEST_F(Mp3PlayerTest, SetVolumeChangesThePlayingPiece)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    SoundStats loud = capture.WaitFor([](const SoundStats& st) { return st.activeFrames > kCaptureRate / 4; });
    ASSERT_EQ(S_OK, player.SetVolume(-2000));
    Sleep(300);   // let what was mixed at the old volume drain
    capture.Mark();
    ASSERT_TRUE(PlayToEnd(&player));
    SoundStats quiet = capture.Loudest();
    EXPECT_GT(quiet.activeFrames, (size_t)kCaptureRate / 4);
    EXPECT_NEAR(loud.level * 0.1, quiet.level, loud.level * 0.1 * 0.1);
    player.Stop();
}

TEST_F(Mp3PlayerTest, ALoopingPieceStartsAgainAtItsEnd)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    // Three passes are watched for, so that what came out holds well over two passes even
    // when a loaded mixer drops part of one.
    const LoopWatch seen = WatchLoop(&player, 20000, [](const LoopWatch& w) { return w.rewinds >= 3; });
    EXPECT_GE(seen.rewinds, 2);
    ASSERT_TRUE(PlayToEnd(&player));
    EXPECT_GT(player.GetStopPosition(), kUnitsPerSecond / 2);
    // Several passes of the 0.6-second piece came out. Each pass may play through a
    // device of its own (a piece starts again on a graph built afresh), so the passes
    // are counted over every output file.
    size_t active = 0;
    for (const SoundStats& file : capture.Read())
        active += file.activeFrames;
    EXPECT_GT((double)active, 2.0 * 0.6 * kCaptureRate);
    EXPECT_NEAR(550.0, capture.Loudest().frequency, 20.0);
    player.Stop();
}

TEST_F(Mp3PlayerTest, WithoutTheLoopFlagAPieceStaysAtItsEnd)
{
    CMp3Player player;
    player.SetLoop(0);
    ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    // Checked until it is at its end, then for half a second more: it stays there.
    LoopWatch seen = WatchLoop(&player, 8000, [&](const LoopWatch& w) {
        return player.GetStopPosition() > 0 && w.last >= player.GetStopPosition();
    });
    seen = WatchLoop(&player, 500, [](const LoopWatch&) { return false; }, seen);
    EXPECT_EQ(0, seen.rewinds);
    EXPECT_GE(seen.last, player.GetStopPosition());
    EXPECT_EQ(0, player.IsPlaying());
    capture.Mark();
    Sleep(300);
    player.UpdateLoop(0);
    EXPECT_EQ(0u, capture.Loudest().activeFrames);
    player.Stop();
}

TEST_F(Mp3PlayerTest, StopRewindsAndASeekMovesThePiece)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_LOOP.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Play(0));
    ASSERT_TRUE(PlayToEnd(&player));
    EXPECT_GE(player.GetCurrentPosition(), player.GetStopPosition());
    EXPECT_EQ(0, player.IsPlaying());
    player.Stop();
    ASSERT_EQ(S_OK, player.UpdateLoop(0));
    EXPECT_EQ(0, player.GetCurrentPosition());

    // Play after Stop starts from the beginning: the whole piece comes out again.
    capture.Mark();
    ASSERT_EQ(S_OK, player.Play(0));
    ASSERT_TRUE(PlayToEnd(&player));
    SoundStats whole = capture.Loudest();
    player.Stop();

    // A seek request (here while stopped) becomes the graph's position.
    LONGLONG seek = 3 * kUnitsPerSecond / 10;   // half-way
    ASSERT_EQ(S_OK, player.UpdateLoop(seek));
    EXPECT_EQ(seek, player.GetCurrentPosition());
    ASSERT_EQ(S_OK, player.UpdateLoop(0));
    EXPECT_EQ(seek, player.GetCurrentPosition());
    EXPECT_EQ(1, player.IsPlaying());   // not at the end any more
    EXPECT_GT(whole.activeFrames, (size_t)kCaptureRate / 4);
    EXPECT_NEAR(550.0, whole.frequency, 20.0);
}

TEST_F(Mp3PlayerTest, OpeningAnotherFileReplacesTheGraph)
{
    CMp3Player player;
    ASSERT_EQ(S_OK, player.Open(Music("BGM_SELECT.mp3").c_str()));
    ASSERT_EQ(S_OK, player.Open(Music("BGM_WARNING.mp3").c_str()));
    capture.Mark();
    ASSERT_EQ(S_OK, player.Play(0));
    ASSERT_TRUE(PlayToEnd(&player));
    EXPECT_NEAR(880.0, capture.Loudest().frequency, 30.0);
    // A failed open leaves no graph behind to run.
    EXPECT_EQ(E_FAIL, player.Open("Z:\\nonexistent-folder\\BGM_1.mp3"));
    EXPECT_EQ(E_FAIL, player.Play(0));
}
