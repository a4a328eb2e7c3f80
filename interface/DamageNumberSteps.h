#pragma once
// The damage numbers' queue without pictures: the digits of an amount, the fade steps on
// the one shared step timer, and where each digit and the number as a whole stand.
// Portable.
#include <cstddef>
#include <cstdint>
#include <vector>

struct DamageEntry {
    uint16_t clientIndex = 0;   // the unit that was hit
    int32_t step = 0;           // fade step 0 to 10
    float elapsed = 0.0f;       // seconds since it was queued
    int32_t kind = 0;           // 0 miss, 1 normal, 2 critical
    std::vector<int32_t> digits;   // most significant first
};

namespace DamageNumberSteps {

constexpr float kStepSeconds = 0.1f;
constexpr int kLastStep = 10;
// Pixels a number rises per second, and how far above the unit's point it starts.
constexpr float kRisePerSecond = 60.0f;
constexpr float kStartAbove = 72.0f;
// Digit cells of the normal and critical strips.
constexpr int kNormalCellWidth = 18, kNormalCellHeight = 15;
constexpr int kCriticalCellWidth = 22, kCriticalCellHeight = 19;
// The miss picture stands this far left of the unit's point.
constexpr int kMissLeft = 20;

// The decimal digits of an amount's absolute value, most significant first: a negative
// amount shows the same digits as its positive value, never a minus sign.
std::vector<int32_t> DigitsOf(int32_t amount);

// A new entry: step 0, elapsed 0.
DamageEntry MakeEntry(uint16_t clientIndex, int32_t amount, int32_t kind);

// One frame: for each entry in order the shared timer runs down by dt and the entry ages by
// dt; when the timer falls below 0 it is set back to 0.1 and the entry being visited takes
// the step. Entries past step 10 are removed.
void Tick(std::vector<DamageEntry>& entries, float& stepTimer, float dt);

// The picture colour of a step: alpha (1 - step × 0.1) × 255, truncated, over white.
uint32_t ColourOf(int32_t step);

// The number's top edge: the unit's screen y less 72 and 60 pixels per second of age.
float TopOf(int screenY, float elapsed);

// The x offsets of the digits of a number from the unit's point: each the truncation of
// the previous plus the scaled cell width, starting at 0.
std::vector<int> DigitOffsets(std::size_t count, float scale, int cellWidth);

} // namespace DamageNumberSteps
