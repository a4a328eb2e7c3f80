#pragma once
// The skill shop of a city building.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSkillShopWindow : public CTracedWindow
{
public:
    CSkillShopWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CSkillShopWindow() override;

    void ResetShop() { ++resets; }

    int resets = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
