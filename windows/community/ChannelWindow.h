#pragma once
// The channel selection window.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CChannelWindow : public CTracedWindow
{
public:
    explicit CChannelWindow(CNodeBase* parent = nullptr);
    ~CChannelWindow() override;
};
