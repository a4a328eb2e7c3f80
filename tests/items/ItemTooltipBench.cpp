// Benchmark of the item tooltip's fill: 10,000 fills over records like the sample's (owned
// items with a rare prefix, a rare suffix and an enchant block; bare records of every kind
// with a line builder), against 10,000 x 16 snprintf calls of 140-byte lines measured in the
// same run. Every fill also reads its item's large picture from a picture archive beside it,
// as the client does. Prints both times and their ratio; the exit status is 1 when the
// ratio is above its bound. Build without sanitizers for meaningful numbers.
//   yvex-item-tooltip-bench [FOLDER]
#include "core/services/ArchiveWriter.h"
#include "core/services/ParamFactor.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "tests/items/BenchItemRecord.h"
#include "windows/items/ItemInfoWindow.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

// Times two loops on the thread's CPU clock and compares them as a ratio, so that the result
// depends less on the speed of the machine. The set-up stores bare records, two rare records and a
// picture archive, then builds sixteen owned items on the first sixteen records. Each round runs
// the window fills and then the plain formatting, and each side keeps its fastest round. Records,
// items and archive are made before the first clock reading, so making them is not measured.
constexpr int kFills = 10000;
constexpr int kLinesPerFill = 16;
// With 20 ms for the plain lines, fills of up to 100 ms pass.
constexpr double kBound = 5.0;
// Only the fastest round of each side counts, which filters out rounds slowed by other load.
constexpr int kRounds = 7;


// Swallows the messages the cache hands to its host, so that nothing is sent while the benchmark
// runs.
class CQuietCacheHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    bool IsFatalClosing() const override { return true; }
    void FatalClose(const char*) override {}
};

// Time spent waiting or taken by other processes is left out. A single reading means nothing; only
// the difference of two does.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}


} // namespace

int main(int argc, char** argv)
{
    // The closing slash is needed because file names are appended directly to the folder.
    const std::string folder =
        (argc > 1 ? std::string(argv[1]) : (std::filesystem::temp_directory_path() / "yvex-tooltip-bench").string()) +
        "/";
    std::filesystem::create_directories(folder);
    CNoInfoLock lock;
    CQuietCacheHost host;
    // The queues hold plain pointers to these vectors, which are declared before the cache and so
    // outlive it.
    std::vector<uint32_t> requests[4];
    InfoRequestQueues queues;
    queues.mapObjectInfoRequests = &requests[0];
    queues.monsterInfoRequests = &requests[1];
    queues.simpleItemInfoRequests = &requests[2];
    queues.itemInfoRequests = &requests[3];
    CInfoCache cache(lock, queues, host, folder);

    // Bare records of every kind with a builder, and their large pictures (every other one).
    const uint8_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                             21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35, 36, 37, 50, 51, 52, 53, 60};
    std::vector<ItemInfo> bare;
    CArchiveWriter pictures;
    for (size_t i = 0; i < sizeof kinds; ++i) {
        // Growing the vector can move its records, so the pointers used by the fills are taken
        // only after this loop.
        bare.push_back(BenchItemRecord(7500000 + uint32_t(i), kinds[i], "Sample Item"));
        cache.StoreItemInfo(&bare.back(), ItemInfo::kWireSize);
        // An entry is named by the item number padded to eight digits: index 2 gives 07500002. The
        // 41 kinds yield 21 pictures.
        if (i % 2 == 0) {
            char name[16];
            std::snprintf(name, sizeof name, "%08u", 7500000 + unsigned(i));
            pictures.AddEntry(name, std::string(6912, 'p'));
        }
    }
    // Status 2 keeps a failed set-up apart from status 1, a ratio above the bound.
    if (!pictures.WriteFile(folder + "bigitem.tex")) {
        std::fprintf(stderr, "cannot write the picture archive\n");
        return 2;
    }
    RareItemInfo prefix{}, suffix{};
    prefix.rareCode = 101, std::snprintf(prefix.name, sizeof prefix.name, "Keen");
    prefix.optionCodes[0] = 18, prefix.optionValues[0] = 0.05f;
    suffix.rareCode = 201, std::snprintf(suffix.name, sizeof suffix.name, "of Speed");
    suffix.optionCodes[0] = 35, suffix.optionValues[0] = 0.08f;
    cache.StoreRareItemInfo(&prefix, sizeof prefix);
    cache.StoreRareItemInfo(&suffix, sizeof suffix);
    ParamFactor enchant{};
    AddDesiredParameter(enchant, 18, 0.05f);
    AddDesiredParameter(enchant, 20, 3.0f);
    std::vector<std::unique_ptr<CItemInstance>> owned;
    for (size_t i = 0; i < 16; ++i) {
        ItemRecord r{};
        r.uniqueNumber = 9000 + i;
        r.itemNumber = bare[i].itemNumber;
        r.kind = bare[i].kind;
        r.count = 1;
        // These codes must match the two rare records stored above.
        r.rarePrefix = 101;
        r.rareSuffix = 201;
        owned.push_back(std::make_unique<CItemInstance>(r));
        owned.back()->SetEnchantParams(&enchant, 2);
    }

    CItemInfoWindow window;
    // With the variable set, the window gets a subfolder that nothing here creates, so the fills
    // can be timed without pictures.
    window.textureFolder = std::getenv("YVEX_BENCH_NO_PICTURES") != nullptr ? folder + "none/" : folder;
    TooltipCharacter own;
    own.unitKind = 0x0001, own.level = 20;
    window.host.ownCharacter = [&](TooltipCharacter& c) {
        c = own;
        return true;
    };
    ParamFactor craft{};
    window.host.craftParamFactor = [&]() -> const ParamFactor* { return &craft; };

    double fillsBest = 1e300, plainBest = 1e300;
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        double start = CpuMilliseconds();
        for (int i = 0; i < kFills; ++i) {
            // Even steps show an owned item and odd steps a bare record, 5,000 of each. Halving
            // the step walks each list in turn: steps 0, 2 and 4 take items 0, 1 and 2, and step
            // 32 is back at item 0.
            if (i % 2 == 0)
                window.SetItem(owned[size_t(i / 2) % owned.size()].get(), 100, 100);
            else
                window.SetItemInfo(&bare[size_t(i / 2) % bare.size()], 100, 100, 0, 3);
            // The sum is printed at the end, so the compiler cannot drop the work as unused.
            sink += size_t(window.lineCount);
        }
        fillsBest = std::min(fillsBest, CpuMilliseconds() - start);

        char lines[kLinesPerFill][140];
        start = CpuMilliseconds();
        for (int i = 0; i < kFills; ++i) {
            for (int k = 0; k < kLinesPerFill; ++k)
                std::snprintf(lines[k], sizeof lines[k], "Attack Power: (%.0f ~ %.0f) X (%d X %d) %s", 10.0 + i,
                              20.0 + k, i % 7, k, "Sample Item");
            sink += size_t(lines[i % kLinesPerFill][0]);
        }
        plainBest = std::min(plainBest, CpuMilliseconds() - start);
    }
    const double ratio = fillsBest / plainBest;
    std::printf("tooltip fills: %d in %.2f ms\n", kFills, fillsBest);
    std::printf("plain lines:   %d x %d snprintf in %.2f ms\n", kFills, kLinesPerFill, plainBest);
    std::printf("ratio: %.2f (bound %.1f)  [%zu]\n", ratio, kBound, sink % 10);
    return ratio <= kBound ? 0 : 1;
}
