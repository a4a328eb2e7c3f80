/*
 * Turns each row of a table into a one-box model archive, with a small solid-colour image for each
 * listed colour. WriteBoxMeshRows reads the whole table first, then builds the box, model and
 * archive row by row with the two helpers. The first failure ends the run, so later rows are not
 * attempted.
 */
#include "tools/databuilder/BoxMeshRows.h"

#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"

#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace mw = modelwriter;

namespace {

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// The row's images, in the order the list names them.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RowTextures(const std::vector<std::string>& row)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> textures;
    // The ninth cell is optional; without it the list is empty, which the caller turns into a
    // glowing material.
    std::istringstream list(row.size() > 8 ? row[8] : std::string());
    std::string word;
    while (list >> word) {
        const uint32_t argb = uint32_t(std::strtoul(word.c_str(), nullptr, 16));
        // The size is taken before the new image is added, so names count from "1.bmp".
        textures.emplace_back(std::to_string(textures.size() + 1) + ".bmp", WriteBmp32(CPainter(8, 8, argb)));
    }
    return textures;
}

mw::Material RowMaterial(const std::string& colour, bool glows)
{
    // Base 0 lets the prefix pick the radix: 0xFF8000 reads as hex, bare digits as decimal. The
    // mask drops bits above the RGB bytes, and this example gives r = 1, g = 128/255 and b = 0.
    const uint32_t rgb = uint32_t(std::strtoul(colour.c_str(), nullptr, 0)) & 0xFFFFFFu;
    mw::Material material;
    material.r = float((rgb >> 16) & 0xFF) / 255.0f;
    material.g = float((rgb >> 8) & 0xFF) / 255.0f;
    material.b = float(rgb & 0xFF) / 255.0f;
    if (glows) {
        material.emissiveR = material.r;
        material.emissiveG = material.g;
        material.emissiveB = material.b;
    }
    return material;
}

}  // namespace

bool WriteBoxMeshRows(const SampleContext& ctx, const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    if (!ctx.ReadRows(csv, 8, &rows))
        return false;
    for (const auto& r : rows) {
        const auto textures = RowTextures(r);
        mw::Frame root;
        root.name = "Root";
        root.meshes.push_back(mw::MakeBox("Box", {F(r[1]), F(r[2]), F(r[3])}, {F(r[4]), F(r[5]), F(r[6])},
                                          RowMaterial(r[7], textures.empty())));
        mw::Model model;
        model.frames.push_back(root);
        CArchiveWriter archive;
        if (!mw::AddModel(&archive, model, textures))
            return ctx.Fail(archive.error());
        if (!ctx.WriteArchive(archive, r[0]))
            return false;
    }
    return true;
}
