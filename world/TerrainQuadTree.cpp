/*
 * Keeps the ground mesh on the device and picks, frame by frame, which part of it is drawn. Build
 * makes the nodes, InitDeviceObjects loads the images, RestoreDeviceObjects copies corners from
 * the grid of g_pTerrainMap and makes the buffers, and ComputeBounds turns those corners into
 * culling radii, so it has to run after the restore. Cull then walks down from the root: a depth-2
 * square opens writePosition, the depth-5 squares under it append indices through their owner
 * pointer, and the square uploads the list if it changed. Render draws what the last Cull left in
 * triangleCount.
 */
#include "world/TerrainQuadTree.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/ViewFrustum.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The flags must match GroundVertex field for field, since the fixed pipeline reads position,
// normal and one texture pair in that order: 12 + 12 + 8 = 32 bytes.
constexpr DWORD kGroundFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct GroundVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(GroundVertex) == 32, "ground vertex size");

float Length3(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---- CQuadTreeNode ---------------------------------------------------------------------

CQuadTreeNode::CQuadTreeNode() = default;

// Children are owned: deleting a node deletes its whole subtree through the virtual destructors.
CQuadTreeNode::~CQuadTreeNode()
{
    for (CQuadTreeNode*& child : children) {
        delete child;
        child = nullptr;
    }
}

// The children's results are dropped and 0 is returned, so the caller of a node learns nothing
// here about its subtree.
int32_t CQuadTreeNode::InitDeviceObjects()
{
    for (CQuadTreeNode* child : children)
        if (child != nullptr)
            child->InitDeviceObjects();
    return 0;
}

int32_t CQuadTreeNode::RestoreDeviceObjects()
{
    for (CQuadTreeNode* child : children)
        if (child != nullptr)
            child->RestoreDeviceObjects();
    return 0;
}

int32_t CQuadTreeNode::InvalidateDeviceObjects()
{
    for (CQuadTreeNode* child : children)
        if (child != nullptr)
            child->InvalidateDeviceObjects();
    return 0;
}

// This step takes the tree down as well: afterwards the node is a leaf, and Build has to run again
// before the device steps find squares below it.
int32_t CQuadTreeNode::DeleteDeviceObjects()
{
    for (CQuadTreeNode*& child : children)
        if (child != nullptr) {
            child->DeleteDeviceObjects();
            delete child;
            child = nullptr;
        }
    return 0;
}

void CQuadTreeNode::Render()
{
    for (CQuadTreeNode* child : children)
        if (child != nullptr)
            child->Render();
}

void CQuadTreeNode::Cull()
{
    for (CQuadTreeNode* child : children)
        if (child != nullptr)
            child->Cull();
}

// ---- CTerrainQuadTree ------------------------------------------------------------------

CTerrainQuadTree::CTerrainQuadTree(int size) : owner(this), depth(0), mapSize(size), cellsPerSide(size)
{
}

CTerrainQuadTree::CTerrainQuadTree(CTerrainQuadTree* parent, int childQuadrant, int x, int z, int size)
    : depth(parent->depth + 1), mapSize(size), originX(int16_t(x)), originZ(int16_t(z))
{
    parentNode = parent;
    quadrant = childQuadrant;
    // Nodes down to depth 2 own themselves and deeper ones inherit the pointer, so from any depth
    // below 2 it leads straight to the square that has the buffers.
    owner = depth <= 2 ? this : parent->owner;
    // mapSize is the side of the whole map at every depth, not of the node: 256 >> 2 gives 64
    // tiles, 256 >> 5 gives 8.
    cellsPerSide = mapSize >> depth;
}

CTerrainQuadTree::~CTerrainQuadTree()
{
    if (texture != nullptr)
        texture->Release();
    if (vertexBuffer != nullptr)
        vertexBuffer->Release();
    if (indexBuffer != nullptr)
        indexBuffer->Release();
}

void CTerrainQuadTree::Build()
{
    if (depth >= 8)
        return;
    // The side of a child. For the root of a 256 map h is 128, and the children start at (128, 0),
    // (128, 128), (0, 0) and (0, 128) in quadrant order.
    const int h = mapSize >> (depth + 1);
    const int origins[4][2] = {{originX + h, originZ}, {originX + h, originZ + h}, {originX, originZ}, {originX, originZ + h}};
    for (int q = 0; q < 4; ++q) {
        CTerrainQuadTree* child = new CTerrainQuadTree(this, q, origins[q][0], origins[q][1], mapSize);
        children[q] = child;
        child->Build();
    }
}

int CTerrainQuadTree::GroundImageNumber(int x, int z)
{
    // Image rows run against z: the square at (64, 0) gets 4 * 3 + 1 = 13, the one at (0, 192)
    // gets 0.
    return 4 * (3 - z / 64) + x / 64;
}

int32_t CTerrainQuadTree::InitDeviceObjects()
{
    // Depth-2 squares do not pass the step on, as no deeper node loads an image.
    if (depth != 2)
        return CQuadTreeNode::InitDeviceObjects();
    CTerrainMap* terrain = g_pTerrainMap;
    if (terrain == nullptr || terrain->meshArchive == nullptr)
        return E_FAIL;
    char name[16];
    std::snprintf(name, sizeof name, "map%02d", GroundImageNumber(originX, originZ));
    CGameDataEntry* entry = terrain->meshArchive->Find(name);
    // A missing image is no error: texture stays null and the square is still drawn, with nothing
    // bound to stage 0.
    if (entry == nullptr)
        return 0;
    if (g_pD3DDevice == nullptr ||
        FAILED(D3DXCreateTextureFromFileInMemory(g_pD3DDevice, entry->data, entry->size, &texture)))
        return E_FAIL;
    return 0;
}

int32_t CTerrainQuadTree::RestoreDeviceObjects()
{
    CTerrainMap* terrain = g_pTerrainMap;
    if (terrain == nullptr)
        return E_FAIL;
    const TerrainData& grid = terrain->Grid();
    // Vertices lie in rows of mapSize + 1, x choosing the row: on a 256 map corner (2, 3) is entry
    // 2 * 257 + 3 = 517. The grid has to hold (mapSize + 1) squared entries, as nothing is checked
    // here.
    auto corner = [&](int i, int k) { return &grid.vertices[size_t(i) * size_t(mapSize + 1) + size_t(k)]; };
    if (depth >= 1) {
        const int n = cellsPerSide;
        // Corners 0 and 3 face each other across one diagonal, 1 and 2 across the other; Cull
        // relies on these pairs. The root skips the copy and keeps zero corners.
        std::memcpy(corner0, &corner(originX, originZ)->x, sizeof corner0);
        std::memcpy(corner1, &corner(originX + n, originZ)->x, sizeof corner1);
        std::memcpy(corner2, &corner(originX, originZ + n)->x, sizeof corner2);
        std::memcpy(corner3, &corner(originX + n, originZ + n)->x, sizeof corner3);
    }
    if (depth == 2 && g_pD3DDevice != nullptr) {
        const int n = cellsPerSide;
        if (vertexBuffer == nullptr &&
            FAILED(g_pD3DDevice->CreateVertexBuffer(UINT((n + 1) * (n + 1) * sizeof(GroundVertex)), D3DUSAGE_WRITEONLY,
                                                    kGroundFvf, D3DPOOL_MANAGED, &vertexBuffer, nullptr)))
            return E_FAIL;
        GroundVertex* v = nullptr;
        if (SUCCEEDED(vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) {
            for (int u = 0; u <= n; ++u)
                for (int i = 0; i <= n; ++i) {
                    // Both loops include n, so neighbouring squares hold their own copies of the
                    // shared edge. A depth-2 origin is a multiple of 64 on a 256 map, which makes
                    // u run from 0 to 1 while v runs from 1 to 0: i = 16 gives 1 - 0.25 = 0.75.
                    const TerrainVertex* c = corner(originX + u, originZ + i);
                    *v++ = GroundVertex{c->x, c->y, c->z, c->extra[0], c->extra[1], c->extra[2],
                                        float(originX % 64 + u) * 0.015625f, 1.0f - float(originZ % 64 + i) * 0.015625f};
                    maxHeight = std::max(maxHeight, int(c->y));
                }
            vertexBuffer->Unlock();
        }
        // Dynamic usage rules out the managed pool, so this buffer lives in the default pool and
        // must be released before a device reset, which InvalidateDeviceObjects does. It has room
        // for a full square: 64 * 64 * 6 = 24576 indices.
        if (indexBuffer == nullptr &&
            FAILED(g_pD3DDevice->CreateIndexBuffer(UINT(n * n * 6 * sizeof(uint16_t)), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                   D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indexBuffer, nullptr)))
            return E_FAIL;
    }
    return CQuadTreeNode::RestoreDeviceObjects();
}

int32_t CTerrainQuadTree::InvalidateDeviceObjects()
{
    if (depth == 2) {
        if (vertexBuffer != nullptr) {
            vertexBuffer->Release();
            vertexBuffer = nullptr;
        }
        if (indexBuffer != nullptr) {
            indexBuffer->Release();
            indexBuffer = nullptr;
        }
        // The new index buffer holds nothing until the next cull fills it.
        uploadValid = false;
        // With no triangles, a Render before the next cull returns before it binds the released
        // buffers.
        triangleCount = 0;
        return CQuadTreeNode::InvalidateDeviceObjects();
    }
    maxHeight = 0;
    return CQuadTreeNode::InvalidateDeviceObjects();
}

int32_t CTerrainQuadTree::DeleteDeviceObjects()
{
    if (depth == 2 && texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
    return CQuadTreeNode::DeleteDeviceObjects();
}

// The running extremes travel down and never back up: a node's height span covers its own corners
// and those of its ancestors, not those of its descendants. Nodes below depth 5 keep radius 0, and
// Cull does not test them.
void CTerrainQuadTree::ComputeBounds(float runningMax, float runningMin)
{
    for (const float* c : {corner0, corner1, corner2, corner3}) {
        runningMax = std::max(runningMax, c[1]);
        runningMin = std::min(runningMin, c[1]);
    }
    if (depth < 5)
        for (CQuadTreeNode* child : children)
            if (child != nullptr)
                static_cast<CTerrainQuadTree*>(child)->ComputeBounds(runningMax, runningMin);
    const float* cs[4] = {corner0, corner1, corner2, corner3};
    float longest = 0.0f;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            longest = std::max(longest, Length3(cs[a], cs[b]));
    // A flat 8-tile square with 40-unit tiles has a diagonal of about 452.5 and so a radius of
    // about 226.3; a height span larger than that takes over.
    radius = std::max(runningMax - runningMin, longest * 0.5f);
}

// Tests a sphere around the midpoint of a and b. Cull tries both diagonals and gives up when both
// fail, because on uneven ground the two midpoints differ in height. Without a frustum, or without
// a camera or scene, the test concerned is skipped and counts as passed.
bool CTerrainQuadTree::CentrePasses(const float* a, const float* b, bool withDistance) const
{
    const float c[3] = {(a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, (a[2] + b[2]) * 0.5f};
    if (g_pViewFrustum != nullptr && !g_pViewFrustum->CheckSphere(c[0], c[1], c[2], radius))
        return false;
    if (!withDistance || g_pGameCamera == nullptr || g_pScene == nullptr)
        return true;
    const D3DXVECTOR3& eye = g_pGameCamera->view.eye;
    const float e[3] = {eye.x, eye.y, eye.z};
    // Distance is measured to the near side of the sphere: a midpoint 1200 away with radius 300
    // passes a view distance of 1000, since 900 < 1000.
    return Length3(c, e) - radius < g_pScene->viewDistance;
}

void CTerrainQuadTree::Cull()
{
    if (depth <= 1) {
        CQuadTreeNode::Cull();
        return;
    }
    if (depth == 2) {
        // Cleared before the early returns, so a square out of view draws nothing. uploadValid is
        // left alone: the index buffer still holds its list, and a square that comes back with the
        // same one needs no upload.
        triangleCount = 0;
        writePosition = nullptr;
        if (!CentrePasses(corner0, corner3, true) && !CentrePasses(corner1, corner2, true))
            return;
        if (indexBuffer == nullptr)
            return;
        // The tiles of the frame go to a list of our own first: the index buffer is locked
        // only when the list changed (a lock stalls until the device has drawn what it has
        // queued). A busy buffer leaves the square undrawn this frame, with nothing written.
        frameIndices.resize(size_t(cellsPerSide) * size_t(cellsPerSide) * 6);
        // Taken after the resize, which may move the storage. The list has room for the worst
        // case: 64 squares of 8 x 8 tiles at 6 indices make 24576 entries.
        writePosition = frameIndices.data();
        CQuadTreeNode::Cull();
        writePosition = nullptr;
        const size_t count = size_t(triangleCount) * 3;
        // The count is compared first because it guarantees that uploadedIndices is long enough
        // for std::equal.
        if (uploadValid && count == uploadedIndexCount &&
            std::equal(frameIndices.begin(), frameIndices.begin() + std::ptrdiff_t(count), uploadedIndices.begin()))
            return;
        void* data = nullptr;
        if (FAILED(indexBuffer->Lock(0, 0, &data, D3DLOCK_DONOTWAIT | D3DLOCK_NO_DIRTY_UPDATE)) || data == nullptr) {
            triangleCount = 0;
            // Forgetting the last upload makes the next visible cull try the lock again even when
            // its list has not changed.
            uploadValid = false;
            return;
        }
        std::memcpy(data, frameIndices.data(), count * sizeof(uint16_t));
        indexBuffer->Unlock();
        uploadedIndices.assign(frameIndices.begin(), frameIndices.begin() + std::ptrdiff_t(count));
        uploadedIndexCount = count;
        uploadValid = true;
        return;
    }
    if (depth <= 4) {
        // Depths 3 and 4 test the frustum alone; distance is judged at depths 2 and 5.
        if (!CentrePasses(corner0, corner3, false) && !CentrePasses(corner1, corner2, false))
            return;
        CQuadTreeNode::Cull();
        return;
    }
    if (depth == 5) {
        if (!CentrePasses(corner0, corner3, true) && !CentrePasses(corner1, corner2, true))
            return;
        // The walk ends here: a square that passes contributes its 64 tiles as a whole.
        CollectTiles();
    }
}

void CTerrainQuadTree::CollectTiles()
{
    CTerrainQuadTree* target = owner;
    // writePosition is set only while the owner is gathering its list, so outside that time
    // nothing is written.
    if (target == nullptr || target->writePosition == nullptr)
        return;
    for (int row = 0; row < cellsPerSide; ++row)
        for (int column = 0; column < cellsPerSide; ++column) {
            const int a = originX % 64 + row, b = originZ % 64 + column;
            // The vertex number in the owner's 65 x 65 buffer: +1 steps along z, +65 along x, +66
            // along both. Tile (2, 3) gives f = 133 and the triangles 133, 134, 199 and 133, 199,
            // 198. The last tile reaches 4158 + 66 = 4224, which fits 16 bits.
            const uint16_t f = uint16_t(a * 65 + b);
            uint16_t* w = target->writePosition;
            w[0] = f;
            w[1] = uint16_t(f + 1);
            w[2] = uint16_t(f + 66);
            w[3] = f;
            w[4] = uint16_t(f + 66);
            w[5] = uint16_t(f + 65);
            target->writePosition += 6;
            // Has to advance together with writePosition, since Cull takes the length of the list
            // from triangleCount * 3.
            target->triangleCount += 2;
        }
}

void CTerrainQuadTree::Render()
{
    if (depth != 2) {
        CQuadTreeNode::Render();
        return;
    }
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetFVF(kGroundFvf);
    if (triangleCount == 0)
        return;
    device->SetTexture(0, texture);
    CTerrainMap* terrain = g_pTerrainMap;
    const float craftHeight = g_pPlayerShip != nullptr ? g_pPlayerShip->position[1] : 0.0f;
    // Detail is used while the craft is less than 600 units above the square's highest corner:
    // with maxHeight 150 that means below 750. Without a ship its height counts as 0.
    const bool detail = terrain != nullptr && terrain->detailTexture != nullptr && float(maxHeight) + 600.0f > craftHeight;
    if (detail) {
        D3DXMATRIX scale;
        // Stage 1 reuses the first coordinate pair scaled by five, so the detail repeats five
        // times across the square. Coordinates therefore exceed 1, which is why the stage needs
        // wrap addressing.
        D3DXMatrixScaling(&scale, 5.0f, 5.0f, 1.0f);
        device->SetTexture(1, terrain->detailTexture);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTransform(D3DTS_TEXTURE1, &scale);
        device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // A signed add yields detail + ground - 0.5: mid-grey detail leaves the ground colour as
        // it is, lighter and darker texels shift it.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(GroundVertex));
    device->SetIndices(indexBuffer);
    // The count stays: the next cull starts it afresh, and a render without a frame step in
    // between (the paused framework) draws the same ground again.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 65 * 65, 0, UINT(triangleCount));
    // Stage 1 is switched off with or without detail, so that later draws do not inherit the
    // second texture or its scaling.
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}
