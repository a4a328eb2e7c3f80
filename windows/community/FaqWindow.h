#pragma once
// The FAQ window.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CFaqWindow : public CTracedWindow
{
public:
    explicit CFaqWindow(CNodeBase* parent = nullptr);
    ~CFaqWindow() override;
};
