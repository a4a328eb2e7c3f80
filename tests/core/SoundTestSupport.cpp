/*
 * Gives the sound tests known input and measures what reaches the output. PrepareSoundWorkFolder
 * builds an archive of generated tones and damaged entries and makes its folder the current one,
 * while the test host supplies the listener and collects errors. A capture remembers the output
 * files' sizes at Mark; later reads append the newer frames per file and turn them into peaks,
 * frequency and active length. Call Mark just before the sound under test, since results cover
 * what was written after it.
 */
#include "tests/core/SoundTestSupport.h"

#include "core/services/ArchiveWriter.h"
#include "core/services/WaveWriter.h"

#include <gtest/gtest.h>
#include "core/services/WindowsHeaders.h"
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// About -80 dB of full scale; a frame counts as silent when both channels are at or below it.
const float kSilence = 1e-4f;

// Columns are number, frequency, seconds, amplitude, rate, bits and channels. The first row is
// also the template for the damaged entries, which patch fixed offsets of its 44-byte header.
const TestTone kTones[] = {
    {45, 1000.0, 0.30, 0.5, 22050, 16, 1},
    {46, 500.0, 2.00, 0.2, 22050, 16, 1},
    {50, 1000.0, 0.30, 0.5, 22050, 16, 2},   // stereo
    {51, 400.0, 0.30, 0.5, 11025, 8, 1},     // 8-bit
    {60, 800.0, 0.30, 0.5, 22050, 16, 1},    // for positional plays
    {61, 800.0, 1.00, 0.5, 22050, 16, 1},
    {97, 1200.0, 0.20, 0.5, 22050, 16, 1},
    {364, 750.0, 0.20, 0.5, 22050, 16, 1},
};

std::vector<uint8_t> Tone(const TestTone& t)
{
    return MakeToneWave({t.rate, t.bits, t.channels, t.frequency, t.seconds, t.amplitude});
}

void AddBadEntries(CArchiveWriter* archive)
{
    std::vector<uint8_t> good = Tone(kTones[0]);
    // 70: the data chunk claims more bytes than the entry holds.
    std::vector<uint8_t> pastEnd = good;
    // The size field at offset 40 gets one byte more than really follows the 44-byte header, the
    // smallest possible overrun.
    uint32_t tooBig = (uint32_t)(good.size() - 44 + 1);
    memcpy(&pastEnd[40], &tooBig, 4);
    archive->AddEntry("00000070", pastEnd.data(), pastEnd.size());
    // 71: a format chunk larger than the format record.
    std::vector<uint8_t> bigFormat = good;
    uint32_t forty = 40;
    memcpy(&bigFormat[16], &forty, 4);
    archive->AddEntry("00000071", bigFormat.data(), bigFormat.size());
    // 72: no data chunk at all.
    std::vector<uint8_t> noData = good;
    memcpy(&noData[36], "LIST", 4);
    // The data is still there, but its chunk is now called LIST, so a search for "data" finds
    // none.
    archive->AddEntry("00000072", noData.data(), noData.size());
    // 73: too short to hold a format.
    archive->AddEntry("00000073", good.data(), 18);
}

void CopyMusic(const std::string& folder)
{
    std::string from = EnvPath("YVEX_SOUND_MP3");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((from + "\\*.mp3").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // FALSE lets the copy replace a file left by an earlier run.
        CopyFileA((from + "\\" + data.cFileName).c_str(), (folder + "\\Res-Snd\\" + data.cFileName).c_str(), FALSE);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// Peaks and active frames of interleaved stereo frames, and the tone's frequency from
// the median period between rising crossings of a band around zero (+-30 % of the
// peak), counted only inside unbroken sound: low-level codec noise and the silence of
// the mixer's gaps then count for nothing.
SoundStats Analyse(const std::vector<float>& samples)
{
    SoundStats s;
    s.frames = samples.size() / 2;
    for (size_t i = 0; i < s.frames; ++i) {
        s.peakLeft = std::max(s.peakLeft, std::fabs(samples[2 * i]));
        s.peakRight = std::max(s.peakRight, std::fabs(samples[2 * i + 1]));
    }
    // Measure the louder channel, since a positional sound can leave the other one faint; a tie
    // takes the left.
    int channel = s.peakLeft >= s.peakRight ? 0 : 1;
    float band = 0.3f * std::max(s.peakLeft, s.peakRight);
    std::vector<size_t> periods;
    std::vector<float> cyclePeaks;
    float cyclePeak = 0;
    int state = 0;             // -1 below the band, +1 above, 0 unknown
    bool haveRise = false;
    size_t lastRise = 0;
    for (size_t i = 0; i < s.frames; ++i) {
        float l = samples[2 * i];
        float r = samples[2 * i + 1];
        if (std::fabs(l) <= kSilence && std::fabs(r) <= kSilence) {
            // Forget the last rise too, or the gap would be counted as one very long period.
            state = 0;
            haveRise = false;
            continue;
        }
        ++s.activeFrames;
        float v = channel == 0 ? l : r;
        cyclePeak = std::max(cyclePeak, std::fabs(v));
        if (v < -band) {
            state = -1;
        } else if (v > band) {
            // A rise needs a swing from below -band to above +band. With a peak of 0.5 the band is
            // 0.15, so ripples smaller than that add no crossings.
            if (state == -1) {
                if (haveRise) {
                    periods.push_back(i - lastRise);
                    cyclePeaks.push_back(cyclePeak);
                }
                cyclePeak = 0;
                lastRise = i;
                haveRise = true;
            }
            state = 1;
        }
    }
    if (!periods.empty()) {
        // A partial sort is enough for the median; an even count takes the upper of the two middle
        // values.
        std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
        double median = (double)periods[periods.size() / 2];
        // The mean of the periods near the median has sub-frame precision.
        double sum = 0;
        size_t n = 0;
        for (size_t p : periods) {
            // Drops periods spoilt by a missed or extra crossing. The median itself passes, so n
            // is at least 1. At 660 Hz the periods are 72 or 73 frames, and their mean of about
            // 72.7 gives the true pitch.
            if (std::fabs((double)p - median) <= median * 0.1) {
                sum += (double)p;
                ++n;
            }
        }
        s.frequency = (double)kCaptureRate / (sum / (double)n);
        std::nth_element(cyclePeaks.begin(), cyclePeaks.begin() + cyclePeaks.size() / 2, cyclePeaks.end());
        // The median cycle peak ignores a brief overshoot that would raise peakLeft or peakRight.
        s.level = cyclePeaks[cyclePeaks.size() / 2];
    }
    return s;
}

uint64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    // A file that can't be queried counts as empty, so callers need no error path.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
        return 0;
    return ((uint64_t)a.nFileSizeHigh << 32) | a.nFileSizeLow;
}

// The program keeps COM open on its main thread, as the client's main thread does for
// its whole run, so the media filters stay loaded between one player and the next.
class SoundTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { CoInitialize(nullptr); }
    // Balances the CoInitialize above; googletest runs this after the last test.
    void TearDown() override { CoUninitialize(); }
};

::testing::Environment* const s_soundEnvironment = ::testing::AddGlobalTestEnvironment(new SoundTestEnvironment);

} // namespace

// Starts with an unturned listener at the origin: the identity matrix has its ones at indexes 0,
// 5, 10 and 15.
CTestSoundHost::CTestSoundHost()
    : hasListener(true), position(), world(), effectVolume(0), music(), elapsed(0.016f)
{
    for (int i = 0; i < 16; ++i)
        world[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Position and matrix are separate copies, so a test that moves the listener must set both, as
// position[0] and world[12]. Without a listener the outputs stay untouched.
bool CTestSoundHost::GetListener(float p[3], float w[16])
{
    if (!hasListener)
        return false;
    memcpy(p, position, sizeof(position));
    memcpy(w, world, sizeof(world));
    return true;
}

bool CTestSoundHost::ReportSoundError(const char* text)
{
    errors.push_back(text);
    return true;
}

HWND CreateSoundTestWindow()
{
    // Registering the same class name twice fails, so the class is kept for the whole run while
    // each caller destroys its own window.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "YvexSoundTest";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowA("YvexSoundTest", "sound test", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// The result points into the static table and stays valid; damaged entries such as 70 aren't in it
// and give nullptr.
const TestTone* FindTestTone(int number)
{
    for (const TestTone& t : kTones) {
        if (t.number == number)
            return &t;
    }
    return nullptr;
}

std::string WindowsPath(const std::string& unixPath)
{
    std::string p = unixPath;
    for (char& c : p) {
        if (c == '/')
            c = '\\';
    }
    // Wine maps Z: to the Unix root by default, so "/tmp/a" becomes "Z:\tmp\a"; a relative path
    // gets no drive.
    if (!p.empty() && p[0] == '\\')
        p = "Z:" + p;
    return p;
}

std::string EnvPath(const char* variable)
{
    const char* v = getenv(variable);
    return WindowsPath(v ? v : "");
}

std::string PrepareSoundWorkFolder(const char* name)
{
    std::string folder = EnvPath("YVEX_BINARY_DIR") + "\\core\\" + name;
    // Fails harmlessly if the folder exists, but creates one level only, so the parent must
    // already be there.
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Res-Snd").c_str(), nullptr);
    CArchiveWriter archive;
    for (const TestTone& t : kTones) {
        char entry[16];
        // Entry names are the number padded to eight digits: 45 becomes "00000045".
        snprintf(entry, sizeof(entry), "%08d", t.number);
        std::vector<uint8_t> wave = Tone(t);
        archive.AddEntry(entry, wave.data(), wave.size());
    }
    AddBadEntries(&archive);
    archive.WriteFile(folder + "\\Res-Snd\\sound.dat");
    CopyMusic(folder);
    // Relative file names now resolve inside this folder, for the whole process.
    SetCurrentDirectoryA(folder.c_str());
    return folder;
}

CSoundCapture::CSoundCapture()
{
    Mark();
}

std::vector<std::string> CSoundCapture::ListFiles() const
{
    std::vector<std::string> files;
    std::string folder = EnvPath("YVEX_SOUND_OUT");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\out.raw*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        files.push_back(folder + "\\" + data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return files;
}

void CSoundCapture::Mark()
{
    m_marks.clear();
    // Dropping the samples already read makes the next Read start again from the new marks.
    m_read.clear();
    for (const std::string& f : ListFiles())
        m_marks.push_back({f, FileSize(f)});
}

uint64_t CSoundCapture::MarkOf(const std::string& file) const
{
    uint64_t from = 0;
    for (const auto& m : m_marks) {
        if (m.first == file)
            from = m.second;
    }
    // Rounds down to a whole frame of two 4-byte floats: 1003 becomes 1000. A file that appeared
    // after the mark has no entry and is read from 0.
    return from - from % 8;
}

std::vector<SoundStats> CSoundCapture::Read() const
{
    // Each file is read once: a call reads only what the mixer wrote since the last one
    // and adds it to the file's samples. Polling must stay cheap, or it takes the time
    // the mixer needs to write what the poll waits for.
    std::vector<SoundStats> result;
    for (const std::string& f : ListFiles()) {
        Samples& read = m_read[f];
        const uint64_t size = FileSize(f);
        if (read.end < MarkOf(f) || size < read.end) {
            read.end = MarkOf(f);   // first read, or a file written anew
            read.samples.clear();
        }
        if (size >= read.end + 8) {
            FILE* in = fopen(f.c_str(), "rb");
            if (!in)
                continue;
            if (_fseeki64(in, (long long)read.end, SEEK_SET) == 0) {
                std::vector<float> block(2 * 48000);
                size_t got;
                // Items of 8 bytes make fread count whole frames only. If 20 new bytes are there,
                // end advances by 16 and the half-written frame is read again next time.
                while ((got = fread(block.data(), 8, block.size() / 2, in)) > 0) {
                    read.samples.insert(read.samples.end(), block.begin(), block.begin() + 2 * got);
                    read.end += 8 * got;
                }
            }
            fclose(in);
        }
        SoundStats s = Analyse(read.samples);
        if (s.frames)
            result.push_back(s);
    }
    return result;
}

// Chooses the file with the most active frames, not the highest peak. If every file is silent, the
// result is a default SoundStats.
SoundStats CSoundCapture::Loudest() const
{
    SoundStats best;
    for (const SoundStats& s : Read()) {
        if (s.activeFrames > best.activeFrames)
            best = s;
    }
    return best;
}

namespace {

// The amplitude of a pure tone in each whole stretch of `block` frames of one file's
// stereo samples.
std::vector<float> BlockToneLevels(const std::vector<float>& samples, double frequency, size_t block)
{
    const double pi = 3.14159265358979323846;
    // Goertzel's recurrence needs just this one cosine per frequency, about 1.983 for 1000 Hz at
    // 48 kHz.
    const double coefficient = 2.0 * std::cos(2.0 * pi * frequency / kCaptureRate);
    std::vector<float> levels;
    // Frames left over at the end are ignored: 2500 frames in blocks of 960 give two levels.
    for (size_t first = 0; first + block <= samples.size() / 2; first += block) {
        // Goertzel over the block's mono samples, Hann-windowed against the leakage of
        // other tones.
        double s1 = 0.0, s2 = 0.0, window = 0.0;
        for (size_t i = 0; i < block; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(block - 1));
            const size_t at = 2 * (first + i);
            // Averages both channels, so a tone of 0.5 on one side alone measures 0.25.
            const double x = w * 0.5 * (double(samples[at]) + double(samples[at + 1]));
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
            window += w;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // A sine of amplitude A yields a magnitude of A * window / 2, hence the factor 2. Rounding
        // can push the power slightly below zero, which sqrt would turn into NaN.
        levels.push_back(float(2.0 * std::sqrt(std::max(power, 0.0)) / window));
    }
    return levels;
}

}  // namespace

float CSoundCapture::ToneLevel(double frequency) const
{
    // Called to bring m_read up to date; its statistics aren't needed here.
    Read();
    float strongest = 0.0f;
    for (const auto& file : m_read)
        for (float level : BlockToneLevels(file.second.samples, frequency, kCaptureRate / 50))
            strongest = std::max(strongest, level);
    return strongest;
}

// Levels over time from the file with the most active frames, whatever tone that file holds. A
// stretch of 0.1 s is 4800 frames.
std::vector<float> CSoundCapture::ToneLevels(double frequency, double stretchSeconds) const
{
    Read();
    const std::vector<float>* loudest = nullptr;
    size_t mostActive = 0;
    for (const auto& file : m_read) {
        const size_t active = Analyse(file.second.samples).activeFrames;
        if (loudest == nullptr || active > mostActive) {
            loudest = &file.second.samples;
            mostActive = active;
        }
    }
    // The window divides by block - 1, so a block needs at least two frames.
    const size_t block = std::max(size_t(2), size_t(stretchSeconds * kCaptureRate));
    return loudest != nullptr ? BlockToneLevels(*loudest, frequency, block) : std::vector<float>();
}

// Compares sizes without reading samples, so silence counts as well; this shows that the device is
// still writing.
size_t CSoundCapture::NewFrames() const
{
    size_t n = 0;
    for (const std::string& f : ListFiles()) {
        const uint64_t from = MarkOf(f), size = FileSize(f);
        if (size > from)
            n += size_t((size - from) / 8);
    }
    return n;
}

SoundStats CSoundCapture::WaitFor(const std::function<bool(const SoundStats&)>& done, DWORD timeoutMs) const
{
    // Each look analyses all the output since the mark: a look every 50 ms leaves the
    // processor to the mixer.
    SoundStats last;
    const DWORD start = GetTickCount();
    for (;;) {
        last = Loudest();
        // The condition is tested before the time limit, and a timeout returns the last statistics
        // without any sign of it, so callers must check the values. Unsigned subtraction keeps the
        // elapsed time right when the tick count wraps.
        if (done(last) || GetTickCount() - start > timeoutMs)
            return last;
        Sleep(50);
    }
}

// Existing captures keep their old marks, so call Mark afterwards, or a new file of the same name
// would be read from the old offset.
void CSoundCapture::Clear()
{
    std::string folder = EnvPath("YVEX_SOUND_OUT");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\out.raw*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        DeleteFileA((folder + "\\" + data.cFileName).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // The condition runs at least once and may do work of its own, such as stepping the music on
    // every look.
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}
