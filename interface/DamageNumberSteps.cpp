/*
 * Computes the contents, fading and placement of queued damage numbers without drawing anything.
 * MakeEntry splits the amount into digits once; Tick then ages the entries and drops the finished
 * ones, while the remaining functions turn an entry's step and age into colour and position.
 */
#include "interface/DamageNumberSteps.h"

#include <cstddef>

namespace DamageNumberSteps {

std::vector<int32_t> DigitsOf(int32_t amount)
{
    // Widened first: the most negative amount has no positive 32-bit twin.
    uint64_t n = amount < 0 ? uint64_t(-int64_t(amount)) : uint64_t(amount);
    std::vector<int32_t> digits;
    // Runs at least once, so an amount of 0 still yields the single digit 0.
    do {
        digits.insert(digits.begin(), int32_t(n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

DamageEntry MakeEntry(uint16_t clientIndex, int32_t amount, int32_t kind)
{
    DamageEntry entry;
    entry.clientIndex = clientIndex;
    entry.kind = kind;
    entry.digits = DigitsOf(amount);
    return entry;
}

void Tick(std::vector<DamageEntry>& entries, float& stepTimer, float dt)
{
    for (size_t i = 0; i < entries.size();) {
        DamageEntry& entry = entries[i];
        // Taken off once per entry, not once per frame: with two entries and a dt of 0.02 the
        // timer loses 0.04 a frame.
        stepTimer -= dt;
        entry.elapsed += dt;
        if (stepTimer < 0.0f) {
            // The overshoot is dropped, so even a long frame gives an entry at most one step.
            stepTimer = kStepSeconds;
            ++entry.step;
        }
        if (entry.step > kLastStep)
            entries.erase(entries.begin() + std::ptrdiff_t(i));   // the next one moves up
        else
            ++i;
    }
}

uint32_t ColourOf(int32_t step)
{
    // Step 5 gives 127.5, cut to alpha 127. The clamps below keep the conversion to an integer in
    // range for other steps.
    float alpha = (1.0f - float(step) * 0.1f) * 255.0f;
    if (!(alpha > 0.0f))
        alpha = 0.0f;
    if (alpha > 255.0f)
        alpha = 255.0f;
    return (uint32_t(alpha) << 24) | 0xFFFFFFu;
}

float TopOf(int screenY, float elapsed)
{
    return float(screenY) - elapsed * kRisePerSecond - kStartAbove;
}

std::vector<int> DigitOffsets(std::size_t count, float scale, int cellWidth)
{
    std::vector<int> offsets;
    offsets.reserve(count);
    int offset = 0;
    for (size_t i = 0; i < count; ++i) {
        offsets.push_back(offset);
        // Scale 1.25 and width 18 give 0, 22, 44, 66, since the fraction of each 22.5 advance is
        // lost before the next.
        offset = int(float(offset) + scale * float(cellWidth));
    }
    return offsets;
}

} // namespace DamageNumberSteps
