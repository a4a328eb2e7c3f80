#pragma once
// The item information window (the description of the item under the cursor).
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CItemInfoWindow : public CTracedWindow
{
public:
    explicit CItemInfoWindow(CNodeBase* parent = nullptr);
    ~CItemInfoWindow() override;
};
