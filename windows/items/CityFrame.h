#pragma once
// The city building frame: the building windows of a city and its background band.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CCityFrame : public CTracedWindow
{
public:
    explicit CCityFrame(CNodeBase* parent = nullptr);
    ~CCityFrame() override;

    int buildingOpen = 0;    // a building window is open in the frame
};
