#pragma once
// Item bodies the held-item code already reads (window positions, enchants, rare fixes,
// store-list targets: its own definitions) and the laboratory answers, as their handlers
// read them. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/ItemMessageBodies.h"

#pragma pack(push, 1)
using MsgFcItemChangeWindowPositionOk = ChangeWindowPositionBody;
using MsgFcItemPutEnchant = PutEnchantBody;
using MsgFcStoreUpdateRareFix = UpdateRareFixBody;
using MsgFcStorePutItemHeader = StoreListTargetBody;
using MsgFcStorePutItemDone = StoreListTargetBody;
struct MsgFcInfoGetEnchantCostOk { uint32_t cost; };            // SPI
struct MsgFcItemUseEnchantOk { uint32_t value; };               // passed to the inventory window
struct MsgFc3916 { uint64_t uniqueNumber; };                    // the item's enchants cleared
struct MsgFcItemMixItemsResult { uint16_t result; };            // 0 nothing to report, else failed
#pragma pack(pop)

static_assert(sizeof(MsgFc3916) == 8 && sizeof(MsgFcItemMixItemsResult) == 2, "laboratory answers");
