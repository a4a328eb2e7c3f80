#include "interface/WeaponGaugeLayout.h"

#include <cmath>

namespace WeaponGaugeLayout {

namespace {

// Truncates a bar size into 0..66; NaN counts as 0.
int ClampBar(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= float(kBarWidth))
        return kBarWidth;
    return int(value);
}

} // namespace

int PrimaryBarWidth(float gauge, float full)
{
    if (!(full > 0.0f) || !std::isfinite(full))
        return 0;
    return ClampBar(gauge / full * float(kBarWidth));
}

int SecondaryBarStart(float progress, float interval)
{
    if (!(interval > 0.0f) || !std::isfinite(interval))
        return kBarWidth;
    const float start = (1.0f - progress / interval) * float(kBarWidth);
    if (std::isnan(start))
        return kBarWidth;
    return ClampBar(start);
}

void FourDigits(int32_t count, int digits[4])
{
    // Counts above 9999 keep their last four digits; a negative count never reaches the
    // digits (it shows "reload"), but would still give digits 0 to 9 here.
    int64_t n = count < 0 ? -int64_t(count) : int64_t(count);
    for (int i = 3; i >= 0; --i) {
        digits[i] = int(n % 10);
        n /= 10;
    }
}

const char* PrimarySlotPicture(int32_t count, bool overheated)
{
    if (count == 0)
        return "weempty";
    if (count >= 1 && count <= 99)
        return "welow";
    if (overheated)
        return "weover";
    return nullptr;
}

const char* SecondarySlotPicture(int32_t count)
{
    if (count == 0)
        return "weempty";
    if (count >= 1 && count <= 9)
        return "welow";
    return nullptr;
}

} // namespace WeaponGaugeLayout
