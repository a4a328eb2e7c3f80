// Platform-free rules of the text textures: colour escapes, colour runs, the pixel
// conversion into A4R4G4B4, texture coordinates and the screen quad. Kept free of
// Windows headers so the arithmetic is checked natively under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>

// GDI colour values: red in the lowest byte, then green, then blue.
uint32_t GetEscapeColor(char letter);
int IsEscapeColorLetter(char letter);

namespace TextTextureRules {

// The stored text holds at most this many bytes (plus the terminator).
constexpr size_t kMaxTextBytes = 255;
// Texts measured by GetTextExtent are cut to this many bytes.
constexpr size_t kMaxExtentBytes = 2047;
// Margin that rendering adds to the measured text on each axis.
constexpr int kTextMargin = 10;
// The colour every outline pass is drawn in: not black, so it survives the
// black-is-transparent conversion, and dark enough that its top four bits are 0, so it
// shows as opaque black. A smoothed font draws the rim's partly covered pixels at a
// fraction of it; at 15 a part of a fifteenth still survives, where at 1 the rim's edges
// would round to black, turn transparent and let the text run into the picture beneath.
constexpr uint32_t kOutlineColor = 0x0F0F0F;

// Copies at most maxBytes bytes of text into out (out holds maxBytes + 1) and
// terminates it; returns the number of bytes copied. A text longer than the
// limit is cut, never written past the buffer.
size_t CopyBounded(const char* text, char* out, size_t maxBytes);

// Copies text into out leaving out every backslash that starts a colour escape
// together with its letter. At most outSize - 1 bytes are written. Returns the
// length of the copy.
size_t StripColorEscapes(const char* text, char* out, size_t outSize);

// One stretch of text drawn in one colour: [start, start + length) of the text.
struct ColorRun {
  size_t start;
  size_t length;
  uint32_t color;
};

// Splits text (length bytes) into colour runs as drawn: a first escape sets the
// colour of the first run; each further escape ends the current run and either
// switches to its colour or, when it names the current colour, returns to the
// base colour. Empty runs are still reported (they draw nothing but keep the
// order visible to callers). Writes at most maxRuns runs; returns the count.
size_t SplitColorRuns(const char* text, size_t length, uint32_t baseColor,
                      ColorRun* runs, size_t maxRuns);

// The A4R4G4B4 texel for one 32-bit DIB pixel (0x00RRGGBB as stored in a
// BI_RGB DIB): black is fully transparent, anything else opaque with the top
// four bits of each channel.
inline uint16_t ConvertPixel(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF;
  const uint32_t g = (pixel >> 8) & 0xFF;
  const uint32_t b = pixel & 0xFF;
  if (r == 0 && g == 0 && b == 0) return 0;
  return static_cast<uint16_t>(0xF000 + (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
}

// Converts one row of count DIB pixels into texels.
void ConvertRow(const uint32_t* pixels, uint16_t* texels, size_t count);

// The smallest rectangle of a laid-out line (A4R4G4B4 texels, `pitch` bytes a row) that
// holds every texel with some alpha: the texts' draws discard texels of alpha 0, so a
// quad over this rectangle alone draws the same pixels as one over the whole line. Width
// and height are 0 when no texel shows (a line of spaces).
struct InkBox {
  int x, y, width, height;
};
InkBox FindInk(const uint8_t* bits, ptrdiff_t pitch, int width, int height);

// Widens `count` A4R4G4B4 texels (two bytes each, as a texture row holds them) into
// A8R8G8B8 texels (four bytes each): every four-bit channel n becomes n x 17, the same share
// of full scale.
void WidenRow(const uint8_t* from, uint8_t* to, int count);

// Texture size after fitting a requested width to the device's maximum texture
// width; a too-wide request is shrunk to a maxWidth square and the scale tells
// how much the text must shrink with it.
struct TextureFit {
  uint32_t width;
  uint32_t height;
  float scale;
};
TextureFit FitTexture(uint32_t width, uint32_t height, uint32_t maxWidth);

// Character height of the font: MulDiv(point size, (int)(dpi x scale), 72),
// rounded like MulDiv (to nearest, halves away from zero).
int FontHeight(int pointSize, int logPixelsY, float scale);

struct TexRect {
  float tu0, tv0, tu1, tv1;
};

// Texture coordinates of a rendered text whose full measure (escapes included)
// is (cx, cy) and whose visible width (escapes left out) is visibleWidth.
TexRect ComputeTexRect(int cx, int cy, int visibleWidth, uint32_t texWidth,
                       uint32_t texHeight, bool clip, float clipWidth);

// One pre-transformed vertex as the quad's vertex buffer holds it (28 bytes).
struct QuadVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28, "pre-transformed text vertex is 28 bytes");

// The six vertices (two triangles) of the text quad with its top-left at (x, y).
void BuildQuad(float x, float y, const TexRect& rect, uint32_t texWidth,
               uint32_t texHeight, float scale, QuadVertex out[6]);

}  // namespace TextTextureRules
