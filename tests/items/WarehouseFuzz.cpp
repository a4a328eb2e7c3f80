// libFuzzer target of the warehouse's bodies: random sequences of store-list records, the
// brigade log's records, count changes, removals, tab clicks and list refreshes into one
// warehouse window, with its list, scroll and log checked to stay consistent.
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemRecord.h"
#include "windows/items/WarehouseRules.h"
#include "windows/items/WarehouseWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Copies at most sizeof *out bytes over a zeroed value and moves data and size past them. Input
// that runs short still gives a full value: with 3 bytes left, a 4-byte count gets those 3 and a
// zero. T has to be plain data, since memcpy fills it.
template <class T>
void Take(const uint8_t*& data, size_t& size, T* out)
{
    std::memset(out, 0, sizeof *out);
    const size_t n = size < sizeof *out ? size : sizeof *out;
    std::memcpy(out, data, n);
    data += n;
    size -= n;
}

void Check(const CWarehouseWindow& window)
{
    // A unique number may repeat only when the later item is of kind 18, 19 or 23; insert reports
    // the repeat through second.
    std::set<uint64_t> uniques;
    for (const auto& item : window.items)
        if (!uniques.insert(item->uniqueNumber).second && item->kind != 18 && item->kind != 19 && item->kind != 23)
            std::abort();
    // Both ends are allowed; with a range of 0 the position can only be 0.
    if (window.scroll.position < 0 || window.scroll.position > window.ScrollRange())
        std::abort();
    // Recounted from the entries, because the window keeps its own total, which could drift from
    // them.
    int lines = 0;
    for (const auto& entry : window.logEntries) {
        if (entry.lines.empty() || entry.itemText.size() > WarehouseRules::kMaxItemText || entry.name.size() > 19)
            std::abort();
        lines += int(entry.lines.size());
    }
    if (lines != window.totalLogLines)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the itemInfo hook can hand out its address without a capture.
    static ItemInfo info = [] {
        ItemInfo made{};
        made.kind = 19;
        std::memset(made.name, 'x', sizeof made.name);   // a name without its zero
        return made;
    }();
    CWarehouseWindow window(nullptr, nullptr);
    window.host.itemInfo = [](uint32_t number) -> const ItemInfo* { return number % 3 == 0 ? &info : nullptr; };
    // Lengths run from 0 to 199, so some names alone pass the item text's limit.
    window.host.rareName = [](uint32_t code) { return std::string(code % 200, 'r'); };
    window.host.extendedCapacity = [] { return 1; };
    window.host.slotCharacter = [](int slot) { return uint32_t(slot); };
    window.host.ownBrigade = [] { return 7u; };
    window.host.writeFieldMessage = [](uint16_t, const void*, size_t) { return 1; };
    window.host.setInputReady = [](int) {};
    while (size > 0) {
        // Operation 7 goes to default. The byte is used up before the switch, so the loop ends
        // even if Take finds nothing left.
        const uint8_t op = data[0] % 8;
        ++data;
        --size;
        switch (op) {
        case 0: {
            ItemRecord record;
            Take(data, size, &record);
            window.AddItem(reinterpret_cast<const uint8_t*>(&record), 0);
            break;
        }
        case 1: {
            WarehouseRules::GuildLogRecord record;
            Take(data, size, &record);
            window.AddGuildLogLine(record);
            break;
        }
        case 2: {
            uint64_t unique = 0;
            int32_t count = 0;
            Take(data, size, &unique);
            Take(data, size, &count);
            window.SetItemCount(unique, count);
            break;
        }
        case 3: {
            uint8_t index = 0;
            Take(data, size, &index);
            // An empty list would make the modulo divide by zero.
            if (!window.items.empty())
                window.RemoveItem(window.items[index % window.items.size()]->uniqueNumber);
            break;
        }
        case 4: {
            uint8_t tab = 0;
            Take(data, size, &tab);
            window.SelectTab(tab % 6);
            break;
        }
        case 5: window.RefreshList(); break;
        case 6: window.EndGuildLog(); break;
        default: {
            // Signed, so positions below zero are asked for as well as ones past the range.
            int16_t position = 0;
            Take(data, size, &position);
            window.SetScrollPosition(position);
            break;
        }
        }
        // Checked after each operation, so an abort points at the last one run.
        Check(window);
    }
    return 0;
}
