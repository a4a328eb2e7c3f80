#pragma once
// The Direct3D application framework: the main window, the Direct3D object and device,
// the table of adapters, devices and display modes with the choice among them, the device
// lifecycle (create, reset after loss, release), the message loop and the per-frame call
// sequence. The game plugs in through the virtual operations that CGameApp overrides.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

// Framework failure codes (shown by DisplayErrorMsg).
constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = static_cast<HRESULT>(0x82000004);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = static_cast<HRESULT>(0x82000005);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = static_cast<HRESULT>(0x82000006);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = static_cast<HRESULT>(0x82000007);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = static_cast<HRESULT>(0x82000008);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = static_cast<HRESULT>(0x82000009);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000A);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000B);
constexpr HRESULT D3DAPPERR_RESETFAILED = static_cast<HRESULT>(0x8200000C);
constexpr HRESULT D3DAPPERR_NULLREFDEVICE = static_cast<HRESULT>(0x8200000D);
// No adapter offers the preferred resolution; the user was already told so.
constexpr HRESULT D3DAPPERR_RESOLUTIONNOTOFFERED = static_cast<HRESULT>(0x8200000E);

// Kinds of DisplayErrorMsg.
enum ErrorMsgKind
{
    MSGWARN_PLAIN = 0,         // the bare text as a warning
    MSGERR_APPMUSTEXIT = 1,    // fatal: the window is closed afterwards
    MSGWARN_SWITCHEDTOREF = 2, // warning that the reference rasterizer takes over
};

// Capacities of the device table.
constexpr int kMaxAdapters = 10;
constexpr int kMaxDevicesPerAdapter = 5;
constexpr int kMaxModesPerDevice = 150;
constexpr int kMaxEnumModes = 100;    // distinct display modes per adapter
constexpr int kMaxEnumFormats = 20;   // distinct formats per adapter

struct D3DModeInfo
{
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD behavior = 0;                 // D3DCREATE_* vertex processing
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
};

struct D3DDeviceInfo
{
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    const char* name = "";              // "HAL" or "REF"
    BOOL canDoWindowed = FALSE;
    DWORD modeCount = 0;
    D3DModeInfo modes[kMaxModesPerDevice];
    DWORD currentMode = 0;
    BOOL windowed = FALSE;
    D3DMULTISAMPLE_TYPE multiSampleTypeWindowed = D3DMULTISAMPLE_NONE;
    D3DMULTISAMPLE_TYPE multiSampleTypeFullscreen = D3DMULTISAMPLE_NONE;
};

struct D3DAdapterInfo
{
    UINT ordinal = 0;                   // the adapter's number for IDirect3D9
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DDISPLAYMODE desktopMode{};
    DWORD deviceCount = 0;
    D3DDeviceInfo devices[kMaxDevicesPerAdapter];
    DWORD currentDevice = 0;
};

class CD3DAppFramework
{
public:
    CD3DAppFramework();
    virtual ~CD3DAppFramework();

    // Operations the game overrides, in slot order.
    virtual HRESULT AdjustWindowForChange();
    virtual HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behavior, D3DFORMAT format);
    virtual HRESULT OneTimeSceneInit() { return S_OK; }
    virtual HRESULT InitDeviceObjects() { return S_OK; }
    virtual HRESULT RestoreDeviceObjects() { return S_OK; }
    virtual HRESULT FrameMove() { return S_OK; }
    virtual HRESULT NetworkFrameMove() { return S_OK; }   // never called by the framework
    virtual HRESULT Render() { return S_OK; }
    virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
    virtual HRESULT DeleteDeviceObjects() { return S_OK; }
    virtual HRESULT FinalCleanup() { return S_OK; }
    virtual void BackgroundTick() {}
    virtual HRESULT Create(HINSTANCE instance);
    virtual INT Run();
    virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void Pause(bool pause);

    HRESULT Render3DEnvironment();
    HRESULT Initialize3DEnvironment();
    HRESULT Reset3DEnvironment();
    void Release3DEnvironment();
    HRESULT DisplayErrorMsg(HRESULT code, int kind);
    void HideWebWindow();
    void SetAlphaBlendStates(BYTE alpha);
    void ResetAlphaBlendStates();

    // The device, adapter and mode the framework runs on.
    D3DAdapterInfo& CurrentAdapter() { return adapters[currentAdapter]; }
    D3DDeviceInfo& CurrentDevice() { return CurrentAdapter().devices[CurrentAdapter().currentDevice]; }
    D3DModeInfo& CurrentMode() { return CurrentDevice().modes[CurrentDevice().currentMode]; }

    // Makes the device that offers the preferred resolution current with that mode, for
    // full-screen display. False when enumeration found no such mode.
    bool SelectFullscreenMode();

    // Framework state.
    HINSTANCE instance = nullptr;
    int fullscreenModeIndex = -1;       // -1: the preferred resolution was not found
    int fullscreenAdapter = -1;
    int fullscreenDevice = -1;
    HCURSOR cursor = nullptr;
    WORD cursorResource = 32512;
    WORD iconResource = 101;

    D3DAdapterInfo adapters[kMaxAdapters];
    DWORD adapterCount = 0;
    DWORD currentAdapter = 0;

    BOOL windowed = FALSE;
    BOOL active = FALSE;
    BOOL ready = FALSE;
    BOOL hasFocus = FALSE;
    BOOL frameMoving = TRUE;
    BOOL singleStep = FALSE;

    HDC textDC = nullptr;               // memory DC for rasterising text

    int preferredWidth = 800;
    int preferredHeight = 600;
    int mouseX = 0;
    int mouseY = 0;

    HWND mainWindow = nullptr;
    HWND webWindow = nullptr;           // never created by this program
    HWND focusWindow = nullptr;

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS presentParams{};
    D3DCAPS9 caps{};
    DWORD behaviorFlags = 0;
    D3DSURFACE_DESC backBufferDesc{};

    DWORD windowStyle = 0;
    RECT windowRect{};
    RECT clientRect{};

    float appTime = 0.0f;
    float elapsedTime = 0.0f;
    float framesPerSecond = 0.0f;

    const char* windowTitle = "YVEX Online";
    BOOL useDepthBuffer = FALSE;
    int windowWidth = 400;
    int windowHeight = 300;
    BOOL setDeviceCursor = FALSE;
    BOOL clipCursorWhenFullscreen = TRUE;
    BOOL deviceLost = FALSE;

    // Application flags that the frame and the device steps read.
    BOOL webWindowShown = FALSE;        // the embedded web window is to be shown
    BOOL shutdownCountdown = FALSE;     // the server's shut-down countdown runs
    int depthBiasSupport = -1;          // 1: the device has both depth-bias capabilities

protected:
    HRESULT EnumerateDevices();
    void EnumerateDeviceType(D3DAdapterInfo& adapter, UINT adapterIndex, D3DDEVTYPE type,
                             const D3DDISPLAYMODE* modes, int modeCount,
                             const D3DFORMAT* formats, int formatCount, bool* halUsable);
    bool ChooseBehavior(D3DCAPS9& deviceCaps, D3DFORMAT format, DWORD* behavior);
    bool ChooseDepthStencilFormat(UINT adapterIndex, D3DDEVTYPE type, D3DFORMAT format,
                                  D3DFORMAT* depthFormat);
    void ApplyDeviceCursor();
    void CheckLostDuringShutdown();

private:
    HMENU savedMenu = nullptr;
    int pauseCount = 0;
    DWORD frameCount = 0;
    double lastFpsTime = 0.0;
};

// The one framework instance; the window procedure reaches it through this pointer.
extern CD3DAppFramework* g_pD3DApp;
