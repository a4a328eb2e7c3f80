// The chat banned-word list: Res-Tex/AFList.tex, keyed with AFListPassword, one entry
// "AFList" holding the word list text.
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteWordList(const SampleContext& ctx)
{
    std::string words;
    if (!ctx.ReadSource("data/sample/aflist.txt", &words))
        return false;
    CArchiveWriter archive;
    archive.AddEntry("AFList", words);
    return ctx.WriteArchive(archive, "Res-Tex/AFList.tex", "AFListPassword");
}

} // namespace

YVEX_SAMPLE_WRITER(WordList, 100, WriteWordList);
