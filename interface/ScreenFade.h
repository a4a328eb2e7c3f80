#pragma once
// A full-screen fade: progress runs from 1.0 down to 0.0 over the given seconds.
// Drawing comes with the interface work.
#include <cstdint>

class CScreenFade {
public:
    void Start(int mode, float seconds, uint32_t colour);
    // Ends a running fade at once.
    void End();
    void Tick(float elapsed);

    int mode = 0;
    float seconds = 0.0f;
    uint32_t colour = 0;
    float progress = 0.0f;
    int done = 1;
};
