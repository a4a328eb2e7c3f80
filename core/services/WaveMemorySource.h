#pragma once
// The samples of one loaded sound, kept so its sound buffers can be filled again after
// the device lost them. Holds its own copy: the archive entry or the caller's image it
// came from may be released as soon as the sound is built. Portable.
#include "core/services/WaveReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CWaveMemorySource
{
public:
    explicit CWaveMemorySource(const WaveImage& image);

    const WaveFormat& GetFormat() const { return m_format; }
    size_t GetSize() const { return m_samples.size(); }
    const uint8_t* GetStart() const { return m_samples.data(); }

    // Copies up to `bytes` from the read position on and advances it; the count copied.
    size_t Read(void* destination, size_t bytes);
    // Back to the first sample.
    void Reset() { m_readPosition = 0; }

    // The byte that sounds as silence in this format: 128 for 8-bit, else 0.
    uint8_t SilenceByte() const { return m_format.bitsPerSample == 8 ? 128 : 0; }

private:
    WaveFormat m_format;
    std::vector<uint8_t> m_samples;
    size_t m_readPosition;
};
