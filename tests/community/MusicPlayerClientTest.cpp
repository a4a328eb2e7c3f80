// The music player on the real client: YvexClient against the native stand-in under Wine,
// looked at through its own F12 screenshots and listened to through what Wine's mixer
// writes to this test's ALSA output files. The walker Pell (on foot, so the bar takes
// clicks) enters the fort from the loading screen and hears the fort's own music; he
// finds the bar at the bottom right; the list button opens the panel above it with the
// sample folder Music\ (four five-second tones, the sub-folder "Folder.mp3" not listed);
// a double click on a row plays that song, which is heard with its tone in place of the
// fort's music; the play button pauses and plays it on; it runs to its end and gives way
// to the next one; the stop button silences it. Played again, the player's own music goes
// on through a warp that loads the fort anew (the loading state and the open field entered
// again): what follows the warp is a song, and the fort's music, which the open field
// would otherwise switch to, is not heard at all. The cinema of a completed mission
// silences the song, and once the cinema is over the player goes on with a song, again
// without the fort's music; leaving the game through the system menu's exit switches to
// the ending music, whose two tones take the place of the song.
#include "tests/community/SystemMenuShot.h"
#include "tests/core/SoundTestSupport.h"
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

namespace {

const char* const kList = "interface/music-player.txt";

// The sample songs' tones (data/sample/sound/playlist.txt).
constexpr double kSongTones[] = {300.0, 500.0, 700.0, 900.0};
// The tone of the fort's map music BGM_2001.mp3 and the two tones of the ending music
// BGM_ENDGAME.mp3 (data/sample/sound/music.txt).
constexpr double kFortMusicTone = 1100.0;
constexpr double kEndingTones[] = {220.0, 277.0};
// The output is looked at in stretches of 100 ms, which tell the ending music's 277 Hz
// from the song's 300 Hz. Above kHeard (the amplitude of one tone in a stretch,
// ToneLevels) the tone sounds there: a piece of music playing is heard far above it.
constexpr double kStretchSeconds = 0.1;
constexpr float kHeard = 0.02f;
// A piece of music is heard once its tone sounds in 0.8 s of output (8 stretches, not
// always on end: the mixer writes silence wherever the players fall behind it). The
// sound effects, some with tones near the music's, last a second at most and loop only
// at frequencies below the music's.
constexpr size_t kMusicStretches = 8;

uint32_t Colour(const char* entry, const char* number = "-")
{
    return SampleColour(kList, entry, number);
}

bool Near(const Shot& shot, int x, int y, uint32_t colour, int tolerance = 12)
{
    return shot.CountNear(x, y, x + 1, y + 1, colour, tolerance) == 1;
}

// Whether a measured frequency is that sample tone.
bool IsTone(double frequency, double tone)
{
    return std::fabs(frequency - tone) < tone * 0.04;
}

// The sample song's tone a measured frequency is, or 0 for none of them.
double ToneOf(double frequency)
{
    for (double tone : kSongTones)
        if (IsTone(frequency, tone))
            return tone;
    return 0.0;
}

// Waits for a tone held for a quarter second after the mark.
SoundStats Heard(CSoundCapture& capture, DWORD timeoutMs = 8000)
{
    return capture.WaitFor([](const SoundStats& s) { return s.activeFrames > size_t(kCaptureRate / 4); }, timeoutMs);
}

// Marks and listens again until a quarter second of sound is one that `wanted` accepts
// (what played before may still be heard right after a click or a state change); the
// last hearing.
template <class Wanted>
SoundStats HeardUntil(CSoundCapture& capture, Wanted wanted, DWORD timeoutMs = 15000)
{
    SoundStats heard;
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs;) {
        capture.Mark();
        heard = Heard(capture);
        if (heard.activeFrames > size_t(kCaptureRate / 4) && wanted(heard.frequency))
            break;
    }
    return heard;
}

SoundStats HeardSong(CSoundCapture& capture, DWORD timeoutMs = 15000)
{
    return HeardUntil(capture, [](double frequency) { return ToneOf(frequency) != 0.0; }, timeoutMs);
}

// Marks and listens again until a stretch of output holds (next to) no sound: half a
// second of output with hardly any sound in it, or no output at all while a second goes
// by (the mixer writes nothing while nothing plays). True once one did. Silence has no
// moment of its own to wait for: a second is as long as a stretch is given.
bool FellSilent(CSoundCapture& capture, DWORD timeoutMs = 15000)
{
    const size_t half = size_t(kCaptureRate / 2);
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs;) {
        capture.Mark();
        const SoundStats heard = capture.WaitFor([&](const SoundStats& s) { return s.frames > half; }, 1000);
        if (heard.activeFrames < size_t(kCaptureRate / 20))
            return true;
    }
    return false;
}

// After a mark and FellSilent: whether a second and a half more (of output, or of time
// while the mixer writes none) stays silent.
bool StaysSilent(CSoundCapture& capture)
{
    capture.Mark();
    const SoundStats heard =
        capture.WaitFor([](const SoundStats& s) { return s.frames > size_t(kCaptureRate * 3 / 2); }, 1500);
    return heard.activeFrames < size_t(kCaptureRate / 20);
}

// The stretches from `from` on in which a tone sounds.
size_t Sounding(const std::vector<float>& levels, size_t from = 0)
{
    size_t n = 0;
    for (size_t i = from; i < levels.size(); ++i)
        n += levels[i] > kHeard ? 1 : 0;
    return n;
}

// The stretches since the mark, from `from` on, in which the song heard most sounds.
size_t SongStretches(const CSoundCapture& capture, size_t from = 0)
{
    size_t most = 0;
    for (double tone : kSongTones)
        most = std::max(most, Sounding(capture.ToneLevels(tone, kStretchSeconds), from));
    return most;
}

size_t FortMusicStretches(const CSoundCapture& capture)
{
    return Sounding(capture.ToneLevels(kFortMusicTone, kStretchSeconds));
}

// The first stretch since the mark in which both tones of the ending music sound, once
// they have sounded together long enough to be the music; -1 before.
long EndingStart(const CSoundCapture& capture)
{
    const std::vector<float> low = capture.ToneLevels(kEndingTones[0], kStretchSeconds);
    const std::vector<float> high = capture.ToneLevels(kEndingTones[1], kStretchSeconds);
    long first = -1;
    size_t together = 0;
    for (size_t i = 0; i < low.size() && i < high.size(); ++i) {
        if (low[i] > kHeard && high[i] > kHeard) {
            first = first < 0 ? long(i) : first;
            ++together;
        }
    }
    return together >= kMusicStretches ? first : -1;
}

// Marks and listens until the output holds `seconds` of sound (silence between pieces
// not counted); the hearing.
SoundStats HeardFor(CSoundCapture& capture, double seconds, DWORD timeoutMs = 30000)
{
    capture.Mark();
    const size_t frames = size_t(seconds * kCaptureRate);
    return capture.WaitFor([&](const SoundStats& s) { return s.activeFrames > frames; }, timeoutMs);
}

// What the output held since the mark, for the failure messages.
std::string Levels(const CSoundCapture& capture, const SoundStats& heard)
{
    return "a song in " + std::to_string(SongStretches(capture)) + " stretches, the fort's music in " +
           std::to_string(FortMusicStretches(capture)) + ", of " + std::to_string(heard.activeFrames) +
           " frames of sound";
}

// The stand-in's warp of the walker to where it stands, on foot, once the test makes
// "warp.go": 0x3603 {map 2001, channel 0, weather 1, 5120 260 5120, character mode 1}.
// Then, once the test makes "cinema.go", the success of the salvage mission 1000030
// (data/sample/quests/20salvage.txt), whose cinema number 30 plays Res-Tex\30.tex:
// {quest 1000030, result 1, 4 bytes}.
const char kStandinScript[] =
    "field wait-file warp.go\n"
    "field send T_FC_EVENT_WARP_SAME_FIELD_SERVER D1070000 0100 0014 0401 0014 0100\n"
    "field wait-file cinema.go\n"
    "field send T_FC_QUEST_REQUEST_SUCCESS_RESULT 5E420F00 01000000 00000000\n";

}  // namespace

TEST(MusicPlayerClient, TheBarPanelAndSongsOfTheMusicFolderAndTheOwnMusicAcrossStates)
{
    CSoundCapture::Clear();
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.script = kStandinScript;
    ASSERT_TRUE(road.Start("music-player", "walker", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    ASSERT_TRUE(road.EnterSelected(1)) << "the double click did not enter the game\n" << road.Log();

    // The bar at (549, 563) with its buttons, each at its place in its normal state.
    const uint32_t play = Colour("mp_pl%d", "0");
    Press("mousemove 400 200");
    const Shot bar = road.ScreenshotUntil([&](const Shot& s) { return Near(s, 620, 569, play); }, 120000);
    ASSERT_TRUE(Near(bar, 620, 569, play)) << "no music player bar\n" << road.Log();

    // The open field entered from the loading screen plays the fort's music.
    CSoundCapture capture;
    const SoundStats fort = HeardUntil(capture, [](double frequency) { return IsTone(frequency, kFortMusicTone); });
    EXPECT_TRUE(IsTone(fort.frequency, kFortMusicTone))
        << "heard " << fort.frequency << " Hz in " << fort.activeFrames << " frames in the fort, not its music";
    struct Place {
        const char* entry;
        const char* number;
        int x, y;
    };
    const Place places[] = {{"mp_pr%d", "0", 604, 569}, {"mp_ne%d", "0", 634, 569}, {"mp_st%d", "0", 648, 569},
                            {"mp_sh%d", "0", 778, 569}, {"mp_mi%d", "0", 791, 569}, {"mp_pr%d", "0", 601, 564},
                            {"mp_mi%d", "0", 795, 575}};
    for (const Place& p : places)
        EXPECT_TRUE(Near(bar, p.x, p.y, Colour(p.entry, p.number))) << p.entry << " at " << p.x << "," << p.y;
    // The bar's own picture left of the buttons, and nothing of it above its top row.
    EXPECT_TRUE(Near(bar, 552, 569, Colour("mp_bas"), 16));
    EXPECT_FALSE(Near(bar, 552, 561, Colour("mp_bas"), 16));

    // The list button opens the panel at (548, 414) with the tab strip of mode 1 and the
    // list button showing "hide".
    road.Click(778, 569);
    Press("mousemove 400 200");
    const uint32_t tab = Colour("mp_tab%d", "1");
    const Shot panel = road.ScreenshotUntil([&](const Shot& s) { return Near(s, 560, 550, tab); });
    ASSERT_TRUE(Near(panel, 560, 550, tab)) << "no playlist panel";
    EXPECT_TRUE(Near(panel, 549, 415, Colour("mp_lis"), 16));
    EXPECT_FALSE(Near(panel, 549, 412, Colour("mp_lis"), 16));
    EXPECT_TRUE(Near(panel, 778, 569, Colour("mp_hi%d", "0")) || Near(panel, 778, 569, Colour("mp_hi%d", "1")))
        << std::hex << panel.At(778, 569);
    // Four rows of songs: dark text in the rows 0-3, none in row 4 (the sub-folder is not
    // a song).
    EXPECT_GT(panel.CountNear(556, 433, 700, 481, 0x010101, 40), 20) << "no song rows";
    EXPECT_EQ(0, panel.CountNear(556, 481, 700, 493, 0x010101, 40)) << "a fifth row";

    // A double click on row 0 plays its song: one of the four tones.
    Press("mousemove 600 439");
    Sleep(150);
    Press("click --repeat 2 --delay 80 1");
    const SoundStats first = HeardSong(capture);
    const double firstTone = ToneOf(first.frequency);
    EXPECT_NE(0.0, firstTone) << "heard " << first.frequency << " Hz in " << first.activeFrames << " frames";

    // Pause: silence; play: the same song goes on.
    road.Click(620, 569);
    EXPECT_TRUE(FellSilent(capture)) << "still heard while paused";
    road.Click(620, 569);
    capture.Mark();
    const SoundStats resumed = Heard(capture);
    EXPECT_EQ(firstTone, ToneOf(resumed.frequency)) << "heard " << resumed.frequency << " Hz after the pause";

    // The song runs to its end (five seconds in all) and the next song of mode 1 follows
    // with another tone. A hearing across the change holds both tones and reads as
    // neither: the next one is listened to.
    double secondTone = firstTone;
    SoundStats second;
    for (DWORD start = GetTickCount();
         (secondTone == firstTone || secondTone == 0.0) && GetTickCount() - start < 15000;) {
        capture.Mark();
        second = Heard(capture);
        secondTone = ToneOf(second.frequency);
    }
    EXPECT_NE(0.0, secondTone) << "heard " << second.frequency << " Hz after the first song's end";
    EXPECT_NE(firstTone, secondTone) << "the song did not give way to the next one";

    // Stop: silence that lasts.
    road.Click(648, 569);
    EXPECT_TRUE(FellSilent(capture)) << "still heard after the stop";
    EXPECT_TRUE(StaysSilent(capture)) << "heard again after the stop";
    EXPECT_TRUE(road.client.Running());

    // The panel hidden again, the play button plays the selected song.
    road.Click(778, 569);
    road.Click(620, 569);
    const SoundStats played = HeardSong(capture);
    ASSERT_NE(0.0, ToneOf(played.frequency)) << "heard " << played.frequency << " Hz after the play button";

    // A warp that loads the fort anew: the loading state and the open field come again,
    // and the player's own music goes on through both (the song or, once it ran out, the
    // next one). The client reports the warp done as it enters the open field; from then
    // on three seconds of sound are songs, and the fort's music the open field brings
    // otherwise is not among them.
    std::ofstream(road.work + "/warp.go") << "go\n";
    ASSERT_TRUE(road.WaitFor("<- T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE (0x3604)", 1, 90000)) << road.Log();
    const SoundStats warped = HeardFor(capture, 3.0);
    EXPECT_GT(warped.activeFrames, size_t(3 * kCaptureRate)) << "no sound after the warp";
    EXPECT_GE(SongStretches(capture), kMusicStretches) << "no song after the warp: " << Levels(capture, warped);
    EXPECT_LT(FortMusicStretches(capture), kMusicStretches)
        << "the fort's music played after the warp: " << Levels(capture, warped);

    // The salvage mission's success plays its five-second cinema, whose music (none)
    // replaces even the player's own: the song stops. The cinema over, the open field
    // comes back with the player's next song, and again without the fort's music.
    std::ofstream(road.work + "/cinema.go") << "go\n";
    ASSERT_TRUE(road.WaitFor("-> T_FC_QUEST_REQUEST_SUCCESS_RESULT", 1, 30000)) << road.Log();
    EXPECT_TRUE(FellSilent(capture)) << "the song went on through the cinema";
    const SoundStats afterCinema = HeardFor(capture, 3.0, 40000);
    EXPECT_GE(SongStretches(capture), kMusicStretches) << "no song after the cinema: " << Levels(capture, afterCinema);
    EXPECT_LT(FortMusicStretches(capture), kMusicStretches)
        << "the fort's music played after the cinema: " << Levels(capture, afterCinema);

    // Exit from the system menu (its main-menu button, on foot): after its countdown the
    // game leaves (state 11), whose ending music takes the place of the song: once its
    // two tones are held, no song is heard with them.
    ASSERT_TRUE(OpenSystemMenuByButton(road)) << "the menu button did not open the system menu";
    road.Click(690, 503);
    capture.Mark();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMEEND (0x320A)", 1, 60000)) << road.Log();
    long ending = -1;
    capture.WaitFor([&](const SoundStats&) { return (ending = EndingStart(capture)) >= 0; }, 30000);
    ASSERT_GE(ending, 0) << "no ending music after leaving: " << Levels(capture, capture.Loudest());
    EXPECT_LT(SongStretches(capture, size_t(ending)), kMusicStretches) << "a song with the ending music";
}
