/*
 * Pure decisions and text building for the warehouse window: nothing here keeps state between
 * calls, so each result follows from the arguments. The window sorts its list with ItemLess,
 * resolves tab clicks through ChooseTab, and builds a log line from ItemText and then LogLineText.
 * Names and item texts are shortened through BoundedText, which counts bytes.
 */
#include "windows/items/WarehouseRules.h"

#include "gamedata/InfoRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace WarehouseRules
{
bool ItemLess(uint8_t kindA, uint32_t numberA, const ItemInfo* infoA, uint8_t kindB, uint32_t numberB,
              const ItemInfo* infoB)
{
    // Known before unknown; two unknown ones by number alone.
    if ((infoA == nullptr) != (infoB == nullptr))
        return infoA != nullptr;
    if (infoA != nullptr) {
        (void)kindA;
        (void)kindB;
        if (infoA->kind != infoB->kind)
            return infoA->kind < infoB->kind;
        if (infoA->minLevel != infoB->minLevel)
            return infoA->minLevel < infoB->minLevel;
    }
    // Compared as signed, so 0x80000000 comes before 1.
    return int32_t(numberA) < int32_t(numberB);
}

int GridRowCount(size_t items)
{
    return int(items / kColumns);
}

int GridScrollRange(size_t items)
{
    // 36 items make 36 / 7 = 5 rows and a range of 5 + 1 - 5 = 1; 34 items make 4 rows and a range
    // of 0.
    const int range = GridRowCount(items) + 1 - kRows;
    return range > 0 ? range : 0;
}

int LogScrollRange(int lines, int visible)
{
    const int range = lines + 1 - visible;
    return range > 0 ? range : 0;
}

TabAction ChooseTab(bool extendedCapacity, int currentTab, int index, const uint32_t (&slotCharacters)[3],
                    uint32_t brigadeNumber)
{
    // The index is bounded here, before it is used to read slotCharacters.
    if (!extendedCapacity || index == currentTab || index < 0 || index > kLogTab)
        return TabAction::Nothing;
    if (index < kCharacterTabs)
        return slotCharacters[index] != 0 ? TabAction::CharacterStore : TabAction::Nothing;
    if (brigadeNumber == 0)
        return TabAction::NotInBrigade;
    return index == kBrigadeTab ? TabAction::BrigadeStore : TabAction::BrigadeLog;
}

uint8_t StoreOfTab(int tab)
{
    return tab >= kBrigadeTab ? 2 : 1;
}

int CapacityOfTab(int tab, int warehouseCapacity)
{
    return tab >= kBrigadeTab ? kBrigadeCapacity : warehouseCapacity - 1;
}

std::string BoundedText(const char* text, size_t size, size_t limit)
{
    std::string out;
    if (text == nullptr)
        return out;
    size_t used = 0;
    while (used < size && text[used] != '\0') {
        const bool doubleByte = static_cast<unsigned char>(text[used]) >= 0x80;
        const size_t width = doubleByte ? 2 : 1;
        // A pair is taken whole or not at all: with a limit of 10, nine ASCII bytes followed by a
        // double-byte character stop at 9. The size test comes before text[used + 1] is read,
        // which keeps that read inside the field.
        if (used + width > limit || used + width > size || (doubleByte && text[used + 1] == '\0'))
            break;
        out.append(text + used, width);
        used += width;
    }
    return out;
}

std::string ShortSlotName(const std::string& name)
{
    const std::string cut = BoundedText(name.c_str(), name.size(), 10);
    // A shorter result means something was cut: a 12-letter name becomes its first 10 letters and
    // "..".
    return cut.size() < name.size() ? cut + ".." : cut;
}

std::string ItemText(const std::string& prefixName, const std::string& itemName, const std::string& suffixName)
{
    std::string prefix, suffix;
    if (!prefixName.empty())
        prefix = "\\g" + prefixName + "\\g ";
    if (!suffixName.empty())
        suffix = " \\g" + suffixName + "\\g";
    const std::string joined = prefix + itemName + suffix;
    // The limit applies to the joined text, so an overlong one loses its end, the suffix first.
    return BoundedText(joined.c_str(), joined.size(), kMaxItemText);
}

std::string LogLineText(const GuildLogRecord& record, const std::string& date, const std::string& itemText,
                        bool isSpi)
{
    // The empty string tells AddGuildLogLine to drop the record.
    if (record.kind != '5' && record.kind != '6')
        return std::string();
    const std::string name = BoundedText(record.name, sizeof record.name, sizeof record.name - 1);
    // The count is shown as its absolute value; the most negative count has none in 32 bits.
    const long long count = std::llabs(static_cast<long long>(record.count));
    char line[512];
    const bool deposit = record.kind == '5';
    if (isSpi)
        std::snprintf(line, sizeof line, deposit ? "%s %s has deposited %lld SPI" : "%s %s has withdrawn %lld SPI",
                      date.c_str(), name.c_str(), count);
    else
        std::snprintf(line, sizeof line,
                      deposit ? "%s %s has deposited %s. %lld counts have been deposited."
                              : "%s %s has withdrawn %s. %lld counts have been withdrawn.",
                      date.c_str(), name.c_str(), itemText.c_str(), count);
    return line;
}
}  // namespace WarehouseRules
