#pragma once
// Reads the format and the sample chunk of a RIFF WAVE image held in memory, as stored
// in the sound archive. Portable: no Windows header, so it runs under the sanitizers
// and the fuzzer.
//
// Layout read (little-endian): a 12-byte RIFF header, then the format chunk "fmt "
// (at most 18 bytes of format), then up to five chunks of [id][u32 size][data] stepped
// by exactly 8 + size bytes (no even padding: archives are written that way); the first
// "data" chunk supplies the samples. Every size is checked against the image, so a
// malformed entry is refused instead of read past its end.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Same layout as the platform's WAVEFORMATEX, so it can be handed to the sound device.
struct WaveFormat
{
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;   // 0 when the stored format chunk has 16 bytes
};

struct RiffHeader
{
    char riff[4];
    uint32_t size;
    char wave[4];
};

struct RiffChunkHeader
{
    char id[4];
    uint32_t size;
};
#pragma pack(pop)

static_assert(sizeof(WaveFormat) == 18, "WAVE format record is 18 bytes");
static_assert(offsetof(WaveFormat, samplesPerSec) == 4, "sample rate at byte 4");
static_assert(offsetof(WaveFormat, bitsPerSample) == 14, "bits per sample at byte 14");
static_assert(sizeof(RiffHeader) == 12, "RIFF header is 12 bytes");
static_assert(sizeof(RiffChunkHeader) == 8, "chunk header is 8 bytes");

enum class WaveError
{
    None,
    TooShort,          // no room for the RIFF header and the format chunk header
    NotFormatChunk,    // the first chunk is not "fmt "
    BadFormatSize,     // format chunk shorter than 16 or longer than 18 bytes
    ChunkPastEnd,      // a chunk's size runs past the end of the image
    NoDataChunk,       // none of the first five chunks is "data"
};

// The parsed image: samples point into the caller's buffer.
struct WaveImage
{
    WaveFormat format;
    const uint8_t* samples;
    uint32_t sampleBytes;
};

const int kWaveFormatOffset = 20;        // format bytes begin after RIFF + chunk header
const int kWaveMaxFormatSize = 18;
const int kWaveMinFormatSize = 16;
const int kWaveMaxChunksExamined = 5;

// Fills *out and returns WaveError::None, or returns why the image is refused (then
// *out is zeroed).
WaveError ParseWaveImage(const void* image, size_t size, WaveImage* out);
