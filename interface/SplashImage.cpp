#include "interface/SplashImage.h"

namespace {
// The window messages that skip a skippable splash.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kRightButtonDown = 0x0204;
}  // namespace

CSplashImage::CSplashImage(int number, float seconds, int canSkip)
    : CLifecycleNode("CSplashImage"), imageNumber(number), remaining(seconds), skippable(canSkip)
{
}

void CSplashImage::Finish()
{
    running = 0;
    finished = 1;
}

void CSplashImage::Tick(float elapsed)
{
    CNodeBase::Tick();
    if (finished)
        return;
    remaining -= elapsed;
    if (remaining <= 0.0f)
        Finish();
}

int CSplashImage::WndProc(uint32_t message, uintptr_t, intptr_t)
{
    if (!skippable || finished)
        return 1;
    if (message == kKeyDown || message == kLeftButtonDown || message == kRightButtonDown) {
        Finish();
        return 2;
    }
    return 1;
}
