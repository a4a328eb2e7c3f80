#pragma once
// The warehouse's rules kept apart from its window so each can be checked alone: the
// list's order, the grid's scroll range, the tab choice, the brigade log's record and the
// text of its lines. Portable.
#include "core/services/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct ItemInfo;

namespace WarehouseRules
{
constexpr int kColumns = 7;
constexpr int kRows = 5;
constexpr int kLogRows = 12;
constexpr int kLogVisibleLines = 11;
constexpr int kCharacterTabs = 3;
constexpr int kBrigadeTab = 3;
constexpr int kLogTab = 4;
constexpr int kDepositPrice = 30;
constexpr int kBrigadeCapacity = 200;
// The longest item and offer text a line keeps, in bytes.
constexpr size_t kMaxItemText = 139;

#pragma pack(push, 1)
// One record of the brigade warehouse's log as the server sends it.
struct GuildLogRecord {
    uint8_t kind;            // 0  '5' deposit, '6' withdrawal
    uint8_t reserved1;       // 1
    CDateTime when;          // 2
    uint8_t reserved10[6];   // 10
    char name[20];           // 16 character name
    uint32_t itemNumber;     // 36
    uint32_t rarePrefix;     // 40
    uint32_t rareSuffix;     // 44
    int32_t count;           // 48
};
#pragma pack(pop)
static_assert(sizeof(GuildLogRecord) == 52, "brigade log record");

// The list's order: items whose records are known come first, by kind, then required
// level, then item number (signed); unknown ones last, by item number. A strict weak
// ordering whatever records are missing.
bool ItemLess(uint8_t kindA, uint32_t numberA, const ItemInfo* infoA, uint8_t kindB, uint32_t numberB,
              const ItemInfo* infoB);

// The grid's scroll: the bar's item count is count / 7 rows and its range that plus one
// less the five rows shown, not below 0.
int GridRowCount(size_t items);
int GridScrollRange(size_t items);
// The log's range over its wrapped lines, eleven at a time.
int LogScrollRange(int lines, int visible);

// What a click on tab `index` does.
enum class TabAction {
    Nothing,          // without the extended-capacity flag, the current tab, an empty slot
    CharacterStore,   // ask the warehouse of that slot's character
    BrigadeStore,     // ask the brigade's warehouse
    BrigadeLog,       // ask the brigade's log
    NotInBrigade,     // "You are not in a brigade."
};
TabAction ChooseTab(bool extendedCapacity, int currentTab, int index, const uint32_t (&slotCharacters)[3],
                    uint32_t brigadeNumber);
// The store a deposit goes to from the tab shown: 1 a character's warehouse, 2 the brigade's.
uint8_t StoreOfTab(int tab);
// The count shown over the list: the limit of the tab's store.
int CapacityOfTab(int tab, int warehouseCapacity);

// Text cut to at most `limit` bytes, never the first byte of a double-byte character
// without its second, and never past the end of its field of `size` bytes.
std::string BoundedText(const char* text, size_t size, size_t limit);
// The label of a character slot: at most 10 characters, "..": appended when longer.
std::string ShortSlotName(const std::string& name);

// One log line before wrapping: `date`, the record's name, the item text (the item's and
// the rare names, bounded) and the count as its absolute value.
std::string ItemText(const std::string& prefixName, const std::string& itemName, const std::string& suffixName);
std::string LogLineText(const GuildLogRecord& record, const std::string& date, const std::string& itemText,
                        bool isSpi);
}  // namespace WarehouseRules
