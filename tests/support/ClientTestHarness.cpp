#include "tests/support/ClientTestHarness.h"

#include "tests/core/BackBufferCapture.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/services/KeySettings.h"
#include "interface/InterfaceRoot.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <cstring>
#include <fstream>
#include <utility>

// The group's folder is made here: tests write their play files into it before the run
// starts, and on a fresh build tree nothing else has made it yet.
ClientTestHarness::ClientTestHarness(std::string group) : group_(std::move(group))
{
    CreateDirectoryA(WindowsPathOf(Unix("")).c_str(), nullptr);
}

ClientTestHarness::~ClientTestHarness()
{
    // SendMessage returns only after the window procedure has handled the close; Pump then
    // delivers what that left in the queue, while the string module is still loaded.
    if (app.mainWindow != nullptr)
        SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
    Pump();
    if (strings != nullptr)
        FreeLibrary(strings);
    // The stand-in stops with its member, before the application object goes.
}

std::string ClientTestHarness::Unix(const std::string& relative) const
{
    return TestEnv("YVEX_BINARY_DIR") + "/" + group_ + "/" + relative;
}

bool ClientTestHarness::Start(const std::string& name, const ClientRunSetup& setup, std::string* why)
{
    work = Unix(name);
    if (!standin.Start(work, setup.standin, why))
        return false;
    std::strcpy(app.loginTexts[0], setup.account.c_str());
    std::strcpy(app.loginTexts[1], "sample");
    if (!CreateAppInFolder(app, standin.folder, standin.fieldPort, standin.imPort)) {
        *why = "the application did not start in the sample folder";
        return false;
    }
    // Loaded as a data file, the client's executable gives its resources without running any of
    // its code; app.instance then points the application's string lookups at it.
    strings = LoadLibraryExA(WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (strings != nullptr)
        app.instance = strings;
    if (app.device == nullptr || app.ship == nullptr || strings == nullptr) {
        *why = "the application has no device, craft or client strings";
        return false;
    }
    return true;
}

void ClientTestHarness::Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool ClientTestHarness::MoveCursor(int x, int y)
{
    POINT point{x, y};
    if (app.mainWindow == nullptr || !ClientToScreen(app.mainWindow, &point) ||
        !Xdotool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y)))
        return false;
    // The unsigned difference stays right when the tick count wraps; the pointer gets three
    // seconds to arrive.
    const DWORD start = GetTickCount();
    POINT seen{};
    while (GetTickCount() - start < 3000) {
        Pump();
        if (GetCursorPos(&seen) && seen.x == point.x && seen.y == point.y)
            return true;
        Sleep(5);
    }
    return false;
}

bool ClientTestHarness::MoveCursorStepping(int x, int y, const std::string& then)
{
    POINT point{x, y};
    if (app.mainWindow == nullptr || !ClientToScreen(app.mainWindow, &point) ||
        !Xdotool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + then))
        return false;
    const DWORD start = GetTickCount();
    POINT seen{};
    while (GetTickCount() - start < 3000) {
        // Whole frames run instead of a bare Pump, so clicks or buttons sent in `then` meet a
        // running application.
        Step();
        if (GetCursorPos(&seen) && seen.x == point.x && seen.y == point.y)
            return true;
        Sleep(5);
    }
    return false;
}

void ClientTestHarness::UseInterfacePictures()
{
    char textures[256] = {};
    app.LoadResourcePath(textures, sizeof textures, 4, "");
    g_uiContext.textureFolder = textures;
}

void ClientTestHarness::Step(float dt)
{
    BeforeFrame();
    // Both times get the same value, so the frame sees a steady rate whatever real time has
    // passed.
    app.elapsedTime = dt;
    app.previousElapsed = dt;
    app.FrameMove();
    BeforeDraw();
    app.Render();
    Pump();
}

bool ClientTestHarness::StartGameFromSelectScreen()
{
    app.ship->mapIndex = app.ship->character.mapIndex;
    app.interfaceRoot->InitLoadingScreen();
    app.interfaceRoot->RestoreLoadingScreen();
    const bool loading = app.StartMapLoader(new CMapLoadThread);
    app.SetGameState(GAMESTATE_LOADING);
    return loading;
}

bool ClientTestHarness::EnterGame(std::string* why)
{
    return Enter(why, EntryOptions{});
}

bool ClientTestHarness::Enter(std::string* why, const EntryOptions& options)
{
    // At 0.05 s a step, 20000 ms also demands 400 steps before this gives up; the 60000 ms wait
    // below demands 1200.
    if (!StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000)) {
        *why = "no character record arrived: " + Log();
        return false;
    }
    if (options.throughSelectHook) {
        // The hook is tested before the call, so that an unbound one fails the test with a reason.
        if (!g_pCharacterSelectScreen->host.becomeOwnCharacter) {
            *why = "the select screen's hook is not bound";
            return false;
        }
        g_pCharacterSelectScreen->host.becomeOwnCharacter(g_pCharacterSelectScreen->records[0]);
    }
    if (!StartGameFromSelectScreen()) {
        *why = "the map loader did not start";
        return false;
    }
    const int entered = options.cityBase ? GAMESTATE_CITY : GAMESTATE_FIELD;
    // The game state alone is not enough: the craft's host must be set too before the test may go
    // on.
    if (!StepUntil([&] { return app.gameState == entered && app.ship->host != nullptr; }, 60000)) {
        *why = "the game did not start: " + Log();
        return false;
    }
    // An open-field entry plays the camera sweep first. Most tests start where the player
    // takes over: the sweep has ended and the camera stands behind the craft, as it does
    // when the sweep's track ends.
    if (options.waitForSweep && !options.cityBase) {
        if (!StepUntil([&] { return app.ship->cameraTrackActive == 0; }, 20000)) {
            *why = "the entry sweep did not end";
            return false;
        }
        app.SetupCamera();
    }
    StandAtFullDay();
    app.scene->SetupLights();
    return true;
}

void ClientTestHarness::StandAtFullDay()
{
    // The tick source returns the same 1000 as the base tick, so no time passes on the clock and
    // it stays at its base of 5000 seconds.
    app.scene->tickSource = [] { return 1000u; };
    app.scene->clockBaseTick = 1000;
    app.scene->clockBaseSeconds = 5000;
    ApplyMapFog(app.ship->character.mapIndex, 1, GameMaps(), *app.scene);
}

void ClientTestHarness::GoOn(const std::string& name) const
{
    // The temporary stream closes at the end of the statement, so the line is written out when
    // this returns.
    std::ofstream(WindowsPathOf(standin.work + "/" + name)) << "go\n";
}

std::vector<uint32_t> ClientTestHarness::Capture(const char* name)
{
    return CaptureBackBuffer(app.device, WindowsPathOf(Unix(std::string(name) + ".bmp")), kWidth, kHeight);
}

bool InstallVoiceStandin(const std::string& folder, std::string* why)
{
    CreateDirectoryA((folder + "\\Res-VoIP").c_str(), nullptr);
    const std::string program =
        WindowsPathOf(TestEnv("YVEX_BINARY_DIR") + "/tools/voicestandin/yvex-voicestandin.exe");
    // FALSE lets the copy replace an older one, and a folder that could not be made shows up here
    // as a failed copy.
    if (!CopyFileA(program.c_str(), (folder + "\\Res-VoIP\\QvnVoIP.exe").c_str(), FALSE)) {
        *why = "the voice stand-in " + program + " could not be copied";
        return false;
    }
    return true;
}
