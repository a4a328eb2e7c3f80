// The store handlers' host on the own item store, the inventory window and the own craft.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"
#include "windows/items/InventoryWindow.h"

namespace
{
// Carries the handler host's item operations to the own craft's item store, the inventory window
// and the craft itself. Store and window are separate targets: changing the store here does not
// redraw the grid, which has its own refresh methods. Each target is looked up again at every call
// and may be missing, in which case changes are dropped and queries return a neutral value.
CItemStore* OwnStore(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}
}  // namespace

IHandlerHost::HeldItem CGameAppHandlerHost::FindHeldItem(uint64_t unique)
{
    HeldItem facts;
    CItemStore* store = OwnStore(m_app);
    CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(unique) : nullptr;
    // An unknown number gives the facts as constructed; held is set to true only once the item has
    // been found, so callers should look at it before the other fields.
    if (item == nullptr)
        return facts;
    facts.held = true;
    facts.kind = item->kind;
    facts.itemNumber = item->itemNumber;
    facts.count = item->count;
    // The facts are a copy taken now: a later StoreSetCount does not alter the count in them.
    facts.record = item->GetItemInfo();
    return facts;
}

void CGameAppHandlerHost::StoreRemove(uint64_t unique)
{
    if (CItemStore* store = OwnStore(m_app))
        store->Remove(unique);
}

void CGameAppHandlerHost::StoreSetCount(uint64_t unique, int32_t count)
{
    if (CItemStore* store = OwnStore(m_app))
        store->SetCount(unique, count);
}

void CGameAppHandlerHost::StoreChangeWindowPosition(const uint8_t* body, size_t length)
{
    if (CItemStore* store = OwnStore(m_app))
        store->ChangeWindowPosition(body, length);
}

bool CGameAppHandlerHost::StoreUpdateRareFix(const uint8_t* body, size_t length)
{
    CItemStore* store = OwnStore(m_app);
    // False covers both a missing store and an update that returned 0.
    return store != nullptr && store->UpdateRareFix(body, length) != 0;
}

void CGameAppHandlerHost::StoreReportCountChange(uint32_t itemNumber, int32_t before, int32_t after)
{
    if (CItemStore* store = OwnStore(m_app))
        store->ReportCountChange(itemNumber, before, after);
}

void CGameAppHandlerHost::SetHeldItemUsageTime(uint64_t unique, float seconds)
{
    CItemStore* store = OwnStore(m_app);
    if (CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(unique) : nullptr)
        item->secondsUsed = seconds;
}

int64_t CGameAppHandlerHost::InventorySpiAmount()
{
    const CInventoryWindow* window = m_app.InventoryWindow();
    // A 0 can mean either an amount of zero or no inventory window.
    return window != nullptr ? window->spiAmount : 0;
}

uint64_t CGameAppHandlerHost::InventorySpiUnique()
{
    const CInventoryWindow* window = m_app.InventoryWindow();
    return window != nullptr ? window->spiUnique : 0;
}

void CGameAppHandlerHost::SetInventorySpiAmount(int64_t amount)
{
    // Nothing is kept for later: without the window the new amount is lost.
    if (CInventoryWindow* window = m_app.InventoryWindow())
        window->spiAmount = amount;
}

void CGameAppHandlerHost::RefreshInventoryGrid()
{
    if (CInventoryWindow* window = m_app.InventoryWindow())
        window->RefreshGrid();
}

void CGameAppHandlerHost::ScrollInventoryToLastRow()
{
    if (CInventoryWindow* window = m_app.InventoryWindow())
        window->ScrollToLastRow();
}

void CGameAppHandlerHost::RefreshOwnInventory()
{
    if (m_app.ship != nullptr)
        m_app.ship->RefreshInventory();
}

void CGameAppHandlerHost::RecalcOwnParameter(int group)
{
    if (m_app.ship != nullptr)
        m_app.ship->RecalcParameter(group);
}

// After a pick-up: the inventory grid (the character window's skill list comes with that
// window).
void CGameAppHandlerHost::RefreshItemWindows()
{
    RefreshInventoryGrid();
}
