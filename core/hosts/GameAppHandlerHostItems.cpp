// The handlers' host on battle objects and field items: the decoy dummies of the own craft
// and the other characters, the scene's field items and drop objects, the own craft's
// desired-parameter options and the item store.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "handlers/ItemWorldBodies.h"
#include "units/FieldDropObject.h"
#include "units/FieldItemObject.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <cstring>

namespace
{
// The own craft (its index) or another character in the scene; null otherwise.
CUnitObject* CraftOrCharacter(const CGameApp& app, uint16_t index)
{
    // The own craft is matched before the scene is looked at, so its index resolves with no scene
    // present and whatever number it has.
    if (app.ship != nullptr && app.ship->clientIndex == index)
        return app.ship;
    // Other characters are looked up only from 50 to 9999: 49 and 10000 return null without a
    // search. UnitExists applies no such range, so its true answer does not promise that a unit is
    // found here.
    if (app.scene == nullptr || index < 50 || index > 9999)
        return nullptr;
    auto found = app.scene->characters.find(index);
    return found != app.scene->characters.end() ? found->second : nullptr;
}

// The scene's drop object (a shown mine, object type 8) of that number.
CFieldDropObject* FindDropObject(const CGameApp& app, uint32_t unique)
{
    if (app.scene == nullptr || app.scene->shotRoot == nullptr)
        return nullptr;
    // The root's children are of mixed kinds, hence the type test on each; the cast then yields
    // null for a type 8 node of another class.
    for (CNodeBase* node = app.scene->shotRoot->firstChild; node != nullptr; node = node->next) {
        CFieldDropObject* drop = node->objectType == 8 ? dynamic_cast<CFieldDropObject*>(node) : nullptr;
        // RemoveDropObject leaves its node linked and only marks it dead, so dead nodes met on
        // this walk have to be passed over.
        if (drop != nullptr && drop->alive && drop->uniqueNumber == unique)
            return drop;
    }
    return nullptr;
}
}  // namespace

bool CGameAppHandlerHost::UnitExists(uint16_t index) const
{
    return m_app.scene != nullptr && m_app.scene->FindUnit(index) != nullptr;
}

// False means that neither the own craft nor a character has this index; what AddDummy made of the
// body is not reported.
bool CGameAppHandlerHost::AddUnitDummy(uint16_t index, const uint8_t* body, int length)
{
    CUnitObject* unit = CraftOrCharacter(m_app, index);
    if (unit == nullptr)
        return false;
    unit->AddDummy(body, length);
    return true;
}

bool CGameAppHandlerHost::RemoveUnitDummy(uint16_t index, uint32_t dummyIndex)
{
    CUnitObject* unit = CraftOrCharacter(m_app, index);
    if (unit == nullptr)
        return false;
    unit->RemoveDummy(dummyIndex);
    return true;
}

// Zero stands both for a unit without dummies and for an index that finds no unit, so a caller
// that must tell them apart has to check the unit separately.
int CGameAppHandlerHost::UnitDummyCount(uint16_t index) const
{
    const CUnitObject* unit = CraftOrCharacter(m_app, index);
    return unit != nullptr ? unit->DummyCount() : 0;
}

bool CGameAppHandlerHost::HasFieldItem(uint32_t unique) const
{
    return m_app.scene != nullptr && m_app.scene->FindFieldItem(unique) != nullptr;
}

void CGameAppHandlerHost::AddDroppedItem(const uint8_t* body, int length)
{
    // The sign is tested before the cast: a length of -1 would turn into a huge size_t.
    if (m_app.scene != nullptr && length > 0)
        m_app.scene->AddDroppedItem(body, size_t(length));
}

void CGameAppHandlerHost::AddFixerItem(uint16_t ownerIndex, uint16_t anchorIndex, const uint8_t* body, int length)
{
    if (m_app.scene == nullptr || length <= 0)
        return;
    // A dynamic_cast of null gives null, so the one test below covers both a unit that is absent
    // and one that is not a CObject3D.
    CObject3D* owner = dynamic_cast<CObject3D*>(m_app.scene->FindUnit(ownerIndex));
    CObject3D* anchor = dynamic_cast<CObject3D*>(m_app.scene->FindUnit(anchorIndex));
    if (owner != nullptr && anchor != nullptr)
        m_app.scene->AddFixerItem(owner, anchor, body, size_t(length));
}

void CGameAppHandlerHost::HideFieldItem(uint32_t unique)
{
    if (m_app.scene != nullptr)
        m_app.scene->HideFieldItem(unique);
}

void CGameAppHandlerHost::ExplodeFieldItem(uint32_t unique)
{
    if (m_app.scene != nullptr)
        m_app.scene->ExplodeFieldItem(unique);
}

void CGameAppHandlerHost::RemoveFixerBonus(uint32_t unique)
{
    if (m_app.scene != nullptr)
        m_app.scene->RemoveFixerBonus(unique);
}

// The own craft collects under its own index; another character only while it is in the scene.
bool CGameAppHandlerHost::HandFieldItemTo(uint32_t unique, uint16_t picker)
{
    CFieldItemObject* item = m_app.scene != nullptr ? m_app.scene->FindFieldItem(unique) : nullptr;
    // 0xFFFF lies above the character range, so only an own craft carrying that very index could
    // match it; this test rules that out too.
    if (item == nullptr || picker == 0xFFFF)
        return false;
    CUnitObject* collector = CraftOrCharacter(m_app, picker);
    if (collector == nullptr)
        return false;
    // State and collector change together and only after both lookups succeeded, so a call that
    // answers false leaves the item as it was.
    item->state = CFieldItemObject::kCollected;
    item->collector = collector;
    return true;
}

void CGameAppHandlerHost::AddShownDropObject(const uint8_t* body, int length)
{
    // The bytes are copied into a local record, so the body needs no alignment. A body longer than
    // the record is accepted and its tail ignored. The size is cast to int to keep the comparison
    // signed; otherwise a negative length would pass as a very large one.
    FieldItemShowRecord record;
    if (m_app.scene == nullptr || m_app.scene->shotRoot == nullptr || body == nullptr ||
        length < int(sizeof record))
        return;
    std::memcpy(&record, body, sizeof record);
    // A number already shown by a live object is ignored, which keeps live numbers unique among
    // the objects added here; a number whose object was removed can be shown again.
    if (FindDropObject(m_app, record.uniqueNumber) != nullptr)
        return;
    const Vec3 at(float(record.position[0]), float(record.position[1]), float(record.position[2]));
    // The new object hangs under the shot root and no pointer to it is kept here; later calls find
    // it again by number through FindDropObject.
    m_app.scene->shotRoot->AddChild(
        new CFieldDropObject(record.uniqueNumber, record.itemNumber, at, m_units.Context().maps));
}

void CGameAppHandlerHost::RemoveDropObject(uint32_t unique)
{
    // Removal only marks the object and does not unlink or delete it, so a walk over the root's
    // children that is under way stays valid. An unknown number changes nothing.
    if (CFieldDropObject* drop = FindDropObject(m_app, unique)) {
        drop->alive = 0;
        drop->uniqueNumber = 0xFFFFFFFF;
    }
}

const ItemInfo* CGameAppHandlerHost::ItemRecord(uint32_t number)
{
    return m_app.infoCache != nullptr ? m_app.infoCache->GetItemInfo(number) : nullptr;
}

void CGameAppHandlerHost::AddStoreItem(const uint8_t* record, int length)
{
    if (m_app.ship != nullptr && m_app.ship->itemStore != nullptr && record != nullptr && length > 0)
        m_app.ship->itemStore->Add(record, 0);
}

void CGameAppHandlerHost::SetUnitMountCondition(uint16_t index, uint32_t low, uint32_t high, int first)
{
    if (CUnitObject* unit = CraftOrCharacter(m_app, index))
        unit->SetMountCondition(low, high, first);
}

void CGameAppHandlerHost::SetOtherShieldFlag(uint16_t index, int on)
{
    // The lookup can also return the own craft, so it is excluded by pointer; its shield flag is
    // not changed here.
    CUnitObject* unit = CraftOrCharacter(m_app, index);
    if (unit != nullptr && unit != m_app.ship)
        unit->shieldUp = on;
}

void CGameAppHandlerHost::AddOwnDesiredParameter(uint8_t code, float value)
{
    // The craft is given its own paramFactor, the same member that RemoveOwnDesiredParameter
    // names, so adding and removing work on the same factors.
    if (m_app.ship != nullptr)
        m_app.ship->AddDesiredParameter(m_app.ship->paramFactor, code, value);
}

void CGameAppHandlerHost::RemoveOwnDesiredParameter(uint8_t code, float value)
{
    if (m_app.ship != nullptr)
        m_app.ship->RemoveDesiredParameter(m_app.ship->paramFactor, code, value);
}

// The secondary weapon is the item worn at its equipment position.
bool CGameAppHandlerHost::OwnHasSecondaryWeapon() const
{
    // The tests run left to right, so the store is asked only once craft and store are known to
    // exist; a missing one answers false, like an empty position.
    return m_app.ship != nullptr && m_app.ship->itemStore != nullptr &&
           m_app.ship->itemStore->ItemAtPosition(kPositionSecondaryWeapon) != nullptr;
}
