// Fuzz entry point of the WAVE reader. Built alone with clang it is a libFuzzer target
// (from the repository root, one line):
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I.
//     tests/core/WaveReaderFuzz.cpp core/services/WaveReader.cpp core/services/WaveMemorySource.cpp -o wave_fuzz
// In the native test build a seeded mutation run drives it (WaveReaderFuzzTest.cpp).
#include "core/services/WaveMemorySource.h"
#include "core/services/WaveReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read one byte past the entry is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        memcpy(copy.get(), data, size);
    WaveImage wave;
    if (ParseWaveImage(copy.get(), size, &wave) != WaveError::None)
        return 0;
    const uint8_t* begin = copy.get();
    const uint8_t* end = begin + size;
    if (wave.samples < begin + kWaveFormatOffset || wave.samples > end ||
        wave.sampleBytes > (size_t)(end - wave.samples))
        abort();   // accepted samples must lie inside the image
    CWaveMemorySource source(wave);
    uint8_t chunk[257];
    while (source.Read(chunk, sizeof(chunk)) > 0) {
    }
    return 0;
}
