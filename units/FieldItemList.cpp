/*
 * Searches the children of a root node for field items, and ends, adds or requests them. Lookups
 * by number, screen point or owner go through FirstLive, which skips dead items; the loops that
 * must reach dead ones too walk the children themselves. The two add functions refuse a short body
 * or a number already live, copy the packed record and hand the new node to the root. Requests to
 * the server leave through CUnitObject::world and do not change the list here.
 */
#include "units/FieldItemList.h"

#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/FieldItemObject.h"
#include "units/UnitObject.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace FieldItems {

namespace {

const float kDeleteClickRadius = 30.0f;
const float kPickUpKeyInterval = 1.0f;
const int kPickUpDraws = 2;

IUnitWorld* World() { return CUnitObject::world; }

template <class Visit>
CFieldItemObject* FirstLive(CNodeBase* root, Visit matches)
{
    for (CNodeBase* node = root != nullptr ? root->firstChild : nullptr; node != nullptr; node = node->next) {
        // The children are plain nodes, so one of another class fails the cast and is passed over.
        CFieldItemObject* item = dynamic_cast<CFieldItemObject*>(node);
        if (item != nullptr && item->alive && matches(*item))
            return item;
    }
    return nullptr;
}

} // namespace

int16_t ReportCoordinate(float value)
{
    // This test must precede the cast, because converting a float outside the 32-bit range is
    // undefined. The upper limit is excluded since 2147483648 is one past the largest int32_t,
    // while the lower limit itself still fits.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
        return 0;
    const int32_t whole = static_cast<int32_t>(value);
    // Larger values wrap: 40000.7 becomes 40000 and is reported as -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xFFFFu));
}

CFieldItemObject* Find(CNodeBase* root, uint32_t uniqueNumber)
{
    return FirstLive(root, [&](const CFieldItemObject& item) { return item.uniqueNumber == uniqueNumber; });
}

CFieldItemObject* FindAtScreen(CNodeBase* root, int x, int y, float radius)
{
    return FirstLive(root, [&](const CFieldItemObject& item) {
        const float dx = float(item.screenX - x), dy = float(item.screenY - y);
        return std::sqrt(dx * dx + dy * dy) < radius;
    });
}

CFieldItemObject* FindOfOwner(CNodeBase* root, int objectType, CNodeBase* owner)
{
    if (owner == nullptr)
        return nullptr;
    CFieldItemObject* found = FirstLive(root, [&](const CFieldItemObject& item) {
        return item.objectType == objectType && item.parent == owner;
    });
    if (found != nullptr || objectType != CFieldItemObject::kDecoyDummy)
        return found;
    const CUnitObject* unit = dynamic_cast<const CUnitObject*>(owner);
    if (unit == nullptr)
        return nullptr;
    // Slots in the row can be null, and a dummy that has already begun to end does not count.
    for (CFieldItemObject* dummy : unit->dummies)
        if (dummy != nullptr && dummy->alive && dummy->state == CFieldItemObject::kLying)
            return dummy;
    return nullptr;
}

void KillItemsOf(CNodeBase* root, CNodeBase* object)
{
    if (object == nullptr)
        return;
    // Dead items are not skipped: a hidden one still holds its owner and collector pointers, which
    // must be cleared too. Kill leaves the node linked, so the walk can go on.
    for (CNodeBase* node = root != nullptr ? root->firstChild : nullptr; node != nullptr; node = node->next) {
        CFieldItemObject* item = dynamic_cast<CFieldItemObject*>(node);
        if (item != nullptr && (item->parent == object || static_cast<CNodeBase*>(item->collector) == object))
            item->Kill();
    }
}

// Clears only `alive`; unlike Kill it keeps the owner and collector pointers.
CFieldItemObject* Hide(CNodeBase* root, uint32_t uniqueNumber)
{
    CFieldItemObject* item = Find(root, uniqueNumber);
    if (item != nullptr)
        item->alive = 0;
    return item;
}

// Sets only the state, so the effect comes on the item's next Tick. A dropped item without a
// collector ends there without a flight.
CFieldItemObject* Explode(CNodeBase* root, uint32_t uniqueNumber)
{
    CFieldItemObject* item = Find(root, uniqueNumber);
    if (item != nullptr)
        item->state = CFieldItemObject::kCollected;
    return item;
}

CFieldItemObject* AddDroppedItem(CNodeBase* root, const uint8_t* body, size_t length)
{
    FieldItemShowRecord record;
    if (root == nullptr || body == nullptr || length < sizeof record)
        return nullptr;
    std::memcpy(&record, body, sizeof record);
    // Find sees live items only, so a number that was hidden can be added again while its dead
    // node is still listed.
    if (Find(root, record.uniqueNumber) != nullptr)
        return nullptr;
    return static_cast<CFieldItemObject*>(root->AddChild(new CFieldItemObject(record)));
}

CFieldItemObject* AddFixerItem(CNodeBase* root, CObject3D* owner, const CObject3D* anchor, const uint8_t* body,
                               size_t length)
{
    FieldItemDropRecord record;
    if (root == nullptr || body == nullptr || length < sizeof record)
        return nullptr;
    std::memcpy(&record, body, sizeof record);
    if (Find(root, record.uniqueNumber) != nullptr)
        return nullptr;
    CFieldItemObject* fixer = static_cast<CFieldItemObject*>(root->AddChild(new CFieldItemObject(owner, anchor, record)));
    IUnitWorld* w = World();
    if (fixer != nullptr && w != nullptr && record.secondIndex == w->OwnClientIndex())
        if (const ItemInfo* info = w->FindItem(record.itemNumber))
            fixer->ApplyOwnBonus(*info);
    return fixer;
}

void RemoveFixerBonus(CNodeBase* root, uint32_t uniqueNumber)
{
    // The item may already be hidden in this frame: its bonus goes with the first message.
    for (CNodeBase* node = root != nullptr ? root->firstChild : nullptr; node != nullptr; node = node->next) {
        CFieldItemObject* item = dynamic_cast<CFieldItemObject*>(node);
        if (item != nullptr && item->uniqueNumber == uniqueNumber) {
            item->RemoveOwnBonus();
            return;
        }
    }
}

void PickUpNearbyItems(CNodeBase* root, float* timer)
{
    IUnitWorld* w = World();
    // Time beyond the interval is dropped, and the press is used up even if the list turns out
    // empty.
    if (timer == nullptr || *timer < kPickUpKeyInterval)
        return;
    *timer = 0.0f;
    std::vector<CFieldItemObject*> items;
    for (CNodeBase* node = root != nullptr ? root->firstChild : nullptr; node != nullptr; node = node->next)
        if (CFieldItemObject* item = dynamic_cast<CFieldItemObject*>(node))
            items.push_back(item);
    for (int draw = 0; draw < kPickUpDraws && !items.empty(); ++draw) {
        const size_t pick = static_cast<size_t>(CFieldItemObject::random()) % items.size();
        CFieldItemObject* item = items[pick];
        // Taken out of the copy, so the second draw cannot hit the same item.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(pick));
        // A draw that lands on a fixer or an unknown item is spent, not repeated, so one press
        // sends between zero and two requests.
        if (w == nullptr || item->objectType != CFieldItemObject::kDroppedItem || w->FindItem(item->itemNumber) == nullptr)
            continue;
        ItemGetItemBody body = {w->OwnClientIndex(), 0, item->uniqueNumber};
        w->SendField(T_FC_ITEM_GET_ITEM, &body, static_cast<int>(sizeof body));
    }
}

void RequestDeleteItemAt(CNodeBase* root, int x, int y)
{
    CFieldItemObject* item = FindAtScreen(root, x, y, kDeleteClickRadius);
    IUnitWorld* w = World();
    if (item == nullptr || w == nullptr)
        return;
    ItemDeleteAdminBody body = {};
    body.uniqueNumber = item->uniqueNumber;
    body.position[0] = ReportCoordinate(item->position.x);
    body.position[1] = ReportCoordinate(item->position.y);
    body.position[2] = ReportCoordinate(item->position.z);
    w->SendField(T_FC_ITEM_DELETE_ITEM_ADMIN, &body, static_cast<int>(sizeof body));
}

} // namespace FieldItems
