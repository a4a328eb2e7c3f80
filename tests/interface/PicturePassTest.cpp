// The canvas's picture passes under Wine: a pass leaves out the pictures hidden under a
// later opaque one, groups pictures by texture and draws through its own pixel shader, and
// must still leave the same pixels as drawing every picture on its own, in the order given.
#include "interface/HudImageCanvas.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "tests/interface/UiArchiveTest.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPassBackground = 0x203040;

// A building frame's centre under the inventory's opaque background of the same place,
// a translucent panel over that, list rows of two pictures, an opaque picture in part over
// a translucent one, the opaque background again drawn faded over a picture (then it hides
// nothing; left out, every picture of the pass is drawn in plain white), and a source part
// of a picture.
void DrawPassScene(CHudCanvas& canvas, bool faded)
{
    canvas.DrawImage("box11", 59.0f, 142.0f, 0xFFFFFFFF, nullptr, 388.0f, 237.0f);
    canvas.DrawImage("w_w11", 59.0f, 142.0f, 0xFFFFFFFF, nullptr, 97.0f, 59.25f);
    canvas.DrawImage("cinven", 49.0f, 153.0f);
    for (int row = 0; row < 8; ++row) {
        if (row == 3)
            canvas.DrawImage("missel", 480.0f, float(80 + 17 * row));
        canvas.DrawImage("misradn", 486.0f, float(84 + 17 * row));
    }
    canvas.DrawImage("box11", 500.0f, 300.0f, 0xFFFFFFFF, nullptr, 100.0f, 60.0f);
    canvas.DrawImage("w_w11", 520.0f, 320.0f, 0xFFFFFFFF, nullptr, 30.0f, 20.0f);
    canvas.DrawImage("misradn", 300.0f, 450.0f, 0xFFFFFFFF, nullptr, 4.0f, 4.0f);
    if (faded)
        canvas.DrawImage("w_w11", 296.0f, 446.0f, 0x80FFFFFF, nullptr, 12.0f, 12.0f);
    const HudRect part{2, 2, 8, 8};
    canvas.DrawImage("misradn", 650.0f, 500.0f, 0xFFFFFFFF, &part, 5.0f, 5.0f);
}

class PicturePassTest : public UiArchiveTest
{
};

TEST_F(PicturePassTest, APassDrawsTheSamePixelsAsEachPictureOnItsOwn)
{
    CHudImageCanvas canvas(&ui);
    canvas.RestoreDeviceObjects();
    for (bool faded : {true, false}) {
        SCOPED_TRACE(faded ? "with a faded picture" : "every picture in plain white");
        const std::vector<uint32_t> alone = device.Frame(kPassBackground, [&] { DrawPassScene(canvas, faded); });
        const std::vector<uint32_t> batched = device.Frame(kPassBackground, [&] {
            canvas.BeginBatch();
            DrawPassScene(canvas, faded);
            canvas.EndBatch();
        });
        // The scene shows its pictures: the opaque background where the panel leaves it.
        const uint32_t background = Texel("w_w11", 0, 0) & 0xFFFFFF;
        EXPECT_GT(CountPixelsNear(alone, 350, 340, 440, 370, background, 2), 2000);
        EXPECT_GT(CountPixelsNear(alone, 520, 320, 550, 340, background, 2), 500);
        std::string first;
        EXPECT_EQ(0, Differences(alone, batched, &first)) << first;

        // The same after a device reset, when the pictures are made anew.
        canvas.InvalidateDeviceObjects();
        ASSERT_TRUE(device.Reset());
        canvas.RestoreDeviceObjects();
        const std::vector<uint32_t> after = device.Frame(kPassBackground, [&] {
            canvas.BeginBatch();
            DrawPassScene(canvas, faded);
            canvas.EndBatch();
        });
        EXPECT_EQ(0, Differences(alone, after, &first)) << first;
    }
}

// Opacity is read off the texels: a picture of full alpha everywhere is opaque, one with
// any translucent texel is not.
TEST_F(PicturePassTest, OpacityComesFromTheTexels)
{
    struct Case {
        const char* name;
        bool opaque;
    } cases[] = {{"w_w11", true}, {"box11", false}, {"cinven", false}};
    for (const Case& c : cases) {
        CUiImage image;
        CGameDataEntry* entry = ui.Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        image.SetData(entry->data, entry->size);
        ASSERT_EQ(0, image.RestoreDeviceObjects()) << c.name;
        EXPECT_EQ(c.opaque, image.opaque) << c.name;
        EXPECT_EQ(c.opaque, (Texel(c.name, 0, 0) >> 24) == 0xFF) << c.name;
        image.InvalidateDeviceObjects();
        EXPECT_FALSE(image.opaque) << c.name;
    }
}

}  // namespace
