/*
 * Advances one sprite effect in time: Start resets the frame, timers and spin, and Tick steps the
 * sheet frame, then the colour, then the spin. The effect ends when the colour step reports 0, not
 * when the frames run out.
 */
#include "world/SpriteEffect.h"

#include "core/services/GameRules.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectColour.h"
#include "world/SheetQuadLayout.h"

CSpriteEffect::CSpriteEffect()
{
    kindTag = 1;
}

void CSpriteEffect::Start()
{
    word = 0;
    frame = 0;
    updateCountdown = 0.0f;
    frameTimer = 0.0f;
    spinAngle = 0.0f;
    spinTimer = 0.0f;
    if (record != nullptr) {
        const float* range = record->file.randomRange;
        if (range[0] != 0.0f || range[1] != 0.0f)
            spinAngle = RandomInRange(range[0], range[1]);
    }
}

int CSpriteEffect::Tick(float dt)
{
    updateCountdown -= dt;
    // The countdown is back at 0 after a full pass, so any positive dt gets through, while a dt of
    // 0 changes nothing.
    if (!(updateCountdown < 0.0f))
        return 1;
    frameTimer += dt;
    if (frameTimer > definition.frameSeconds) {
        // Sprites do not loop: the last frame holds. A layout outside 0..4 has no frames
        // and stays on frame 0 (it draws nothing).
        const int last = SheetLayoutFrameCount(definition.layout) - 1;
        if (frame < last)
            ++frame;
        if (frame > last)
            frame = last < 0 ? 0 : last;
        // The surplus is dropped, so a Tick moves at most one frame: with 0.1 s frames, a dt of
        // 0.35 still advances by one.
        frameTimer = 0.0f;
    }
    definition.colourDelay -= dt;
    if (definition.colourDelay <= 0.0f &&
        !StepEffectColour(definition.colour, definition.colourRates, &definition.bounceCount, dt))
        return 0;
    if (record != nullptr && record->file.spinStep > 0.0f && record->file.spinInterval > 0.0f) {
        spinTimer += dt;
        if (spinTimer > record->file.spinInterval) {
            spinTimer = 0.0f;
            spinAngle += record->file.spinStep;
        }
    }
    updateCountdown = 0.0f;
    return 1;
}
