// Res-Tex/npc.tex: the portrait of the new-mission notice, "0005", 64 x 64, one flat colour
// of its own under a bevel and its number, so a captured notice shows where it lies
// (drawn at half size).
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kPortraitSide = 64;
// No other sample picture uses this colour.
constexpr uint32_t kNoticePortraitColour = 0xFF2E8B57;

bool WriteNpcPortrait(const SampleContext& ctx)
{
    CArchiveWriter archive;
    CPainter canvas(kPortraitSide, kPortraitSide, kNoticePortraitColour);
    canvas.Bevel(0, 0, kPortraitSide, kPortraitSide, 0xFFFFFFFF, 0xFF000000);
    canvas.Text(4, 4, "5", 0xFFFFFFFF);
    const std::vector<uint8_t> dds = WriteDds(canvas);
    if (!archive.AddEntry("0005", dds.data(), dds.size()))
        return ctx.Fail("npc.tex: " + archive.error());
    return ctx.WriteArchive(archive, "Res-Tex/npc.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(NpcPortrait, 217, WriteNpcPortrait);
