#pragma once
// Small rules of the other units that the handlers, ticks and name tags share. Portable.
#include <cstdint>

// Body-condition bits are shifted by the gear's part (other characters): B-Gear 0,
// I-Gear 30, M-Gear 10, A-Gear 20, tested in that order.
int32_t OtherCharacterPartShift(uint16_t unitKind);

// The damage bits of a monster at `hp` of `maxHp`: 0xE000 below a quarter, 0x6000 below
// 35 %, 0x2000 below 40 %, else none. A maximum of 0 or less has no ratio and gives none.
uint32_t MonsterDamageBitsForHp(int32_t hp, float maxHp);

// The name-tag colour (0xRRGGBB) of a monster `levelDifference` levels above the own
// character; `flags` is the monster record's flags byte (0x8 and 0x20 change it).
uint32_t MonsterNameColour(int32_t levelDifference, bool trainingMap, uint8_t flags);

// The private-shop title of a character from the title message's kind and text (the
// text need not end in a zero within `textLength`): kind 1 "[WTS] %s" in 0xFF00, kind 2
// "[WTB] %s" in 0xA8FF, cut to fit the 43-byte buffer and always ending in a zero.
// False (buffer untouched) for other kinds.
constexpr int kBazaarTitleSize = 43;
bool FormatBazaarTitle(uint8_t kind, const char* text, int textLength, char (&title)[kBazaarTitleSize],
                       uint32_t* colour);
