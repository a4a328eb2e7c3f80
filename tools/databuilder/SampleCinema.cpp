// The sample cinema archive Res-Tex/cinema.tex (unkeyed): one track per source in
// data/sample/cinema/, named by the source's file name.
#include "tools/databuilder/CinemaWriter.h"
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteCinema(const SampleContext& ctx)
{
    CArchiveWriter archive;
    std::string error;
    if (!cinemawriter::AddFolder(&archive, ctx.SourcePath("data/sample/cinema"), &error))
        return ctx.Fail(error);
    return ctx.WriteArchive(archive, "Res-Tex/cinema.tex");
}

}  // namespace

YVEX_SAMPLE_WRITER(Cinema, 420, WriteCinema);
