#pragma once
// The colour behaviour shared by mesh, sprite and billboard-particle effects: colours
// move by their rates (50 x dt per second), clamp to 0..1, bounce at full and at nothing,
// and a bounce count of 0 ends the effect the first time it fades out. Portable.
#include <cstdint>

// A component as an 8-bit colour value the way D3DX converts it (1 or more: 255; above
// 0: x 255 + 0.5 truncated; else, and for NaN, 0).
uint8_t EffectColourByte(float component);

// One colour update after the delay has run out; returns 0 when the effect has ended.
// Nothing changes while all four rates are 0.
int StepEffectColour(float colour[4], float rates[4], int32_t* bounceCount, float dt);
