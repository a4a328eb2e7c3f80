#include "units/PlayerShip.h"

#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ServerTimerList.h"
#include "world/BodyConditionEffectSet.h"
#include "world/Object3D.h"

#include <cstring>

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    objectType = 1;
    g_pPlayerShip = this;
    unitType = 1;

    // Start pose: position (150, 30, 150) facing +z.
    position[0] = 150.0f;
    position[1] = 30.0f;
    position[2] = 150.0f;

    std::memset(&character, 0, sizeof character);
    worldUp = Vec3(0, 0, 0);

    boosterHold = -1;
    previousPosition = Vec3(-1, -1, -1);
    objectCollisionOn = 1;
    throttleMode = 0;
    ApplyEngineItem(static_cast<const ItemInfo*>(nullptr), 0);

    boosterRearmed = 1;
    boosterReady = 1;
    boosterCapacity = 1.0f;
    keyRepeatTimer = 0.2f;
    turnSpeed = 0.5f;
    takeoffLock = 2.0f;
    weaponTickOn = 1;
    UpdateDamageLevel();

    previewYaw = -0.65f;
    previewPitch = -0.55f;
    CreateTimers();
}

CPlayerShip::~CPlayerShip()
{
    for (SavedWeaponTimer* record : savedWeaponTimers)
        delete record;
    savedWeaponTimers.clear();
    FreeEffectSet(modelEffects);
    // The stand-in object that owns the craft's skill effects outlives the craft's list.
    if (CObject3D* owner = skillEffects->owner; owner != nullptr && owner->skillEffects == skillEffects.get())
        owner->skillEffects = nullptr;
    DestroyOwnedParts();
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
}

CNodeBase* (*CPlayerShip::makeNameTag)(const char* text) = nullptr;

void CPlayerShip::SetNameText(const char* name)
{
    if (makeNameTag == nullptr)
        return;
    while (nameTagRoot.firstChild != nullptr)
        nameTagRoot.RemoveChild(nameTagRoot.firstChild);
    char bounded[sizeof character.name + 1] = {};
    if (name != nullptr)
        std::memcpy(bounded, name, strnlen(name, sizeof character.name));
    if (CNodeBase* tag = makeNameTag(bounded))
        nameTagRoot.AddChild(tag);
}

int32_t CPlayerShip::RestoreDeviceObjects()
{
    balloonRoot.RestoreDeviceObjects();
    nameTagRoot.RestoreDeviceObjects();
    skillEffects->RestoreDeviceObjects();
    return CLifecycleNode::RestoreDeviceObjects();
}

int32_t CPlayerShip::InvalidateDeviceObjects()
{
    balloonRoot.InvalidateDeviceObjects();
    nameTagRoot.InvalidateDeviceObjects();
    skillEffects->InvalidateDeviceObjects();
    return CLifecycleNode::InvalidateDeviceObjects();
}

int32_t CPlayerShip::DeleteDeviceObjects()
{
    for (CNodeBase* root : {&balloonRoot, &nameTagRoot}) {
        root->DeleteDeviceObjects();
        while (root->firstChild != nullptr)
            root->RemoveChild(root->firstChild);
    }
    FreeEffectSet(modelEffects);
    skillEffects->DeleteDeviceObjects();
    ClearEffectSlots();
    return CLifecycleNode::DeleteDeviceObjects();
}

int32_t CPlayerShip::InitDeviceObjects()
{
    if (nameTagRoot.firstChild == nullptr)
        SetNameText(character.name);
    if (!itemStore && itemStoreHost != nullptr)
        itemStore.reset(new CItemStore(*itemStoreHost));
    CreateFormation();
    skillEffects->InitDeviceObjects();
    return CLifecycleNode::InitDeviceObjects();
}

const ItemInfo* CPlayerShip::EquippedRecord(int position)
{
    if (itemStore) {
        CItemInstance* item = itemStore->ItemAtPosition(position);
        return item != nullptr ? item->GetRealInfo() : nullptr;
    }
    return host != nullptr ? host->EquippedItem(position) : nullptr;
}

uint32_t CPlayerShip::EquippedNumber(int position)
{
    if (itemStore) {
        CItemInstance* item = itemStore->ItemAtPosition(position);
        return item != nullptr ? item->itemNumber : 0;
    }
    return host != nullptr ? host->EquippedItemNumber(position) : 0;
}

uint32_t CPlayerShip::ArmourColourWord()
{
    if (itemStore) {
        CItemInstance* armour = itemStore->ItemAtPosition(kEquipArmour);
        return armour != nullptr ? armour->colourItemNumber : 0;
    }
    return host != nullptr ? host->ArmourColourWord() : 0;
}

Mat4 CPlayerShip::WorldMatrix() const
{
    Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = worldMatrix[i];
    return m;
}

void CPlayerShip::SetWorldMatrix(const Mat4& m)
{
    for (int i = 0; i < 16; ++i)
        worldMatrix[i] = m.m[i / 4][i % 4];
}
