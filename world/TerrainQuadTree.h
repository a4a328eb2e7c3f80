#pragma once
// The terrain mesh: a quadtree over the 256 x 256 tiles. The sixteen 64-tile squares at
// depth 2 own a texture ("map00".."map15"), a vertex buffer of 65 x 65 corners and an index
// buffer; every frame the tree is culled against the frustum and the view distance, and the
// 8-tile squares at depth 5 that remain write their triangles into their depth-2 owner.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdint>
#include <vector>

// A node of four children; the device steps and Cull pass on to the children.
class CQuadTreeNode {
public:
    CQuadTreeNode();
    virtual ~CQuadTreeNode();
    CQuadTreeNode(const CQuadTreeNode&) = delete;
    CQuadTreeNode& operator=(const CQuadTreeNode&) = delete;

    virtual int32_t InitDeviceObjects();
    virtual int32_t RestoreDeviceObjects();
    virtual int32_t InvalidateDeviceObjects();
    virtual int32_t DeleteDeviceObjects();
    virtual void Render();
    virtual void Cull();

    CQuadTreeNode* children[4] = {};
    CQuadTreeNode* parentNode = nullptr;
    float corner0[3] = {}, corner1[3] = {}, corner2[3] = {}, corner3[3] = {};
    int quadrant = -1;
};

class CTerrainQuadTree : public CQuadTreeNode {
public:
    explicit CTerrainQuadTree(int mapSize);
    CTerrainQuadTree(CTerrainQuadTree* parent, int quadrant, int originX, int originZ, int mapSize);
    ~CTerrainQuadTree() override;

    void Build();
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Cull() override;
    void ComputeBounds(float maxHeight, float minHeight);

    // The ground image name of a depth-2 square: "map" and 4 x (3 - originZ / 64) + originX / 64.
    static int GroundImageNumber(int originX, int originZ);

    CTerrainQuadTree* owner = nullptr;
    int depth = 0;
    int mapSize = 256;
    int16_t originX = 0, originZ = 0;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    int cellsPerSide = 0;
    int triangleCount = 0;
    uint16_t* writePosition = nullptr;
    // A depth-2 square's index list: built here each frame and handed to the device only
    // when it differs from what the index buffer already holds.
    std::vector<uint16_t> frameIndices;
    std::vector<uint16_t> uploadedIndices;
    size_t uploadedIndexCount = 0;
    bool uploadValid = false;
    float radius = 0.0f;
    int maxHeight = 0;

private:
    bool CentrePasses(const float* a, const float* b, bool withDistance) const;
    void CollectTiles();
};
