// Loading a 50 MB archive of 5,000 entries and looking up every entry, next to a plain
// read of the same file in the same 65,536-byte blocks. Compare the two times as a ratio.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kEntries = 5000;
const size_t kEntrySize = 50 * 1000 * 1000 / kEntries;

std::string EntryName(int i)
{
    char name[12];
    snprintf(name, sizeof(name), "%08d", i);
    return name;
}

const char kKey[] = "bench-key";

// The archive, written once per run: plain (0) or keyed (1).
const std::string& ArchivePath(int keyed)
{
    static std::string paths[2];
    if (paths[keyed].empty()) {
        std::string p = (std::filesystem::temp_directory_path() /
                         (keyed ? "yvex-gamedata-bench-keyed.tex" : "yvex-gamedata-bench.tex")).string();
        CArchiveWriter w;
        std::vector<uint8_t> data(kEntrySize);
        for (int i = 0; i < kEntries; ++i) {
            for (size_t j = 0; j < data.size(); j += 97)
                data[j] = (uint8_t)(i + j);
            w.AddEntry(EntryName(i), data.data(), data.size());
        }
        w.WriteFile(p, keyed ? kKey : "");
        paths[keyed] = p;
    }
    return paths[keyed];
}

// The baseline: the file into one new buffer of its size, in 65,536-byte blocks.
void PlainRead(benchmark::State& state)
{
    const std::string& path = ArchivePath(0);
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        fseek(f, 0, SEEK_END);
        size_t size = (size_t)ftell(f);
        fseek(f, 0, SEEK_SET);
        std::unique_ptr<char[]> buffer(new char[size]);
        size_t at = 0, n;
        while (at < size && (n = fread(buffer.get() + at, 1, std::min<size_t>(65536, size - at), f)) > 0)
            at += n;
        fclose(f);
        benchmark::DoNotOptimize(buffer.get());
    }
}

// The stricter baseline: the same read into a buffer allocated once, so that only the
// reading is timed.
void PlainReadIntoKeptBuffer(benchmark::State& state)
{
    const std::string& path = ArchivePath(0);
    std::vector<char> buffer((size_t)std::filesystem::file_size(path));
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        size_t at = 0, n;
        while (at < buffer.size() && (n = fread(buffer.data() + at, 1, std::min<size_t>(65536, buffer.size() - at), f)) > 0)
            at += n;
        fclose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void LoadAndFindEvery(benchmark::State& state)
{
    const std::string& path = ArchivePath((int)state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < kEntries; ++i)
        names.push_back(EntryName(i));
    for (auto _ : state) {
        CGameData archive;
        if (!archive.SetFile(path.c_str(), (int)state.range(0), kKey, (int)sizeof(kKey) - 1, 1))
            state.SkipWithError("load failed");
        for (const std::string& name : names)
            benchmark::DoNotOptimize(archive.Find(name.c_str()));
    }
}

} // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadIntoKeptBuffer)->Unit(benchmark::kMillisecond);
// Argument 0: plain archive; 1: keyed archive (unscrambled while loading).
BENCHMARK(LoadAndFindEvery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
