// The application object on the test display: the order in which start-up, the device
// lifecycle and shutdown drive the components (recorded through the lifecycle trace),
// the connections at start-up, the fatal texts, the map-loading thread and the socket
// notifications.
#include "core/app/GameApp.h"
#include "handlers/ConnectionHandlers.h"
#include "tests/support/SoundHostDefaults.h"

#include "core/services/SoundHost.h"
#include "core/services/SoundSystem.h"
#include "interface/CharacterEnv.h"
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/SplashImage.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "net/QueuedMessage.h"
#include "net/WinSocket.h"
#include "world/LifecycleTrace.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"

#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the application leaves behind that no component reports itself: the plain
// records, the effect root, the window's timers and the application's critical section.
// Each is looked at whenever a component reports a step, so a change shows up just
// before the first step that follows it.
struct Observed
{
    const char* name;
    const char* appears;
    const char* goes;
    bool (*present)();
};

bool TimersRunning()
{
    // A window has no query for its timers: killing one tells whether it ran, and it is
    // set again at once with its period.
    if (g_pGameApp == nullptr || g_pGameApp->mainWindow == nullptr)
        return false;
    const HWND window = g_pGameApp->mainWindow;
    const bool keepAlive = KillTimer(window, CGameApp::kKeepAliveTimer) != FALSE;
    const bool move = KillTimer(window, CGameApp::kBackgroundMoveTimer) != FALSE;
    if (keepAlive)
        SetTimer(window, CGameApp::kKeepAliveTimer, 15000, nullptr);
    if (move)
        SetTimer(window, CGameApp::kBackgroundMoveTimer, 200, nullptr);
    return keepAlive && move;
}

bool LockAlive()
{
    // A living critical section carries its debug record; deleting it takes it away.
    if (g_pGameApp == nullptr)
        return false;
    const auto debugInfo = reinterpret_cast<INT_PTR>(g_pGameApp->lock.DebugInfo);
    return debugInfo != 0 && debugInfo != -1;
}

const Observed kObserved[] = {
    {"GameOptions", "construct", "destroy", [] { return g_pGameOptions != nullptr; }},
    {"CharacterEnv", "construct", "destroy", [] { return g_pCharacterEnv != nullptr; }},
    {"effectRoot", "construct", "destroy", [] { return g_pGameApp != nullptr && g_pGameApp->effectRoot != nullptr; }},
    {"timers", "SetTimer", nullptr, TimersRunning},
    {"lock", "InitializeCriticalSection", "DeleteCriticalSection", LockAlive},
};
constexpr size_t kObservedCount = sizeof kObserved / sizeof kObserved[0];

std::vector<std::string> g_steps;
bool g_present[kObservedCount] = {};
bool g_seen[kObservedCount] = {};

// Adds the changes since the last look. Changes seen at one look happened between the
// same two reported steps: their order among themselves cannot be seen, so they are
// listed by name.
void LookAtObserved()
{
    std::vector<std::string> changes;
    for (size_t i = 0; i < kObservedCount; ++i)
    {
        const Observed& o = kObserved[i];
        // Timers are looked at only until they are seen (each look restarts them).
        if (o.goes == nullptr && g_seen[i])
            continue;
        const bool present = o.present();
        if (present != g_present[i] && (present || o.goes != nullptr))
            changes.push_back(std::string(o.name) + "." + (present ? o.appears : o.goes));
        g_present[i] = present;
        g_seen[i] = g_seen[i] || present;
    }
    std::sort(changes.begin(), changes.end());
    g_steps.insert(g_steps.end(), changes.begin(), changes.end());
}

void RecordStep(const char* component, const char* step)
{
    LookAtObserved();
    g_steps.push_back(std::string(component) + "." + step);
}

// Records the steps that the components report about themselves, and the changes
// observed between them, for the life of the object.
class TraceRecorder
{
public:
    TraceRecorder()
    {
        g_steps.clear();
        for (size_t i = 0; i < kObservedCount; ++i)
        {
            g_seen[i] = false;
            g_present[i] = kObserved[i].present();
        }
        SetLifecycleTraceSink(&RecordStep);
    }
    ~TraceRecorder() { SetLifecycleTraceSink(nullptr); }
    // The steps recorded since the last call.
    std::vector<std::string> Take()
    {
        LookAtObserved();
        std::vector<std::string> taken;
        taken.swap(g_steps);
        return taken;
    }
};

void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

void PointAt(CGameApp& app, const char* fieldAddress, int fieldPort, const char* imAddress, int imPort)
{
    std::strcpy(app.fieldServerAddress, fieldAddress);
    app.fieldServerPort = fieldPort;
    std::strcpy(app.imServerAddress, imAddress);
    app.imServerPort = imPort;
}

using Steps = std::vector<std::string>;

// `steps` once for each of the ten outline fonts.
Steps ForEachOutlineFont(const Steps& steps)
{
    Steps all;
    for (int i = 0; i < 10; ++i)
        all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

// The creation window's name and eight line texts, made with the select screen.
Steps ForEachCreationText(const Steps& steps)
{
    Steps all;
    for (int i = 0; i < 9; ++i)
        all.insert(all.end(), steps.begin(), steps.end());
    return all;
}

Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The craft's name tag, made by its first InitDeviceObjects: the balloon's measuring text
// made, used and dropped, and its line text made and restored.
const Steps kNameTagMade = {
    "CTextTexture.construct", "CTextTexture.InitDeviceObjects", "CTextTexture.RestoreDeviceObjects",
    "CTextTexture.construct", "CTextTexture.destroy",
    "CTextTexture.InitDeviceObjects", "CTextTexture.RestoreDeviceObjects",
};

const Steps kConstructorSteps = {
    "lock.InitializeCriticalSection",
    "CShaderEffects.construct",
    "CTutorialManager.construct",
};

const Steps kCreateSteps = Join({
    {
        // OneTimeSceneInit
        "CTextTexture.construct", "CKeyboardInput.construct", "CGameCamera.construct",
        "CUnitMeshCache.construct", "CAvatarMeshCache.construct", "CPlayerShip.construct",
        "CPlayerAvatar.construct", "CSystemMessageSink.construct", "CFieldWinSocket.construct",
        "CIMWinSocket.construct", "CharacterEnv.construct", "GameOptions.construct",
        "CInterfaceRoot.construct", "CInterfaceRoot.LoadOptions", "effectRoot.construct",
        "timers.SetTimer", "CBannedWordFilter.construct", "CInfoCache.construct",
        "CSoundSystem.construct", "CScene.construct", "CScene.InitDeviceObjects",
        // InitDeviceObjects
        "CSplashImage.construct", "CSplashImage.InitDeviceObjects", "CSplashImage.RestoreDeviceObjects",
        "CEffectManager.construct", "CEffectManager.InitDeviceObjects", "CTextTexture.InitDeviceObjects",
        "CUnitMeshCache.InitDeviceObjects", "CAvatarMeshCache.InitDeviceObjects",
        "CPlayerShip.InitDeviceObjects",
    },
    kNameTagMade,
    {
        "CPlayerAvatar.InitDeviceObjects",
        "CInterfaceRoot.CreateSelectScreen", "CCharacterSelectScreen.construct",
        "CCharacterSelectScreen.InitDeviceObjects",
    },
    ForEachCreationText({"CTextTexture.construct", "CTextTexture.InitDeviceObjects"}),
    {
        "CSystemMessageSink.InitDeviceObjects", "CQuestManager.construct", "CInterfaceRoot.InitDeviceObjects", "CLoadingScreen.construct",
        "CFieldWinSocket.Connect",
        "CIMWinSocket.Connect", "CShaderEffects.InitDeviceObjects",
    },
    ForEachOutlineFont({"CTextTexture.construct", "CTextTexture.InitDeviceObjects"}),
});

// RestoreDeviceObjects in the start-up state (no state screen to restore).
const Steps kRestoreSteps = Join({
    {
        "CSplashImage.RestoreDeviceObjects", "CScene.SetupLights", "CEffectManager.RestoreDeviceObjects",
        "CScene.RestoreDeviceObjects", "CTextTexture.RestoreDeviceObjects",
        "CUnitMeshCache.RestoreDeviceObjects", "CAvatarMeshCache.RestoreDeviceObjects",
        "CPlayerShip.RestoreDeviceObjects", "CTextTexture.RestoreDeviceObjects", "CPlayerAvatar.RestoreDeviceObjects",
        "CSystemMessageSink.RestoreDeviceObjects", "CInfoCache.RestoreGuildMarks",
        "CInterfaceRoot.RestoreDeviceObjects", "CShaderEffects.RestoreDeviceObjects",
    },
    ForEachOutlineFont({"CTextTexture.RestoreDeviceObjects"}),
});

// Without a map-loading thread nothing is waited for (a running load: see the test of
// the map loader below).
const Steps kInvalidateSteps = Join({
    {
        "CSplashImage.InvalidateDeviceObjects", "CTextTexture.InvalidateDeviceObjects",
        "CUnitMeshCache.InvalidateDeviceObjects", "CAvatarMeshCache.InvalidateDeviceObjects",
        "CPlayerShip.InvalidateDeviceObjects", "CTextTexture.InvalidateDeviceObjects",
        "CPlayerAvatar.InvalidateDeviceObjects", "CSystemMessageSink.InvalidateDeviceObjects",
        "CEffectManager.InvalidateDeviceObjects",
        "CScene.InvalidateDeviceObjects", "CInterfaceRoot.InvalidateDeviceObjects",
        "CCharacterSelectScreen.InvalidateDeviceObjects", "CInfoCache.InvalidateGuildMarks", "CShaderEffects.InvalidateDeviceObjects",
    },
    ForEachOutlineFont({"CTextTexture.InvalidateDeviceObjects"}),
});

const Steps kDeleteSteps = Join({
    {
        "CInterfaceRoot.SaveCharacterEnv", "CSplashImage.DeleteDeviceObjects", "CSplashImage.destroy",
        "CTextTexture.DeleteDeviceObjects", "CUnitMeshCache.DeleteDeviceObjects",
        "CAvatarMeshCache.DeleteDeviceObjects", "CPlayerAvatar.DeleteDeviceObjects",
        "CPlayerShip.DeleteDeviceObjects", "CTextTexture.destroy", "CScene.DeleteDeviceObjects", "CScene.destroy",
        "CSystemMessageSink.DeleteDeviceObjects", "CInterfaceRoot.DeleteDeviceObjects",
        "CCharacterSelectScreen.DeleteDeviceObjects",
    },
    ForEachCreationText({"CTextTexture.destroy"}),
    {
        "CCharacterSelectScreen.destroy", "CLoadingScreen.destroy", "CInterfaceRoot.destroy", "CEffectManager.DeleteDeviceObjects", "CEffectManager.destroy",
        "CSoundSystem.Release", "CSoundSystem.destroy", "CShaderEffects.DeleteDeviceObjects",
    },
    ForEachOutlineFont({"CTextTexture.DeleteDeviceObjects", "CTextTexture.destroy"}),
});

// The cache is saved and deleted before the critical section it locks with goes away.
const Steps kFinalCleanupSteps = {
    "CTextTexture.destroy", "CKeyboardInput.destroy", "CGameCamera.destroy",
    "CSystemMessageSink.destroy", "CFieldWinSocket.destroy", "CIMWinSocket.destroy",
    "CInfoCache.Save", "CInfoCache.destroy", "lock.DeleteCriticalSection",
    "CPlayerAvatar.destroy", "CharacterEnv.destroy", "GameOptions.destroy", "effectRoot.destroy",
    "CUnitMeshCache.destroy", "CAvatarMeshCache.destroy", "CPlayerShip.destroy",
    "CBannedWordFilter.destroy", "CQuestManager.destroy",
};

const Steps kDestructorSteps = {
    "CShaderEffects.destroy",
    "CTutorialManager.destroy",
};

// Only the lifecycle steps: the music of state changes is checked elsewhere.
Steps WithoutMusic(Steps steps)
{
    Steps kept;
    for (const std::string& step : steps)
        if (step.rfind("CSoundSystem.SetBackgroundMusic", 0) != 0)
            kept.push_back(step);
    return kept;
}
}  // namespace

TEST(GameAppLifecycle, StartUpDeviceResetAndShutdownDriveTheComponentsInTheirOrder)
{
    ClientWorkingFolder folder;
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.File("Res-Tex\\omi.tex").c_str()));
    MessageBoxWatcher boxes;
    LoopbackListener field, im;
    TraceRecorder trace;
    {
        CGameApp app;
        EXPECT_EQ(kConstructorSteps, trace.Take());
        EXPECT_EQ(GAMESTATE_SPLASH, app.gameState);

        PointAt(app, "127.0.0.1", field.port, "127.0.0.1", im.port);
        ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
        Steps expected = kCreateSteps;
        expected.insert(expected.end(), kRestoreSteps.begin(), kRestoreSteps.end());
        EXPECT_EQ(expected, WithoutMusic(trace.Take()));

        // What the steps leave behind.
        EXPECT_EQ(app.device, g_pD3DDevice);
        EXPECT_NE(nullptr, app.splash);
        EXPECT_EQ(2, app.splash->imageNumber);
        EXPECT_FALSE(app.splash->skippable);
        EXPECT_NE(nullptr, app.markerQuad);
        EXPECT_NE(nullptr, app.sprite);
        EXPECT_TRUE(app.objectsRestored);
        for (CTextTexture* font : app.outlineFonts)
            EXPECT_NE(nullptr, font);
        EXPECT_EQ(g_pScene, app.scene);

        // The marker square: four translucent red vertices of a 3 x 3 square.
        struct Vertex { float x, y, z; DWORD colour; };
        Vertex* vertices = nullptr;
        ASSERT_EQ(D3D_OK, app.markerQuad->Lock(0, 64, reinterpret_cast<void**>(&vertices), D3DLOCK_READONLY));
        const float corners[4][2] = {{-1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(corners[i][0], vertices[i].x);
            EXPECT_EQ(corners[i][1], vertices[i].y);
            EXPECT_EQ(0.0f, vertices[i].z);
            EXPECT_EQ(0x77FF0000u, vertices[i].colour);
        }
        app.markerQuad->Unlock();

        // In the open field the stored mouse position follows the player's mirrored axes;
        // in other states, and with the options words at 0, it is the cursor itself.
        {
            const int savedState = app.gameState;
            ASSERT_NE(nullptr, g_pGameOptions);
            ASSERT_TRUE(SetCursorPos(120, 90));
            POINT cursor{};
            GetCursorPos(&cursor);
            if (app.windowed)
                ScreenToClient(app.mainWindow, &cursor);
            const int width = static_cast<int>(app.backBufferDesc.Width);
            const int height = static_cast<int>(app.backBufferDesc.Height);
            struct MirrorCase { int state; int32_t mirrorX, mirrorY; int x, y; };
            const MirrorCase cases[] = {
                {GAMESTATE_FIELD, 1, 1, width - cursor.x, height - cursor.y},
                {GAMESTATE_FIELD, 1, 0, width - cursor.x, cursor.y},
                {GAMESTATE_FIELD, 0, 1, cursor.x, height - cursor.y},
                {GAMESTATE_FIELD, 0, 0, cursor.x, cursor.y},
                {GAMESTATE_CITY, 1, 1, cursor.x, cursor.y},
            };
            for (const MirrorCase& c : cases)
            {
                SCOPED_TRACE(c.state * 100 + c.mirrorX * 10 + c.mirrorY);
                app.gameState = c.state;
                g_pGameOptions->words[kOptionMirrorMouseX] = c.mirrorX;
                g_pGameOptions->words[kOptionMirrorMouseY] = c.mirrorY;
                app.MsgProc(app.mainWindow, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
                EXPECT_EQ(c.x, app.mouseX);
                EXPECT_EQ(c.y, app.mouseY);
            }
            g_pGameOptions->words[kOptionMirrorMouseX] = 0;
            g_pGameOptions->words[kOptionMirrorMouseY] = 0;
            app.gameState = savedState;
        }

        // With no quest in progress the check finds nothing and nothing is asked for.
        EXPECT_EQ(0, app.CheckQuestCompletion(0));
        EXPECT_EQ(0, app.RequestQuestCompletion(0));

        // A device reset: invalidate, then restore.
        ASSERT_EQ(S_OK, app.Reset3DEnvironment());
        expected = kInvalidateSteps;
        expected.insert(expected.end(), kRestoreSteps.begin(), kRestoreSteps.end());
        EXPECT_EQ(expected, WithoutMusic(trace.Take()));

        // Closing the window releases the device and every component.
        SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        DrainMessages();
        expected = kInvalidateSteps;
        expected.insert(expected.end(), kDeleteSteps.begin(), kDeleteSteps.end());
        expected.insert(expected.end(), kFinalCleanupSteps.begin(), kFinalCleanupSteps.end());
        EXPECT_EQ(expected, WithoutMusic(trace.Take()));

        // Every released component is null afterwards.
        EXPECT_EQ(nullptr, app.textFont);
        EXPECT_EQ(nullptr, app.keyboard);
        EXPECT_EQ(nullptr, app.scene);
        EXPECT_EQ(nullptr, app.interfaceRoot);
        EXPECT_EQ(nullptr, app.sound);
        EXPECT_EQ(nullptr, app.infoCache);
        EXPECT_EQ(nullptr, app.fieldSocket);
        EXPECT_EQ(nullptr, app.imSocket);
        EXPECT_EQ(nullptr, app.markerQuad);
        EXPECT_EQ(nullptr, app.sprite);
        EXPECT_EQ(nullptr, g_pScene);
        EXPECT_FALSE(app.fatalPending);
    }
    EXPECT_EQ(kDestructorSteps, trace.Take());
    // Nothing asked for a message box on the way.
    EXPECT_TRUE(boxes.Seen().empty());
}

// The resource folders come from the client's own string table.
TEST(GameAppResources, ResourcePathsAreBuiltFromTheClientStringTable)
{
    const char* exe = std::getenv("YVEX_CLIENT_EXE");
    ASSERT_NE(nullptr, exe);
    HMODULE client = LoadLibraryExA(WindowsPathOf(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, client);
    {
        CGameApp app;
        app.instance = client;
        struct PathCase { UINT number; const char* suffix; const char* expected; };
        const PathCase cases[] = {
            {1, "", "YvexClient"},
            {2, "0001.map", ".\\Res-Map\\0001.map"},
            {3, "", ".\\Res-Obj\\"},
            {4, "AFList.tex", ".\\Res-Tex\\AFList.tex"},
            {5, "e.eff", ".\\Res-Eff\\e.eff"},
            {6, "x", ""},  // no such string: empty
        };
        for (const PathCase& c : cases)
        {
            char out[64] = "stale";
            app.LoadResourcePath(out, sizeof out, c.number, c.suffix);
            EXPECT_STREQ(c.expected, out) << c.number;
        }
        // A short buffer is cut, never overrun.
        char small[8];
        std::memset(small, 'z', sizeof small);
        app.LoadResourcePath(small, 6, 2, "");
        EXPECT_STREQ(".\\Res", small);
        EXPECT_EQ('z', small[6]);
        app.instance = nullptr;
    }
    FreeLibrary(client);
}

// An address the socket cannot even try ends the start-up with the fixed text; the IM
// server is then not tried. The text is kept for the entry routine's box.
TEST(GameAppLifecycle, ServersThatCannotBeReachedEndTheStartUpWithTheirTexts)
{
    ClientWorkingFolder folder;
    LoopbackListener field;
    struct Case
    {
        const char* fieldAddress;
        const char* imAddress;
        const char* text;
        bool imTried;
    };
    const Case cases[] = {
        {"", "127.0.0.1", CGameApp::kFieldConnectFailedText, false},
        {"127.0.0.1", "", CGameApp::kImConnectFailedText, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        MessageBoxWatcher boxes;
        TraceRecorder trace;
        {
            CGameApp app;
            PointAt(app, c.fieldAddress, field.port, c.imAddress, field.port);
            EXPECT_TRUE(FAILED(app.Create(GetModuleHandleA(nullptr))));
            EXPECT_TRUE(app.fatalPending);
            EXPECT_STREQ(c.text, app.fatalText);
            const Steps steps = trace.Take();
            const bool imTried = std::find(steps.begin(), steps.end(), "CIMWinSocket.Connect") != steps.end();
            EXPECT_EQ(c.imTried, imTried);
            DrainMessages();
            if (app.mainWindow != nullptr)
                DestroyWindow(app.mainWindow);
            DrainMessages();
        }
    }
}

TEST(GameAppFatal, TextsAreCutToTheBufferAndTheLastOneWins)
{
    CGameApp app;
    const std::string longText(300, 'x');
    app.FatalClose(longText.c_str());
    EXPECT_TRUE(app.fatalPending);
    EXPECT_EQ(std::string(CGameApp::kFatalTextSize - 1, 'x'), app.fatalText);

    app.FatalClose("first");
    app.FatalClose("second");
    EXPECT_STREQ("second", app.fatalText);

    app.FatalResourceError(0);
    EXPECT_STREQ("Failed to load(standard) the map file. Program will be terminated!", app.fatalText);
    app.FatalResourceError(7);
    EXPECT_STREQ("Error has occured while restoring weapon vertexbuffer. Program will be terminated.",
                 app.fatalText);
    // An unknown code closes the game without a text.
    app.FatalResourceError(8);
    EXPECT_TRUE(app.fatalPending);
    EXPECT_STREQ("", app.fatalText);
}

namespace
{
// A loading thread that takes a while, so a device reset has to wait for it.
class SlowLoader : public CMapLoadThread
{
public:
    ~SlowLoader() override { WaitForThread(); }

protected:
    DWORD Run() override
    {
        Sleep(700);
        finishedAt = GetTickCount();
        return CMapLoadThread::Run();
    }

public:
    volatile DWORD finishedAt = 0;
};
}  // namespace

TEST(GameAppMapLoader, AResetWaitsForARunningLoadAndAThreadThatCannotStartIsAFatalError)
{
    CGameApp app;
    SlowLoader* slow = new SlowLoader;
    ASSERT_TRUE(app.StartMapLoader(slow));
    EXPECT_TRUE(slow->IsStarted());
    app.InvalidateDeviceObjects();
    EXPECT_FALSE(slow->IsStarted());
    EXPECT_NE(0u, slow->finishedAt);
    EXPECT_FALSE(app.fatalPending);

    // A worker that already ran once cannot start again: it is dropped and reported as
    // the map-load error, and a reset does not wait for it.
    CMapLoadThread* used = new CMapLoadThread;
    ASSERT_NE(nullptr, used->Start(0));
    used->WaitForThread();
    EXPECT_FALSE(app.StartMapLoader(used));
    EXPECT_EQ(nullptr, app.mapLoader);
    EXPECT_TRUE(app.fatalPending);
    EXPECT_STREQ(CGameApp::ResourceErrorText(0), app.fatalText);
    app.InvalidateDeviceObjects();
}

TEST(GameAppSockets, ConnectResultsAndClosingEndTheGameWithTheirTexts)
{
    struct Case
    {
        bool field;
        int kind;
        int code;
        int state;
        const char* text;   // null: the game goes on
    };
    const Case cases[] = {
        {true, WS_CONNECTED, 0, GAMESTATE_SPLASH, kFieldConnectFailedText},
        {true, WS_CONNECTED, 1, GAMESTATE_SPLASH, nullptr},   // no socket: the login goes nowhere
        {true, WS_CLOSED, 0, GAMESTATE_FIELD, kFieldSocketClosedText},
        {true, WS_CLOSED, 0, GAMESTATE_SELECT, kFieldSocketClosedText},
        {true, WS_CLOSED, 0, GAMESTATE_LOADING, nullptr},   // a warp reopens the socket
        {true, WS_ACCEPTED, 0, GAMESTATE_FIELD, nullptr},
        {true, WS_RECEIVED, 0, GAMESTATE_FIELD, nullptr},   // no socket, nothing queued
        {false, WS_CONNECTED, 0, GAMESTATE_SPLASH, CGameApp::kImConnectResultFailedText},
        {false, WS_CONNECTED, 1, GAMESTATE_SPLASH, nullptr},
        {false, WS_CLOSED, 0, GAMESTATE_FIELD, nullptr},
        {false, WS_RECEIVED, 0, GAMESTATE_FIELD, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.field) + " kind " + std::to_string(c.kind) + " code " +
                     std::to_string(c.code) + " state " + std::to_string(c.state));
        CGameApp app;
        app.gameState = c.state;
        const WPARAM wParam = MAKEWPARAM(c.kind, c.code);
        EXPECT_EQ(0, c.field ? app.OnFieldSocketNotify(wParam) : app.OnImSocketNotify(wParam));
        EXPECT_EQ(c.text != nullptr, app.fatalPending != FALSE);
        EXPECT_STREQ(c.text != nullptr ? c.text : "", app.fatalText);
    }
}

TEST(GameAppSockets, OnlyKnownTypesHaveHandlers)
{
    EXPECT_NE(nullptr, CGameApp::FindFieldHandler(T_ERROR));
    EXPECT_NE(nullptr, CGameApp::FindImHandler(T_ERROR));
    EXPECT_EQ(nullptr, CGameApp::FindFieldHandler(0x1234));
    EXPECT_EQ(nullptr, CGameApp::FindImHandler(0x1234));
}

TEST(GameAppSockets, AnErrorWithTheCloseFlagEndsTheGameAndOneWithoutItDoesNot)
{
    for (bool close : {false, true})
    {
        CGameApp app;
        ErrorMessageBody body{};
        body.failedType = 0x1204;
        body.errorCode = 0x1000;
        body.closeConnection = close ? 1 : 0;
        app.OnError(reinterpret_cast<const uint8_t*>(&body), sizeof body);
        EXPECT_EQ(close, app.fatalPending != FALSE);
        EXPECT_STREQ(close ? CGameApp::kConnectionLostText : "", app.fatalText);

        CGameApp im;
        im.OnImError(reinterpret_cast<const uint8_t*>(&body), sizeof body);
        EXPECT_EQ(close, im.fatalPending != FALSE);

        // A body shorter than the fixed part is not read.
        CGameApp shortBody;
        shortBody.OnError(reinterpret_cast<const uint8_t*>(&body), sizeof body - 1);
        EXPECT_FALSE(shortBody.fatalPending);
    }
}

TEST(GameAppSockets, AnUnknownTypeClosesTheSocketAndNamesTheType)
{
    const uint8_t bytes[] = {0x34, 0x12, 0xAA};
    QueuedMessage* message = QueuedMessage::Create(bytes, sizeof bytes);
    ASSERT_NE(nullptr, message);
    CGameApp app;
    app.OnUnknownFieldMessage(message);
    EXPECT_STREQ("Terminating inexistant message type client TYPE[0x1234] : FUnknown", app.fatalText);
    CGameApp im;
    im.OnUnknownImMessage(message);
    EXPECT_STREQ("Terminating inexistant message type client TYPE[0x1234] : IUnknown", im.fatalText);
    QueuedMessage::Release(message);
}

// ---------------------------------------------------------------------------------------
// Game states

namespace
{
class SilentSoundHost : public CSoundHostDefaults
{
public:
    bool GetListener(float*, float*) override { return false; }
    int GetEffectVolume() override { return 0; }
    MusicContext GetMusicContext() override { return MusicContext{}; }
    float GetElapsedTime() override { return 0.0f; }
};

// The application with the components a state change touches, without a window.
struct StateApp
{
    StateApp()
    {
        app.interfaceRoot = new CInterfaceRoot;
        app.scene = new CScene;
        app.sound = new CSoundSystem(&host);
    }
    SilentSoundHost host;
    CGameApp app;
};
}  // namespace

TEST(GameStates, EntryWorkFadeRebuildAndMusicByTransition)
{
    enum Fade { kUnchanged, kStarted, kEnded };
    struct Case
    {
        int from;
        int to;
        Fade fade;
        bool rebuild;
    };
    const Case cases[] = {
        {2, 3, kStarted, false},
        {3, 4, kEnded, false},
        {4, 3, kStarted, false},
        {3, 6, kEnded, false},
        {6, 7, kStarted, true},      // entering the world from the loading screen fades in
        {8, 7, kUnchanged, false},   // back from a building: no fade
        {10, 7, kUnchanged, true},   // back from an animation: no fade
        {7, 7, kUnchanged, false},
        {6, 9, kStarted, true},
        {7, 9, kStarted, false},
        {7, 8, kEnded, false},
        {7, 10, kEnded, false},
        {7, 17, kEnded, false},
        {11, 15, kEnded, false},
        {12, 14, kEnded, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        StateApp s;
        s.app.gameState = c.from;
        // A fade half-way through shows whether the change started, ended or kept it.
        CScreenFade& fade = s.app.interfaceRoot->fade;
        fade.Start(5, 3.0f, 0x123456);
        for (int i = 0; i < 6; ++i)
            fade.Tick(0.25f);   // frames below the stall limit
        TraceRecorder trace;
        s.app.SetGameState(c.to);

        EXPECT_EQ(c.to, s.app.gameState);
        EXPECT_EQ(c.rebuild ? 1 : 0, s.app.scene->visibleRebuilds);
        switch (c.fade)
        {
        case kStarted:
            EXPECT_EQ(1, fade.mode);
            EXPECT_EQ(1.0f, fade.duration);
            EXPECT_EQ(0u, fade.colour);
            EXPECT_EQ(1.0f, fade.progress);
            break;
        case kEnded:
        {
            uint32_t cover = 0;
            EXPECT_EQ(0.0f, fade.progress);
            EXPECT_FALSE(fade.CoverColour(&cover));   // nothing is drawn after the end
            break;
        }
        case kUnchanged:
            EXPECT_EQ(5, fade.mode);
            EXPECT_FLOAT_EQ(0.5f, fade.progress);
            break;
        }
        // The new state's music, once.
        const Steps steps = trace.Take();
        EXPECT_EQ(1, std::count(steps.begin(), steps.end(),
                                "CSoundSystem.SetBackgroundMusic " + std::to_string(c.to)));
    }
}

TEST(GameStates, LeavingShowsTheSkippableEndingSplashOnlyWhenThePlayerQuits)
{
    for (bool quit : {false, true})
    {
        SCOPED_TRACE(quit);
        StateApp s;
        s.app.gameState = GAMESTATE_FIELD;
        s.app.quitRequested = quit;
        s.app.SetGameState(GAMESTATE_LEAVING);
        EXPECT_EQ(GAMESTATE_LEAVING, s.app.gameState);
        if (!quit)
        {
            EXPECT_EQ(nullptr, s.app.splash);
            continue;
        }
        ASSERT_NE(nullptr, s.app.splash);
        EXPECT_EQ(3, s.app.splash->imageNumber);
        EXPECT_EQ(247.0f, s.app.splash->timeline.hold);
        EXPECT_EQ(1, s.app.splash->skippable);
        // Keys go on to the other handlers; with no picture here it never ran.
        EXPECT_EQ(1, s.app.splash->WndProc(WM_KEYDOWN, VK_SPACE, 0));
        EXPECT_EQ(1, s.app.splash->finished);
    }
}

TEST(GameStates, WithoutSoundOrInterfaceAStateChangeOnlyStoresTheState)
{
    CGameApp app;
    EXPECT_EQ(GAMESTATE_SPLASH, app.gameState);
    for (int state : {3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17})
    {
        app.SetGameState(state);
        EXPECT_EQ(state, app.gameState);
    }
}
