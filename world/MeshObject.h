#pragma once
// CMeshObject: the node through which every three-dimensional model is shown. It loads one
// model (a `.x` stream, the first entry of an opened archive, with the archive's other
// entries as its textures), keeps earlier models in a list, animates them from their key
// frames, draws them with their materials and the project's own software skinning, and
// answers ray and screen picks with the project's own ray-mesh intersection.
#include "world/MeshRecords.h"
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include <cstdint>

class CGameData;
class CGameDataEntry;
struct ID3DXFileData;

// The result of a pick.
struct RayHit {
    int32_t index = -1;
    float distance = 10000.0f;
    D3DXVECTOR3 normal{0, 0, 0};
    D3DXVECTOR3 point{0, 0, 0};
};

class CMeshObject : public CNodeBase {
public:
    CMeshObject();
    explicit CMeshObject(uint8_t kind);
    ~CMeshObject() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    virtual void RenderModel(int32_t secondStageFlag, int mode);
    virtual void SetAnimationTime(float seconds);

    // 0 or a negative HRESULT; on failure the earlier model stays selected.
    int32_t LoadFromArchive(CGameData* archive);
    IDirect3DTexture9* SwapTexture(IDirect3DTexture9* texture, uint32_t index);
    void DeleteSelectedModel();
    void SetProjection();

    RayHit IntersectRay(D3DXMATRIX pickMatrix, float x, float y, float z, float radius, int updateFrames,
                        int wantNormal);
    RayHit PickAtScreen(float x, float y, int updateFrames);

    MeshModel* selectedModel = nullptr;
    MeshFrame* selectedFrame = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DXMATRIX* boneMatrices = nullptr;
    uint32_t largestBoneCount = 0;
    uint32_t skinningMethod = 2;
    D3DXMATRIX worldMatrix;
    CGameDataEntry* entryCopies = nullptr;
    uint32_t entryCopyCount = 0;
    float modelRadius = 0.0f;
    D3DXVECTOR3 modelCentre{0, 0, 0};
    uint8_t defaultTextureIndex = 0;
    CGameData* archive = nullptr;
    MeshPart* rootPart = nullptr;
    MeshModel* modelList = nullptr;
    IDirect3DTexture9** textures = nullptr;
    D3DMATERIAL9 material;
    uint8_t kind = 0;
    uint8_t textureCount = 0;
    int32_t secondStageFlag = 0;
    IDirect3DTexture9* overrideTexture = nullptr;
    uint32_t lastHitFace = 0;
    float lastHitU = 0.0f;
    float lastHitV = 0.0f;
    float lastHitDistance = 0.0f;
    uint32_t variantIndex = 0;

private:
    int32_t LoadDataObject(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent);
    int32_t CreateMeshPart(ID3DXFileData* object, DWORD options, MeshFrame* parent);
    int32_t PrepareSkinnedCopy(MeshPart* part);
    int32_t LoadAnimationGroup(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent);
    int32_t LoadAnimationTrack(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent);
    int32_t LinkBoneMatrices(MeshFrame* frame, MeshModel* model);
    int32_t ComputeBounds(MeshModel* model);
    void FreeEntryCopies();
    void ReleaseSkinnedCopies(MeshFrame* frame);
    int32_t MakeTextures(CGameData* source, uint32_t entries);

    bool ChildVisible(const MeshFrame* child) const;
    void CombineFrameMatrices(MeshFrame* frame, const D3DXMATRIX& parent);
    void CombineFrameMatricesNear(MeshFrame* frame, const D3DXMATRIX& parent, const D3DXVECTOR3& point,
                                  float radius);
    int32_t RenderFrameTree(MeshFrame* frame, int mode);
    int32_t RenderMeshPart(MeshPart* part, int mode);
    int32_t SkinPart(MeshPart* part);
    RayHit IntersectFrame(MeshFrame* frame, const D3DXMATRIX& pick, const D3DXVECTOR3& point, float radius,
                          int wantNormal);
    RayHit IntersectMeshPart(MeshPart* part, const D3DXMATRIX& pick, int wantNormal);
    RayHit PickFrameAtScreen(MeshFrame* frame, float x, float y);
    RayHit PickMeshPartAtScreen(MeshPart* part, float x, float y);
    bool FaceNormalOf(ID3DXMesh* mesh, uint32_t face, const D3DXMATRIX& world, D3DXVECTOR3* out);
    bool IntersectMesh(ID3DXMesh* mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, MeshRayHit* hit);
};
