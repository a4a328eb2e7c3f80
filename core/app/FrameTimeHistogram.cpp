#include "core/app/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

CFrameTimeHistogram::CFrameTimeHistogram() : m_bins(size_t(kBins) + 1, 0u) {}

void CFrameTimeHistogram::Add(double milliseconds)
{
    if (!(milliseconds > 0.0))
        milliseconds = 0.0;   // also a NaN
    const double bin = std::floor(milliseconds / kBinMilliseconds);
    const size_t at = bin >= double(kBins) ? size_t(kBins) : size_t(bin);
    ++m_bins[at];
    ++m_count;
    m_longest = std::max(m_longest, milliseconds);
}

double CFrameTimeHistogram::Percentile(double fraction) const
{
    if (m_count == 0)
        return 0.0;
    fraction = std::min(1.0, std::max(0.0, fraction));
    // The rank of the frame asked for, counted from 1.
    // (A hair below the product, so that 0.99 of 100 frames is rank 99, not 100.)
    const uint64_t rank = std::max<uint64_t>(1, uint64_t(std::ceil(fraction * double(m_count) - 1e-9)));
    uint64_t seen = 0;
    for (size_t i = 0; i < m_bins.size(); ++i) {
        seen += m_bins[i];
        if (seen < rank)
            continue;
        if (i == size_t(kBins))
            return m_longest;
        // The longest frame may lie inside this bin: no frame of the run lies above it.
        return std::min(double(i + 1) * kBinMilliseconds, m_longest);
    }
    return m_longest;
}
