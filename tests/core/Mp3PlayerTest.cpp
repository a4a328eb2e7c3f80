// The MP3 player's hand-built DirectShow graph under Wine: what it plays reaches the
// test's ALSA output at the volume asked for, loops at the end and rewinds on stop.
//
// Wine 8's DirectShow sometimes hangs or crashes when a graph is stopped, paused or
// seeked while a piece is still playing (the same happens without this player). The
// tests therefore let every piece reach its end before they stop, seek or release it.
#include "core/services/Mp3Player.h"

#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
    EXPECT_EQ(0, player.IsPlaying());   // not at the end any more, but stopped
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

// A frame thread of its own plays a looping piece and checks its loop once per frame, as
// the sound system does. The test's thread watches it: a frame that does not come back
// within kStallLimitMs counts as a hang (a bound far beyond any frame, not a speed mark).
constexpr DWORD kStallLimitMs = 5000;
constexpr int kWatchedPasses = 5;

struct LoopingFrames
{
    std::string piece;
    volatile LONG frames = 0;          // frames run so far
    volatile LONG frameStart = 0;      // tick count at the start of the frame running now
    volatile LONG running = 0;         // 1 while a frame is under way
    int rewinds = 0;
    int advancedPasses = 0;            // passes whose position moved on before they wrapped
    DWORD longestFrameMs = 0;
    bool opened = false;
};

DWORD WINAPI RunLoopingFrames(LPVOID parameter)
{
    LoopingFrames& run = *static_cast<LoopingFrames*>(parameter);
    CMp3Player* player = new CMp3Player;
    run.opened = SUCCEEDED(player->Open(run.piece.c_str())) && SUCCEEDED(player->Play(0));
    LONGLONG last = 0;
    LONGLONG highest = 0;   // the furthest position of the current pass
    const DWORD start = GetTickCount();
    while (run.opened && run.rewinds < kWatchedPasses && GetTickCount() - start < 40000) {
        InterlockedExchange(&run.frameStart, LONG(GetTickCount()));
        InterlockedExchange(&run.running, 1);
        player->UpdateLoop(0);
        InterlockedExchange(&run.running, 0);
        const DWORD took = GetTickCount() - DWORD(run.frameStart);
        if (took > run.longestFrameMs)
            run.longestFrameMs = took;
        InterlockedIncrement(&run.frames);
        const LONGLONG position = player->GetCurrentPosition();
        if (position < last - player->GetStopPosition() / 2) {
            ++run.rewinds;
            if (highest > player->GetStopPosition() / 2)
                ++run.advancedPasses;
            highest = 0;
        }
        if (position > highest)
            highest = position;
        last = position;
        Sleep(16);
    }
    player->Stop();
    delete player;
    return 0;
}

// The piece's end comes round again and again while frames run: every rewind hands the
// finished graph over to be stopped elsewhere, so no frame waits for it, and the piece
// plays on from its start each time.
TEST_F(Mp3PlayerTest, ALoopingPieceNeverHoldsUpTheFrameThatChecksIt)
{
    LoopingFrames run;
    run.piece = Music("BGM_LOOP.mp3");
    HANDLE thread = CreateThread(nullptr, 0, RunLoopingFrames, &run, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    DWORD stalledMs = 0;
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(thread, 50) == WAIT_TIMEOUT) {
        const DWORD inFrame = run.running ? GetTickCount() - DWORD(run.frameStart) : 0;
        if (inFrame > stalledMs)
            stalledMs = inFrame;
        if (stalledMs > kStallLimitMs || GetTickCount() - start > 90000)
            break;
    }
    if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) {
        // The frame thread is stuck inside the player; nothing can end it cleanly.
        ADD_FAILURE() << "a frame was held up in the loop check for " << stalledMs << " ms after " << run.frames
                      << " frames and " << run.rewinds << " rewinds";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    CloseHandle(thread);
    ASSERT_TRUE(run.opened);
    EXPECT_LT(run.longestFrameMs, kStallLimitMs);
    EXPECT_GE(run.rewinds, kWatchedPasses);
    // Each pass got well into the piece before it started again.
    EXPECT_GE(run.advancedPasses, kWatchedPasses - 1);
    // What came out is the piece again and again: more than two of its 0.6-second passes
    // (of the five played; a loaded mixer drops parts of passes).
    size_t active = 0;
    for (const SoundStats& file : capture.Read())
        active += file.activeFrames;
    EXPECT_GT((double)active, 2.0 * 0.6 * kCaptureRate);
    EXPECT_NEAR(550.0, capture.Loudest().frequency, 20.0);
    std::printf("longest loop check: %lu ms over %ld frames\n", (unsigned long)run.longestFrameMs, (long)run.frames);
}

}  // namespace
