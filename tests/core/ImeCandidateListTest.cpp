// The candidate page drawn through text objects on a real device.
#include "core/services/ImeCandidateList.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/services/TextTexture.h"
#include "tests/core/TextTextureTestDevice.h"

namespace {

// Arguments of one call to the frame callback, which comes once for each drawn line.
struct FrameCall {
  float x, y, width;
};

class ImeCandidateListTest : public ::testing::Test {
 protected:
  // One device for the suite: creating it is the slow part under Wine.
  static void SetUpTestSuite() {
    ASSERT_TRUE(dev.Create("candidate test"));
    memoryDC = CreateCompatibleDC(nullptr);
  }
  static void TearDownTestSuite() {
    DeleteDC(memoryDC);
    dev.Destroy();
  }
  void SetUp() override {
    // Without a device the test stops here, before any font is created.
    ASSERT_NE(dev.device, nullptr);
    CTextTexture::SetMemoryDC(memoryDC);
    for (int i = 0; i < kImeCandidateLines; ++i) {
      fonts[i].reset(new CTextTexture("Tahoma", 9, 0, 1, 256, 32, 0, 0));
      fonts[i]->InitDeviceObjects(dev.device);
      ASSERT_EQ(fonts[i]->RestoreDeviceObjects(), S_OK);
      raw[i] = fonts[i].get();
    }
  }
  void TearDown() override {
    // SetUp can stop at a failed assertion before all fonts exist, so empty slots are skipped.
    for (auto& f : fonts)
      if (f) f->Destroy();
    CTextTexture::SetMemoryDC(nullptr);
  }

  // Candidate i is its letter repeated 1 + i % 3 times, so index 4 is "ee" and line widths vary.
  // Returns the frame calls and leaves the captured image in pixels.
  std::vector<FrameCall> Draw(int count) {
    std::vector<std::string> page;
    for (int i = 0; i < count; ++i) page.push_back(std::string(1 + i % 3, char('a' + i)));
    std::vector<FrameCall> frames;
    pixels = dev.Frame(0x000040, [&] {
      DrawImeCandidateList(100, 200, page, raw,
                           [&](float x, float y, float w) { frames.push_back({x, y, w}); });
    });
    return frames;
  }

  static TestDevice dev;
  static HDC memoryDC;
  std::unique_ptr<CTextTexture> fonts[kImeCandidateLines];
  CTextTexture* raw[kImeCandidateLines] = {};
  std::vector<uint32_t> pixels;
};

TestDevice ImeCandidateListTest::dev;
HDC ImeCandidateListTest::memoryDC = nullptr;

TEST_F(ImeCandidateListTest, NineCandidatesDrawNineNumberedLinesUpward) {
  const auto frames = Draw(9);
  ASSERT_EQ(frames.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const std::string expected =
        std::to_string(i + 1) + ". " + std::string(1 + i % 3, char('a' + i));
    EXPECT_EQ(std::string(fonts[i]->text), expected);
    EXPECT_FLOAT_EQ(fonts[i]->quadY, 200.0f - 3 - 15 * i);
    EXPECT_FLOAT_EQ(fonts[i]->quadX, 100.0f);
    EXPECT_EQ(fonts[i]->color, 0xDEDEDEu);
    EXPECT_FLOAT_EQ(frames[i].y, 200.0f - 3 - 15 * i);
    EXPECT_FLOAT_EQ(frames[i].width, 6.5f * expected.size());
  }
  // Nine candidates leave the tenth text object as SetUp made it.
  EXPECT_STREQ(fonts[9]->text, "");
  // Light grey text shows in each line's band and nothing below the start point.
  const uint32_t grey = 0xDDDDDD;
  // Each band is 14 rows high within a spacing of 15, so no row is counted for two lines.
  for (int i = 0; i < 9; ++i) {
    const int top = 200 - 3 - 15 * i;
    int lit = 0;
    for (int y = top; y < top + 14; ++y)
      for (int x = 100; x < 160; ++x) lit += pixels[y * TestDevice::kWidth + x] == grey;
    EXPECT_GT(lit, 0) << "line " << i;
  }
  // From row 215 down, every pixel must still have the clear colour passed to Frame.
  for (int y = 215; y < int(TestDevice::kHeight); ++y)
    for (int x = 0; x < int(TestDevice::kWidth); ++x)
      ASSERT_EQ(pixels[y * TestDevice::kWidth + x], 0x000040u) << x << "," << y;
}

TEST_F(ImeCandidateListTest, PageLimits) {
  EXPECT_TRUE(Draw(0).empty());
  EXPECT_TRUE(Draw(1).empty());  // a single candidate draws nothing
  // The fonts are new in each test, so empty texts mean neither call above set one.
  for (int i = 0; i < kImeCandidateLines; ++i) EXPECT_STREQ(fonts[i]->text, "");
  EXPECT_EQ(Draw(2).size(), 2u);
  EXPECT_EQ(Draw(12).size(), 10u);  // only the first ten of twelve
  // Index 9 gives one letter, since 9 % 3 is 0, and the number grows to two digits.
  EXPECT_EQ(std::string(fonts[9]->text), "10. j");
}

}  // namespace
