#pragma once
// The resupply window of a city building: the craft's HP, DP, SP, EP and bullets bought back.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CResupplyWindow : public CTracedWindow
{
public:
    CResupplyWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CResupplyWindow() override;

    void ResetLayout() { ++layoutResets; }
    // The amounts to buy from the craft's current values (flag 1 after a change).
    void ComputeAmounts(int flag) { lastComputeFlag = flag; ++computes; }

    int layoutResets = 0;
    int computes = 0;
    int lastComputeFlag = -1;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
