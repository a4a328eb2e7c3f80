#pragma once
// The client tests' count of a colour in a rectangle of a captured frame: how many pixels
// of the rectangle (clipped to the frame) the colour test takes, and where they lie on
// average.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelArea {
    int count = 0;
    double meanX = 0.0, meanY = 0.0;
};

// The pixels of [left, right) x [top, bottom) in a frame of width x height pixels
// (0xRRGGBB, row by row) for which colour(pixel) holds.
template <class Colour>
PixelArea PixelsIn(const std::vector<uint32_t>& p, int width, int height, int left, int top, int right, int bottom,
                   Colour colour)
{
    PixelArea a;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(width, right); ++x)
            if (colour(p[size_t(y) * width + x])) {
                ++a.count;
                a.meanX += x;
                a.meanY += y;
            }
    if (a.count > 0) {
        a.meanX /= a.count;
        a.meanY /= a.count;
    }
    return a;
}
