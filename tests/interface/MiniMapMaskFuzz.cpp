// libFuzzer: the round map's mask entry and a marker picture entry read from random bytes,
// then the round map filled from a random window of a small random image under that mask
// and turned by a random heading (any float: infinities and NaNs too).
#include "interface/MiniMapGeometry.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> mask(minimap::kMaskSize);
    std::vector<uint8_t> entry(data, data + size);
    minimap::ReadAlphaMask(entry.data(), entry.size(), mask.data());
    // The same bytes as a marker picture entry.
    std::vector<uint32_t> picture;
    int pictureWidth = 0, pictureHeight = 0;
    if (minimap::ReadFlatPicture(entry.data(), entry.size(), &picture, &pictureWidth, &pictureHeight) &&
        picture.size() != size_t(pictureWidth) * size_t(pictureHeight))
        __builtin_trap();
    if (size >= 12) {
        float u, v, range;
        std::memcpy(&u, data, 4);
        std::memcpy(&v, data + 4, 4);
        std::memcpy(&range, data + 8, 4);
        // Only finite, sensible windows reach the fill: the window is a screen's worth.
        if (u > -1000.0f && u < 1000.0f && v > -1000.0f && v < 1000.0f && range >= 0.0f && range < 20000.0f) {
            const minimap::RadarWindow w = minimap::WindowAround(u, v, range);
            const minimap::ImageRect r = minimap::ClampToImage(w);
            const int width = r.right - r.left, height = r.bottom - r.top;
            std::vector<uint32_t> out(minimap::kMaskSize);
            if (width > 0 && height > 0) {
                std::vector<uint8_t> rect(size_t(width) * size_t(height) * 4, 0x5A);
                minimap::FillTexels(rect.data(), width * 4, r, w, mask.data(), out.data());
            } else {
                minimap::FillTexels(nullptr, 0, r, w, mask.data(), out.data());
            }
            float angle = 0.0f;
            if (size >= 16)
                std::memcpy(&angle, data + 12, 4);
            std::vector<uint32_t> turned(minimap::kMaskSize);
            minimap::TurnTexels(out.data(), angle, mask.data(), turned.data());
        }
    }
    return 0;
}
