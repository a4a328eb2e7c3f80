// Benchmark: saves a cache file of 100,000 item records and 10,000 records of every
// other kind, then loads it into a fresh cache, and compares the load with a plain read
// of the same file. Prints the times and their ratio; build without sanitizers for
// meaningful numbers.
//   yvex-gamedata-bench [FOLDER]
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {


// Host for a run without a game: outgoing messages are dropped. IsFatalClosing stays false even
// after FatalClose has printed, so a failed load or save reaches main through the results of Load
// and Save.
class CQuietHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    bool IsFatalClosing() const override { return false; }
    void FatalClose(const char* text) override { std::fprintf(stderr, "fatal: %s\n", text); }
};

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Appends a block header and then count records as their raw memory bytes, so Record must be a
// plain copyable struct. Record{} zeroes each record first, so fields that fill leaves alone are
// written as zero. Callers name Record explicitly, because it cannot be deduced from a lambda.
template <typename Record>
void AppendBlock(std::vector<uint8_t>& file, int32_t kind, int count, void (*fill)(Record&, int)) {
    InfoCacheBlockHeader header{kind, count};
    const uint8_t* h = reinterpret_cast<const uint8_t*>(&header);
    file.insert(file.end(), h, h + sizeof(header));
    for (int i = 0; i < count; ++i) {
        Record record{};
        fill(record, i);
        const uint8_t* r = reinterpret_cast<const uint8_t*>(&record);
        file.insert(file.end(), r, r + sizeof(record));
    }
}

double PlainRead(const std::string& path, size_t* size) {
    auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    *size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return Milliseconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "yvex-info-bench").string();
    std::filesystem::create_directories(folder);
    folder += "/";

    // The installed file: the records as blocks, then a save makes the new generation.
    std::vector<uint8_t> file;
    AppendBlock<ItemInfo>(file, INFO_BLOCK_ITEM, 100000, [](ItemInfo& r, int i) {
        r.itemNumber = 1000000 + static_cast<uint32_t>(i);
        std::snprintf(r.name, sizeof(r.name), "Item %d", i);
    });
    AppendBlock<MonsterInfo>(file, INFO_BLOCK_MONSTER, 10000, [](MonsterInfo& r, int i) { r.monsterNumber = 2000000 + i; });
    AppendBlock<MapObjectInfo>(file, INFO_BLOCK_MAPOBJECT, 10000, [](MapObjectInfo& r, int i) { r.objectNumber = 3000000 + i; });
    AppendBlock<RareItemInfo>(file, INFO_BLOCK_RARE_ITEM, 10000, [](RareItemInfo& r, int i) { r.rareCode = 1 + i; });
    AppendBlock<BuildingNpcInfo>(file, INFO_BLOCK_BUILDINGNPC, 10000, [](BuildingNpcInfo& r, int i) { r.buildingIndex = 1 + i; });
    // Marks vary in length, so AppendBlock does not fit: each is a GuildMarkHeader followed by its
    // own bytes, here 12 + 64 = 76. The fill value wraps at 256, so mark 257 is filled with 0 like
    // mark 1.
    InfoCacheBlockHeader marks{INFO_BLOCK_GUILD_MARK, 10000};
    file.insert(file.end(), reinterpret_cast<uint8_t*>(&marks), reinterpret_cast<uint8_t*>(&marks) + sizeof(marks));
    for (uint32_t i = 0; i < 10000; ++i) {
        GuildMarkHeader mark{1, i + 1, 64};
        file.insert(file.end(), reinterpret_cast<uint8_t*>(&mark), reinterpret_cast<uint8_t*>(&mark) + sizeof(mark));
        file.insert(file.end(), 64, static_cast<uint8_t>(i));
    }
    AppendBlock<MapInfo>(file, INFO_BLOCK_MAP, 10000, [](MapInfo& r, int i) { r.mapIndex = static_cast<uint16_t>(i + 1); });
    AppendBlock<InfoCacheExtraRecord>(file, INFO_BLOCK_EXTRA, 10000, [](InfoCacheExtraRecord& r, int i) { r.bytes[0] = static_cast<uint8_t>(i); });
    // The image is 100,000 items of 424 bytes, 10,000 times 1,552 bytes of the other kinds and
    // eight 8-byte block headers: 57,920,064 bytes in all.
    std::FILE* out = std::fopen((folder + "omi.tex").c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    CNoInfoLock lock;
    CQuietHost host;
    std::vector<uint32_t> a, b, c, d;
    InfoRequestQueues queues{&a, &b, &c, &d};
    double saveMs = 0;
    {
        // This cache only turns the hand-built image into a saved file. Its scope ends before the
        // timed rounds, which each start with an empty cache.
        CInfoCache cache(lock, queues, host, folder);
        cache.Load();
        auto start = std::chrono::steady_clock::now();
        if (!cache.Save()) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        saveMs = Milliseconds(start);
    }

    const int rounds = 5;
    std::vector<double> loads, reads;
    size_t size = 0;
    for (int round = 0; round < rounds; ++round) {
        // The plain read goes first, so the load after it works on a file the system has just read
        // and is less likely to wait for the disk.
        reads.push_back(PlainRead(folder + "omi.tex", &size));
        CInfoCache cache(lock, queues, host, folder);
        auto start = std::chrono::steady_clock::now();
        // Load also returns true for a damaged file, so LoadWasComplete is needed to know that the
        // whole file was timed.
        bool loaded = cache.Load() && cache.LoadWasComplete();
        loads.push_back(Milliseconds(start));
        // 1099999 is 1000000 + 99999, the last item written. The lookup comes after the clock has
        // been read and does not count.
        if (!loaded || cache.GetItemInfo(1099999) == nullptr) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
    }
    std::sort(loads.begin(), loads.end());
    std::sort(reads.begin(), reads.end());
    // The middle of five sorted times, index 5 / 2 = 2, so one slow round does not shift the
    // result. The two medians may come from different rounds.
    double load = loads[rounds / 2], read = reads[rounds / 2];
    std::printf("file %zu bytes; save %.1f ms; load %.1f ms; plain read %.1f ms; load/read ratio %.2f\n", size,
                saveMs, load, read, load / read);
    // Deletes the folder with everything in it, also when it was named on the command line.
    std::filesystem::remove_all(folder);
    return 0;
}
