#pragma once
// The target menu (actions on the chosen character).
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CTargetMenu : public CTracedWindow
{
public:
    explicit CTargetMenu(CNodeBase* parent = nullptr);
    ~CTargetMenu() override;
};
