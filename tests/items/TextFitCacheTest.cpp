// The shop windows' cut-name cache: the cuts the drawing used to compute at every frame,
// now measured once per change of text, width or slot.
#include "windows/items/TextFitCache.h"

#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Six pixels a character (a multi-byte character counts once), slot 9 draws twice as wide;
// counts every measure. `noFont` measures 0, as a canvas before its fonts exist.
class CMeasuringCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int*, int*) override { return false; }
    void DrawImage(const char*, float, float, uint32_t, const HudRect*, float, float) override {}
    void DrawTextLine(int, float, float, const char*, uint32_t) override {}
    int TextWidth(const char* text) override { return TextWidthInSlot(0, text); }
    int TextWidthInSlot(int slot, const char* text) override
    {
        ++measures;
        if (noFont)
            return 0;
        int characters = 0;
        for (const char* p = text; *p != '\0'; ++p)
            characters += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
        return characters * (slot == 9 ? 12 : 6);
    }
    int measures = 0;
    bool noFont = false;
};

}  // namespace

TEST(TextFitCacheTest, FitsNamesOnCharacterBoundaries)
{
    struct Case { int slot; const char* text; int maxWidth; const char* expected; };
    const Case cases[] = {
        {1, "Sample Item 12", 67, "Sample Item"},   // 11 characters, 66 pixels
        {1, "Sample Item 12", 84, "Sample Item 12"},
        {1, "abc", 5, ""},
        {1, "", 40, ""},
        {9, "Sample Item 12", 67, "Sampl"},         // the slot's wider font
        {2, "K\xC3\xA4se Kit", 12, "K\xC3\xA4"},   // the two-byte character stays whole
        {2, "K\xC3\xA4se Kit", 11, "K"},
        {2, "\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        CMeasuringCanvas canvas;
        CTextFitCache cache;
        EXPECT_STREQ(cache.Fit(canvas, c.slot, c.text, c.maxWidth), c.expected) << c.text << " in " << c.maxWidth;
    }
}

TEST(TextFitCacheTest, MeasuresAgainOnlyWhenTheLineChanges)
{
    CMeasuringCanvas canvas;
    CTextFitCache cache;
    // A frame: five rows of names in slots of their own, cut to the row's width.
    auto frame = [&](const char* name) {
        for (int row = 0; row < 5; ++row)
            cache.Fit(canvas, 100 + 4 * row, name, 67);
    };
    frame("Sample Item 12");
    const int first = canvas.measures;
    EXPECT_GT(first, 15);   // each cut measures once per character dropped
    frame("Sample Item 12");
    EXPECT_EQ(canvas.measures, first);   // nothing changed: nothing measured
    frame("Short");
    EXPECT_EQ(canvas.measures, first + 5);   // one measure per row for a name that fits

    const int before = canvas.measures;
    EXPECT_STREQ(cache.Fit(canvas, 100, "Sample Item 12", 90), "Sample Item 12");   // a new width
    EXPECT_EQ(canvas.measures, before + 1);
    cache.Clear();
    EXPECT_STREQ(cache.Fit(canvas, 100, "Sample Item 12", 90), "Sample Item 12");
    EXPECT_EQ(canvas.measures, before + 2);
}

TEST(TextFitCacheTest, AZeroMeasureIsAskedAgain)
{
    CMeasuringCanvas canvas;
    canvas.noFont = true;
    CTextFitCache cache;
    EXPECT_STREQ(cache.Fit(canvas, 4, "Sample Item 12", 67), "Sample Item 12");
    canvas.noFont = false;
    EXPECT_STREQ(cache.Fit(canvas, 4, "Sample Item 12", 67), "Sample Item");
}
