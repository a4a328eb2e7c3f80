// The laboratories' answers: the cost of an enchantment, the enchant result, an enchant
// added to an item, an item's enchants cleared, a failed mix and the changed item number
// of a mix result. The items entering and leaving the laboratories arrive as item-store
// changes; these handlers only reach the open laboratory, the item store, the warehouse and
// the inventory through the host. Every body is read through the checked reader.
#include "handlers/BodyReader.h"
#include "handlers/FieldTimerStoreBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ItemChangeBodies.h"
#include "handlers/ServerHandlers.h"

namespace
{
constexpr int kEnchantLaboratory = 10;
constexpr int kMixingLaboratory = 11;
constexpr int kNoticeBox = 39;
}  // namespace

namespace Handlers
{

void OnInfoGetEnchantCostOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcInfoGetEnchantCostOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.LaboratoryOpen(kEnchantLaboratory))
        host.LaboratorySetEnchantCost(message.cost);
}

void OnItemUseEnchantOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemUseEnchantOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.InventoryClearEnchantPending(message.value);
}

void OnItemPutEnchant(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemPutEnchant message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.StorePutEnchant(body, sizeof message))
        return;
    if (host.WarehouseWindowOpen())
        host.WarehouseAddItemEnchant(message.uniqueNumber, message.enchantItemNumber);
    if (host.LaboratoryOpen(kEnchantLaboratory))
        host.LaboratoryAddItemEnchant(message.uniqueNumber, message.enchantItemNumber);
}

// Only the item with the body's unique number loses its enchants: the laboratory's target
// when it is that item, else the held item of that number.
void OnItemEnchantsCleared(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFc3916 message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (!host.LaboratoryOpen(kEnchantLaboratory))
        return;
    if (!host.LaboratoryClearTargetEnchants(message.uniqueNumber))
        host.HeldItemClearEnchants(message.uniqueNumber);
}

void OnItemMixItemsResult(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemMixItemsResult message;
    if (!CBodyReader(body, length).Read(&message) || message.result == 0)
        return;
    if (host.LaboratoryOpen(kMixingLaboratory))
        host.LaboratoryReturnItems(kMixingLaboratory);
    host.AddBox("The items have failed to combine and have been lost.", kNoticeBox);
}

void OnStoreItemNumberChanged(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFc4211 message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.LaboratoryOpen(kMixingLaboratory))
        host.LaboratorySetItemNumber(message.uniqueNumber, message.itemNumber);
}

}  // namespace Handlers
