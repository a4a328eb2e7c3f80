/*
 * Connects the effect manager to the running game in two directions. Walk functions hand it the
 * effect sets of the scene's objects, the own craft and the sun, while hook functions answer its
 * questions about units, items and the lock-on target. Both kinds read the game's globals at the
 * moment of the call and give nothing or a default while these are null, so they can be registered
 * before a scene or craft exists. The unit hooks recognise the own craft through
 * g_effectContext.ownCraft, so BindOwnCraftEffectContext has to run before they can answer for it.
 */
#include "core/GameAppEffectCarriers.h"

#include "core/GameApp.h"
#include "core/GameAppOwnCraftHost.h"
#include "core/GameRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectContext.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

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
        // The list links plain CNodeBase nodes; the cast skips a node that is no map object.
        CMapObject* object = dynamic_cast<CMapObject*>(node);
        if (object != nullptr && object->effectSet != nullptr)
            manager->VisitEventObjectSet(object->effectSet, ToVec3(object->position),
                                         CMapObjectMeshCache::MeshRadius(object->mesh), lateWalk);
    }
}

void WalkOwnCraftEffects(CEffectManager* manager, int lateWalk)
{
    if (manager == nullptr || g_pPlayerShip == nullptr || ownCraftEffectSets == nullptr)
        return;
    manager->VisitOwnCraftSets(ownCraftEffectSets(), lateWalk);
}

void WalkSunEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr || scene->sun == nullptr)
        return;
    // Without a craft, map index 0 is looked up. The set is visited even on a map without a sun:
    // the flag passes that on instead of skipping the call.
    const uint16_t map = g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
    manager->VisitSunSet(scene->sun->effectSet, scene->weather, MapHasSun(map, GameMaps()) != 0, lateWalk);
}

OwnCraftEffectSets OwnCraftDefaults()
{
    OwnCraftEffectSets sets;
    if (g_pPlayerShip != nullptr) {
        sets.body = g_pPlayerShip->modelEffects;
        sets.alpha = g_pPlayerShip->opacity;
    }
    sets.characterMode = g_pGameApp != nullptr && g_pGameApp->characterMode != FALSE;
    return sets;
}

bool IsOwnCraft(const CObject3D* unit)
{
    return unit != nullptr && unit == g_effectContext.ownCraft;
}

// Writes the position only when it returns true; a target that is no CObject3D counts as no
// target.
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

// A null unit fails the cast and IsOwnCraft alike, so it ends at 0 like a unit of no known kind.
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
    // Numbers of 0 or less are refused before the unsigned cast, which would turn -1 into
    // 4294967295.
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
    // Units without an opacity known here, null included, count as fully opaque.
    return 255;
}

bool UnitShown(const CObject3D* unit)
{
    if (const CMonsterUnit* monster = dynamic_cast<const CMonsterUnit*>(unit))
        return monster->shown != 0;
    return true;
}

}  // namespace

OwnCraftEffectSets (*ownCraftEffectSets)() = &OwnCraftDefaults;

// Appends without clearing the list, so a second call on the same manager would register the walks
// twice.
void RegisterEffectCarriers(CEffectManager* manager, CEffectManager::CarrierWalk unitWalk)
{
    if (manager == nullptr)
        return;
    manager->carrierWalks.push_back(&WalkMapObjectEffects);
    manager->carrierWalks.push_back(&WalkOwnCraftEffects);
    if (unitWalk != nullptr)
        manager->carrierWalks.push_back(unitWalk);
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
}

void BindOwnCraftEffectContext(CGameApp& app)
{
    EffectContext& ctx = g_effectContext;
    CPlayerShip* ship = app.ship;
    CGameAppOwnCraftHost* host = app.ownCraftHost;
    if (ship == nullptr || host == nullptr || ship->host != host) {
        ctx.ownCraft = nullptr;
        ctx.weaponMode = 0;
        return;
    }
    ctx.ownCraft = host->EffectOwner();
    ctx.weaponMode = ship->weaponMode;
}

}  // namespace gameapp
