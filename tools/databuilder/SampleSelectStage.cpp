// The select screen's stage meshes (Res-Obj/select_t.obj, select_m.obj, select_l.obj,
// select_b.obj) and the effect meshes of its preview bodies (Res-Eff/066001xx.obj): one
// box per one-entry archive, from data/sample/models/select-stage.csv.
#include "tools/databuilder/BoxMeshRows.h"
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteSelectStage(const SampleContext& ctx)
{
    return WriteBoxMeshRows(ctx, "data/sample/models/select-stage.csv");
}

}  // namespace

YVEX_SAMPLE_WRITER(SelectStage, 520, WriteSelectStage);
