#pragma once
// The warehouse of a city building: the items kept in store apart from the inventory.
// The city frame creates it for its building kind. It keeps the list the store messages
// fill (items as owned instances, the store's SPI apart) and takes part in every
// lifecycle step, tick, drawing and input pass of its holder; it draws nothing yet.
// Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CWarehouseWindow : public CTracedWindow
{
public:
    CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CWarehouseWindow() override;

    // A new visit: the list is emptied and waits for the server's list.
    void ResetForEntry();
    // Empties the list before it is asked for again (the list is not ready until the
    // next RefreshList).
    void ClearList();
    // One record of a store list (at least the length of its kind at `record`); returns
    // the bytes it took: 48 for a skill record (ignored), else 96. The SPI item only sets
    // the store's SPI; energies, ingots and bullets already listed take the new count.
    size_t AddItem(const uint8_t* record, int addFlag);
    // Takes the instance into the list; a unique number already listed refuses (and
    // deletes) it. Returns whether it was taken.
    bool InsertItem(CItemInstance* item);
    // After a list or a change: the list is ready.
    void RefreshList();
    CItemInstance* FindItem(uint64_t uniqueNumber) const;
    // Deletes the listed item and closes the gap.
    void RemoveItem(uint64_t uniqueNumber);
    void SetItemCount(uint64_t uniqueNumber, int32_t count);

    std::vector<std::unique_ptr<CItemInstance>> items;
    int32_t spiAmount = 0;
    uint64_t spiUnique = 0;
    int listReady = 0;     // 1 after RefreshList, 0 while a list is being received
    int entries = 0;
    int refreshes = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
