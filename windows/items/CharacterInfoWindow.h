#pragma once
// The character information window, the right panel of type 1.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CCharacterInfoWindow : public CTracedWindow
{
public:
    explicit CCharacterInfoWindow(CNodeBase* parent = nullptr);
    ~CCharacterInfoWindow() override;
};
