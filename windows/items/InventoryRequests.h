#pragma once
// The requests the inventory window and its item use send, as packed bodies (after the
// 16-bit type), and the equipment position an item record names. Portable.
#include "gamedata/ItemKind.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Notice colours of the item windows: refusals, and lines about the server.
constexpr uint32_t kItemRefusalColour = 0xFFF6;
constexpr uint32_t kItemServerColour = 0xFFB4FF;

// "1,234,567": an amount with a comma every three digits (negative amounts keep their
// sign).
inline void FormatWithCommas(int64_t amount, char* out, size_t size)
{
    if (size == 0)
        return;
    char digits[32];
    const bool negative = amount < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
    const size_t n = std::strlen(digits);
    size_t o = 0;
    if (negative && o + 1 < size)
        out[o++] = '-';
    for (size_t i = 0; i < n && o + 1 < size; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && o + 2 < size)
            out[o++] = ',';
        out[o++] = digits[i];
    }
    out[o] = '\0';
}

#pragma pack(push, 1)

// T_FC_ITEM_CHANGE_WINDOW_POSITION (0x3908).
struct ChangeWindowPositionRequest {
    uint32_t characterNumber;
    uint32_t padding4;
    uint64_t uniqueNumber;
    int32_t position;
    uint32_t padding20;
    uint64_t destinationUnique;
    int32_t destination;
    uint32_t padding36;
};
static_assert(sizeof(ChangeWindowPositionRequest) == 40, "ChangeWindowPositionRequest size");

// T_FC_ITEM_THROW_AWAY_ITEM (0x390B).
struct ThrowAwayItemRequest {
    uint16_t clientIndex;
    uint8_t padding2[6];
    uint64_t uniqueNumber;
    int32_t count;
    uint32_t padding20;
};
static_assert(sizeof(ThrowAwayItemRequest) == 24, "ThrowAwayItemRequest size");

#pragma pack(pop)

inline ChangeWindowPositionRequest MakeChangeWindowPosition(uint32_t characterNumber, uint64_t unique, int32_t position,
                                                         uint64_t destinationUnique, int32_t destination)
{
    ChangeWindowPositionRequest body;
    std::memset(&body, 0, sizeof body);
    body.characterNumber = characterNumber;
    body.uniqueNumber = unique;
    body.position = position;
    body.destinationUnique = destinationUnique;
    body.destination = destination;
    return body;
}

inline ThrowAwayItemRequest MakeThrowAwayItem(uint16_t clientIndex, uint64_t unique, int32_t count)
{
    ThrowAwayItemRequest body;
    std::memset(&body, 0, sizeof body);
    body.clientIndex = clientIndex;
    body.uniqueNumber = unique;
    body.count = count;
    return body;
}

// The item-use requests: `length` bytes, the client index at 0 and the unique number at 8
// when `withIndex`, else the unique number at 0; the rest zero. Writes at most 32 bytes.
inline size_t MakeItemUseBody(uint8_t* out, size_t length, bool withIndex, uint16_t clientIndex, uint64_t unique)
{
    if (length > 32)
        length = 32;
    std::memset(out, 0, length);
    if (withIndex && length >= 16) {
        std::memcpy(out, &clientIndex, 2);
        std::memcpy(out + 8, &unique, 8);
    } else if (length >= 8) {
        std::memcpy(out, &unique, 8);
    }
    return length;
}

// The equipment position (0 to 8) an item of a kind is worn at, 99 for items worn
// nowhere. The records carry no position byte of their own, so the kind names it: weapons
// of the standard kinds at 2, of the advanced kinds at 4, armour 5, engine 6, radar 0,
// computer 1, mark 3 and the two attachment kinds at 7 and 8.
inline int EquipPositionOfKind(uint8_t kind)
{
    if (kind <= ITEMKIND_MASSDRIVE || kind == ITEMKIND_BLASTER || kind == ITEMKIND_RAILGUN)
        return 2;
    if (kind >= ITEMKIND_ROCKET && kind <= ITEMKIND_DECOY)
        return 4;
    switch (kind) {
    case ITEMKIND_DEFENSE: return 5;
    case ITEMKIND_SUPPORT: return 6;
    case ITEMKIND_RADAR: return 0;
    case ITEMKIND_COMPUTER: return 1;
    case ITEMKIND_MARK: return 3;
    case ITEMKIND_ACCESSORY_UNLIMITED: return 7;
    case ITEMKIND_ACCESSORY_TIMELIMIT: return 8;
    default: return 99;
    }
}
