// The map-name banner plates: Res-Tex/mapname.tex with one 304 x 40 plate "%04d" per map
// of data/sample/gamedata/maps.csv (its name on a bar) and the three area plates drawn
// over it: "1111" (combat between players allowed), "5555" (war) and "9999" (peaceful),
// transparent but for a strip along the bottom with their word.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPlateWidth = 304;
constexpr int kPlateHeight = 40;

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

void AddPlate(CArchiveWriter& archive, const char* name, const CPainter& canvas)
{
    const std::vector<uint8_t> dds = WriteDds(canvas);
    archive.AddEntry(name, dds.data(), dds.size());
}

bool WriteMapNames(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/gamedata/maps.csv", 3, &rows))
        return false;
    CArchiveWriter archive;
    for (const std::vector<std::string>& row : rows) {
        char* end = nullptr;
        const long index = std::strtol(row[0].c_str(), &end, 10);
        if (*end != '\0' || index < 0 || index > 9999)
            return ctx.Fail("bad map index in maps.csv: " + row[0]);
        char name[8];
        std::snprintf(name, sizeof name, "%04ld", index);
        CPainter canvas(kPlateWidth, kPlateHeight);
        canvas.VerticalGradient(0, 0, kPlateWidth, 28, 0xFF305080, 0xFF102040);
        canvas.Bevel(0, 0, kPlateWidth, 28, 0xFFA0C0E0, 0xFF000000);
        const std::string label = Upper(row[2]);
        canvas.Text((kPlateWidth - CPainter::TextWidth(label)) / 2, 10, label, 0xFFFFFFFF);
        AddPlate(archive, name, canvas);
    }
    struct Area {
        const char* name;
        uint32_t colour;
        const char* word;
    };
    const Area areas[] = {{"1111", 0xFFC03020, "PK AREA"}, {"5555", 0xFFE0A000, "WAR"}, {"9999", 0xFF209040, "SAFE"}};
    for (const Area& area : areas) {
        CPainter canvas(kPlateWidth, kPlateHeight);   // transparent above the strip
        canvas.FillRect(0, 29, kPlateWidth, 11, area.colour);
        canvas.Text((kPlateWidth - CPainter::TextWidth(area.word)) / 2, 31, area.word, 0xFFFFFFFF);
        AddPlate(archive, area.name, canvas);
    }
    return ctx.WriteArchive(archive, "Res-Tex/mapname.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(MapNames, 620, WriteMapNames);
