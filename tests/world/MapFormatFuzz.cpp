// libFuzzer target: random bytes as the map list, the terrain entry with its object
// records, the "light", "effect" and "mon" entries, followed by the height queries over
// whatever terrain decoded; then the same bytes as an "omd.tex" map model entry and as
// `.x` data payloads (key blocks, matrices, names, mesh heads) and as a mesh for the ray
// and skinning geometry, and as an object-info entry driven by masks and ticks, and as
// effect definitions (EffectFuzz.cpp). Built
// with clang only (see world/CMakeLists.txt).
#include "world/BodyConditionEffectSet.h"
#include "world/MapFormat.h"
#include "world/ObjectInfoFormat.h"
#include "world/MapModelList.h"
#include "world/MeshGeometry.h"
#include "world/TerrainQueries.h"
#include "world/XDataPayload.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

void FuzzEffects(const uint8_t* data, size_t size);  // EffectFuzz.cpp

namespace {
int FixedRandom() { return 7; }

// The bytes as an object-info entry, then a run of masks and ticks over the set.
void FuzzObjectInfoEntry(const uint8_t* data, size_t size)
{
    ObjectInfoEntry entry;
    ReadObjectInfoEntry(data, size, &entry);
    CBodyConditionEffectSet set;
    if (!set.LoadEntry(data, size))
        return;
    set.animationMask = 0xFFF017C4ull | (0x3401ull << 32);
    uint64_t mask = 0;
    for (size_t i = 0; i + 8 <= size && i < 256; i += 8) {
        std::memcpy(&mask, data + i, 8);
        switch (data[i] & 3) {
        case 0: set.ChangeBodyCondition(mask); break;
        case 1: set.ResetBodyCondition(mask); break;
        case 2: set.RestartBodyCondition(mask); break;
        default: set.ClearConditionBits(mask & (0 - mask)); set.AddConditionBits(mask & 0x1000); break;
        }
        set.Tick(0.05f);
    }
    set.GetEffectMatrix(32, "00000000.eff");
    set.RemoveEffectsByName(0);
    set.HasRunningEffects();
}

void FuzzModelPayloads(const uint8_t* data, size_t size)
{
    FuzzObjectInfoEntry(data, size);
    MapModelList models;
    DecodeMapModelList(data, size, &models);
    XAnimationKeyBlock keys;
    if (DecodeAnimationKeyBlock(data, size, &keys) == kXDataOk) {
        ChooseKeyPair(keys.rotation, 123.0f);
        ChooseKeyPair(keys.translation, 0.0f);
        ChooseKeyPair(keys.transform, 1e9f);
    }
    float m[16];
    DecodeFrameMatrix(data, size, m);
    DecodeObjectName(reinterpret_cast<const char*>(data), size);
    char field[24];
    CopyBoundedName(field, sizeof(field), reinterpret_cast<const char*>(data), size);
    MeshPayloadHasVertices(data, size);

    // The bytes as a mesh: the first byte picks the index size, the rest is split between
    // 32-byte vertices and indices, so faces name vertices out of range as often as not.
    if (size < 2)
        return;
    MeshView view;
    view.indices32 = (data[0] & 1) != 0;
    view.stride = 32;
    view.normalOffset = 12;
    const size_t half = (size - 1) / 2;
    view.vertices = data + 1;
    view.vertexCount = (uint32_t)(half / view.stride);
    view.indices = data + 1 + half;
    view.faceCount = (uint32_t)((size - 1 - half) / (view.indices32 ? 12 : 6));
    const float origin[3] = {0.5f, 10.0f, 0.5f};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    MeshRayHit hit;
    IntersectMeshRay(view, origin, down, &hit);
    float normal[3];
    if (hit.hit)
        FaceNormal(view, hit.face, nullptr, normal);
    std::vector<BoneInfluence> bones(1);
    for (uint32_t v = 0; v < view.vertexCount + 1 && v < 64; v += 3) {
        bones[0].vertices.push_back(v);
        bones[0].weights.push_back(0.5f);
    }
    uint32_t most = 0;
    MaxFaceInfluences(view, bones, &most);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<uint8_t> skinned((size_t)view.vertexCount * view.stride);
    SkinVertices(view, skinned.data(), bones, identity, 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapListRecord record;
    uint8_t kind = 0;
    FindMapListRecord(data, size, "3001", &record, &kind);

    // The first two bytes choose a small grid, so the terrain entry can decode fully.
    const int tx = size > 0 ? 1 + data[0] % 8 : 1;
    const int tz = size > 1 ? 1 + data[1] % 8 : 1;
    const uint8_t* rest = size > 2 ? data + 2 : data;
    const size_t restSize = size > 2 ? size - 2 : 0;

    // The terrain entry decoded both ways: copied out of the bytes, and in place inside a
    // kept buffer of exactly their size (as the terrain map keeps its archive entry), each
    // followed by the steps and queries the world runs on a loaded grid.
    auto walk = [&](TerrainData& terrain) {
        ApplyWaterCorrection(terrain, 10.0f);
        BuildWaterQuads(terrain, 10.0f, FixedRandom);
        for (float x = -50.0f; x < 40.0f * tx + 50.0f; x += 13.0f) {
            float height = 0.0f;
            WorldVec3 normal{};
            GroundOnGrid(terrain, x, 5.0f, x * 0.5f, &height, &normal);
            CameraGroundOnGrid(terrain, x, x * 0.7f);
            IsWaterTileAt(terrain, x, x);
        }
    };
    TerrainData copied;
    if (DecodeTerrainEntry(rest, restSize, tx, tz, &copied))
        walk(copied);
    std::shared_ptr<char[]> kept(new char[restSize]);
    if (restSize > 0)
        std::memcpy(kept.get(), rest, restSize);
    TerrainData inPlace;
    if (DecodeTerrainEntry(kept, restSize, tx, tz, &inPlace))
        walk(inPlace);
    std::vector<MapLightRecord> lights;
    DecodeLightEntry(rest, restSize, &lights);
    std::map<int, MapEffectPlacement> effects;
    DecodeEffectEntry(rest, restSize, tx, tz, &effects);
    std::vector<MapZoneRecord> zones;
    DecodeZoneEntry(rest, restSize, tx, tz, &zones);
    DecodeZoneEntry(rest, restSize, 0, 0, &zones);
    FuzzModelPayloads(data, size);
    FuzzEffects(data, size);
    return 0;
}
