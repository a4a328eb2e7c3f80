/*
 * Reads triangles out of raw vertex and index bytes and computes ray hits, face normals, skinned
 * vertices and bone counts from them. The public functions check the view and the indices first,
 * then fetch through IndexAt and VertexPosition, which check nothing themselves. Skinning uses
 * InvertMatrix to turn each bone's matrix into one fit for normals. No state is kept between
 * calls, so the caller's buffers need to stay valid only during a call.
 */
#include "world/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Here i counts single indices, not faces, and must be below 3 x faceCount. The bytes are copied
// out with memcpy so that the buffer needs no particular alignment.
uint32_t IndexAt(const MeshView& mesh, size_t i)
{
    if (mesh.indices32) {
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(mesh.indices) + 4 * i, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(mesh.indices) + 2 * i, 2);
    return v;
}

// A stride of 12 is the room for three position floats. Missing indices are accepted when there
// are no faces, since no index is then read.
bool ViewUsable(const MeshView& mesh)
{
    return mesh.vertices && mesh.stride >= 12 && (mesh.indices || mesh.faceCount == 0);
}

void Sub(const float a[3], const float b[3], float out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// The result must not share storage with a or b: out[0] is written before a[0] and b[0] are read
// for the other components.
void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// On failure out may already hold some of the indices, so use it only after true.
bool FaceIndices(const MeshView& mesh, uint32_t face, uint32_t out[3])
{
    if (!ViewUsable(mesh) || face >= mesh.faceCount)
        return false;
    for (int k = 0; k < 3; ++k) {
        out[k] = IndexAt(mesh, 3 * (size_t)face + k);
        if (out[k] >= mesh.vertexCount)
            return false;
    }
    return true;
}

void VertexPosition(const MeshView& mesh, uint32_t index, float out[3])
{
    std::memcpy(out, mesh.vertices + (size_t)index * mesh.stride, 12);
}

// The coordinates are read first, so out may be p itself. The fourth column is ignored and nothing
// is divided by w. With no rotation and a translation of (10, 0, 0), the point (1, 2, 3) becomes
// (11, 2, 3), while TransformDirection leaves it as it is.
void TransformPoint(const float m[16], const float p[3], float out[3])
{
    const float x = p[0], y = p[1], z = p[2];
    for (int c = 0; c < 3; ++c)
        out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
}

void TransformDirection(const float m[16], const float d[3], float out[3])
{
    const float x = d[0], y = d[1], z = d[2];
    for (int c = 0; c < 3; ++c)
        out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c];
}

// Tests each face in turn with the Möller-Trumbore method. True means only that the mesh could be
// read; whether the ray met a face is in out->hit.
bool IntersectMeshRay(const MeshView& mesh, const float origin[3], const float direction[3], MeshRayHit* out)
{
    *out = MeshRayHit();
    if (!ViewUsable(mesh))
        return false;
    const float kEpsilon = 1e-12f;
    for (uint32_t face = 0; face < mesh.faceCount; ++face) {
        const size_t base = 3 * (size_t)face;
        const uint32_t i0 = IndexAt(mesh, base), i1 = IndexAt(mesh, base + 1), i2 = IndexAt(mesh, base + 2);
        if (i0 >= mesh.vertexCount || i1 >= mesh.vertexCount || i2 >= mesh.vertexCount)
            continue;
        float p0[3], p1[3], p2[3];
        VertexPosition(mesh, i0, p0);
        VertexPosition(mesh, i1, p1);
        VertexPosition(mesh, i2, p2);
        float e1[3], e2[3], pv[3];
        Sub(p1, p0, e1);
        Sub(p2, p0, e2);
        Cross(direction, e2, pv);
        const float det = Dot(e1, pv);
        // The sign of det tells which side the ray comes from; taking its absolute value accepts
        // both sides. The test also comes before the division below, which a zero would spoil.
        if (std::fabs(det) < kEpsilon)
            continue;  // the ray runs along the face's plane
        const float inv = 1.0f / det;
        float tv[3];
        Sub(origin, p0, tv);
        const float u = Dot(tv, pv) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        float qv[3];
        Cross(tv, e1, qv);
        const float v = Dot(direction, qv) * inv;
        // Both coordinates can be in range with the point still outside: u = 0.7 and v = 0.5 add
        // up to 1.2, beyond the edge opposite v0.
        if (v < 0.0f || u + v > 1.0f)
            continue;
        // The direction is not normalised, so a face 10 units away along a direction of length 2
        // gives t = 5.
        const float t = Dot(e2, qv) * inv;
        if (t < 0.0f)
            continue;
        ++out->hitCount;
        // The strict comparison keeps the first face in index order when two are equally near.
        if (!out->hit || t < out->distance) {
            out->hit = true;
            out->face = face;
            out->u = u;
            out->v = v;
            out->distance = t;
        }
    }
    return true;
}

// The positions are moved before the normal is taken, so uneven scaling needs no inverse
// transpose, but a mirroring matrix flips the result. Unmoved corners (0, 0, 0), (1, 0, 0), (0, 1,
// 0) give edges (-1, 0, 0) and (1, -1, 0) and the normal (0, 0, 1).
bool FaceNormal(const MeshView& mesh, uint32_t face, const float* world, float out[3])
{
    uint32_t idx[3];
    if (!FaceIndices(mesh, face, idx))
        return false;
    float p[3][3];
    for (int k = 0; k < 3; ++k) {
        VertexPosition(mesh, idx[k], p[k]);
        if (world) {
            float moved[3];
            TransformPoint(world, p[k], moved);
            std::memcpy(p[k], moved, 12);
        }
    }
    float a[3], b[3], n[3];
    Sub(p[0], p[1], a);
    Sub(p[1], p[2], b);
    Cross(a, b, n);
    const float len = std::sqrt(Dot(n, n));
    // Written this way round so that a NaN length is refused along with zero.
    if (!(len > 0.0f))
        return false;
    for (int c = 0; c < 3; ++c)
        out[c] = n[c] / len;
    return true;
}

// The result is written only after success, so out may be m itself and stays unchanged on failure.
bool InvertMatrix(const float m[16], float out[16])
{
    // Gauss-Jordan elimination with partial pivoting on a copy, in double precision.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * r + c];
            a[r][4 + c] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // Choosing the largest entry lets a matrix with a zero on its diagonal, such as one that
        // swaps two axes, still be inverted.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-20)
            return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Copied first because the loop below overwrites a[r][col] while the factor is still
            // needed.
            const double f = a[r][col];
            if (f != 0.0)
                for (int c = 0; c < 8; ++c)
                    a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = (float)a[r][4 + c];
    return true;
}

// Bone b uses matrix b; spare matrices are ignored. Each check that can fail comes before the
// first write, so dst is untouched when the result is false.
bool SkinVertices(const MeshView& src, uint8_t* dst, const std::vector<BoneInfluence>& bones,
                  const float* boneMatrices, size_t boneMatrixCount)
{
    if (!src.vertices || !dst || src.stride < 12 || bones.size() > boneMatrixCount ||
        (!boneMatrices && !bones.empty()))
        return false;
    // A normal must fit inside the stride: offset 12 fits in 24 bytes, offset 16 does not. One
    // that does not fit is left as copied from the source.
    const bool normals = src.normalOffset >= 0 && (size_t)src.normalOffset + 12 <= src.stride;
    for (const BoneInfluence& bone : bones) {
        if (bone.vertices.size() != bone.weights.size())
            return false;
        for (uint32_t v : bone.vertices)
            if (v >= src.vertexCount)
                return false;
    }
    const size_t bytes = (size_t)src.vertexCount * src.stride;
    std::memcpy(dst, src.vertices, bytes);

    // Accumulate in separate arrays so that vertices no bone touches keep their source.
    std::vector<float> position(3 * (size_t)src.vertexCount, 0.0f);
    std::vector<float> normal(normals ? 3 * (size_t)src.vertexCount : 0, 0.0f);
    std::vector<uint8_t> touched(src.vertexCount, 0);
    for (size_t b = 0; b < bones.size(); ++b) {
        const float* m = boneMatrices + 16 * b;
        float normalMatrix[16];
        if (normals) {
            float inverse[16];
            // A bone flattened to a singular matrix adds nothing to the normals, but still moves
            // the positions.
            if (!InvertMatrix(m, inverse))
                std::memset(inverse, 0, sizeof(inverse));
            // The transpose keeps normals perpendicular under uneven scaling: with x doubled, (1,
            // 1, 0) turns into (0.5, 1, 0). It also moves the inverse's translation into the
            // fourth column, which TransformDirection does not read.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    normalMatrix[4 * r + c] = inverse[4 * c + r];
        }
        const BoneInfluence& bone = bones[b];
        for (size_t k = 0; k < bone.vertices.size(); ++k) {
            const uint32_t v = bone.vertices[k];
            const float w = bone.weights[k];
            const uint8_t* vertex = src.vertices + (size_t)v * src.stride;
            float p[3], moved[3];
            std::memcpy(p, vertex, 12);
            TransformPoint(m, p, moved);
            // Each bone starts from the source position, so the order of bones carries no meaning.
            // Weights are used as given: 0.75 at x = 4 and 0.25 at x = 8 make 5. The summed
            // normals are not brought back to unit length.
            for (int c = 0; c < 3; ++c)
                position[3 * (size_t)v + c] += w * moved[c];
            if (normals) {
                float n[3], turned[3];
                std::memcpy(n, vertex + src.normalOffset, 12);
                TransformDirection(normalMatrix, n, turned);
                for (int c = 0; c < 3; ++c)
                    normal[3 * (size_t)v + c] += w * turned[c];
            }
            touched[v] = 1;
        }
    }
    for (uint32_t v = 0; v < src.vertexCount; ++v) {
        if (!touched[v])
            continue;
        uint8_t* vertex = dst + (size_t)v * src.stride;
        std::memcpy(vertex, &position[3 * (size_t)v], 12);
        if (normals)
            std::memcpy(vertex + src.normalOffset, &normal[3 * (size_t)v], 12);
    }
    return true;
}

// Unlike IntersectMeshRay, which skips a face with a bad index, this fails as a whole and leaves
// *out at 0.
bool MaxFaceInfluences(const MeshView& mesh, const std::vector<BoneInfluence>& bones, uint32_t* out)
{
    *out = 0;
    if (!ViewUsable(mesh))
        return false;
    // The bones of every vertex, as one list per vertex.
    std::vector<std::vector<uint32_t>> vertexBones(mesh.vertexCount);
    for (size_t b = 0; b < bones.size(); ++b) {
        const BoneInfluence& bone = bones[b];
        if (bone.vertices.size() != bone.weights.size())
            return false;
        for (size_t k = 0; k < bone.vertices.size(); ++k) {
            if (bone.vertices[k] >= mesh.vertexCount)
                return false;
            if (bone.weights[k] != 0.0f)
                vertexBones[bone.vertices[k]].push_back((uint32_t)b);
        }
    }
    std::vector<uint32_t> faceBones;
    uint32_t best = 0;
    for (uint32_t face = 0; face < mesh.faceCount; ++face) {
        uint32_t idx[3];
        if (!FaceIndices(mesh, face, idx))
            return false;
        faceBones.clear();
        for (uint32_t i : idx)
            faceBones.insert(faceBones.end(), vertexBones[i].begin(), vertexBones[i].end());
        // std::unique removes only neighbouring repeats, so the list must be sorted. Vertices with
        // bones {0, 1}, {1, 2} and {2} gather 0, 1, 1, 2, 2, which counts as 3.
        std::sort(faceBones.begin(), faceBones.end());
        const uint32_t distinct =
            (uint32_t)(std::unique(faceBones.begin(), faceBones.end()) - faceBones.begin());
        best = std::max(best, distinct);
    }
    *out = best;
    return true;
}
