// The goods agency's answers from the field server: the listed items and their enchants,
// and the confirmations of a registration, a withdrawal and a purchase. Each acts only
// while the agency is the open building. Portable: no Windows header.
#include "handlers/BodyReader.h"
#include "handlers/CityChannelBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"

#include <cstring>

namespace
{
constexpr const char* kRegisteredText = "Item has been registered in the auction list";
constexpr uint32_t kRegisteredColour = 0xFFB4FF;

#pragma pack(push, 1)
struct AgencyEnchantFields
{
    uint8_t listKind;
    uint8_t padding1[7];
    uint64_t uniqueNumber;
    uint8_t unread[4];
    uint32_t enchantItemNumber;
};
#pragma pack(pop)
static_assert(sizeof(AgencyEnchantFields) == 24, "auction enchant body");
}  // namespace

namespace Handlers
{

void OnAuctionInsertItem(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcAuctionInsertItem message;
    if (!reader.Read(&message) || !host.GoodsAgencyOpen())
        return;
    host.GoodsAgencyAddItem(message.record, sizeof message.record);
}

void OnAuctionPutEnchant(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    AgencyEnchantFields message;
    if (!reader.Read(&message) || !host.GoodsAgencyOpen())
        return;
    host.GoodsAgencyApplyEnchant(message.listKind, message.uniqueNumber, message.enchantItemNumber);
}

void OnAuctionRegisterItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcAuctionRegisterItemOk message;
    if (!reader.Read(&message) || !host.GoodsAgencyOpen())
        return;
    host.GoodsAgencyRefreshList();
    // The item leaves the inventory; one no longer held only gets the line.
    host.GoodsAgencyRemoveRegistered(message.uniqueNumberLow);
    host.AddMessage(kRegisteredText, kRegisteredColour, 0);
}

// Both the withdrawal and the purchase confirmation.
void OnAuctionCancelRegisterOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcAuctionCancelRegisterOk message;
    if (!reader.Read(&message) || !host.GoodsAgencyOpen())
        return;
    host.GoodsAgencyRefreshList();
}

}  // namespace Handlers
