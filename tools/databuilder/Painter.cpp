/*
 * Paints on an in-memory canvas of ARGB words and turns it into DDS, TGA or BMP file bytes. Shapes
 * and text reach the pixels through Put, which drops points outside the canvas, so drawing code
 * may run over the edges without checks of its own. The writers build their headers byte by byte
 * with Put16 and Put32, which fixes the byte order whatever the host. ReadDds is the counterpart
 * of WriteDds and relies on the same header offsets.
 */
#include "tools/databuilder/Painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 characters each ('#' = ink).
struct Glyph
{
    char c;
    // The pixel in column x of row y is rows[y * 5 + x], so one character too many or too few
    // shifts everything after it.
    const char* rows;
};

// Letters are listed in upper case only, since FindGlyph converts before it searches. In '1' the
// first five characters are the top row and the next five the row below.
const Glyph kGlyphs[] = {
    {'0', " ### #   ##  ### # ###  ##   # ### "}, {'1', "  #   ##    #    #    #    #   ### "},
    {'2', " ### #   #    #   #   #   #   #####"}, {'3', "#####   #   #     #     ##   # ### "},
    {'4', "   #   ##  # # #  # #####   #    # "}, {'5', "######    ####     #    ##   # ### "},
    {'6', "  ##  #   #    #### #   ##   # ### "}, {'7', "#####    #   #   #   #    #    #   "},
    {'8', " ### #   ##   # ### #   ##   # ### "}, {'9', " ### #   ##   # ####    #   #  ##  "},
    {'A', " ### #   ##   #######   ##   ##   #"}, {'B', "#### #   ##   ##### #   ##   ##### "},
    {'C', " ### #   ##    #    #    #   # ### "}, {'D', "#### #   ##   ##   ##   ##   ##### "},
    {'E', "######    #    #### #    #    #####"}, {'F', "######    #    #### #    #    #    "},
    {'G', " ### #   ##    # ####   ##   # ####"}, {'H', "#   ##   ##   #######   ##   ##   #"},
    {'I', " ###   #    #    #    #    #   ### "}, {'J', "  ###   #    #    #    # #  #  ##  "},
    {'K', "#   ##  # # #  ##   # #  #  # #   #"}, {'L', "#    #    #    #    #    #    #####"},
    {'M', "#   ### ### # ##   ##   ##   ##   #"}, {'N', "#   ##   ###  ## # ##  ###   ##   #"},
    {'O', " ### #   ##   ##   ##   ##   # ### "}, {'P', "#### #   ##   ##### #    #    #    "},
    {'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {'R', "#### #   ##   ##### # #  #  # #   #"},
    {'S', " ####    #     ###     #    #####  "}, {'T', "#####  #    #    #    #    #    #  "},
    {'U', "#   ##   ##   ##   ##   ##   # ### "}, {'V', "#   ##   ##   ##   ##   # # #   #  "},
    {'W', "#   ##   ##   ## # ## # ## # # # # "}, {'X', "#   ##   # # #   #   # # #   ##   #"},
    {'Y', "#   ##   # # #   #    #    #    #  "}, {'Z', "#####    #   #   #   #   #    #####"},
    {'?', " ### #   #    #   #   #         #  "}, {'-', "          ###                      "},
    {':', "      ##   ##        ##   ##       "}, {'.', "                         ##   ##   "},
    {'/', "    #    #   #   #   #   #    #    "},
};

// Returns null for a character without a glyph, the space included. The cast to unsigned char is
// needed because toupper is undefined for negative values.
const char* FindGlyph(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return g.rows;
    return nullptr;
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Lowest byte first: 0x11223344 is stored as 44 33 22 11.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p)
{
    // The top byte is widened to unsigned before the shift; as an int, a value of 0x80 or more
    // would run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Pixel rows bottom-up in B, G, R, A byte order (TGA and BMP).
void PutBottomUp(std::vector<uint8_t>& out, const CPainter& canvas)
{
    // Put32 stores the low byte first, so the word 0xFF102030 comes out as 30 20 10 FF, which is
    // blue, green, red, alpha.
    for (int y = canvas.Height() - 1; y >= 0; --y)
        for (int x = 0; x < canvas.Width(); ++x)
            Put32(out, canvas.At(x, y));
}

} // namespace

// Alpha is mixed like the colours, and t outside 0..1 is clamped. Doubles let a channel fall as
// well as rise: from 0 to 255 at t = 0.5 gives 127.5, rounded to 128.
uint32_t MixArgb(uint32_t a, uint32_t b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        const uint32_t c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
        out |= (c & 0xFF) << shift;
    }
    return out;
}

// Negative sizes become 0, an empty canvas. pixels_ is sized from width_ and height_, so those two
// must stay declared before it in the class, as members are initialised in declaration order.
CPainter::CPainter(int width, int height, uint32_t argb)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, argb)
{
}

// A 0 can also be a real, fully transparent black pixel, so the result does not tell whether the
// point was inside.
uint32_t CPainter::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void CPainter::Put(int x, int y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

void CPainter::Fill(uint32_t argb)
{
    std::fill(pixels_.begin(), pixels_.end(), argb);
}

// A zero or negative width or height draws nothing. Clipping is done per pixel in Put, so a
// rectangle far larger than the canvas still costs its full area.
void CPainter::FillRect(int x, int y, int w, int h, uint32_t argb)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Put(i, j, argb);
}

void CPainter::VerticalGradient(int x, int y, int w, int h, uint32_t from, uint32_t to)
{
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly `to`: five rows use t = 0, 0.25, 0.5, 0.75
        // and 1. A single row would divide by zero, so it takes `from`.
        const uint32_t c = MixArgb(from, to, h > 1 ? static_cast<double>(j) / (h - 1) : 0.0);
        FillRect(x, y + j, w, 1, c);
    }
}

void CPainter::HorizontalGradient(int x, int y, int w, int h, uint32_t from, uint32_t to)
{
    for (int i = 0; i < w; ++i) {
        const uint32_t c = MixArgb(from, to, w > 1 ? static_cast<double>(i) / (w - 1) : 0.0);
        FillRect(x + i, y, 1, h, c);
    }
}

// The dark edges are drawn first and the light ones over them, so the top right and bottom left
// corners end up light. The inside is left as it was.
void CPainter::Bevel(int x, int y, int w, int h, uint32_t light, uint32_t dark)
{
    if (w <= 0 || h <= 0)
        return;
    FillRect(x, y + h - 1, w, 1, dark);
    FillRect(x + w - 1, y, 1, h, dark);
    FillRect(x, y, w, 1, light);
    FillRect(x, y, 1, h, light);
}

void CPainter::Bar(int x, int y, int w, int h, double fraction, uint32_t fill, uint32_t back)
{
    // Rounded to whole pixels: a fraction of 0.25 on a width of 10 gives 2.5, so 3 pixels are
    // filled and 7 get the back colour. The two parts always add up to w.
    const int filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * w));
    FillRect(x, y, filled, h, fill);
    FillRect(x + filled, y, w - filled, h, back);
}

// Tests every canvas pixel by its centre, hence the 0.5. Angles are compared in the range 0 to
// 360, so an arc across 0 has to be drawn in two calls: 350 to 10 matches nothing.
void CPainter::Arc(double cx, double cy, double radius, double thickness, double startDegrees,
                   double endDegrees, uint32_t argb)
{
    const double pi = 3.14159265358979323846;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius || d < radius - thickness)
                continue;
            // atan2 gives -180 to 180. Straight up is dy < 0, which yields -90 and becomes 270
            // below.
            double angle = std::atan2(dy, dx) * 180.0 / pi;
            if (angle < 0)
                angle += 360.0;
            if (angle >= startDegrees && angle <= endDegrees)
                Put(x, y, argb);
        }
    }
}

void CPainter::Checker(uint32_t a, uint32_t b)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Put(x, y, ((x + y) & 1) == 0 ? a : b);
}

// The position comes from the character's index, so a character without a glyph still takes its 6
// pixels. Line breaks are not handled.
void CPainter::Text(int x, int y, const std::string& text, uint32_t argb)
{
    for (size_t n = 0; n < text.size(); ++n) {
        const char* rows = FindGlyph(text[n]);
        if (rows == nullptr)
            continue;
        const size_t length = std::strlen(rows);
        // k runs through the glyph row by row: k = 17 is column 2 of row 3. The length test keeps
        // a short string from being read past its end.
        for (size_t k = 0; k < length && k < 35; ++k)
            if (rows[k] == '#')
                Put(x + static_cast<int>(n) * 6 + static_cast<int>(k % 5), y + static_cast<int>(k / 5), argb);
    }
}

// The gap after the last character is not counted, so three characters are 3 x 6 - 1 = 17 pixels
// wide.
int CPainter::TextWidth(const std::string& text)
{
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 - 1;
}

// The header is 128 bytes, 4 for the magic and 124 for the rest, and ReadDds reads it by fixed
// offsets. Adding or removing a field here would move the pixels. Unlike the other two formats,
// rows go top to bottom.
std::vector<uint8_t> WriteDds(const CPainter& canvas)
{
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    const uint32_t w = canvas.Width();
    const uint32_t h = canvas.Height();
    Put32(out, 124);                                // header size
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);     // CAPS HEIGHT WIDTH PITCH PIXELFORMAT
    Put32(out, h);
    Put32(out, w);
    Put32(out, w * 4);                              // pitch
    Put32(out, 0);                                  // depth
    Put32(out, 0);                                  // mip levels: one
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);                                 // pixel format size
    Put32(out, 0x40 | 0x1);                         // RGB | ALPHAPIXELS
    // No four-character code, since the pixels are uncompressed. The bit count and the red, green,
    // blue and alpha masks follow; they describe the canvas words as they are, so no conversion is
    // needed.
    Put32(out, 0);
    Put32(out, 32);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x1000);                             // caps: texture
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (uint32_t p : canvas.Pixels())
        Put32(out, p);
    return out;
}

// The header is 18 bytes; the 2 in the first group marks uncompressed true colour. Width and
// height have 16 bits each, so a side can be at most 65535.
std::vector<uint8_t> WriteTga32(const CPainter& canvas)
{
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0};
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(canvas.Width()));
    Put16(out, static_cast<uint16_t>(canvas.Height()));
    out.push_back(32);
    out.push_back(8);                               // 8 alpha bits, bottom-up
    PutBottomUp(out, canvas);
    return out;
}

// The pixels start after 14 bytes of file header and 40 of info header. A 2 x 2 canvas has 16
// pixel bytes and makes a file of 70. Four-byte pixels keep rows aligned, so no padding is
// written.
std::vector<uint8_t> WriteBmp32(const CPainter& canvas)
{
    const uint32_t pixelBytes = static_cast<uint32_t>(canvas.Width()) * canvas.Height() * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, 14 + 40 + pixelBytes);
    Put32(out, 0);
    Put32(out, 14 + 40);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(canvas.Width()));
    // A positive height tells readers that the bottom row comes first, matching PutBottomUp.
    Put32(out, static_cast<uint32_t>(canvas.Height()));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);                                  // uncompressed
    Put32(out, pixelBytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    PutBottomUp(out, canvas);
    return out;
}

// The outputs are written only after all checks have passed, so on false they keep their old
// values. They must not be null.
bool ReadDds(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels)
{
    if (data == nullptr || size < 128 || std::memcmp(data, "DDS ", 4) != 0 || Get32(data + 4) != 124)
        return false;
    const uint32_t h = Get32(data + 12);
    const uint32_t w = Get32(data + 16);
    // The bit count is at offset 88 and the red mask at 92. Limiting both sides to 16384 keeps the
    // byte count at 1 GiB or less, so the product below cannot overflow.
    if (Get32(data + 88) != 32 || Get32(data + 92) != 0x00FF0000 || w > 16384 || h > 16384)
        return false;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    // The subtraction cannot wrap, as size is known to be at least 128 here. Extra bytes after the
    // pixels are accepted.
    if (size - 128 < bytes)
        return false;
    pixels->resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = Get32(data + 128 + i * 4);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}
