// Text textures on a real Direct3D 9 device: what the captured back buffer shows.
#include "core/services/TextTexture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "tests/core/TextTextureTestDevice.h"

namespace {

constexpr uint32_t kClear = 0x203040;  // back buffer colour, 0x00RRGGBB
constexpr const char* kFace = "Tahoma";

// What the screen shows for a GDI colour value after the 4-bit conversion.
uint32_t Shown(DWORD gdiColor) {
  const uint32_t r = (gdiColor & 0xFF) >> 4, g = ((gdiColor >> 8) & 0xFF) >> 4,
                 b = ((gdiColor >> 16) & 0xFF) >> 4;
  return (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}

// A glyph pixel of a text in colour `shown`: edges may be darker (smoothing over
// the black background), never brighter, and a channel that is 0 stays 0.
bool IsShadeOf(uint32_t pixel, uint32_t shown) {
  for (int shift : {0, 8, 16}) {
    const uint32_t p = (pixel >> shift) & 0xFF, e = (shown >> shift) & 0xFF;
    if (p > e) return false;
  }
  return true;
}

struct Box {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int count = 0;
  void Add(int x, int y) {
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
    ++count;
  }
};

Box FindPixels(const std::vector<uint32_t>& px, const std::function<bool(uint32_t)>& match) {
  Box box;
  for (int y = 0; y < int(TestDevice::kHeight); ++y)
    for (int x = 0; x < int(TestDevice::kWidth); ++x)
      if (match(px[y * TestDevice::kWidth + x])) box.Add(x, y);
  return box;
}

class TextTextureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(dev.Create("text texture test"));
    memoryDC = CreateCompatibleDC(nullptr);
    ASSERT_NE(memoryDC, nullptr);
    CTextTexture::SetMemoryDC(memoryDC);
    // Which face Wine gives for the interface font (its own Tahoma when the
    // fonts-wine package is there, a substitute otherwise): the checks below hold
    // for any face.
    HFONT font = CreateFontA(-16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, kFace);
    HGDIOBJ old = SelectObject(memoryDC, font);
    char face[64] = "";
    GetTextFaceA(memoryDC, sizeof(face), face);
    SelectObject(memoryDC, old);
    DeleteObject(font);
    std::printf("text face in use for \"%s\": \"%s\"\n", kFace, face);
  }
  static void TearDownTestSuite() {
    CTextTexture::SetMemoryDC(nullptr);
    DeleteDC(memoryDC);
    dev.Destroy();
  }

  static void Ready(CTextTexture& t) {
    ASSERT_EQ(t.InitDeviceObjects(dev.device), S_OK);
    ASSERT_EQ(t.RestoreDeviceObjects(), S_OK);
  }

  static TestDevice dev;
  static HDC memoryDC;
};

TestDevice TextTextureTest::dev;
HDC TextTextureTest::memoryDC = nullptr;

TEST_F(TextTextureTest, EachEscapeDrawsItsColourAndReturnsToTheBase) {
  const DWORD base = RGB(0, 128, 255);
  const char letters[] = "abcegmqrwy";
  std::vector<CTextTexture*> texts;
  for (int i = 0; i < 10; ++i) {
    texts.push_back(new CTextTexture(kFace, 12, 1, 0, 256, 32, 0, 0));
    Ready(*texts.back());
  }
  const std::string head = "HH", middle = "HHHH", tail = "HH";
  auto px = dev.Frame(kClear, [&] {
    for (int i = 0; i < 10; ++i) {
      const std::string line = head + "\\" + letters[i] + middle + "\\" + letters[i] + tail;
      EXPECT_EQ(texts[i]->DrawText(20.0f, 4.0f + 23.0f * i, base, line.c_str(),
                                   CTextTexture::kPointSampling),
                S_OK);
    }
  });
  ASSERT_FALSE(px.empty());
  const int headW = texts[0]->GetTextExtent(head.c_str()).cx;
  const int middleW = texts[0]->GetTextExtent(middle.c_str()).cx;
  const int lineW = texts[0]->GetTextExtent((head + middle + tail).c_str()).cx;
  const SIZE lineSize = texts[0]->GetTextExtent("HH");
  ASSERT_GT(headW, 4);
  // Glyphs start one pixel right of and below the quad's corner.
  const int x0 = 20 + 1, xMid = x0 + headW, xTail = xMid + middleW, xEnd = x0 + lineW;

  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(std::string("escape ") + letters[i]);
    const uint32_t escapeShown = Shown(GetEscapeColor(letters[i]));
    const uint32_t baseShown = Shown(base);
    const int top = 4 + 23 * i;
    std::map<uint32_t, int> midColours;
    int headGlyph = 0, tailGlyph = 0, midGlyph = 0;
    for (int y = top; y < top + lineSize.cy + 2; ++y) {
      for (int x = x0 - 1; x < xEnd + 2; ++x) {
        const uint32_t p = px[y * TestDevice::kWidth + x];
        if (p == kClear) continue;
        const bool inHead = x >= x0 && x < xMid - 1, inMid = x > xMid && x < xTail - 1,
                   inTail = x > xTail && x < xEnd;
        if (inHead) {
          EXPECT_TRUE(IsShadeOf(p, baseShown)) << std::hex << p << " at " << std::dec << x << "," << y;
          headGlyph += p == baseShown;
        } else if (inMid) {
          EXPECT_TRUE(IsShadeOf(p, escapeShown)) << std::hex << p << " at " << std::dec << x << "," << y;
          midGlyph += p == escapeShown;
          ++midColours[p];
        } else if (inTail) {
          EXPECT_TRUE(IsShadeOf(p, baseShown)) << std::hex << p << " at " << std::dec << x << "," << y;
          tailGlyph += p == baseShown;
        }
      }
    }
    // Solid stems show the exact colours of the 4-bit conversion.
    EXPECT_GT(headGlyph, 8);
    EXPECT_GT(midGlyph, 16);
    EXPECT_GT(tailGlyph, 8);
    // Background of the quad (right of the text and in the margin rows) stays clear.
    for (int y = top; y < top + 20; ++y)
      for (int x = xEnd + 3; x < xEnd + 9; ++x)
        EXPECT_EQ(px[y * TestDevice::kWidth + x], kClear) << x << "," << y;
  }
  for (auto* t : texts) {
    t->Destroy();
    delete t;
  }
}

TEST_F(TextTextureTest, NonEscapeBackslashIsDrawnAsText) {
  CTextTexture t(kFace, 12, 1, 0, 256, 32, 0, 0);
  Ready(t);
  EXPECT_GT(t.GetTextExtent("H\\zH").cx, t.GetTextExtent("HH").cx);
  EXPECT_EQ(t.GetTextExtent("\\rH\\rH").cx, t.GetTextExtent("HH").cx);
  // Drawn: the backslash and the letter show in the base colour.
  auto plain = dev.Frame(kClear, [&] { t.DrawText(10, 10, RGB(255, 255, 255), "HH", 8); });
  auto escaped = dev.Frame(kClear, [&] { t.DrawText(10, 10, RGB(255, 255, 255), "H\\zH", 8); });
  const auto white = [](uint32_t p) { return p == 0xFFFFFF; };
  EXPECT_GT(FindPixels(escaped, white).count, FindPixels(plain, white).count);
  t.Destroy();
}

TEST_F(TextTextureTest, OutlineSurroundsTheGlyphsByOnePixel) {
  CTextTexture plain(kFace, 14, 1, 0, 128, 32, 0, 0);
  CTextTexture outlined(kFace, 14, 1, 1, 128, 32, 0, 0);
  Ready(plain);
  Ready(outlined);
  const DWORD red = RGB(255, 0, 0);
  const auto isRed = [](uint32_t p) { return p != kClear && (p >> 16) >= 0x11 && (p & 0xFFFF) == 0; };
  const auto isBlack = [](uint32_t p) { return p == 0; };
  auto a = dev.Frame(kClear, [&] { plain.DrawText(40, 40, red, "H", 8); });
  auto b = dev.Frame(kClear, [&] { outlined.DrawText(40, 40, red, "H", 8); });
  const Box redA = FindPixels(a, isRed), redB = FindPixels(b, isRed), blackB = FindPixels(b, isBlack);
  ASSERT_GT(redA.count, 10);
  // The glyph sits at the same place with or without outline: one pixel in from the corner.
  EXPECT_EQ(redA.minX, redB.minX);
  EXPECT_EQ(redA.minY, redB.minY);
  EXPECT_EQ(redA.maxX, redB.maxX);
  EXPECT_EQ(redA.maxY, redB.maxY);
  EXPECT_GE(redA.minX, 41);
  EXPECT_GE(redA.minY, 41);
  // The outline is the glyph drawn one pixel left, right, above and below it, in
  // a colour that shows as opaque black. Smoothing thins partly covered edge
  // columns of the outline away, so the horizontal offsets are checked where the
  // outline meets a solid stem and the vertical ones at the glyph's top and bottom.
  ASSERT_GT(blackB.count, 10);
  EXPECT_EQ(blackB.minY, redB.minY - 1);
  EXPECT_EQ(blackB.maxY, redB.maxY + 1);
  EXPECT_GE(blackB.minX, redB.minX - 1);
  EXPECT_LE(blackB.maxX, redB.maxX + 1);
  const uint32_t solidRed = Shown(red);
  int rightOfStem = 0, aboveTop = 0;
  for (int y = 1; y < int(TestDevice::kHeight); ++y) {
    for (int x = 1; x < int(TestDevice::kWidth); ++x) {
      const uint32_t p = b[y * TestDevice::kWidth + x];
      if (p != 0) continue;
      rightOfStem += b[y * TestDevice::kWidth + x - 1] == solidRed;
      aboveTop += y + 1 == redB.minY && a[(y + 1) * TestDevice::kWidth + x] == solidRed;
    }
  }
  EXPECT_GT(rightOfStem, 4);
  EXPECT_GT(aboveTop, 0);
  // Without outline nothing outside the glyph turns black.
  const Box blackA = FindPixels(a, isBlack);
  if (blackA.count > 0) {
    EXPECT_GE(blackA.minX, redA.minX);
    EXPECT_LE(blackA.maxX, redA.maxX);
    EXPECT_GE(blackA.minY, redA.minY);
    EXPECT_LE(blackA.maxY, redA.maxY);
  }

  // Colour 0 is the transparent colour: the text vanishes, its outline does not.
  auto c = dev.Frame(kClear, [&] { plain.DrawText(40, 40, 0, "H", 8); });
  EXPECT_EQ(FindPixels(c, [](uint32_t p) { return p != kClear; }).count, 0);
  auto d = dev.Frame(kClear, [&] { outlined.DrawText(40, 40, 0, "H", 8); });
  const Box blackD = FindPixels(d, isBlack);
  EXPECT_GT(blackD.count, 10);
  EXPECT_EQ(FindPixels(d, [](uint32_t p) { return p != kClear && p != 0; }).count, 0);
  // Inside the stem the glyph itself is see-through.
  EXPECT_LT(blackD.count, blackB.count + redB.count);
  plain.Destroy();
  outlined.Destroy();
}

TEST_F(TextTextureTest, UnchangedTextCostsNoRasterisation) {
  CTextTexture t(kFace, 12, 0, 0, 256, 32, 0, 0);
  Ready(t);
  const DWORD white = RGB(255, 255, 255);
  const auto lit = [](uint32_t p) { return p != kClear; };
  const unsigned long start = CTextTexture::GetRasterCount();
  auto first = dev.Frame(kClear, [&] { t.DrawText(30, 30, white, "Hello", 0); });
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 1);
  auto again = dev.Frame(kClear, [&] { t.DrawText(30, 30, white, "Hello", 0); });
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 1);
  EXPECT_EQ(first, again);
  // Moving only rewrites the vertices: no rendering, the same pixels shifted.
  auto moved = dev.Frame(kClear, [&] { t.DrawText(70, 50, white, "Hello", 0); });
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 1);
  const Box a = FindPixels(first, lit), b = FindPixels(moved, lit);
  ASSERT_GT(a.count, 0);
  EXPECT_EQ(b.minX - a.minX, 40);
  EXPECT_EQ(b.minY - a.minY, 20);
  EXPECT_EQ(a.count, b.count);
  // A new colour or a new text renders again.
  t.DrawText(70, 50, RGB(0, 255, 0), "Hello", 0);
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 2);
  t.DrawText(70, 50, RGB(0, 255, 0), "Hellp", 0);
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 3);
  // Restoring the device objects renders the kept text once more.
  t.InvalidateDeviceObjects();
  ASSERT_EQ(t.RestoreDeviceObjects(), S_OK);
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 4);
  EXPECT_STREQ(t.text, "Hellp");
  auto restored = dev.Frame(kClear, [&] { t.DrawText(70, 50, RGB(0, 255, 0), "Hellp", 0); });
  EXPECT_EQ(CTextTexture::GetRasterCount(), start + 4);
  EXPECT_GT(FindPixels(restored, [](uint32_t p) { return p == 0x00FF00; }).count, 0);
  t.Destroy();
}

TEST_F(TextTextureTest, LongTextsAreCutToTheBuffers) {
  CTextTexture t(kFace, 9, 0, 0, 1024, 32, 0, 0);
  Ready(t);
  const std::string longText(600, 'x');
  EXPECT_EQ(t.DrawText(0, 0, RGB(255, 255, 255), longText.c_str(), 0), S_OK);
  EXPECT_EQ(std::string(t.text), std::string(255, 'x'));
  // The same long text again is unchanged (compared after the same cut).
  const unsigned long count = CTextTexture::GetRasterCount();
  t.DrawText(0, 0, RGB(255, 255, 255), longText.c_str(), 0);
  EXPECT_EQ(CTextTexture::GetRasterCount(), count);
  // Measuring stops at 2,047 bytes.
  const std::string huge(5000, 'i');
  EXPECT_EQ(t.GetTextExtent(huge.c_str()).cx, t.GetTextExtent(std::string(2047, 'i').c_str()).cx);
  // The texture rectangle never exceeds the texture.
  EXPECT_LE(t.tu1, 1.0f);
  t.Destroy();
}

TEST_F(TextTextureTest, ClipShowsTheRightEnd) {
  CTextTexture t(kFace, 12, 0, 0, 512, 32, 1, 0);
  Ready(t);
  t.clipWidth = 100.0f;
  const char* text = "\\rA rather long line of text that is wider";
  const int visible = t.GetTextExtent(text).cx;
  ASSERT_GT(visible, 100);
  auto px = dev.Frame(kClear, [&] { t.DrawText(10, 10, RGB(255, 255, 255), text, 8); });
  EXPECT_FLOAT_EQ(t.tu0, (visible - 100.0f) / 512.0f);
  // The quad spans the clip width plus the escape's measured width and the margin.
  const Box lit = FindPixels(px, [](uint32_t p) { return p != kClear; });
  EXPECT_LE(lit.maxX - 10, int((t.tu1 - t.tu0) * 512));
  EXPECT_GE(lit.minX, 9);
  t.Destroy();
}

TEST_F(TextTextureTest, RectangleFlagUsesTheSetRectangle) {
  CTextTexture t(kFace, 12, 1, 0, 256, 32, 0, 1);
  Ready(t);
  t.SetRect(0.0f, 0.0f, 0.125f, 1.0f);  // the left 32 texels
  auto px = dev.Frame(kClear, [&] { t.DrawText(10, 10, RGB(255, 255, 255), "HHHHHHHHHHHH", 8); });
  const Box lit = FindPixels(px, [](uint32_t p) { return p != kClear; });
  ASSERT_GT(lit.count, 0);
  EXPECT_LE(lit.maxX, 10 + 32);
  t.Destroy();
}

TEST_F(TextTextureTest, WithoutDeviceOrTextNothingIsDrawn) {
  CTextTexture t(kFace, 12, 0, 0, 256, 32, 0, 0);
  EXPECT_EQ(t.DrawText(0, 0, RGB(255, 255, 255), "x", 0), E_FAIL);
  Ready(t);
  const unsigned long count = CTextTexture::GetRasterCount();
  auto px = dev.Frame(kClear, [&] { EXPECT_EQ(t.DrawText(0, 0, RGB(255, 255, 255), "", 0), S_OK); });
  EXPECT_EQ(CTextTexture::GetRasterCount(), count);
  EXPECT_EQ(FindPixels(px, [](uint32_t p) { return p != kClear; }).count, 0);
  // Without the memory device context rendering fails and measuring gives 0.
  CTextTexture::SetMemoryDC(nullptr);
  EXPECT_EQ(t.DrawText(0, 0, RGB(255, 255, 255), "x", 0), E_FAIL);
  EXPECT_EQ(t.GetTextExtent("x").cx, 0);
  CTextTexture::SetMemoryDC(memoryDC);
  t.Destroy();
  EXPECT_STREQ(t.faceName, "");
  EXPECT_EQ(t.device, nullptr);
}

}  // namespace
