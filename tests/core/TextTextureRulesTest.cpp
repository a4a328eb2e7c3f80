#include "core/services/TextTextureRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace TextTextureRules;

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

TEST(TextEscapes, TenLettersHaveTheirColours) {
  struct Case {
    char letter;
    uint32_t color;
  } cases[] = {
      {'a', Rgb(178, 190, 255)}, {'b', Rgb(0, 0, 255)},   {'c', Rgb(0, 255, 255)},
      {'e', Rgb(245, 185, 48)},  {'g', Rgb(0, 255, 0)},   {'m', Rgb(255, 0, 255)},
      {'q', Rgb(208, 208, 208)}, {'r', Rgb(255, 0, 0)},   {'w', Rgb(255, 255, 255)},
      {'y', Rgb(255, 255, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetEscapeColor(c.letter), c.color) << c.letter;
    EXPECT_EQ(IsEscapeColorLetter(c.letter), 1) << c.letter;
  }
  // GDI layout: red in the lowest byte.
  EXPECT_EQ(GetEscapeColor('r'), 0x0000FFu);
  EXPECT_EQ(GetEscapeColor('y'), 0x00FFFFu);
  for (char other : {'d', 'R', 'x', 'z', '\\', '\0', ' ', '1'}) {
    EXPECT_EQ(GetEscapeColor(other), 0u) << int(other);
    EXPECT_EQ(IsEscapeColorLetter(other), 0) << int(other);
  }
}

TEST(TextEscapes, StripLeavesOutOnlyRealEscapes) {
  char out[64];
  EXPECT_EQ(StripColorEscapes("\\rred\\r plain", out, sizeof(out)), 9u);
  EXPECT_STREQ(out, "red plain");
  // A backslash before a non-escape letter is ordinary text.
  StripColorEscapes("a\\xb\\", out, sizeof(out));
  EXPECT_STREQ(out, "a\\xb\\");
  // The copy never runs past its buffer.
  std::string longText(5000, 'x');
  char small[8];
  EXPECT_EQ(StripColorEscapes(longText.c_str(), small, sizeof(small)), 7u);
  EXPECT_STREQ(small, "xxxxxxx");
}

TEST(TextEscapes, CopyBoundedCutsLongTexts) {
  std::string longText(400, 'q');
  char buffer[kMaxTextBytes + 1 + 4];
  std::memset(buffer, 0x7F, sizeof(buffer));
  EXPECT_EQ(CopyBounded(longText.c_str(), buffer, kMaxTextBytes), kMaxTextBytes);
  EXPECT_EQ(buffer[kMaxTextBytes], '\0');
  for (size_t i = kMaxTextBytes + 1; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], 0x7F);
  EXPECT_EQ(CopyBounded(nullptr, buffer, kMaxTextBytes), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(TextColorRuns, EscapesSwitchAndSecondSameEscapeEnds) {
  const uint32_t base = Rgb(1, 2, 3);
  struct Expected {
    std::string run;
    uint32_t color;
  };
  struct Case {
    const char* text;
    std::vector<Expected> runs;
  } cases[] = {
      {"plain", {{"plain", base}}},
      // First word red, second word back in the base colour.
      {"\\rRed\\rBase", {{"Red", GetEscapeColor('r')}, {"Base", base}}},
      {"x\\gG\\yY\\yZ",
       {{"x", base}, {"G", GetEscapeColor('g')}, {"Y", GetEscapeColor('y')}, {"Z", base}}},
      // Not an escape: drawn as two visible characters.
      {"a\\zb", {{"a\\zb", base}}},
      {"end\\r", {{"end", base}, {"", GetEscapeColor('r')}}},
  };
  for (const Case& c : cases) {
    ColorRun runs[16];
    const size_t n = SplitColorRuns(c.text, std::strlen(c.text), base, runs, 16);
    ASSERT_EQ(n, c.runs.size()) << c.text;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(std::string(c.text + runs[i].start, runs[i].length), c.runs[i].run) << c.text;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
    }
  }
}

TEST(TextColorRuns, NeverWritesMoreRunsThanAllowed) {
  std::string many;
  for (int i = 0; i < 50; ++i) many += "\\rX";
  ColorRun runs[4];
  EXPECT_EQ(SplitColorRuns(many.c_str(), many.size(), 0, runs, 4), 4u);
}

TEST(TextPixels, ConversionRule) {
  struct Case {
    uint32_t pixel;
    uint16_t texel;
  } cases[] = {
      {0x000000, 0x0000},  // black background is transparent
      {0x010101, 0xF000},  // the outline colour is opaque black
      {0xFF0000, 0xFF00},  // red (DIB pixels are 0x00RRGGBB)
      {0x00FF00, 0xF0F0},
      {0x0000FF, 0xF00F},
      {0xF5B930, 0xFFB3},  // escape e
      {0x0F0F0F, 0xF000},
      {0xFFFFFF, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertPixel(c.pixel), c.texel) << std::hex << c.pixel;
  const uint32_t row[3] = {0, 0xFFFFFF, 0x808080};
  uint16_t out[3];
  ConvertRow(row, out, 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0xFFFF);
  EXPECT_EQ(out[2], 0xF888);
}

// A line's ink box: every texel with alpha inside, rows with padding in their pitch, and
// texels whose colour bits are set but whose alpha is 0 left out (the draws discard them).
TEST(TextPixels, InkBoxHoldsEveryShowingTexel) {
  struct Dot {
    int x, y;
    uint16_t texel;
  };
  struct Case {
    const char* name;
    std::vector<Dot> dots;
    InkBox box;
  } cases[] = {
      {"nothing shows", {}, {0, 0, 0, 0}},
      {"colour without alpha", {{3, 2, 0x0FFF}}, {0, 0, 0, 0}},
      {"one texel", {{4, 3, 0xF000}}, {4, 3, 1, 1}},
      {"corners", {{0, 0, 0x1000}, {9, 5, 0xFFFF}}, {0, 0, 10, 6}},
      {"spread rows", {{7, 1, 0xF888}, {2, 4, 0xF000}, {5, 2, 0x0888}}, {2, 1, 6, 4}},
  };
  const int width = 10, height = 6, pitch = 32;   // 12 bytes of padding a row
  for (const Case& c : cases) {
    std::vector<uint8_t> bits(size_t(pitch) * height, 0);
    for (int row = 0; row < height; ++row)   // the padding is not part of the line
      std::memset(bits.data() + row * pitch + width * 2, 0xFF, size_t(pitch - width * 2));
    for (const Dot& d : c.dots) std::memcpy(bits.data() + d.y * pitch + d.x * 2, &d.texel, 2);
    const InkBox box = FindInk(bits.data(), pitch, width, height);
    EXPECT_EQ(box.x, c.box.x) << c.name;
    EXPECT_EQ(box.y, c.box.y) << c.name;
    EXPECT_EQ(box.width, c.box.width) << c.name;
    EXPECT_EQ(box.height, c.box.height) << c.name;
  }
}

TEST(TextPixels, WidenedTexelsKeepEveryChannelsShare) {
  const uint16_t texels[4] = {0x0000, 0xF000, 0xFFB3, 0x1E72};
  uint8_t from[8], to[16];
  std::memcpy(from, texels, sizeof from);
  WidenRow(from, to, 4);
  const uint32_t expected[4] = {0x00000000, 0xFF000000, 0xFFFFBB33, 0x11EE7722};
  for (int i = 0; i < 4; ++i) {
    uint32_t wide;
    std::memcpy(&wide, to + i * 4, 4);
    EXPECT_EQ(wide, expected[i]) << i;
  }
}

TEST(TextGeometry, WideTextureIsFittedAndScaled) {
  const TextureFit fit = FitTexture(1024, 32, 512);
  EXPECT_EQ(fit.width, 512u);
  EXPECT_EQ(fit.height, 512u);
  EXPECT_FLOAT_EQ(fit.scale, 0.5f);
  const TextureFit same = FitTexture(256, 32, 4096);
  EXPECT_EQ(same.width, 256u);
  EXPECT_EQ(same.height, 32u);
  EXPECT_FLOAT_EQ(same.scale, 1.0f);
  // The font shrinks with the texture: 9 points at 96 dpi is 12 pixels, at half scale 6.
  EXPECT_EQ(FontHeight(9, 96, 1.0f), 12);
  EXPECT_EQ(FontHeight(9, 96, 0.5f), 6);
  EXPECT_EQ(FontHeight(10, 96, 1.0f), 13);  // 13.33 rounds down
  EXPECT_EQ(FontHeight(11, 96, 1.0f), 15);  // 14.67 rounds up
  EXPECT_EQ(FontHeight(3, 12, 1.0f), 1);    // exactly 0.5 rounds away from zero
}

TEST(TextGeometry, QuadKeepsTheFullWidthSizeWhenScaled) {
  // 1024-wide request on a 512 device: the text measures half as much in the
  // texture, and the quad is scaled back to the full-width size.
  const TexRect rect = ComputeTexRect(90, 6, 90, 512, 512, false, 0);
  QuadVertex quad[6];
  BuildQuad(10, 20, rect, 512, 512, 0.5f, quad);
  EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, 200.0f);  // (90 + 10) / 0.5
  EXPECT_FLOAT_EQ(quad[0].y - quad[1].y, 32.0f);   // (6 + 10) / 0.5
}

TEST(TextGeometry, TexRectAndClip) {
  TexRect r = ComputeTexRect(54, 22, 54, 256, 32, false, 0);
  EXPECT_FLOAT_EQ(r.tu0, 0.0f);
  EXPECT_FLOAT_EQ(r.tu1, 64.0f / 256);
  EXPECT_FLOAT_EQ(r.tv1, 32.0f / 32);
  // Clip width 100, text 160 pixels without escapes: the rightmost 100 stay.
  r = ComputeTexRect(172, 12, 160, 512, 32, true, 100.0f);
  EXPECT_FLOAT_EQ(r.tu0, 60.0f / 512);
  EXPECT_FLOAT_EQ(r.tu1, 182.0f / 512);
  // A text that fits the clip width is not cut.
  r = ComputeTexRect(80, 12, 80, 512, 32, true, 100.0f);
  EXPECT_FLOAT_EQ(r.tu0, 0.0f);
  // tu1 is limited to the texture, tv1 is not.
  r = ComputeTexRect(300, 40, 300, 256, 32, false, 0);
  EXPECT_FLOAT_EQ(r.tu1, 1.0f);
  EXPECT_FLOAT_EQ(r.tv1, 50.0f / 32);
}

TEST(TextGeometry, QuadVertices) {
  const TexRect rect{0.0f, 0.0f, 0.25f, 0.5f};
  QuadVertex q[6];
  BuildQuad(100, 50, rect, 256, 32, 1.0f, q);
  const float l = 99.5f, t = 49.5f, r = 163.5f, b = 65.5f;
  const float expect[6][4] = {{l, b, 0, 0.5f}, {l, t, 0, 0}, {r, b, 0.25f, 0.5f},
                              {r, t, 0.25f, 0},  {r, b, 0.25f, 0.5f}, {l, t, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(q[i].x, expect[i][0]) << i;
    EXPECT_FLOAT_EQ(q[i].y, expect[i][1]) << i;
    EXPECT_FLOAT_EQ(q[i].u, expect[i][2]) << i;
    EXPECT_FLOAT_EQ(q[i].v, expect[i][3]) << i;
    EXPECT_FLOAT_EQ(q[i].z, 0.9f);
    EXPECT_FLOAT_EQ(q[i].rhw, 1.0f);
    EXPECT_EQ(q[i].diffuse, 0u);
  }
}
