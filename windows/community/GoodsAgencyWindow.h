#pragma once
// The goods agency of a city building: items offered by other players, on tabs.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGoodsAgencyWindow : public CTracedWindow
{
public:
    CGoodsAgencyWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CGoodsAgencyWindow() override;

    void ClearLists() { for (auto& list : tabEntries) list.clear(); }
    // Asks the server for the entries of a tab.
    void RequestList(int tab) { requestedTab = tab; }

    int currentTab = 0;
    std::vector<uint64_t> tabEntries[4];
    int requestedTab = -1;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
