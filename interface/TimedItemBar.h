#pragma once
// The bar of running timed skills and items.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CTimedItemBar : public CTracedWindow
{
public:
    explicit CTimedItemBar(CNodeBase* parent = nullptr);
    ~CTimedItemBar() override;
};
