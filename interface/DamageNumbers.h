#pragma once
// The damage numbers over units.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CDamageNumbers : public CTracedWindow
{
public:
    explicit CDamageNumbers(CNodeBase* parent = nullptr);
    ~CDamageNumbers() override;
};
