/*
 * Finds the format and samples of an in-memory WAVE image by walking its chunks with a running
 * offset. The samples are not copied, so the image must outlive the result.
 */
#include "core/services/WaveReader.h"

#include <cstring>

namespace {

bool SameId(const char id[4], const char* expected)
{
    return memcmp(id, expected, 4) == 0;
}

} // namespace

WaveError ParseWaveImage(const void* image, size_t size, WaveImage* out)
{
    memset(out, 0, sizeof(*out));
    const uint8_t* bytes = static_cast<const uint8_t*>(image);
    if (!bytes || size < (size_t)kWaveFormatOffset)
        return WaveError::TooShort;

    // The RIFF header is not checked: archives carry images whose header words vary.
    RiffChunkHeader formatChunk;
    memcpy(&formatChunk, bytes + sizeof(RiffHeader), sizeof(formatChunk));
    if (!SameId(formatChunk.id, "fmt "))
        return WaveError::NotFormatChunk;
    if (formatChunk.size < (uint32_t)kWaveMinFormatSize || formatChunk.size > (uint32_t)kWaveMaxFormatSize)
        return WaveError::BadFormatSize;
    if (size - kWaveFormatOffset < formatChunk.size)
        return WaveError::ChunkPastEnd;
    // A 16-byte chunk leaves extraSize at the 0 set by the memset above.
    memcpy(&out->format, bytes + kWaveFormatOffset, formatChunk.size);

    size_t offset = kWaveFormatOffset + formatChunk.size;
    for (int i = 0; i < kWaveMaxChunksExamined; ++i) {
        // Each earlier check keeps offset at or below size, so this subtraction cannot wrap.
        if (size - offset < sizeof(RiffChunkHeader))
            break;
        RiffChunkHeader chunk;
        memcpy(&chunk, bytes + offset, sizeof(chunk));
        offset += sizeof(chunk);
        // Comparing with the bytes left avoids an offset + size sum that could overflow. The
        // format is already filled in by now, so a refusal has to zero the result again.
        if (size - offset < chunk.size) {
            memset(out, 0, sizeof(*out));
            return WaveError::ChunkPastEnd;
        }
        if (SameId(chunk.id, "data")) {
            out->samples = bytes + offset;
            out->sampleBytes = chunk.size;
            return WaveError::None;
        }
        offset += chunk.size;
    }
    memset(out, 0, sizeof(*out));
    return WaveError::NoDataChunk;
}
