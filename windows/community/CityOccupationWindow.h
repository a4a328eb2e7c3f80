#pragma once
// The city occupation window: which brigade holds the city and its tax.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCityOccupationWindow : public CTracedWindow
{
public:
    CCityOccupationWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CCityOccupationWindow() override;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
