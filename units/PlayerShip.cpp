#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"

#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerWeapon.h"
#include "gamedata/ServerTimerList.h"
#include "units/SkillManager.h"
#include "world/BodyConditionEffectSet.h"
#include "world/LifecycleTrace.h"
#include "world/Object3D.h"
#include "world/SkillEffectList.h"

#include <cstring>

CPlayerShip* g_pPlayerShip = nullptr;

namespace {
// The craft's device steps and its life appear in the lifecycle trace under its class name.
void TraceShip(const char* step) { TraceLifecycle("CPlayerShip", step); }
}  // namespace

CPlayerShip::CPlayerShip()
{
    TraceShip("construct");
    objectType = 1;
    g_pPlayerShip = this;
    unitType = 1;
    // The craft draws its ground shadow through its host (the unit mesh cache's quad of the
    // craft's model), not through the unit base's child quad.
    if (shadowQuad != nullptr) {
        RemoveChild(shadowQuad);
        shadowQuad = nullptr;
    }

    // Start pose: position (150, 30, 150) facing +z.
    position = Vec3(150.0f, 30.0f, 150.0f);
    direction = Vec3(0.0f, 0.0f, 1.0f);
    up = Vec3(0.0f, 1.0f, 0.0f);
    side = Vec3(1.0f, 0.0f, 0.0f);

    std::memset(&character, 0, sizeof character);
    worldUp = Vec3(0, 0, 0);

    boosterHold = -1;
    previousPosition = Vec3(-1, -1, -1);
    objectCollisionOn = 1;
    throttleMode = 0;
    ApplyEngineItem(static_cast<const ItemInfo*>(nullptr), 0);

    ResetRoll();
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
    // The skills go first: they reach the craft's weapons and words.
    skills = nullptr;
    ownedSkills.reset();
    for (SavedWeaponTimer* record : savedWeaponTimers)
        delete record;
    savedWeaponTimers.clear();
    // The tracks are the craft's own.
    delete pathTrack;
    pathTrack = nullptr;
    delete cameraTrack;
    cameraTrack = nullptr;
    // The mounts live in the effect list: they end with the craft.
    RemoveAllMounts();
    // The stand-in object that shares the craft's skill list outlives the craft.
    if (skillEffects != nullptr) {
        if (CObject3D* owner = skillEffects->owner; owner != nullptr && owner != this && owner->skillEffects == skillEffects)
            owner->skillEffects = nullptr;
    }
    // The weapons go before the item store whose items they keep.
    delete primaryWeapon;
    delete secondaryWeapon;
    primaryWeapon = secondaryWeapon = nullptr;
    DestroyOwnedParts();
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
    TraceShip("destroy");
}

CHook<CNodeBase*(const char* text)> CPlayerShip::makeNameTag{"PlayerShip.makeNameTag"};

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
    TraceShip("RestoreDeviceObjects");
    balloonRoot.RestoreDeviceObjects();
    nameTagRoot.RestoreDeviceObjects();
    return CUnitObject::RestoreDeviceObjects();
}

int32_t CPlayerShip::InvalidateDeviceObjects()
{
    TraceShip("InvalidateDeviceObjects");
    balloonRoot.InvalidateDeviceObjects();
    nameTagRoot.InvalidateDeviceObjects();
    return CUnitObject::InvalidateDeviceObjects();
}

// The model's set and the mounts go with the device objects; the next equipment refresh
// makes them again (the model is loaded anew: its number is forgotten too).
int32_t CPlayerShip::DeleteDeviceObjects()
{
    TraceShip("DeleteDeviceObjects");
    for (CNodeBase* root : {&balloonRoot, &nameTagRoot}) {
        root->DeleteDeviceObjects();
        while (root->firstChild != nullptr)
            root->RemoveChild(root->firstChild);
    }
    FreeEffectSet(effectSet);
    CUnitObject::modelNumber = 0;
    RemoveAllMounts();
    ClearEffectSlots();
    if (invenTexture != nullptr && host != nullptr)
        host->ReleaseTexture(invenTexture);
    invenTexture = nullptr;
    return CUnitObject::DeleteDeviceObjects();
}

int32_t CPlayerShip::InitDeviceObjects()
{
    TraceShip("InitDeviceObjects");
    if (nameTagRoot.firstChild == nullptr)
        SetNameText(character.name);
    if (!itemStore && itemStoreHost != nullptr)
        itemStore.reset(new CItemStore(*itemStoreHost));
    CreateFormation();
    CreateSkills();
    // The inventory's picture of the select archive; the craft works on without it.
    if (invenTexture == nullptr && host != nullptr)
        invenTexture = host->LoadSelectTexture("inven");
    return CUnitObject::InitDeviceObjects();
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

Mat4 CPlayerShip::WorldMatrix() const { return worldMatrix; }

void CPlayerShip::SetWorldMatrix(const Mat4& m) { worldMatrix = m; }
