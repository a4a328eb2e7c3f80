// Res-Tex/shopnpc.tex: the NPC portraits of the city frame, "%04d" of the NPC index of
// every building of data/sample/gamedata/buildings.csv, 64 x 64. Each portrait is one
// flat colour of its own under a bevel and the NPC's index, so a captured city frame
// shows where the portrait lies.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
// The portrait colour; no other sample picture uses it.
constexpr uint32_t kPortraitColour = 0xFF7D3A6B;

bool WriteShopNpc(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/gamedata/buildings.csv", 5, &rows))
        return false;
    CArchiveWriter archive;
    std::set<unsigned long> written;
    for (const std::vector<std::string>& r : rows) {
        const unsigned long npc = std::strtoul(r[4].c_str(), nullptr, 0);
        if (!written.insert(npc).second)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "%04lu", npc);
        CPainter canvas(kSide, kSide, kPortraitColour);
        canvas.Bevel(0, 0, kSide, kSide, 0xFFFFFFFF, 0xFF000000);
        canvas.Text(4, 4, std::to_string(npc), 0xFFFFFFFF);
        const std::vector<uint8_t> dds = WriteDds(canvas);
        if (!archive.AddEntry(name, dds.data(), dds.size()))
            return ctx.Fail("shopnpc.tex: " + archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/shopnpc.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(ShopNpc, 216, WriteShopNpc);
