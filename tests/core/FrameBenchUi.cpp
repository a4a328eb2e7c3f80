// The item store of the frame benchmark's inventory scenarios.
#include "tests/core/FrameBenchUi.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "tests/items/BenchItemRecord.h"
#include "windows/items/InventoryWindow.h"

namespace framebench {

void BenchItems::Fill(int count, uint32_t flags) {
    constexpr uint32_t kFirstItem = 7600000;
    for (int i = 0; i < count; ++i) {
        const uint8_t kind = uint8_t(i % 20);
        char name[32];
        std::snprintf(name, sizeof name, "Sample Item %d", i);
        ItemInfo record = BenchItemRecord(kFirstItem + uint32_t(i), kind, name);
        record.shortAnswerValue200 |= flags;
        cache.StoreItemInfo(&record, ItemInfo::kWireSize);
        ItemRecord held{};
        held.kind = kind;
        held.uniqueNumber = 5000 + uint64_t(i);
        held.itemNumber = record.itemNumber;
        held.count = kind == 18 || kind == 19 ? 25 : 1;
        held.windowPosition = kFirstGridPosition + i;
        store.Add(reinterpret_cast<const uint8_t*>(&held), 0);
    }
}

void BenchItems::BindInventory(CInventoryWindow& window) {
    window.host.itemStore = [this] { return &store; };
    window.host.itemInfo = Lookup();
}

}  // namespace framebench
