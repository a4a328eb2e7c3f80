#pragma once
// The music player window.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CMusicPlayerWindow : public CTracedWindow
{
public:
    explicit CMusicPlayerWindow(CNodeBase* parent = nullptr);
    ~CMusicPlayerWindow() override;
};
