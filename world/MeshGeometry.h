#pragma once
// Geometry over a mesh's locked vertex and index bytes, for the work the platform's mesh
// library does not do here: ray-mesh intersection, face normals, software skinning and the
// largest number of bones that touch one face. Portable (no Windows header): every index
// is checked against the vertex count and every read stays inside the given bytes, with
// the mesh's own vertex stride and index size.
#include <cstddef>
#include <cstdint>
#include <vector>

// A read-only view of a mesh's buffers. Positions are three floats at the start of each
// vertex; `normalOffset` is the byte offset of the normal (-1 when the vertex has none).
struct MeshView {
    const uint8_t* vertices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;          // bytes per vertex, at least 12
    const void* indices = nullptr;
    uint32_t faceCount = 0;       // three indices per face
    bool indices32 = false;       // 32-bit indices, else 16-bit
    int normalOffset = -1;
};

// The nearest hit of a ray on a mesh, with the meaning of the mesh library's intersection:
// the face index, the barycentric u and v of the hit (hit = v0 + u (v1 - v0) + v (v2 - v0))
// and the distance along the ray in units of the direction's length. Faces are two-sided
// and hits behind the start do not count.
struct MeshRayHit {
    bool hit = false;
    uint32_t face = 0;
    float u = 0.0f;
    float v = 0.0f;
    float distance = 0.0f;
    uint32_t hitCount = 0;  // every face the ray meets in front of its start
};

// False when the view is unusable (stride below 12, missing buffers); then `out` is a miss.
// Faces with an index outside the vertex buffer are skipped.
bool IntersectMeshRay(const MeshView& mesh, const float origin[3], const float direction[3], MeshRayHit* out);

// The three vertex indices of a face; false when the face or an index is out of range.
bool FaceIndices(const MeshView& mesh, uint32_t face, uint32_t out[3]);

// The position of vertex `index` (the caller has checked the index).
void VertexPosition(const MeshView& mesh, uint32_t index, float out[3]);

// Row-vector 4 x 4 matrices in row order, as the device uses them (p' = p M).
void TransformPoint(const float m[16], const float p[3], float out[3]);
void TransformDirection(const float m[16], const float d[3], float out[3]);

// The unit normal of a face after moving its positions by `world` (null: as stored):
// normalise((p0 - p1) x (p1 - p2)). False when the face is out of range or degenerate.
bool FaceNormal(const MeshView& mesh, uint32_t face, const float* world, float out[3]);

// The influences of one bone: vertex indices and their weights.
struct BoneInfluence {
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
};

// Software skinning: for each vertex touched by a bone, the position becomes the sum over
// its bones of weight x (source position x bone matrix) and the normal the sum of weight x
// (source normal x inverse transpose of the bone matrix). Vertices no bone touches keep
// their source position and normal; the other bytes of every vertex are copied. `dst` has
// the same layout as `src`. `boneMatrices` holds 16 floats per bone. False when a size
// does not fit: a bone list longer than the matrices, an influence with a vertex index out
// of range, or weight and vertex lists of different lengths.
bool SkinVertices(const MeshView& src, uint8_t* dst, const std::vector<BoneInfluence>& bones,
                  const float* boneMatrices, size_t boneMatrixCount);

// The largest number of distinct bones with a non-zero weight on the three vertices of
// any one face. False when an influence's vertex or a face index is out of range.
bool MaxFaceInfluences(const MeshView& mesh, const std::vector<BoneInfluence>& bones, uint32_t* out);

// The inverse of a 4 x 4 matrix; false when it is singular.
bool InvertMatrix(const float m[16], float out[16]);
