// Stopping or releasing the MP3 player while its piece is still streaming: under Wine the
// graph's own renderer-first stop could overlap a sample the splitter was still
// delivering into the decoder, which hung the stopping thread or crashed a streaming
// thread. Each round here stops a piece at a different point of its playback; every round
// must end (a hang fails the test instead of holding it) and leave the output silent.
// The same holds for stops and releases around the end of a piece, when the graph's
// streaming comes to rest.
#include "core/services/Mp3Player.h"

#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int kRounds = 10;

// Runs a test's rounds on a thread of their own, so a stop that hangs fails the test
// instead of holding it. Answers the thread's exit code, or nothing if it did not end.
std::optional<DWORD> RunOnOwnThread(LPTHREAD_START_ROUTINE run, void* state, DWORD waitMs)
{
    HANDLE thread = CreateThread(nullptr, 0, run, state, 0, nullptr);
    if (thread == nullptr)
        return std::nullopt;
    if (WaitForSingleObject(thread, waitMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

struct StopRounds
{
    std::string piece;
    int finished = 0;            // rounds that ended
    int silentAfterStop = 0;     // rounds whose output went silent after the stop
    int heard = 0;               // rounds whose piece was heard before the stop
};

DWORD WINAPI RunRounds(LPVOID parameter)
{
    StopRounds& rounds = *static_cast<StopRounds*>(parameter);
    CSoundCapture capture;
    for (int round = 0; round < kRounds; ++round) {
        CMp3Player* player = new CMp3Player;
        if (FAILED(player->Open(rounds.piece.c_str()))) {
            delete player;
            return 1;
        }
        capture.Mark();
        player->Play(0);
        // Once the piece is heard it streams; stop it somewhere in the first part of the
        // 1.5-second piece, each round a little later.
        const SoundStats playing = capture.WaitFor([](const SoundStats& s) { return s.activeFrames > 0; }, 3000);
        if (playing.activeFrames > 0)
            ++rounds.heard;
        Sleep(25 * round);
        player->UpdateLoop(0);
        // Odd rounds stop the player, even ones release it while it plays.
        if (round % 2 != 0)
            player->Stop();
        else
            delete player;
        Sleep(150);   // what the renderer still held drains
        capture.Mark();
        Sleep(200);
        if (capture.Loudest().activeFrames == 0)
            ++rounds.silentAfterStop;
        if (round % 2 != 0)
            delete player;
        ++rounds.finished;
    }
    return 0;
}

TEST(Mp3PlayerStop, APieceStoppedWhileStreamingEndsAtOnceAndFallsSilent)
{
    CSoundCapture::Clear();
    StopRounds rounds;
    rounds.piece = EnvPath("YVEX_SOUND_MP3") + "\\BGM_SELECT.mp3";
    const std::optional<DWORD> code = RunOnOwnThread(RunRounds, &rounds, 60000);
    ASSERT_TRUE(code.has_value()) << "a stop hung after " << rounds.finished << " rounds";
    EXPECT_EQ(0u, *code) << "the piece could not be opened";
    EXPECT_EQ(kRounds, rounds.finished);
    EXPECT_EQ(kRounds, rounds.heard);
    EXPECT_EQ(kRounds, rounds.silentAfterStop);
    CSoundCapture::Clear();
}

} // namespace

namespace {

constexpr int kEndRounds = 24;

struct EndRounds
{
    std::string piece;
    int finished = 0;   // rounds that ended
    int ended = 0;      // rounds whose piece reached its end before the stop
};

DWORD WINAPI RunEndRounds(LPVOID parameter)
{
    EndRounds& rounds = *static_cast<EndRounds*>(parameter);
    for (int round = 0; round < kEndRounds; ++round) {
        CMp3Player* player = new CMp3Player;
        player->SetLoop(0);
        if (FAILED(player->Open(rounds.piece.c_str()))) {
            delete player;
            return 1;
        }
        player->Play(0);
        const bool atEnd = WaitUntil([&] {
            player->UpdateLoop(0);
            return player->GetStopPosition() > 0 && player->GetCurrentPosition() >= player->GetStopPosition();
        }, 8000);
        if (atEnd)
            ++rounds.ended;
        Sleep(15 * round);
        // Odd rounds stop the player (and release it stopped), even ones release it as it is.
        if (round % 2 != 0)
            player->Stop();
        delete player;
        ++rounds.finished;
    }
    return 0;
}

} // namespace

// Each round lets the piece reach its end and then stops or releases it a little later
// than the round before, so the stops fall before, during and after the moment the
// streaming comes to rest at the end.
TEST(Mp3PlayerEndStop, APieceStoppedAroundItsEndEndsAtOnce)
{
    CSoundCapture::Clear();
    EndRounds rounds;
    rounds.piece = EnvPath("YVEX_SOUND_MP3") + "\\BGM_LOOP.mp3";
    const std::optional<DWORD> code = RunOnOwnThread(RunEndRounds, &rounds, 90000);
    ASSERT_TRUE(code.has_value()) << "a stop hung after " << rounds.finished << " rounds";
    EXPECT_EQ(0u, *code) << "the piece could not be opened";
    EXPECT_EQ(kEndRounds, rounds.finished);
    EXPECT_EQ(kEndRounds, rounds.ended);
    CSoundCapture::Clear();
}

namespace {

struct PauseRound
{
    std::string piece;
    int heardBefore = 0;
    int silentWhilePaused = 0;
    int heardAfter = 0;
    LONGLONG pausedAt = 0;
    LONGLONG resumedAt = 0;
    double frequencyAfter = 0;
};

DWORD WINAPI RunPause(LPVOID parameter)
{
    PauseRound& round = *static_cast<PauseRound*>(parameter);
    CSoundCapture capture;
    CMp3Player player;
    player.SetLoop(0);
    if (FAILED(player.Open(round.piece.c_str())))
        return 1;
    capture.Mark();
    player.Play(0);
    round.heardBefore = capture.WaitFor([](const SoundStats& s) { return s.activeFrames > 4800; }, 3000)
                            .activeFrames > 4800;
    Sleep(300);
    round.pausedAt = player.Pause();
    Sleep(150);   // what the renderer still held drains
    capture.Mark();
    Sleep(300);
    round.silentWhilePaused = capture.Loudest().activeFrames == 0;
    // Playing on from where it stood.
    capture.Mark();
    if (FAILED(player.Resume()))
        return 1;
    Sleep(200);
    player.UpdateLoop(0);
    round.resumedAt = player.GetCurrentPosition();
    const SoundStats after = capture.WaitFor([](const SoundStats& s) { return s.activeFrames > 4800; }, 3000);
    round.heardAfter = after.activeFrames > 4800;
    round.frequencyAfter = after.frequency;
    player.Stop();
    return 0;
}

} // namespace

// A pause falls silent and answers where the piece stood; playing on from there is heard
// again with the piece's tone, not from its start.
TEST(Mp3PlayerPause, APausedPieceFallsSilentAndPlaysOnFromWhereItStood)
{
    CSoundCapture::Clear();
    PauseRound round;
    round.piece = EnvPath("YVEX_SOUND_MP3") + "\\BGM_SELECT.mp3";
    const std::optional<DWORD> code = RunOnOwnThread(RunPause, &round, 30000);
    ASSERT_TRUE(code.has_value()) << "a pause or the play after it hung";
    ASSERT_EQ(0u, *code) << "the piece could not be opened or resumed";
    EXPECT_TRUE(round.heardBefore);
    // Heard for a while, then paused: somewhere inside the 1.5-second piece.
    EXPECT_GT(round.pausedAt, 1000000);
    EXPECT_LT(round.pausedAt, 15000000);
    EXPECT_TRUE(round.silentWhilePaused);
    // Still short of where a piece played from its start would stand by now.
    EXPECT_GE(round.resumedAt, round.pausedAt);
    // 200 ms after playing on, not the time the pause lasted as well.
    EXPECT_LT(round.resumedAt, round.pausedAt + 6000000) << "paused at " << round.pausedAt;
    EXPECT_TRUE(round.heardAfter) << "paused at " << round.pausedAt << ", sought to " << round.resumedAt;
    EXPECT_NEAR(440.0, round.frequencyAfter, 20.0);
    CSoundCapture::Clear();
}

namespace {

struct StoppedPiece
{
    std::string piece;
    int heardBefore = 0;
    int playingBeforeStop = 0;
    int playingAfterStop = -1;
    int checks = 0;                 // loop checks until the stopped graph was built again
    int playingChecks = 0;          // of those (and a few after), checks that found it playing
    LONGLONG lengthAfterStop = 0;   // the length the graph built again reports
    int playingAfterPlay = 0;
    int heardAfterPlay = 0;
    int endedAfterPlay = 0;
};

DWORD WINAPI RunStoppedPiece(LPVOID parameter)
{
    StoppedPiece& run = *static_cast<StoppedPiece*>(parameter);
    CSoundCapture capture;
    CMp3Player player;
    // As the music player plays its songs: no looping, so an end is an end.
    player.SetLoop(0);
    if (FAILED(player.Open(run.piece.c_str())))
        return 1;
    capture.Mark();
    player.Play(0);
    const auto heard = [](const SoundStats& s) { return s.activeFrames > 4800; };
    run.heardBefore = heard(capture.WaitFor(heard, 3000));
    player.UpdateLoop(0);
    run.playingBeforeStop = player.IsPlaying();
    player.Stop();
    run.playingAfterStop = player.IsPlaying();
    // The loop checks of the frames that follow: the graph stopped while it streamed is
    // built again, stopped at its start, once the old one is gone.
    const auto check = [&] {
        player.UpdateLoop(0);
        ++run.checks;
        run.playingChecks += player.IsPlaying();
    };
    WaitUntil([&] {
        check();
        return player.GetStopPosition() > 0;
    }, 10000);
    run.lengthAfterStop = player.GetStopPosition();
    for (int i = 0; i < 5; ++i) {
        Sleep(20);
        check();
    }
    // Played again, it is under way at once and plays out from its start.
    capture.Mark();
    player.Play(0);
    run.playingAfterPlay = player.IsPlaying();
    run.heardAfterPlay = heard(capture.WaitFor(heard, 3000));
    run.endedAfterPlay = WaitUntil([&] {
        player.UpdateLoop(0);
        return !player.IsPlaying();
    }, 8000);
    return 0;
}

} // namespace

// A piece stopped while it streams no longer plays, neither while its graph is built again
// nor after, though it then stands at its start, short of its end: whoever waits for the
// piece to end (the music player's next song) goes on. Play makes it play again.
TEST(Mp3PlayerStoppedPiece, AStoppedPieceIsNotPlayingUntilItIsPlayedAgain)
{
    CSoundCapture::Clear();
    StoppedPiece run;
    run.piece = EnvPath("YVEX_SOUND_MP3") + "\\BGM_SELECT.mp3";
    const std::optional<DWORD> code = RunOnOwnThread(RunStoppedPiece, &run, 60000);
    ASSERT_TRUE(code.has_value()) << "a stop or a play after it hung";
    ASSERT_EQ(0u, *code) << "the piece could not be opened";
    EXPECT_TRUE(run.heardBefore);
    EXPECT_EQ(1, run.playingBeforeStop);
    EXPECT_EQ(0, run.playingAfterStop);
    EXPECT_GT(run.lengthAfterStop, 10000000) << "the graph was not built again for the 1.5-second piece";
    EXPECT_EQ(0, run.playingChecks) << "of " << run.checks << " loop checks after the stop";
    EXPECT_EQ(1, run.playingAfterPlay);
    EXPECT_TRUE(run.heardAfterPlay);
    EXPECT_TRUE(run.endedAfterPlay);
    CSoundCapture::Clear();
}
