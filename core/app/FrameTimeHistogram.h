#pragma once
// Frame times of a long run, kept in fixed bins of a tenth of a millisecond up to two
// seconds (and one bin for longer frames), so that recording a frame never allocates:
// the run's own memory figures stay what the program uses. Portable.
#include <cstdint>
#include <vector>

class CFrameTimeHistogram
{
public:
    static constexpr double kBinMilliseconds = 0.1;
    static constexpr int kBins = 20000;   // 0 .. 2000 ms

    CFrameTimeHistogram();

    // Records one frame's time; a negative time counts as 0.
    void Add(double milliseconds);
    uint64_t Count() const { return m_count; }
    double Longest() const { return m_longest; }
    // The time at or below which the share `fraction` (0 .. 1) of the frames lie: the
    // upper edge of the bin that holds that rank, or the longest frame when the rank lies
    // past two seconds (or in the last occupied bin). 0 without frames.
    double Percentile(double fraction) const;

private:
    std::vector<uint32_t> m_bins;   // kBins + 1: the last holds the frames past the range
    uint64_t m_count = 0;
    double m_longest = 0.0;
};
