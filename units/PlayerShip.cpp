#include "units/PlayerShip.h"

#include "gamedata/ItemStore.h"

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    g_pPlayerShip = this;
}

CPlayerShip::~CPlayerShip()
{
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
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
