// Res-Tex/bigitem.tex: the large item pictures of the item tooltip, "%08d" of the picture
// number, 84 x 48, for every other item of data/sample/gamedata/items.csv (the shots of
// kinds 100 and above have none). Each picture is one flat colour of its own under a
// bevel and the item's kind, so a captured tooltip shows where its picture lies.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 84;
constexpr int kHeight = 48;
// The picture colour; no other sample picture uses it.
constexpr uint32_t kPictureColour = 0xFF3A5F7D;

bool WriteBigItems(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/gamedata/items.csv", 22, &rows))
        return false;
    CArchiveWriter archive;
    int listed = 0;
    for (const std::vector<std::string>& r : rows) {
        const long kind = std::strtol(r[1].c_str(), nullptr, 0);
        if (kind >= 100)
            continue;
        if (listed++ % 2 != 0)
            continue;
        const unsigned long picture = std::strtoul(r[20].c_str(), nullptr, 0);
        char name[16];
        std::snprintf(name, sizeof name, "%08lu", picture);
        CPainter canvas(kWidth, kHeight, kPictureColour);
        canvas.Bevel(0, 0, kWidth, kHeight, 0xFFFFFFFF, 0xFF000000);
        canvas.Text(4, 4, "K" + std::to_string(kind), 0xFFFFFFFF);
        const std::vector<uint8_t> dds = WriteDds(canvas);
        if (!archive.AddEntry(name, dds.data(), dds.size()))
            return ctx.Fail("bigitem.tex: " + archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/bigitem.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(BigItems, 215, WriteBigItems);
