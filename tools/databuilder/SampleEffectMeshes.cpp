// The effect meshes of Res-Eff (the shell, the weapons' barrel, the gear's part): one box
// per one-entry archive, from data/sample/effects/meshes.csv. A row with textures adds
// them to the archive as 8 x 8 BMP images, the shell's frames.
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "tools/databuilder/SampleRegistry.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

bool WriteEffectMeshes(const SampleContext& ctx)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows("data/sample/effects/meshes.csv", 8, &rows))
        return false;
    for (const auto& r : rows) {
        const uint32_t rgb = uint32_t(std::strtoul(r[7].c_str(), nullptr, 0)) & 0xFFFFFFu;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> textures;
        std::istringstream list(r.size() > 8 ? r[8] : std::string());
        std::string word;
        while (list >> word) {
            const uint32_t argb = uint32_t(std::strtoul(word.c_str(), nullptr, 16));
            textures.emplace_back(std::to_string(textures.size() + 1) + ".bmp", WriteBmp32(CPainter(8, 8, argb)));
        }
        mw::Material material;
        material.r = float((rgb >> 16) & 0xFF) / 255.0f;
        material.g = float((rgb >> 8) & 0xFF) / 255.0f;
        material.b = float(rgb & 0xFF) / 255.0f;
        if (textures.empty()) {
            material.emissiveR = material.r;
            material.emissiveG = material.g;
            material.emissiveB = material.b;
        }
        mw::Model model;
        mw::Frame root;
        root.name = "Root";
        root.meshes.push_back(mw::MakeBox("Box", {F(r[1]), F(r[2]), F(r[3])}, {F(r[4]), F(r[5]), F(r[6])}, material));
        model.frames.push_back(root);
        CArchiveWriter archive;
        if (!mw::AddModel(&archive, model, textures))
            return ctx.Fail(archive.error());
        if (!ctx.WriteArchive(archive, r[0]))
            return false;
    }
    return true;
}

}  // namespace

YVEX_SAMPLE_WRITER(EffectMeshes, 715, WriteEffectMeshes);
