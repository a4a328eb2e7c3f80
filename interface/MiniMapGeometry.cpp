#include "interface/MiniMapGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace minimap {

namespace {

// One row of the conversion: u = (ax - x) * 512 / bx - 20, v = (z - az) * 512 / bz - 20,
// the factors single-precision as the image was laid out with them.
void Row(float ax, float bx, float az, float bz, float x, float z, float* u, float* v)
{
    *u = (ax - x) * (512.0f * (1.0f / bx)) - 20.0f;
    *v = (z - az) * (512.0f * (1.0f / bz)) - 20.0f;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Blue, green and red of a 4-byte image texel as the low three bytes of a word: one
// 32-bit load on little-endian machines, which is what keeps the radar's fill cheap.
inline uint32_t TexelRgb(const uint8_t* texel)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t word;
    std::memcpy(&word, texel, sizeof word);
    return word & 0x00FFFFFFu;
#else
    return uint32_t(texel[0]) | uint32_t(texel[1]) << 8 | uint32_t(texel[2]) << 16;
#endif
}

#if defined(__SSE2__)
inline __m128i LoadTexel(const uint8_t* texel)
{
    int32_t word;
    std::memcpy(&word, texel, sizeof word);
    return _mm_cvtsi32_si128(word);
}
#endif

// Texels [first, last) of one line: the image texel at each column's byte offset in `row`,
// its alpha byte replaced by the line's mask byte. Four texels at a time where SSE2 is
// there (every x86-64 machine): the gather itself stays scalar loads, but the masking,
// the alpha merge and the store go four wide.
void GatherRun(const uint8_t* row, const int* offsets, const uint8_t* maskLine, uint32_t* line, int first,
               int last)
{
    int i = first;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= last; i += 4) {
        const __m128i t0 = LoadTexel(row + offsets[i]), t1 = LoadTexel(row + offsets[i + 1]);
        const __m128i t2 = LoadTexel(row + offsets[i + 2]), t3 = LoadTexel(row + offsets[i + 3]);
        const __m128i texels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
        int32_t maskBytes;
        std::memcpy(&maskBytes, maskLine + i, 4);
        // Each mask byte moved to the top byte of its 32-bit lane.
        __m128i alpha = _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(maskBytes));
        alpha = _mm_unpacklo_epi16(zero, alpha);
        const __m128i merged = _mm_or_si128(_mm_and_si128(texels, rgb), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), merged);
    }
#endif
    for (; i < last; ++i)
        line[i] = TexelRgb(row + offsets[i]) | uint32_t(maskLine[i]) << 24;
}

}  // namespace

void WorldToImage(int mapNumber, bool town, float x, float z, float* u, float* v)
{
    switch (mapNumber) {
    case 1001:
        Row(2791.0f, 1036.0f, 1756.0f, 1042.0f, x, z, u, v);
        return;
    case 1002:
        Row(2795.0f, 1036.0f, 1762.0f, 1042.0f, x, z, u, v);
        return;
    case 2001:
        if (town) {
            Row(1726.0f, 1726.0f, 4267.0f, 1726.0f, x, z, u, v);
            return;
        }
        break;
    case 2002:
        if (town) {
            Row(1912.0f, 1912.0f, 4275.0f, 1912.0f, x, z, u, v);
            return;
        }
        break;
    default:
        break;
    }
    if (town) {
        *u = 0.0f;
        *v = 0.0f;
        return;
    }
    *u = 492.0f - 0.05f * x;
    *v = 0.05f * z - 20.0f;
}

RadarWindow WindowAround(float u, float v, float range)
{
    RadarWindow w;
    w.half = int(0.05f * range);
    w.step = float(2 * w.half) / float(kTextureSize);
    w.x0 = int(u - float(w.half) + 20.0f);
    w.y0 = int(v - float(w.half) + 20.0f);
    w.x1 = int(u + float(w.half) + 20.0f);
    w.y1 = int(v + float(w.half) + 20.0f);
    return w;
}

ImageRect ClampToImage(const RadarWindow& window)
{
    return {Clamp(window.x0, 0, kImageSize), Clamp(window.y0, 0, kImageSize), Clamp(window.x1, 0, kImageSize),
            Clamp(window.y1, 0, kImageSize)};
}

void FillTexels(const uint8_t* bits, int pitch, const ImageRect& rect, const RadarWindow& window,
                const uint8_t* mask, uint32_t* out)
{
    // Source columns are the same for every row and never decrease (the step is not
    // negative), so the columns inside the rect form one run [first, last): work out the
    // run and its byte offsets once, and fill every row as mask-only texels on both sides
    // of a plain gather in the middle.
    int offsets[kTextureSize];
    int first = kTextureSize, last = kTextureSize;
    for (int i = 0; i < kTextureSize; ++i) {
        const int sx = window.x0 + int(float(i) * window.step);
        if (sx < rect.left)
            continue;
        if (sx >= rect.right) {
            last = i;
            break;
        }
        if (first == kTextureSize)
            first = i;
        offsets[i] = (sx - rect.left) * 4;
    }
    if (first > last)
        first = last;
    for (int j = 0; j < kTextureSize; ++j) {
        const int sy = window.y0 + int(float(j) * window.step);
        const bool rowInside = bits != nullptr && sy >= rect.top && sy < rect.bottom;
        uint32_t* line = out + j * kTextureSize;
        const uint8_t* maskLine = mask + j * kTextureSize;
        if (!rowInside) {
            for (int i = 0; i < kTextureSize; ++i)
                line[i] = uint32_t(maskLine[i]) << 24;
            continue;
        }
        const uint8_t* row = bits + ptrdiff_t(sy - rect.top) * pitch;
        for (int i = 0; i < first; ++i)
            line[i] = uint32_t(maskLine[i]) << 24;
        GatherRun(row, offsets, maskLine, line, first, last);
        for (int i = last; i < kTextureSize; ++i)
            line[i] = uint32_t(maskLine[i]) << 24;
    }
}

void FillPlain(const uint8_t* mask, uint32_t* out)
{
    for (int n = 0; n < kMaskSize; ++n)
        out[n] = 0x00647575u | uint32_t(mask[n]) << 24;
}

bool ReadAlphaMask(const uint8_t* data, size_t size, uint8_t* mask)
{
    if (data == nullptr || size < kAlphaEntrySize) {
        std::memset(mask, 0, kMaskSize);
        return false;
    }
    for (int j = 0; j < kTextureSize; ++j)
        for (int i = 0; i < kTextureSize; ++i)
            mask[j * kTextureSize + i] = data[21 + 4 * size_t(i) + 472 * size_t(j)];
    return true;
}

bool HeadingAngles(float forwardX, float forwardZ, float* heading, float* ring)
{
    const float length = std::sqrt(forwardX * forwardX + forwardZ * forwardZ);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const float x = forwardX / length, z = forwardZ / length;
    float h = std::acos(std::max(-1.0f, std::min(1.0f, z)));
    float r = std::acos(std::max(-1.0f, std::min(1.0f, -z)));
    if (x > 0.0f) {
        h = -h;
        r = -r;
    }
    *heading = h;
    *ring = r;
    return true;
}

int HeightClass(float ownY, float unitY)
{
    if (unitY - ownY > float(kClassBand))
        return 1;
    if (ownY - unitY > float(kClassBand))
        return 2;
    return 0;
}

bool MarkerPoint(int screenWidth, const Point3& own, const Point3& unit, float range, float heading, int* x, int* y)
{
    const float dx = own.x - unit.x, dy = own.y - unit.y, dz = own.z - unit.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(range > 0.0f) || !(d < range))
        return false;
    // A unit straight above or below the own unit has no horizontal direction: it marks
    // the centre.
    const float flat = std::sqrt(dx * dx + dz * dz);
    float nx = 0.0f, nz = 0.0f;
    if (flat > 0.0f) {
        nx = dx / flat;
        nz = dz / flat;
    }
    const float scale = d / range * kMarkerRadius;
    const float ox = nx * scale, oy = nz * scale;
    // The rotation about the z axis as the heading matrix applies it to a row vector.
    const float c = std::cos(heading), s = std::sin(heading);
    const float px = ox * c - oy * s;
    const float py = ox * s + oy * c;
    *x = int(float(screenWidth - 79) - px);
    *y = int(py + 94.0f);
    return true;
}

}  // namespace minimap
