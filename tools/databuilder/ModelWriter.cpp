/*
 * Turns an in-memory model into the text form of a DirectX .x file and builds two simple meshes, a
 * box and a dome, to put in one. WriteXText walks the frame tree through WriteFrame, which hands
 * meshes to WriteMesh, and then writes the animations; all of them append to one string stream, so
 * the order of calls is the order in the file. AddModel stores that text and the textures in an
 * archive. Array lengths are written as found, without checking that they agree, so callers must
 * keep a mesh's parallel arrays in step.
 */
#include "tools/databuilder/ModelWriter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace modelwriter {

namespace {

// Fixed notation with six decimals, never an exponent: 0.5 becomes 0.500000, and a size below
// 0.0000005 is written as zero.
std::string F(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.6f", v);
    return buf;
}

// Of the two semicolons after the last value, one closes the array and the other the matrix member
// that holds it.
void WriteMatrix(std::ostringstream& out, const std::array<float, 16>& m, const char* indent)
{
    out << indent;
    for (int i = 0; i < 16; ++i)
        out << F(m[i]) << (i == 15 ? ";;\n" : ",");
}

// Separators follow the .x text rules: a semicolon ends every member, a comma stands between array
// elements and a further semicolon ends the array. Two vertices therefore end in ";," and ";;".
// The i + 1 == size() tests below pick the last element for this.
void WriteMesh(std::ostringstream& out, const Mesh& mesh)
{
    out << "Mesh " << mesh.name << " {\n " << mesh.positions.size() << ";\n";
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        out << " " << F(p.x) << ";" << F(p.y) << ";" << F(p.z) << ";" << (i + 1 == mesh.positions.size() ? ";\n" : ",\n");
    }
    out << " " << mesh.faces.size() << ";\n";
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const auto& f = mesh.faces[i];
        out << " 3;" << f[0] << "," << f[1] << "," << f[2] << ";" << (i + 1 == mesh.faces.size() ? ";\n" : ",\n");
    }
    out << " MeshNormals {\n  " << mesh.normals.size() << ";\n";
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        const Vec3& n = mesh.normals[i];
        out << "  " << F(n.x) << ";" << F(n.y) << ";" << F(n.z) << ";" << (i + 1 == mesh.normals.size() ? ";\n" : ",\n");
    }
    // Normals have a face list of their own in this format. The position indices are repeated
    // here, which holds only while normals[i] belongs to positions[i].
    out << "  " << mesh.faces.size() << ";\n";
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const auto& f = mesh.faces[i];
        out << "  3;" << f[0] << "," << f[1] << "," << f[2] << ";" << (i + 1 == mesh.faces.size() ? ";\n" : ",\n");
    }
    out << " }\n";
    // Texture coordinates have no index list. They go by vertex number, so there must be as many
    // as positions.
    out << " MeshTextureCoords {\n  " << mesh.uvs.size() << ";\n";
    for (size_t i = 0; i < mesh.uvs.size(); ++i)
        out << "  " << F(mesh.uvs[i][0]) << ";" << F(mesh.uvs[i][1]) << ";" << (i + 1 == mesh.uvs.size() ? ";\n" : ",\n");
    out << " }\n";
    if (!mesh.materials.empty()) {
        out << " MeshMaterialList {\n  " << mesh.materials.size() << ";\n  " << mesh.faces.size() << ";\n";
        // One material index per face is needed, so faces past the end of faceMaterials get 0. A
        // box with 12 faces and no list writes twelve zeros.
        for (size_t i = 0; i < mesh.faces.size(); ++i)
            out << "  " << (i < mesh.faceMaterials.size() ? mesh.faceMaterials[i] : 0)
                << (i + 1 == mesh.faces.size() ? ";;\n" : ",\n");
        // Order matters, as the members have no labels: face colour with alpha, power, specular
        // colour, emissive colour. The specular colour is the same 0.2 grey for every material.
        for (const Material& m : mesh.materials) {
            out << "  Material {\n   " << F(m.r) << ";" << F(m.g) << ";" << F(m.b) << ";" << F(m.a) << ";;\n   "
                << F(m.power) << ";\n   0.200000;0.200000;0.200000;;\n   "
                << F(m.emissiveR) << ";" << F(m.emissiveG) << ";" << F(m.emissiveB) << ";;\n";
            // The name goes between the quotes unescaped, so it must not contain a quote itself.
            if (!m.texture.empty())
                out << "   TextureFilename { \"" << m.texture << "\"; }\n";
            out << "  }\n";
        }
        out << " }\n";
    }
    if (!mesh.skin.empty()) {
        // The limits of 4 influences per vertex and 12 per face (3 corners x 4) are fixed text,
        // not counted from the data. Skins passed in have to stay within them.
        out << " XSkinMeshHeader {\n  4;\n  12;\n  " << mesh.skin.size() << ";\n }\n";
        for (const SkinWeights& s : mesh.skin) {
            // This one count serves both lists that follow, so weights must be as long as
            // vertices, with weights[i] belonging to vertices[i].
            out << " SkinWeights {\n  \"" << s.bone << "\";\n  " << s.vertices.size() << ";\n";
            for (size_t i = 0; i < s.vertices.size(); ++i)
                out << "  " << s.vertices[i] << (i + 1 == s.vertices.size() ? ";\n" : ",\n");
            for (size_t i = 0; i < s.weights.size(); ++i)
                out << "  " << F(s.weights[i]) << (i + 1 == s.weights.size() ? ";\n" : ",\n");
            WriteMatrix(out, s.offset, "  ");
            out << " }\n";
        }
    }
    out << "}\n";
}

// Children are written before the closing brace, by recursion. That nesting is what makes a
// child's matrix relative to its parent. Names are written bare, without quotes, so they must be
// valid .x identifiers.
void WriteFrame(std::ostringstream& out, const Frame& frame)
{
    out << "Frame " << frame.name << " {\n FrameTransformMatrix {\n";
    WriteMatrix(out, frame.matrix, "  ");
    out << " }\n";
    for (const Mesh& m : frame.meshes)
        WriteMesh(out, m);
    for (const Frame& c : frame.children)
        WriteFrame(out, c);
    out << "}\n";
}

}  // namespace

std::string WriteXText(const Model& model)
{
    std::ostringstream out;
    out << "xof 0303txt 0032\n";
    for (const Frame& f : model.frames)
        WriteFrame(out, f);
    if (!model.animations.empty()) {
        // The set comes after the frames, so the names it refers to are already defined when a
        // reader gets here.
        out << "AnimationSet Anims {\n";
        for (const Animation& a : model.animations) {
            // A name alone in braces is a reference to an existing object, so target must equal
            // the name of a written frame.
            out << " Animation {\n  { " << a.target << " }\n";
            for (const KeyBlock& b : a.blocks) {
                out << "  AnimationKey {\n   " << b.type << ";\n   " << b.keys.size() << ";\n";
                for (size_t k = 0; k < b.keys.size(); ++k) {
                    const auto& key = b.keys[k];
                    // A key is its time, its value count and the values. Time 0 with three values
                    // gives "0;3;1.000000,2.000000,3.000000;;", then a comma, or a semicolon after
                    // the last key.
                    out << "   " << key.first << ";" << key.second.size() << ";";
                    for (size_t i = 0; i < key.second.size(); ++i)
                        out << F(key.second[i]) << (i + 1 == key.second.size() ? ";;" : ",");
                    out << (k + 1 == b.keys.size() ? ";\n" : ",\n");
                }
                out << "  }\n";
            }
            out << " }\n";
        }
        out << "}\n";
    }
    return out.str();
}

// Sides share no vertices, because a corner needs a different normal and texture coordinate on
// each of the three sides it touches.
Mesh MakeBox(const std::string& name, Vec3 c, Vec3 h, const Material& material)
{
    Mesh m;
    m.name = name;
    m.materials.push_back(material);
    // Each side: its normal and two axes spanning it, so (u x v) points along the normal.
    const struct { Vec3 n, u, v; } sides[6] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& s : sides) {
        // Index of this side's first vertex: 0, 4, 8 and so on up to 20.
        const uint32_t base = (uint32_t)m.positions.size();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const auto& k : corners) {
            // The normal plus or minus both axes gives a corner of the cube from -1 to 1, which is
            // then scaled and moved. On the +y side the first corner is (-1, 1, 1); with h = (2,
            // 3, 4) and c at the origin it lands on (-2, 3, 4).
            const float x = s.n.x + k[0] * s.u.x + k[1] * s.v.x;
            const float y = s.n.y + k[0] * s.u.y + k[1] * s.v.y;
            const float z = s.n.z + k[0] * s.u.z + k[1] * s.v.z;
            m.positions.push_back({c.x + x * h.x, c.y + y * h.y, c.z + z * h.z});
            m.normals.push_back(s.n);
            // v is flipped because texture rows run downwards: k[1] = 1 gives 0, the top of the
            // image, and -1 gives 1.
            m.uvs.push_back({{(k[0] + 1) * 0.5f, (1 - k[1]) * 0.5f}});
        }
        // Clockwise on screen seen from outside in the device's left-handed space, so the
        // default culling keeps the outer sides.
        m.faces.push_back({{base, base + 1, base + 2}});
        m.faces.push_back({{base + 1, base + 3, base + 2}});
    }
    return m;
}

// Builds a grid of (rings + skirt + 1) rows by (segments + 1) columns. With 4 rings, 8 segments
// and a skirt that is 6 x 9 = 54 vertices and 5 x 8 x 2 = 80 faces. Both rings and segments are
// divisors and must be at least 1.
Mesh MakeDome(const std::string& name, float radius, int rings, int segments, const Material& material,
              float skirtDegrees)
{
    Mesh m;
    m.name = name;
    m.materials.push_back(material);
    const float pi = 3.14159265f;
    const int skirt = skirtDegrees > 0.0f ? 1 : 0;
    for (int r = 0; r <= rings + skirt; ++r) {
        // 0 at the top, pi/2 at the horizon; the skirt's ring lies below it.
        const float polar = r <= rings ? (float)r / rings * pi * 0.5f : pi * 0.5f + skirtDegrees * pi / 180.0f;
        // The last column repeats the first one's positions but with u = 1. Sharing them would
        // squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float az = (float)s / segments * 2.0f * pi;
            const Vec3 p = {std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
            m.positions.push_back({p.x * radius, p.y * radius, p.z * radius});
            m.normals.push_back({-p.x, -p.y, -p.z});
            // The skirt keeps the horizon's row of the texture.
            m.uvs.push_back({{(float)s / segments, r <= rings ? (float)r / rings : 1.0f}});
        }
    }
    const uint32_t row = segments + 1;
    for (int r = 0; r < rings + skirt; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b lie on the upper ring, c and d right below them. With 8 segments a row has 9
            // vertices, so r = 1, s = 2 gives 11, 12, 20 and 21.
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Turned to face the centre: clockwise on screen seen from inside.
            m.faces.push_back({{a, c, b}});
            m.faces.push_back({{b, c, d}});
        }
    return m;
}

// The offset sits in elements 12 to 14, the last row, as Direct3D's row vectors expect.
// Frame::matrix and SkinWeights::offset use the same order.
std::array<float, 16> Translation(float x, float y, float z)
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

// Stops at the first entry the archive refuses; nothing here takes back those already added.
// Texture names are not compared with the ones in the materials, so the caller has to make them
// match.
bool AddModel(CArchiveWriter* archive, const Model& model,
              const std::vector<std::pair<std::string, std::vector<uint8_t>>>& textures)
{
    if (!archive->AddEntry("0model.x", WriteXText(model)))
        return false;
    for (const auto& t : textures)
        if (!archive->AddEntry(t.first, t.second.data(), t.second.size()))
            return false;
    return true;
}

}  // namespace modelwriter
