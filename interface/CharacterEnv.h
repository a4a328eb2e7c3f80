#pragma once
// The per-character settings block (296 bytes). Its fields come with the interface work.
#include <cstdint>

struct CharacterEnv {
    uint8_t bytes[296];
};
static_assert(sizeof(CharacterEnv) == 296, "the character settings block is 296 bytes");

// Zero-filled block created by the application's start-up, freed by its clean-up.
extern CharacterEnv* g_pCharacterEnv;
