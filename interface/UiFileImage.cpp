/*
 * Loads an image control's texture from a named file instead of from bytes in memory.
 */
#include "interface/UiFileImage.h"

#include <cstring>

CUiFileImage::CUiFileImage() = default;

int32_t CUiFileImage::SetFileName(const char* name, int length)
{
    size_t n = 0;
    const size_t limit = length > 0 ? static_cast<size_t>(length) : 0;
    while (name != nullptr && n < limit && n < sizeof fileName - 1 && name[n] != '\0')
        ++n;
    if (n > 0)
        std::memcpy(fileName, name, n);
    fileName[n] = '\0';
    // A live texture is kept, so a new name shows only after InvalidateDeviceObjects and another
    // restore.
    x = y = 0.0f;
    return 0;
}

int32_t CUiFileImage::RestoreDeviceObjects()
{
    if (texture != nullptr)
        return 0;
    TakeSprite();
    IDirect3DDevice9* device = UiDevice();
    // The file's dimensions go to imageInfo only; the inherited width, height and opaque are not
    // updated here.
    if (device != nullptr && fileName[0] != '\0' &&
        SUCCEEDED(D3DXCreateTextureFromFileExA(device, fileName, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               &imageInfo, nullptr, &texture)))
        return 0;
    texture = nullptr;
    DropOwnSprite();
    return E_FAIL;
}
