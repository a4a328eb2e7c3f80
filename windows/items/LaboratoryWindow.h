#pragma once
// The laboratory of a city building: enchanting (kind 10) or mixing (kind 11) items.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CLaboratoryWindow : public CTracedWindow
{
public:
    CLaboratoryWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CLaboratoryWindow() override;

    // Gives the items laid on the table back to the inventory.
    void ReturnItems() { ++returns; }

    int busy = 0;      // a request of the laboratory awaits its answer
    int returns = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
