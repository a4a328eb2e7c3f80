// Res-Tex/mini.tex: the large map's frame "minmap", the own and formation craft marks
// "gear1" and "gear2" (30 x 40, each one flat colour of its own), and "alpha", the round
// map's mask: a 32-bit image with an 18-byte header, 118 x 118 texels, alpha 255 inside
// the disc of radius 59 about the centre and 0 outside.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kMaskSide = 118;
constexpr double kMaskRadius = 59.0;
// The craft marks' colours; no other sample picture uses them.
constexpr uint32_t kOwnGear = 0xFF1BE3C6, kMemberGear = 0xFFE31BB4;
constexpr uint32_t kFrame = 0xFF5A6E84;
// The large map's frame surrounds the 512 x 512 overview image drawn 10 pixels right of
// and 16.5 below its corner; its inside stays clear.
constexpr int kFrameWidth = 532, kFrameHeight = 539, kFrameInsetX = 10, kFrameInsetY = 16;

bool InsideDisc(int i, int j)
{
    const double dx = i + 0.5 - kMaskRadius, dy = j + 0.5 - kMaskRadius;
    return dx * dx + dy * dy <= kMaskRadius * kMaskRadius;
}

// Uncompressed true-colour image, top-left origin, 8 alpha bits.
std::vector<uint8_t> MaskImage()
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = uint8_t(kMaskSide & 0xFF);
    out[13] = uint8_t(kMaskSide >> 8);
    out[14] = uint8_t(kMaskSide & 0xFF);
    out[15] = uint8_t(kMaskSide >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (int j = 0; j < kMaskSide; ++j)
        for (int i = 0; i < kMaskSide; ++i) {
            const bool inside = InsideDisc(i, j);
            const uint8_t grey = inside ? 0xFF : 0x00;
            out.insert(out.end(), {grey, grey, grey, inside ? uint8_t(0xFF) : uint8_t(0x00)});
        }
    return out;
}

bool Add(const SampleContext& ctx, CArchiveWriter& archive, const char* name, const std::vector<uint8_t>& bytes)
{
    if (!archive.AddEntry(name, bytes.data(), bytes.size()))
        return ctx.Fail(std::string("mini.tex: ") + archive.error());
    return true;
}

bool WriteMiniMap(const SampleContext& ctx)
{
    CArchiveWriter archive;
    CPainter frame(kFrameWidth, kFrameHeight, kFrame);
    frame.FillRect(kFrameInsetX, kFrameInsetY + 1, 512, 512, 0);
    frame.Bevel(0, 0, kFrameWidth, kFrameHeight, 0xFFB0C0D0, 0xFF202830);
    CPainter own(30, 40, kOwnGear), member(30, 40, kMemberGear);
    return Add(ctx, archive, "minmap", WriteDds(frame)) && Add(ctx, archive, "gear1", WriteDds(own)) &&
           Add(ctx, archive, "gear2", WriteDds(member)) && Add(ctx, archive, "alpha", MaskImage()) &&
           ctx.WriteArchive(archive, "Res-Tex/mini.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(MiniMap, 217, WriteMiniMap);
