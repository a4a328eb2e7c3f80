// The beginner help lines: Res-Tex/helptext.tex, keyed with HelpTextPassword, one entry
// "help" holding data/sample/help.txt with CR LF line ends (line 0 greets a new pilot,
// the others are the lines the help window picks at random).
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteHelpText(const SampleContext& ctx)
{
    std::string text;
    if (!ctx.ReadSource("data/sample/help.txt", &text))
        return false;
    std::string lines;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            lines += "\r\n";
        else
            lines += c;
    }
    CArchiveWriter archive;
    archive.AddEntry("help", lines);
    return ctx.WriteArchive(archive, "Res-Tex/helptext.tex", "HelpTextPassword");
}

} // namespace

YVEX_SAMPLE_WRITER(HelpText, 105, WriteHelpText);
