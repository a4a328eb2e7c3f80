#pragma once
// The world benchmark's application: the client's own application object without servers
// on its full-screen device over the sample folder, and the maps it enters.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "tests/core/FrameBenchMeasure.h"
#include "tests/world/SunwardPose.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

namespace framebench {

// The application without servers: the sockets are never connected.
class OfflineApp : public CGameApp {
protected:
    HRESULT ConnectServers() override { return S_OK; }
};

inline uint32_t DayTick() { return 0; }

// The world benchmark's application: offline, on its own full-screen device, with the
// client's string table (it names the resource folders). `frame` runs one frame step,
// render and present at 60 Hz.
struct WorldBench {
    OfflineApp app;
    HMODULE strings = nullptr;

    bool Open(const char* folder, const char* client) {
        if (!SetCurrentDirectoryA(folder)) {
            std::fprintf(stderr, "no sample folder %s\n", folder);
            return false;
        }
        // The keyed archives of the sample set open with the set's own keys.
        if (!CKeySettings::Global().LoadFile(std::string(folder) + "\\keys.ini")) {
            std::fprintf(stderr, "no keys.ini in the sample folder %s (copy data/keys.ini there)\n", folder);
            return false;
        }
        if (FAILED(app.Create(GetModuleHandleA(nullptr))) || app.device == nullptr) {
            std::fprintf(stderr, "the application did not start\n");
            return false;
        }
        strings = LoadLibraryExA(client, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (strings == nullptr) {
            std::fprintf(stderr, "no client strings in %s\n", client);
            return false;
        }
        app.instance = strings;
        return true;
    }

    // `hide`/`show`, when given, run around the render only: the frame step sees the
    // whole world, the render draws what they leave.
    void Frame(const std::function<void()>& hide = nullptr, const std::function<void()>& show = nullptr,
               bool present = true) {
        if (app.device == nullptr) {
            std::fprintf(stderr, "the application closed its device: %s\n", app.fatalText);
            std::exit(1);
        }
        app.elapsedTime = 1.0f / 60.0f;
        app.previousElapsed = app.elapsedTime;
        app.connectionCheckTimer = 10.0f;
        app.FrameMove();
        if (hide)
            hide();
        app.Render();
        if (show)
            show();
        if (app.device == nullptr) {
            std::fprintf(stderr, "the application ended: %s\n", app.fatalText);
            std::exit(1);
        }
        if (present)
            app.device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // State 7 on map 3001 with nothing loaded yet: the empty world.
    void EnterEmptyWorld() {
        // The empty world still names the sample map: a record of map 0 would send the scene
        // looking for a map file that does not exist. The map's record is in the sample cache
        // file; a map without one ends the game.
        app.ship->mapIndex = 3001;
        app.ship->character.mapIndex = 3001;
        app.ship->position[0] = 3000.0f;
        app.ship->position[1] = 450.0f;
        app.ship->position[2] = 3200.0f;
        app.SetGameState(GAMESTATE_FIELD);
        app.SetupCamera();
    }

    // Loads map 3001 and sets it up by day in clear weather at full view.
    bool EnterSampleWorld() {
        app.SetGameState(GAMESTATE_LOADING);
        app.StartMapLoader(new CMapLoadThread);
        while (app.mapLoader != nullptr && app.mapLoader->IsStarted()) {
            PumpMessages();
            Sleep(10);
        }
        if (app.scene == nullptr || app.scene->terrain == nullptr) {
            std::fprintf(stderr, "map 3001 did not load\n");
            return false;
        }
        ApplyMapFog(3001, 1, GameMaps(), *app.scene);
        app.scene->SetupLights();
        app.scene->weather = 1;
        app.scene->weatherActive = 1;
        // Full view from the first measured frame: the weather's five-second move of the fog
        // towards the map's range is over before the measurement, not part of it.
        app.scene->currentFogStart = app.scene->fogStart;
        app.scene->viewDistance = app.scene->fogEnd;
        app.scene->clockBaseSeconds = 5000;
        app.scene->tickSource = DayTick;
        app.SetupCamera();
        app.SetGameState(GAMESTATE_FIELD);
        return true;
    }

    // Loads the walker's map 2001 in place of the field map, its craft on the plaza of the
    // fort, by day in clear weather.
    bool EnterWalkerPlaza() { return EnterMap(2001, 5120.0f, 260.0f, 5120.0f); }

    // Loads `map` in place of the current one with the craft at (x, y, z), by day in clear
    // weather.
    bool EnterMap(uint16_t map, float x, float y, float z) {
        app.ship->mapIndex = map;
        app.ship->character.mapIndex = map;
        app.ship->position[0] = x;
        app.ship->position[1] = y;
        app.ship->position[2] = z;
        app.SetGameState(GAMESTATE_LOADING);
        app.StartMapLoader(new CMapLoadThread);
        while (app.mapLoader != nullptr && app.mapLoader->IsStarted()) {
            PumpMessages();
            Sleep(10);
        }
        if (app.device == nullptr || app.scene == nullptr || app.scene->terrain == nullptr) {
            std::fprintf(stderr, "map %u did not load\n", unsigned(map));
            return false;
        }
        ApplyMapFog(map, 1, GameMaps(), *app.scene);
        app.scene->SetupLights();
        app.scene->weather = 1;
        app.scene->weatherActive = 1;
        app.SetupCamera();
        app.SetGameState(GAMESTATE_FIELD);
        return true;
    }

    // The craft over the south of the map climbing towards the day sun, which stands 15
    // degrees above the view's centre: sky, ground, objects and the sun's flare in view.
    void FaceTheSun() {
        const D3DVECTOR& light = app.scene->lights[0].Direction;
        D3DXVECTOR3 toSun(-light.x, -light.y, -light.z);
        D3DXVec3Normalize(&toSun, &toSun);
        const float place[3] = {2470.0f, 520.0f, 2000.0f};
        sunward::AimCraftBelowTheSun(*app.ship, place, toSun);
        app.SetupCamera();
    }

    // Whether the last frame drew the sun's flare.
    bool FlareShown() {
        CSun* sun = app.scene->sun;
        return sun != nullptr && sun->lensFlare != nullptr && sun->OnScreen() && !sun->Hidden();
    }

    void Close() {
        SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        PumpMessages();
        if (strings != nullptr)
            FreeLibrary(strings);
    }
};

}  // namespace framebench
