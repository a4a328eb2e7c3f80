#pragma once
// The character select screen.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CCharacterSelectScreen : public CTracedWindow
{
public:
    explicit CCharacterSelectScreen(CNodeBase* parent = nullptr);
    ~CCharacterSelectScreen() override;
};
