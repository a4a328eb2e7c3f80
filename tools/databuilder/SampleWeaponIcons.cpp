// Res-Tex/weapon.tex: the weapon gauges' icons, "%08d" of the picture number of every
// weapon (kinds 0 to 15) of data/sample/gamedata/items.csv, 60 x 44. Each icon is flat in a
// colour of its own, made from its picture number, so a captured gauge tells which weapon's
// icon it shows.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 44;
constexpr long kLastWeaponKind = 15;

uint32_t IconColour(unsigned long picture)
{
    // A multiplicative hash spreads neighbouring picture numbers over the colour cube.
    const uint32_t mixed = uint32_t(picture) * 2654435761u;
    return 0xFF000000u | ((mixed >> 8) & 0xFFFFFFu);
}

bool WriteWeaponIcons(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/gamedata/items.csv", 22, &rows))
        return false;
    CArchiveWriter archive;
    std::set<unsigned long> written;
    for (const std::vector<std::string>& r : rows) {
        const long kind = std::strtol(r[1].c_str(), nullptr, 0);
        if (kind < 0 || kind > kLastWeaponKind)
            continue;
        const unsigned long picture = std::strtoul(r[20].c_str(), nullptr, 0);
        if (!written.insert(picture).second)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "%08lu", picture);
        CPainter canvas(kWidth, kHeight, IconColour(picture));
        const std::vector<uint8_t> dds = WriteDds(canvas);
        if (!archive.AddEntry(name, dds.data(), dds.size()))
            return ctx.Fail("weapon.tex: " + archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/weapon.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(WeaponIcons, 217, WriteWeaponIcons);
