// A brigade mark picture as the brigade page uploads it and the IM server hands it out:
// a 24 x 12 BMP of 24 bits in one colour (0x00RRGGBB), 918 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> MarkBitmap(uint32_t colour)
{
    const uint32_t stride = 72, pixels = stride * 12, size = 54 + pixels;
    std::vector<uint8_t> b(size, 0);
    auto u32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, size);
    u32(10, 54);
    u32(14, 40);
    u32(18, 24);
    u32(22, 12);
    b[26] = 1;
    b[28] = 24;
    u32(34, pixels);
    for (size_t at = 54; at + 3 <= size; at += 3) {
        b[at] = uint8_t(colour);
        b[at + 1] = uint8_t(colour >> 8);
        b[at + 2] = uint8_t(colour >> 16);
    }
    return b;
}
