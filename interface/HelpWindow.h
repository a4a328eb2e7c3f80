#pragma once
// The help window with its tips.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CHelpWindow : public CTracedWindow
{
public:
    explicit CHelpWindow(CNodeBase* parent = nullptr);
    ~CHelpWindow() override;
};
