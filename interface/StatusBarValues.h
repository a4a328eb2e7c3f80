#pragma once
// The numbers of the HUD frame: gauge frame indices, the speed digits and the value
// texts. Float values become integers by saturation (a float beyond the int range has no
// defined conversion), and a ratio that is not a positive finite number draws nothing.
// Portable.
#include <cstdint>
#include <string>

// truncate(value) clamped to the int range; NaN gives 0.
int SaturatedInt(double value);

// The frame of an n-frame gauge for ratio r: truncate(n r), at most n - 1. -1 means no
// frame: a ratio that is not positive or not finite, and frame 0 when `zeroDrawn` is 0.
int GaugeFrameIndex(float ratio, int frames, bool zeroDrawn);

// current / maximum, or NaN when the maximum is 0 or either value is not finite (such a
// gauge draws no frame).
float GaugeRatio(float current, float maximum);

// The speed read-out: up to three digits (999 past that), a minus sign before negative
// values, and the x of the first digit. The digit count comes from the magnitude, so -50
// shows both digits.
struct SpeedDigits {
    bool negative = false;
    int count = 1;          // digits drawn
    int digits[3] = {};     // most significant first
    int firstX = 72;        // x of the first digit
    int minusX = 65;        // x of the minus sign
};
SpeedDigits MakeSpeedDigits(double speed);

// "Lv.%d  %5.2f%%" with the percent clamped to [0, 99.99] (NaN counts as 0).
std::string ExperienceText(int level, float percent, float* clampedPercent);

// snprintf into a std::string.
std::string FormatText(const char* format, ...);
