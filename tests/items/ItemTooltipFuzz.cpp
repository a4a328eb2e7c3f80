// libFuzzer target of the item tooltip's line builders: random item records, rare prefix and
// suffix records and enchant blocks, shown bare and owned, with the window's lines checked
// to stay terminated inside their buffers.
#include "core/services/ParamFactor.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "windows/items/ItemInfoWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Cuts the input into fixed-size records in a set order: choices, item, prefix, suffix, enchant
// block. A record the input cannot fill is completed with zeros, so short inputs still reach the
// window. One window shows the bare record first and then an instance built on it, and its lines
// are checked after each fill and each refresh. A broken rule aborts, which libFuzzer reports as a
// crash.
template <class T>
bool Take(const uint8_t*& data, size_t& size, T* out)
{
    std::memset(out, 0, sizeof *out);
    const size_t n = size < sizeof *out ? size : sizeof *out;
    std::memcpy(out, data, n);
    data += n;
    size -= n;
    return n == sizeof *out;
}

void CheckLines(const CItemInfoWindow& w)
{
    // The search for the terminator is limited to the buffer, where strlen would run past an
    // unterminated line.
    for (const auto& line : w.lines)
        if (memchr(line, 0, sizeof line) == nullptr)
            std::abort();
    for (const auto& row : w.rows)
        if (memchr(row, 0, sizeof row) == nullptr)
            std::abort();
    if (w.lineCount < 0 || w.lineCount > CItemInfoWindow::kLines || w.rowCount < 0 ||
        w.rowCount > CItemInfoWindow::kRows)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct Choices {
        uint8_t displayFlag, kindOverride, hasRare, level;
        uint16_t race, unitKind;
        int32_t count;
        float secondsUsed;
    } choices;
    Take(data, size, &choices);
    ItemInfo record;
    Take(data, size, &record);
    // The low bit decides whether to override and the other seven bits give the kind: 21 sets kind
    // 10.
    if (choices.kindOverride & 1)
        record.kind = uint8_t(choices.kindOverride >> 1);
    RareItemInfo prefix, suffix;
    Take(data, size, &prefix);
    Take(data, size, &suffix);
    ParamFactor enchant;
    // The block counts as present only when the input filled it completely.
    const bool enchanted = Take(data, size, &enchant);

    CItemInfoWindow window;
    TooltipCharacter own;
    own.race = choices.race;
    own.unitKind = choices.unitKind;
    own.level = choices.level;
    ParamFactor craft{};
    window.host.ownCharacter = [&](TooltipCharacter& c) {
        c = own;
        return true;
    };
    window.host.craftParamFactor = [&]() -> const ParamFactor* { return &craft; };
    window.textureFolder = "/nonexistent/";

    window.SetItemInfo(&record, 700, 500, choices.displayFlag & 1, choices.count);
    CheckLines(window);
    window.RefreshTimedLines();
    CheckLines(window);

    ItemRecord r{};
    r.kind = record.kind;
    r.itemNumber = record.itemNumber;
    r.uniqueNumber = 1;
    r.count = choices.count;
    CItemInstance item(r);
    item.baseInfo = &record;
    item.secondsUsed = choices.secondsUsed;
    // Bits 0 and 1 choose the rare records independently; the bits above them give the second
    // enchant argument, 0 to 63.
    if (choices.hasRare & 1)
        item.rarePrefixInfo = &prefix;
    if (choices.hasRare & 2)
        item.rareSuffixInfo = &suffix;
    if (enchanted)
        item.SetEnchantParams(&enchant, choices.hasRare >> 2);
    window.SetItem(&item, int(choices.count), int(choices.race));
    CheckLines(window);
    window.RefreshTimedLines();
    CheckLines(window);
    // The item was declared after the window and is destroyed before it, so the window is hidden
    // while the item still exists.
    window.Hide();
    return 0;
}
