/*
 * Hands out a private copy of a sound's samples piece by piece, continuing where the last read
 * stopped.
 */
#include "core/services/WaveMemorySource.h"

#include <cstring>

CWaveMemorySource::CWaveMemorySource(const WaveImage& image)
    : m_format(image.format),
      m_samples(image.samples, image.samples + image.sampleBytes),
      m_readPosition(0)
{
}

size_t CWaveMemorySource::Read(void* destination, size_t bytes)
{
    size_t left = m_samples.size() - m_readPosition;
    // At the end this becomes 0, so further reads copy nothing.
    size_t count = bytes < left ? bytes : left;
    if (count)
        memcpy(destination, m_samples.data() + m_readPosition, count);
    m_readPosition += count;
    return count;
}
