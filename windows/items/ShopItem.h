#pragma once
// One offered item of an NPC shop's goods list, as the field server sends it in the
// shop-list message and as the shop windows keep it. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ShopItem
{
    uint32_t itemNumber;        // key of the item record
    char name[40];              // zero-terminated when it fits
    uint16_t bundleSize;        // pieces one price buys and one plus press adds (0 counts as 1)
    uint8_t reserved46[2];
    uint32_t price;             // one bundle, in SPI, before tax
    uint8_t kind;               // item kind
    uint8_t reserved53[3];
};
#pragma pack(pop)

static_assert(sizeof(ShopItem) == 56, "ShopItem size");
static_assert(offsetof(ShopItem, name) == 4 && offsetof(ShopItem, bundleSize) == 44 &&
                  offsetof(ShopItem, price) == 48 && offsetof(ShopItem, kind) == 52,
              "ShopItem layout");
