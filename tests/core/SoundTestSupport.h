#pragma once
// Shared pieces of the Windows sound tests: a stand-in host, a working folder with a
// sound archive and music files, and a reader of what Wine's mixer wrote to the test's
// ALSA output files (32-bit float, stereo, 48,000 frames a second).
#include "core/services/SoundHost.h"
#include "tests/support/SoundHostDefaults.h"

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

const int kCaptureRate = 48000;

// The sound host of the tests: a listener pose, options and music context to set.
class CTestSoundHost : public CSoundHostDefaults
{
public:
    CTestSoundHost();
    bool GetListener(float position[3], float world[16]) override;
    int GetEffectVolume() override { return effectVolume; }
    MusicContext GetMusicContext() override { return music; }
    float GetElapsedTime() override { return elapsed; }
    bool ReportSoundError(const char* text) override;

    bool hasListener;
    float position[3];
    float world[16];   // identity unless set
    int effectVolume;
    MusicContext music;
    float elapsed;
    std::vector<std::string> errors;
};

// A hidden top-level window for the devices' cooperative level.
HWND CreateSoundTestWindow();

// A fresh working folder below the build tree with Res-Snd\sound.dat made of tones
// (see SoundTestSupport.cpp for the entries), the test MP3s copied beside it, made the
// current folder. Returns its Windows path.
std::string PrepareSoundWorkFolder(const char* name);

// The tone written for a sound number of the test archive.
struct TestTone
{
    int number;
    double frequency;
    double seconds;
    double amplitude;
    uint32_t rate;
    uint16_t bits;
    uint16_t channels;
};
const TestTone* FindTestTone(int number);

// Unix paths from the environment, as Windows paths (drive Z:).
std::string WindowsPath(const std::string& unixPath);
std::string EnvPath(const char* variable);

struct SoundStats
{
    size_t frames = 0;          // frames read
    size_t activeFrames = 0;    // frames where either channel is not silent
    float peakLeft = 0;
    float peakRight = 0;
    double frequency = 0;       // from the periods of the louder channel
    float level = 0;            // the median of the peaks of its whole periods
    float Peak() const { return peakLeft > peakRight ? peakLeft : peakRight; }
};

// What the mixer writes after Mark: every output file of the test's ALSA device, each
// read from where it ended at Mark (new files from their start).
class CSoundCapture
{
public:
    CSoundCapture();
    // Forgets earlier output: reading starts at the current end of every file.
    void Mark();
    // Statistics of each file's new output (files with no new frames left out).
    std::vector<SoundStats> Read() const;
    // The file with the most active frames.
    SoundStats Loudest() const;
    // Total new frames over all files (the mixers keep writing silence while open).
    size_t NewFrames() const;
    // The amplitude of a pure tone of this frequency in the new output: the strongest of
    // its 20-ms stretches, over all files. Other sounds playing at the same time (an engine's
    // hum) hardly add to it.
    float ToneLevel(double frequency) const;
    // The same tone's amplitude in each stretch of the new output, in order, for the file
    // with the most sound: when a piece of music started or stopped. Longer stretches tell
    // nearer frequencies apart (20 ms: about 50 Hz; 100 ms: about 10 Hz).
    std::vector<float> ToneLevels(double frequency, double stretchSeconds = 0.02) const;
    // Polls Loudest() until the predicate holds or the time is up; the last reading.
    SoundStats WaitFor(const std::function<bool(const SoundStats&)>& done, DWORD timeoutMs = 30000) const;
    // Deletes every output file (between tests, once the devices are closed).
    static void Clear();

private:
    // What has been read of one output file: its samples from the mark on, up to `end`.
    struct Samples {
        uint64_t end = 0;
        std::vector<float> samples;
    };
    std::vector<std::string> ListFiles() const;
    // Where a file's new output starts (a whole frame).
    uint64_t MarkOf(const std::string& file) const;
    std::vector<std::pair<std::string, uint64_t>> m_marks;
    mutable std::map<std::string, Samples> m_read;
};

// Runs the predicate every 10 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs);
