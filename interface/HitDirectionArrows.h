#pragma once
// The arrows that show where hits come from: eight timers with an alpha each.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CHitDirectionArrows : public CTracedWindow
{
public:
    explicit CHitDirectionArrows(CNodeBase* parent = nullptr);
    ~CHitDirectionArrows() override;

    static constexpr int kArrows = 8;
    float remaining[kArrows] = {};
    int alpha[kArrows] = {};
};
