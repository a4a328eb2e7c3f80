/*
 * Stateless rules that turn a unit's raw numbers into shifts, damage bits, colours and shop
 * titles. The threshold chains return at the first match, so the order of their tests is part of
 * the result. MonsterNameColour starts from ColourByDifference and then lets the flags replace
 * that colour.
 */
#include "units/UnitRules.h"

int32_t OtherCharacterPartShift(uint16_t unitKind)
{
    if (unitKind & 0x000F)
        return 0;
    // Tested before the middle nibbles, so 0x1010 gives 30, not 10.
    if (unitKind > 4095)
        return 30;
    if (unitKind & 0x00F0)
        return 10;
    if (unitKind & 0x0F00)
        return 20;
    return 0;
}

uint32_t MonsterDamageBitsForHp(int32_t hp, float maxHp)
{
    if (!(maxHp > 0.0f))
        return 0;
    const float ratio = static_cast<float>(hp < 0 ? 0 : hp) / maxHp;
    if (ratio < 0.25f)
        return 0xE000;
    if (ratio < 0.35f)
        return 0x6000;
    if (ratio < 0.4f)
        return 0x2000;
    return 0;
}

namespace {

uint32_t ColourByDifference(int32_t d)
{
    if (d > 9) return 0x0000C8;
    if (d >= 8) return 0x4040FF;
    if (d >= 6) return 0x8383FF;
    if (d >= 4) return 0xC8C8FF;
    if (d >= -1) return 0xFFFFFF;
    if (d >= -3) return 0xFFC8C8;
    if (d >= -5) return 0xFF8383;
    if (d >= -7) return 0xFF4040;
    return 0xC80000;
}

} // namespace

uint32_t MonsterNameColour(int32_t d, bool trainingMap, uint8_t flags)
{
    uint32_t colour = trainingMap ? 0xFFFFFF : ColourByDifference(d);
    if (d <= 0) {
        // Flag 0x8 wins over 0x20. At d = -6, 0x8 gives white, 0x20 gives 0xFF8383 and neither
        // gives 0xFF4040.
        if (flags & 0x8) {
            if (d <= -2)
                colour = 0xFFFFFF;
        } else if (flags & 0x20) {
            colour = d > -5 ? 0xFFC8C8 : d > -10 ? 0xFF8383 : d > -15 ? 0xFF4040 : 0xC80000;
        }
    }
    return colour;
}

bool FormatBazaarTitle(uint8_t kind, const char* text, int textLength, char (&title)[kBazaarTitleSize],
                       uint32_t* colour)
{
    const char* prefix;
    if (kind == 1) {
        prefix = "[WTS] ";
        *colour = 0xFF00;
    } else if (kind == 2) {
        prefix = "[WTB] ";
        *colour = 0xA8FF;
    } else {
        return false;
    }
    int n = 0;
    for (const char* p = prefix; *p != '\0'; ++p)
        title[n++] = *p;
    // The bound keeps one place for the zero: after the 6-character prefix at most 36 characters
    // of text fit.
    for (int i = 0; i < textLength && text != nullptr && text[i] != '\0' && n < kBazaarTitleSize - 1; ++i)
        title[n++] = text[i];
    title[n] = '\0';
    return true;
}
