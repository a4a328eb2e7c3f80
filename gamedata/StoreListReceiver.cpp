/*
 * Takes in an item list sent in three steps: the header sets the target byte, each item message is
 * cut into records for the inventory store or the warehouse, and the closing message refreshes the
 * displays and checks the load. The caller keeps the target byte between the calls, and zero means
 * the inventory.
 */
#include "gamedata/StoreListReceiver.h"

#include "gamedata/ItemMessageBodies.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"

#include <cstring>

namespace {

constexpr uint32_t kSizeErrorColour = 0xFFF6;
constexpr uint32_t kLoadWarningColour = 0xFFB4FF;

}  // namespace

void OnStorePutItemHeader(uint8_t& listTarget, const uint8_t* body, size_t length)
{
    // A body too short to hold the target byte leaves the previous target in place.
    if (length > offsetof(StoreListTargetBody, target))
        listTarget = body[offsetof(StoreListTargetBody, target)];
}

int OnStorePutItem(uint8_t listTarget, const uint8_t* body, size_t length, CItemStore* store,
                   CStoreListHost& host)
{
    if (length < sizeof(StorePutItemHead))
        return 0;
    StorePutItemHead head;
    std::memcpy(&head, body, sizeof head);
    // The count cannot reach past the bytes that arrived.
    size_t remaining = head.byteCount;
    // The subtraction cannot wrap, since a body shorter than the head has already returned.
    if (remaining > length - sizeof head)
        remaining = length - sizeof head;
    if (listTarget != 0 && !host.WarehouseOpen())
        return 0;
    if (listTarget == 0 && store == nullptr)
        return 0;

    const uint8_t* at = body + sizeof head;
    int handed = 0;
    while (remaining != 0) {
        // The first byte of a record gives its kind and so its length. With 144 bytes, a 96-byte
        // item leaves 48, enough for one skill record; 40 left over would show the error.
        const size_t need = ItemRecordLengthOfKind(at[0]);
        if (remaining < need) {
            host.AddSystemMessage(kStoreItemSizeErrorText, kSizeErrorColour, 0);
            break;
        }
        const size_t took = listTarget == 0 ? store->Add(at, 0) : host.AddWarehouseItem(at);
        // A length of zero would loop forever, and one above the rest would wrap the unsigned
        // count.
        if (took == 0 || took > remaining)
            break;
        at += took;
        remaining -= took;
        ++handed;
    }
    return handed;
}

void OnStorePutItemDone(uint8_t listTarget, const uint8_t*, size_t, CItemStore* store,
                        CStoreListHost& host)
{
    // Comes before the branch so that both targets release the input.
    host.EndServerWait();
    if (listTarget != 0) {
        if (host.WarehouseOpen())
            host.RefreshWarehouseList();
        return;
    }
    host.RefreshInventory();
    host.RecalcParameter(1);
    host.RecalcParameter(5);
    if (host.HasMainInterface()) {
        host.RefreshInventoryGrid();
        host.RefreshSkillList();
        host.LoadQuickSlots();
    }
    if (store == nullptr)
        return;
    const int32_t capacity = CarryCapacity(host.OwnStats());
    // Also keeps the division below from dividing by zero.
    if (capacity <= 0)
        return;
    const float load = float(store->TotalWeight()) / float(capacity);
    // Tested from the highest limit down, so only one level is announced: weight 850 of capacity
    // 1000 gives 0.85 and the 80% warning.
    if (load > 0.9f) {
        host.AddSystemMessage("Your gear loadage has exceeded 90%.", kLoadWarningColour, 0);
        host.AddSystemMessage("Movement is limited to minimum speed, and fuel consumption will be increased.",
                              kLoadWarningColour, 0);
    } else if (load > 0.8f) {
        host.AddSystemMessage("Your gear loadage has exceeded 80%.", kLoadWarningColour, 0);
        host.AddSystemMessage("Boosters have been disabled, and fuel consumption will be increased.",
                              kLoadWarningColour, 0);
    } else if (load > 0.7f) {
        host.AddSystemMessage("your gear loadage has exceeded 70%, fuel consumption will be increased.",
                              kLoadWarningColour, 0);
    }
}
