#pragma once
// The image control: one picture made from the bytes of an image file at every device
// restore. Holds what the terrain's mini-map pictures use; drawing comes with the
// interface framework.
#include "world/NodeBase.h"

#include <d3d9.h>

#include <cstdint>

class CUiImage : public CNodeBase
{
public:
    CUiImage();
    ~CUiImage() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Keeps the bytes (borrowed) and size.
    virtual int32_t SetData(const void* data, uint32_t size);

    IDirect3DTexture9* texture = nullptr;
    const void* data = nullptr;
    uint32_t dataSize = 0;
    int32_t width = 0, height = 0;
};
