#include "interface/ScreenFade.h"

void CScreenFade::Start(int newMode, float newSeconds, uint32_t newColour)
{
    mode = newMode;
    seconds = newSeconds;
    colour = newColour;
    progress = 1.0f;
    done = 0;
}

void CScreenFade::End()
{
    progress = 0.0f;
    done = 1;
}

void CScreenFade::Tick(float elapsed)
{
    if (done)
        return;
    // A zero-length fade ends at its first tick instead of dividing by zero.
    progress = seconds > 0.0f ? progress - elapsed / seconds : 0.0f;
    if (progress <= 0.0f)
        End();
}
