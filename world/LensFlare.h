#pragma once
// The lens flare: five flare images from ".\Res-Tex\lens" and a unit quad, drawn additively
// as the ten elements the sun places on the line from the sun through the middle of the
// view.
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

class CSun;

class CLensFlare : public CNodeBase {
public:
    static constexpr int kTextures = 5;

    ~CLensFlare() override;

    // Loads the five images (the archive's first five entries in order; later entries are
    // ignored). E_FAIL when the archive cannot be opened.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Draws the sun's ten elements: additive, no depth test, no fog, lit by a material of
    // the sun's flare brightness.
    void RenderElements(const CSun* sun);

    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24, "flare vertex size");

    IDirect3DTexture9* textures[kTextures] = {};
    IDirect3DVertexBuffer9* quad = nullptr;
};
