// The field server's changes to the items the character owns: insertions, deletions and
// count changes of the store and trade families (one body, the reason byte saying why),
// moves between inventory and warehouse, rare fixes, window positions, items in use,
// throwing away and energy use. They keep the own item store, the inventory window and
// the windows of the warehouse, laboratories and private shops in step, word the change
// notices and end the wait for the request that caused them.
#include "handlers/BodyReader.h"
#include "handlers/FieldTimerStoreBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ItemChangeBodies.h"
#include "handlers/ItemWorldBodies.h"
#include "handlers/MessageBodies.h"
#include "handlers/ServerHandlers.h"
#include "handlers/ShopBodies.h"
#include "handlers/TradeStoreBodies.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kStoreNoticeColour = 0xFFB4FF;
constexpr uint32_t kStoreGainColour = 0xFFFF;
constexpr uint16_t kShowEffect = 0x3236;   // T_FC_CHARACTER_SHOW_EFFECT
constexpr uint32_t kSpiItemNumber = 7000022;

// These two numbers name the laboratory in LaboratoryOpen and LaboratoryRemoveItem.
constexpr int kEnchantLaboratory = 10;
constexpr int kMixingLaboratory = 11;

// Notice passes the name first and the number second, so a text handed to it needs %s before %d.
const char* const kSoldText = "%s has been sold. %d counts of this item has been sold.";
const char* const kBoughtText = "%s (%d) has been purchased.";
const char* const kAddedText = "Item %s, %d pieces have been added.";

// The record's name, which its fixed field need not end.
struct StoreItemName {
    // One byte longer than the record's field and zeroed, so a name that fills the whole field
    // still ends in a terminator.
    char text[sizeof(ItemInfo::name) + 1] = {};
    explicit StoreItemName(const ItemInfo* record)
    {
        // An item number without a record leaves the text empty, so callers can word a notice
        // without testing for null first.
        if (record != nullptr)
            std::memcpy(text, record->name, strnlen(record->name, sizeof record->name));
    }
};

// Gives input back and resets the wait phase. The handlers call it for the reasons that answer a
// request of the player, even when no notice is shown.
void EndWait(IHandlerHost& host)
{
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
}

// One notice with a name and a number, formatted within the line's bounds.
void Notice(IHandlerHost& host, const char* format, const char* name, int32_t number, uint32_t colour)
{
    // A long name is cut to fit the line; snprintf keeps the terminator.
    char line[160];
    std::snprintf(line, sizeof line, format, name, int(number));
    host.AddMessage(line, colour, 0);
}

// The SPI counterpart of Notice. The amount is 64 bits wide, so the format must use %lld, and the
// cast makes the argument match it on every platform.
void AmountNotice(IHandlerHost& host, const char* format, int64_t amount)
{
    char line[96];
    std::snprintf(line, sizeof line, format, static_cast<long long>(amount));
    host.AddMessage(line, kStoreNoticeColour, 0);
}

// Reasons whose insertions and count changes are also passed to StoreReportCountChange.
// OnStoreDeleteItem doesn't use this test and reports for reason 5 alone.
bool IsCountedReason(uint8_t reason)
{
    return reason == 1 || reason == 5 || reason == 18;
}

// For these reasons the wait ends after the store or the SPI amount has been updated. Reasons 4,
// 20 and 21 end it earlier, along with their notices.
bool IsWaitReason(uint8_t reason)
{
    return reason == 24 || reason == 26 || reason == 27;
}

// For a kind that isn't countable the count field is not a number of pieces, so notices show 1
// whatever it holds.
int32_t CountShown(uint8_t kind, int32_t count)
{
    return IsCountableItemKind(kind) ? count : 1;
}

// The deal notice of a private-shop sale or purchase, worded for the side the own shop is
// on: `ownSells` when the own shop is the one selling.
void PrivateShopNotice(IHandlerHost& host, bool ownSells, const char* name, int32_t count)
{
    Notice(host, ownSells ? kSoldText : kBoughtText, name, count, kStoreNoticeColour);
}
}  // namespace

namespace Handlers
{

// 0x4206 / 0x4512.
void OnStoreInsertItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreInsertItem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const ItemRecord& record = message.item;
    // The stores take the record as raw bytes, so this points into the message itself. It is used
    // only after Read has succeeded.
    const uint8_t* recordBytes = body + offsetof(MsgFcStoreInsertItem, item);
    const ItemInfo* info = host.ItemRecord(record.itemNumber);
    const uint8_t reason = message.reason;
    // A warehouse record never reaches the own store: it goes to the open warehouse window or is
    // dropped. Reason 9 adds it without refreshing the list, so such records don't each cause a
    // redraw.
    if (record.reserved32 != 0) {   // the warehouse flag
        if (host.WarehouseWindowOpen()) {
            host.WarehouseAddRecord(recordBytes);
            if (reason != 9)
                host.WarehouseRefreshList();
        }
        return;
    }
    // Reason 2 concerns the mixing laboratory only. The record goes into its window if that is
    // open, and the own inventory stays as it is.
    if (reason == 2) {
        if (host.LaboratoryOpen(kMixingLaboratory))
            host.LaboratoryInsertRecord(recordBytes);
        return;
    }
    // Reason 8 brings a skill. It is kept in the same store as items but shown in the skill list,
    // so the inventory refreshes and the notices are skipped.
    if (reason == 8) {
        host.AddStoreItem(recordBytes, int(sizeof record));
        host.RefreshSkillList();
        return;
    }
    const StoreItemName name(info);
    const int32_t count = CountShown(record.kind, record.count);
    switch (reason) {
    case 20:
    case 21: {
        EndWait(host);
        const int shop = host.PrivateShopKind();
        // Shop kind 1 is the own shop and 2 a visited one. The equality is true when the own side
        // sells: kind 1 with reason 20, or kind 2 with reason 21. Kind 1 with reason 21 gives
        // false and the purchase text.
        if (shop == 1 || shop == 2)
            PrivateShopNotice(host, (shop == 1) == (reason == 20), name.text, count);
        break;
    }
    case 4:
        EndWait(host);
        Notice(host, kBoughtText, name.text, count, kStoreGainColour);
        break;
    case 19:
        Notice(host, kAddedText, name.text, count, kStoreGainColour);
        break;
    case 23:
        Notice(host, "You received event item %s. %d counts of the item have been received.", name.text, count,
               kStoreGainColour);
        break;
    default:
        break;
    }
    // The record must be in the store before the lines below, which refresh the inventory,
    // recalculate the own values and scroll to the last row.
    host.AddStoreItem(recordBytes, int(sizeof record));
    host.RefreshOwnInventory();
    host.RecalcOwnParameter(5);
    host.ScrollInventoryToLastRow();
    host.RefreshInventoryGrid();
    // Looked up after the add, so the change is reported only if the store now holds the item.
    if (IsCountedReason(reason) && host.FindHeldItem(record.uniqueNumber).held)
        host.StoreReportCountChange(record.itemNumber, 0, 1);
    if (IsWaitReason(reason))
        EndWait(host);
}

// 0x4207 / 0x4513.
void OnStoreDeleteItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreDeleteItem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const uint64_t unique = message.uniqueNumber;
    const uint8_t reason = message.reason;
    // Taken before anything is removed, because the notices and the report below need the item's
    // record, kind and count.
    const IHandlerHost::HeldItem held = host.FindHeldItem(unique);
    // The SPI item is left out of the sale notices, which are worded for goods.
    if (unique != host.InventorySpiUnique()) {
        if (reason == 20) {
            EndWait(host);
            if (host.PrivateShopKind() == 1) {
                // In the own shop, the name and number sold come from the shop's listing and not
                // from the held item, so the notice appears even if the store no longer holds it.
                const IHandlerHost::HeldItem listed = host.PrivateShopListedItem(unique);
                if (listed.held)
                    Notice(host, kSoldText, StoreItemName(listed.record).text, CountShown(listed.kind, listed.count),
                           kStoreNoticeColour);
            }
        } else if (reason == 21 && held.held) {
            EndWait(host);
            if (host.PrivateShopKind() == 2)
                Notice(host, kSoldText, StoreItemName(held.record).text, CountShown(held.kind, held.count),
                       kStoreNoticeColour);
        }
    }
    if (reason == 4)
        EndWait(host);
    // A skill is removed by its unique number and never reaches the inventory or the warehouse
    // below.
    if (reason == 8) {
        host.RemoveOwnSkill(unique);
        host.RefreshSkillList();
        return;
    }
    // An item found in the own store is dealt with here alone. The warehouse and the laboratories
    // are searched only for one the store doesn't hold.
    if (held.held) {
        if (reason == 5)
            host.StoreReportCountChange(held.itemNumber, 1, 0);
        host.StoreRemove(unique);
        host.RefreshInventoryGrid();
        return;
    }
    if (host.WarehouseWindowOpen()) {
        // The warehouse keeps its SPI as an amount and not as a listed item, so deleting it means
        // setting that amount to 0.
        if (unique == host.WarehouseSpiUnique())
            host.SetWarehouseSpiAmount(0);
        else if (host.WarehouseListsItem(unique))
            host.WarehouseRemoveItem(unique);
    }
    // The laboratories compare whole 64-bit unique numbers.
    for (int kind : {kEnchantLaboratory, kMixingLaboratory})
        if (host.LaboratoryOpen(kind))
            host.LaboratoryRemoveItem(kind, unique);
}

namespace
{
// The SPI lines of a count change of the SPI item (old: the amount before the message).
void SpiNotices(IHandlerHost& host, uint8_t reason, int64_t before, int64_t after)
{
    const int shop = host.PrivateShopKind();
    switch (reason) {
    // Costs are shown as a positive number: a fall from 1000 to 900 SPI reads as 100 paid.
    case 16: AmountNotice(host, "%lld SPI will be paid for repair costs.", before - after); break;
    case 17: AmountNotice(host, "%lld SPI will be paid for moving costs.", before - after); break;
    case 20:
    case 21: {
        // The own shop receives on a sale (20) and spends on a purchase (21); a visitor the
        // reverse.
        const bool receives = (shop == 1) == (reason == 20);
        // The subtraction is turned round with the direction, so the amount shown is positive when
        // the change matches it. In the own shop with reason 20, going from 500 to 800 reads as
        // 300 received.
        if (shop == 1 || shop == 2)
            AmountNotice(host, receives ? "You have received %lldSPI." : "You have spent %lldSPI.",
                         receives ? after - before : before - after);
        break;
    }
    default: break;
    }
}

// Must run before StoreSetCount: the notices are differences between the new `count` and the old
// one in `held`. Reasons 20, 21 and 4 end the wait even if the item isn't held and no notice
// follows.
void ItemCountNotices(IHandlerHost& host, uint8_t reason, uint64_t unique, const IHandlerHost::HeldItem& held,
                      int32_t count)
{
    const StoreItemName name(held.record);
    const int shop = host.PrivateShopKind();
    switch (reason) {
    case 20:
        EndWait(host);
        if ((shop == 1 || shop == 2) && held.held) {
            // Pieces listed in the own shop are added to the held count before the new count is
            // taken off. With 80 held, 20 listed and a new count of 95, the notice says 5 sold.
            // The sum is done in 64 bits so it can't overflow.
            if (shop == 1)
                Notice(host, kSoldText, name.text,
                       int32_t(int64_t(held.count) + host.PrivateShopListedCount(unique) - count), kStoreNoticeColour);
            else
                Notice(host, kBoughtText, name.text, int32_t(int64_t(count) - held.count), kStoreNoticeColour);
        }
        break;
    case 21:
        EndWait(host);
        if ((shop == 1 || shop == 2) && held.held) {
            if (shop == 1)
                Notice(host, kBoughtText, name.text, int32_t(int64_t(count) - held.count), kStoreNoticeColour);
            else
                Notice(host, kSoldText, name.text, int32_t(int64_t(held.count) - count), kStoreNoticeColour);
        }
        break;
    case 4:
        EndWait(host);
        // Only a growing count is worded as a purchase; an equal or smaller one ends the wait
        // silently.
        if (held.held && int64_t(count) - held.count > 0)
            Notice(host, kBoughtText, name.text, int32_t(int64_t(count) - held.count), kStoreGainColour);
        break;
    case 19:
        if (held.held)
            Notice(host, kAddedText, name.text, int32_t(int64_t(count) - held.count), kStoreGainColour);
        break;
    default: break;
    }
}
}  // namespace

// 0x4208 / 0x4514.
void OnStoreUpdateItemCount(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreUpdateItemCount message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const uint64_t unique = message.uniqueNumber;
    const int32_t count = message.count;
    const uint8_t reason = message.reason;
    const IHandlerHost::HeldItem held = host.FindHeldItem(unique);
    // The test against 0 keeps a message without a unique number from being taken for SPI while
    // the inventory has no SPI item and its number is 0.
    const bool isSpi = unique == host.InventorySpiUnique() && unique != 0;
    // Reasons 2 and 11 concern the laboratories. For a held item only the laboratory windows
    // change; the store's own count is left alone.
    if (reason == 2 || reason == 11) {
        if (held.held) {
            if (reason == 2 && host.LaboratoryOpen(kMixingLaboratory)) {
                // With 10 held, a message count of 15 puts a copy of 5 into the mixing laboratory
                // and a count of 10 takes the item out of it. A smaller count does nothing.
                const int64_t difference = int64_t(count) - held.count;
                if (difference > 0)
                    host.LaboratoryInsertHeldCopy(unique, int32_t(difference));
                else if (difference == 0)
                    host.LaboratoryRemoveItem(kMixingLaboratory, unique);
            } else if (reason == 11 && host.LaboratoryOpen(kEnchantLaboratory) && count == held.count) {
                host.LaboratoryRemoveItem(kEnchantLaboratory, unique);
            }
        } else if (isSpi) {
            host.SetInventorySpiAmount(count);
        }
        return;
    }
    if (isSpi) {
        // Read before SetInventorySpiAmount overwrites it, since both the notices and the report
        // need the old amount.
        const int64_t before = host.InventorySpiAmount();
        SpiNotices(host, reason, before, count);
        // SPI is also reported for reason 19, which the held items below don't do.
        if (IsCountedReason(reason) || reason == 19)
            host.StoreReportCountChange(kSpiItemNumber, int32_t(before), count);
        host.SetInventorySpiAmount(count);
        if (IsWaitReason(reason))
            EndWait(host);
        return;
    }
    // Comes before the held test because reasons 4, 20 and 21 must end the wait even for an item
    // the store doesn't hold.
    ItemCountNotices(host, reason, unique, held, count);
    if (held.held) {
        if (IsCountedReason(reason))
            host.StoreReportCountChange(held.itemNumber, held.count, count);
        host.StoreSetCount(unique, count);
        if (IsWaitReason(reason))
            EndWait(host);
        return;
    }
    // An item that isn't held is looked for in the open warehouse. The wait ends here whatever the
    // reason.
    if (host.WarehouseWindowOpen()) {
        if (unique == host.WarehouseSpiUnique())
            host.SetWarehouseSpiAmount(count);
        else
            host.WarehouseSetItemCount(unique, count);
        EndWait(host);
        return;
    }
    // Reached only with the warehouse closed. The inventory is refreshed only if the trade really
    // gave the item back.
    if (reason == 3 && host.ReturnTradeItemToStore(unique)) {
        host.RefreshOwnInventory();
        host.RecalcOwnParameter(5);
        host.RefreshInventoryGrid();
    }
}

// 0x420A: an item moved between the character and the warehouse.
void OnStoreUpdatePossess(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreUpdatePossess message;
    // With the warehouse window closed the message has no effect, on the store either.
    if (!CBodyReader(body, length).Read(&message) || !host.WarehouseWindowOpen())
        return;
    // Storage 0 is the character, so the item leaves the warehouse. Otherwise a second storage of
    // 0 means that it came from the character.
    if (message.storage == 0) {
        host.MoveWarehouseItemToStore(message.uniqueNumber);
        host.RefreshInventoryGrid();
    } else if (message.secondStorage == 0) {
        // Only an item the store holds can go to the warehouse.
        if (!host.FindHeldItem(message.uniqueNumber).held)
            return;
        // The item is handed to the warehouse while the store still holds it; removing it first
        // would leave nothing to move.
        host.MoveHeldItemToWarehouse(message.uniqueNumber);
        host.WarehouseRefreshList();
        host.StoreRemove(message.uniqueNumber);
    }
}

// 0x420B.
void OnStoreUpdateRareFix(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreUpdateRareFix message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    // The store is tried first. Only when it doesn't take the change is the item sought in the
    // enchant laboratory, if that is open.
    if (!host.StoreUpdateRareFix(body, sizeof message) && host.LaboratoryOpen(kEnchantLaboratory))
        host.LaboratoryUpdateRareFix(body, sizeof message);
}

// 0x3909: the store moves the two items of the answer.
void OnItemChangeWindowPositionOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemChangeWindowPositionOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.StoreChangeWindowPosition(body, sizeof message);
}

// 0x420C / 0x420D: the timed-item bar's items in use.
void OnStoreInsertUsingItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreInsertUsingitem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    // The low half comes first: values 5 and 1 give 0x100000005. The cast must come before the
    // shift, as shifting a 32-bit value by 32 is undefined.
    const uint64_t unique = uint64_t(message.values[0]) | uint64_t(message.values[1]) << 32;
    host.AddUsingItem(message.itemNumber, host.ItemRecord(message.itemNumber), unique, message.remainingSeconds);
}

void OnStoreDeleteUsingItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreDeleteUsingitem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.RemoveUsingItem(message.itemNumber, host.ItemRecord(message.itemNumber));
}

// 0x420E: a held item's remaining usage time.
void OnStoreUpdateUsingItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreUpdateUsingitem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.FindHeldItem(message.uniqueNumber).held)
        host.SetHeldItemUsageTime(message.uniqueNumber, float(message.remainingTime));
}

// 0x390C.
void OnItemThrowAwayItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemThrowAwayItemOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    // The message carries what is left and not what was thrown away, so it is set without any
    // subtraction.
    host.StoreSetCount(message.uniqueNumber, message.countLeft);
}

// 0x390E: an energy item was used up; the own craft shows it and the server is told which
// effect the others are to see.
void OnItemUseEnergyOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemUseEnergyOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const ItemInfo* info = host.ItemRecord(message.itemNumber);
    // An unknown item or one of another kind is dropped before any sound, effect or message to the
    // server.
    if (info == nullptr || info->kind != ITEMKIND_ENERGY)
        return;
    const CharacterRecord* own = host.OwnRecord();
    const uint32_t item = message.itemNumber;
    int sound = 0;
    uint32_t effect = 0;
    // The first option's code decides which value is restored. Codes 59, 60, 61 and 83 need the
    // own record and a value below its maximum, so a full craft shows and sends nothing.
    switch (info->options[0].code) {
    case 59:
        if (own == nullptr || !(float(own->hpMax) > own->hp))
            return;
        sound = 83;
        // Two items have effects of their own and the rest share one: 7010290 gives 1100056,
        // 7010430 gives 1100058, any other 1100022.
        effect = item == 7010290 ? 1100056 : item == 7010430 ? 1100058 : 1100022;
        break;
    case 60:
        if (own == nullptr || !(float(own->hpMax) > own->hp))
            return;
        sound = 83;
        // For this code the item number itself serves as the effect number.
        effect = item;
        break;
    case 61:
        if (own == nullptr || !(float(own->epMax) > own->ep))
            return;
        sound = 83;
        effect = 1100055;
        break;
    case 83:
        if (own == nullptr || !(float(own->dpMax) > own->dp))
            return;
        sound = 84;
        effect = item == 7010300 ? 1100057 : item == 7010440 ? 1100059 : 1100073;
        break;
    // This code has no value to test and leaves the sound at 0, so only the effect is shown and
    // sent.
    case 119:
        effect = 1100055;
        break;
    default:
        return;
    }
    if (sound != 0)
        host.PlaySound(sound, 1);
    host.ShowGearEffect(kEffectOnCraft, 0, int(effect));
    // Sends just the four bytes of the effect number. The handler changes neither the own values
    // nor the item's count.
    host.SendField(kShowEffect, &effect, int(sizeof effect));
}

}  // namespace Handlers
