#pragma once
// The shared fade of the interface: white with an alpha that follows the time. Portable.
#include <cstdint>

// Modes: 0 blink (up and down once per period), 1 fade in, hold, fade out each period
// (hold seconds in the middle), 2 fade in over the period then stay, 3 fade out over the
// period. A period or fade span of 0 or less, a non-finite value or an unknown mode gives
// alpha 0 (nothing drawn); the alpha is always within 0..255.
uint32_t GetBlinkColor(float time, int mode, float period, float hold);
