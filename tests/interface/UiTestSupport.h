// Support of the interface tests under Wine: a window with a windowed Direct3D device
// bound to the interface's context, frames captured from the back buffer, the sample
// resource set written by the data builder, and pixel comparisons.
#pragma once

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include "core/services/GameRules.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;

class UiTestDevice
{
public:
    static constexpr UINT kWidth = 800;
    static constexpr UINT kHeight = 600;

    // Creates the window and device and binds g_uiContext to them (with a shared sprite
    // when `withSharedSprite`).
    bool Create(bool withSharedSprite = true);
    void Destroy();
    // Lost-device reset: releases the shared sprite, resets the device, makes a new one.
    bool Reset();

    // Clears to 0x00RRGGBB, runs `draw` inside a scene and returns the back buffer as
    // 0x00RRGGBB pixels, row by row.
    std::vector<uint32_t> Frame(uint32_t clearColour, const std::function<void()>& draw);
    std::vector<uint32_t> Capture();

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    D3DSURFACE_DESC backBuffer{};
    float frameTime = 0.0f;
    MouseMirrorContext mirror{};
    bool withSprite = true;
    HDC memoryDC = nullptr;   // the text objects' rasterising context
};

// The pixel at (x, y) of a captured frame.
inline uint32_t PixelAt(const std::vector<uint32_t>& frame, int x, int y)
{
    return frame[static_cast<size_t>(y) * UiTestDevice::kWidth + x];
}

// The colour a texel (ARGB) gives over an opaque background (0x00RRGGBB) with alpha
// blending and a modulating colour (ARGB).
uint32_t Blend(uint32_t texel, uint32_t background, uint32_t modulate = 0xFFFFFFFF);

// Largest channel difference of two 0x00RRGGBB colours.
int ChannelDistance(uint32_t a, uint32_t b);

// The pixels of the box [x0, x1) x [y0, y1) of a frame within `tolerance` of `colour` in
// every channel; the part of the box outside the frame counts none.
int CountPixelsNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour,
                    int tolerance);

// Light text pixels (within 0x20 of `textColour` in every channel) in the box [x0, x1) x
// [y0, y1) of a frame, and how many of them touch a dark pixel (every channel below 0x30):
// a text reads over any picture only when a dark rim separates it from it.
struct TextContrast {
    int lit = 0;
    int rimmed = 0;
};
TextContrast MeasureTextContrast(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1,
                                 uint32_t textColour);

// The sample resource set written by the data builder of the native tree (once per test
// program); its folder, with Res-Tex inside. Empty when it could not be written.
const std::string& SampleFolder();

// A DDS entry's pixels; false when the bytes are no DDS of the painter's kind.
bool EntryPixels(CGameData& archive, const char* name, int* width, int* height, std::vector<uint32_t>* pixels);

// A fresh folder of the test's own (Windows path).
std::string TestFolder(const char* prefix);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
