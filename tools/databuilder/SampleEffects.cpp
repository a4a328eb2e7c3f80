// The effect definitions: Res-Eff/effectInfo.inf, unkeyed, one entry per section of
// data/sample/effects/effectInfo.txt.
#include "tools/databuilder/EffectInfoWriter.h"
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteEffectInfo(const SampleContext& ctx)
{
    std::string source;
    if (!ctx.ReadSource("data/sample/effects/effectInfo.txt", &source))
        return false;
    CArchiveWriter archive;
    std::string error;
    if (!WriteEffectInfoEntries(source, &archive, &error))
        return ctx.Fail(error);
    return ctx.WriteArchive(archive, "Res-Eff/effectInfo.inf");
}

} // namespace

YVEX_SAMPLE_WRITER(EffectInfo, 700, WriteEffectInfo);
