#pragma once
// The arithmetic and ordering of the item shop, kept apart from the window so that each
// rule can be checked on its own: tabs by gear type, taxed prices and totals in 64-bit
// arithmetic, the scroll range and thumb, and the goods list's order. Portable.
#include "windows/items/ShopItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct ItemInfo;

namespace ShopRules
{
// Tab i lists items usable by the gear of its bits: 0 B-Gear (mask bits 0-3), 1 I-Gear
// (12-15), 2 M-Gear (4-7), 3 A-Gear (8-11).
uint16_t TabBits(int tab);
bool TabHasMask(int tab, uint16_t mask);
// The tab of the own gear type (B, else M, else I, else A), or -1 when the unit kind has
// none of these bits.
int TabOfUnitKind(uint16_t unitKind);

// A bundle size of 0 counts as 1 wherever it is used.
uint32_t Bundle(uint16_t bundleSize);
// value x rate % (rate a float percent), truncated toward zero; saturated.
int64_t PercentOfRate(int64_t value, float rate);
// One entry's share of the total: price x count / bundle, truncated, plus its tax.
int64_t EntryCost(uint32_t price, int64_t count, uint16_t bundleSize, float rate);
// The price a row shows: price plus its tax.
int64_t ShownPrice(uint32_t price, float rate);

// Scrolling over a list of `length` entries shown five at a time.
int ScrollRange(size_t length);
int ThumbOffsetForRow(int row, int range);
int RowForThumbOffset(int offset, int range);

// Orders a goods list ascending by minimum level. Entries with a known record come
// first; unknown ones after them; equal levels (and unknown entries) by item number, so
// that the order is a strict weak ordering and the same whatever the arrival order.
using InfoLookup = std::function<const ItemInfo*(uint32_t itemNumber)>;
bool ShopItemLess(const ShopItem& a, const ItemInfo* infoA, const ShopItem& b, const ItemInfo* infoB);
void SortShopList(std::vector<std::unique_ptr<ShopItem>>& list, const InfoLookup& info);

// "%d" of the value with "," between groups of three digits.
void FormatGrouped(char (&out)[32], int64_t value);
}  // namespace ShopRules
