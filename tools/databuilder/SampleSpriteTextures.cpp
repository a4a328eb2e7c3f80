// The effects' sprite textures, Res-Tex/spreff.tex (unkeyed): one DDS image per row of
// data/sample/effects/spreff.csv, painted as a sheet of flat-coloured 32 x 32 cells.
#include "tools/databuilder/Painter.h"
#include "tools/databuilder/SampleRegistry.h"

#include <cstdlib>
#include <sstream>

namespace {

const int kCell = 32;

// A row holds the entry name, the columns, the rows and a space-separated list of hex colours. One
// bad row fails the whole run before anything is written.
bool WriteSpriteTextures(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/effects/spreff.csv", 4, &rows))
        return false;
    CArchiveWriter archive;
    for (const auto& row : rows) {
        const int columns = std::atoi(row[1].c_str());
        const int cellRows = std::atoi(row[2].c_str());
        // atoi gives 0 for text that is no number, so such a cell is refused here too. The upper
        // limits keep a sheet within 128 x 128 pixels.
        if (columns < 1 || columns > 4 || cellRows < 1 || cellRows > 4)
            return ctx.Fail("spreff.csv: bad sheet size for " + row[0]);
        std::istringstream list(row[3]);
        std::vector<uint32_t> colours;
        std::string word;
        while (list >> word)
            colours.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16)));
        // The fill loop below relies on this match: fewer colours would leave cells unpainted,
        // more would fall below the sheet.
        if (colours.size() != static_cast<size_t>(columns * cellRows))
            return ctx.Fail("spreff.csv: " + row[0] + " needs one colour per cell");
        CPainter sheet(columns * kCell, cellRows * kCell);
        // Colours run left to right, then down: with 4 columns, colour 5 goes to column 1 of row
        // 1, at pixel (32, 32).
        for (size_t i = 0; i < colours.size(); ++i)
            sheet.FillRect(int(i % columns) * kCell, int(i / columns) * kCell, kCell, kCell, colours[i]);
        const std::vector<uint8_t> dds = WriteDds(sheet);
        if (!archive.AddEntry(row[0], dds.data(), dds.size()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/spreff.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(SpriteTextures, 710, WriteSpriteTextures);
