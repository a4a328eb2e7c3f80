#pragma once
// The clock of a frame animation: which frame shows, its fade colour, the end of the
// sequence and the Esc key. Portable; the player (CFrameAnimation) adds the pictures
// and sounds.
#include "interface/FrameAnimationInfo.h"

#include <cstdint>
#include <functional>
#include <vector>

class CFrameAnimationTimeline
{
public:
    static constexpr int kEscapeKey = 27;
    static constexpr uint32_t kKeyDown = 0x0100;

    // Takes the decoded "info" entry.
    void SetInfo(const FrameAnimationHeader& header, const std::vector<FrameAnimationFrame>& frames);
    void SetEndAction(uint8_t endAction, int escapeSkips);
    // Resets the fade and moves to the first frame; false when there is none to show.
    bool Begin();
    // 1 with the next frame current (E_FAIL-like -1 when its picture name is empty and the
    // previous picture stays), 0 at the end of the sequence.
    int NextFrame();
    // 1 while the sequence runs, 0 when it has ended.
    int Advance(float dt);
    // Esc with escape skips set asks the sequence to stop; always 1 (the key goes on).
    int OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Called with each new frame whose picture name is not empty.
    std::function<void(const FrameAnimationFrame&)> onPicture;

    FrameAnimationHeader header{};
    std::vector<FrameAnimationFrame> frames;
    int32_t currentFrame = -1;
    uint32_t colour = 0;
    float timeInFrame = 0.0f;
    float delayLeft = 0.0f;
    float totalTime = 0.0f;
    float fadeStart = 0.0f, fadeEnd = 1.5f, fadeMiddle = 0.75f;
    float fadePosition = 0.0f;
    uint8_t endAction = 0;
    int32_t escapeSkips = 0;
    int32_t stopRequested = 0;

private:
    void SetAlpha(float alpha);
    bool TimeLeft() const;
};
