#pragma once
// The list of battle countdowns.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CBattleCountdown : public CTracedWindow
{
public:
    explicit CBattleCountdown(CNodeBase* parent = nullptr);
    ~CBattleCountdown() override;
};
