/*
 * Drives the sequence from elapsed time alone. Each Advance either waits, fades in or holds the
 * current frame, or fades it out and moves on through NextFrame, which announces the new picture
 * by callback. fadePosition serves both fades, so it is set back to fadeStart between them. The
 * sequence ends when the frames or the allowed time run out, or after an Escape that is permitted.
 */
#include "interface/FrameAnimationTimeline.h"

#include <cmath>

void CFrameAnimationTimeline::SetInfo(const FrameAnimationHeader& newHeader,
                                      const std::vector<FrameAnimationFrame>& newFrames)
{
    header = newHeader;
    frames = newFrames;
}

void CFrameAnimationTimeline::SetEndAction(uint8_t newEndAction, int newEscapeSkips)
{
    endAction = newEndAction;
    escapeSkips = newEscapeSkips;
}

bool CFrameAnimationTimeline::TimeLeft() const
{
    // Whole seconds, as the maximum is given; a negative maximum leaves no time at all.
    return static_cast<double>(header.maxSeconds) >= std::trunc(static_cast<double>(totalTime));
}

bool CFrameAnimationTimeline::Begin()
{
    if (frames.empty())
        return false;
    colour = 0;
    fadePosition = fadeStart;
    return NextFrame() != 0;
}

int CFrameAnimationTimeline::NextFrame()
{
    const int32_t next = currentFrame + 1;
    if (next < static_cast<int32_t>(frames.size()) && TimeLeft())
    {
        currentFrame = next;
        const FrameAnimationFrame& frame = frames[next];
        // The frame becomes current but the picture, clocks and colour stay untouched; callers
        // treat -1 as still running, since they test only for 0.
        if (frame.picture[0] == '\0')
            return -1;
        if (onPicture)
            onPicture(frame);
        delayLeft = frame.delay;
        timeInFrame = 0.0f;
        colour = 0;
        fadePosition = fadeStart;
        return 1;
    }
    totalTime = 0.0f;
    return 0;
}

void CFrameAnimationTimeline::SetAlpha(float alpha)
{
    // Truncated toward zero into 0..255; NaN counts as 0.
    int value = alpha > 0.0f ? static_cast<int>(alpha > 255.0f ? 255.0f : alpha) : 0;
    colour = (static_cast<uint32_t>(value) << 24) + 0xFFFFFF;
}

int CFrameAnimationTimeline::Advance(float dt)
{
    if (stopRequested || currentFrame < 0 || currentFrame >= static_cast<int32_t>(frames.size()))
        return 0;
    const FrameAnimationFrame& frame = frames[currentFrame];
    const float span = fadeMiddle - fadeStart;
    // With delay 1 and display 5, the fade-in starts about 1 second in and takes 0.75, then the
    // picture holds until 5 and fades out by about 5.75.
    if (timeInFrame >= frame.display)
    {
        // Fading out.
        if (!(fadePosition > fadeEnd))
            fadePosition += dt;
        if (fadePosition > fadeMiddle)
        {
            if (NextFrame() == 0)
                return 0;
            SetAlpha(0.0f);
        }
        else
        {
            // At position 0.3 this gives 0.6 of 255, alpha 153; the fade-in formula below gives
            // 102 there.
            SetAlpha((fadeMiddle - fadePosition) / span * 255.0f);
        }
    }
    else
    {
        timeInFrame += dt;
        // A delay of 0 still waits one call, because the remaining delay must drop below zero
        // first.
        if (!(delayLeft < 0.0f))
        {
            delayLeft -= dt;   // still waiting: the colour stays as it is
        }
        else
        {
            if (!(fadePosition > fadeEnd))
                fadePosition += dt;
            SetAlpha(fadePosition > fadeMiddle ? 255.0f : (1.0f - (fadeMiddle - fadePosition) / span) * 255.0f);
            // Rewinds the position so that the next call begins the fade-out from full alpha.
            if (timeInFrame >= frame.display)
                fadePosition = fadeStart;
        }
    }
    totalTime += dt;
    if (TimeLeft())
        return 1;
    totalTime = 0.0f;
    return 0;
}

int CFrameAnimationTimeline::OnKey(uint32_t message, uintptr_t wParam, intptr_t)
{
    // Only sets the flag; the next Advance sees it and returns 0.
    if (message == kKeyDown && wParam == kEscapeKey && escapeSkips)
        stopRequested = 1;
    return 1;
}
