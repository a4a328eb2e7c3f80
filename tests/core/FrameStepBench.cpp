// Benchmark (not a test): CPU time per frame of the application's frame step and render
// of an empty open-field world, next to the same device presenting empty frames (the
// platform's floor), reported as a ratio. Run under Wine with the test display:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe [frames]
// and for the sample world against the empty world of one application:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 300 SAMPLE-FOLDER CLIENT-EXE
// and for the in-game HUD (field layout, menu, about 20 texts) against empty frames:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 hud SAMPLE-FOLDER
#include <windows.h>
#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameApp.h"
#include "core/GameRules.h"
#include "core/TextTexture.h"
#include "interface/HudImageCanvas.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;

double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    auto seconds = [](const FILETIME& t) {
        ULARGE_INTEGER value;
        value.LowPart = t.dwLowDateTime;
        value.HighPart = t.dwHighDateTime;
        return double(value.QuadPart) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct Measure {
    double cpu = 0.0;
    double wall = 0.0;
};

template <typename Frame>
Measure Run(int frames, Frame frame) {
    for (int i = 0; i < 20; ++i) frame();   // warm up
    const double cpu0 = ProcessCpuSeconds();
    const double wall0 = WallSeconds();
    for (int i = 0; i < frames; ++i) {
        PumpMessages();
        frame();
    }
    return Measure{(ProcessCpuSeconds() - cpu0) / frames, (WallSeconds() - wall0) / frames};
}

// The application without servers: the sockets are never connected.
class OfflineApp : public CGameApp {
protected:
    HRESULT ConnectServers() override { return S_OK; }
};

uint32_t DayTick() { return 0; }

// The sample field map against the empty world on one real application object and its
// full-screen device: state 7 by day in clear weather, the camera on the plateau looking
// over the lake. `folder` holds the data builder's sample set, `client` is YvexClient.exe
// (its string table names the resource folders).
int RunWorld(int frames, const char* folder, const char* client) {
    if (!SetCurrentDirectoryA(folder)) {
        std::fprintf(stderr, "no sample folder %s\n", folder);
        return 1;
    }
    OfflineApp app;
    if (FAILED(app.Create(GetModuleHandleA(nullptr)))) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    HMODULE strings = LoadLibraryExA(client, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (strings == nullptr) {
        std::fprintf(stderr, "no client strings in %s\n", client);
        return 1;
    }
    app.instance = strings;
    auto frame = [&] {
        app.elapsedTime = 1.0f / 60.0f;
        app.previousElapsed = app.elapsedTime;
        app.connectionCheckTimer = 10.0f;
        app.FrameMove();
        app.Render();
        app.device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    app.ship->position[0] = 3000.0f;
    app.ship->position[1] = 450.0f;
    app.ship->position[2] = 3200.0f;
    app.SetGameState(GAMESTATE_FIELD);
    app.SetupCamera();
    const Measure empty = Run(frames, frame);

    app.ship->mapIndex = 3001;
    app.SetGameState(GAMESTATE_LOADING);
    app.StartMapLoader(new CMapLoadThread);
    while (app.mapLoader != nullptr && app.mapLoader->IsStarted()) {
        PumpMessages();
        Sleep(10);
    }
    if (app.scene == nullptr || app.scene->terrain == nullptr) {
        std::fprintf(stderr, "map 3001 did not load\n");
        return 1;
    }
    ApplyMapFog(3001, 1, GameMaps(), *app.scene);
    app.scene->SetupLights();
    app.scene->weather = 1;
    app.scene->weatherActive = 1;
    app.scene->clockBaseSeconds = 5000;
    app.scene->tickSource = DayTick;
    app.SetupCamera();
    app.SetGameState(GAMESTATE_FIELD);
    const Measure world = Run(frames, frame);

    std::printf("world frames: %d (state 7, map 3001 by day, full view)\n", frames);
    std::printf("empty world: %.1f us CPU/frame, %.1f us wall/frame\n", empty.cpu * 1e6, empty.wall * 1e6);
    std::printf("sample world: %.1f us CPU/frame, %.1f us wall/frame\n", world.cpu * 1e6, world.wall * 1e6);
    std::printf("ratio world/empty: CPU %.2f, wall %.2f\n", empty.cpu > 0 ? world.cpu / empty.cpu : 0.0,
                empty.wall > 0 ? world.wall / empty.wall : 0.0);
    SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    FreeLibrary(strings);
    return 0;
}

// The HUD of the field layout drawn over the interface archive of the sample folder on the
// same device, against that device presenting empty frames.
int RunHud(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    if (!SetCurrentDirectoryA(folder)) {
        std::fprintf(stderr, "no sample folder %s\n", folder);
        return 1;
    }
    ID3DXSprite* sprite = nullptr;
    if (FAILED(D3DXCreateSprite(device, &sprite))) return 1;
    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = kWidth;
    backBuffer.Height = kHeight;
    float frameTime = 1.0f / 60.0f;
    HWND mainWindow = window;
    g_uiContext.device = &device;
    g_uiContext.sharedSprite = &sprite;
    g_uiContext.backBuffer = &backBuffer;
    g_uiContext.mainWindow = &mainWindow;
    g_uiContext.fontFace = "Tahoma";
    g_uiContext.frameTime = &frameTime;
    HDC memoryDC = CreateCompatibleDC(nullptr);
    CTextTexture::SetMemoryDC(memoryDC);
    g_hudCanvasFactory = CHudImageCanvas::Make;

    Measure hud;
    {
        CMainInterface main;
        main.host.elapsed = [&] { return frameTime; };
        main.InitDeviceObjects();
        if (!main.canvas) {
            std::fprintf(stderr, "no Res-Tex\\interface.tex in %s\n", folder);
            return 1;
        }
        main.RestoreDeviceObjects();
        CStatusBar& bar = *main.statusBar;
        float speed = 0.0f;
        bar.host.speed = [&] { return speed; };
        bar.host.mapName = [] { return std::string("Port Aster"); };
        bar.host.channel = [] { return 1; };
        bar.host.pkMap = [] { return 1; };
        bar.host.level = [] { return 12; };
        bar.host.position = [](float* x, float* z, float* h) { *x = 3000.0f; *z = 3200.0f; *h = 450.0f; };
        main.missionHighlight = 1;
        main.characterHighlight = 1;
        int frame = 0;
        hud = Run(frames, [&] {
            ++frame;
            // Values change now and then, as the handlers push them.
            if (frame % 30 == 0) {
                bar.SetHp(float(800 + frame % 200), 1000.0f);
                bar.SetDp(float(500 + frame % 100), 1000.0f);
                bar.SetSp(300.0f, 1000.0f);
                bar.SetEp(float(60 + frame % 40), 100.0f);
                bar.SetBoosterGauge(float(frame % 10), 10.0f);
                bar.SetExperience(float(frame % 100));
            }
            speed = float(frame % 400);
            bar.Tick();
            main.Tick();
            main.SetTextTooltip(400, 300, "Inventory (F5)");
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            device->BeginScene();
            bar.Render();
            main.Render();
            main.RenderMenuHighlights();
            main.RenderTextTooltip();
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
        main.DeleteDeviceObjects();
    }
    g_hudCanvasFactory = nullptr;
    sprite->Release();
    DeleteDC(memoryDC);
    std::printf("frames: %d (%ux%u)\n", frames, kWidth, kHeight);
    std::printf("empty present (floor): %.1f us CPU/frame, %.1f us wall/frame\n", floor.cpu * 1e6, floor.wall * 1e6);
    std::printf("HUD (field layout, menu, highlights, tooltip): %.1f us CPU/frame, %.1f us wall/frame\n",
                hud.cpu * 1e6, hud.wall * 1e6);
    std::printf("ratio HUD/floor: CPU %.2f, wall %.2f\n", floor.cpu > 0 ? hud.cpu / floor.cpu : 0.0,
                floor.wall > 0 ? hud.wall / floor.wall : 0.0);
    return 0;
}

}  // namespace

// Arguments: [frames] [sample folder, YvexClient.exe]: with the last two, the sample world
// is measured against the empty world instead.
int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[2]) != "hud")
        return RunWorld(argc > 1 ? std::atoi(argv[1]) : 300, argv[2], argv[3]);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) return 2;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "YvexFrameBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("YvexFrameBench", "Yvex frame benchmark", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                kHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || d3d == nullptr) {
        std::fprintf(stderr, "no window or Direct3D\n");
        return 1;
    }
    D3DPRESENT_PARAMETERS present{};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.BackBufferWidth = kWidth;
    present.BackBufferHeight = kHeight;
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    present.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &present, &device))) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }

    // The floor: the same device clearing and presenting empty frames.
    const Measure floor = Run(frames, [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    });

    if (argc > 3) {
        const int result = RunHud(frames, device, window, floor, argv[3]);
        device->Release();
        d3d->Release();
        DestroyWindow(window);
        return result;
    }

    Measure client;
    {
        CGameApp app;
        device->AddRef();   // the application releases its device at the end
        app.device = device;
        app.mainWindow = window;
        app.objectsRestored = TRUE;
        app.active = TRUE;
        app.ship = new CPlayerShip;
        app.scene = new CScene;
        app.scene->mapKind = 1;
        app.gameState = GAMESTATE_FIELD;
        client = Run(frames, [&] {
            app.elapsedTime = 1.0f / 60.0f;
            // No servers here: the connection check is held off.
            app.connectionCheckTimer = 10.0f;
            app.FrameMove();
            app.Render();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
        app.mainWindow = nullptr;
    }

    std::printf("frames: %d (%ux%u)\n", frames, kWidth, kHeight);
    std::printf("empty present (floor): %.1f us CPU/frame, %.1f us wall/frame\n", floor.cpu * 1e6, floor.wall * 1e6);
    std::printf("client frame step + render: %.1f us CPU/frame, %.1f us wall/frame\n", client.cpu * 1e6,
                client.wall * 1e6);
    std::printf("ratio client/floor: CPU %.2f, wall %.2f\n", floor.cpu > 0 ? client.cpu / floor.cpu : 0.0,
                floor.wall > 0 ? client.wall / floor.wall : 0.0);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
