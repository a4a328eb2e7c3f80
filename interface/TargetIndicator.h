#pragma once
// The target indicator: the marks over units and aim points in the open field. So far it
// answers whether windows ignore the mouse and takes part in every pass, drawing nothing;
// the marks and the cursor pictures come with its own work. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <functional>

class CTargetIndicator : public CTracedWindow
{
public:
    explicit CTargetIndicator(CNodeBase* parent = nullptr);
    ~CTargetIndicator() override;

    // 1 in game state 7 when option word 12 (windows take the mouse in the field) is 0, no
    // message box is open, nothing is dragged and no modal mode is on; else 0.
    int IsWindowInputSuspended() const;

    // What it reads of the application and the main interface (unset reads 0 and names
    // itself once in the trace).
    CHook<int()> gameState{"TargetIndicator.gameState"};
    CHook<int()> boxOpen{"TargetIndicator.boxOpen"};       // a message box is open
    CHook<int()> dragging{"TargetIndicator.dragging"};     // an item or slot is being dragged
    CHook<int()> modalMode{"TargetIndicator.modalMode"};   // a modal mode of the main interface is on
};
