/*
 * Holds the arithmetic and ordering of shop lists: tabs from unit kind bits, prices with a
 * percentage rate, scroll positions, sorting and number text. The functions keep no state. Amounts
 * are computed in double, brought back to 64-bit integers with saturation and added without
 * overflow.
 */
#include "windows/items/ItemShopRules.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ShopRules
{

namespace
{
constexpr int kRowsShown = 5;
constexpr int kThumbTravel = 112;

// A double made an integer without undefined behaviour: NaN is 0, the ends saturate.
int64_t SaturateToInt64(double value)
{
    // Every comparison with NaN is false, so it would otherwise reach the cast at the end.
    if (std::isnan(value))
        return 0;
    // The limit lies just below 2^63, about 9.22e18, beyond which the cast is undefined.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    // Tested by subtraction before adding, because signed overflow is itself undefined.
    if (b > 0 && a > std::numeric_limits<int64_t>::max() - b)
        return std::numeric_limits<int64_t>::max();
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b)
        return std::numeric_limits<int64_t>::min();
    return a + b;
}
}  // namespace

uint16_t TabBits(int tab)
{
    switch (tab) {
    case 0: return 0x000F;
    case 1: return 0xF000;
    case 2: return 0x00F0;
    case 3: return 0x0F00;
    default: return 0;
    }
}

bool TabHasMask(int tab, uint16_t mask)
{
    return (mask & TabBits(tab)) != 0;
}

int TabOfUnitKind(uint16_t unitKind)
{
    // The first matching group wins, and tab 2 is tested before tab 1: 0xF0F0 gives 2. Without any
    // bit the result is -1.
    if (unitKind & 0x000F)
        return 0;
    if (unitKind & 0x00F0)
        return 2;
    if (unitKind & 0xF000)
        return 1;
    if (unitKind & 0x0F00)
        return 3;
    return -1;
}

uint32_t Bundle(uint16_t bundleSize)
{
    // A bundle size of 0 counts as 1, which keeps the division in EntryCost valid.
    return bundleSize == 0 ? 1u : bundleSize;
}

int64_t PercentOfRate(int64_t value, float rate)
{
    return SaturateToInt64(double(value) * double(rate) * 0.01);
}

int64_t EntryCost(uint32_t price, int64_t count, uint16_t bundleSize, float rate)
{
    // The fraction is dropped before the rate is applied: price 10, count 5, bundle 3 gives 16,
    // and a rate of 10 adds 1, making 17.
    const int64_t part = SaturateToInt64(double(price) * double(count) / double(Bundle(bundleSize)));
    return SaturatingAdd(part, PercentOfRate(part, rate));
}

int64_t ShownPrice(uint32_t price, float rate)
{
    return SaturatingAdd(int64_t(price), PercentOfRate(int64_t(price), rate));
}

int ScrollRange(size_t length)
{
    // Twelve entries give 7 scroll steps, five or fewer give 0; the cap keeps the result within
    // int.
    return length > size_t(kRowsShown) ? int(std::min<size_t>(length - kRowsShown, 1u << 30)) : 0;
}

int ThumbOffsetForRow(int row, int range)
{
    if (range <= 0)
        return 0;
    // Row 3 of a range of 7 puts the thumb at 48 of 112 pixels.
    return int(float(row) * float(kThumbTravel) / float(range));
}

int RowForThumbOffset(int offset, int range)
{
    // The factor is 1/112, the inverse of the thumb travel; offset 56 in a range of 7 gives 3.5,
    // cut to row 3.
    return int(float(range) * float(offset) * 0.008928572f);
}

bool ShopItemLess(const ShopItem& a, const ItemInfo* infoA, const ShopItem& b, const ItemInfo* infoB)
{
    if ((infoA != nullptr) != (infoB != nullptr))
        return infoA != nullptr;   // known entries before unknown ones
    if (infoA != nullptr && infoA->minLevel != infoB->minLevel)
        return infoA->minLevel < infoB->minLevel;
    return a.itemNumber < b.itemNumber;
}

// The list must hold no null pointers. With an empty lookup all entries count as unknown and are
// sorted by item number alone.
void SortShopList(std::vector<std::unique_ptr<ShopItem>>& list, const InfoLookup& info)
{
    // Each record is looked up once, not at every comparison.
    struct Keyed
    {
        std::unique_ptr<ShopItem> item;
        const ItemInfo* info;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (auto& item : list) {
        const ItemInfo* record = info ? info(item->itemNumber) : nullptr;
        keyed.push_back(Keyed{std::move(item), record});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return ShopItemLess(*a.item, a.info, *b.item, b.info);
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].item);
}

void FormatGrouped(char (&out)[32], int64_t value)
{
    // The longest value takes 20 characters, and six commas still fit the 32 of the output.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    GroupDigits(out, digits, 3, ',');
}

}  // namespace ShopRules
