#pragma once
// A small RGBA canvas for the sample pictures: fills, gradients, bevelled frames, bars
// filled to a fraction, arcs and a built-in pixel font, with writers for uncompressed
// 32-bit DDS (A8R8G8B8, one level), 32-bit TGA and 32-bit BMP. Colours are ARGB words
// (alpha in the top byte) as Direct3D stores them. Portable: the data builder and the
// tests paint with it.
#include <cstdint>
#include <string>
#include <vector>

class CPainter
{
public:
    CPainter(int width, int height, uint32_t argb = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y); 0 outside the canvas.
    uint32_t At(int x, int y) const;
    // Writes one pixel; points outside the canvas are ignored.
    void Put(int x, int y, uint32_t argb);
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    void Fill(uint32_t argb);
    void FillRect(int x, int y, int w, int h, uint32_t argb);
    // Top to bottom (vertical) or left to right (horizontal), every channel interpolated.
    void VerticalGradient(int x, int y, int w, int h, uint32_t from, uint32_t to);
    void HorizontalGradient(int x, int y, int w, int h, uint32_t from, uint32_t to);
    // A one-pixel frame, light on the top and left edges, dark on the bottom and right.
    void Bevel(int x, int y, int w, int h, uint32_t light, uint32_t dark);
    // The left `fraction` (0..1) of the rectangle in `fill`, the rest in `back`.
    void Bar(int x, int y, int w, int h, double fraction, uint32_t fill, uint32_t back);
    // A ring of the given thickness from startDegrees to endDegrees (clockwise from the
    // right, y pointing down).
    void Arc(double cx, double cy, double radius, double thickness, double startDegrees,
             double endDegrees, uint32_t argb);
    // A checkerboard of single pixels, `a` where x + y is even.
    void Checker(uint32_t a, uint32_t b);
    // Text in the built-in 5 x 7 font (6 pixels per character), upper case; characters
    // the font lacks leave a gap.
    void Text(int x, int y, const std::string& text, uint32_t argb);
    static int TextWidth(const std::string& text);

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// Interpolates every channel of two ARGB words; t from 0 (a) to 1 (b).
uint32_t MixArgb(uint32_t a, uint32_t b, double t);

// Whole image files of a canvas.
std::vector<uint8_t> WriteDds(const CPainter& canvas);
std::vector<uint8_t> WriteTga32(const CPainter& canvas);   // bottom-up, alpha kept
std::vector<uint8_t> WriteBmp32(const CPainter& canvas);   // bottom-up BGRA

// Reads the pixels back from an uncompressed A8R8G8B8 DDS as WriteDds writes it; false
// for anything else. Tests compare drawn pixels with these.
bool ReadDds(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels);
