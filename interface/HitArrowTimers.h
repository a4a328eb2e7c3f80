#pragma once
// The hit-direction arrows without pictures: eight timers that light an arrow for one
// second and fade it, and where each arrow stands on the screen. Portable.
#include <cstdint>

class HitArrowTimers {
public:
    static constexpr int kArrows = 8;
    static constexpr float kFlashSeconds = 1.0f;

    // Lights an arrow (0 to 7) at full alpha for one second; a lit arrow starts again.
    // Other directions are ignored.
    void Flash(int direction);
    // Puts an arrow out.
    void Clear(int direction);
    // Every arrow whose remaining time is not below 0 loses dt.
    void Tick(float dt);
    // Whether the arrow is drawn this frame (remaining time above 0).
    bool Lit(int direction) const;
    // The arrow's alpha: remaining ÷ total × 255, truncated, within 0..255 (0 while its
    // total is 0).
    int Alpha(int direction) const;

    uint32_t lit = 0;                      // bit i while arrow i is lit
    float remaining[kArrows] = {};
    float total[kArrows] = {};
};

// Where arrow i of eight stands on a screen: placed at (x, y), turned by `angle` radians
// about (centreX, centreY) of the scaled picture, scaled by `scale`. The turning point lies
// at (W / 2, H / 2 - 57 × s + 45) with s = W / 1024.
struct HitArrowPlacement {
    float x, y, centreX, centreY, angle, scale;
};
HitArrowPlacement PlaceHitArrow(int screenWidth, int screenHeight, int arrow);
