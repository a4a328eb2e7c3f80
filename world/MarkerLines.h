#pragma once
// The marker lines: a short vertical streak, bright at its foot and fading upwards, drawn
// at every child of the scene's particle root (weather drops and other short-lived
// markers) with that child's world matrix.
#include "world/Hook.h"
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9math.h>

class CMarkerLines : public CNodeBase {
public:
    ~CMarkerLines() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    void Render() override;

    // The world matrix of a particle-root child, or null when it has none; bound by the
    // owner of the particle kinds.
    static CHook<const D3DXMATRIX*(CNodeBase* child)> worldMatrixOf;

    // Two vertices of position and colour: the top (0, 35, 0) and the foot (0, 0, 0).
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    static_assert(sizeof(Vertex) == 16, "marker vertex size");
    static constexpr uint32_t kTopColour = 0x00999999;
    static constexpr uint32_t kFootColour = 0x99BBBBFF;

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
};
