#pragma once
// The arrows that show from which side the own craft was hit: eight copies of the picture
// "UA" around a point just above the screen centre, turned 45 degrees apart like clock
// hands; the arrow of a hit's direction lights up and fades out within one second. Drawn
// through the main interface's canvas. Portable.
#include "interface/HitArrowTimers.h"
#include "interface/TracedWindow.h"

#include <cstdint>

class CHitDirectionArrows : public CTracedWindow
{
public:
    static constexpr int kArrows = HitArrowTimers::kArrows;
    static constexpr const char* kPicture = "UA";

    explicit CHitDirectionArrows(CNodeBase* parent = nullptr);
    ~CHitDirectionArrows() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    void Render() override;
    void Tick() override;

    // Lights the arrow of a direction (0 to 7) for one second.
    void Flash(int direction);
    // Puts an arrow out.
    void Clear(int direction);

    uint8_t restored = 0;
    HitArrowTimers timers;
    // The alpha each arrow was last drawn with.
    int alpha[kArrows] = {};
    // Where the arrows stand, worked out at the restore for the screen then.
    HitArrowPlacement placement[kArrows] = {};
};
