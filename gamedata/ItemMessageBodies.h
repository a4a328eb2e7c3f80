// Bodies of the item messages that the item store reads and builds, and of the store
// list (the inventory the field server sends at game entry). Packed little-endian wire
// records. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// T_FC_ITEM_CHANGE_WINDOW_POSITION_OK
struct ChangeWindowPositionBody {
    uint64_t uniqueNumber1;  // 0
    int32_t position1;       // 8
    uint8_t wear1;           // 12
    uint8_t padding13[3];    // 13
    uint64_t uniqueNumber2;  // 16 0 = none
    int32_t position2;       // 24
    uint8_t wear2;           // 28
    uint8_t padding29[3];    // 29
};
static_assert(sizeof(ChangeWindowPositionBody) == 32, "ChangeWindowPositionBody size");
static_assert(offsetof(ChangeWindowPositionBody, uniqueNumber2) == 16 &&
                  offsetof(ChangeWindowPositionBody, wear2) == 28,
              "ChangeWindowPositionBody offsets");

// T_FC_ITEM_PUT_ENCHANT: the item and the enchant card put on it.
struct PutEnchantBody {
    uint64_t uniqueNumber;       // 0
    uint32_t reserved8;          // 8
    uint32_t enchantItemNumber;  // 12
};
static_assert(sizeof(PutEnchantBody) == 16 && offsetof(PutEnchantBody, enchantItemNumber) == 12,
              "PutEnchantBody layout");

// T_FC_STORE_UPDATE_RARE_FIX
struct UpdateRareFixBody {
    uint64_t uniqueNumber;  // 0
    uint32_t prefixCode;    // 8
    uint32_t suffixCode;    // 12
};
static_assert(sizeof(UpdateRareFixBody) == 16, "UpdateRareFixBody size");

// One item of T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST (after the uint32 record count).
struct WindowItemListEntry {
    uint64_t uniqueNumber;   // 0
    uint8_t kind;            // 8
    uint8_t wear;            // 9
    uint8_t padding10[2];    // 10
    int32_t windowPosition;  // 12
};
static_assert(sizeof(WindowItemListEntry) == 16, "WindowItemListEntry size");

// T_FC_STORE_PUT_ITEM_HEADER and T_FC_STORE_PUT_ITEM_DONE: where the list goes.
struct StoreListTargetBody {
    uint32_t reserved0;  // 0
    uint8_t target;      // 4 0 the inventory, else the open warehouse
    uint8_t padding5[3];
};
static_assert(sizeof(StoreListTargetBody) == 8 && offsetof(StoreListTargetBody, target) == 4,
              "StoreListTargetBody layout");

// T_FC_STORE_PUT_ITEM: a byte count, then that many bytes of item records back to back.
struct StorePutItemHead {
    uint32_t byteCount;  // 0
};
static_assert(sizeof(StorePutItemHead) == 4, "StorePutItemHead size");

#pragma pack(pop)

// The window item list is flushed before a record would take a write past this size.
constexpr size_t kMaxRawWriteBytes = 1492;
