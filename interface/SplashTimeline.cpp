/*
 * Moves `level` from 0 to 1, waits out `hold`, then brings `level` back to 0 and clears `running`.
 * Tick does not test `running`; the owner decides when to call it.
 */
#include "interface/SplashTimeline.h"

namespace {
constexpr float kLongestFrame = 0.1f;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kLeftButtonDown = 0x0201;
}  // namespace

CSplashTimeline::CSplashTimeline(float holdSeconds, int canSkip) : hold(holdSeconds), skippable(canSkip)
{
}

void CSplashTimeline::Tick(float elapsed)
{
    // A negative or non-finite step is no frame at all.
    if (!(elapsed >= 0.0f) || elapsed > kLongestFrame)
        return;
    switch (phase) {
    case kFadingIn:
        level += elapsed;
        if (level >= 1.0f) {
            level = 1.0f;
            phase = kHolding;
        }
        break;
    case kHolding:
        // The hold ends below zero, not at it, so a hold of 0 still lasts one frame of non-zero
        // length.
        hold -= elapsed;
        if (hold < 0.0f)
            phase = kFadingOut;
        break;
    default:
        level -= elapsed;
        if (level <= 0.0f) {
            level = 0.0f;
            running = 0;
        }
        break;
    }
}

void CSplashTimeline::OnInput(uint32_t message)
{
    if (skippable && (message == kKeyDown || message == kLeftButtonDown))
        phase = kFadingOut;
}

uint8_t CSplashTimeline::Alpha() const
{
    // A level of 0.5 gives 127.5, hence 127.
    const float a = level * 255.0f;
    return a <= 0.0f ? 0 : a >= 255.0f ? 255 : uint8_t(a);
}
