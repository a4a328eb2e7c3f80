// The sample splash pictures: Res-Tex/steff.tex painted from data/sample/interface/splash.txt,
// one flat 1024 x 768 picture with a centred label per line.
#include "tools/databuilder/SampleRegistry.h"

#include "tools/databuilder/Painter.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each remaining line reads as the word picture, an entry name, an ARGB colour and a label. The
// archive is written only after the last line, so a bad line leaves no partly filled steff.tex.
bool WriteSplash(const SampleContext& ctx)
{
    std::string text;
    if (!ctx.ReadSource("data/sample/interface/splash.txt", &text))
        return false;
    CArchiveWriter archive;
    std::istringstream lines(text);
    std::string line;
    int pictures = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word, entry, colour, label;
        if (!(in >> word) || word[0] == '#')
            continue;
        // Eight characters of colour are a full AARRGGBB value, which fits 32 bits.
        if (word != "picture" || !(in >> entry >> colour) || entry.size() != 8 || colour.size() != 8)
            return ctx.Fail("bad line in splash.txt: " + line);
        std::getline(in, label);
        const size_t start = label.find_first_not_of(" \t");
        label = start == std::string::npos ? std::string() : label.substr(start);
        // The label runs to the end of the line, so a file with CRLF ends would otherwise paint
        // the carriage return and shift the centring.
        while (!label.empty() && (label.back() == '\r' || label.back() == ' '))
            label.pop_back();
        char* end = nullptr;
        const uint32_t argb = uint32_t(std::strtoul(colour.c_str(), &end, 16));
        // strtoul stops at the first character that is no hex digit, so a colour such as FF00GG00
        // leaves end short of the terminator.
        if (*end != '\0')
            return ctx.Fail("bad colour in splash.txt: " + line);

        CPainter canvas(1024, 768);
        canvas.Fill(argb);
        // A label 200 pixels wide starts at (1024 - 200) / 2 = 412.
        canvas.Text((1024 - CPainter::TextWidth(label)) / 2, 380, label, 0xFFFFFFFF);
        const std::vector<uint8_t> dds = WriteDds(canvas);
        archive.AddEntry(entry, dds.data(), dds.size());
        ++pictures;
    }
    if (pictures == 0)
        return ctx.Fail("splash.txt names no picture");
    return ctx.WriteArchive(archive, "Res-Tex/steff.tex");
}

} // namespace

YVEX_SAMPLE_WRITER(Splash, 610, WriteSplash);
