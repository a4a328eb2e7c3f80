// The server's record of one held item (96 bytes) as the store, shop, trade and
// warehouse lists carry them back to back; a skill travels in the same lists as a
// 48-byte record with the same first three fields. Portable: no Windows header.
#pragma once

#include "core/services/DateTime.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ItemRecord {
    static constexpr size_t kSize = 96;
    static constexpr size_t kSkillSize = 48;

    uint8_t kind;               // 0
    uint8_t padding1[7];        // 1
    uint64_t uniqueNumber;      // 8
    uint32_t itemNumber;        // 16 key of ItemInfo
    uint32_t skillInfo;         // 20 unused by items
    uint32_t carried24;         // 24
    uint32_t carried28;         // 28
    uint8_t reserved32;         // 32
    uint8_t wear;               // 33 1 = equipped at its window position
    uint8_t padding34[2];       // 34
    int32_t count;              // 36
    uint32_t carried40;         // 40
    uint32_t carried44;         // 44
    int32_t windowPosition;     // 48 0-8 equipment, 99 anywhere, 100 and up the grid
    uint16_t carried52;         // 52
    uint8_t padding54[2];       // 54
    uint32_t rarePrefix;        // 56 0 = none
    uint32_t rareSuffix;        // 60
    uint32_t carried64;         // 64
    uint32_t colourItemNumber;  // 68 armour: value mod 100 is the colour
    int32_t secondsUsed;        // 72
    CDateTime firstDate;        // 76 7 bytes used
    uint8_t reserved84[4];      // 84
    CDateTime secondDate;       // 88
};

#pragma pack(pop)

static_assert(sizeof(ItemRecord) == 96, "ItemRecord size");
static_assert(offsetof(ItemRecord, uniqueNumber) == 8 && offsetof(ItemRecord, itemNumber) == 16 &&
                  offsetof(ItemRecord, wear) == 33 && offsetof(ItemRecord, count) == 36 &&
                  offsetof(ItemRecord, windowPosition) == 48 &&
                  offsetof(ItemRecord, rarePrefix) == 56 &&
                  offsetof(ItemRecord, colourItemNumber) == 68 &&
                  offsetof(ItemRecord, secondsUsed) == 72 && offsetof(ItemRecord, firstDate) == 76 &&
                  offsetof(ItemRecord, secondDate) == 88,
              "ItemRecord offsets");

// The record length of a kind in a packed list: 48 for skills (kinds 50-53), else 96.
inline size_t ItemRecordLengthOfKind(uint8_t kind)
{
    return kind >= 50 && kind <= 53 ? ItemRecord::kSkillSize : ItemRecord::kSize;
}
