// standin/inventory.tex: the sample characters' store lists (data/sample/standin/
// inventory.csv) as the stand-in field server sends them at game entry. Each item's kind
// is taken from data/sample/gamedata/items.csv.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/standin/StandinInventoryFile.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Base 0 lets a cell be decimal, 0x hexadecimal or, with a leading zero, octal, so "010" reads as
// 8. A cell that holds no number gives 0 rather than an error.
unsigned long long Number(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 0); }

bool WriteInventory(const SampleContext& ctx)
{
    std::vector<Row> items;
    if (!ctx.ReadRows("data/sample/gamedata/items.csv", 2, &items))
        return false;
    std::map<uint32_t, uint8_t> kinds;
    // A repeated item number keeps the kind of its last row.
    for (const Row& r : items)
        kinds[uint32_t(Number(r[0]))] = uint8_t(Number(r[1]));

    std::vector<Row> rows;
    if (!ctx.ReadRows("data/sample/standin/inventory.csv", 8, &rows))
        return false;
    std::vector<StandinInventoryEntry> entries;
    for (const Row& r : rows) {
        StandinInventoryEntry entry;
        // The entries are written out as raw bytes below, so clearing them first gives padding and
        // unset fields a fixed zero value instead of stray memory.
        std::memset(&entry, 0, sizeof entry);
        entry.characterNumber = uint32_t(Number(r[0]));
        ItemRecord& item = entry.record;
        item.uniqueNumber = Number(r[1]);
        item.itemNumber = uint32_t(Number(r[2]));
        auto kind = kinds.find(item.itemNumber);
        // One unknown item number ends the run before the inventory file is written.
        if (kind == kinds.end())
            return ctx.Fail("inventory.csv: item " + r[2] + " is not in items.csv");
        item.kind = kind->second;
        item.count = int32_t(Number(r[3]));
        item.windowPosition = int32_t(Number(r[4]));
        item.wear = uint8_t(Number(r[5]));
        item.rarePrefix = uint32_t(Number(r[6]));
        item.rareSuffix = uint32_t(Number(r[7]));
        entries.push_back(entry);
    }
    // The file is the plain array in row order, with no header or count, in the struct layout of
    // the building machine.
    return ctx.WriteFile("standin/inventory.tex", entries.data(), entries.size() * sizeof(StandinInventoryEntry));
}

}  // namespace

YVEX_SAMPLE_WRITER(Inventory, 320, WriteInventory);
