// The running application of a world test: the data builder's sample folder, the map
// recipes, and one CGameApp with loopback servers that enters a map as the game does and
// captures its back buffer. Shared by the world test files of one test program.
#pragma once

#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/StandinLauncher.h"

#include "core/app/GameApp.h"
#include "tools/databuilder/MapWriter.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/SceneRules.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
uint32_t g_fixedTick = 0;
inline uint32_t FixedTick() { return g_fixedTick; }

inline std::string Unix(const std::string& relative) { return TestEnv("YVEX_BINARY_DIR") + "/world/" + relative; }

// Fills a folder with the data builder's sample set and the keys file; its Windows path.
inline std::string SampleFolder(const std::string& name)
{
    const std::string folder = Unix(name);
    return MakeSampleFolder(folder) ? WindowsPathOf(folder) : std::string();
}

struct Recipes {
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    bool Read()
    {
        std::string error;
        return mapwriter::ReadRecipes(WindowsPathOf(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/maps"), &recipes,
                                      &bands, &error);
    }
};

struct Rgb {
    int r, g, b;
};
inline Rgb Split(uint32_t c) { return Rgb{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }

inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 8)
{
    const Rgb a = Split(actual), e = Split(expected);
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "%06X is not within %d of %06X", actual, tolerance, expected);
    return ::testing::AssertionFailure() << text;
}

// The running application of one test, with loopback servers and the client's strings.
class World {
public:
    bool Start(const std::string& folder)
    {
        if (!CreateAppInFolder(app, folder, field.port, im.port))
            return false;
        strings = LoadLibraryExA(WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (strings == nullptr)
            return false;
        app.instance = strings;
        return app.device != nullptr && app.scene != nullptr && app.ship != nullptr;
    }
    ~World()
    {
        if (app.mainWindow != nullptr)
            SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        Pump();
        if (strings != nullptr)
            FreeLibrary(strings);
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    void Step(float dt)
    {
        app.elapsedTime = dt;
        app.previousElapsed = dt;
        app.FrameMove();
        app.Render();
        Pump();
    }

    // Enters the map as the character screen and the entry handlers do; true when the load
    // ended in time with a terrain.
    bool Enter(uint16_t map, float x, float y, float z)
    {
        app.ship->mapIndex = map;
        app.ship->position[0] = x;
        app.ship->position[1] = y;
        app.ship->position[2] = z;
        app.SetGameState(GAMESTATE_LOADING);
        if (!app.StartMapLoader(new CMapLoadThread))
            return false;
        // A fatal end closes the window, and the application's cleanup deletes the loader.
        const DWORD start = GetTickCount();
        while (app.mapLoader != nullptr && app.mapLoader->IsStarted() && GetTickCount() - start < 60000)
            Step(0.05f);
        if (app.mapLoader == nullptr || app.mapLoader->IsStarted() || app.scene == nullptr ||
            app.scene->terrain == nullptr || app.fatalPending)
            return false;
        // What the game entry does: fog of the map, lights, weather, camera, state 7.
        ApplyMapFog(map, 1, GameMaps(), *app.scene);
        app.scene->SetupLights();
        app.scene->weather = 1;
        app.scene->weatherActive = 1;
        app.scene->tickSource = FixedTick;
        app.SetupCamera();
        app.SetGameState(GAMESTATE_FIELD);
        return true;
    }

    std::vector<uint32_t> Capture(const char* name)
    {
        std::vector<uint32_t> pixels;
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        if (FAILED(app.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
            return pixels;
        D3DXSaveSurfaceToFileA(WindowsPathOf(Unix(std::string(name) + ".bmp")).c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
        if (SUCCEEDED(app.device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                              &copy, nullptr)) &&
            SUCCEEDED(app.device->GetRenderTargetData(back, copy))) {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                pixels.resize(size_t(kWidth) * kHeight);
                for (int y = 0; y < kHeight; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                        y * locked.Pitch);
                    for (int x = 0; x < kWidth; ++x)
                        pixels[size_t(y) * kWidth + x] = row[x] & 0xFFFFFF;
                }
                copy->UnlockRect();
            }
        }
        if (copy != nullptr)
            copy->Release();
        back->Release();
        return pixels;
    }

    LoopbackListener field, im;
    CGameApp app;
    HMODULE strings = nullptr;
};

}  // namespace
