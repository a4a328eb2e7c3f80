#pragma once
// The settings of the character in play: the help-window switch (the only field kept in
// the character's own file) and the three quick-slot rows (kept by the field server).
#include <cstddef>
#include <cstdint>

struct CharacterEnv {
    int32_t helpWindow;         // 1 = the help window is shown for this character
    uint64_t slotUnique[24];    // row r, slot k at 8r + k: unique number of the owned thing
    int32_t slotNumber[24];     // item or skill number at 8r + k; 0 = empty
};
static_assert(sizeof(CharacterEnv) == 296, "the character settings block is 296 bytes");
static_assert(offsetof(CharacterEnv, slotUnique) == 8 && offsetof(CharacterEnv, slotNumber) == 200,
              "character settings field offsets");

// Zero-filled block created by the application's start-up, freed by its clean-up.
extern CharacterEnv* g_pCharacterEnv;
