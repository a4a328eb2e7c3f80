/*
 * Does the arithmetic and byte work of text textures without calling GDI or Direct3D. Stripping
 * and splitting recognise escapes by the same letter test, so measured and drawn text agree on
 * what is visible. Texture size, font height, texture rectangle and quad follow from one another:
 * a scale below 1 shrinks the font, and BuildQuad divides by it to regain the size on screen.
 */
#include "core/services/TextTextureRules.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Red is in the low byte, the order GDI expects and the reverse of a Direct3D colour: 245, 185, 48
// gives 0x30B9F5.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

uint32_t GetEscapeColor(char letter) {
  switch (letter) {
    case 'a': return Rgb(178, 190, 255);
    case 'b': return Rgb(0, 0, 255);
    case 'c': return Rgb(0, 255, 255);
    case 'e': return Rgb(245, 185, 48);
    case 'g': return Rgb(0, 255, 0);
    case 'm': return Rgb(255, 0, 255);
    case 'q': return Rgb(208, 208, 208);
    case 'r': return Rgb(255, 0, 0);
    case 'w': return Rgb(255, 255, 255);
    case 'y': return Rgb(255, 255, 0);
    // Also the value of black, so callers test the letter with IsEscapeColorLetter first.
    default: return 0;
  }
}

int IsEscapeColorLetter(char letter) {
  // strchr also finds the terminating zero, so without the second test a backslash at the end of a
  // text would count as an escape.
  return std::strchr("abcegmqrwy", letter) != nullptr && letter != '\0' ? 1 : 0;
}

namespace TextTextureRules {

// out needs maxBytes + 1 bytes, as the zero comes on top. A null text gives an empty string.
size_t CopyBounded(const char* text, char* out, size_t maxBytes) {
  size_t n = 0;
  if (text != nullptr) {
    while (n < maxBytes && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = '\0';
  return n;
}

size_t StripColorEscapes(const char* text, char* out, size_t outSize) {
  if (outSize == 0) return 0;
  size_t n = 0;
  for (size_t i = 0; text != nullptr && text[i] != '\0' && n + 1 < outSize; ++i) {
    if (text[i] == '\\' && IsEscapeColorLetter(text[i + 1])) {
      ++i;  // skip the letter too
      continue;
    }
    out[n++] = text[i];
  }
  out[n] = '\0';
  return n;
}

// An escape naming the current colour returns to baseColor. With \r as the escape, "ab\rcd\re"
// gives {0, 2, base}, {4, 2, red} and {8, 1, base}.
size_t SplitColorRuns(const char* text, size_t length, uint32_t baseColor,
                      ColorRun* runs, size_t maxRuns) {
  size_t count = 0;
  uint32_t current = baseColor;
  size_t runStart = 0;
  auto isEscape = [&](size_t i) {
    return i + 1 < length && text[i] == '\\' && IsEscapeColorLetter(text[i + 1]);
  };
  // Handled apart so that a leading escape doesn't produce an empty first run.
  if (isEscape(0)) {
    current = GetEscapeColor(text[1]);
    runStart = 2;
  }
  for (size_t i = runStart; i < length; ++i) {
    if (!isEscape(i)) continue;
    if (count < maxRuns) runs[count++] = {runStart, i - runStart, current};
    const uint32_t escapeColor = GetEscapeColor(text[i + 1]);
    current = (escapeColor == current) ? baseColor : escapeColor;
    runStart = i + 2;
    ++i;
  }
  // The last run is added even when empty, so an empty text gives one run of length 0.
  if (count < maxRuns) runs[count++] = {runStart, length - runStart, current};
  return count;
}

void ConvertRow(const uint32_t* pixels, uint16_t* texels, size_t count) {
  for (size_t i = 0; i < count; ++i) texels[i] = ConvertPixel(pixels[i]);
}

// Finds the smallest box around texels with non-zero alpha, the top four bits. Ink in columns 3 to
// 7 and rows 2 to 4 gives {3, 2, 5, 3}; no ink gives all zeros.
InkBox FindInk(const uint8_t* bits, ptrdiff_t pitch, int width, int height) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = bits + row * pitch;
    int first = -1, last = -1;
    for (int column = 0; column < width; ++column) {
      uint16_t texel;
      std::memcpy(&texel, line + column * 2, sizeof texel);
      if ((texel & 0xF000) == 0) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first < 0) continue;
    left = first < left ? first : left;
    right = last > right ? last : right;
    top = row < top ? row : top;
    bottom = row;
  }
  if (right < 0) return InkBox{0, 0, 0, 0};
  return InkBox{left, top, right - left + 1, bottom - top + 1};
}

void WidenRow(const uint8_t* from, uint8_t* to, int count) {
  for (int i = 0; i < count; ++i) {
    uint16_t texel;
    std::memcpy(&texel, from + i * 2, sizeof texel);
    // Multiplying by 17 repeats a four-bit value in both halves of a byte, so 0xF becomes 0xFF:
    // 0xF80A widens to 0xFF8800AA.
    uint32_t wide = 0;
    for (int shift = 0; shift < 16; shift += 4)
      wide |= ((static_cast<uint32_t>(texel) >> shift) & 0xF) * 17u << (shift * 2);
    std::memcpy(to + i * 4, &wide, sizeof wide);
  }
}

TextureFit FitTexture(uint32_t width, uint32_t height, uint32_t maxWidth) {
  TextureFit fit{width, height, 1.0f};
  // Only the width is tested, and a maximum of 0 means no limit. A width of 2048 with a maximum of
  // 1024 gives scale 0.5 and a 1024 by 1024 texture.
  if (maxWidth != 0 && width > maxWidth) {
    fit.scale = static_cast<float>(maxWidth) / static_cast<float>(width);
    fit.width = maxWidth;
    fit.height = maxWidth;
  }
  return fit;
}

int FontHeight(int pointSize, int logPixelsY, float scale) {
  const long long dpi = static_cast<long long>(static_cast<float>(logPixelsY) * scale);
  const long long product = static_cast<long long>(pointSize) * dpi;
  // MulDiv rounds the exact quotient to the nearest integer, halves away from zero.
  const long long magnitude = (std::llabs(product) + 36) / 72;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

TexRect ComputeTexRect(int cx, int cy, int visibleWidth, uint32_t texWidth,
                       uint32_t texHeight, bool clip, float clipWidth) {
  const float w = static_cast<float>(texWidth);
  const float h = static_cast<float>(texHeight);
  TexRect r{0.0f, 0.0f, static_cast<float>(cx + kTextMargin) / w,
            static_cast<float>(cy + kTextMargin) / h};
  // The test below amounts to visible > clipWidth. With 150 visible pixels, a clip of 100 and a
  // texture 256 wide, tu0 becomes 50 / 256.
  if (clip) {
    const float full = static_cast<float>(cx + kTextMargin);
    const float visible = static_cast<float>(visibleWidth);
    // Keep only the rightmost clipWidth pixels of a text wider than the clip.
    if (full > (full - visible) + clipWidth) r.tu0 = (visible - clipWidth) / w;
  }
  // Text wider than the texture was cut when drawn, so the quad ends at the texture's edge.
  if (r.tu1 > 1.0f) r.tu1 = 1.0f;
  return r;
}

void BuildQuad(float x, float y, const TexRect& rect, uint32_t texWidth,
               uint32_t texHeight, float scale, QuadVertex out[6]) {
  const float w = (rect.tu1 - rect.tu0) * static_cast<float>(texWidth) / scale;
  const float h = (rect.tv1 - rect.tv0) * static_cast<float>(texHeight) / scale;
  // Half-pixel shift maps texel centres onto pixel centres.
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  // Both triangles run clockwise on screen, which the counter-clockwise culling in
  // SetTextDrawStates keeps.
  const QuadVertex quad[6] = {
      {l, b, 0.9f, 1.0f, 0, rect.tu0, rect.tv1}, {l, t, 0.9f, 1.0f, 0, rect.tu0, rect.tv0},
      {r, b, 0.9f, 1.0f, 0, rect.tu1, rect.tv1}, {r, t, 0.9f, 1.0f, 0, rect.tu1, rect.tv0},
      {r, b, 0.9f, 1.0f, 0, rect.tu1, rect.tv1}, {l, t, 0.9f, 1.0f, 0, rect.tu0, rect.tv0},
  };
  for (int i = 0; i < 6; ++i) out[i] = quad[i];
}

}  // namespace TextTextureRules
