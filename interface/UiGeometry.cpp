#include "interface/UiGeometry.h"

int PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height)
{
    // 64-bit sums: a rectangle near the top of the range must not wrap.
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;
    return (left < x && x < right && top < y && y < bottom) ? 1 : 0;
}

void DecodeMousePoint(intptr_t lParam, int32_t* x, int32_t* y)
{
    const uint64_t bits = static_cast<uint64_t>(lParam);
    *x = static_cast<int32_t>(bits & 0xFFFF);
    *y = static_cast<int32_t>((bits >> 16) & 0xFFFF);
}
