#pragma once
// The cash shop (building kind 100), also opened outside the city.
// The city frame creates it for its building kind; so far it takes part in every
// lifecycle step, tick, drawing and input pass of its holder and draws nothing. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCashShopWindow : public CTracedWindow
{
public:
    CCashShopWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CCashShopWindow() override;

    void ResetShop() { listComplete = 0; ++resets; }
    // A new visit starts at the first tab with the panels in place.
    void ResetView() { panelOffsetX = panelOffsetY = 0; currentTab = 0; viewWord = 0; }

    int listComplete = 0;
    int resets = 0;
    int panelOffsetX = 0, panelOffsetY = 0;
    int currentTab = 0;
    int viewWord = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
};
