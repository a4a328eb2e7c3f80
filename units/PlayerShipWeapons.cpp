// The craft's side of its weapons: the weapon objects the item store makes and deletes,
// their frame step with the fire inputs, the mounts that show them, their saved timers,
// the reload answers and the own attack answers that show the secondary weapon's fire.
#include "units/PlayerShip.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "units/PlayerWeapon.h"

#include <cstring>

namespace {

constexpr int kSoundSecondaryReloaded = 9;

void ClearSlot(AttackSlot& slot)
{
    std::memset(&slot, 0, sizeof slot);
}

} // namespace

bool CPlayerShip::FireGateOpen()
{
    if (moveState != 0 || throttleMode == -1 || rollActive || manualStop || stopRelease)
        return false;
    return host == nullptr || !host->InterfaceHoldsKeyboard();
}

void CPlayerShip::TickWeapons(float dt)
{
    const bool textEntry = host != nullptr && host->TextEntryActive();
    const bool open = FireGateOpen() && !textEntry && !warpPathArmed;
    if (primaryWeapon != nullptr)
        primaryWeapon->Tick(dt, open ? primaryTrigger : 0);
    if (secondaryWeapon != nullptr)
        secondaryWeapon->Tick(dt, open ? secondaryTrigger : 0);
}

void CPlayerShip::SetFireInput(int secondary, int held)
{
    if (host != nullptr && host->TextEntryActive())
        return;
    if (!secondary) {
        if (held) {
            if (FireGateOpen())
                primaryTrigger = 1;
            return;
        }
        primaryTrigger = 0;
        primaryAttack.targetIndex = 0;
        primaryAttack.fieldItemNumber = 0;
        leftButtonReleased = 1;
        return;
    }
    // The secondary input is taken whatever the gate says; the weapon's tick decides.
    secondaryTrigger = held ? 1 : 0;
    if (!held) {
        secondaryAttack.targetIndex = 0;
        secondaryAttack.fieldItemNumber = 0;
    }
}

void CPlayerShip::StartAttack(AttackSlot* slot, int start, const ItemInfo*)
{
    if (slot == nullptr)
        return;
    const uint8_t number = slot->weaponSlot;
    if (number >= 1 && number <= 100 && primaryWeapon != nullptr)
        CUnitObject::StartAttack(&primaryAttack, start, primaryWeapon->Record());
    else if (number >= 101 && number <= 200 && secondaryWeapon != nullptr)
        CUnitObject::StartAttack(&secondaryAttack, start, secondaryWeapon->Record());
}

// A single shot of the twin barrels: the burst it belongs to ends with it and the next
// one waits its full re-attack time.
void CPlayerShip::EndOwnPrimaryBurst()
{
    if (primaryWeapon == nullptr)
        return;
    primaryWeapon->reattack = 0.0f;
    primaryWeapon->burstLeft = 0;
}

bool CPlayerShip::OwnSecondaryRoundsOut() const
{
    return secondaryWeapon != nullptr && secondaryWeapon->item != nullptr && secondaryWeapon->item->count < 1;
}

// A shield or decoy rests lit (0x8) while it is switched on, else plain (0x2); dummies and
// fixers keep what their mounting gave them.
uint32_t CPlayerShip::SecondaryRestingMask(uint8_t kind) const
{
    if (kind != 12 && kind != 15)
        return 0;
    return secondaryWeapon != nullptr && secondaryWeapon->on != 0 ? 0x8u : 0x2u;
}

void CPlayerShip::MountWeapon(int secondary, CItemInstance* item, float overheatTime, bool restoreSaved)
{
    CPlayerWeapon*& weapon = secondary ? secondaryWeapon : primaryWeapon;
    delete weapon;
    weapon = nullptr;
    if (item == nullptr)
        return;
    float heat = overheatTime;
    int32_t overheated = 0;
    if (restoreSaved) {
        const uint32_t low = static_cast<uint32_t>(item->uniqueNumber);
        const uint32_t high = static_cast<uint32_t>(item->uniqueNumber >> 32);
        if (const SavedWeaponTimer* saved = FindSavedWeaponTimers(low, high)) {
            heat = saved->heat;
            overheated = saved->overheated;
        }
    }
    weapon = new CPlayerWeapon(this, item, &paramFactor, heat, overheated);
    AttackSlot& slot = secondary ? secondaryAttack : primaryAttack;
    ClearSlot(slot);
    if (const ItemInfo* record = item->GetRealInfo())
        slot.multiLeft = MultiShotCountOf(*record, paramFactor);
}

void CPlayerShip::DeleteWeapon(int secondary)
{
    CPlayerWeapon*& weapon = secondary ? secondaryWeapon : primaryWeapon;
    delete weapon;
    weapon = nullptr;
    ClearSlot(secondary ? secondaryAttack : primaryAttack);
}

void CPlayerShip::SaveWeaponTimers(int which)
{
    CPlayerWeapon* weapon = which ? secondaryWeapon : primaryWeapon;
    if (weapon == nullptr || weapon->item == nullptr)
        return;
    WeaponTimerSource source;
    source.uniqueNumber = weapon->item->uniqueNumber;
    source.record = weapon->Record();
    source.factor = paramFactor;
    source.heat = weapon->heat;
    source.overheated = weapon->overheated;
    SaveWeaponTimers(source);
}

void CPlayerShip::OnPrimaryReloaded(const uint8_t* body, size_t length)
{
    if (primaryWeapon != nullptr)
        primaryWeapon->OnReloaded(body, length);
}

void CPlayerShip::OnSecondaryReloaded(const uint8_t* body, size_t length)
{
    if (secondaryWeapon == nullptr)
        return;
    if (host != nullptr) {
        const Vec3 at = Pos();
        host->PlaySound(kSoundSecondaryReloaded, &at);
    }
    secondaryWeapon->OnReloaded(body, length);
}

// A changed weapon leaves its mounts and is mounted again (none left ends the step); an
// empty weapon shows so on its mounts. The cockpit's slots go with the old mounts' meshes.
void CPlayerShip::RefreshWeaponMount(int which, int changed)
{
    ClearEffectSlots();
    CPlayerWeapon* weapon = which == 0 ? primaryWeapon : secondaryWeapon;
    if (changed) {
        if (host != nullptr)
            host->ReloadWeaponIcon(which == 0 ? 1 : 2);
        if (which == 0) {
            RemoveMount(kMountPrimary);
            RemoveMount(kMountPrimaryExtra);
            MountPrimaryWeapon(EquippedRecord(kEquipPrimary));
        } else {
            RemoveMount(kMountSecondary);
            RemoveMount(kMountSecondaryExtra);
            MountSecondaryWeapon(EquippedRecord(kEquipSecondary));
        }
    }
    if (weapon == nullptr || weapon->item == nullptr || weapon->item->count >= 1)
        return;
    if (which == 0) {
        if (weapon->Kind() < 8)
            FlashPrimaryMounts(0x10, 0);
    } else {
        SetMountCondition(0x10, 0, 1);
        SetMountCondition(0x10, 0, 0);
    }
}
