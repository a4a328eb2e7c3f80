#pragma once
// The field server's bodies of items in the world, the warehouse transfer, items in use
// and the shop lists, as their handlers read them. Item and shop records follow as byte
// counts of records back to back. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// T_FC_STORE_PUT_ITEM: `count` bytes of server item records follow back to back.
struct MsgFcStorePutItem
{
    uint32_t count;
};
struct MsgFcItemShowItem
{
    uint32_t uniqueNumber;
    uint8_t sceneData[18];              // read by the scene
    uint8_t dropForm;                   // 0 field item, else a drop object
    uint8_t sceneData23;
};
struct MsgFcItemHideItem
{
    uint32_t uniqueNumber;
    uint16_t pickerIndex;
    uint8_t reserved6[2];
};
// A picked-up item, then `count` bytes of its held-item record.
struct MsgFcItemGetItemOk
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    uint32_t fieldItemUniqueNumber;
    uint32_t itemNumber;
    int32_t itemCount;
    uint32_t count;
};
struct MsgFcItemGetItemFail { uint8_t reserved0[8]; };
// An item moved between the character and the warehouse.
struct MsgFc4210
{
    uint64_t uniqueNumber;
    int32_t fromWarehouse;
    int32_t toWarehouse;
};
struct MsgFcStoreInsertUsingitem
{
    uint32_t itemNumber;
    uint8_t reserved4[4];
    uint32_t values[2];
    uint8_t reserved16[4];
    uint32_t remainingSeconds;
};
struct MsgFcStoreDeleteUsingitem { uint32_t itemNumber; uint8_t reserved4[4]; };
// A shop's list: `count` bytes of the open shop window's records.
struct MsgFcShopPutItem { uint16_t count; };
struct MsgFcShopPutItemDone { uint8_t reserved0[4]; };
// Received and ignored.
struct MsgFcStoreMoveItemOk { uint8_t reserved0[24]; };
struct MsgFcStoreUpdateEndurance { uint8_t reserved0[16]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcItemShowItem) == 24 && offsetof(MsgFcItemShowItem, dropForm) == 22, "item shown");
static_assert(sizeof(MsgFcItemHideItem) == 8, "item hidden");
static_assert(sizeof(MsgFcItemGetItemOk) == 20 && offsetof(MsgFcItemGetItemOk, count) == 16, "item picked up");
static_assert(sizeof(MsgFc4210) == 16, "warehouse transfer");
static_assert(sizeof(MsgFcStoreInsertUsingitem) == 24 && offsetof(MsgFcStoreInsertUsingitem, values) == 8 &&
                  offsetof(MsgFcStoreInsertUsingitem, remainingSeconds) == 20, "item in use");
