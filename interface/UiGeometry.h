#pragma once
// Hit tests and mouse-message points shared by every window. Portable.
#include <cstdint>

// 1 when left < x < left + width and top < y < top + height (both bounds strict), else 0.
int PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height);

// The client point of a mouse message: x is the low and y the high 16 bits of lParam,
// both taken as unsigned.
void DecodeMousePoint(intptr_t lParam, int32_t* x, int32_t* y);
