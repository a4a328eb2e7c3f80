#include "interface/UiImage.h"

#include "core/GameApp.h"

#include <d3dx9.h>

CUiImage::CUiImage() = default;

CUiImage::~CUiImage()
{
    if (texture != nullptr)
        texture->Release();
}

int32_t CUiImage::SetData(const void* bytes, uint32_t size)
{
    data = bytes;
    dataSize = size;
    return 0;
}

int32_t CUiImage::RestoreDeviceObjects()
{
    if (texture != nullptr)
        return 0;
    if (data == nullptr || g_pD3DDevice == nullptr)
        return E_FAIL;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(g_pD3DDevice, data, dataSize, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                   D3DX_FILTER_NONE, 0, &info, nullptr, &texture)))
        return E_FAIL;
    width = int32_t(info.Width);
    height = int32_t(info.Height);
    return 0;
}

int32_t CUiImage::InvalidateDeviceObjects()
{
    return 0;
}

int32_t CUiImage::DeleteDeviceObjects()
{
    if (texture != nullptr) {
        texture->Release();
        texture = nullptr;
    }
    return 0;
}
