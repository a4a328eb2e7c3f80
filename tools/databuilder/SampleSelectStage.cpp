// The select screen's stage meshes (Res-Obj/select_t.obj, select_m.obj, select_l.obj,
// select_b.obj) and the effect meshes of its preview bodies (Res-Eff/066001xx.obj): one
// box per one-entry archive, from data/sample/models/select-stage.csv.
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/SampleRegistry.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

bool WriteSelectStage(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/models/select-stage.csv", 8, &rows))
        return false;
    for (const auto& r : rows) {
        const uint32_t rgb = uint32_t(std::strtoul(r[7].c_str(), nullptr, 0)) & 0xFFFFFFu;
        mw::Material material;
        material.r = float((rgb >> 16) & 0xFF) / 255.0f;
        material.g = float((rgb >> 8) & 0xFF) / 255.0f;
        material.b = float(rgb & 0xFF) / 255.0f;
        material.emissiveR = material.r;
        material.emissiveG = material.g;
        material.emissiveB = material.b;
        mw::Model model;
        mw::Frame root;
        root.name = "Root";
        root.meshes.push_back(mw::MakeBox("Box", {F(r[1]), F(r[2]), F(r[3])}, {F(r[4]), F(r[5]), F(r[6])}, material));
        model.frames.push_back(root);
        CArchiveWriter archive;
        if (!mw::AddModel(&archive, model, {}))
            return ctx.Fail(archive.error());
        if (!ctx.WriteArchive(archive, r[0]))
            return false;
    }
    return true;
}

}  // namespace

YVEX_SAMPLE_WRITER(SelectStage, 520, WriteSelectStage);
