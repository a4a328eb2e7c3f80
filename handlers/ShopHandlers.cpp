// The NPC shops' answers: the goods list of the open shop window, a purchase, a sale, a
// resupply, a bought armour colour, and the items moved between the inventory and the
// open warehouse. The windows, the item store and the own craft are reached through the
// host; every body is read through the checked reader.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ItemWorldBodies.h"
#include "handlers/ServerHandlers.h"
#include "handlers/ShopBodies.h"

#include "gamedata/ItemRecord.h"

#include <cstdio>

namespace
{
constexpr size_t kShopRecordSize = 56;
constexpr uint32_t kNoticeColour = 0xFFF6;
constexpr uint32_t kPurchaseColour = 0xFFFF;
constexpr int kSkillAcquiredEffect = 1100078;
constexpr int kSkillShopKind = 14;
constexpr int kWarehouseKind = 13;
constexpr int kColourShopKind = 17;
constexpr int kCashShopKind = 100;

enum class ShopList { ItemShop, SkillShop, CashShop, None };

// Which window takes the goods list of a building kind; a supply depot (9) and every
// building that is no shop take none.
ShopList ListOfKind(int kind)
{
    if ((kind >= 0 && kind <= 4) || kind == kColourShopKind)
        return ShopList::ItemShop;
    if (kind == kSkillShopKind)
        return ShopList::SkillShop;
    if (kind == kCashShopKind)
        return ShopList::CashShop;
    return ShopList::None;
}

void EndServerWait(IHandlerHost& host)
{
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
}

bool IsSkillKind(uint8_t kind)
{
    return kind >= 50 && kind <= 53;
}
}  // namespace

namespace Handlers
{

// u16 n, then n bytes of 56-byte goods records. Only whole records inside both n and the
// body are taken: a shorter rest is the size error, so no record is read past either end
// and the walk always moves on by a whole record.
void OnShopPutItem(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcShopPutItem header;
    if (!reader.Read(&header))
        return;
    const ShopList list = ListOfKind(host.OpenShopKind());
    if (list == ShopList::None)
        return;
    const size_t held = reader.Length() - sizeof header;
    const size_t announced = header.count;
    const size_t usable = announced < held ? announced : held;
    size_t at = 0;
    while (at < announced) {
        if (usable - at < kShopRecordSize) {
            host.AddMessage("Receiving store Item Size(-) error", kNoticeColour, 0);
            return;
        }
        uint8_t record[kShopRecordSize];
        reader.ReadBytes(sizeof header + at, record, sizeof record);
        switch (list) {
        case ShopList::ItemShop: host.AddItemShopItem(record); break;
        case ShopList::SkillShop: host.AddSkillShopItem(record); break;
        case ShopList::CashShop: host.AddCashShopItem(record); break;
        case ShopList::None: break;
        }
        at += kShopRecordSize;
    }
}

void OnShopPutItemDone(IHandlerHost& host, const uint8_t* body, int length)
{
    (void)body;
    (void)length;
    switch (ListOfKind(host.OpenShopKind())) {
    case ShopList::ItemShop: host.FinishItemShopList(); break;
    case ShopList::SkillShop: host.FinishSkillShopList(); break;
    case ShopList::CashShop: host.FinishCashShopList(); break;
    case ShopList::None: break;
    }
}

// u64 unique, i32 from-warehouse flag, i32 to-warehouse flag; only while the warehouse
// window is open, and only on an item the source holds (the host answers false else).
void OnStoreWarehouseTransfer(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFc4210 message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (!host.IsBuildingWindowOpen(kWarehouseKind))
        return;
    if (message.fromWarehouse == 1)
        host.MoveWarehouseItemToStore(message.uniqueNumber);
    else if (message.toWarehouse == 1)
        host.MoveStoreItemToWarehouse(message.uniqueNumber);
    else if (message.fromWarehouse == 2)
        host.MoveWarehouseItemToStore(message.uniqueNumber);
    else if (message.toWarehouse == 2)
        host.MoveStoreItemToWarehouse(message.uniqueNumber);
    EndServerWait(host);
}

// u32 SPI after, i32 n, n bytes of held-item records. A record is added only when the
// bytes left (of n and of the body) hold all of it.
void OnShopBuyItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcShopBuyItemOk header;
    if (!reader.Read(&header))
        return;
    host.SetInventorySpi(header.spi);
    EndServerWait(host);
    const int64_t announced = int32_t(header.count);
    const int64_t held = int64_t(reader.Length() - sizeof header);
    int64_t remaining = announced;
    size_t at = sizeof header;
    while (remaining > 0) {
        uint8_t kind = 0;
        reader.ReadAt(at, &kind);
        const int64_t recordLength = int64_t(ItemRecordLengthOfKind(kind));
        if (recordLength > remaining || int64_t(at - sizeof header) + recordLength > held) {
            host.AddMessage("Error while receiving Buy Item Size(-)", kNoticeColour, 0);
            break;
        }
        host.AddStoreItem(body + at, int(recordLength));
        if (IsSkillKind(kind)) {
            host.ShowGearEffect(kEffectOnCraft, 0, kSkillAcquiredEffect);
            if (host.IsBuildingWindowOpen(kSkillShopKind))
                host.RefreshSkillShop();
        }
        remaining -= recordLength;
        at += size_t(recordLength);
    }
    host.RefreshItemWindows();
    host.RefreshSkillList();
}

void OnShopSellItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcShopSellItemOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.SetStoreItemCount(message.uniqueNumber, message.countLeft);
    host.SetInventorySpi(message.spi);
    // The sale request cleared the input-ready flag; its answer gives input back, as the
    // purchase's does (else every key but the mouse stays dropped).
    EndServerWait(host);
}

void OnShopRequestRepairOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcShopRequestRepairOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const char* gauge = nullptr;
    switch (message.parameterCode) {
    case 13: gauge = "HP"; break;
    case 14: gauge = "SP"; break;
    case 15: gauge = "EP"; break;
    case 89: gauge = "Shield"; break;
    default: break;
    }
    char text[160];
    if (gauge != nullptr) {
        std::snprintf(text, sizeof text, "[%d] points of [%s] was supplied at the cost of [%d] SPI.",
                      int(message.amount), gauge, int(message.cost));
        host.AddMessage(text, kNoticeColour, 0);
        return;
    }
    if (message.parameterCode != 77 && message.parameterCode != 78)
        return;
    char name[44] = {};
    host.OwnWeaponItemName(message.parameterCode == 78 ? 1 : 0, name);
    std::snprintf(text, sizeof text, "Your [%s] was supplied with [%d] rounds at the cost of [%d] SPI.", name,
                  int(message.amount), int(message.cost));
    host.AddMessage(text, kNoticeColour, 0);
}

void OnShopBuyColorItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcShopBuyColorItemOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (!host.SetStoreItemColour(message.uniqueNumber, message.colourItemNumber))
        return;
    const uint32_t colour = message.colourItemNumber % 100;
    host.SetOwnArmourColour(colour < 1 ? 1 : colour);
    char name[44] = {};
    if (!host.ColourShopItemName(message.colourItemNumber, name))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%s color has been purchased.", name);
    host.AddMessage(text, kPurchaseColour, 0);
}

}  // namespace Handlers
