#include "units/PlayerShip.h"

#include "gamedata/ItemStore.h"
#include "world/TerrainBlocking.h"

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    objectType = 1;
    g_pPlayerShip = this;
}

CPlayerShip::~CPlayerShip()
{
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
}

int CPlayerShip::IsPositionBlocked(float x, float y, float z) const
{
    (void)y;
    return IsWaterUnderPoint(x, z) ? 1 : 0;
}

int32_t CPlayerShip::InitDeviceObjects()
{
    if (!itemStore && itemStoreHost != nullptr)
        itemStore.reset(new CItemStore(*itemStoreHost));
    return CLifecycleNode::InitDeviceObjects();
}

void CPlayerShip::ApplyItemOptions(int, const ItemInfo*) {}
void CPlayerShip::ReapplyItemOptions(int, const ItemInfo*) {}
void CPlayerShip::RemoveItemOptions(int) {}

void CPlayerShip::ApplyEngineItem(CItemInstance* engine, int32_t)
{
    engineItem = engine;
}

void CPlayerShip::RecalcEngineValues() {}
void CPlayerShip::RefreshWeaponMount(int, int) {}
void CPlayerShip::RefreshInventory() {}
void CPlayerShip::RecalcParameter(int) {}
void CPlayerShip::SaveWeaponTimers(int) {}
