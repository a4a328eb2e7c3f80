/*
 * Turns a brigade mark's bytes into an image control, once D3DX has confirmed that they hold a 24
 * x 12 picture.
 */
#include "interface/GuildMarkPicture.h"

CGuildMarkPicture::CGuildMarkPicture(const uint8_t* bytes, size_t size)
{
    image.SetData(bytes, static_cast<uint32_t>(size));
}

CGuildMarkImage* CreateGuildMarkPicture(const uint8_t* bytes, size_t size)
{
    D3DXIMAGE_INFO info{};
    if (bytes == nullptr || size == 0 || size > 0xFFFFFFFFu ||
        FAILED(D3DXGetImageInfoFromFileInMemory(bytes, static_cast<UINT>(size), &info)) ||
        info.Width != CGuildMarkPicture::kWidth || info.Height != CGuildMarkPicture::kHeight)
        return nullptr;
    // Not kept here: releasing it falls to the receiver.
    return new CGuildMarkPicture(bytes, size);
}
