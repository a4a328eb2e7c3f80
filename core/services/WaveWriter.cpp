/*
 * Builds WAVE images in memory by appending packed records and samples to a byte vector.
 * MakeToneWave joins the steps: format record, sine samples, then the image around them.
 */
#include "core/services/WaveWriter.h"

#include <cmath>
#include <cstring>

namespace {

// Grows the vector and copies into the new room: GCC 12 at -O3 took an insert into an
// empty vector for a write past its end.
void Append(std::vector<uint8_t>* out, const void* data, size_t size)
{
    if (size == 0)
        return;
    // An offset stays valid when resize moves the storage; a pointer would not.
    const size_t at = out->size();
    out->resize(at + size);
    std::memcpy(out->data() + at, data, size);
}

void AppendChunkHeader(std::vector<uint8_t>* out, const char* id, uint32_t size)
{
    RiffChunkHeader header;
    memcpy(header.id, id, 4);
    header.size = size;
    Append(out, &header, sizeof(header));
}

} // namespace

WaveFormat MakePcmFormat(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels)
{
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = samplesPerSec;
    // Bytes per frame over all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 22050 frames a
    // second make 88200 bytes.
    f.blockAlign = (uint16_t)(bitsPerSample / 8 * channels);
    f.avgBytesPerSec = samplesPerSec * f.blockAlign;
    f.bitsPerSample = bitsPerSample;
    f.extraSize = 0;
    return f;
}

std::vector<uint8_t> MakeToneSamples(const ToneSpec& tone)
{
    const double pi = 3.14159265358979323846;
    // Rounded to whole frames: 0.5 seconds at 22050 gives 11025.
    size_t frames = (size_t)std::lround(tone.seconds * tone.samplesPerSec);
    std::vector<uint8_t> out;
    out.reserve(frames * tone.channels * (tone.bitsPerSample / 8));
    for (size_t i = 0; i < frames; ++i) {
        double v = tone.amplitude * std::sin(2.0 * pi * tone.frequency * (double)i / tone.samplesPerSec);
        for (int c = 0; c < tone.channels; ++c) {
            if (tone.bitsPerSample == 8) {
                // 8-bit samples are unsigned around 128, so v of -1, 0 and 1 becomes 1, 128 and
                // 255.
                out.push_back((uint8_t)std::lround(128.0 + v * 127.0));
            } else {
                int16_t s = (int16_t)std::lround(v * 32767.0);
                Append(&out, &s, sizeof(s));
            }
        }
    }
    return out;
}

std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const std::vector<uint8_t>& samples,
                                    bool storeExtraSize)
{
    uint32_t formatSize = storeExtraSize ? 18 : 16;
    std::vector<uint8_t> out;
    RiffHeader riff;
    memcpy(riff.riff, "RIFF", 4);
    // Counts everything after this size field, which is the whole image less 8 bytes. With a
    // 16-byte format and 100 sample bytes it is 4 + 8 + 16 + 8 + 100 = 136 in an image of 144.
    riff.size = (uint32_t)(4 + 8 + formatSize + 8 + samples.size());
    memcpy(riff.wave, "WAVE", 4);
    Append(&out, &riff, sizeof(riff));
    AppendChunkHeader(&out, "fmt ", formatSize);
    // extraSize is the record's last field, so copying 16 bytes leaves out just that.
    Append(&out, &format, formatSize);
    AppendChunkHeader(&out, "data", (uint32_t)samples.size());
    Append(&out, samples.data(), samples.size());
    return out;
}

std::vector<uint8_t> MakeToneWave(const ToneSpec& tone)
{
    return BuildWaveImage(MakePcmFormat(tone.samplesPerSec, tone.bitsPerSample, tone.channels),
                          MakeToneSamples(tone));
}
