// Benchmark (not a test): the round map's 118 x 118 texel fill from a 512 x 512 overview
// image at the radar range 2000 (minimap::FillTexels under the round mask), against a
// memcpy of 118 x 118 x 4 bytes of the same image, measured in the same run and reported
// as a ratio of processor time (the fill's bound is 10). The turn of the filled picture with
// the heading (minimap::TurnTexels, done on the processor so that the picture draws
// unturned) is reported beside it, alone and with the fill. Native:
//   build/native/interface/yvex-minimap-fill-bench [rounds]
#include "interface/MiniMapGeometry.h"

#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Processor seconds per round of `work`, over `rounds` rounds after a warm-up. Processor
// time rather than wall time: on a machine busy with builds the process is switched out
// for long stretches, which would land on whichever side of the ratio it happened in.
template <class Work>
double SecondsPerRound(int rounds, Work work)
{
    for (int i = 0; i < rounds / 10 + 1; ++i)
        work(i);
    const std::clock_t start = std::clock();
    for (int i = 0; i < rounds; ++i)
        work(i);
    return double(std::clock() - start) / CLOCKS_PER_SEC / rounds;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (rounds <= 0)
        return 2;
    constexpr int kImage = minimap::kImageSize, kSide = minimap::kTextureSize;
    std::vector<uint8_t> image(size_t(kImage) * kImage * 4);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 2654435761u >> 24);
    // The round mask: a disc of radius 59.
    std::vector<uint8_t> mask(minimap::kMaskSize);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int dx = i - 59, dy = j - 59;
            mask[size_t(j) * kSide + i] = dx * dx + dy * dy <= 59 * 59 ? 255 : 0;
        }
    std::vector<uint32_t> out(minimap::kMaskSize), turned(minimap::kMaskSize);
    std::vector<uint8_t> copy(size_t(minimap::kMaskSize) * 4);
    volatile uint32_t sink = 0;

    // The window moves a texel each round, as a flying craft's would.
    const double fill = SecondsPerRound(rounds, [&](int round) {
        const float u = 200.0f + float(round % 64), v = 240.0f + float(round % 32);
        const minimap::RadarWindow window = minimap::WindowAround(u, v, 2000.0f);
        const minimap::ImageRect rect = minimap::ClampToImage(window);
        const uint8_t* bits = image.data() + (size_t(rect.top) * kImage + size_t(rect.left)) * 4;
        minimap::FillTexels(bits, kImage * 4, rect, window, mask.data(), out.data());
        sink = sink + out[size_t(round) % out.size()];
    });
    // The heading turns a little each round, as a turning craft's would.
    const double turn = SecondsPerRound(rounds, [&](int round) {
        minimap::TurnTexels(out.data(), 0.01f * float(round % 628), mask.data(), turned.data());
        sink = sink + turned[size_t(round) % turned.size()];
    });
    const double memcopy = SecondsPerRound(rounds, [&](int round) {
        const size_t from = size_t(round % 64) * 4;
        std::memcpy(copy.data(), image.data() + from, copy.size());
        sink = sink + copy[size_t(round) % copy.size()];
    });
    std::printf("rounds: %d\n", rounds);
    std::printf("fill 118 x 118 texels from 512 x 512 at range 2000: %.3f us\n", fill * 1e6);
    std::printf("memcpy of 118 x 118 x 4 bytes of the same image: %.3f us\n", memcopy * 1e6);
    std::printf("turn of the filled texels with the heading: %.3f us\n", turn * 1e6);
    std::printf("ratio fill/memcpy: %.2f (bound 10)\n", memcopy > 0.0 ? fill / memcopy : 0.0);
    std::printf("ratio turn/memcpy: %.2f, fill and turn/memcpy: %.2f\n", memcopy > 0.0 ? turn / memcopy : 0.0,
                memcopy > 0.0 ? (fill + turn) / memcopy : 0.0);
    return 0;
}
