#include "windows/items/WarehouseWindow.h"

#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Kinds whose listed item takes the count of a record with the same unique number.
bool TakesNewCount(uint8_t kind)
{
    return kind == ITEMKIND_ENERGY || kind == ITEMKIND_INGOT || kind == ITEMKIND_BULLET;
}

}  // namespace

CWarehouseWindow::CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CWarehouseWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CWarehouseWindow::~CWarehouseWindow() = default;

void CWarehouseWindow::ResetForEntry()
{
    ClearList();
    ++entries;
}

void CWarehouseWindow::ClearList()
{
    items.clear();
    spiAmount = 0;
    listReady = 0;
}

size_t CWarehouseWindow::AddItem(const uint8_t* bytes, int)
{
    if (IsSkillKind(bytes[0]))
        return ItemRecord::kSkillSize;
    ItemRecord received;
    std::memcpy(&received, bytes, sizeof received);
    if (received.itemNumber == kMoneyItemNumber) {
        spiAmount = received.count;
        spiUnique = received.uniqueNumber;
        return ItemRecord::kSize;
    }
    if (TakesNewCount(received.kind)) {
        if (CItemInstance* listed = FindItem(received.uniqueNumber)) {
            listed->count = received.count;
            return ItemRecord::kSize;
        }
        items.emplace_back(new CItemInstance(received));
        return ItemRecord::kSize;
    }
    InsertItem(new CItemInstance(received));
    return ItemRecord::kSize;
}

bool CWarehouseWindow::InsertItem(CItemInstance* item)
{
    std::unique_ptr<CItemInstance> owned(item);
    if (owned == nullptr || FindItem(owned->uniqueNumber) != nullptr)
        return false;
    items.push_back(std::move(owned));
    return true;
}

void CWarehouseWindow::RefreshList()
{
    listReady = 1;
    ++refreshes;
}

CItemInstance* CWarehouseWindow::FindItem(uint64_t uniqueNumber) const
{
    for (const auto& item : items)
        if (item->uniqueNumber == uniqueNumber)
            return item.get();
    return nullptr;
}

void CWarehouseWindow::RemoveItem(uint64_t uniqueNumber)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [uniqueNumber](const auto& item) { return item->uniqueNumber == uniqueNumber; });
    if (it == items.end())
        return;
    items.erase(it);
    RefreshList();
}

void CWarehouseWindow::SetItemCount(uint64_t uniqueNumber, int32_t count)
{
    if (CItemInstance* item = FindItem(uniqueNumber))
        item->count = count;
}
