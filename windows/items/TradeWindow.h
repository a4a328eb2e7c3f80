#pragma once
// The trade window (left panel with the inventory below it).
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CTradeWindow : public CTracedWindow
{
public:
    explicit CTradeWindow(CNodeBase* parent = nullptr);
    ~CTradeWindow() override;

    int tradeInProgress = 0;
};
