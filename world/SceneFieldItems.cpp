// The scene's field items: the dropped items and fixers under `fieldItemRoot`, added by the
// item and battle-object handlers, found by the units and the interface, and asked for by
// the pick-up key and the administrator's delete click. The rules live with the items.
#include "world/Scene.h"

#include "units/FieldItemList.h"
#include "units/FieldItemObject.h"
#include "world/Object3D.h"

void CScene::AddDroppedItem(const uint8_t* showItemBody, size_t length)
{
    FieldItems::AddDroppedItem(fieldItemRoot, showItemBody, length);
}

void CScene::AddFixerItem(CObject3D* owner, CObject3D* other, const uint8_t* dropFixerBody, size_t length)
{
    FieldItems::AddFixerItem(fieldItemRoot, owner, other, dropFixerBody, length);
}

void CScene::RemoveFixerBonus(uint32_t uniqueNumber) { FieldItems::RemoveFixerBonus(fieldItemRoot, uniqueNumber); }

CFieldItemObject* CScene::FindFieldItem(uint32_t uniqueNumber) { return FieldItems::Find(fieldItemRoot, uniqueNumber); }

CFieldItemObject* CScene::FindFieldItemAtScreen(int x, int y, float radius)
{
    return FieldItems::FindAtScreen(fieldItemRoot, x, y, radius);
}

CFieldItemObject* CScene::FindFieldItemOfOwner(int objectType, CNodeBase* owner)
{
    return FieldItems::FindOfOwner(fieldItemRoot, objectType, owner);
}

void CScene::KillFieldItemsOf(CNodeBase* object) { FieldItems::KillItemsOf(fieldItemRoot, object); }

CFieldItemObject* CScene::HideFieldItem(uint32_t uniqueNumber) { return FieldItems::Hide(fieldItemRoot, uniqueNumber); }

CFieldItemObject* CScene::ExplodeFieldItem(uint32_t uniqueNumber)
{
    return FieldItems::Explode(fieldItemRoot, uniqueNumber);
}

void CScene::PickUpNearbyItems() { FieldItems::PickUpNearbyItems(fieldItemRoot, &pickUpTimer); }

void CScene::RequestDeleteItemAt(int screenX, int screenY)
{
    FieldItems::RequestDeleteItemAt(fieldItemRoot, screenX, screenY);
}
