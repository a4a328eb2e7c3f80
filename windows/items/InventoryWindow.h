#pragma once
// The inventory window, the left panel of type 1.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CInventoryWindow : public CTracedWindow
{
public:
    explicit CInventoryWindow(CNodeBase* parent = nullptr);
    ~CInventoryWindow() override;
};
