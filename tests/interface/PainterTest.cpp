// The data builder's painter and image writers, and the frame animation's "info" decoder.
#include "interface/FrameAnimationInfo.h"
#include "tools/databuilder/Painter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Assembles four bytes, lowest first. The top byte is cast before its shift because a plain byte
// promotes to int, where 0x80 or more shifted by 24 would reach the sign bit. Nothing checks the
// length, so callers must first know that at + 3 lies inside the vector.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

} // namespace

TEST(Painter, FillsGradientsFramesBarsAndTextLandOnTheirPixels)
{
    CPainter canvas(16, 8, 0xFF000000);
    // Covers x 2 to 4 and y 2 to 3, so (4, 3) is the last pixel inside and (5, 3) the first one
    // past the right edge.
    canvas.FillRect(2, 2, 3, 2, 0xFF112233);
    EXPECT_EQ(0xFF112233u, canvas.At(2, 2));
    EXPECT_EQ(0xFF112233u, canvas.At(4, 3));
    EXPECT_EQ(0xFF000000u, canvas.At(5, 3));
    EXPECT_EQ(0u, canvas.At(16, 0));   // outside

    // The divisor is the width less one, so x 15 gets the end colour exactly.
    canvas.HorizontalGradient(0, 0, 16, 1, 0xFF000000, 0xFFFFFFFF);
    EXPECT_EQ(0xFF000000u, canvas.At(0, 0));
    EXPECT_EQ(0xFFFFFFFFu, canvas.At(15, 0));
    EXPECT_EQ(0xFF888888u, canvas.At(8, 0));   // 8/15 of 255 = 136

    // Drawn over the gradient's row, so the gradient has to be checked before this call. The light
    // left edge also owns the bottom left corner.
    canvas.Bevel(0, 0, 16, 8, 0xFFAAAAAA, 0xFF555555);
    EXPECT_EQ(0xFFAAAAAAu, canvas.At(0, 7));   // left edge light
    EXPECT_EQ(0xFF555555u, canvas.At(15, 7));  // bottom right dark
    EXPECT_EQ(0xFFAAAAAAu, canvas.At(0, 0));

    CPainter bar(10, 1);
    // 0.3 of 10 pixels is 3: x 0 to 2 take the first colour, and the second starts at x 3.
    bar.Bar(0, 0, 10, 1, 0.3, 0xFF00FF00, 0xFFFF0000);
    EXPECT_EQ(0xFF00FF00u, bar.At(2, 0));
    EXPECT_EQ(0xFFFF0000u, bar.At(3, 0));

    CPainter checker(4, 4);
    checker.Checker(0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(0xFFFFFFFFu, checker.At(1, 1));
    EXPECT_EQ(0xFF000000u, checker.At(2, 1));

    CPainter ring(21, 21);
    // The centre 10.5 is the middle of pixel 10, so pixel (20, 10) has its own middle exactly 10
    // away, on the radius.
    ring.Arc(10.5, 10.5, 10.0, 2.0, 0.0, 360.0, 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, ring.At(20, 10));
    EXPECT_EQ(0u, ring.At(10, 10));   // the middle stays clear

    CPainter text(12, 7);
    text.Text(0, 0, "1?", 0xFFFFFFFF);
    EXPECT_EQ(0xFFFFFFFFu, text.At(2, 0));    // the 1's stem
    EXPECT_EQ(0xFFFFFFFFu, text.At(8, 6));    // the ?'s dot
    // Two glyphs of 5 columns with one clear column between them: 5 + 1 + 5. The second starts at
    // x 6, which puts its middle column at x 8.
    EXPECT_EQ(11, CPainter::TextWidth("1?"));
}

TEST(Painter, WritersProduceTheirFormatsAndTheDdsReadsBack)
{
    // The two coloured pixels sit in opposite corners and differ in every byte, so a flipped row
    // order or swapped channels would show.
    CPainter canvas(3, 2);
    canvas.Put(0, 0, 0x80102030);
    canvas.Put(2, 1, 0xFFA0B0C0);

    const std::vector<uint8_t> dds = WriteDds(canvas);
    // The magic's 4 bytes and a 124 byte header come before the texels. This stops the test on a
    // wrong size, since the reads below are unchecked.
    ASSERT_EQ(128u + 3 * 2 * 4, dds.size());
    EXPECT_EQ(0, std::memcmp(dds.data(), "DDS ", 4));
    EXPECT_EQ(0x100Fu, Read32(dds, 8));            // CAPS HEIGHT WIDTH PITCH PIXELFORMAT
    EXPECT_EQ(2u, Read32(dds, 12));
    EXPECT_EQ(3u, Read32(dds, 16));
    EXPECT_EQ(12u, Read32(dds, 20));
    EXPECT_EQ(0x41u, Read32(dds, 80));             // RGB | ALPHAPIXELS
    EXPECT_EQ(0xFF000000u, Read32(dds, 104));      // alpha mask
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadDds(dds.data(), dds.size(), &w, &h, &pixels));
    EXPECT_EQ(3, w);
    EXPECT_EQ(2, h);
    EXPECT_EQ(canvas.Pixels(), pixels);
    EXPECT_FALSE(ReadDds(dds.data(), dds.size() - 1, &w, &h, &pixels));   // truncated

    const std::vector<uint8_t> tga = WriteTga32(canvas);
    ASSERT_EQ(18u + 24, tga.size());
    EXPECT_EQ(2, tga[2]);     // uncompressed true colour
    EXPECT_EQ(32, tga[16]);
    EXPECT_EQ(8, tga[17]);    // eight alpha bits, bottom-up
    EXPECT_EQ(0xFFA0B0C0u, Read32(tga, 18 + 2 * 4));   // bottom row first: (2, 1)
    EXPECT_EQ(0x80102030u, Read32(tga, 18 + 12));      // then (0, 0)

    const std::vector<uint8_t> bmp = WriteBmp32(canvas);
    ASSERT_EQ(54u + 24, bmp.size());
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ(78u, Read32(bmp, 2));
    // Rows run bottom-up here too: (2, 1) is the third texel of the first stored row, 8 bytes past
    // the 54 byte headers.
    EXPECT_EQ(0xFFA0B0C0u, Read32(bmp, 54 + 8));
}

namespace {

// Builds an entry whose header count is independent of the records that really follow, so the two
// can disagree. Picture names fill their field without a terminator, except the first when
// firstPicture is given; that one must fit its field with its terminator.
std::vector<uint8_t> InfoBytes(int32_t count, int records, const char* firstPicture)
{
    FrameAnimationHeader header{};
    header.frameCount = count;
    header.maxSeconds = 10;
    std::memset(header.firstSound, 'S', sizeof header.firstSound);   // no terminator
    std::strcpy(header.secondSound, "tone2");
    std::vector<uint8_t> bytes(sizeof header + records * sizeof(FrameAnimationFrame));
    std::memcpy(bytes.data(), &header, sizeof header);
    for (int i = 0; i < records; ++i) {
        FrameAnimationFrame frame{};
        std::memset(frame.picture, 'P', sizeof frame.picture);
        if (i == 0 && firstPicture != nullptr) {
            std::memset(frame.picture, 0, sizeof frame.picture);
            std::strcpy(frame.picture, firstPicture);
        }
        // The delay grows with the index, so a decoded frame shows which record it came from.
        frame.delay = 0.5f * i;
        frame.display = 3.0f;
        std::memcpy(bytes.data() + sizeof header + i * sizeof frame, &frame, sizeof frame);
    }
    return bytes;
}

} // namespace

TEST(FrameAnimationInfo, TakesTheSmallerOfCountAndRecordsAndBoundsEveryName)
{
    struct Case {
        int32_t count;
        int records;
        size_t cut;            // bytes removed from the end
        bool ok;
        size_t frames;
    };
    // With two records and one byte cut, only the first is still whole, hence one frame. With no
    // records the same cut shortens the header itself, and decoding fails.
    const Case cases[] = {
        {2, 2, 0, true, 2},
        {5, 2, 0, true, 2},      // the header claims more than the entry holds
        {1, 3, 0, true, 1},
        {0, 2, 0, true, 0},
        {-7, 2, 0, true, 0},     // a negative count plays nothing
        {2, 2, 1, true, 1},      // a cut record is not taken
        {1, 0, 1, false, 0},     // shorter than the header
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = InfoBytes(c.count, c.records, "PPic1");
        bytes.resize(bytes.size() - c.cut);
        FrameAnimationHeader header;
        // Starts with nine stale frames, so the size check below also proves that decoding
        // replaces them, even when it fails.
        std::vector<FrameAnimationFrame> frames(9);
        EXPECT_EQ(c.ok, DecodeFrameAnimationInfo(bytes.data(), bytes.size(), &header, &frames)) << c.count;
        ASSERT_EQ(c.frames, frames.size()) << c.count << " " << c.records;
        if (!c.ok)
            continue;
        // The field was filled to its last byte, so the decoder has to give up that byte for a
        // terminator.
        EXPECT_EQ(15u, std::strlen(header.firstSound));
        EXPECT_STREQ("tone2", header.secondSound);
        EXPECT_EQ(10, header.maxSeconds);
        if (!frames.empty()) {
            EXPECT_STREQ("PPic1", frames[0].picture);
        }
        if (frames.size() > 1) {
            EXPECT_EQ(15u, std::strlen(frames[1].picture));
            EXPECT_FLOAT_EQ(0.5f, frames[1].delay);
            EXPECT_FLOAT_EQ(3.0f, frames[1].display);
        }
    }
    FrameAnimationHeader header;
    std::vector<FrameAnimationFrame> frames;
    EXPECT_FALSE(DecodeFrameAnimationInfo(nullptr, 100, &header, &frames));
}

#include "interface/UiGeometry.h"

TEST(UiGeometry, PointInRectIsStrictOnEveryEdgeAndMousePointsAreUnsignedHalves)
{
    struct Case { int x, y, in; };
    // The rectangle starts at (10, 20) and is 30 by 40, so the points inside are x 11 to 39 and y
    // 21 to 59.
    const Case cases[] = {{10, 20, 0}, {11, 21, 1}, {40, 21, 0}, {39, 21, 1},
                          {11, 20, 0}, {11, 59, 1}, {11, 60, 0}, {-5, 30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.in, PointInRect(c.x, c.y, 10, 20, 30, 40)) << c.x << "," << c.y;
    // 2147483600 + 100 is 53 past the largest int, so a right edge summed in 32 bits would not
    // hold and the point would be missed.
    EXPECT_EQ(1, PointInRect(2147483646, 5, 2147483600, 0, 100, 10));   // no wrap near the top

    int32_t x = 0, y = 0;
    // The low half 0x0014 is x, 20, and the high half 0x0028 is y, 40.
    DecodeMousePoint(0x00280014, &x, &y);
    EXPECT_EQ(20, x);
    EXPECT_EQ(40, y);
    // Halves read as signed would give -1 here. The cast yields -1 or 4294967295 depending on the
    // pointer width, and both must decode alike.
    DecodeMousePoint(static_cast<intptr_t>(0xFFFFFFFF), &x, &y);
    EXPECT_EQ(65535, x);
    EXPECT_EQ(65535, y);
}
