// Decoding a sample-size map data archive (the 256 x 256 terrain entry, the water
// correction, the water quads, the blocks, the "light" and "effect" entries with their
// keys) next to a plain read of the same file. Compare the two times as a ratio.
#include "core/services/GameData.h"
#include "tools/databuilder/MapWriter.h"
#include "world/MapFormat.h"
#include "world/TerrainQueries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

int FixedRandom() { return 7; }

// The map file, written once per run from the sample recipe of map 3001.
const std::string& DataPath()
{
    static std::string path;
    if (path.empty()) {
        std::vector<MapRecipe> recipes;
        std::vector<HeightBand> bands;
        std::string error;
        const char* source = std::getenv("YVEX_SOURCE_DIR");
        const std::string folder = std::string(source != nullptr ? source : YVEX_SOURCE_ROOT) + "/data/sample/maps";
        if (!mapwriter::ReadRecipes(folder, &recipes, &bands, &error) || mapwriter::FindRecipe(recipes, 3001) == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        MapExtras extras;
        extras.lights.resize(2);
        extras.effects.resize(3);
        extras.effects[0].mapWide = 1;
        extras.effects[1].x = extras.effects[2].x = 3020.0f;
        extras.effects[1].z = extras.effects[2].z = 3020.0f;
        const mapwriter::MapArchives archives =
            mapwriter::BuildMapArchives(*mapwriter::FindRecipe(recipes, 3001), bands, extras);
        path = (std::filesystem::temp_directory_path() / "yvex-map-decode-bench.dat").string();
        archives.data.WriteFile(path);
    }
    return path;
}

void PlainRead(benchmark::State& state)
{
    const std::string& path = DataPath();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const size_t size = size_t(std::ftell(f));
        std::fseek(f, 0, SEEK_SET);
        std::unique_ptr<char[]> buffer(new char[size]);
        size_t at = 0, n;
        while (at < size && (n = std::fread(buffer.get() + at, 1, std::min<size_t>(65536, size - at), f)) > 0)
            at += n;
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
    }
}

void DecodeMap(benchmark::State& state)
{
    const std::string& path = DataPath();
    for (auto _ : state) {
        CGameData archive;
        archive.SetFile(path.c_str(), 0, nullptr, 0, 1);
        CGameDataEntry* entry = archive.Find("3001");
        TerrainData terrain;
        // As the terrain map does: the grid keeps the entry's bytes.
        DecodeTerrainEntry(std::shared_ptr<char[]>(entry->ReleaseData()), entry->size, 256, 256, &terrain);
        ApplyWaterCorrection(terrain, 120.0f);
        const std::vector<WaterQuad> quads = BuildWaterQuads(terrain, 120.0f, FixedRandom);
        int bx = 0, bz = 0;
        for (const MapObjectRecord& object : terrain.objects)
            BlockOfPosition(object.position[0], object.position[2], 16, 16, &bx, &bz);
        std::vector<MapLightRecord> lights;
        CGameDataEntry* light = archive.Find("light");
        DecodeLightEntry(reinterpret_cast<const uint8_t*>(light->data), light->size, &lights);
        std::map<int, MapEffectPlacement> effects;
        CGameDataEntry* effect = archive.Find("effect");
        DecodeEffectEntry(reinterpret_cast<const uint8_t*>(effect->data), effect->size, 256, 256, &effects);
        benchmark::DoNotOptimize(quads.data());
        benchmark::DoNotOptimize(effects.size());
    }
}

// The archive load alone, the first step of the decode.
void LoadArchive(benchmark::State& state)
{
    const std::string& path = DataPath();
    for (auto _ : state) {
        CGameData archive;
        archive.SetFile(path.c_str(), 0, nullptr, 0, 1);
        benchmark::DoNotOptimize(archive.Find("3001"));
    }
}

// The decode steps alone with the archive kept (the copying decode, as the tests and the
// fuzzer use it, since the kept archive cannot hand its entry over more than once).
void StepTimes(benchmark::State& state)
{
    CGameData archive;
    archive.SetFile(DataPath().c_str(), 0, nullptr, 0, 1);
    CGameDataEntry* entry = archive.Find("3001");
    for (auto _ : state) {
        TerrainData terrain;
        DecodeTerrainEntry(reinterpret_cast<const uint8_t*>(entry->data), entry->size, 256, 256, &terrain);
        if (state.range(0) >= 1)
            ApplyWaterCorrection(terrain, 120.0f);
        if (state.range(0) >= 2)
            benchmark::DoNotOptimize(BuildWaterQuads(terrain, 120.0f, FixedRandom).data());
    }
}
BENCHMARK(StepTimes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
