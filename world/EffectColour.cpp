#include "world/EffectColour.h"

#include <cmath>

uint8_t EffectColourByte(float component)
{
    // NaN fails both tests and lands on 0 instead of an undefined conversion.
    if (component >= 1.0f)
        return 255;
    if (component > 0.0f)
        return static_cast<uint8_t>(component * 255.0f + 0.5f);
    return 0;
}

int StepEffectColour(float colour[4], float rates[4], int32_t* bounceCount, float dt)
{
    if (rates[0] == 0.0f && rates[1] == 0.0f && rates[2] == 0.0f && rates[3] == 0.0f)
        return 1;
    bool full = true, empty = true;
    for (int i = 0; i < 4; ++i) {
        float c = colour[i] + rates[i] * dt * 50.0f;
        if (!(c > 0.0f))
            c = 0.0f;  // also a NaN from an infinite rate times a zero step
        else if (c > 1.0f)
            c = 1.0f;
        colour[i] = c;
        const uint8_t b = EffectColourByte(c);
        full = full && b == 255;
        empty = empty && b == 0;
    }
    if (full) {
        if (*bounceCount != 0)
            for (int i = 0; i < 4; ++i)
                rates[i] = -rates[i];
        if (*bounceCount > 0)
            --*bounceCount;
    } else if (empty) {
        if (*bounceCount == 0)
            return 0;
        for (int i = 0; i < 4; ++i)
            rates[i] = -rates[i];
    }
    return 1;
}
