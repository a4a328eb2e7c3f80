#pragma once
// The numbers behind the weapon gauges: the bar widths of both weapons, the four digits of
// an ammunition count and the picture that stands in the icon slot. Portable.
#include <cstdint>

namespace WeaponGaugeLayout {

// Pixels of a gauge picture that a full bar shows.
constexpr int kBarWidth = 66;

// The primary bar's width: gauge ÷ full × 66, truncated, within 0..66. A full value of 0
// or less (or anything not a number) gives an empty bar.
int PrimaryBarWidth(float gauge, float full);

// Where the secondary bar starts inside its 66 pixels: (1 - progress ÷ interval) × 66,
// truncated, within 0..66; the bar runs from there to the right end. An interval of 0 or
// less (or anything not a number) gives 66: an empty bar.
int SecondaryBarStart(float progress, float interval);

// The last four decimal digits of a count, thousands first (leading zeros included).
void FourDigits(int32_t count, int digits[4]);

// The picture shown instead of the primary weapon's icon: "weempty" at 0 rounds, "welow"
// at 1 to 99, "weover" while overheated, else null (the icon itself).
const char* PrimarySlotPicture(int32_t count, bool overheated);

// The same for the secondary weapon: "weempty" at 0, "welow" at 1 to 9, null above 9
// (the icon) and null below 0 (nothing shown).
const char* SecondarySlotPicture(int32_t count);
// Whether the secondary weapon's slot shows its icon.
inline bool SecondaryShowsIcon(int32_t count) { return count > 9; }

} // namespace WeaponGaugeLayout
