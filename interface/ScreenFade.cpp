#include "interface/ScreenFade.h"

namespace {

constexpr float kStallSeconds = 0.3f;

} // namespace

CScreenFade::CScreenFade() = default;

CScreenFade::~CScreenFade()
{
    if (releaseDeviceObjects != nullptr)
        releaseDeviceObjects(this);
}

void CScreenFade::Start(int newMode, float seconds, uint32_t newColour)
{
    mode = newMode;
    duration = seconds;
    colour = newColour & 0xFFFFFF;
    progress = 1.0f;
}

void CScreenFade::End()
{
    // A finished fade to a colour would keep covering the screen: ending leaves a fade
    // that draws nothing in any mode.
    progress = 0.0f;
    mode = 1;
}

void CScreenFade::Tick(float elapsed)
{
    fading = 0;
    if (progress > 0.0f && elapsed < kStallSeconds)
    {
        fading = 1;
        // A fade of no length (or less) ends at its first step instead of dividing by 0.
        progress = duration > 0.0f ? progress - elapsed / duration : 0.0f;
    }
}

bool CScreenFade::CoverColour(uint32_t* argb) const
{
    if (progress <= 0.0f && mode != 0)
        return false;
    float factor = progress;
    if (mode == 0)
        factor = 1.0f - (progress > 0.0f ? progress : 0.0f);
    factor = factor < 0.0f ? 0.0f : factor > 1.0f ? 1.0f : factor;
    const uint32_t alpha = static_cast<uint32_t>(factor * 255.0f);
    *argb = colour + (alpha << 24);
    return true;
}
