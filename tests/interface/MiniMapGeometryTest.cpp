// The radar map's coordinate rows, window, texel fill, mask entry, heading, height classes,
// marker points and the marker pictures' texels.
#include "interface/MiniMapGeometry.h"
#include "tools/databuilder/Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kMapPi = 3.14159265f;

TEST(MiniMapGeometry, ConversionRowsOfTheMaps)
{
    struct Case {
        int map;
        bool town;
        float x, z, u, v;
    };
    const Case cases[] = {
        // The corners of each row's window: its origin gives (-20, -20), one span further 492.
        {1001, false, 2791, 1756, -20, -20},
        {1001, false, 2791 - 1036, 1756 + 1042, 492, 492},
        {1001, true, 2791 - 518, 1756 + 521, 236, 236},
        {1002, false, 2795, 1762, -20, -20},
        {1002, true, 2795 - 1036, 1762 + 1042, 492, 492},
        {2001, true, 1726, 4267, -20, -20},
        {2001, true, 0, 4267 + 1726, 492, 492},
        {2002, true, 1912, 4275, -20, -20},
        {2002, true, 956, 4275 + 956, 236, 236},
        // Flying over a town map, and every other map: the default row.
        {2001, false, 1000, 2000, 442, 80},
        {3001, false, 1000, 2000, 442, 80},
        {3001, false, 0, 0, 492, -20},
        {3001, false, 10240, 10240, -20, 492},
        // A town image of a map without a town row leaves (0, 0).
        {3001, true, 1000, 2000, 0, 0},
    };
    for (const Case& c : cases) {
        float u = -1, v = -1;
        minimap::WorldToImage(c.map, c.town, c.x, c.z, &u, &v);
        EXPECT_NEAR(u, c.u, 2e-3f) << c.map << (c.town ? " town" : " field");
        EXPECT_NEAR(v, c.v, 2e-3f) << c.map << (c.town ? " town" : " field");
    }
}

TEST(MiniMapGeometry, WindowOfARange)
{
    const minimap::RadarWindow w = minimap::WindowAround(442.0f, 80.0f, 2000.0f);
    EXPECT_EQ(w.half, 100);   // 200 texels across at range 2000
    EXPECT_FLOAT_EQ(w.step, 200.0f / 118.0f);
    EXPECT_EQ(w.x0, 362);
    EXPECT_EQ(w.y0, 0);
    EXPECT_EQ(w.x1, 562);
    EXPECT_EQ(w.y1, 200);
    const minimap::ImageRect r = minimap::ClampToImage(w);
    EXPECT_EQ(r.left, 362);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 512);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_EQ(minimap::WindowAround(0, 0, 1100.0f).half, 55);
    EXPECT_EQ(minimap::WindowAround(0, 0, 0.0f).half, 0);
}

// An image whose texel (x, y) tells its place: blue x low, green y low, red the high bits.
std::vector<uint8_t> PlaceImage()
{
    std::vector<uint8_t> image(512 * 512 * 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            uint8_t* t = &image[(size_t(y) * 512 + x) * 4];
            t[0] = uint8_t(x);
            t[1] = uint8_t(y);
            t[2] = uint8_t((x >> 8) | (y >> 8) << 1);
            t[3] = 0x11;
        }
    return image;
}

uint32_t Place(int x, int y) { return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) | (y >> 8) << 1) << 16; }

TEST(MiniMapGeometry, TexelsComeFromTheWindowUnderTheMask)
{
    const std::vector<uint8_t> image = PlaceImage();
    std::vector<uint8_t> mask(minimap::kMaskSize);
    for (int n = 0; n < minimap::kMaskSize; ++n)
        mask[n] = uint8_t(n * 7);
    const minimap::RadarWindow w = minimap::WindowAround(442.0f, 80.0f, 2000.0f);
    const minimap::ImageRect r = minimap::ClampToImage(w);
    // The locked rectangle starts at its own top-left texel.
    const uint8_t* bits = &image[(size_t(r.top) * 512 + r.left) * 4];
    std::vector<uint32_t> out(minimap::kMaskSize);
    minimap::FillTexels(bits, 512 * 4, r, w, mask.data(), out.data());
    struct Case {
        int i, j;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0, 0, Place(362, 0)},
        {1, 0, Place(363, 0)},             // trunc(1 x 1.695)
        {58, 58, Place(362 + 98, 98)},     // trunc(58 x 200 / 118) = 98
        {88, 10, Place(362 + 149, 16)},    // the last column inside the image
        {89, 10, 0},                       // x 512: beyond the image, black
        {117, 117, 0},
        {0, 117, Place(362, 198)},
    };
    for (const Case& c : cases) {
        const uint32_t texel = out[c.j * 118 + c.i];
        EXPECT_EQ(texel & 0xFFFFFF, c.rgb) << c.i << "," << c.j;
        EXPECT_EQ(texel >> 24, mask[c.j * 118 + c.i]) << c.i << "," << c.j;
    }
}

// Every texel of windows cut by each edge of the image, against the definition: the image
// texel (x0 + trunc(i step), y0 + trunc(j step)) when it lies on the image, else black.
TEST(MiniMapGeometry, EveryTexelOfWindowsCutByTheEdges)
{
    const std::vector<uint8_t> image = PlaceImage();
    std::vector<uint8_t> mask(minimap::kMaskSize);
    for (int n = 0; n < minimap::kMaskSize; ++n)
        mask[n] = uint8_t(n * 13 + 1);
    const struct {
        float u, v, range;
    } windows[] = {{-30.0f, 200.0f, 2000.0f}, {200.0f, -50.0f, 2000.0f}, {500.0f, 490.0f, 2000.0f},
                   {-60.0f, -70.0f, 3000.0f}, {250.0f, 260.0f, 2000.0f}, {100.0f, 100.0f, 500.0f},
                   // Ranges around where four map texels stop fitting in eight image texels,
                   // a window whose right edge cuts the last 32 bytes of a row, and a wide one.
                   {250.0f, 250.0f, 2700.0f}, {250.0f, 250.0f, 2800.0f}, {470.0f, 300.0f, 2300.0f},
                   {300.0f, 200.0f, 6000.0f}, {10.0f, 480.0f, 1200.0f}};
    for (const auto& c : windows) {
        const minimap::RadarWindow w = minimap::WindowAround(c.u, c.v, c.range);
        const minimap::ImageRect r = minimap::ClampToImage(w);
        const uint8_t* bits = &image[(size_t(r.top) * 512 + r.left) * 4];
        std::vector<uint32_t> out(minimap::kMaskSize);
        minimap::FillTexels(bits, 512 * 4, r, w, mask.data(), out.data());
        for (int j = 0; j < 118; ++j)
            for (int i = 0; i < 118; ++i) {
                const int x = w.x0 + int(float(i) * w.step), y = w.y0 + int(float(j) * w.step);
                const bool on = x >= 0 && x < 512 && y >= 0 && y < 512;
                const uint32_t expected = (on ? Place(x, y) : 0u) | uint32_t(mask[j * 118 + i]) << 24;
                ASSERT_EQ(out[j * 118 + i], expected) << c.u << "," << c.v << " texel " << i << "," << j;
            }
    }
}

TEST(MiniMapGeometry, WindowBeyondTheImageIsBlack)
{
    const std::vector<uint8_t> image = PlaceImage();
    const std::vector<uint8_t> mask(minimap::kMaskSize, 255);
    const minimap::RadarWindow w = minimap::WindowAround(-400.0f, -400.0f, 2000.0f);
    const minimap::ImageRect r = minimap::ClampToImage(w);
    EXPECT_EQ(r.right, 0);
    std::vector<uint32_t> out(minimap::kMaskSize, 0x12345678);
    minimap::FillTexels(image.data(), 512 * 4, r, w, mask.data(), out.data());
    for (uint32_t texel : out)
        ASSERT_EQ(texel, 0xFF000000u);
}

TEST(MiniMapGeometry, PlainDisc)
{
    std::vector<uint8_t> mask(minimap::kMaskSize, 0);
    mask[5] = 255;
    std::vector<uint32_t> out(minimap::kMaskSize);
    minimap::FillPlain(mask.data(), out.data());
    EXPECT_EQ(out[5], 0xFF647575u);
    EXPECT_EQ(out[6], 0x00647575u);
}

// A picture whose texel (i, j) tells its place (i in the low byte, j in the next), with an
// alpha the turn must not keep, and a mask of its own.
std::vector<uint32_t> PlacePicture()
{
    std::vector<uint32_t> picture(minimap::kMaskSize);
    for (int j = 0; j < 118; ++j)
        for (int i = 0; i < 118; ++i)
            picture[j * 118 + i] = 0x5A000000u | uint32_t(j) << 8 | uint32_t(i);
    return picture;
}
std::vector<uint8_t> CountingMask()
{
    std::vector<uint8_t> mask(minimap::kMaskSize);
    for (int n = 0; n < minimap::kMaskSize; ++n)
        mask[n] = uint8_t(n * 11 + 3);
    return mask;
}

// Quarter turns land every pixel on a texel exactly, the way the sprite turns a picture: a
// quarter turn brings the texel right of the centre below it. The alpha is the drawn
// pixel's own mask byte.
TEST(MiniMapGeometry, QuarterTurnsOfTheRoundMap)
{
    const std::vector<uint32_t> picture = PlacePicture();
    const std::vector<uint8_t> mask = CountingMask();
    struct Case {
        float angle;
        int (*i)(int a, int b);
        int (*j)(int a, int b);
    };
    const Case cases[] = {
        {0.0f, [](int a, int) { return a; }, [](int, int b) { return b; }},
        {kMapPi, [](int a, int) { return 117 - a; }, [](int, int b) { return 117 - b; }},
        {-kMapPi, [](int a, int) { return 117 - a; }, [](int, int b) { return 117 - b; }},
        {kMapPi / 2, [](int, int b) { return b; }, [](int a, int) { return 117 - a; }},
        {-kMapPi / 2, [](int, int b) { return 117 - b; }, [](int a, int) { return a; }},
        // A heading that is not a number leaves the picture unturned.
        {std::nanf(""), [](int a, int) { return a; }, [](int, int b) { return b; }},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out(minimap::kMaskSize, 0xDEADBEEF);
        minimap::TurnTexels(picture.data(), c.angle, mask.data(), out.data());
        for (int b = 0; b < 118; ++b)
            for (int a = 0; a < 118; ++a) {
                const uint8_t alpha = mask[b * 118 + a];
                const uint32_t expected =
                    alpha != 0 ? uint32_t(c.j(a, b)) << 8 | uint32_t(c.i(a, b)) | uint32_t(alpha) << 24 : 0u;
                ASSERT_EQ(out[b * 118 + a], expected) << "angle " << c.angle << " pixel " << a << "," << b;
            }
    }
    // The quarter turn's direction, said plainly: the texel 20 right of the centre ends up
    // 20 below it.
    std::vector<uint32_t> out(minimap::kMaskSize);
    minimap::TurnTexels(picture.data(), kMapPi / 2, mask.data(), out.data());
    EXPECT_EQ(out[(59 + 20) * 118 + 58] & 0xFFFF, uint32_t(59 << 8 | (59 + 20)));
}

// Under a round mask the square's corners stay clear at every angle, whole runs of them too.
TEST(MiniMapGeometry, TurnedCornersOutsideTheDiscAreClear)
{
    const std::vector<uint32_t> picture = PlacePicture();
    std::vector<uint8_t> mask(minimap::kMaskSize);
    for (int j = 0; j < 118; ++j)
        for (int i = 0; i < 118; ++i)
            mask[j * 118 + i] = (i - 59) * (i - 59) + (j - 59) * (j - 59) <= 59 * 59 ? 255 : 0;
    for (float angle : {0.0f, 0.4f, -2.2f}) {
        std::vector<uint32_t> out(minimap::kMaskSize, 0xDEADBEEF);
        minimap::TurnTexels(picture.data(), angle, mask.data(), out.data());
        int clear = 0, shown = 0;
        for (int n = 0; n < minimap::kMaskSize; ++n) {
            if (mask[n] == 0) {
                ASSERT_EQ(out[n], 0u) << "angle " << angle << " pixel " << n % 118 << "," << n / 118;
                ++clear;
            } else {
                ASSERT_EQ(out[n] >> 24, 255u) << "angle " << angle << " pixel " << n % 118 << "," << n / 118;
                ++shown;
            }
        }
        EXPECT_GT(clear, 2500);
        EXPECT_GT(shown, 10000);
    }
}

// Any other angle: each pixel takes the texel its centre falls on (worked out here in double
// precision; centres within a hair of a texel edge may go either way), points beyond the
// picture its edge texel.
TEST(MiniMapGeometry, TurnedPixelsTakeTheTexelUnderTheirCentre)
{
    const std::vector<uint32_t> picture = PlacePicture();
    const std::vector<uint8_t> mask = CountingMask();
    for (float angle : {0.3f, 0.7853982f, 1.9f, -2.6f, 3.0f, -0.05f}) {
        std::vector<uint32_t> out(minimap::kMaskSize);
        minimap::TurnTexels(picture.data(), angle, mask.data(), out.data());
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        int checked = 0;
        for (int b = 0; b < 118; ++b)
            for (int a = 0; a < 118; ++a) {
                const double ex = a + 0.5 - 59.0, ey = b + 0.5 - 59.0;
                const double x = 59.0 + ex * c + ey * s, y = 59.0 - ex * s + ey * c;
                const auto hair = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
                if (hair(x) || hair(y))
                    continue;
                const int i = std::min(117, std::max(0, int(std::floor(x))));
                const int j = std::min(117, std::max(0, int(std::floor(y))));
                const uint8_t alpha = mask[b * 118 + a];
                const uint32_t expected = alpha != 0 ? uint32_t(j) << 8 | uint32_t(i) | uint32_t(alpha) << 24 : 0u;
                ASSERT_EQ(out[b * 118 + a], expected) << "angle " << angle << " pixel " << a << "," << b;
                ++checked;
            }
        EXPECT_GT(checked, 13000) << angle;
    }
}

std::vector<uint8_t> MaskEntry(size_t size)
{
    std::vector<uint8_t> entry(size, 0xEE);
    for (int j = 0; j < 118; ++j)
        for (int i = 0; i < 118; ++i) {
            const size_t at = 18 + (size_t(j) * 118 + i) * 4 + 3;
            if (at < size)
                entry[at] = uint8_t(i ^ j);
        }
    return entry;
}

TEST(MiniMapGeometry, MaskEntryOfFullSize)
{
    const std::vector<uint8_t> entry = MaskEntry(minimap::kAlphaEntrySize);
    EXPECT_EQ(minimap::kAlphaEntrySize, 55714u);
    std::vector<uint8_t> mask(minimap::kMaskSize, 1);
    ASSERT_TRUE(minimap::ReadAlphaMask(entry.data(), entry.size(), mask.data()));
    for (int j = 0; j < 118; ++j)
        for (int i = 0; i < 118; ++i)
            ASSERT_EQ(mask[j * 118 + i], uint8_t(i ^ j)) << i << "," << j;
}

TEST(MiniMapGeometry, ShortOrMissingMaskEntryGivesNoMask)
{
    for (size_t size : {size_t(0), size_t(18), size_t(55713)}) {
        const std::vector<uint8_t> entry = MaskEntry(size);
        std::vector<uint8_t> mask(minimap::kMaskSize, 1);
        EXPECT_FALSE(minimap::ReadAlphaMask(entry.data(), entry.size(), mask.data())) << size;
        for (uint8_t byte : mask)
            ASSERT_EQ(byte, 0) << size;
    }
    std::vector<uint8_t> mask(minimap::kMaskSize, 1);
    EXPECT_FALSE(minimap::ReadAlphaMask(nullptr, 55714, mask.data()));
    EXPECT_EQ(mask[0], 0);
}

TEST(MiniMapGeometry, HeadingFromTheForwardVector)
{
    struct Case {
        float x, z, heading, ring;
    };
    const Case cases[] = {
        {0, 1, 0, kMapPi}, {0, -1, kMapPi, 0}, {1, 0, -kMapPi / 2, -kMapPi / 2}, {-3, 0, kMapPi / 2, kMapPi / 2},
        {2, 2, -kMapPi / 4, -3 * kMapPi / 4},
    };
    for (const Case& c : cases) {
        float heading = 9, ring = 9;
        ASSERT_TRUE(minimap::HeadingAngles(c.x, c.z, &heading, &ring));
        EXPECT_NEAR(heading, c.heading, 1e-5f);
        EXPECT_NEAR(ring, c.ring, 1e-5f);
    }
    // No horizontal forward (straight up or down): the last heading stays.
    float heading = 0.25f, ring = 0.5f;
    EXPECT_FALSE(minimap::HeadingAngles(0, 0, &heading, &ring));
    EXPECT_EQ(heading, 0.25f);
    EXPECT_EQ(ring, 0.5f);
}

TEST(MiniMapGeometry, HeightClassesByFortyUnits)
{
    EXPECT_EQ(minimap::HeightClass(100, 140), 0);
    EXPECT_EQ(minimap::HeightClass(100, 141), 1);
    EXPECT_EQ(minimap::HeightClass(100, 60), 0);
    EXPECT_EQ(minimap::HeightClass(100, 59), 2);
}

TEST(MiniMapGeometry, MarkerPoints)
{
    const minimap::Point3 own{1000, 100, 1000};
    struct Case {
        minimap::Point3 unit;
        float heading;
        bool shown;
        int x, y;
    };
    const Case cases[] = {
        {{1000, 100, 0}, 0.0f, true, 721, 121},          // 1000 of 2000 away: 27.5 pixels
        {{1000, 100, 2000}, 0.0f, true, 721, 66},
        {{0, 100, 1000}, 0.0f, true, 693, 94},
        {{1000, 100, 0}, kMapPi / 2, true, 748, 94},        // turned a quarter
        {{1000, 160, 1000}, 0.0f, true, 721, 94},        // at the own x, z: the centre
        {{1000, 100, 1000 - 1999.9f}, 0.0f, true, 721, 148},
        {{1000, 100, 1000 - 2000}, 0.0f, false, 0, 0},   // exactly at the range: not shown
        {{1000, 100, 1000 - 2500}, 0.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(minimap::MarkerPoint(800, own, c.unit, 2000.0f, c.heading, &x, &y), c.shown);
        if (c.shown) {
            EXPECT_EQ(x, c.x) << c.unit.x << "," << c.unit.z;
            EXPECT_EQ(y, c.y) << c.unit.x << "," << c.unit.z;
        }
    }
    int x = 0, y = 0;
    EXPECT_FALSE(minimap::MarkerPoint(800, own, own, 0.0f, 0.0f, &x, &y));   // no radar
}

// A marker picture's texels come from a flat 32-bit DDS entry as written; any other layout,
// a short entry or a picture larger than a marker reads as nothing.
TEST(MiniMapGeometry, FlatPicturesReadTheirTexelsAndNothingElse)
{
    CPainter picture(5, 3, 0x00000000);
    picture.FillRect(0, 0, 5, 1, 0xFF102030);
    picture.Put(4, 2, 0x80FFEE00);
    const std::vector<uint8_t> dds = WriteDds(picture);
    std::vector<uint32_t> texels;
    int width = 0, height = 0;
    ASSERT_TRUE(minimap::ReadFlatPicture(dds.data(), dds.size(), &texels, &width, &height));
    EXPECT_EQ(5, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(picture.Pixels(), texels);

    EXPECT_FALSE(minimap::ReadFlatPicture(dds.data(), dds.size() - 1, &texels, &width, &height)) << "short";
    EXPECT_FALSE(minimap::ReadFlatPicture(dds.data(), 127, &texels, &width, &height)) << "header only in part";
    EXPECT_FALSE(minimap::ReadFlatPicture(nullptr, 0, &texels, &width, &height));
    struct Change {
        size_t offset;
        uint32_t value;
        const char* what;
    };
    const Change changes[] = {
        {0, 0x20534444u ^ 1u, "magic"},        {80, 0x4u, "a compressed format"},
        {88, 24u, "24 bits a texel"},           {92, 0x000000FFu, "red and blue swapped"},
        {104, 0u, "no alpha"},                  {12, 65u, "taller than a marker"},
        {16, 0u, "no width"},
    };
    for (const Change& c : changes) {
        std::vector<uint8_t> changed = dds;
        std::memcpy(changed.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(minimap::ReadFlatPicture(changed.data(), changed.size(), &texels, &width, &height)) << c.what;
    }
}

}  // namespace
