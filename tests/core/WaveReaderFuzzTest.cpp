// A bounded, seeded mutation run over the WAVE reader's fuzz entry point: valid images
// of several shapes, with bytes flipped, size words replaced by edge values, cut short
// and spliced. Under the sanitizers any read past an entry fails the run.
#include "core/services/WaveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

// Runs damaged WAVE images through the fuzz entry point inside the normal test build. The test
// first passes the images from Seeds unchanged, then lets Mutate damage a copy of one per round,
// all rounds drawing from a single Random with a fixed start, so a failing iteration can be
// repeated. The entry point returns 0 for accepted and refused images alike. A bad read therefore
// shows up as an abort or a sanitizer report, not as a return value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

typedef std::vector<uint8_t> Bytes;

struct Random
{
    // Must not start at zero: the shifts and xors would then yield zero for ever.
    uint64_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (uint32_t)state;
    }
    // Gives 0 to n - 1, and 0 for n = 0 instead of dividing by zero.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

std::vector<Bytes> Seeds()
{
    std::vector<Bytes> seeds;
    seeds.push_back(MakeToneWave({22050, 16, 1, 1000.0, 0.01, 0.5}));
    seeds.push_back(MakeToneWave({11025, 8, 2, 300.0, 0.01, 0.5}));
    WaveFormat f = MakePcmFormat(22050, 16, 1);
    seeds.push_back(BuildWaveImage(f, Bytes(33, 7), true));
    // A LIST chunk before the data.
    Bytes listed = BuildWaveImage(f, Bytes(16, 1));
    Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c'};
    // Offset 36 is where a 16-byte format chunk ends: 12 + 8 + 16. The odd body of 3 bytes gets no
    // padding byte.
    listed.insert(listed.begin() + 36, list.begin(), list.end());
    seeds.push_back(listed);
    return seeds;
}

Bytes Mutate(const Bytes& seed, Random* r)
{
    static const uint32_t edges[] = {0, 1, 2, 15, 16, 17, 18, 19, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu,
                                     0xFFFFFFF8u, 0xFFFFFFF0u};
    Bytes b = seed;
    int steps = 1 + (int)r->Below(4);
    // Stops once the image is empty, because the cases below index into it and need at least one
    // byte.
    for (int s = 0; s < steps && !b.empty(); ++s) {
        switch (r->Below(5)) {
        case 0:
            b[r->Below((uint32_t)b.size())] ^= (uint8_t)(1u << r->Below(8));
            break;
        case 1: {
            if (b.size() < 4)
                break;
            // The size words sit at 4, 16 and behind each chunk id; hit them often.
            static const uint32_t sizeSpots[] = {4, 16, 40, 42, 58};
            uint32_t at = r->Below(2) ? sizeSpots[r->Below(5)] : r->Below((uint32_t)b.size());
            // Pulls the word back inside the image: with 44 bytes, 42 becomes 40. The size check
            // above keeps the subtraction from wrapping.
            if (at + 4 > b.size())
                at = (uint32_t)b.size() - 4;
            uint32_t v = edges[r->Below(sizeof(edges) / sizeof(edges[0]))];
            // One time in three the size lands near the bytes really left, from 8 below to 7
            // above. With 54 bytes and at = 40 that is 6 to 21, around the exact fit of 10.
            if (r->Below(3) == 0)
                v = (uint32_t)b.size() - at + r->Below(16) - 8;
            memcpy(&b[at], &v, 4);
            break;
        }
        case 2:
            // The new length runs from 0 to the current size, so this cuts or leaves the image
            // alone but does not grow it.
            b.resize(r->Below((uint32_t)b.size() + 1));
            break;
        case 3: {
            uint32_t at = r->Below((uint32_t)b.size() + 1);
            uint32_t n = 1 + r->Below(12);
            for (uint32_t i = 0; i < n; ++i)
                b.insert(b.begin() + at, (uint8_t)r->Next());
            break;
        }
        default: {
            uint32_t at = r->Below((uint32_t)b.size());
            uint32_t n = 1 + r->Below(12);
            // Clamped so that a run starting near the end erases only what is there.
            b.erase(b.begin() + at, b.begin() + std::min<size_t>(b.size(), at + n));
            break;
        }
        }
    }
    return b;
}

} // namespace

TEST(WaveReaderFuzz, SeededMutationsNeverReadPastTheImage)
{
    std::vector<Bytes> seeds = Seeds();
    for (const Bytes& s : seeds)
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(s.data(), s.size()));
    Random r{0x9E3779B97F4A7C15ull};
    for (int i = 0; i < 30000; ++i) {
        Bytes b = Mutate(seeds[i % seeds.size()], &r);
        ASSERT_EQ(0, LLVMFuzzerTestOneInput(b.data(), b.size())) << "iteration " << i;
    }
}
