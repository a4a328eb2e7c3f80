// The image control, the numbered image caches, the item icon cache and the brigade-mark
// picture under Wine: what they draw is read back from the captured back buffer and
// compared with the source pixels.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "gamedata/GuildMarkImage.h"
#include "interface/GuildMarkPicture.h"
#include "interface/HudImageCanvas.h"
#include "interface/NumberedImageCache.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "interface/UiWindow.h"
#include "interface/WindowImageCache.h"
#include "tests/interface/UiArchiveTest.h"
#include "tests/interface/UiTestSupport.h"
#include "tools/databuilder/Painter.h"
#include "windows/items/ItemIconCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each test draws through the test device onto this flat colour and reads the captured frame back,
// so a pixel that still holds the colour proves nothing was drawn there. Expected values are
// source texels blended over the same colour, which lets transparent and tinted pictures go
// through one check. The order is the same throughout: restore the device objects, draw inside the
// callback of device.Frame, compare, then invalidate. Two tests run that round twice with a device
// reset in between, to show that restored pictures match the first ones.
constexpr uint32_t kBackground = 0x204060;

// A picture of the test's own with its bytes kept alive.
struct Picture
{
    // The canvas stays as the source of expected texels. The encoded bytes are declared before the
    // image, so on destruction the image goes first and its data outlives it.
    CPainter canvas;
    std::vector<uint8_t> bytes;
    CUiImage image;
    // Encodes the painting as DDS and hands it over, but creates nothing on the device:
    // RestoreDeviceObjects still has to be called before drawing.
    explicit Picture(const CPainter& painted) : canvas(painted), bytes(WriteDds(painted))
    {
        image.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
};

// Every texel (u, v) of the region covers a block of bx x by pixels from (x0, y0).
void ExpectTexels(const std::vector<uint32_t>& frame, int x0, int y0, const std::vector<uint32_t>& texels,
                  int w, int u0, int v0, int cols, int rows, int bx, int by, uint32_t modulate, int tolerance,
                  const char* what)
{
    // Counts every wrong pixel, while only the first five are printed; the increment sits behind
    // the tolerance test, so matching pixels never raise it.
    int misses = 0;
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < cols; ++u)
            for (int j = 0; j < by; ++j)
                for (int i = 0; i < bx; ++i)
                {
                    // The offset is taken in the full picture, w texels per row. For a 12 wide
                    // picture cut at (2, 1), the first texel is 1 * 12 + 2 = 14.
                    const uint32_t want = Blend(texels[(v0 + v) * w + u0 + u], kBackground, modulate);
                    // With x0 = 100 and bx = 2, texel column 3 must fill pixel columns 106 and
                    // 107, so a filtered or shifted enlargement is caught.
                    const uint32_t got = PixelAt(frame, x0 + u * bx + i, y0 + v * by + j);
                    if (ChannelDistance(want, got) > tolerance && misses++ < 5)
                        ADD_FAILURE() << what << ": texel (" << u0 + u << ", " << v0 + v << ") at pixel ("
                                      << x0 + u * bx + i << ", " << y0 + v * by + j << ") want " << std::hex
                                      << want << " got " << got;
                }
    EXPECT_EQ(0, misses) << what;
}

// Only gives these tests a suite name of their own; the device and the ui archive they use come
// from the base class.
class UiImageTest : public UiArchiveTest
{
};

// Red grows with x and green with y, so no two texels are equal and a shift, flip or wrong turn
// shows up. The largest values are 220, 200 and 160, so no channel spills into its neighbour.
CPainter Gradient12x6()
{
    CPainter p(12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            p.Put(x, y, 0xFF000000 | (x * 20) << 16 | (y * 40) << 8 | ((x + y) * 10));
    return p;
}

// The pictures keep their position, colour, scale and rectangle from the first pass to the second,
// so the drawing code sets again whatever an earlier draw in the same pass has changed.
TEST_F(UiImageTest, DrawsSourceTexelsExactlyScaledTintedTurnedAndCutAlsoAfterAReset)
{
    CUiWindow window;
    window.SetArchive(&ui);
    // The window needs its archive before this call, which looks the picture up by name. The
    // caller owns the result.
    std::unique_ptr<CUiImage> thumb(CreateWindowImage(&window, "c_scrlb"));
    std::unique_ptr<CUiImage> line(CreateWindowImage(&window, "scrline1"));
    std::unique_ptr<CUiImage> list(CreateWindowImage(&window, "Name"));
    int tw, th, lw, lh, nw, nh;
    std::vector<uint32_t> thumbTexels, lineTexels, listTexels;
    ASSERT_TRUE(EntryPixels(ui, "c_scrlb", &tw, &th, &thumbTexels));
    ASSERT_TRUE(EntryPixels(ui, "scrline1", &lw, &lh, &lineTexels));
    ASSERT_TRUE(EntryPixels(ui, "Name", &nw, &nh, &listTexels));
    CPainter checkerCanvas(16, 16);
    checkerCanvas.Checker(0xFFFFFFFF, 0xFF000000);
    Picture checker(checkerCanvas);
    Picture gradient(Gradient12x6());
    Picture turned(Gradient12x6());

    // Plain pointers for the restore and invalidate loops; the owners above must outlive this
    // list.
    std::vector<CUiImage*> all = {thumb.get(), line.get(), list.get(), &checker.image, &gradient.image, &turned.image};
    for (int pass = 0; pass < 2; ++pass)
    {
        for (CUiImage* image : all)
            ASSERT_EQ(0, image->RestoreDeviceObjects());
        EXPECT_EQ(11, thumb->width);   // the file's size, not the padded texture's
        EXPECT_EQ(38, thumb->height);

        const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
            // Needed on the second pass, because the last draw of the first one leaves the thumb
            // tinted red.
            thumb->colour = 0xFFFFFFFF;
            thumb->Move(20, 20);
            thumb->Render();
            checker.image.Move(60, 20);
            // Undoes the scale of 2 that the draw further down leaves behind for the second pass.
            checker.image.SetScale(1, 1);
            checker.image.Render();
            checker.image.Move(100, 20);
            checker.image.SetScale(2, 2);
            checker.image.Render();
            line->Move(160, 20);
            // Stretches only downwards: one texel row becomes 40 pixel rows, 20 to 59, which makes
            // row 60 the first that must be background.
            line->SetScale(1, 40);
            line->Render();
            list->Move(200, 100);
            list->Render();
            thumb->Move(20, 300);
            thumb->colour = 0x80FFFFFF;
            thumb->Render();
            thumb->Move(40, 300);
            thumb->colour = 0xFFFF0000;
            thumb->Render();
            gradient.image.SetSourceRect(0, 0, 1, 1);
            // Left, top, right, bottom, with right and bottom left out: columns 2 to 7 and rows 1
            // to 4, a 6 x 4 piece.
            gradient.image.SetSourceRect(2, 1, 8, 5);   // the second rectangle counts
            gradient.image.Move(300, 300);
            gradient.image.Render();
            // A quarter turn in radians about the axis that points out of the screen.
            turned.image.SetRotation(0, 0, 1.57079632679f);
            turned.image.Move(400, 300);
            turned.image.Render();
        });
        ASSERT_FALSE(frame.empty());
        ExpectTexels(frame, 20, 20, thumbTexels, tw, 0, 0, tw, th, 1, 1, 0xFFFFFFFF, 0, "scale 1");
        ExpectTexels(frame, 60, 20, checkerCanvas.Pixels(), 16, 0, 0, 16, 16, 1, 1, 0xFFFFFFFF, 0, "checker");
        ExpectTexels(frame, 100, 20, checkerCanvas.Pixels(), 16, 0, 0, 16, 16, 2, 2, 0xFFFFFFFF, 0, "scale 2");
        ExpectTexels(frame, 160, 20, lineTexels, lw, 0, 0, lw, 1, 1, 40, 0xFFFFFFFF, 0, "stretched");
        EXPECT_EQ(kBackground, PixelAt(frame, 160, 60));   // nothing below the stretched piece
        // A tolerance of 1 leaves room for rounding in the blend; the opaque untinted pictures are
        // compared with 0.
        ExpectTexels(frame, 200, 100, listTexels, nw, 0, 0, nw, nh, 1, 1, 0xFFFFFFFF, 1, "alpha picture");
        ExpectTexels(frame, 20, 300, thumbTexels, tw, 0, 0, tw, th, 1, 1, 0x80FFFFFF, 2, "half colour");
        ExpectTexels(frame, 40, 300, thumbTexels, tw, 0, 0, tw, th, 1, 1, 0xFFFF0000, 1, "tint");
        ExpectTexels(frame, 300, 300, gradient.canvas.Pixels(), 12, 2, 1, 6, 4, 1, 1, 0xFFFFFFFF, 0, "source rect");
        // The 6 x 4 piece ends at column 305 and row 303, so these two pixels are the first beyond
        // its right and lower edges.
        EXPECT_EQ(kBackground, PixelAt(frame, 306, 300));
        EXPECT_EQ(kBackground, PixelAt(frame, 300, 304));
        // Turned a quarter clockwise about its corner: texel (u, v) lands on (x - 1 - v, y + u).
        int misses = 0;
        // The 12 x 6 picture now stands 6 wide and 12 high, left of x = 400. Texel (0, 0) is
        // expected at (399, 300) and texel (11, 5) at (394, 311).
        for (int v = 0; v < 6; ++v)
            for (int u = 0; u < 12; ++u)
            {
                // The gradient is opaque, so its colour is expected unblended and only the alpha
                // byte is dropped.
                const uint32_t want = turned.canvas.At(u, v) & 0xFFFFFF;
                const uint32_t got = PixelAt(frame, 400 - 1 - v, 300 + u);
                if (ChannelDistance(want, got) > 2 && misses++ < 5)
                    ADD_FAILURE() << "turned texel (" << u << ", " << v << ") want " << std::hex << want << " got "
                                  << got;
            }
        EXPECT_EQ(0, misses);

        // A lost device: every picture is invalidated, the device reset, and all restored.
        for (CUiImage* image : all)
            image->InvalidateDeviceObjects();
        // Direct3D 9 refuses a reset while default-pool resources are still held, hence the
        // invalidation first. The second pass skips the reset and ends with the pictures released.
        if (pass == 0) {
            ASSERT_TRUE(device.Reset());
        }
    }
}

// Failure has to be harmless at every step: the restore reports E_FAIL, no texture is left, and
// both Render and InvalidateDeviceObjects may still be called.
TEST_F(UiImageTest, MalformedOrMissingPicturesFailToRestoreAndDrawNothing)
{
    CPainter canvas(16, 16, 0xFFFFFFFF);
    std::vector<uint8_t> dds = WriteDds(canvas), tga = WriteTga32(canvas), bmp = WriteBmp32(canvas);
    std::vector<uint8_t> huge = dds;
    // Keeps the 128 bytes of signature and header and just 64 bytes after them, far too few for
    // the size claimed below.
    huge.resize(128 + 64);
    for (int at : {12, 16})   // height and width
    {
        // The fields are little-endian, so the bytes 00 40 00 00 read as 0x4000.
        huge[at] = 0x00;
        huge[at + 1] = 0x40;   // 16384
        huge[at + 2] = huge[at + 3] = 0;
    }
    std::vector<uint8_t> random(64);
    // A fixed formula, so each run tests the same bytes: 13, 110, 207, 48 and so on.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<uint8_t>(i * 97 + 13);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The truncated files keep the opening bytes of their format, so they test data that runs out,
    // while the random bytes test input with no proper start.
    std::vector<Case> cases = {{"empty", {}},
                               {"random", random},
                               {"truncated DDS", std::vector<uint8_t>(dds.begin(), dds.begin() + dds.size() / 2)},
                               {"truncated TGA", std::vector<uint8_t>(tga.begin(), tga.begin() + 30)},
                               {"truncated BMP", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 60)},
                               {"16384 x 16384 DDS", huge}};
    CUiWindow window;
    window.SetArchive(&ui);
    // A missing name still yields an object here, and the failure appears only when it is
    // restored. CreateOptionalImage reports the same case at once with a null pointer.
    std::unique_ptr<CUiImage> missing(CreateWindowImage(&window, "no such picture"));
    EXPECT_EQ(nullptr, CreateOptionalImage(&window, "no such picture"));
    EXPECT_EQ(E_FAIL, missing->RestoreDeviceObjects());
    for (const Case& c : cases)
    {
        CUiImage image;
        // An empty vector may return a non-null data pointer, so null is passed explicitly to fix
        // what the empty case tests.
        image.SetData(c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(E_FAIL, image.RestoreDeviceObjects()) << c.what;
        EXPECT_EQ(nullptr, image.texture) << c.what;
        const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
            image.Move(10, 10);
            image.Render();
            missing->Render();
        });
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(kBackground, PixelAt(frame, 10 + x, y)) << c.what;
        image.InvalidateDeviceObjects();
    }
}

// Uses its own device instead of the fixture's, since each round must create it differently: first
// without a shared sprite, then with one.
TEST(UiImageSprite, AnOwnSpriteIsMadeAndReleasedOnlyWithoutTheSharedOne)
{
    ASSERT_FALSE(SampleFolder().empty());
    CPainter canvas(4, 4, 0xFFFFFFFF);
    const std::vector<uint8_t> bytes = WriteDds(canvas);
    for (bool shared : {false, true})
    {
        UiTestDevice device;
        ASSERT_TRUE(device.Create(shared));
        CUiImage image;
        // A position other than zero, so that the reset done by SetData can be seen.
        image.Move(5, 6);
        image.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(0.0f, image.x);   // SetData puts the picture back at (0, 0)
        EXPECT_EQ(0.0f, image.y);
        ASSERT_EQ(0, image.RestoreDeviceObjects());
        ASSERT_NE(nullptr, image.sprite);
        // The flag records who must release the sprite: 1 when the picture made its own, 0 when it
        // borrows the device's.
        EXPECT_EQ(shared ? 0 : 1, image.ownSprite);
        if (shared)
        {
            EXPECT_EQ(device.sprite, image.sprite);
            // COM has no call that reads a reference count, but Release returns the new one, so an
            // AddRef and Release pair yields the present count. It is taken while the picture uses
            // the sprite and must be the same after the invalidation.
            device.sprite->AddRef();
            const ULONG before = device.sprite->Release();
            image.InvalidateDeviceObjects();
            device.sprite->AddRef();
            EXPECT_EQ(before, device.sprite->Release());   // the shared sprite is not released
        }
        else
        {
            image.InvalidateDeviceObjects();
        }
        EXPECT_EQ(nullptr, image.sprite);
        EXPECT_EQ(nullptr, image.texture);
        EXPECT_EQ(0, image.ownSprite);
        // A blank picture for windows that paint their own.
        CUiImage blank;
        // CreateEmpty needs neither SetData nor a restore: texture, size and sprite are there when
        // it returns.
        EXPECT_EQ(0, blank.CreateEmpty(20, 10));
        EXPECT_NE(nullptr, blank.texture);
        EXPECT_EQ(20, blank.width);
        EXPECT_EQ(10, blank.height);
        EXPECT_EQ(shared ? 0 : 1, blank.ownSprite);
        blank.InvalidateDeviceObjects();
        // A zero width is refused. The invalidation just before matters, as the null sprite then
        // shows that the failed call left none behind.
        EXPECT_EQ(E_FAIL, blank.CreateEmpty(0, 10));
        EXPECT_EQ(nullptr, blank.sprite);
        image.SetSourceRect(1, 2, 3, 4);
        // The rectangle is kept without any device objects, and a later call replaces the earlier
        // one instead of being combined with it.
        image.SetSourceRect(5, 6, 7, 8);
        EXPECT_EQ(5, image.GetSourceRect()[0]);
        EXPECT_EQ(8, image.GetSourceRect()[3]);
        // The pictures are destroyed only at the closing brace, after the device, so both had to
        // give up their device objects before this.
        device.Destroy();
    }
}

// Covers the decoding of a mouse message and the mirroring, which depends on the state as well as
// on the two flags.
TEST(UiMousePoint, DecodesUnsignedHalvesAndMirrorsInTheOpenField)
{
    UiTestDevice device;
    ASSERT_TRUE(device.Create(false));
    struct Case
    {
        int state, mirrorX, mirrorY;
        LPARAM lParam;
        LONG x, y;
    };
    // In state 7 the flags mirror each axis by itself within 800 x 600: 800 - 30 = 770 and 600 -
    // 40 = 560. State 9 ignores the same flags. The last case has both halves at 0xFFFF, which
    // must read as 65535 and not as -1.
    const Case cases[] = {{7, 0, 0, MAKELPARAM(30, 40), 30, 40},   {7, 1, 0, MAKELPARAM(30, 40), 770, 40},
                          {7, 1, 1, MAKELPARAM(30, 40), 770, 560}, {9, 1, 1, MAKELPARAM(30, 40), 30, 40},
                          {3, 0, 0, static_cast<LPARAM>(0xFFFFFFFF), 65535, 65535}};
    for (const Case& c : cases)
    {
        device.mirror = MouseMirrorContext{c.state, false, 0, static_cast<uint32_t>(c.mirrorX),
                                           static_cast<uint32_t>(c.mirrorY), 800, 600};
        const POINT p = UiMousePoint(c.lParam);
        EXPECT_EQ(c.x, p.x);
        EXPECT_EQ(c.y, p.y);
    }
    // Clears the mirroring left by the last case before the cursor position is checked.
    device.mirror = MouseMirrorContext{};
    SetCursorPos(123, 234);
    const POINT cursor = UiCursorPoint();
    EXPECT_EQ(123, cursor.x);
    EXPECT_EQ(234, cursor.y);
    device.Destroy();
}

// An archive of numbered pictures in a folder of its own; the texture folder points there.
std::string WriteNumberedArchive(const char* fileName, const std::vector<std::pair<std::string, CPainter>>& pictures)
{
    // Static, so the folder is obtained on the first call only. Later calls write to the same
    // place, which lets a test put a new archive under a name already used.
    static std::string folder = TestFolder("yvex-ui-cache");
    CArchiveWriter archive;
    for (const auto& picture : pictures)
    {
        const std::vector<uint8_t> dds = WriteDds(picture.second);
        archive.AddEntry(picture.first, dds.data(), dds.size());
    }
    archive.WriteFile(folder + "\\" + fileName, std::string());
    // The global keeps this value after the return, so a cache opened later with a bare file name
    // finds the archive written here.
    g_uiContext.textureFolder = folder + "\\";
    return folder;
}

// Runs one life cycle on either cache class: open, restore, look up, draw, invalidate, reopen,
// restore twice, delete. The cache type needs only these shared method names, so both classes are
// held to the same behaviour.
template <typename Cache>
void CheckNumberedCache(UiTestDevice& device, const char* label)
{
    SCOPED_TRACE(label);
    CPainter seven(4, 4, 0xFF10C020);
    // One odd pixel off the centre, so that a flipped or turned picture does not pass as a plain
    // square.
    seven.Put(1, 2, 0xFFFF8000);
    // Entry names are the number padded with zeros to at least four characters, sign included: 7
    // is 0007, -1 is -001, and 12345 keeps its five digits.
    WriteNumberedArchive("numbers.tex", {{"0007", seven}, {"12345", CPainter(2, 2, 0xFF0000FF)},
                                          {"-001", CPainter(2, 2, 0xFFFF0000)}});
    Cache cache;
    EXPECT_EQ(nullptr, cache.GetImage(7));   // before Open
    ASSERT_EQ(0, cache.Open("numbers.tex"));
    cache.RestoreDeviceObjects();
    CUiImage* first = cache.GetImage(7);
    ASSERT_NE(nullptr, first);
    // The second request returns the same object. The cache keeps ownership, so callers must not
    // delete it.
    EXPECT_EQ(first, cache.GetImage(7));
    EXPECT_NE(nullptr, first->texture);   // made at once while restored
    EXPECT_NE(nullptr, cache.GetImage(12345));
    EXPECT_NE(nullptr, cache.GetImage(-1));
    // Neither number is in the archive. The request for 8 also sets up the later check that a miss
    // is not remembered once the archive is opened again.
    EXPECT_EQ(nullptr, cache.GetImage(8));
    EXPECT_EQ(nullptr, cache.GetImage(70));

    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
        first->Move(50, 50);
        first->Render();
    });
    ExpectTexels(frame, 50, 50, seven.Pixels(), 4, 0, 0, 4, 4, 1, 1, 0xFFFFFFFF, 0, "numbered picture");

    // Invalidated: a new picture waits for the restore; a second restore changes nothing.
    cache.InvalidateDeviceObjects();
    // Invalidating drops the texture but not the picture, so pointers handed out earlier stay
    // usable.
    EXPECT_EQ(nullptr, first->texture);
    // The new archive has no 0007, yet the picture made from the old one must still come back in
    // the restore below.
    WriteNumberedArchive("numbers.tex", {{"0008", CPainter(2, 2, 0xFF00FF00)}});
    cache.Open("numbers.tex");   // a missing number is looked up again later
    CUiImage* eight = cache.GetImage(8);
    ASSERT_NE(nullptr, eight);
    EXPECT_EQ(nullptr, eight->texture);
    cache.RestoreDeviceObjects();
    // Keeps the texture pointer to prove that the second restore leaves a live texture alone
    // instead of making another.
    IDirect3DTexture9* made = eight->texture;
    EXPECT_NE(nullptr, made);
    EXPECT_NE(nullptr, first->texture);
    cache.RestoreDeviceObjects();
    EXPECT_EQ(made, eight->texture);
    cache.InvalidateDeviceObjects();
    // After this the picture pointers obtained above must no longer be used.
    cache.DeleteDeviceObjects();
    EXPECT_EQ(nullptr, cache.GetImage(7));   // the archive went with the pictures
}

// The second call writes numbers.tex afresh, so it starts with 0007 present although the first
// call ended with an archive holding only 0008.
TEST_F(UiImageTest, NumberedCachesMakeEachNumberOnceAndRestoreWithTheDevice)
{
    CheckNumberedCache<CWindowImageCache>(device, "window cache");
    CheckNumberedCache<CNumberedImageCache>(device, "node cache");
}

TEST_F(UiImageTest, ItemIconsDrawByNameWithTheFallbackAtEveryScale)
{
    CItemIconCache icons;
    ASSERT_EQ(0, icons.InitDeviceObjects());
    icons.RestoreDeviceObjects();
    CGameData items;
    // Opens the item archive directly, so the expected texels do not pass through the cache under
    // test. Unlike the device calls, SetFile returns 1 on success.
    ASSERT_EQ(1, items.SetFile((SampleFolder() + "\\Res-Tex\\item.tex").c_str(), 0, nullptr, 0, 1));
    CGameDataEntry* known = items.GetFirstEntry();
    ASSERT_NE(nullptr, known);
    const std::string knownName = known->name;
    // If the first entry were the fallback icon itself, the comparisons between the two would
    // prove nothing.
    ASSERT_NE(knownName, "07900270");
    int w, h;
    std::vector<uint32_t> knownTexels, fallbackTexels;
    ASSERT_TRUE(EntryPixels(items, knownName.c_str(), &w, &h, &knownTexels));
    ASSERT_TRUE(EntryPixels(items, "07900270", &w, &h, &fallbackTexels));
    // An unknown name gives the very same image object as the fallback, not a copy of it.
    EXPECT_EQ(icons.Find("07900270"), icons.Find("99999999"));
    EXPECT_NE(icons.Find("07900270"), icons.Find(knownName.c_str()));
    EXPECT_NE(nullptr, icons.Find("99999999"));

    icons.SetIcon("0123456789012345678901234", 0, 0, 1.0f);
    EXPECT_STREQ("0123456789012345678", icons.GetIconName());   // 19 characters kept

    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
        // The cache holds one current icon: SetIcon chooses name, place and scale, and the next
        // Render draws it, so the two calls must stay paired.
        icons.SetIcon("99999999", 10, 10, 1.0f);
        icons.Render();
        icons.SetIcon(knownName.c_str(), 100, 10, 1.0f);
        icons.Render();
        icons.SetIcon(knownName.c_str(), 150, 10, 2.0f);
        icons.Render();
    });
    ExpectTexels(frame, 10, 10, fallbackTexels, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "fallback icon");
    ExpectTexels(frame, 100, 10, knownTexels, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "icon at 1");
    ExpectTexels(frame, 150, 10, knownTexels, 28, 0, 0, 28, 28, 2, 2, 0xFFFFFFFF, 0, "icon at 2");
    // A second InitDeviceObjects (no Delete between) keeps every icon drawable.
    const size_t count = icons.Count();
    icons.InvalidateDeviceObjects();
    ASSERT_EQ(0, icons.InitDeviceObjects());
    EXPECT_EQ(count, icons.Count());
    icons.RestoreDeviceObjects();
    const std::vector<uint32_t> again = device.Frame(kBackground, [&] {
        icons.SetIcon(knownName.c_str(), 100, 10, 1.0f);
        icons.Render();
    });
    ExpectTexels(again, 100, 10, knownTexels, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "icon after a second init");
    icons.InvalidateDeviceObjects();
    icons.DeleteDeviceObjects();
    EXPECT_EQ(0u, icons.Count());

    // An archive without entries: E_FAIL, and every request draws nothing.
    WriteNumberedArchive("item.tex", {});
    CItemIconCache empty;
    // Initialisation fails, but the calls that follow must still be harmless, and even the
    // fallback name finds nothing.
    EXPECT_EQ(E_FAIL, empty.InitDeviceObjects());
    empty.RestoreDeviceObjects();
    EXPECT_EQ(nullptr, empty.Find("07900270"));
    const std::vector<uint32_t> blank = device.Frame(kBackground, [&] {
        empty.SetIcon(knownName.c_str(), 10, 10, 1.0f);
        empty.Render();
    });
    // An icon at (10, 10) would cover 10 to 37 both ways, so this pixel lies well inside it.
    EXPECT_EQ(kBackground, PixelAt(blank, 20, 20));
}

// Here icons go through the HUD canvas instead of their own images. Besides the pixels, the test
// checks that batched drawing keeps the order of the calls and that the icons share one atlas
// page.
TEST_F(UiImageTest, ItemIconsThroughTheCanvasComeFromOneAtlasInDrawingOrderAlsoAfterAReset)
{
    CItemIconCache icons;
    ASSERT_EQ(0, icons.InitDeviceObjects());
    icons.RestoreDeviceObjects();
    const std::unique_ptr<CHudCanvas> canvas = CHudImageCanvas::Make(&ui);
    ASSERT_NE(nullptr, canvas);
    canvas->RestoreDeviceObjects();
    CGameData items;
    ASSERT_EQ(1, items.SetFile((SampleFolder() + "\\Res-Tex\\item.tex").c_str(), 0, nullptr, 0, 1));
    std::vector<std::string> known;
    // Takes the first two entries other than the fallback, so that three different icons take
    // part.
    for (CGameDataEntry* e = items.GetFirstEntry(); e != nullptr && known.size() < 2; e = items.GetNextEntry())
        if (std::string(e->name) != CItemIconCache::kFallbackIcon)
            known.push_back(e->name);
    ASSERT_EQ(2u, known.size());
    int w, h;
    std::vector<uint32_t> first, second, fallback, slot;
    ASSERT_TRUE(EntryPixels(items, known[0].c_str(), &w, &h, &first));
    ASSERT_TRUE(EntryPixels(items, known[1].c_str(), &w, &h, &second));
    ASSERT_TRUE(EntryPixels(items, CItemIconCache::kFallbackIcon, &w, &h, &fallback));
    // The comparisons below use 28 as the row length, so another icon size must stop the test
    // here.
    ASSERT_EQ(28, w);
    int sw, sh;
    ASSERT_TRUE(EntryPixels(ui, "itemsl", &sw, &sh, &slot));   // an opaque 30 x 30 cell
    ASSERT_EQ(30, sw);

    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
            icons.Draw(canvas.get(), "99999999", 10, 10, 1.0f);   // outside a batch: drawn at once
            canvas->BeginBatch();
            icons.Draw(canvas.get(), known[0].c_str(), 100, 10, 1.0f);
            icons.Draw(canvas.get(), known[1].c_str(), 150, 10, 2.0f);
            // Order inside the batch: the cell drawn after an icon covers it, and an icon
            // drawn after a cell lies on it.
            icons.Draw(canvas.get(), known[0].c_str(), 250, 10, 1.0f);
            // The 30 x 30 cell spans 249 to 278 and so hides the icon at 250 to 277 completely. If
            // batching drew all icons after the cells, the icon would show through.
            canvas->DrawImage("itemsl", 249.0f, 9.0f);
            canvas->DrawImage("itemsl", 299.0f, 9.0f);
            // The reverse order: this icon must lie on the cell drawn just before it, with one
            // pixel of the cell left around it.
            icons.Draw(canvas.get(), known[1].c_str(), 300, 10, 1.0f);
            // The batch is closed inside the callback, so that its drawing belongs to the frame
            // being captured.
            canvas->EndBatch();
        });
        ASSERT_FALSE(frame.empty());
        ExpectTexels(frame, 10, 10, fallback, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "fallback through the atlas");
        ExpectTexels(frame, 100, 10, first, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "icon at 1 in a batch");
        ExpectTexels(frame, 150, 10, second, 28, 0, 0, 28, 28, 2, 2, 0xFFFFFFFF, 0, "icon at 2 in a batch");
        // The icon ends at column 127 and row 37. This pixel and the next are the first beyond it,
        // where a neighbour in the atlas would show if too large a piece were cut.
        EXPECT_EQ(kBackground, PixelAt(frame, 128, 20));   // nothing of the atlas beside an icon
        EXPECT_EQ(kBackground, PixelAt(frame, 110, 38));
        ExpectTexels(frame, 249, 9, slot, 30, 0, 0, 30, 30, 1, 1, 0xFFFFFFFF, 0, "cell over the icon");
        ExpectTexels(frame, 300, 10, second, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "icon over the cell");
        // Three icons, one page.
        EXPECT_EQ(1, icons.AtlasPages());

        // A lost device: the canvas drops its painted pictures, and the atlas is painted again.
        canvas->InvalidateDeviceObjects();
        icons.InvalidateDeviceObjects();
        if (pass == 0) {
            ASSERT_TRUE(device.Reset());
        }
        // This also runs after the second pass, where no reset took place, because the draw
        // without a canvas below needs restored icons.
        canvas->RestoreDeviceObjects();
        icons.RestoreDeviceObjects();
    }

    // Without a canvas the icon draws from its own image, as Render does.
    const std::vector<uint32_t> own = device.Frame(kBackground, [&] {
        icons.Draw(nullptr, known[1].c_str(), 60, 60, 1.0f);
    });
    ExpectTexels(own, 60, 60, second, 28, 0, 0, 28, 28, 1, 1, 0xFFFFFFFF, 0, "without a canvas");
    canvas->InvalidateDeviceObjects();
    canvas->DeleteDeviceObjects();
    icons.InvalidateDeviceObjects();
    icons.DeleteDeviceObjects();
    // Deleting gives up the atlas pages as well as the icons.
    EXPECT_EQ(0, icons.AtlasPages());
}

// Only pictures of exactly 24 x 12 are accepted, whether DDS or BMP; other input gives a null
// pointer instead of an object that fails later.
TEST_F(UiImageTest, BrigadeMarksOfTwentyFourByTwelveBecomePictures)
{
    CPainter mark(24, 12, 0xFF3060A0);
    // Marks the last texel, so a picture that is flipped or cut short by a row or column fails the
    // comparison.
    mark.Put(23, 11, 0xFFFFFF00);
    const std::vector<uint8_t> good = WriteDds(mark);
    const std::vector<uint8_t> bmp = WriteBmp32(mark);
    // A single row too many, to show that the height is compared exactly.
    const std::vector<uint8_t> tall = WriteDds(CPainter(24, 13, 0xFF000000));
    const std::vector<uint8_t> square = WriteDds(CPainter(16, 16, 0xFF000000));
    const std::vector<uint8_t> junk(40, 0x5A);
    EXPECT_EQ(nullptr, CreateGuildMarkPicture(tall.data(), tall.size()));
    EXPECT_EQ(nullptr, CreateGuildMarkPicture(square.data(), square.size()));
    EXPECT_EQ(nullptr, CreateGuildMarkPicture(junk.data(), junk.size()));
    EXPECT_EQ(nullptr, CreateGuildMarkPicture(nullptr, 0));
    std::unique_ptr<CGuildMarkImage> fromBmp(CreateGuildMarkPicture(bmp.data(), bmp.size()));
    EXPECT_NE(nullptr, fromBmp);

    std::unique_ptr<CGuildMarkImage> picture(CreateGuildMarkPicture(good.data(), good.size()));
    ASSERT_NE(nullptr, picture);
    picture->RestoreDeviceObjects();
    picture->SetSourceRect(0, 0, 24, 12);
    // The factory returns the base type. This unchecked cast relies on the object being a
    // CGuildMarkPicture, whose inner image is needed to place and draw it.
    CUiImage& image = static_cast<CGuildMarkPicture*>(picture.get())->image;
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] {
        image.Move(30, 40);
        image.Render();
    });
    ExpectTexels(frame, 30, 40, mark.Pixels(), 24, 0, 0, 24, 12, 1, 1, 0xFFFFFFFF, 0, "brigade mark");
    // The mark starts at x = 30 and is 24 wide, so column 54 is the first to its right.
    EXPECT_EQ(kBackground, PixelAt(frame, 54, 40));
    picture->InvalidateDeviceObjects();
    picture->DeleteDeviceObjects();
}

}  // namespace
