#pragma once
// The options record: 28 32-bit words stored whole in "option.sys". Portable.
#include <cstdint>

struct GameOptions {
    int32_t words[28];
};
static_assert(sizeof(GameOptions) == 112, "option.sys holds 112 bytes");

// Word numbers read outside the options window.
enum GameOptionWord {
    kOptionBrightness = 0,
    kOptionViewRange = 1,
    kOptionDetail = 4,
    kOptionEffectReduction = 6,
    kOptionGlowStrength = 7,
    kOptionGlowAlpha = 8,
    kOptionViewMode = 9,
    kOptionEffectVolume = 10,
    kOptionMusicLevel = 11,
    kOptionMirrorMouseX = 18,
    kOptionMirrorMouseY = 19,
};

// Zero-filled block created by the application's start-up, freed by its clean-up.
extern GameOptions* g_pGameOptions;
