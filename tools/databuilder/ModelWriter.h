#pragma once
// The model generator: writes models as unkeyed text `.x` streams ("xof 0303txt 0032") and
// packs them with their BMP textures into model archives (the stream first in name order,
// then the textures). Portable library code: the data builder makes the sample models with
// it and the tests make their fixture models.
#include "core/services/ArchiveWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modelwriter {

struct Vec3 { float x, y, z; };

struct Material {
    float r = 1, g = 1, b = 1, a = 1;
    float power = 10.0f;
    float emissiveR = 0, emissiveG = 0, emissiveB = 0;  // glow that needs no light
    std::string texture;  // file name of the texture, empty for none
};

// The influences of one bone on a mesh: the frame it follows, vertices, weights and the
// offset matrix (16 floats, row order).
struct SkinWeights {
    std::string bone;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    std::array<float, 16> offset{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
};

// Every vertex carries a position, a normal and one texture coordinate.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<uint32_t> faceMaterials;  // one per face; empty: all material 0
    std::vector<Material> materials;
    std::vector<SkinWeights> skin;
};

struct Frame {
    std::string name;
    std::array<float, 16> matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    std::vector<Mesh> meshes;
    std::vector<Frame> children;
};

// One animation: the frame it drives, its key blocks (type, then per key its time and
// values; rotation values in the file's order w, x, y, z).
struct KeyBlock {
    uint32_t type = 0;
    std::vector<std::pair<uint32_t, std::vector<float>>> keys;
};
struct Animation {
    std::string target;
    std::vector<KeyBlock> blocks;
};

struct Model {
    std::vector<Frame> frames;
    std::vector<Animation> animations;  // written in one AnimationSet when not empty
};

// The text stream of a model.
std::string WriteXText(const Model& model);

// An axis-aligned box centred on `centre` with half sizes `half`: 24 vertices, 12 faces,
// outward normals, texture coordinates 0..1 on each side, one material.
Mesh MakeBox(const std::string& name, Vec3 centre, Vec3 half, const Material& material);

// An inward dome (the upper half of a sphere, faces turned to the centre) of a radius,
// with `rings` x `segments` quads; texture v runs from the top (0) to the horizon (1). A
// skirt of `skirtDegrees` below the horizon adds one ring in the horizon's texture row, so
// that a dome drawn behind the world also covers the gap under the horizon down to the far
// edge of the ground.
Mesh MakeDome(const std::string& name, float radius, int rings, int segments, const Material& material,
              float skirtDegrees = 0.0f);

// A translation matrix in row order.
std::array<float, 16> Translation(float x, float y, float z);

// Adds the model's stream as the entry "0model.x" (first in name order) and the texture
// images after it.
bool AddModel(CArchiveWriter* archive, const Model& model,
              const std::vector<std::pair<std::string, std::vector<uint8_t>>>& textures);

}  // namespace modelwriter
