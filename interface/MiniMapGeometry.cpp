#include "interface/MiniMapGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Source columns are the same for every row: work them out once.
    int columns[kTextureSize];
    for (int i = 0; i < kTextureSize; ++i)
        columns[i] = window.x0 + int(float(i) * window.step);
    for (int j = 0; j < kTextureSize; ++j) {
        const int sy = window.y0 + int(float(j) * window.step);
        const bool rowInside = bits != nullptr && sy >= rect.top && sy < rect.bottom;
        const uint8_t* row = rowInside ? bits + ptrdiff_t(sy - rect.top) * pitch : nullptr;
        uint32_t* line = out + j * kTextureSize;
        const uint8_t* maskLine = mask + j * kTextureSize;
        for (int i = 0; i < kTextureSize; ++i) {
            const int sx = columns[i];
            uint32_t rgb = 0;
            if (row != nullptr && sx >= rect.left && sx < rect.right) {
                const uint8_t* texel = row + ptrdiff_t(sx - rect.left) * 4;
                rgb = uint32_t(texel[0]) | uint32_t(texel[1]) << 8 | uint32_t(texel[2]) << 16;
            }
            line[i] = rgb | uint32_t(maskLine[i]) << 24;
        }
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
