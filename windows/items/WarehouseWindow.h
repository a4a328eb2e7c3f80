#pragma once
// The warehouse of a city building: the items kept in store apart from the inventory.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CWarehouseWindow : public CTracedWindow
{
public:
    CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CWarehouseWindow() override;

    // A new visit: the list is emptied and asked for again.
    void ResetForEntry() { items.clear(); ++entries; }
    // One record of the store list, whole; returns the bytes it takes.
    size_t AddItem(const uint8_t* record, size_t size)
    {
        items.emplace_back(record, record + size);
        return size;
    }
    void RefreshList() { ++refreshes; }

    std::vector<std::vector<uint8_t>> items;
    int entries = 0;
    int refreshes = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
