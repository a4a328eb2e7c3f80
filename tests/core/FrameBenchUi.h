#pragma once
// What the frame benchmark's interface scenarios draw with: the UI context over the
// sample folder on the bench's device, the status bar's fixed values, the HUD shell every
// scenario measures its layer against, and the item store of the inventory scenarios.
#include "core/services/WindowsHeaders.h"
#include "core/services/TextTexture.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "interface/HudImageCanvas.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "tests/core/BenchItemStore.h"
#include "tests/core/FrameBenchMeasure.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <string>

class CInventoryWindow;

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

// One frame on the bench's device: cleared, drawn, presented.
template <class Draw>
void DrawFrame(IDirect3DDevice9* device, Draw&& draw) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    draw();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The item icons as the client draws them: the icon cache over Res-Tex\item.tex, through
// the HUD's canvas (bound before the shell starts: the interface makes the cache then).
void BindBenchItemIcons(CMainInterface& main);
// The picture numbers of the sample icons, so that items show icons of their own rather
// than all the same fallback icon.
std::vector<uint32_t> BenchIconPictures();

// The HUD shell of the field layout: the main interface over the interface archive of the
// sample folder, its status bar on the fixed values above. A scenario binds what its
// layer needs of the main interface's host, starts the shell, then measures its frames
// with the layer against frames of the shell alone. Its device objects go with it.
class HudShell {
public:
    explicit HudShell(UiBenchContext& ui) : device_(ui.device) {
        main.host.elapsed = [&ui] { return ui.frameTime; };
    }
    HudShell(const HudShell&) = delete;
    HudShell& operator=(const HudShell&) = delete;
    ~HudShell() {
        if (started_) main.DeleteDeviceObjects();
    }

    // Builds the interface; false (said on stderr) when the archive, or a window `needs`
    // looks for, is missing.
    template <class Needs>
    bool Start(const char* folder, Needs&& needs) {
        main.InitDeviceObjects();
        if (!main.canvas || !needs(main)) {
            std::fprintf(stderr, "no Res-Tex\\interface.tex (or a window of the scenario) in %s\n", folder);
            return false;
        }
        main.RestoreDeviceObjects();
        started_ = true;
        bar = main.statusBar.get();
        BindBenchStatusBar(*bar, speed);
        return true;
    }
    bool Start(const char* folder) {
        return Start(folder, [](const CMainInterface&) { return true; });
    }

    // The bar and the interface ticked (the speed as the scenario left it).
    void Tick() {
        bar->Tick();
        main.Tick();
    }
    // A tick with the speed ramping from 0 to 400 and over again, one step a frame.
    void Step() {
        speed = speed < 400.0f ? speed + 1.0f : 0.0f;
        Tick();
    }
    // The bar and the interface drawn, then `over`, in one frame.
    template <class Over>
    void Draw(Over&& over) {
        DrawFrame(device_, [&] {
            bar->Render();
            main.Render();
            over();
        });
    }
    // A stepped frame of the shell with `over` drawn on it.
    template <class Over>
    void Frame(Over&& over) {
        Step();
        Draw(over);
    }

    CMainInterface main;
    CStatusBar* bar = nullptr;
    float speed = 0.0f;

private:
    IDirect3DDevice9* device_;
    bool started_ = false;
};

// The items of the inventory scenarios: a game-info cache of the bench's own and an item
// store the client's store pointer names while they live (members in building order).
struct BenchItems {
    BenchItems() { g_pItemStore = &store; }
    ~BenchItems() { g_pItemStore = nullptr; }
    BenchItems(const BenchItems&) = delete;
    BenchItems& operator=(const BenchItems&) = delete;

    // `count` held items, their kinds 0 to 19 in turn, numbered from 7600000 and named
    // "Sample Item <n>", at the grid's first positions; `flags` are set in each record's
    // short-answer word (0x2000: may be sold in a private shop). Given `pictures`, the
    // records take their icon numbers from it in turn.
    void Fill(int count, uint32_t flags, const std::vector<uint32_t>& pictures = {});
    // The record lookup the main interface and the inventory window are given.
    auto Lookup() {
        return [this](uint32_t number) { return cache.GetItemInfo(number); };
    }
    void BindInventory(CInventoryWindow& window);

    CNoInfoLock lock;
    CQuietInfoCacheHost host;
    CInfoCache cache{lock, InfoRequestQueues(), host};
    CBenchItemStore bench;
    CItemStore& store = bench.Store();
};

}  // namespace framebench
