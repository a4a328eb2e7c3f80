// The project's ray-mesh intersection over a 20,000-face mesh with 16- and 32-bit indices,
// next to one summing pass over the same vertex and index bytes (the baseline). Compare the
// two times as a ratio.
#include "world/MeshGeometry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int kGrid = 100;  // 100 x 100 squares = 20,000 faces, 10,201 vertices
const uint32_t kStride = 32;

struct BenchMesh {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> idx16;
    std::vector<uint32_t> idx32;
};

const BenchMesh& Mesh()
{
    // The mesh is built on the first call and shared by both benchmarks. View hands out raw
    // pointers into these vectors, so they must not grow once they are filled.
    static BenchMesh m;
    if (m.vertices.empty()) {
        for (int z = 0; z <= kGrid; ++z)
            for (int x = 0; x <= kGrid; ++x) {
                // The height cycles through 0 to 0.4, for example 0.2 at x = 1, z = 0 where 7 % 5
                // = 2. The normal is a fixed +y and does not follow the slopes.
                const float v[8] = {(float)x, (float)((x * 7 + z * 3) % 5) * 0.1f, (float)z, 0, 1, 0, 0, 0};
                const size_t at = m.vertices.size();
                m.vertices.resize(at + kStride);
                std::memcpy(m.vertices.data() + at, v, kStride);
            }
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x) {
                // Vertices lie row by row, 101 to a row. The square at x = 2, z = 1 has a = 103, b
                // = 104, c = 204 and d = 205.
                const uint32_t a = z * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
                for (uint32_t i : {a, c, b, b, c, d}) {
                    // The highest index is 10,200, so the cast to 16 bits loses nothing.
                    m.idx16.push_back((uint16_t)i);
                    m.idx32.push_back(i);
                }
            }
    }
    return m;
}

MeshView View(bool use32)
{
    const BenchMesh& m = Mesh();
    MeshView v;
    v.vertices = m.vertices.data();
    v.vertexCount = (uint32_t)(m.vertices.size() / kStride);
    v.stride = kStride;
    v.indices32 = use32;
    v.indices = use32 ? (const void*)m.idx32.data() : (const void*)m.idx16.data();
    v.faceCount = (uint32_t)(m.idx32.size() / 3);
    return v;
}

// Baseline: every vertex position and every index read once and summed.
void SummingPass(benchmark::State& state)
{
    const MeshView v = View(state.range(0) != 0);
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < v.vertexCount; ++i) {
            float p[3];
            std::memcpy(p, v.vertices + (size_t)i * v.stride, 12);
            sum += p[0] + p[1] + p[2];
        }
        uint64_t isum = 0;
        const size_t n = 3 * (size_t)v.faceCount;
        if (v.indices32)
            for (size_t i = 0; i < n; ++i)
                isum += static_cast<const uint32_t*>(v.indices)[i];
        else
            for (size_t i = 0; i < n; ++i)
                isum += static_cast<const uint16_t*>(v.indices)[i];
        // Without a use of the sums the compiler could drop both loops and time nothing.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(isum);
    }
}

void Intersect(benchmark::State& state)
{
    const MeshView v = View(state.range(0) != 0);
    // The start is above the highest vertex and within the grid, so the ray comes down in the
    // square at x = 37, z = 61.
    const float origin[3] = {37.3f, 50.0f, 61.7f};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    for (auto _ : state) {
        MeshRayHit hit;
        IntersectMeshRay(v, origin, down, &hit);
        benchmark::DoNotOptimize(hit);
    }
}

}  // namespace

// Argument 0 runs with 16-bit indices and 1 with 32-bit ones.
BENCHMARK(SummingPass)->Arg(0)->Arg(1);
BENCHMARK(Intersect)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
