// Fuzz entry: feeds one input to the cache-file reader and to every answer decoder.
// Built as a libFuzzer target with clang, and driven by a bounded mutation test
// otherwise.
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CFuzzLock : public CInfoLock {
public:
    void Enter() override {}
    void Leave() override {}
};

class CFuzzHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void* body, size_t length) override { Touch(body, length); }
    void WriteImMessage(uint16_t, const void* body, size_t length) override { Touch(body, length); }
    bool IsFatalClosing() const override { return true; }  // never touch files
    void FatalClose(const char*) override {}

private:
    void Touch(const void* body, size_t length) {
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < length; ++i) {
            sink = sink ^ static_cast<const uint8_t*>(body)[i];
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzLock lock;
    CFuzzHost host;
    std::vector<uint32_t> a, b, c, d;
    InfoRequestQueues queues{&a, &b, &c, &d};
    CInfoCache cache(lock, queues, host, "/nonexistent/");
    cache.LoadFromBytes(data, size);

    // The same bytes as every kind of answer body; copied so the decoders see exactly
    // `size` bytes with nothing readable behind them.
    std::vector<uint8_t> body(data, data + size);
    const uint8_t* p = body.empty() ? nullptr : body.data();
    cache.StoreItemInfo(p, size);
    cache.StoreSimpleItemInfo(p, size);
    cache.StoreRareItemInfo(p, size);
    cache.StoreMonsterInfo(p, size);
    cache.StoreMapObjectInfo(p, size);
    cache.StoreBuildingNpcInfo(p, size);
    cache.StoreOtherGuildInfo(p, size);
    if (size >= 8) {
        uint32_t guild = 0, version = 0;
        std::memcpy(&guild, p, 4);
        std::memcpy(&version, p + 4, 4);
        cache.StoreGuildMark(guild, version, p + 8, size - 8);
    }

    // Read back what the input may have put in every table.
    uint32_t key = 0;
    if (size >= 4) {
        std::memcpy(&key, p, 4);
    }
    char name[256];
    cache.FormatRareItemName(name, sizeof(name), key, 1, 2);
    if (const ItemInfo* item = cache.GetItemInfo(key)) {
        volatile size_t n = std::strlen(item->name);
        (void)n;
    }
    cache.GetMonsterInfo(key);
    cache.GetMapObjectInfo(key);
    cache.GetBuildingNpcInfo(key);
    if (const MapInfo* map = cache.GetMapInfo(static_cast<uint16_t>(key))) {
        volatile size_t n = std::strlen(map->name);
        (void)n;
    }
    if (const OtherGuildInfo* guild = cache.GetGuildName(key)) {
        volatile size_t n = std::strlen(guild->guildName);
        (void)n;
    }
    std::vector<const ItemInfo*> items;
    cache.CollectItemsOfKind(items, 0);
    std::vector<const BuildingNpcInfo*> buildings;
    cache.CollectBuildingNpcsOfGroup(buildings, 0);
    cache.FindBuildingNpcByNpcIndex(key);
    cache.ForgetAnswers();
    cache.RestoreGuildMarks();
    cache.InvalidateGuildMarks();
    return 0;
}
