#pragma once
// CSpriteEffect: a running sprite effect: a camera-facing square stepping through the
// frames of a sprite sheet with one or two texture layers; its colour fades and pulses
// like a mesh effect's. Portable.
#include "world/EffectDefinition.h"
#include "world/EffectDevice.h"

class CBodyConditionEffect;

class CSpriteEffect : public EffectDrawItem {
public:
    CSpriteEffect();

    void Start();
    // 0 when the effect has ended.
    int Tick(float dt);

    SpriteEffectDefinition definition = {};
    int32_t frame = 0;
    float updateCountdown = 0.0f;
    float frameTimer = 0.0f;
    float spinAngle = 0.0f;
    float spinTimer = 0.0f;
    CBodyConditionEffect* record = nullptr;
};
