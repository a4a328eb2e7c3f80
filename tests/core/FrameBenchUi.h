#pragma once
// What the frame benchmark's interface scenarios draw with: the UI context over the
// sample folder on the bench's device, and the status bar's fixed values.
#include "core/WindowsHeaders.h"
#include "core/TextTexture.h"
#include "interface/HudImageCanvas.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "tests/core/FrameBenchMeasure.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <cstdio>
#include <string>

namespace framebench {

// What the interface pieces draw with, over the sample folder on the bench's device: the
// shared sprite, an 800 x 600 back buffer description, a 60 Hz frame time, the text
// objects' memory DC and the HUD's Direct3D canvas. Undone when it goes.
struct UiBenchContext {
    ID3DXSprite* sprite = nullptr;
    D3DSURFACE_DESC backBuffer{};
    float frameTime = 1.0f / 60.0f;
    HWND mainWindow = nullptr;
    IDirect3DDevice9* device = nullptr;
    HDC memoryDC = nullptr;

    bool Open(IDirect3DDevice9* benchDevice, HWND window, const char* folder) {
        if (!SetCurrentDirectoryA(folder)) {
            std::fprintf(stderr, "no sample folder %s\n", folder);
            return false;
        }
        device = benchDevice;
        if (FAILED(D3DXCreateSprite(device, &sprite))) return false;
        backBuffer.Width = kWidth;
        backBuffer.Height = kHeight;
        mainWindow = window;
        g_uiContext.device = &device;
        g_uiContext.sharedSprite = &sprite;
        g_uiContext.backBuffer = &backBuffer;
        g_uiContext.mainWindow = &mainWindow;
        g_uiContext.fontFace = "Tahoma";
        g_uiContext.frameTime = &frameTime;
        memoryDC = CreateCompatibleDC(nullptr);
        CTextTexture::SetMemoryDC(memoryDC);
        g_hudCanvasFactory = CHudImageCanvas::Make;
        return true;
    }
    ~UiBenchContext() {
        g_hudCanvasFactory = nullptr;
        if (sprite != nullptr) sprite->Release();
        if (memoryDC != nullptr) DeleteDC(memoryDC);
    }
};

// The status bar's values in the HUD benchmarks: a fixed map, channel, level and position,
// and the speed each frame sets.
inline void BindBenchStatusBar(CStatusBar& bar, const float& speed) {
    bar.host.speed = [&speed] { return speed; };
    bar.host.mapName = [] { return std::string("Port Aster"); };
    bar.host.channel = [] { return 1; };
    bar.host.pkMap = [] { return 1; };
    bar.host.level = [] { return 12; };
    bar.host.position = [](float* x, float* z, float* h) { *x = 3000.0f; *z = 3200.0f; *h = 450.0f; };
}

}  // namespace framebench
