#pragma once
// The field server's trade bodies and the store and trade item changes, as their
// handlers read them; the held-item record is the held-item code's own `ItemRecord`.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/ItemRecord.h"

#pragma pack(push, 1)
// ---- Trade ----
// A request, acceptance or refusal: the other character.
struct MsgFcTradePartner
{
    char name[20];
    uint32_t clientIndex;
};
using MsgFcTradeRequestTradeOk = MsgFcTradePartner;
using MsgFcTradeAcceptTradeOk = MsgFcTradePartner;
using MsgFcTradeRejectTradeOk = MsgFcTradePartner;
struct MsgFcTradeRejectTrading { char name[20]; };          // who is busy
struct MsgFcTradeShowTradeWindow { uint8_t reserved0[4]; };
struct MsgFcTradeOkTradeOk { uint8_t reserved0[4]; };
struct MsgFcTradeCancelTradeOk { uint8_t reserved0[4]; };
// An item the partner put up, then `count` enchant item numbers.
struct MsgFcTradeTransItemOk
{
    uint32_t clientIndex;               // copied into the acknowledgement
    uint8_t reserved4[4];
    ItemRecord item;
    uint32_t count;
    uint8_t reserved108[4];
};
struct MsgFcTradeTransItemOkRecord { uint32_t enchantItemNumber; };
struct MsgFcTradeSeeItemOk { uint8_t reserved0[4]; ItemRecord item; };
struct MsgFcItemUseCarditemRestoreNotify { uint16_t clientIndex; };

// ---- Store and trade item changes ----
struct MsgFcStoreInsertItem
{
    uint8_t reserved0[4];
    uint8_t reason;                     // why the item changed
    uint8_t reserved5[3];
    ItemRecord item;
};
using MsgFcTradeInsertItem = MsgFcStoreInsertItem;
struct MsgFcStoreDeleteItem
{
    uint64_t uniqueNumber;
    uint8_t reason;
    uint8_t reserved9[7];
};
using MsgFcTradeDeleteItem = MsgFcStoreDeleteItem;
struct MsgFcStoreUpdateItemCount
{
    uint64_t uniqueNumber;
    int32_t count;
    uint8_t reason;
    uint8_t reserved13[3];
};
using MsgFcTradeUpdateItemCount = MsgFcStoreUpdateItemCount;
struct MsgFcStoreUpdatePossess
{
    uint64_t uniqueNumber;
    uint32_t storage;                   // 0 with the character, else in the warehouse
    uint32_t secondStorage;
};
#pragma pack(pop)

static_assert(sizeof(MsgFcTradePartner) == 24, "trade partner");
static_assert(sizeof(MsgFcTradeTransItemOk) == 112 && offsetof(MsgFcTradeTransItemOk, item) == 8 &&
                  offsetof(MsgFcTradeTransItemOk, count) == 104, "trade item");
static_assert(sizeof(MsgFcTradeSeeItemOk) == 100, "own trade item");
static_assert(sizeof(MsgFcStoreInsertItem) == 104 && offsetof(MsgFcStoreInsertItem, item) == 8, "item insert");
static_assert(sizeof(MsgFcStoreDeleteItem) == 16 && sizeof(MsgFcStoreUpdateItemCount) == 16 &&
                  offsetof(MsgFcStoreUpdateItemCount, reason) == 12 && sizeof(MsgFcStoreUpdatePossess) == 16,
              "item changes");
