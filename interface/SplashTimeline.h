#pragma once
// The clock of a full-screen splash: one second of fade-in, a hold, one second of
// fade-out; a skippable splash fades out from where it is at a key or a click. Portable.
#include <cstdint>

class CSplashTimeline {
public:
    CSplashTimeline(float holdSeconds, int skippable);

    enum Phase { kFadingIn = 0, kHolding = 1, kFadingOut = 2 };

    // Advances by one frame; frames longer than 0.1 s (hitches, loading stalls) change
    // nothing. The running flag drops when the fade-out has ended.
    void Tick(float elapsed);
    // A key or a click: a skippable splash goes to its fade-out at the level reached.
    void OnInput(uint32_t message);
    // The picture's alpha: truncate(level x 255).
    uint8_t Alpha() const;

    float hold;
    int skippable;
    int phase = kFadingIn;
    float level = 0.0f;
    int running = 0;     // set by the owner once its picture is ready
};
