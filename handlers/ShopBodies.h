#pragma once
// The field server's shop and item-use answers, as their handlers read them. The buy
// answer's records follow as `count` bytes of held-item records back to back. Bodies the
// client ignores are named reserved arrays. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MsgFcShopBuyItemOk
{
    uint32_t spi;                       // held after the purchase
    uint32_t count;                     // bytes of item records that follow
};
struct MsgFcShopSellItemOk
{
    uint64_t uniqueNumber;
    int32_t countLeft;
    uint32_t spi;                       // held after the sale
};
struct MsgFcShopRequestRepairOk
{
    uint32_t parameterCode;             // what was resupplied
    int32_t amount;
    int32_t cost;
};
struct MsgFcShopBuyColorItemOk
{
    uint64_t uniqueNumber;
    uint32_t colourItemNumber;
    uint8_t reserved12[4];
};
struct MsgFcItemThrowAwayItemOk
{
    uint16_t clientIndex;               // not read
    uint8_t reserved2[6];
    uint64_t uniqueNumber;
    int32_t countLeft;
    uint8_t reserved20[4];
};
struct MsgFcItemUseEnergyOk
{
    uint8_t reserved0[4];
    uint32_t itemNumber;
};
// Received and ignored.
struct MsgFcShopPutItemHeader { uint8_t reserved0[4]; };
struct MsgFcShopGetIteminfoOk { uint8_t reserved0[424]; };
struct MsgFcShopGetUsedItemPriceOk { uint8_t reserved0[16]; };
struct MsgFcItemUseItemOk { uint8_t reserved0[8]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcShopBuyItemOk) == 8 && sizeof(MsgFcShopSellItemOk) == 16 &&
                  sizeof(MsgFcShopRequestRepairOk) == 12 && sizeof(MsgFcShopBuyColorItemOk) == 16,
              "shop answers");
static_assert(sizeof(MsgFcItemThrowAwayItemOk) == 24 && offsetof(MsgFcItemThrowAwayItemOk, uniqueNumber) == 8 &&
                  offsetof(MsgFcItemThrowAwayItemOk, countLeft) == 16, "throw away");
static_assert(sizeof(MsgFcItemUseEnergyOk) == 8, "energy used");
