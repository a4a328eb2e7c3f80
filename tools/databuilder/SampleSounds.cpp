// The sample sounds: Res-Snd/sound.dat with one tone entry per sound number, and the
// background music pieces Res-Snd/BGM_*.mp3 and the music player's songs in Music/, made
// from tones and encoded with lame.
// Sources: data/sample/sound/sounds.txt, music.txt and playlist.txt.
#include "tools/databuilder/SampleRegistry.h"

#include "core/services/WaveWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; Encode passes it on so that lame inherits the
// environment.
extern char** environ;

namespace {

// The non-comment, non-empty lines of a source file.
bool ReadLines(const SampleContext& ctx, const std::string& relative, std::vector<std::string>* lines)
{
    std::string text;
    if (!ctx.ReadSource(relative, &text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With '\r' counted as blank, the empty lines of a CRLF file are skipped; on kept lines
        // the '\r' is harmless, since the callers split at whitespace.
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        lines->push_back(line);
    }
    return true;
}

bool WriteEffects(const SampleContext& ctx)
{
    std::vector<std::string> lines;
    if (!ReadLines(ctx, "data/sample/sound/sounds.txt", &lines))
        return false;
    CArchiveWriter archive;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        int number;
        ToneSpec tone = {22050, 16, 1, 0, 0, 0};
        // The fields are read first, so the range tests see parsed values. The upper limit keeps
        // the name at eight digits: 7 becomes "00000007", and 99999999 still fits.
        if (!(fields >> number >> tone.frequency >> tone.seconds >> tone.amplitude) || number < 0 ||
            number > 99999999 || tone.seconds <= 0 || tone.seconds > 30)
            return ctx.Fail("bad line in sounds.txt: " + line);
        char name[16];
        snprintf(name, sizeof(name), "%08d", number);
        std::vector<uint8_t> wave = MakeToneWave(tone);
        archive.AddEntry(name, wave.data(), wave.size());
    }
    return ctx.WriteArchive(archive, "Res-Snd/sound.dat");
}

// A chord of two tones, faded in and out so the loop point does not click.
std::vector<uint8_t> ChordSamples(double f1, double f2, double seconds)
{
    const double pi = 3.14159265358979323846;
    const uint32_t rate = 44100;
    // Two seconds give 88200 frames, or 352800 bytes at two channels of two bytes each. The fade
    // takes 2205 frames, 50 ms, at each end.
    size_t frames = (size_t)(seconds * rate);
    size_t fade = rate / 20;
    std::vector<uint8_t> out;
    out.reserve(frames * 4);
    for (size_t i = 0; i < frames; ++i) {
        double t = (double)i / rate;
        double gain = 1.0;
        if (i < fade)
            gain = (double)i / fade;
        else if (frames - i < fade)
            gain = (double)(frames - i) / fade;
        // Each tone peaks at a quarter of full scale, so the sum stays within 0.5 and the sample
        // within 16384, which fits int16_t.
        double v = 0.25 * gain * (std::sin(2 * pi * f1 * t) + std::sin(2 * pi * f2 * t));
        int16_t s = (int16_t)std::lround(v * 32767.0);
        for (int c = 0; c < 2; ++c) {
            // Low byte first, as WAVE PCM data requires; both channels get the same sample.
            out.push_back((uint8_t)(s & 0xFF));
            out.push_back((uint8_t)((s >> 8) & 0xFF));
        }
    }
    return out;
}

// Runs lame on the file pair without a shell: the paths are passed as arguments only.
bool Encode(const SampleContext& ctx, const std::string& wavPath, const std::string& mp3Path)
{
    // argv points into these strings, so args must be complete before the pointers are taken and
    // must outlive the spawn call.
    std::vector<std::string> args = {"lame", "--quiet", "-b", "96", wavPath, mp3Path};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0)
        return ctx.Fail("cannot run lame (Debian package lame)");
    int status = 0;
    // The exit code means something only after a normal exit, so WIFEXITED is tested first; a lame
    // killed by a signal also counts as failed.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ctx.Fail("lame failed on " + wavPath);
    return true;
}

bool WriteMusic(const SampleContext& ctx)
{
    std::vector<std::string> lines;
    if (!ReadLines(ctx, "data/sample/sound/music.txt", &lines))
        return false;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string file;
        double f1, f2, seconds;
        // The size test must precede compare, where size() - 4 would wrap on a shorter name. Five
        // characters means at least one before ".mp3", and refusing separators keeps the output
        // directly in Res-Snd.
        if (!(fields >> file >> f1 >> f2 >> seconds) || seconds <= 0 || seconds > 600 ||
            file.find_first_of("/\\") != std::string::npos || file.size() < 5 ||
            file.compare(file.size() - 4, 4, ".mp3") != 0)
            return ctx.Fail("bad line in music.txt: " + line);
        std::string mp3 = ctx.OutPath("Res-Snd/" + file);
        std::string wav = mp3.substr(0, mp3.size() - 4) + ".tmp.wav";
        // The format must match what ChordSamples produces: 44100 Hz, 16 bits, two channels.
        std::vector<uint8_t> image = BuildWaveImage(MakePcmFormat(44100, 16, 2), ChordSamples(f1, f2, seconds));
        if (!ctx.WriteFile("Res-Snd/" + file.substr(0, file.size() - 4) + ".tmp.wav", image.data(), image.size()))
            return false;
        bool ok = Encode(ctx, wav, mp3);
        std::error_code ec;
        // Removed before ok is examined, so a failed encode leaves no temporary wave behind.
        std::filesystem::remove(wav, ec);
        if (!ok)
            return false;
    }
    return true;
}

// One song of the playlist source: the file name may hold spaces, the last two fields
// are the frequency and the length.
bool ParseSong(const std::string& line, std::string* file, double* frequency, double* seconds)
{
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word)
        words.push_back(word);
    // Guards the size() - 2 below and leaves at least one word for the name.
    if (words.size() < 3)
        return false;
    // "My Song.mp3 440 5" puts "440 5" here and "My Song.mp3" in file. Words are rejoined with one
    // space, so a run of blanks in a name shrinks to one.
    std::istringstream numbers(words[words.size() - 2] + " " + words.back());
    if (!(numbers >> *frequency >> *seconds))
        return false;
    file->clear();
    for (size_t i = 0; i + 2 < words.size(); ++i)
        *file += (i ? " " : "") + words[i];
    return true;
}

// The music player's folder: tones of their own frequencies, and a sub-folder named like
// a song, which the player must not list.
bool WritePlaylist(const SampleContext& ctx)
{
    std::vector<std::string> lines;
    if (!ReadLines(ctx, "data/sample/sound/playlist.txt", &lines))
        return false;
    std::error_code ec;
    // An existing folder is no error, so a repeated run passes; that is why ec is tested and not
    // the return value.
    std::filesystem::create_directories(ctx.OutPath("Music/Folder.mp3"), ec);
    if (ec)
        return ctx.Fail("cannot make Music/Folder.mp3");
    int index = 0;
    for (const std::string& line : lines) {
        std::string file;
        double frequency, seconds;
        if (!ParseSong(line, &file, &frequency, &seconds) || seconds <= 0 || seconds > 600 ||
            file.find_first_of("/\\") != std::string::npos || file.size() < 5 ||
            file.compare(file.size() - 4, 4, ".mp3") != 0)
            return ctx.Fail("bad line in playlist.txt: " + line);
        // Numbered by line, so the temporary name does not depend on the song's own name.
        const std::string wavName = "Music/song" + std::to_string(index++) + ".tmp.wav";
        std::vector<uint8_t> image =
            BuildWaveImage(MakePcmFormat(44100, 16, 2), ChordSamples(frequency, frequency, seconds));
        if (!ctx.WriteFile(wavName, image.data(), image.size()))
            return false;
        bool ok = Encode(ctx, ctx.OutPath(wavName), ctx.OutPath("Music/" + file));
        std::filesystem::remove(ctx.OutPath(wavName), ec);
        if (!ok)
            return false;
    }
    return true;
}

bool WriteSounds(const SampleContext& ctx)
{
    // Stops at the first failing part; files already written by the earlier ones stay.
    return WriteEffects(ctx) && WriteMusic(ctx) && WritePlaylist(ctx);
}

} // namespace

YVEX_SAMPLE_WRITER(Sounds, 500, WriteSounds);
