// The item store of the frame benchmark's inventory scenarios and the item icons.
#include "tests/core/FrameBenchUi.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "tests/items/BenchItemRecord.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemIconCache.h"

#include <cstdlib>
#include <cstring>

namespace framebench {

void BenchItems::Fill(int count, uint32_t flags, const std::vector<uint32_t>& pictures) {
    constexpr uint32_t kFirstItem = 7600000;
    for (int i = 0; i < count; ++i) {
        // Forty items give each kind twice.
        const uint8_t kind = uint8_t(i % 20);
        char name[32];
        std::snprintf(name, sizeof name, "Sample Item %d", i);
        ItemInfo record = BenchItemRecord(kFirstItem + uint32_t(i), kind, name);
        if (!pictures.empty()) record.modelNumber = pictures[size_t(i) % pictures.size()];
        // Added to the record's own bits, which stay set.
        record.shortAnswerValue200 |= flags;
        cache.StoreItemInfo(&record, ItemInfo::kWireSize);
        ItemRecord held{};
        held.kind = kind;
        // Unique numbers run from 5000 in item order, and the private-shop scenario finds its
        // items by them. A second `Fill` would repeat them.
        held.uniqueNumber = 5000 + uint64_t(i);
        held.itemNumber = record.itemNumber;
        // Kinds 18 and 19 are held as stacks of 25, the rest singly: of forty items, numbers 18,
        // 19, 38 and 39.
        held.count = kind == 18 || kind == 19 ? 25 : 1;
        held.windowPosition = kFirstGridPosition + i;
        store.Add(reinterpret_cast<const uint8_t*>(&held), 0);
    }
}

void BenchItems::BindInventory(CInventoryWindow& window) {
    // Both callbacks keep `this`, so these items must outlive the window's use of them.
    window.host.itemStore = [this] { return &store; };
    window.host.itemInfo = Lookup();
}

std::vector<uint32_t> BenchIconPictures() {
    std::vector<uint32_t> pictures;
    CGameData icons;
    // Without the archive the list is empty, and callers then leave the model numbers alone.
    if (!icons.SetFile(UiTexturePath(CItemIconCache::kArchiveName).c_str(), 0, nullptr, 0, 1)) return pictures;
    // An entry's name is read as a decimal number. The fallback icon is left out, so no item is
    // given it on purpose.
    for (CGameDataEntry* entry = icons.GetFirstEntry(); entry != nullptr; entry = icons.GetNextEntry())
        if (std::strcmp(entry->name, CItemIconCache::kFallbackIcon) != 0)
            pictures.push_back(uint32_t(std::strtoul(entry->name, nullptr, 10)));
    return pictures;
}

void BindBenchItemIcons(CMainInterface& main) {
    main.tooltipHost.makeItemIcons = []() -> CNodeBase* { return new CItemIconCache; };
    // The cast holds because the factory above makes the cache; replace the two together. The
    // canvas is looked up at each draw, since it does not exist until the shell starts.
    main.tooltipHost.drawItemIcon = [&main](CNodeBase* icons, const char* name, int x, int y, float scale) {
        static_cast<CItemIconCache*>(icons)->Draw(main.canvas.get(), name, x, y, scale);
    };
}

}  // namespace framebench
