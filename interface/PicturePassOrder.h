#pragma once
// The order in which the pictures of one sprite pass are drawn. Kept free of Windows
// headers so that its rules are checked natively under the sanitizers.
//
// A software rasteriser pays for every pixel of every quad and for every draw call: a
// pass draws one call per run of consecutive pictures of one texture. Two rules cut both
// without changing a single pixel of the result:
//  - a picture wholly inside a later picture that replaces every pixel it covers (opaque
//    texels at full colour alpha) cannot be seen, and is left out;
//  - a picture may move earlier, next to the last earlier picture of its texture, when no
//    picture between them overlaps it: pictures that share no pixel can be drawn in any
//    order.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PicturePass {

struct Picture {
    uintptr_t texture = 0;                                   // equal for pictures of one texture
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;   // screen pixels it covers
    bool opaque = false;                                     // replaces every pixel it covers
};

// Indices into `pictures` (given in the order they were asked for) in drawing order,
// the unseen ones left out.
std::vector<size_t> DrawOrder(const std::vector<Picture>& pictures);

// Whether the 32-bit texels (A8R8G8B8, alpha in the top byte) of `width` x `height`,
// rows `pitch` bytes apart, all have full alpha.
bool AllOpaque32(const uint8_t* bits, ptrdiff_t pitch, int width, int height);

}  // namespace PicturePass
