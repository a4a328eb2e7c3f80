#pragma once
// The item record the item benchmarks measure with: a weapon-like record with options and a
// description, so a tooltip builds every line its kind has.
#include "gamedata/InfoRecords.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

inline ItemInfo BenchItemRecord(uint32_t number, uint8_t kind, const char* name)
{
    ItemInfo r{};
    r.itemNumber = number;
    r.kind = kind;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.minValue = 12, r.maxValue = 18, r.unitKindMask = 0xFFFF, r.minLevel = 1, r.weight = 40;
    r.hitRate = 200, r.range = 600, r.stackUnit = 1, r.price = 1500, r.reattackTime = 120;
    r.overheatTime = 4000, r.continuousFireCount = 3, r.multiShotCount = 1, r.validAngle = 0.35f;
    r.options[0] = {20, {}, 5.0f};
    r.options[1] = {35, {}, 0.1f};
    r.modelNumber = number;
    const char* text = "A sample description that the tooltip cuts into rows of forty characters each.";
    std::memcpy(reinterpret_cast<char*>(&r) + 220, text, std::strlen(text) + 1);
    return r;
}
