// The canvas's batched text lines under Wine: a batch that queues its lines in the shared
// line atlas must leave the same pixels as drawing every picture and line on its own, in
// the order given, also after a device reset; and texts that keep changing must not fill
// the atlas for good.
#include "core/services/GameData.h"
#include "core/services/TextTexture.h"
#include "interface/HudImageCanvas.h"
#include "interface/TextLineAtlas.h"
#include "interface/UiContext.h"
#include "tests/interface/UiArchiveTest.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x102030;
constexpr uint32_t kWhite = 0xFFFFFF;    // GDI colour words
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kOrange = 0x00A8FF;

DWORD g_fakeNow = 0;
DWORD FakeClock()
{
    return g_fakeNow;
}

// One window's drawing: pictures under lines, pictures over queued lines, lines over
// pictures, one slot drawing several texts, a line off the pixel grid, a line too wide
// for the atlas, an outlined line, a turned picture, and a box the device clears itself
// over one line after a flush.
void DrawScene(CHudCanvas& canvas)
{
    canvas.DrawImage("Faq_b", 10.0f, 10.0f);
    canvas.DrawTextLine(1, 20.0f, 20.0f, "Under the highlight", kWhite);
    canvas.DrawTextLine(1, 20.0f, 40.0f, "Same slot, another text", kYellow);
    canvas.DrawImage("Faq_HL", 15.0f, 24.0f);   // over the first line's lower half
    canvas.DrawTextLine(2, 30.0f, 26.0f, "Over the highlight", kOrange);
    canvas.DrawImage("misradn", 200.0f, 200.0f);   // beside every queued line
    canvas.DrawTextLine(3, 60.5f, 80.25f, "Off the pixel grid", kWhite);
    std::string wide(120, 'W');
    canvas.DrawTextLine(4, 0.0f, 120.0f, wide.c_str(), kYellow);
    canvas.DrawTextLine(5, 40.0f, 150.0f, "Outlined line", kWhite);
    canvas.DrawImage("misradn", 45.0f, 152.0f, 0xFFFFFFFF, nullptr, 3.0f, 1.0f);   // scaled, over it
    canvas.DrawImageTurned("misradn", 300.0f, 40.0f, 5.0f, 5.0f, 0.5f);
    canvas.DrawTextLine(1, 300.0f, 40.0f, "After the turned picture", kWhite);
    for (int row = 0; row < 12; ++row) {
        char text[32];
        std::snprintf(text, sizeof text, "Row %d of the list", row);
        canvas.DrawTextLine(10 + row, 450.0f, float(200 + 17 * row), text, row % 2 ? kWhite : kYellow);
    }
    canvas.DrawImage("Faq_HL", 440.0f, 234.0f);   // over rows 2 and 3
    canvas.DrawTextLine(6, 100.0f, 300.0f, "Cleared in part", kWhite);
    canvas.DrawTextLine(7, 100.0f, 500.0f, "Beside the cleared box", kYellow);
    const HudRect box{110, 302, 140, 310};
    canvas.Flush();
    const D3DRECT cleared{box.left, box.top, box.right, box.bottom};
    UiDevice()->Clear(1, &cleared, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    canvas.DrawTextLine(6, 100.0f, 520.0f, "After the cleared box", kWhite);
}

void SetFonts(CHudCanvas& canvas)
{
    canvas.SetTextFont(4, 9, 4, 0, 1024, 32);   // the wide line's own texture is wider than the atlas
    canvas.SetTextFont(5, 9, 4, 1, 512, 32);    // a dark rim
    canvas.SetTextFont(2, 10, 5, 0, 512, 32);   // bold
}

class TextLineAtlasTest : public UiArchiveTest
{
};

TEST_F(TextLineAtlasTest, ABatchDrawsTheSamePixelsAsEachPictureAndLineOnItsOwn)
{
    CHudImageCanvas canvas(&ui);
    SetFonts(canvas);
    canvas.RestoreDeviceObjects();
    const std::vector<uint32_t> alone = device.Frame(kBackground, [&] { DrawScene(canvas); });
    const std::vector<uint32_t> batched = device.Frame(kBackground, [&] {
        canvas.BeginBatch();
        DrawScene(canvas);
        canvas.EndBatch();
    });
    // The scene shows its texts (white text pixels in the list and over the picture).
    EXPECT_GT(CountPixelsNear(alone, 450, 200, 600, 404, 0xFFFFFF, 0x20), 60);
    EXPECT_GT(CountPixelsNear(alone, 20, 20, 150, 34, 0xFFFFFF, 0x20), 10);
    EXPECT_EQ(30 * 8, CountPixelsNear(alone, 110, 302, 140, 310, 0x00FF00, 0));   // the box lies over the line
    EXPECT_GT(CountPixelsNear(alone, 100, 500, 250, 514, 0xFFFF00, 0x20), 10);
    std::string first;
    EXPECT_EQ(0, Differences(alone, batched, &first)) << first;

    // Once laid out, the batched lines cost no rasterising: the slot drawing three texts
    // would otherwise render each again at every frame.
    const unsigned long rasters = CTextTexture::GetRasterCount();
    const std::vector<uint32_t> again = device.Frame(kBackground, [&] {
        canvas.BeginBatch();
        DrawScene(canvas);
        canvas.EndBatch();
    });
    EXPECT_EQ(0, Differences(alone, again, &first)) << first;
    // The lines drawn on their own (off the grid, too wide) keep their slots' single text.
    EXPECT_EQ(rasters, CTextTexture::GetRasterCount());
}

TEST_F(TextLineAtlasTest, TheBatchedLinesDrawTheSameAfterADeviceReset)
{
    CHudImageCanvas canvas(&ui);
    SetFonts(canvas);
    canvas.RestoreDeviceObjects();
    const auto batch = [&] {
        canvas.BeginBatch();
        DrawScene(canvas);
        canvas.EndBatch();
    };
    const std::vector<uint32_t> before = device.Frame(kBackground, batch);
    // A loss in the middle of a batch: the queued lines are dropped, not drawn on the lost
    // device, and the next frame draws them all again.
    canvas.BeginBatch();
    canvas.DrawTextLine(1, 20.0f, 20.0f, "Queued at the loss", kWhite);
    canvas.InvalidateDeviceObjects();
    ASSERT_TRUE(device.Reset());
    canvas.RestoreDeviceObjects();
    const std::vector<uint32_t> after = device.Frame(kBackground, batch);
    std::string first;
    EXPECT_EQ(0, Differences(before, after, &first)) << first;
    EXPECT_GT(CountPixelsNear(after, 450, 200, 600, 404, 0xFFFFFF, 0x20), 60);

    // Made anew after its device objects were deleted.
    canvas.DeleteDeviceObjects();
    SetFonts(canvas);
    canvas.RestoreDeviceObjects();
    const std::vector<uint32_t> remade = device.Frame(kBackground, batch);
    EXPECT_EQ(0, Differences(before, remade, &first)) << first;
}

// A countdown shows a new text every second: the lines not drawn lately give their room
// to new ones, while a line drawn all along stays without being rendered again.
TEST_F(TextLineAtlasTest, ChangingTextsGiveTheirRoomBackAndSteadyLinesStay)
{
    CTextLineAtlas atlas(CTextTexture::kPointSampling);
    atlas.SetClock(&FakeClock);
    g_fakeNow = 1000;
    CTextTexture steady(UiFontFace(), 9, 4, 0, 512, 32, 0, 0);
    CTextTexture countdown(UiFontFace(), 9, 4, 0, 512, 32, 0, 0);
    for (CTextTexture* t : {&steady, &countdown}) {
        t->InitDeviceObjects(device.device);
        ASSERT_EQ(S_OK, t->RestoreDeviceObjects());
    }
    ASSERT_TRUE(atlas.Add(steady, 10.0f, 10.0f, "Remaining time of the item", kWhite));
    atlas.Discard();

    // Far more different texts than the texture holds, a tenth of a second apart; the
    // steady line comes every frame, the queue goes out after each frame. As the canvas
    // does, a line refused while lines are queued is offered again once they are out
    // (the atlas makes room only then).
    size_t mostKept = 0;
    int refused = 0;
    for (int second = 0; second < 2000; ++second) {
        g_fakeNow += 100;
        char text[48];
        std::snprintf(text, sizeof text, "Time left %02d:%02d:%02d.%d", second / 3600, second / 60 % 60, second % 60,
                      second % 10);
        const unsigned long before = CTextTexture::GetRasterCount();
        ASSERT_TRUE(atlas.Add(steady, 10.0f, 10.0f, "Remaining time of the item", kWhite)) << second;
        EXPECT_EQ(before, CTextTexture::GetRasterCount()) << "the steady line was rendered again at " << second;
        if (!atlas.Add(countdown, 10.0f, 30.0f, text, kYellow)) {
            atlas.Discard();
            if (!atlas.Add(countdown, 10.0f, 30.0f, text, kYellow))
                ++refused;
        }
        atlas.Discard();
        mostKept = std::max(mostKept, atlas.KeptLines());
    }
    EXPECT_EQ(0, refused);
    EXPECT_GT(mostKept, 40u);   // the texture did fill up before it gave room back
    EXPECT_LT(atlas.KeptLines(), mostKept);

    // The last countdown text draws as its own text object would.
    g_fakeNow += 100;
    const char* last = "Time left 00:33:20.0";
    const std::vector<uint32_t> own =
        device.Frame(kBackground, [&] { countdown.DrawText(10.0f, 30.0f, kYellow, last, CTextTexture::kPointSampling); });
    const std::vector<uint32_t> queued = device.Frame(kBackground, [&] {
        ASSERT_TRUE(atlas.Add(countdown, 10.0f, 30.0f, last, kYellow));
        atlas.Draw();
    });
    std::string first;
    EXPECT_EQ(0, Differences(own, queued, &first)) << first;
    EXPECT_GT(CountPixelsNear(queued, 10, 30, 200, 46, 0xFFFF00, 0x20), 20);

    // Lines all drawn lately fill the texture: it refuses more (the caller draws them
    // itself) rather than dropping lines still in use, and gives room once they age.
    CTextLineAtlas full(CTextTexture::kPointSampling);
    full.SetClock(&FakeClock);
    int taken = 0, refusedNow = 0;
    for (int i = 0; i < 600; ++i) {
        char text[48];
        std::snprintf(text, sizeof text, "Line %03d of a long list", i);
        if (full.Add(countdown, 0.0f, 0.0f, text, kWhite))
            ++taken;
        else
            ++refusedNow;
        full.Discard();
    }
    EXPECT_GT(taken, 40);
    EXPECT_GT(refusedNow, 0);
    EXPECT_EQ(size_t(taken), full.KeptLines());
    EXPECT_FALSE(full.Add(countdown, 0.0f, 0.0f, "Line 998 of a long list", kWhite));
    g_fakeNow += CTextLineAtlas::kKeepMilliseconds;
    EXPECT_TRUE(full.Add(countdown, 0.0f, 0.0f, "Line 999 of a long list", kWhite));
    EXPECT_EQ(1u, full.KeptLines());

    for (CTextTexture* t : {&steady, &countdown})
        t->Destroy();
}

}  // namespace
