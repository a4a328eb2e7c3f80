#pragma once
// The system menu, the right panel of type 2 (options, log-off and exit).
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CSystemMenu : public CTracedWindow
{
public:
    explicit CSystemMenu(CNodeBase* parent = nullptr);
    ~CSystemMenu() override;
};
