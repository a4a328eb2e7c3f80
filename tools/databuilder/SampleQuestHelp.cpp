// Res-Tex/questnpc.tex, questhelp.tex and questtitle.tex: the three numbered picture
// caches of the quest help window, each with its page "0001" in a flat colour of its own
// under a bevel and the archive's initial, so that a captured page tells them apart.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct QuestHelpArchive {
    const char* file;
    int width, height;
    uint32_t colour;   // no other sample picture uses it
    const char* initial;
};

constexpr QuestHelpArchive kArchives[] = {
    {"questnpc.tex", 96, 128, 0xFF7A4E2D, "N"},
    {"questhelp.tex", 256, 128, 0xFF2D5E7A, "H"},
    {"questtitle.tex", 256, 32, 0xFF5E2D7A, "T"},
};

bool WriteQuestHelp(const SampleContext& ctx)
{
    for (const QuestHelpArchive& a : kArchives) {
        CArchiveWriter archive;
        CPainter canvas(a.width, a.height, a.colour);
        canvas.Bevel(0, 0, a.width, a.height, 0xFFFFFFFF, 0xFF000000);
        canvas.Text(4, 4, a.initial, 0xFFFFFFFF);
        const std::vector<uint8_t> dds = WriteDds(canvas);
        if (!archive.AddEntry("0001", dds.data(), dds.size()))
            return ctx.Fail(std::string(a.file) + ": " + archive.error());
        if (!ctx.WriteArchive(archive, std::string("Res-Tex/") + a.file))
            return false;
    }
    return true;
}

} // namespace

YVEX_SAMPLE_WRITER(QuestHelp, 218, WriteQuestHelp);
