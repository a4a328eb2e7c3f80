#pragma once
// The units' ground quads: every unit keeps a four-vertex buffer whose corners its terrain
// probe writes each frame (the ground shadow); the mesh caches draw it with the last
// texture of the unit's model. The cache classes declare the draws; this header holds
// the vertex layout, the record a draw takes and the buffer helpers.
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct UnitQuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(UnitQuadVertex) == 24, "a quad vertex is 24 bytes");
static_assert(offsetof(UnitQuadVertex, colour) == 12, "the colour follows the position");
static_assert(offsetof(UnitQuadVertex, u) == 16, "the texture pair follows the colour");

constexpr DWORD kUnitQuadFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;   // 0x142
static_assert(kUnitQuadFvf == 0x142, "position, diffuse colour, one texture pair");

// What a quad draw takes of the unit: the cache does not know the unit classes.
struct UnitQuadRecord {
    int32_t modelNumber = 0;                  // craft, avatar or monster model; 0 or less: none
    int32_t onGround = 0;                     // the unit's ground flag (its probe found ground)
    int32_t state = 0;                        // movement state: 7 and 8 draw no quad
    IDirect3DVertexBuffer9* quad = nullptr;   // the unit's four-vertex buffer
};

// A managed 96-byte buffer of four quad vertices: positions 0, colours white, texture
// pairs (0,1), (0,0), (1,1), (1,0) in vertex order. Null on failure.
IDirect3DVertexBuffer9* CreateUnitQuadBuffer(IDirect3DDevice9* device);

// Writes four corners into the positions of the buffer's vertices 0..3 (colours and
// texture pairs stay). False when the buffer is null or cannot be locked.
bool WriteUnitQuadCorners(IDirect3DVertexBuffer9* quad, const float corners[4][3]);

// A unit's ground quad on the device: a child node of its unit, so the unit's device
// steps reach it. RestoreDeviceObjects makes the buffer on the running device (a failure
// is the application's fatal resource error 5), InvalidateDeviceObjects gives it back; the
// unit's tick writes the corners and the unit's draw hands the buffer to the mesh cache.
// It draws nothing in the node walk.
class CUnitShadowQuad : public CNodeBase {
public:
    explicit CUnitShadowQuad(CNodeBase* owner) : CNodeBase(owner) {}
    ~CUnitShadowQuad() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override {}

    // The corners into the buffer's positions (strip order); false without a buffer.
    bool WriteCorners(const float corners[4][3]);
    // The buffer while it belongs to the running device, else null.
    IDirect3DVertexBuffer9* Buffer() const;

private:
    void Release();

    IDirect3DVertexBuffer9* buffer_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;   // the device the buffer was made on
};
