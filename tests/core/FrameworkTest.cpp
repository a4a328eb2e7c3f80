// The Direct3D framework with the application object on the test display: window and
// full-screen device, frames and the captured back buffer, the lost-device and reset
// paths, the main loop, pause, messages and the framework's message boxes.
#include "core/services/D3DAppFramework.h"
#include "core/services/D3DUtil.h"
#include "core/app/GameApp.h"
#include "world/Scene.h"

#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Every test runs in a working folder that holds what a client run reads at start-up.
class ClientFolderEnvironment : public testing::Environment
{
public:
    void SetUp() override { folder_ = new ClientWorkingFolder; }
    void TearDown() override { delete folder_; }

private:
    ClientWorkingFolder* folder_ = nullptr;
};
testing::Environment* const g_clientFolder = testing::AddGlobalTestEnvironment(new ClientFolderEnvironment);

// The application object with its lifecycle steps counted.
class CountingApp : public CGameApp
{
public:
    HRESULT OneTimeSceneInit() override { ++oneTimeInits; return CGameApp::OneTimeSceneInit(); }
    HRESULT InitDeviceObjects() override { ++inits; return CGameApp::InitDeviceObjects(); }
    HRESULT RestoreDeviceObjects() override { ++restores; return CGameApp::RestoreDeviceObjects(); }
    HRESULT InvalidateDeviceObjects() override { ++invalidates; return CGameApp::InvalidateDeviceObjects(); }
    HRESULT DeleteDeviceObjects() override { ++deletes; return CGameApp::DeleteDeviceObjects(); }
    HRESULT FinalCleanup() override { ++finalCleanups; return CGameApp::FinalCleanup(); }
    HRESULT FrameMove() override
    {
        ++frameMoves;
        if (fatalAfterFrames > 0 && frameMoves == fatalAfterFrames)
        {
            // Two fatal texts in one frame: only the second is kept.
            FatalClose("first text");
            FatalClose(fatalTextToSend.c_str());
        }
        return S_OK;
    }
    HRESULT Render() override { ++renders; return CGameApp::Render(); }
    // The framework's steps are under test here, not the connections to the servers.
    HRESULT ConnectServers() override { return S_OK; }

    int oneTimeInits = 0, inits = 0, restores = 0, invalidates = 0, deletes = 0;
    int finalCleanups = 0, frameMoves = 0, renders = 0;
    int fatalAfterFrames = 0;
    std::string fatalTextToSend;
};

// Number of back-buffer pixels whose colour (without alpha) is not `rgb`.
int PixelsNotOfColour(IDirect3DDevice9* device, DWORD rgb, UINT* width, UINT* height)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return -1;
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    *width = desc.Width;
    *height = desc.Height;
    D3DLOCKED_RECT locked;
    int wrong = -1;
    if (desc.Format == D3DFMT_X8R8G8B8 && SUCCEEDED(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    {
        wrong = 0;
        for (UINT y = 0; y < desc.Height; ++y)
        {
            const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
                wrong += (row[x] & 0x00FFFFFF) != rgb;
        }
        backBuffer->UnlockRect();
    }
    backBuffer->Release();
    return wrong;
}

void ExpectFrameOfColour(CountingApp& app, DWORD rgb)
{
    // The start-up splash clears in black: the selection state clears in the scene's colour.
    app.gameState = GAMESTATE_SELECT;
    if (app.scene != nullptr)
        app.scene->clearColor = rgb;
    app.clearColor = rgb;
    ASSERT_EQ(S_OK, app.Render());
    UINT width = 0, height = 0;
    EXPECT_EQ(0, PixelsNotOfColour(app.device, rgb, &width, &height)) << std::hex << rgb;
    EXPECT_EQ(800u, width);
    EXPECT_EQ(600u, height);
}

// A closed window leaves WM_QUIT in the thread's queue; the next test must not see it.
void DrainQuit()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

void CloseApp(CountingApp& app)
{
    if (app.mainWindow != nullptr)
        SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
    DrainQuit();
}
}  // namespace

TEST(Framework, WindowAndFullScreenDeviceComeUpAndFramesShowTheClearColour)
{
    MessageBoxWatcher boxes;
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));

    EXPECT_EQ(1, app.oneTimeInits);
    EXPECT_EQ(1, app.inits);
    EXPECT_EQ(1, app.restores);
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(app.ready);
    EXPECT_EQ(app.mainWindow, FindWindowA("Quorvan_R", "Quorvan_R"));

    // Full-screen at the preferred resolution, 32-bit, software vertex processing.
    EXPECT_FALSE(app.windowed);
    EXPECT_FALSE(app.presentParams.Windowed);
    EXPECT_EQ(800u, app.backBufferDesc.Width);
    EXPECT_EQ(600u, app.backBufferDesc.Height);
    EXPECT_EQ(D3DFMT_X8R8G8B8, app.CurrentMode().format);
    EXPECT_EQ(static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING), app.behaviorFlags);
    EXPECT_TRUE(app.presentParams.EnableAutoDepthStencil);
    EXPECT_NE(D3DFMT_UNKNOWN, app.presentParams.AutoDepthStencilFormat);
    EXPECT_GE(app.fullscreenModeIndex, 0);

    // The mode table holds only distinct modes of at least 800 x 600.
    for (DWORD a = 0; a < app.adapterCount; ++a)
        for (DWORD d = 0; d < app.adapters[a].deviceCount; ++d)
        {
            const D3DDeviceInfo& dev = app.adapters[a].devices[d];
            for (DWORD m = 0; m < dev.modeCount; ++m)
            {
                EXPECT_GE(dev.modes[m].width, 800u);
                EXPECT_GE(dev.modes[m].height, 600u);
                for (DWORD k = 0; k < m; ++k)
                    EXPECT_FALSE(dev.modes[k].width == dev.modes[m].width &&
                                 dev.modes[k].height == dev.modes[m].height &&
                                 dev.modes[k].format == dev.modes[m].format);
            }
        }

    // Frames through the framework, then the captured back buffer.
    app.clearColor = 0x00336699;
    for (int i = 0; i < 5; ++i)
    {
        Sleep(2);
        EXPECT_EQ(S_OK, app.Render3DEnvironment());
    }
    EXPECT_GE(app.renders, 4);
    EXPECT_GE(app.frameMoves, 4);
    ExpectFrameOfColour(app, 0x00336699);
    ExpectFrameOfColour(app, 0x00F01020);

    EXPECT_TRUE(boxes.Seen().empty());
    CloseApp(app);
    EXPECT_EQ(1, app.finalCleanups);
    EXPECT_EQ(1, app.deletes);
    EXPECT_EQ(nullptr, app.device);
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
}

TEST(Framework, ResetRestoresTheDeviceObjectsAndTheDeviceDrawsAgain)
{
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    ASSERT_EQ(S_OK, app.Reset3DEnvironment());
    EXPECT_EQ(1, app.invalidates);
    EXPECT_EQ(2, app.restores);
    EXPECT_EQ(800u, app.backBufferDesc.Width);
    EXPECT_EQ(600u, app.backBufferDesc.Height);
    ExpectFrameOfColour(app, 0x0000FF00);

    // With time stopped, a reset lets exactly one frame move.
    app.frameMoving = FALSE;
    ASSERT_EQ(S_OK, app.Reset3DEnvironment());
    EXPECT_TRUE(app.singleStep);
    const int moves = app.frameMoves;
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_EQ(moves + 1, app.frameMoves);
    EXPECT_FALSE(app.singleStep);
    app.frameMoving = TRUE;
    AppTimer(TIMER_START);
    CloseApp(app);
}

// Deactivating a full-screen device loses it: frames stop; once the application is
// active again the device is reset through invalidate, reset and restore.
TEST(Framework, ALostDeviceStopsFramesAndIsResetWhenItCanBe)
{
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    SendMessageA(app.mainWindow, WM_ACTIVATEAPP, FALSE, 0);
    ASSERT_EQ(D3DERR_DEVICELOST, app.device->TestCooperativeLevel());

    const int renders = app.renders;
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_TRUE(app.deviceLost);
    EXPECT_EQ(renders, app.renders);
    EXPECT_FALSE(app.fatalPending);

    SendMessageA(app.mainWindow, WM_ACTIVATEAPP, TRUE, 0);
    ShowWindow(app.mainWindow, SW_RESTORE);
    ASSERT_EQ(D3DERR_DEVICENOTRESET, app.device->TestCooperativeLevel());
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_EQ(1, app.invalidates);
    EXPECT_EQ(2, app.restores);
    EXPECT_EQ(S_OK, app.device->TestCooperativeLevel());

    Sleep(2);
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_FALSE(app.deviceLost);
    EXPECT_EQ(renders + 1, app.renders);
    ExpectFrameOfColour(app, 0x00123456);
    CloseApp(app);
}

// During the server's shut-down countdown a lost device ends the game with a text.
TEST(Framework, ALostDeviceDuringTheShutdownCountdownEndsTheGame)
{
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    app.shutdownCountdown = TRUE;
    SendMessageA(app.mainWindow, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(S_OK, app.Render3DEnvironment());
    EXPECT_TRUE(app.fatalPending);
    EXPECT_STREQ("Your connection to the server has been lost. The game will now be terminated.",
                 app.fatalText);
    // FatalClose posted WM_CLOSE: the loop closes the window and ends.
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(nullptr, app.mainWindow);
    EXPECT_EQ(1, app.finalCleanups);
    DrainQuit();
}

TEST(Framework, TheMainLoopRunsFramesUntilAFatalCloseEndsIt)
{
    CountingApp app;
    app.fatalAfterFrames = 10;
    app.fatalTextToSend = std::string(150, 'E');
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    const HWND window = app.mainWindow;

    EXPECT_EQ(0, app.Run());
    EXPECT_GE(app.frameMoves, 10);
    EXPECT_TRUE(app.fatalPending);
    // The text is cut to the buffer, never written past it.
    EXPECT_EQ(std::string(99, 'E'), std::string(app.fatalText));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, app.finalCleanups);
    EXPECT_EQ(nullptr, app.device);
    EXPECT_EQ(nullptr, app.d3d);
    DrainQuit();
}

// When no adapter offers the preferred resolution, Create stops after its message:
// no window, no component, no device.
TEST(Framework, AResolutionNoAdapterOffersFailsCreateAfterItsMessage)
{
    MessageBoxWatcher boxes;
    CountingApp app;
    app.preferredWidth = 1234;
    app.preferredHeight = 777;
    EXPECT_TRUE(FAILED(app.Create(GetModuleHandleA(nullptr))));
    EXPECT_EQ(-1, app.fullscreenModeIndex);
    EXPECT_EQ(0, app.oneTimeInits);
    EXPECT_EQ(0, app.inits);
    EXPECT_EQ(nullptr, app.mainWindow);
    EXPECT_EQ(nullptr, app.device);
    EXPECT_EQ(nullptr, app.d3d);
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", nullptr));

    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Quorvan Online", seen[0].title);
    EXPECT_EQ("Game does not support your screen resolution.", seen[0].text);
    DrainQuit();
}

TEST(Framework, SystemKeysDoNothingAndMinimisingStopsFramesAndTheTimer)
{
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    const HWND window = app.mainWindow;

    // Alt+F4 and a lone Alt key come with lParam 0 and do nothing.
    EXPECT_EQ(0, SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_EQ(0, SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(0, app.finalCleanups);
    // Full-screen: moving and sizing are swallowed, every point is client area.
    EXPECT_EQ(1, SendMessageA(window, WM_SYSCOMMAND, SC_MOVE, 1));
    EXPECT_EQ(1, SendMessageA(window, WM_SYSCOMMAND, SC_SIZE, 1));
    EXPECT_EQ(HTCLIENT, SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(5, 5)));

    SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(app.active);
    const double stoppedAt = AppTimer(TIMER_GETAPPTIME);
    Sleep(20);
    EXPECT_EQ(stoppedAt, AppTimer(TIMER_GETAPPTIME));
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
    EXPECT_TRUE(app.active);
    Sleep(20);
    EXPECT_GT(AppTimer(TIMER_GETAPPTIME), stoppedAt);
    CloseApp(app);
}

TEST(Framework, AlphaBlendStatesForOverlays)
{
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    IDirect3DDevice9* d = app.device;
    DWORD value = 0;

    app.SetAlphaBlendStates(0x80);
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(TRUE), value);
    d->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), value);
    d->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), value);
    d->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
    EXPECT_EQ(0x80FFFFFFu, value);
    d->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), value);
    d->GetTextureStageState(0, D3DTSS_ALPHAARG1, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTA_TEXTURE), value);
    d->GetTextureStageState(0, D3DTSS_ALPHAARG2, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTA_TFACTOR), value);

    app.ResetAlphaBlendStates();
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(FALSE), value);
    d->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_SELECTARG1), value);

    // Hiding the web window clears its flag, so frames no longer show it.
    app.webWindowShown = TRUE;
    app.HideWebWindow();
    EXPECT_FALSE(app.webWindowShown);
    CloseApp(app);
}

// A fatal framework error shows its text and then closes the window: everything is
// released and the loop would end.
TEST(Framework, AFatalErrorClosesTheWindowAfterItsMessage)
{
    MessageBoxWatcher boxes;
    CountingApp app;
    ASSERT_EQ(S_OK, app.Create(GetModuleHandleA(nullptr)));
    const HWND window = app.mainWindow;
    EXPECT_EQ(D3DAPPERR_RESETFAILED, app.DisplayErrorMsg(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, app.finalCleanups);
    EXPECT_EQ(nullptr, app.device);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Quorvan_R", seen[0].title);
    EXPECT_NE(std::string::npos, seen[0].text.find("Could not reset the Direct3D device."));
    EXPECT_NE(std::string::npos, seen[0].text.find("Quorvan will now exit."));
    DrainQuit();
}

TEST(Framework, NestedPausesNeedAsManyResumes)
{
    CountingApp app;
    AppTimer(TIMER_START);
    app.Pause(true);
    app.Pause(true);
    app.Pause(true);
    EXPECT_FALSE(app.ready);
    const double pausedAt = AppTimer(TIMER_GETAPPTIME);
    app.Pause(false);
    app.Pause(false);
    EXPECT_FALSE(app.ready);
    Sleep(10);
    EXPECT_EQ(pausedAt, AppTimer(TIMER_GETAPPTIME));
    app.Pause(false);
    EXPECT_TRUE(app.ready);
    Sleep(10);
    EXPECT_GT(AppTimer(TIMER_GETAPPTIME), pausedAt);
}

TEST(Framework, ErrorMessagesCarryTheirTextsAndKinds)
{
    struct Case
    {
        HRESULT code;
        int kind;
        std::string text;
    };
    const std::string exitText = "\n\nQuorvan will now exit.";
    const std::string refText = "\n\nSwitching to the reference rasterizer,\na software device that "
                                "implements the entire\nDirect3D feature set, but runs very slowly.";
    const Case cases[] = {
        {D3DAPPERR_RESETFAILED, MSGWARN_PLAIN, "Could not reset the Direct3D device."},
        {D3DAPPERR_NOCOMPATIBLEDEVICES, MSGERR_APPMUSTEXIT,
         "Could not find any compatible Direct3D\ndevices." + exitText},
        {D3DAPPERR_NOHARDWAREDEVICE, MSGWARN_SWITCHEDTOREF,
         "No hardware-accelerated Direct3D devices\nwere found." + refText},
        {E_OUTOFMEMORY, MSGWARN_PLAIN, "Not enough memory."},
        {D3DERR_OUTOFVIDEOMEMORY, MSGWARN_PLAIN, "Not enough video memory."},
        {D3DAPPERR_MEDIANOTFOUND, MSGWARN_PLAIN, "Could not load required media."},
        {E_FAIL, MSGWARN_PLAIN, "Generic application error. Enable\ndebug output for detailed information."},
    };
    MessageBoxWatcher boxes;
    CountingApp app;
    for (const Case& k : cases)
        EXPECT_EQ(k.code, app.DisplayErrorMsg(k.code, k.kind));
    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(std::size(cases), seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Message boxes show CR LF where the text has LF.
        std::string shown = seen[i].text;
        for (size_t p; (p = shown.find("\r\n")) != std::string::npos;)
            shown.erase(p, 1);
        EXPECT_EQ(cases[i].text, shown) << i;
        EXPECT_EQ("Quorvan_R", seen[i].title);
    }
}
