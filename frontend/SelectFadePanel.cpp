/*
 * Draws one of four named pictures with an alpha that climbs to opaque while a timer runs down.
 * Restart refills the timer, Tick lowers it by the frame time, and Draw turns what is left into a
 * colour. The canvas is created once InitDeviceObjects has both an archive and a factory; without
 * it Draw does nothing.
 */
#include "frontend/SelectFadePanel.h"

#include "interface/HudCanvas.h"

#include <cmath>

CSelectFadePanel::CSelectFadePanel(ISelectScreenOwner* o) : owner(o) {}

CSelectFadePanel::~CSelectFadePanel() = default;

int32_t CSelectFadePanel::InitDeviceObjects()
{
    // The four pictures "B", "I", "M", "A" are entries of the select archive; the canvas
    // finds them by name when it draws.
    if (!canvas && archive_ && g_hudCanvasFactory)
        canvas = g_hudCanvasFactory(archive_);
    return 0;
}

int32_t CSelectFadePanel::RestoreDeviceObjects()
{
    if (restored)
        return 0;
    if (canvas)
        canvas->RestoreDeviceObjects();
    const uint32_t w = owner ? owner->ScreenWidth() : 800;
    // The unsigned subtraction wraps below a width of 400, and the signed cast brings it back:
    // width 300 gives -50.
    x = static_cast<float>(static_cast<int32_t>(w / 2 - 200));
    y = static_cast<float>(static_cast<double>(w) * 0.125);
    restored = 1;
    return 0;
}

int32_t CSelectFadePanel::InvalidateDeviceObjects()
{
    if (!restored)
        return 0;
    if (canvas)
        canvas->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CSelectFadePanel::DeleteDeviceObjects()
{
    if (canvas)
        canvas->DeleteDeviceObjects();
    canvas.reset();
    return 0;
}

void CSelectFadePanel::Tick(float frameTime)
{
    // The timer ends slightly below zero, which FadeColour treats as finished.
    if (fadeTimer >= 0.0f)
        fadeTimer -= frameTime;
}

void CSelectFadePanel::Restart()
{
    fadeTimer = kRestartSeconds;
    fadeDuration = kRestartSeconds;
}

const char* CSelectFadePanel::GearPictureName(uint32_t gearMask)
{
    switch (gearMask) {
    case 1: return "B";
    case 16: return "M";
    case 256: return "A";
    case 4096: return "I";
    default: return nullptr;
    }
}

uint32_t CSelectFadePanel::FadeColour() const
{
    // The negated tests also catch NaN and keep the division below away from zero.
    if (!(fadeTimer > 0.0f) || !(fadeDuration > 0.0f))
        return 0xFFFFFFFFu;
    float a = (1.0f - fadeTimer / fadeDuration) * 255.0f;
    if (!(a > 0.0f))
        a = 0.0f;
    if (a > 255.0f)
        a = 255.0f;
    const uint32_t alpha = static_cast<uint32_t>(a);
    return (alpha << 24) | 0xFFFFFFu;
}

void CSelectFadePanel::Draw(int unitIndex)
{
    if (unitIndex < 0 || unitIndex > 3)
        return;
    // Unit 2 gives 1 << 8 = 256, so picture "A".
    const char* name = GearPictureName(1u << (4 * unitIndex));
    if (!name || !canvas)
        return;
    canvas->DrawImage(name, x, y, FadeColour());
}
