/*
 * Builds the drawing order by inserting one index at a time. DrawOrder drops empty pictures and
 * those Hidden finds covered, then walks back through the order so far to place each survivor;
 * Overlap limits how far that walk may go. AllOpaque32 stands apart and scans raw texel rows.
 */
#include "interface/PicturePassOrder.h"

#include <cstring>

namespace PicturePass {

namespace {

bool Overlap(const Picture& a, const Picture& b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap, so pictures spanning
    // 0..10 and 10..20 may change places.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Covers(const Picture& over, const Picture& under)
{
    return over.left <= under.left && over.top <= under.top && over.right >= under.right &&
           over.bottom >= under.bottom;
}

bool Hidden(const std::vector<Picture>& pictures, size_t index)
{
    for (size_t later = index + 1; later < pictures.size(); ++later)
        if (pictures[later].opaque && Covers(pictures[later], pictures[index]))
            return true;
    return false;
}

}  // namespace

std::vector<size_t> DrawOrder(const std::vector<Picture>& pictures)
{
    std::vector<size_t> order;
    order.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        if (picture.right <= picture.left || picture.bottom <= picture.top || Hidden(pictures, i))
            continue;
        // Walks back over the pictures already placed until one of the same texture (the
        // picture joins its run) or one it overlaps (it must stay after that one).
        size_t place = order.size();
        // With textures A, B, A and no overlap, the third picture passes index 1 and lands behind
        // index 0, giving 0, 2, 1. If it overlaps the second, place keeps the end: 0, 1, 2.
        for (size_t k = order.size(); k-- > 0;) {
            const Picture& placed = pictures[order[k]];
            if (placed.texture == picture.texture) {
                place = k + 1;
                break;
            }
            if (Overlap(placed, picture))
                break;
        }
        order.insert(order.begin() + std::ptrdiff_t(place), i);
    }
    return order;
}

bool AllOpaque32(const uint8_t* bits, ptrdiff_t pitch, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = bits + row * pitch;
        for (int column = 0; column < width; ++column) {
            uint32_t texel;
            std::memcpy(&texel, line + column * 4, sizeof texel);
            if ((texel >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

}  // namespace PicturePass
