// Res-Tex/quest.tex: the sample quest scripts of data/sample/quests/, keyed with
// QuestPassword of keys.ini. The files go in name order, so the head (00head.txt) is the
// archive's first entry; each entry is named after its file without the extension.
#include "tools/databuilder/SampleRegistry.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool WriteQuests(const SampleContext& ctx)
{
    namespace fs = std::filesystem;
    const fs::path folder = ctx.SourcePath("data/sample/quests");
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    if (error || files.empty())
        return ctx.Fail("no quest scripts in " + folder.string());
    std::sort(files.begin(), files.end());
    CArchiveWriter archive;
    for (const fs::path& file : files) {
        if (!archive.AddFile(file.stem().string(), file.string()))
            return ctx.Fail(archive.error());
    }
    return ctx.WriteArchive(archive, "Res-Tex/quest.tex", "QuestPassword");
}

}  // namespace

YVEX_SAMPLE_WRITER(Quests, 330, WriteQuests);
