// Benchmark of the game data of held items and quests, each against a plain baseline
// measured in the same run:
//  - the quest table load (archive read and parse of every entry) of a generated archive
//    of 1,000 quests in 100 entries, against a plain read of the same file;
//  - rebuilding the effective records of 10,000 held items (InvalidateItemInfo of every
//    item number), against plain 424-byte copies of the same records.
// Prints the times and their ratios; build without sanitizers for meaningful numbers. The
// quest table load is held to its bound: the exit status is 1 when its ratio is above it.
//   yvex-quest-item-bench [FOLDER]
#include "core/services/ArchiveWriter.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ItemStoreHost.h"
#include "gamedata/QuestManager.h"
#include "tests/gamedata/QuietStoreHost.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace {


class CQuietCacheHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    bool IsFatalClosing() const override { return true; }
    void FatalClose(const char*) override {}
};

using Clock = std::chrono::steady_clock;

// The quest table load may take at most this many times the plain read of its archive.
constexpr double kQuestLoadBound = 50.0;
// Each side is timed this often, alternating, and its fastest round counts.
constexpr int kQuestLoadRounds = 31;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The calling thread's processor time in milliseconds. The quest load is judged by it: on
// a machine that other work shares, a load of a few milliseconds loses the processor
// in nearly every round while the short plain read often does not, so wall-clock ratios
// there measure the machine's load rather than the code.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// Wall-clock and processor time of one timed step.
struct Timing {
    double wall = 1e300;
    double cpu = 1e300;
};

template <typename Step>
void TimeFastest(Timing* fastest, Step step)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    step();
    fastest->cpu = std::min(fastest->cpu, ThreadCpuMilliseconds() - cpuStart);
    fastest->wall = std::min(fastest->wall, Milliseconds(start));
}

std::string QuestText(int number)
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "quest (%d)\n{\n    BASIC_INFO\n    {\n        QUEST_INDEX = %d;\n"
                  "        QUEST_NAME = 'Generated %d';\n        QUEST_KIND = 1;\n"
                  "        QUEST_NPC_INFO { NPC_INDEX = $npc; NPC_NAME = 'Dorn'; SUCCESS_TALK = 'Done.'; };\n"
                  "        DESCRIPTION = 'A generated mission for the benchmark.';\n    };\n"
                  "    START_REQ { S_REQ_LEVEL = (%d ~ %d + 10); S_REQ_QUEST_INDEX = %d; };\n"
                  "    COMPLETION_REQ { C_REQ_MONSTER = 2000100 (%d); C_REQ_ITEM = 7000010 (2) FROM MONSTER"
                  " (2000100, 1 ~ 2, PROB_10K (5000)) AREA $map; };\n"
                  "    COMPLETION_ACTION { C_PAY_EXPERIENCE = %d * 10; C_PAY_ITEM = 7000020 (1); };\n};\n",
                  number, number, number, number % 90, number % 90, number - 1, number % 7 + 1, number);
    return text;
}

bool MeasureQuestLoad(const std::string& folder, Timing* load, Timing* plain)
{
    const std::string key = "benchmark quest key of forty characters!";
    CArchiveWriter archive;
    archive.AddEntry("head", std::string("$npc = 101;\n$map = 3001;\n"));
    for (int entry = 0; entry < 100; ++entry) {
        std::string text;
        for (int q = 0; q < 10; ++q)
            text += QuestText(1000000 + entry * 10 + q);
        char name[12];
        std::snprintf(name, sizeof name, "e%03d", entry);
        archive.AddEntry(name, text);
    }
    const std::string path = folder + "quest.tex";
    if (!archive.WriteFile(path, key)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), archive.error().c_str());
        return false;
    }
    size_t quests = 0;
    for (int i = 0; i < kQuestLoadRounds; ++i) {
        TimeFastest(plain, [&] {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            std::vector<uint8_t> bytes;
            uint8_t chunk[65536];
            size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                bytes.insert(bytes.end(), chunk, chunk + got);
            std::fclose(file);
        });
        // The manager is made in the timed step and released after it.
        std::unique_ptr<CQuestManager> manager;
        TimeFastest(load, [&] { manager.reset(new CQuestManager(nullptr, path, key)); });
        quests = manager->Quests().size();
    }
    std::printf("quest table: %zu quests in 100 entries, load %.3f ms (processor %.3f ms), plain read %.3f ms "
                "(processor %.3f ms)\n",
                quests, load->wall, load->cpu, plain->wall, plain->cpu);
    return true;
}

double MeasureEffectiveRecords(double* copyMs)
{
    CNoInfoLock lock;
    CQuietCacheHost cacheHost;
    std::vector<uint32_t> a, b, c, d;
    InfoRequestQueues queues{&a, &b, &c, &d};
    CInfoCache cache(lock, queues, cacheHost, "./no-such-folder/");
    const int kItems = 10000;
    std::vector<uint32_t> numbers;
    for (int i = 0; i < kItems; ++i) {
        ItemInfo item{};
        item.itemNumber = 5000000 + uint32_t(i);
        item.kind = uint8_t(i % 16);
        item.minValue = 10.0f;
        item.reattackTime = 1000;
        cache.StoreItemInfo(&item, ItemInfo::kWireSize);
        numbers.push_back(item.itemNumber);
    }
    CQuietStoreHost storeHost(true);
    CItemStore store(storeHost);
    ParamFactor enchant;
    ParamFactor::Clear(enchant);
    enchant.standardDamageMin = 0.1f;
    enchant.advancedDamageMin = 0.1f;
    for (int i = 0; i < kItems; ++i) {
        ItemRecord record{};
        record.kind = uint8_t(i % 16);
        record.uniqueNumber = 100000 + uint64_t(i);
        record.itemNumber = numbers[size_t(i)];
        record.windowPosition = 100 + i;
        store.PutItem(new CItemInstance(record));
        store.FindByUniqueNumber(record.uniqueNumber)->SetEnchantParams(&enchant, 1);
    }

    // Baseline: a plain 424-byte copy of every record into a held buffer.
    std::vector<ItemInfo> copies(kItems);
    double copy = 1e300, rebuild = 1e300;
    for (int round = 0; round < 5; ++round) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kItems; ++i)
            std::memcpy(&copies[size_t(i)], cache.GetItemInfo(numbers[size_t(i)]), sizeof(ItemInfo));
        copy = std::min(copy, Milliseconds(start));

        start = Clock::now();
        for (uint32_t number : numbers)
            store.InvalidateItemInfo(number);
        rebuild = std::min(rebuild, Milliseconds(start));
    }
    std::printf("effective records: %d items, rebuild %.3f ms, plain copies %.3f ms\n", kItems, rebuild, copy);
    *copyMs = copy;
    return rebuild;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder =
        argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "yvex-quest-item-bench").string();
    std::filesystem::create_directories(folder);
    folder += "/";

    // Freed memory stays with the process between rounds: otherwise every round maps its
    // large blocks afresh and pays the kernel's page faults, whose cost on a shared machine
    // swings from run to run and swamped the loader's own work in the ratio.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    Timing load, plain;
    if (!MeasureQuestLoad(folder, &load, &plain))
        return 1;
    const double ratio = load.cpu / plain.cpu;
    const bool withinBound = ratio <= kQuestLoadBound;
    std::printf("ratio quest table load / plain read: %.1f in processor time (bound %.0f)%s; %.1f in wall-clock "
                "time\n",
                ratio, kQuestLoadBound, withinBound ? "" : ": OVER THE BOUND", load.wall / plain.wall);

    double copy = 0;
    const double rebuild = MeasureEffectiveRecords(&copy);
    std::printf("ratio effective-record rebuild / plain copies: %.1f (target at most 8)\n", rebuild / copy);
    return withinBound ? 0 : 1;
}
