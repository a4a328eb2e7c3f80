#pragma once
// The blinking unit status icons.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CUnitStatusIcons : public CTracedWindow
{
public:
    explicit CUnitStatusIcons(CNodeBase* parent = nullptr);
    ~CUnitStatusIcons() override;
};
