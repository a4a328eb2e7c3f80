#pragma once
// The radar map's arithmetic: world points to overview-image texels for each map, the
// window of the image that the radar range covers, the fill of the round map's texels
// from that window under the round mask, the heading of the own unit, the height class
// and screen point of a marked unit, and the reader of the round mask's image entry.
// Portable: no Windows header, built and fuzzed natively.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace minimap {

constexpr int kTextureSize = 118;             // the round map's picture, texels a side
constexpr int kMaskSize = kTextureSize * kTextureSize;
constexpr int kImageSize = 512;               // every map's overview image, texels a side
constexpr size_t kAlphaHeader = 18;            // the mask entry: an 18-byte image header
constexpr size_t kAlphaEntrySize = kAlphaHeader + size_t(kMaskSize) * 4;   // 55,714 bytes
constexpr float kTownRange = 1100.0f;         // the texture's range walking in a town
constexpr float kTownMarkerRange = 170.0f;    // the markers' range walking in a town
constexpr float kMarkerRadius = 55.0f;        // pixels from the round map's centre
constexpr int kClassBand = 40;                // world units above or below: same height

// Texel coordinates (u, v) of the world point (x, z) on the map's overview image (both
// offset by -20). `town` selects the town image's rows (walking with a town image): maps
// 2001, 2002, 1001 and 1002, any other map gives (0, 0). Otherwise maps 1001 and 1002 have
// rows of their own and every other map the default row.
void WorldToImage(int mapNumber, bool town, float x, float z, float* u, float* v);

// The window of the overview image that a radar range covers around (u, v): half width h
// = trunc(0.05 range) texels, corner (x0, y0), far corner (x1, y1) (both unclamped) and the
// image texels per map texel, 2h / 118.
struct RadarWindow {
    int half = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float step = 0.0f;
};
RadarWindow WindowAround(float u, float v, float range);

// The part of the window that lies inside the image (bounds clamped to 0..512; empty when
// right <= left or bottom <= top).
struct ImageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
ImageRect ClampToImage(const RadarWindow& window);

// The round map's 118 x 118 ARGB words from `rect` of the overview image, whose texels are
// 4 bytes (blue, green, red, alpha) with `pitch` bytes a row and `bits` at the rect's top
// left. Texel (i, j) takes the image texel (x0 + trunc(i step), y0 + trunc(j step)) when it
// lies in `rect`, else black; its alpha is the mask byte of (i, j).
void FillTexels(const uint8_t* bits, int pitch, const ImageRect& rect, const RadarWindow& window,
                const uint8_t* mask, uint32_t* out);
// The round map as the screen shows it: `texels` (118 x 118, as FillTexels or FillPlain
// make them) turned by `angle` radians about the picture's centre the way a sprite turns
// a picture (a texel at (dx, dy) from the centre lands at (dx cos - dy sin, dx sin + dy cos)),
// each drawn pixel taking the texel its centre falls on. The alpha is the mask byte of the
// drawn pixel itself, so the disc keeps its round edge at every angle; a pixel the mask
// leaves clear is 0. Drawn unturned, it stands for the map picture drawn turned.
void TurnTexels(const uint32_t* texels, float angle, const uint8_t* mask, uint32_t* out);
// The plain disc shown without a radar, map or image: blue 0x75, green 0x75, red 0x64
// under the mask.
void FillPlain(const uint8_t* mask, uint32_t* out);

// The round mask from the bytes of the mask entry: the fourth byte of each 4-byte texel
// after the 18-byte header. False, with every byte 0, for a missing or short entry.
bool ReadAlphaMask(const uint8_t* data, size_t size, uint8_t* mask);

// The texels (ARGB words, top row first) of a picture entry stored as an uncompressed
// 32-bit DDS with the A8R8G8B8 masks, as the radar's marker pictures are: false for any
// other layout, a short entry, or a picture over kFlatPictureLimit texels a side.
constexpr int kFlatPictureLimit = 64;
bool ReadFlatPicture(const uint8_t* data, size_t size, std::vector<uint32_t>* argb, int* width, int* height);

// The heading (acos(min(1, z)) of the normalised horizontal forward vector) and the
// ring's angle (acos(min(1, -z))), both negated when x > 0. False, leaving both as they
// are, for a forward vector with no horizontal length.
bool HeadingAngles(float forwardX, float forwardZ, float* heading, float* ring);

// 0 within 40 units of the own height, 1 higher, 2 lower.
int HeightClass(float ownY, float unitY);

// The screen point of a unit on the round map: the unit's horizontal direction from the
// own unit scaled by (3-D distance / range) x 55, turned by the heading, from the centre
// (W - 79, 94). False when the unit is not nearer than the range.
struct Point3 {
    float x, y, z;
};
bool MarkerPoint(int screenWidth, const Point3& own, const Point3& unit, float range, float heading, int* x, int* y);

}  // namespace minimap
