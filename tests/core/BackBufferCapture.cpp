/*
 * Reads a Direct3D 9 back buffer by copying it to a surface in system memory, which the CPU can
 * lock, and then row by row into a vector. The BMP is saved from the back buffer itself, so it
 * does not depend on that copy. When a step of the copy fails, the vector stays empty.
 */
#include "tests/core/BackBufferCapture.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

std::vector<uint32_t> CaptureBackBuffer(IDirect3DDevice9* device, const std::string& bmpPath, int width, int height)
{
    std::vector<uint32_t> pixels;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return pixels;
    D3DXSaveSurfaceToFileA(bmpPath.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    // GetRenderTargetData needs a system-memory target of the same size and format as its source,
    // so width and height must be those of the back buffer, and its format X8R8G8B8.
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            pixels.resize(size_t(width) * height);
            for (int y = 0; y < height; ++y) {
                // Pitch is in bytes and may be larger than width * 4, so the row is found by byte
                // offset before the cast.
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
                // The mask drops the unused top byte, whose content is undefined in this format.
                for (int x = 0; x < width; ++x)
                    pixels[size_t(y) * width + x] = row[x] & 0xFFFFFF;
            }
            copy->UnlockRect();
        }
    }
    // GetBackBuffer added a reference, so the back buffer is released on every path from here, the
    // copy only if it was created.
    if (copy != nullptr)
        copy->Release();
    back->Release();
    return pixels;
}
