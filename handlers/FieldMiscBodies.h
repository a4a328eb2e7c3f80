#pragma once
// The field server's private-shop bodies and its other small messages (random box, server
// date-time, warp-event question, formation help request, cash amounts, character mode,
// bonus points, support item), as their handlers read them. Records the shop window takes
// whole are named byte arrays of their length. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"

#include "world/SceneRules.h"   // CharacterModeBody

#pragma pack(push, 1)
// ---- Private shop ----
struct MsgFcBazaarInfoOk { uint8_t titleRecord[36]; };                 // another character's shop title
struct MsgFcBazaarSellPutItemOk { uint8_t event[8]; };
struct MsgFcBazaarSellCancelItemOk { uint8_t event[8]; };
struct MsgFcBazaarBuyPutItemOk { uint8_t event[8]; };
struct MsgFcBazaarBuyCancelItemOk { uint8_t event[4]; };
struct MsgFcBazaarSellBuyItemOk { uint8_t event[24]; };
struct MsgFcBazaarBuySellItemOk { uint8_t event[24]; };
struct MsgFcBazaarCustomerInfoOk { uint8_t event[2]; };
struct MsgFcBazaarSellRequestItemlistOk { uint8_t reserved0[4]; uint32_t count; };
struct MsgFcBazaarSellRequestItemlistOkRecord { uint8_t item[40]; };
struct MsgFcBazaarBuyRequestItemlistOk { uint8_t reserved0[4]; uint32_t count; };
struct MsgFcBazaarBuyRequestItemlistOkRecord { uint8_t item[16]; };
struct MsgFcBazaarSellItemEnchantlistOk
{
    uint32_t itemKey[2];
    uint32_t count;
    uint8_t reserved12[4];
};
struct MsgFcBazaarSellItemEnchantlistOkRecord { uint32_t enchantNumber; };

// ---- Others ----
struct MsgFcItemUseRandomboxOk
{
    char openerName[20];
    uint32_t resultKind;                // 0 nothing, 1 item, 2 SPI, 3 experience
    uint32_t itemNumber;
    uint8_t reserved28[4];
    int32_t amount;                     // count or amount
    uint8_t reserved36[4];
    uint32_t prefixNumber;
    uint32_t suffixNumber;
};
struct MsgFcInfoGetServerDateTimeOk { WireDateTime serverTime; };
struct MsgFcEventCallWarpEventRequest
{
    uint32_t eventNumber;
    uint32_t timeoutMs;
    char question[128];                 // terminated
};
struct MsgFcQuestRequestPartyWarp
{
    uint32_t characterNumber;           // the requesting member
    uint32_t timeoutMs;
    uint16_t values[2];                 // passed to the box
};
struct MsgFcCharacterGetCashMoneyCountOk { uint32_t amounts[2]; };
struct MsgFcCharacterUseBonusstatOk { uint8_t bonusStatPoints; };
struct MsgFcItemUseSkillSupportItemOk { uint32_t itemNumber; uint8_t reserved4[4]; };
#pragma pack(pop)

// T_FC_CHARACTER_CHANGE_CHARACTER_MODE_OK: the scene's own record of it.
using MsgFcCharacterChangeCharacterModeOk = CharacterModeBody;

static_assert(sizeof(MsgFcItemUseRandomboxOk) == 48 && offsetof(MsgFcItemUseRandomboxOk, amount) == 32 &&
                  offsetof(MsgFcItemUseRandomboxOk, prefixNumber) == 40, "random box");
static_assert(sizeof(MsgFcEventCallWarpEventRequest) == 136, "warp-event question");
static_assert(sizeof(MsgFcQuestRequestPartyWarp) == 12 && offsetof(MsgFcQuestRequestPartyWarp, values) == 8,
              "formation help request");
static_assert(sizeof(MsgFcCharacterChangeCharacterModeOk) == 16, "character mode");
static_assert(sizeof(MsgFcBazaarSellItemEnchantlistOk) == 16 &&
                  offsetof(MsgFcBazaarSellItemEnchantlistOk, count) == 8, "enchant list");
