#pragma once
// The scene's field-item list (dropped items and fixers, newest first) and the questions
// and orders about it: find by number, by screen point or by owner, end, hide, explode,
// the pick-up key and the administrator's delete click. Portable: the scene's members
// call these with its `fieldItemRoot`; the application comes in through CUnitObject::world.
#include <cstddef>
#include <cstdint>

class CFieldItemObject;
class CNodeBase;
class CObject3D;

#pragma pack(push, 1)
// T_FC_ITEM_DELETE_ITEM_ADMIN.
struct ItemDeleteAdminBody {
    uint32_t uniqueNumber;
    int16_t position[3];
    uint8_t zero[2];
};
// T_FC_ITEM_GET_ITEM.
struct ItemGetItemBody {
    uint16_t clientIndex;
    uint16_t zero;
    uint32_t uniqueNumber;
};
#pragma pack(pop)
static_assert(sizeof(ItemDeleteAdminBody) == 12, "admin item deletion");
static_assert(sizeof(ItemGetItemBody) == 8, "pick-up request body");

namespace FieldItems {

// A coordinate as a 16-bit report value: truncated to 32 bits, the low 16 kept; a value
// that is not finite or lies outside 32 bits gives 0.
int16_t ReportCoordinate(float value);

// The first live item with that number; null when none.
CFieldItemObject* Find(CNodeBase* root, uint32_t uniqueNumber);
// The first live item whose screen position lies less than `radius` pixels from (x, y).
CFieldItemObject* FindAtScreen(CNodeBase* root, int x, int y, float radius);
// The first live item of that object type whose owner is `owner`. Decoy dummies (type 10)
// live in their owner's row, so for them the owner's first dummy answers when the list has
// none.
CFieldItemObject* FindOfOwner(CNodeBase* root, int objectType, CNodeBase* owner);
// Every item whose owner or collector is the object ends (and forgets it).
void KillItemsOf(CNodeBase* root, CNodeBase* object);
// The item of that number ends (Hide) or starts its end (Explode: state 7); null when none.
CFieldItemObject* Hide(CNodeBase* root, uint32_t uniqueNumber);
CFieldItemObject* Explode(CNodeBase* root, uint32_t uniqueNumber);

// T_FC_ITEM_SHOW_ITEM: a dropped item, unless one of that number is already there.
CFieldItemObject* AddDroppedItem(CNodeBase* root, const uint8_t* body, size_t length);
// T_FC_BATTLE_DROP_FIXER_OK: a fixer of `owner` starting at `anchor`, unless one of that
// number is there; when it belongs to the own character (the body's second index), the
// four options of its item are added to the own craft once.
CFieldItemObject* AddFixerItem(CNodeBase* root, CObject3D* owner, const CObject3D* anchor, const uint8_t* body,
                               size_t length);
// The own craft's bonus of that fixer is taken off (once).
void RemoveFixerBonus(CNodeBase* root, uint32_t uniqueNumber);

// The pick-up key: at most once a second (`timer` counts up, the scene adds the frame time),
// two random draws among the items, each a dropped item with a known record asked for.
void PickUpNearbyItems(CNodeBase* root, float* timer);
// The administrator's click: the item within 30 pixels of the point is deleted on the server.
void RequestDeleteItemAt(CNodeBase* root, int x, int y);

} // namespace FieldItems
