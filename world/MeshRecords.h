#pragma once
// The records of a loaded model: the model, its frame tree and the mesh parts of each
// frame, with the key arrays of the animation frames.
#include "world/MeshGeometry.h"
#include "world/XDataPayload.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstdint>
#include <vector>

struct MeshPart;

struct MeshFrame {
    MeshFrame();
    ~MeshFrame();  // deletes its parts, its keys, its first child and its next sibling
    MeshFrame(const MeshFrame&) = delete;
    MeshFrame& operator=(const MeshFrame&) = delete;

    // Depth first: this frame, then from its first child, then from its next sibling.
    // Frames without a name never match.
    MeshFrame* FindByName(const char* wanted);
    // Poses the target frame from the keys at `time` (key ticks).
    void Animate(float time);
    // Links a new child by the loader's rule: first child when there is none, otherwise
    // right after the first child (children loaded A, B, C end up A, C, B).
    void InsertChild(MeshFrame* child);

    MeshPart* firstPart = nullptr;
    D3DXMATRIX local;
    D3DXMATRIX translation;
    D3DXMATRIX rest;
    D3DXMATRIX combined;
    std::vector<TranslationKey> translationKeys;
    std::vector<RotationKey> rotationKeys;
    std::vector<ScalingKey> scalingKeys;
    std::vector<TransformKey> transformKeys;
    MeshFrame* nextAnimated = nullptr;
    MeshFrame* target = nullptr;
    MeshFrame* sibling = nullptr;
    MeshFrame* firstChild = nullptr;
    uint8_t animation = 0;
    char* name = nullptr;
};

struct MeshPart {
    MeshPart() = default;
    ~MeshPart();  // releases the meshes, textures and skin data, and frees the name
    MeshPart(const MeshPart&) = delete;
    MeshPart& operator=(const MeshPart&) = delete;

    ID3DXMesh* drawnMesh = nullptr;
    std::vector<D3DMATERIAL9> materials;
    std::vector<IDirect3DTexture9*> textures;
    uint32_t subsetCount = 0;
    uint32_t materialCount = 0;
    MeshPart* next = nullptr;
    float radius = 0.0f;
    D3DXVECTOR3 centre{0, 0, 0};
    char* name = nullptr;
    ID3DXMesh* loadedMesh = nullptr;
    ID3DXSkinInfo* skinInfo = nullptr;
    std::vector<D3DXATTRIBUTERANGE> attributes;
    std::vector<D3DXMATRIX*> boneMatrixPointers;
    std::vector<D3DXMATRIX> boneOffsets;
    std::vector<uint32_t> adjacency;
    uint32_t maxFaceInfluences = 0;
    // The influences of every bone, read once from the skin information for the
    // project's own skinning.
    std::vector<BoneInfluence> influences;
};

struct MeshModel {
    MeshModel() = default;
    ~MeshModel();  // deletes the frame tree
    MeshModel(const MeshModel&) = delete;
    MeshModel& operator=(const MeshModel&) = delete;

    MeshFrame* root = nullptr;
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = 1.0f;
    char* name = nullptr;
    MeshFrame* firstAnimated = nullptr;
    MeshModel* next = nullptr;
    float animationTime = 0.0f;
};

// A read view of a locked mesh's buffers with its own stride and index size.
MeshView MeshViewOf(ID3DXMesh* mesh, const void* vertices, const void* indices);
