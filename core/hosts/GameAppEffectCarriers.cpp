#include "core/hosts/GameAppEffectCarriers.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "units/FieldItemObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/EffectBearingObject.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/SkillEffectList.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <cstring>

namespace gameapp {

namespace {

Vec3 ToVec3(const D3DXVECTOR3& v) { return Vec3(v.x, v.y, v.z); }

// The scene's visible map objects, then the terrain map's event objects.
void WalkMapObjectEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr)
        return;
    for (CMapObject* object : scene->visibleObjects)
        if (object != nullptr && object->effectSet != nullptr)
            manager->VisitMapObjectSet(object->effectSet, ToVec3(object->position),
                                       CMapObjectMeshCache::MeshRadius(object->mesh), scene->viewDistance, lateWalk);
    if (scene->terrain == nullptr || scene->terrain->eventList == nullptr)
        return;
    for (CNodeBase* node = scene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = dynamic_cast<CMapObject*>(node);
        if (object != nullptr && object->effectSet != nullptr)
            manager->VisitEventObjectSet(object->effectSet, ToVec3(object->position),
                                         CMapObjectMeshCache::MeshRadius(object->mesh), lateWalk);
    }
}

// The own craft's sets; on foot, the walking avatar's model set and its click marker instead.
void WalkOwnCraftEffects(CEffectManager* manager, int lateWalk)
{
    if (manager != nullptr && g_pGameApp != nullptr && g_pGameApp->characterMode && g_pPlayerAvatar != nullptr) {
        if (g_pPlayerAvatar->visible)
            manager->VisitUnitSets(g_pPlayerAvatar->bodyEffects, nullptr, 255, lateWalk);
        manager->VisitUnitSets(g_pPlayerAvatar->markerEffects, nullptr, 255, lateWalk);
    }
    if (manager == nullptr || g_pPlayerShip == nullptr || ownCraftEffectSets == nullptr)
        return;
    manager->VisitOwnCraftSets(ownCraftEffectSets(), lateWalk);
}

void WalkSunEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr || scene->sun == nullptr)
        return;
    const uint16_t map = g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
    manager->VisitSunSet(scene->sun->effectSet, scene->weather, MapHasSun(map, GameMaps()) != 0, lateWalk);
}

// The scene's shots: every shot's set, except the impact of an own shot while the own
// craft looks through its turret (a turret kind in the mounted weapon mode), whose burst
// would fill the view.
void WalkShotEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr || scene->shotRoot == nullptr)
        return;
    const CPlayerShip* own = g_pPlayerShip;
    const bool turretView = own != nullptr && (own->unitKind & 0x0F00) != 0 && own->weaponMode == 2;
    for (CNodeBase* node = scene->shotRoot->firstChild; node != nullptr; node = node->next) {
        const CEffectBearingObject* shot = dynamic_cast<const CEffectBearingObject*>(node);
        if (shot == nullptr || shot->effectSet == nullptr || !node->alive)
            continue;
        const bool ownShot = own != nullptr && shot->owner == static_cast<const CObject3D*>(own);
        if (ownShot && turretView && (shot->effectSet->mask & 0x80000) != 0)
            continue;
        manager->VisitCarrierSet(shot->effectSet, lateWalk);
    }
}

// One field item's set while it is on screen.
void VisitFieldItem(CEffectManager* manager, CFieldItemObject* item, int lateWalk)
{
    if (item != nullptr && item->alive && item->onScreen && item->effectSet != nullptr)
        manager->VisitCarrierSet(item->effectSet, lateWalk);
}

// The scene's field items (dropped items and fixers) and the decoy dummies, which live in
// the rows of the own craft and of the flying characters; the late walk then draws the
// dropped items' name balloons over the world.
void WalkFieldItemEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr)
        return;
    for (CNodeBase* node = scene->fieldItemRoot != nullptr ? scene->fieldItemRoot->firstChild : nullptr;
         node != nullptr; node = node->next)
        VisitFieldItem(manager, dynamic_cast<CFieldItemObject*>(node), lateWalk);
    if (g_pPlayerShip != nullptr && !(g_pGameApp != nullptr && g_pGameApp->characterMode))
        for (CFieldItemObject* dummy : g_pPlayerShip->dummies)
            VisitFieldItem(manager, dummy, lateWalk);
    for (COtherCharacter* character : scene->characterListA)
        if (character != nullptr && character->alive && !character->characterMode)
            for (CFieldItemObject* dummy : character->dummies)
                VisitFieldItem(manager, dummy, lateWalk);
    if (!lateWalk || scene->fieldItemRoot == nullptr || g_pD3DDevice == nullptr)
        return;
    // The balloons' text is drawn over everything, as the units' name tags are.
    DWORD depth = TRUE;
    g_pD3DDevice->GetRenderState(D3DRS_ZENABLE, &depth);
    g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    for (CNodeBase* node = scene->fieldItemRoot->firstChild; node != nullptr; node = node->next)
        if (CFieldItemObject* item = dynamic_cast<CFieldItemObject*>(node))
            item->DrawNameBalloon();
    g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, depth);
}

OwnCraftEffectSets OwnCraftDefaults()
{
    OwnCraftEffectSets sets;
    if (g_pPlayerShip != nullptr) {
        sets.body = g_pPlayerShip->effectSet;
        sets.alpha = g_pPlayerShip->opacity;
        // The craft's weapons show through their mount objects, which the effect root's walk
        // draws: the weapon objects themselves carry no set of their own.
        sets.skills = g_pPlayerShip->skillEffects;
    }
    sets.characterMode = g_pGameApp != nullptr && g_pGameApp->characterMode != FALSE;
    return sets;
}

bool IsOwnCraft(const CObject3D* unit)
{
    return unit != nullptr && unit == g_effectContext.ownCraft;
}

bool LockOnTarget(Vec3* position)
{
    if (g_pPlayerShip == nullptr || g_pPlayerShip->lockOnTarget == nullptr)
        return false;
    const CObject3D* target = dynamic_cast<const CObject3D*>(static_cast<CNodeBase*>(g_pPlayerShip->lockOnTarget));
    if (target == nullptr)
        return false;
    *position = target->position;
    return true;
}

uint32_t UnitKindOf(const CObject3D* unit)
{
    if (const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit))
        return character->info.unitKind;
    if (IsOwnCraft(unit) && g_pPlayerShip != nullptr)
        return g_pPlayerShip->unitKind;
    return 0;
}

int32_t ItemKindOf(int32_t itemNumber)
{
    if (g_pInfoCache == nullptr || itemNumber <= 0)
        return -1;
    const ItemInfo* record = g_pInfoCache->GetItemInfo(static_cast<uint32_t>(itemNumber));
    return record != nullptr ? record->kind : -1;
}

bool OwnItemAt(int32_t position)
{
    return g_pPlayerShip != nullptr && g_pPlayerShip->itemStore != nullptr &&
           g_pPlayerShip->itemStore->ItemAtPosition(position) != nullptr;
}

int32_t UnitAlpha(const CObject3D* unit)
{
    if (const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit))
        return character->opacity;
    if (const CMonsterUnit* monster = dynamic_cast<const CMonsterUnit*>(unit))
        return monster->opacity;
    if (IsOwnCraft(unit) && g_pPlayerShip != nullptr)
        return g_pPlayerShip->opacity;
    return 255;
}

// The items another character shows on its mounts, in the order of the own craft's rule:
// its engine (mount 7), its radar (mount 4, whose effect is the item's + 500000) and the
// gear of position 7 (mount 6); the item record's model number is the mount's effect.
int32_t ShownItemEffect(const CObject3D* unit, int which)
{
    static const int kWords[3] = {kRenderEngine, kRenderRadar, kRenderPos7};
    const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit);
    if (character == nullptr || which < 0 || which > 2 || g_pInfoCache == nullptr)
        return 0;
    const uint32_t item = character->info.render[kWords[which]];
    const ItemInfo* record = item != 0 ? g_pInfoCache->GetItemInfo(item) : nullptr;
    return record != nullptr ? static_cast<int32_t>(record->modelNumber) : 0;
}

bool UnitShown(const CObject3D* unit)
{
    if (const CMonsterUnit* monster = dynamic_cast<const CMonsterUnit*>(unit))
        return monster->shown != 0;
    if (const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit))
        return character->shown != 0;
    return true;
}

bool InCharacterMode() { return g_pGameApp != nullptr && g_pGameApp->characterMode != FALSE; }

bool CockpitOverlayShown() { return g_pPlayerShip != nullptr && g_pPlayerShip->cockpitOverlay != 0; }

void AddCockpitSlot(int index, CMeshObject* mesh)
{
    if (g_pPlayerShip != nullptr)
        g_pPlayerShip->AddEffectSlot(index, mesh);
}

bool CockpitMatrix(D3DXMATRIX* matrix)
{
    if (g_pPlayerShip == nullptr)
        return false;
    static_assert(sizeof(D3DXMATRIX) == sizeof(Mat4), "both are 16 floats, rows first");
    std::memcpy(static_cast<void*>(matrix), &g_pPlayerShip->cockpitMatrix, sizeof(D3DXMATRIX));
    return true;
}

}  // namespace

OwnCraftEffectSets (*ownCraftEffectSets)() = &OwnCraftDefaults;

void BindCockpitHooks(IEffectDevice* device)
{
    CD3DEffectDevice* d3d = dynamic_cast<CD3DEffectDevice*>(device);
    if (d3d == nullptr)
        return;
    d3d->cockpit.characterMode = &InCharacterMode;
    d3d->cockpit.overlayShown = &CockpitOverlayShown;
    d3d->cockpit.addEffectSlot = &AddCockpitSlot;
    d3d->cockpit.cockpitMatrix = &CockpitMatrix;
    d3d->checkSphere = &EffectSphereInViewFrustum;
    const CD3DEffectDevice::CockpitHooks& cockpit = d3d->cockpit;
    CheckHooksBound(cockpit.characterMode, cockpit.overlayShown, cockpit.addEffectSlot, cockpit.cockpitMatrix,
                    d3d->translucentStates, d3d->mapObjectRay, d3d->checkSphere);
}

void RegisterEffectCarriers(CEffectManager* manager, CEffectManager::CarrierWalk unitWalk)
{
    if (manager == nullptr)
        return;
    manager->carrierWalks.push_back(&WalkMapObjectEffects);
    manager->carrierWalks.push_back(&WalkOwnCraftEffects);
    if (unitWalk != nullptr)
        manager->carrierWalks.push_back(unitWalk);
    manager->carrierWalks.push_back(&WalkShotEffects);
    manager->carrierWalks.push_back(&WalkFieldItemEffects);
    manager->carrierWalks.push_back(&WalkSunEffects);
}

void BindEffectHooks()
{
    EffectWorldHooks& hooks = g_effectContext.hooks;
    hooks.lockOnTarget = &LockOnTarget;
    hooks.unitKindOf = &UnitKindOf;
    hooks.itemKindOf = &ItemKindOf;
    hooks.ownItemAt = &OwnItemAt;
    hooks.unitAlpha = &UnitAlpha;
    hooks.unitShown = &UnitShown;
    hooks.shownItemEffect = &ShownItemEffect;
    hooks.groundBelow = &EffectGroundOnTerrain;
    // The character-mode and influence answers come from the unit world's binding, which
    // runs first.
    CheckHooksBound(hooks.lockOnTarget, hooks.unitKindOf, hooks.itemKindOf, hooks.ownItemAt, hooks.unitAlpha,
                    hooks.unitShown, hooks.shownItemEffect, hooks.inCharacterMode, hooks.influenceAllows,
                    hooks.groundBelow);
}

void BindOwnCraftEffectContext(CGameApp& app)
{
    EffectContext& ctx = g_effectContext;
    CPlayerShip* ship = app.ship;
    CGameAppOwnCraftHost* host = app.ownCraftHost;
    if (ship == nullptr || host == nullptr || ship->host != host) {
        ctx.ownCraft = nullptr;
        ctx.weaponMode = 0;
        if (ship != nullptr)
            ship->skillEffects->owner = nullptr;
        return;
    }
    CObject3D* owner = host->EffectOwner();
    ctx.ownCraft = owner;
    ctx.weaponMode = ship->weaponMode;
    // The cursor x of the mouse steering (client area, mirrored by the options) is where the
    // craft aims on screen.
    ctx.aimPointX = static_cast<float>(ship->mouseX);
    // Effects owned by the stand-in reach the craft's skill list, which sits on its pose.
    ship->skillEffects->owner = owner;
    owner->skillEffects = ship->skillEffects;
}

}  // namespace gameapp
