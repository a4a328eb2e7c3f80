// The effect meshes of Res-Eff (the shell, the weapons' barrel, the gear's part): one box
// per one-entry archive, from data/sample/effects/meshes.csv. A row with textures adds
// them to the archive as 8 x 8 BMP images, the shell's frames.
#include "tools/databuilder/BoxMeshRows.h"
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteEffectMeshes(const SampleContext& ctx)
{
    return WriteBoxMeshRows(ctx, "data/sample/effects/meshes.csv");
}

}  // namespace

YVEX_SAMPLE_WRITER(EffectMeshes, 715, WriteEffectMeshes);
