/*
 * Supplies the frame clock, fills materials, finds media files and loads textures from them, and
 * turns a Windows cursor into a Direct3D one. The clock's state is kept for the whole process; the
 * other helpers keep nothing between calls. Textures are loaded through FindMediaFile, so its
 * search order decides which file is opened. A cursor passes through several steps: its bitmaps
 * are read bottom row first, turned top row first, merged into pixels with alpha, and handed to
 * the device on a temporary surface.
 */
#include "core/services/D3DUtil.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------
// Frame timer

namespace
{
struct TimerClock
{
    bool highResolution;
    // Ticks per second of the source that ReadClock uses. The two must agree: 1000 belongs to the
    // millisecond count of timeGetTime, the queried value to the performance counter.
    int64_t frequency;
    CAppTimerState state;
};

TimerClock MakeTimerClock()
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        return TimerClock{true, frequency.QuadPart, CAppTimerState(frequency.QuadPart)};
    return TimerClock{false, 1000, CAppTimerState(1000)};
}

// Decided once, on first use, and kept for the whole process.
TimerClock& Clock()
{
    static TimerClock clock = MakeTimerClock();
    // Handed out by reference so that successive AppTimer calls work on the same state object
    // instead of a copy.
    return clock;
}

int64_t ReadClock(const TimerClock& clock)
{
    if (clock.highResolution)
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    return static_cast<int64_t>(timeGetTime());
}
}  // namespace

double AppTimer(int command)
{
    TimerClock& clock = Clock();
    // The clock is read before the command is looked at, so even an unknown command costs one
    // reading.
    return clock.state.Command(command, ReadClock(clock));
}

// ---------------------------------------------------------------------------------------
// Materials and media files

void InitMaterial(D3DMATERIAL9& material, float r, float g, float b, float a)
{
    // Clearing first leaves the specular and emissive colours and the power at zero; only diffuse
    // and ambient are set below.
    std::memset(&material, 0, sizeof material);
    material.Diffuse.r = material.Ambient.r = r;
    material.Diffuse.g = material.Ambient.g = g;
    material.Diffuse.b = material.Ambient.b = b;
    material.Diffuse.a = material.Ambient.a = a;
}

namespace
{
// Tests by really opening the file, so a missing file, a folder and a file that another process
// holds open for writing all count as not readable.
bool CanOpenForReading(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Copies as much of the text as fits and always ends it with a zero. outLength must be at least 1,
// or the room computed below wraps to a huge value. With outLength 8 and ten characters, seven are
// copied and the zero goes to out[7].
void CopyCut(char* out, int outLength, const char* text)
{
    const size_t room = static_cast<size_t>(outLength) - 1;
    const size_t length = std::min(std::strlen(text), room);
    std::memcpy(out, text, length);
    out[length] = '\0';
}
}  // namespace

// Media is looked up only in the client's own working folder; folders named by other
// programs' registry entries are never searched, so no outside setting can make the
// client load its textures from elsewhere.
HRESULT FindMediaFile(char* path, int pathLength, const char* name)
{
    if (path == nullptr || name == nullptr || pathLength < 1)
        return E_INVALIDARG;

    char fullPath[MAX_PATH];
    char* filePart = nullptr;
    const DWORD fullLength = GetFullPathNameA(name, MAX_PATH, fullPath, &filePart);
    // GetFullPathNameA returns the length without the closing zero when the path fits, and the
    // size it needs when it does not. Equality with pathLength is refused too, because a path of
    // 20 characters needs 21 bytes. On this failure the caller's buffer is left alone.
    if (fullLength == 0 || fullLength >= MAX_PATH || fullLength >= static_cast<DWORD>(pathLength))
        return E_FAIL;

    char bareName[MAX_PATH] = "";
    // filePart points into fullPath and is null when the name ends in a backslash. bareName then
    // stays empty and the second attempt is skipped.
    if (filePart != nullptr)
        CopyCut(bareName, MAX_PATH, filePart);

    if (CanOpenForReading(fullPath))
    {
        CopyCut(path, pathLength, fullPath);
        return S_OK;
    }
    // A name without a folder is resolved against the current directory, so "a\b.bmp" is tried
    // here as "b.bmp".
    if (bareName[0] != '\0' && CanOpenForReading(bareName))
    {
        CopyCut(path, pathLength, bareName);
        return S_OK;
    }
    CopyCut(path, pathLength, name);
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

void CreateTextureFromMediaFile(IDirect3DDevice9* device, const char* name,
                                IDirect3DTexture9** texture, D3DFORMAT format)
{
    char path[MAX_PATH];
    // A null name is caught inside FindMediaFile. Failures are not reported, so the caller can
    // only notice them by the unchanged texture pointer.
    if (device == nullptr || texture == nullptr || FAILED(FindMediaFile(path, MAX_PATH, name)))
        return;
    // Loading into a local keeps the caller's pointer intact on failure. On success the pointer is
    // overwritten without releasing what it held, and the caller owns the new reference.
    IDirect3DTexture9* created = nullptr;
    const DWORD filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;
    if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT,
                                               D3DX_DEFAULT, 0, format, D3DPOOL_MANAGED,
                                               filter, filter, 0, nullptr, nullptr,
                                               &created)))
        *texture = created;
}

// ---------------------------------------------------------------------------------------
// Device cursor

void BuildDeviceCursorPixels(const DWORD* andMask, const DWORD* image, UINT width,
                             UINT height, BOOL mark, DWORD* out)
{
    // A five-row, twelve-column pattern; bit 15 is the leftmost column.
    static const WORD kMark[5] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
    for (UINT y = 0; y < height; ++y)
    {
        for (UINT x = 0; x < width; ++x)
        {
            const UINT i = y * width + x;
            // An AND pixel of 0 with image 0x00FF0000 gives the opaque red 0xFFFF0000. A pixel
            // whose mask is set becomes 0 whatever its image says, so screen-inverting pixels of a
            // monochrome cursor turn transparent.
            out[i] = andMask[i] != 0 ? 0 : (0xFF000000u | image[i]);
            // Column 0 tests bit 0x8000 and column 11 bit 0x0010. The grey is combined by OR with
            // its own alpha, so the pattern shows over transparent pixels too.
            if (mark && x < 12 && y < 5 && (kMark[y] & (1u << (15 - x))) != 0)
                out[i] |= 0xFF808080u;
        }
    }
}

namespace
{
// Reads a bitmap as 32-bit pixels, bottom row first (a bottom-up DIB).
bool ReadBitmapPixels(HDC dc, HBITMAP bitmap, UINT width, UINT height, std::vector<DWORD>* out)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A positive height asks GetDIBits for bottom-up rows, which the flipping in
    // CopyCursorToDevice relies on.
    info.bmiHeader.biHeight = static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so width x height DWORDs hold the whole bitmap. One-bit
    // masks are widened as well: a set bit arrives as a nonzero pixel.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    out->assign(static_cast<size_t>(width) * height, 0);
    return GetDIBits(dc, bitmap, 0, height, out->data(), &info, DIB_RGB_COLORS) != 0;
}

HRESULT CopyCursorToDevice(IDirect3DDevice9* device, const ICONINFO& iconInfo, HDC dc, BOOL mark)
{
    BITMAP maskInfo;
    if (GetObject(iconInfo.hbmMask, sizeof maskInfo, &maskInfo) == 0)
        return E_FAIL;
    // A cursor without a colour bitmap is monochrome: its mask holds the AND mask on top
    // and the XOR image below, so the image is half the mask's height.
    const bool monochrome = iconInfo.hbmColor == nullptr;
    const UINT width = static_cast<UINT>(maskInfo.bmWidth);
    const UINT maskHeight = static_cast<UINT>(maskInfo.bmHeight);
    // A monochrome mask of 32 x 64 thus describes a 32 x 32 cursor.
    const UINT height = monochrome ? maskHeight / 2 : maskHeight;
    if (width == 0 || height == 0)
        return E_FAIL;

    std::vector<DWORD> mask;
    std::vector<DWORD> color;
    if (!ReadBitmapPixels(dc, iconInfo.hbmMask, width, maskHeight, &mask))
        return E_FAIL;
    if (!monochrome && !ReadBitmapPixels(dc, iconInfo.hbmColor, width, height, &color))
        return E_FAIL;

    // Turn the bottom-up rows into top-row-first AND mask and image.
    std::vector<DWORD> andRows(static_cast<size_t>(width) * height);
    std::vector<DWORD> imageRows(andRows.size());
    for (UINT y = 0; y < height; ++y)
    {
        for (UINT x = 0; x < width; ++x)
        {
            const size_t i = static_cast<size_t>(y) * width + x;
            // For a 32 x 64 monochrome mask, output row 0 takes its AND pixels from stored row 63
            // and its image from stored row 31; output row 31 takes rows 32 and 0. With a colour
            // bitmap maskHeight equals height, so both come from the same row number.
            andRows[i] = mask[static_cast<size_t>(maskHeight - 1 - y) * width + x];
            imageRows[i] = monochrome ? mask[static_cast<size_t>(height - 1 - y) * width + x]
                                      : color[static_cast<size_t>(height - 1 - y) * width + x];
        }
    }
    std::vector<DWORD> pixels(andRows.size());
    BuildDeviceCursorPixels(andRows.data(), imageRows.data(), width, height, mark, pixels.data());

    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_SCRATCH, &surface, nullptr);
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked;
    hr = surface->LockRect(&locked, nullptr, 0);
    if (SUCCEEDED(hr))
    {
        // Rows are copied one at a time because the surface's Pitch may be larger than width x 4
        // bytes.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        &pixels[static_cast<size_t>(y) * width], width * sizeof(DWORD));
        surface->UnlockRect();
        hr = device->SetCursorProperties(iconInfo.xHotspot, iconInfo.yHotspot, surface);
    }
    // Reached whether or not the lock succeeded, so the surface is released on both paths while hr
    // keeps the result.
    surface->Release();
    return hr;
}
}  // namespace

HRESULT SetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor, BOOL mark)
{
    if (device == nullptr)
        return E_INVALIDARG;
    ICONINFO iconInfo;
    // GetIconInfo creates copies of the mask and colour bitmaps that belong to the caller, so
    // every path after this point has to reach the DeleteObject calls below.
    if (cursor == nullptr || !GetIconInfo(cursor, &iconInfo))
        return E_FAIL;
    // Remains the result when no device context can be created.
    HRESULT hr = E_FAIL;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc != nullptr)
    {
        hr = CopyCursorToDevice(device, iconInfo, dc, mark);
        DeleteDC(dc);
    }
    if (iconInfo.hbmMask != nullptr)
        DeleteObject(iconInfo.hbmMask);
    if (iconInfo.hbmColor != nullptr)
        DeleteObject(iconInfo.hbmColor);
    return hr;
}
