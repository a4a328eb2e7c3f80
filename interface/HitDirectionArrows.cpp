/*
 * Shows hits as fading arrows: Flash starts a timer, Tick runs it down by the frame's time, and
 * Render draws each lit arrow with the alpha that the timer gives. Placements are worked out in
 * RestoreDeviceObjects, and Render draws nothing until that has run.
 */
#include "interface/HitDirectionArrows.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"


CHitDirectionArrows::CHitDirectionArrows(CNodeBase* parent) : CTracedWindow("CHitDirectionArrows", parent)
{
    // Until the device objects are made every arrow holds one second of a full flash with
    // its bit clear; InitDeviceObjects puts them all out.
    for (int i = 0; i < kArrows; ++i)
        timers.remaining[i] = timers.total[i] = HitArrowTimers::kFlashSeconds;
}

CHitDirectionArrows::~CHitDirectionArrows() = default;

int32_t CHitDirectionArrows::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    for (int i = 0; i < kArrows; ++i) {
        timers.remaining[i] = 0.0f;
        timers.total[i] = 0.0f;
        alpha[i] = 0;
    }
    return 0;
}

int32_t CHitDirectionArrows::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // Placements are kept until InvalidateDeviceObjects clears the flag, so a new screen size
    // takes effect only after an invalidate and a restore.
    if (restored)
        return 0;
    const int w = g_pMainInterface != nullptr ? g_pMainInterface->ScreenWidth() : 800;
    const int h = g_pMainInterface != nullptr ? g_pMainInterface->ScreenHeight() : 600;
    for (int i = 0; i < kArrows; ++i)
        placement[i] = PlaceHitArrow(w, h, i);
    restored = 1;
    return 0;
}

int32_t CHitDirectionArrows::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

void CHitDirectionArrows::Flash(int direction)
{
    timers.Flash(direction);
}

void CHitDirectionArrows::Clear(int direction)
{
    timers.Clear(direction);
    // The timers ignore a bad direction themselves, but the alpha array needs its own range check.
    if (direction >= 0 && direction < kArrows)
        alpha[direction] = 0;
}

void CHitDirectionArrows::Tick()
{
    CTracedWindow::Tick();
    timers.Tick(g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f);
}

void CHitDirectionArrows::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = MainHudCanvas();
    for (int i = 0; i < kArrows; ++i) {
        if (!timers.Lit(i)) {
            // Expiry alone leaves the timer's lit bit and the last alpha in place; this resets
            // both.
            Clear(i);
            continue;
        }
        // Stored before the canvas check, so the value follows the fade even when nothing can be
        // drawn.
        alpha[i] = timers.Alpha(i);
        if (canvas == nullptr || !restored)
            continue;
        const HitArrowPlacement& p = placement[i];
        // Alpha goes into the top byte over white, which keeps the picture's own colours: 63 gives
        // 0x3FFFFFFF.
        const uint32_t colour = (uint32_t(alpha[i]) << 24) | 0xFFFFFFu;
        canvas->DrawImageTurned(kPicture, p.x, p.y, p.centreX, p.centreY, p.angle, p.scale, nullptr, colour);
    }
}
