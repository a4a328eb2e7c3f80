// The flight HUD's overlays as the client binds them: the weapon gauges read the own
// craft's two weapons and draw their icons through an item icon cache over "weapon.tex";
// the damage numbers stand over the units of the scene; the damage handler queues them
// and the own craft's hits light the hit-direction arrows.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppUnitWorld.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/DamageNumbers.h"
#include "interface/HitDirectionArrows.h"
#include "interface/MainInterface.h"
#include "interface/WeaponGauge.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "windows/items/ItemIconCache.h"
#include "world/Scene.h"

namespace {

// The weapon of a gauge side as the gauge reads it; false while the craft has none.
bool ReadWeapon(const CPlayerShip* ship, int which, CWeaponGauge::Weapon* out)
{
    if (ship == nullptr)
        return false;
    CPlayerWeapon* weapon = which == CWeaponGauge::kPrimary ? ship->primaryWeapon : ship->secondaryWeapon;
    if (weapon == nullptr)
        return false;
    const ItemInfo* record = weapon->Record();
    out->recordKnown = record != nullptr;
    out->kind = record != nullptr ? record->kind : 0;
    out->count = weapon->item != nullptr ? weapon->item->count : 0;
    // The primary bar shows the fire left before the weapon overheats; the secondary bar
    // the time since the last shot against the time between shots.
    out->gauge = weapon->heat;
    out->full = weapon->OverheatTime();
    out->progress = weapon->reattack;
    out->interval = weapon->BurstInterval();
    out->overheated = weapon->overheated != 0;
    return true;
}

int FittedPicture(const CPlayerShip* ship, int position, uint32_t* picture)
{
    if (ship == nullptr || ship->itemStore == nullptr)
        return 0;
    CItemInstance* item = ship->itemStore->ItemAtPosition(position);
    if (item == nullptr)
        return 0;
    const ItemInfo* record = item->GetItemInfo();
    if (record == nullptr)
        return -1;
    *picture = record->modelNumber;
    return 1;
}

void BindWeaponGauge(CGameApp* app, CWeaponGauge* gauge)
{
    CWeaponGauge::Host& h = gauge->host;
    h.weapon = [app](int which, CWeaponGauge::Weapon* out) { return ReadWeapon(app->ship, which, out); };
    h.fittedPicture = [app](int position, uint32_t* picture) { return FittedPicture(app->ship, position, picture); };
    h.makeIcons = [](const char* archiveName) -> CNodeBase* {
        auto* cache = new CItemIconCache;
        cache->archiveName = archiveName;
        return cache;
    };
    h.hasIcon = [](CNodeBase* icons, const char* name) { return static_cast<CItemIconCache*>(icons)->Has(name); };
    h.drawIcon = [](CNodeBase* icons, const char* name, int x, int y) {
        auto* cache = static_cast<CItemIconCache*>(icons);
        cache->SetIcon(name, x, y, 1.0f);
        cache->Render();
    };
    CheckHooksBound(h.weapon, h.fittedPicture, h.makeIcons, h.hasIcon, h.drawIcon);
}

// A unit's screen point while it stands in front of the camera.
bool UnitOnScreen(CGameApp* app, uint16_t index, int* x, int* y)
{
    CPlayerShip* ship = app->ship;
    if (ship != nullptr && index == ship->clientIndex) {
        *x = ship->screenX, *y = ship->screenY;
        return ship->screenDepth > 0;
    }
    CNodeBase* unit = app->scene != nullptr ? app->scene->FindUnit(index) : nullptr;
    if (auto* character = dynamic_cast<COtherCharacter*>(unit)) {
        *x = int(character->screenX), *y = int(character->screenY);
        return character->onScreen > 0;
    }
    if (auto* monster = dynamic_cast<CMonsterUnit*>(unit)) {
        *x = int(monster->screenX), *y = int(monster->screenY);
        return monster->shown && monster->screenDepth > 0.0f;
    }
    return false;
}

} // namespace

void CGameApp::BindHudOverlays()
{
    g_bindWeaponGauge = [this](CWeaponGauge* gauge) { BindWeaponGauge(this, gauge); };
    g_bindDamageNumbers = [this](CDamageNumbers* numbers) {
        numbers->host.unitOnScreen = [this](uint16_t index, int* x, int* y) { return UnitOnScreen(this, index, x, y); };
        CheckHooksBound(numbers->host.unitOnScreen);
    };
}

void CGameAppOwnCraftHost::ReloadWeaponIcon(int which)
{
    if (g_pMainInterface != nullptr && g_pMainInterface->weaponGauge)
        g_pMainInterface->weaponGauge->LoadWeaponIcon(which);
}

void CGameAppHandlerHost::AddDamage(uint16_t clientIndex, uint16_t amount, uint8_t kind)
{
    if (g_pMainInterface != nullptr && g_pMainInterface->damageNumbers)
        g_pMainInterface->damageNumbers->AddDamage(clientIndex, amount, kind);
}

void CGameAppUnitWorld::FlashHitArrow(int arrow)
{
    if (g_pMainInterface != nullptr && g_pMainInterface->hitDirectionArrows)
        g_pMainInterface->hitDirectionArrows->Flash(arrow);
}
