#pragma once
// On the creation screen (game state 4): the picture naming the selected gear, fading in
// whenever the selection changes. Draws through the HUD canvas over the select archive.
// Portable.
#include "frontend/SelectScreenOwner.h"
#include "interface/UiWindow.h"

#include <cstdint>
#include <memory>

class CHudCanvas;

class CSelectFadePanel : public CUiWindow
{
public:
    static constexpr float kRestartSeconds = 2.0707965f;

    explicit CSelectFadePanel(ISelectScreenOwner* owner);
    ~CSelectFadePanel() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Counts the fade down by the frame time.
    void Tick(float frameTime);
    using CUiWindow::Tick;
    void Restart();
    // The gear picture of unit `index` (mask 1 << 4 index) at its place.
    void Draw(int unitIndex);

    // "B", "M", "A" or "I" for the masks 1, 16, 256, 4096; null for any other.
    static const char* GearPictureName(uint32_t gearMask);
    // The picture colour at the current timer: fading in while the timer runs.
    uint32_t FadeColour() const;

    ISelectScreenOwner* owner;
    uint32_t restored = 0;
    std::unique_ptr<CHudCanvas> canvas;
    float x = 0.0f, y = 0.0f;
    float fadeTimer = 1.0f;
    float fadeDuration = 1.0f;
};
