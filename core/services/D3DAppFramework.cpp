/*
 * Runs a Direct3D 9 window program from start-up to exit. Create lists adapters, devices and
 * display modes, picks one, opens the main window and builds the device; Run then alternates
 * between window messages and frames, and draws only while both active and ready are set. Window
 * messages arrive at a free procedure that passes them through g_pD3DApp to MsgProc, which changes
 * those flags, the timer and the back-buffer size. Device objects follow a fixed cycle: init and
 * restore after creation, invalidate and restore around a reset, invalidate and delete before
 * release. Closing the main window tears everything down and ends the loop.
 */
#include "core/services/D3DAppFramework.h"

#include "core/services/D3DUtil.h"
#include "core/app/GameApp.h"

#include <string>

// The free window procedure has no object of its own and finds the framework through this pointer.
// The constructor sets it and the destructor clears it, but only if it still points to the object
// being destroyed.
CD3DAppFramework* g_pD3DApp = nullptr;

namespace
{
const char kWindowClass[] = "Quorvan_R";
const char kWebWindowClass[] = "WebWindow";
const char kMessageTitle[] = "Quorvan Online";
constexpr UINT kSdkVersion = 31;
constexpr UINT kMinModeWidth = 800;
constexpr UINT kMinModeHeight = 600;

// Messages that arrive while no framework object exists get the default handling, so a window may
// outlive its object.
LRESULT CALLBACK FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pD3DApp != nullptr)
        return g_pD3DApp->MsgProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The web window stays until the program ends: closing it by hand is ignored.
LRESULT CALLBACK WebWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// An already registered class counts as success, so asking for the same class name again does no
// harm.
bool RegisterClassOnce(const WNDCLASSA& windowClass)
{
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Never returns null: a code without its own case, such as the E_FAIL of a failed window creation,
// gets the generic text. The strings are literals, so the caller has nothing to free.
const char* ErrorText(HRESULT code)
{
    switch (code)
    {
    case E_OUTOFMEMORY:
        return "Not enough memory.";
    case D3DAPPERR_NODIRECT3D:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
               "DirectX is correctly installed on your\nsystem.  Also make sure that this program\n"
               "was compiled with header files that match\nthe installed DirectX DLLs.";
    case D3DAPPERR_NOCOMPATIBLEDEVICES:
        return "Could not find any compatible Direct3D\ndevices.";
    case D3DAPPERR_NOWINDOWABLEDEVICES:
        return "This sample cannot run in a desktop\nwindow with the current display settings.\n"
               "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\n"
               "sample.";
    case D3DAPPERR_NOHARDWAREDEVICE:
        return "No hardware-accelerated Direct3D devices\nwere found.";
    case D3DAPPERR_HALNOTCOMPATIBLE:
        return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
               "accelerator.";
    case D3DAPPERR_NOWINDOWEDHAL:
        return "Your Direct3D hardware accelerator cannot\nrender into a window.\n"
               "Press F2 while the app is running to see a\nlist of available devices and modes.";
    case D3DAPPERR_NODESKTOPHAL:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
               "desktop display settings.\nPress F2 while the app is running to see a\n"
               "list of available devices and modes.";
    case D3DAPPERR_NOHALTHISMODE:
        return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
               "accelerator with the current desktop display\nsettings.\n"
               "Press F2 while the app is running to see a\nlist of available devices and modes.";
    case D3DAPPERR_NONZEROREFCOUNT:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\n"
               "cleaned up).";
    case D3DAPPERR_MEDIANOTFOUND:
        return "Could not load required media.";
    case D3DAPPERR_RESETFAILED:
        return "Could not reset the Direct3D device.";
    case D3DAPPERR_NULLREFDEVICE:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, "
               "but your\ncomputer only has a reduced-functionality reference device\n"
               "installed.  Install the DirectX SDK to get the full\nreference device.\n";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "Not enough video memory.";
    default:
        return "Generic application error. Enable\ndebug output for detailed information.";
    }
}
}  // namespace

CD3DAppFramework::CD3DAppFramework()
{
    // This has to happen before the main window is created, because CreateWindowA already sends
    // messages to the window procedure before it returns.
    g_pD3DApp = this;
}

CD3DAppFramework::~CD3DAppFramework()
{
    // Normally everything is gone through WM_CLOSE; this covers an object that ends
    // without it (a failed start-up). Messages of a window that outlives the object
    // must not reach it, so the global goes first.
    if (g_pD3DApp == this)
        g_pD3DApp = nullptr;
    // With the global cleared, the messages of this DestroyWindow go to the default procedure and
    // not to MsgProc, so the WM_CLOSE teardown does not run here as well.
    if (mainWindow != nullptr && IsWindow(mainWindow))
        DestroyWindow(mainWindow);
    if (textDC != nullptr)
        DeleteDC(textDC);
    // The device goes before the Direct3D object that created it. Release3DEnvironment sets both
    // pointers to null, so after a normal close neither is released a second time.
    if (device != nullptr)
        device->Release();
    if (d3d != nullptr)
        d3d->Release();
}

// ---------------------------------------------------------------------------------------
// Device enumeration

HRESULT CD3DAppFramework::ConfirmDevice(D3DCAPS9*, DWORD, D3DFORMAT)
{
    // Accepts every combination it is asked about, so with this version ChooseBehavior ends up
    // with its first candidate.
    return S_OK;
}

// Tries the vertex-processing modes from the most hardware-bound to plain software and takes the
// first that ConfirmDevice accepts. A device with hardware transform and the pure-device
// capability fills all four slots; one without hardware transform gets the software candidate
// alone. When all are refused, *behavior is left unwritten.
bool CD3DAppFramework::ChooseBehavior(D3DCAPS9& deviceCaps, D3DFORMAT format, DWORD* behavior)
{
    DWORD candidates[4];
    int count = 0;
    if (deviceCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
    {
        if (deviceCaps.DevCaps & D3DDEVCAPS_PUREDEVICE)
            candidates[count++] = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
        candidates[count++] = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        candidates[count++] = D3DCREATE_MIXED_VERTEXPROCESSING;
    }
    candidates[count++] = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    for (int i = 0; i < count; ++i)
    {
        if (SUCCEEDED(ConfirmDevice(&deviceCaps, candidates[i], format)))
        {
            *behavior = candidates[i];
            return true;
        }
    }
    return false;
}

// The order of the list is the order of preference, from D32 down to D15S1. On failure
// *depthFormat keeps the caller's value.
bool CD3DAppFramework::ChooseDepthStencilFormat(UINT adapterIndex, D3DDEVTYPE type,
                                                D3DFORMAT format, D3DFORMAT* depthFormat)
{
    static const D3DFORMAT kDepthFormats[] = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8,
                                              D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1};
    for (D3DFORMAT depth : kDepthFormats)
    {
        // Two questions are needed: whether the adapter offers the depth format at all, and
        // whether it can be paired with a render target of this colour format. A card may support
        // a depth format and still refuse the pairing.
        if (SUCCEEDED(d3d->CheckDeviceFormat(adapterIndex, type, format, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, depth)) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(adapterIndex, type, format, format, depth)))
        {
            *depthFormat = depth;
            return true;
        }
    }
    return false;
}

// Fills the next free slot of the adapter's device list and counts it only at the very end. Each
// early return therefore leaves the device out of the list, and its slot is used again by the next
// type tried.
void CD3DAppFramework::EnumerateDeviceType(D3DAdapterInfo& adapter, UINT adapterIndex,
                                           D3DDEVTYPE type, const D3DDISPLAYMODE* modes,
                                           int modeCount, const D3DFORMAT* formats,
                                           int formatCount, bool* halUsable)
{
    if (adapter.deviceCount >= static_cast<DWORD>(kMaxDevicesPerAdapter))
        return;
    D3DDeviceInfo& dev = adapter.devices[adapter.deviceCount];
    // The slot may still hold the remains of a device type that was given up half-way, so it
    // starts from default values.
    dev = D3DDeviceInfo();
    dev.deviceType = type;
    dev.name = (type == D3DDEVTYPE_HAL) ? "HAL" : "REF";
    if (FAILED(d3d->GetDeviceCaps(adapterIndex, type, &dev.caps)))
        return;

    // Three parallel arrays: entry i holds a colour format together with the behaviour and depth
    // format found for it. They are copied into every mode of that format further down.
    D3DFORMAT usable[kMaxEnumFormats];
    DWORD behaviors[kMaxEnumFormats];
    D3DFORMAT depths[kMaxEnumFormats];
    int usableCount = 0;
    for (int f = 0; f < formatCount; ++f)
    {
        // FALSE asks about full-screen use, with the same format for display and back buffer.
        if (FAILED(d3d->CheckDeviceType(adapterIndex, type, formats[f], formats[f], FALSE)))
            continue;
        // Set before the behaviour and depth checks, so it records that hardware rendering exists
        // even if this device is rejected later. EnumerateDevices uses it to choose between two
        // warnings.
        if (type == D3DDEVTYPE_HAL)
            *halUsable = true;
        DWORD behavior = 0;
        if (!ChooseBehavior(dev.caps, formats[f], &behavior))
            continue;
        D3DFORMAT depth = D3DFMT_UNKNOWN;
        if (useDepthBuffer && !ChooseDepthStencilFormat(adapterIndex, type, formats[f], &depth))
            continue;
        usable[usableCount] = formats[f];
        behaviors[usableCount] = behavior;
        depths[usableCount] = depth;
        ++usableCount;
        // A windowed back buffer takes the desktop's format here, so the device counts as
        // windowable only when that very format passed all the checks above.
        if (formats[f] == adapter.desktopMode.Format)
            dev.canDoWindowed = dev.windowed = TRUE;
    }

    for (int m = 0; m < modeCount; ++m)
    {
        for (int f = 0; f < usableCount; ++f)
        {
            // The usable formats are distinct, so a mode matches at most one of them and is stored
            // once. Modes beyond the array's capacity are dropped.
            if (modes[m].Format != usable[f] || dev.modeCount >= static_cast<DWORD>(kMaxModesPerDevice))
                continue;
            D3DModeInfo& mode = dev.modes[dev.modeCount++];
            mode.width = modes[m].Width;
            mode.height = modes[m].Height;
            mode.format = modes[m].Format;
            mode.behavior = behaviors[f];
            mode.depthStencilFormat = depths[f];
        }
    }
    if (dev.modeCount == 0)
        return;

    // Modes come 32-bit first, so the first match is the deepest colour format.
    for (DWORD m = 0; m < dev.modeCount && fullscreenModeIndex < 0; ++m)
    {
        // Neither adapterCount nor deviceCount has been raised for this entry yet, so their
        // present values are exactly the indexes of this adapter and device. Setting
        // fullscreenModeIndex also ends this loop and the searches in EnumerateDevices.
        if (dev.modes[m].width == static_cast<UINT>(preferredWidth) &&
            dev.modes[m].height == static_cast<UINT>(preferredHeight))
        {
            fullscreenModeIndex = static_cast<int>(m);
            fullscreenAdapter = static_cast<int>(adapterCount);
            fullscreenDevice = static_cast<int>(adapter.deviceCount);
            dev.currentMode = m;
        }
    }
    ++adapter.deviceCount;
}

// Walks the adapters, gathers their modes and formats, and has EnumerateDeviceType test each
// device type. The search stops at the first device that offers the preferred resolution, so later
// adapters and device types are not listed. Afterwards the first windowable device becomes the
// current one.
HRESULT CD3DAppFramework::EnumerateDevices()
{
    static const D3DFORMAT kModeFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    static const D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};

    adapterCount = 0;
    fullscreenModeIndex = fullscreenAdapter = fullscreenDevice = -1;
    bool halUsable = false;

    const UINT d3dAdapters = d3d->GetAdapterCount();
    for (UINT a = 0; a < d3dAdapters && adapterCount < static_cast<DWORD>(kMaxAdapters) &&
                     fullscreenModeIndex < 0;
         ++a)
    {
        // The slot number and the Direct3D adapter number can differ, hence the stored ordinal. If
        // adapter 0 yields no display mode, adapter 1 lands in slot 0 with ordinal 1, and later
        // Direct3D calls must use that 1.
        D3DAdapterInfo& adapter = adapters[adapterCount];
        adapter = D3DAdapterInfo();
        adapter.ordinal = a;
        d3d->GetAdapterIdentifier(a, 0, &adapter.identifier);
        if (FAILED(d3d->GetAdapterDisplayMode(a, &adapter.desktopMode)))
            continue;

        // Distinct full-screen modes of at least 800 x 600, and the formats they use; the
        // desktop format comes first.
        D3DDISPLAYMODE modes[kMaxEnumModes];
        int modeCount = 0;
        D3DFORMAT formats[kMaxEnumFormats];
        int formatCount = 0;
        // Listed even if no full-screen mode uses it, because windowed display depends on this
        // format being tested.
        formats[formatCount++] = adapter.desktopMode.Format;
        for (D3DFORMAT format : kModeFormats)
        {
            const UINT available = d3d->GetAdapterModeCount(a, format);
            for (UINT i = 0; i < available; ++i)
            {
                D3DDISPLAYMODE mode;
                if (FAILED(d3d->EnumAdapterModes(a, format, i, &mode)))
                    continue;
                if (mode.Width < kMinModeWidth || mode.Height < kMinModeHeight)
                    continue;
                // Direct3D lists one size once per refresh rate. The rate is not kept, so 1024 x
                // 768 at 60 Hz and at 75 Hz in one format count as a single mode.
                bool known = false;
                for (int k = 0; k < modeCount && !known; ++k)
                    known = modes[k].Width == mode.Width && modes[k].Height == mode.Height &&
                            modes[k].Format == mode.Format;
                if (known || modeCount >= kMaxEnumModes)
                    continue;
                modes[modeCount++] = mode;
                bool knownFormat = false;
                for (int k = 0; k < formatCount && !knownFormat; ++k)
                    knownFormat = formats[k] == mode.Format;
                if (!knownFormat && formatCount < kMaxEnumFormats)
                    formats[formatCount++] = mode.Format;
            }
        }

        for (D3DDEVTYPE type : kDeviceTypes)
        {
            // HAL is tried first; once it offers the preferred resolution, the reference device is
            // not examined at all.
            if (fullscreenModeIndex >= 0)
                break;
            EnumerateDeviceType(adapter, a, type, modes, modeCount, formats, formatCount, &halUsable);
        }
        // An adapter without a usable device is not counted, and the next adapter overwrites its
        // slot.
        if (adapter.deviceCount > 0)
            ++adapterCount;
    }

    // Without the preferred resolution nothing can run: say so and stop here, before any
    // component is built.
    if (fullscreenModeIndex < 0)
    {
        MessageBoxA(nullptr, "Game does not support your screen resolution.", kMessageTitle, MB_OK);
        return D3DAPPERR_RESOLUTIONNOTOFFERED;
    }
    if (adapterCount == 0)
        return D3DAPPERR_NOCOMPATIBLEDEVICES;

    for (DWORD a = 0; a < adapterCount; ++a)
    {
        for (DWORD d = 0; d < adapters[a].deviceCount; ++d)
        {
            if (!adapters[a].devices[d].windowed)
                continue;
            // The program starts out windowed on this device; SelectFullscreenMode can replace the
            // choice before the device is built.
            currentAdapter = a;
            adapters[a].currentDevice = d;
            windowed = TRUE;
            // Ending up on the reference device deserves a warning. halUsable tells whether
            // hardware passed a format check but was not chosen, or whether none was found.
            if (adapters[a].devices[d].deviceType == D3DDEVTYPE_REF)
                DisplayErrorMsg(halUsable ? D3DAPPERR_HALNOTCOMPATIBLE : D3DAPPERR_NOHARDWAREDEVICE,
                                MSGWARN_SWITCHEDTOREF);
            return S_OK;
        }
    }
    return D3DAPPERR_NOWINDOWABLEDEVICES;
}

// Copies the place remembered by EnumerateDevices into the current selection and touches neither
// window nor device. Initialize3DEnvironment reads that selection, so for the device's creation
// this must be called after the enumeration and before Initialize3DEnvironment. Returns false,
// changing nothing, when no preferred mode was found.
bool CD3DAppFramework::SelectFullscreenMode()
{
    if (fullscreenModeIndex < 0 || fullscreenAdapter < 0 || fullscreenDevice < 0)
        return false;
    currentAdapter = static_cast<DWORD>(fullscreenAdapter);
    D3DAdapterInfo& adapter = adapters[currentAdapter];
    adapter.currentDevice = static_cast<DWORD>(fullscreenDevice);
    D3DDeviceInfo& dev = adapter.devices[adapter.currentDevice];
    dev.currentMode = static_cast<DWORD>(fullscreenModeIndex);
    // Both flags are needed: Initialize3DEnvironment copies the device's flag over the framework's
    // own one.
    dev.windowed = FALSE;
    windowed = FALSE;
    return true;
}

// ---------------------------------------------------------------------------------------
// Start-up

HRESULT CD3DAppFramework::Create(HINSTANCE hInstance)
{
    // The steps depend on each other: the enumeration needs the Direct3D object, device creation
    // needs the window and its measured rectangles, and ready is set last so that Run draws
    // nothing before all of it has succeeded.
    instance = hInstance;
    d3d = Direct3DCreate9(kSdkVersion);
    if (d3d == nullptr)
    {
        MessageBoxA(nullptr, "DirectX version is outdated. Please install DirectX 9.0 or higher",
                    kMessageTitle, MB_OK);
        return DisplayErrorMsg(D3DAPPERR_NODIRECT3D, MSGERR_APPMUSTEXIT);
    }

    HRESULT hr = EnumerateDevices();
    if (FAILED(hr))
    {
        d3d->Release();
        d3d = nullptr;
        // EnumerateDevices has already told the user about this case, so no second box is shown.
        if (hr == D3DAPPERR_RESOLUTIONNOTOFFERED)
            return hr;
        return DisplayErrorMsg(hr, MSGERR_APPMUSTEXIT);
    }

    // A window set up beforehand is kept, and class, cursor and window creation are then skipped.
    if (mainWindow == nullptr)
    {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = FrameworkWndProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconResource));
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = kWindowClass;
        RegisterClassOnce(windowClass);

        cursor = LoadCursorA(instance, MAKEINTRESOURCEA(cursorResource));
        if (cursor == nullptr)
            cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(cursorResource));

        // The window's first messages reach MsgProc inside this call, while device is still null
        // and ready is not yet set; handlers that use the device have to test for that.
        mainWindow = CreateWindowA(kWindowClass, windowTitle, WS_POPUP | WS_VISIBLE | WS_SYSMENU,
                                   CW_USEDEFAULT, CW_USEDEFAULT, windowWidth, windowHeight,
                                   nullptr, nullptr, instance, nullptr);
        if (mainWindow == nullptr)
        {
            d3d->Release();
            d3d = nullptr;
            return DisplayErrorMsg(E_FAIL, MSGERR_APPMUSTEXIT);
        }
    }

    if (focusWindow == nullptr)
        focusWindow = mainWindow;
    windowStyle = static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_STYLE));
    // windowRect is the position put back after a windowed device is created, and clientRect gives
    // the windowed back buffer its size, so both are read before Initialize3DEnvironment.
    GetWindowRect(mainWindow, &windowRect);
    GetClientRect(mainWindow, &clientRect);
    AppTimer(TIMER_RESET);
    // Starts the frame-rate interval, and must follow the reset to be measured on the same clock.
    lastFpsTime = AppTimer(TIMER_GETABSOLUTETIME);
    textDC = CreateCompatibleDC(nullptr);

    // Runs before any device exists, so it can only prepare what does not need one.
    hr = OneTimeSceneInit();
    if (SUCCEEDED(hr))
        hr = Initialize3DEnvironment();
    if (FAILED(hr))
    {
        // The pointer is cleared because DisplayErrorMsg sends WM_CLOSE, and Release3DEnvironment
        // would otherwise release the object once more.
        if (d3d != nullptr)
        {
            d3d->Release();
            d3d = nullptr;
        }
        return DisplayErrorMsg(hr, MSGERR_APPMUSTEXIT);
    }

    ready = TRUE;
    return S_OK;
}

HRESULT CD3DAppFramework::AdjustWindowForChange()
{
    // Fits the window style and menu to the windowed flag, which must be set before the call. The
    // menu is parked in savedMenu during full-screen display and put back on the return to a
    // window.
    if (windowed)
    {
        SetWindowLongA(mainWindow, GWL_STYLE, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        if (savedMenu != nullptr)
        {
            SetMenu(mainWindow, savedMenu);
            savedMenu = nullptr;
        }
    }
    else
    {
        SetWindowLongA(mainWindow, GWL_STYLE, WS_POPUP | WS_SYSMENU | WS_VISIBLE);
        // Only a menu not yet parked is fetched. A second full-screen call would otherwise read
        // the now missing menu and lose the saved one.
        if (savedMenu == nullptr)
        {
            savedMenu = GetMenu(mainWindow);
            SetMenu(mainWindow, nullptr);
        }
    }
    return S_OK;
}

void CD3DAppFramework::ApplyDeviceCursor()
{
    // Called after both creation and reset of the device, so the cursor image and the clipping
    // match the current display mode each time.
    if (!windowed && setDeviceCursor)
        SetDeviceCursor(device, cursor, TRUE);
    if (clipCursorWhenFullscreen)
    {
        if (!windowed)
        {
            RECT rect;
            GetWindowRect(mainWindow, &rect);
            ClipCursor(&rect);
        }
        else
        {
            // A clip left from full-screen display would keep the mouse locked in, so windowed
            // display lifts it.
            ClipCursor(nullptr);
        }
    }
}

// Builds the device for the current adapter, device and mode, then lets the device objects be
// created. If anything fails on a hardware device, it selects the first adapter's reference
// device, if listed, and calls itself again. That second run is on a REF device and cannot fall
// back further, so the recursion ends there.
HRESULT CD3DAppFramework::Initialize3DEnvironment()
{
    D3DAdapterInfo& adapter = CurrentAdapter();
    D3DDeviceInfo& dev = CurrentDevice();
    D3DModeInfo& mode = CurrentMode();
    windowed = dev.windowed;
    AdjustWindowForChange();

    presentParams = D3DPRESENT_PARAMETERS();
    presentParams.Windowed = dev.windowed;
    presentParams.BackBufferCount = 1;
    presentParams.MultiSampleType = dev.windowed ? dev.multiSampleTypeWindowed
                                                 : dev.multiSampleTypeFullscreen;
    presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParams.EnableAutoDepthStencil = useDepthBuffer;
    presentParams.AutoDepthStencilFormat = mode.depthStencilFormat;
    // Direct3D 9 refuses to lock the back buffer unless it was created with this flag.
    presentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    presentParams.hDeviceWindow = mainWindow;
    if (windowed)
    {
        // In a window the size follows the client area and the format follows the desktop; the
        // chosen mode supplies only the depth format and the behaviour flags.
        presentParams.BackBufferWidth = static_cast<UINT>(clientRect.right - clientRect.left);
        presentParams.BackBufferHeight = static_cast<UINT>(clientRect.bottom - clientRect.top);
        presentParams.BackBufferFormat = adapter.desktopMode.Format;
    }
    else
    {
        presentParams.BackBufferWidth = mode.width;
        presentParams.BackBufferHeight = mode.height;
        presentParams.BackBufferFormat = mode.format;
    }

    if (dev.caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)
        DisplayErrorMsg(D3DAPPERR_NULLREFDEVICE, MSGWARN_PLAIN);

    // The map-loading thread creates textures and buffers and sets lights while the main
    // thread renders: the device must guard itself.
    HRESULT hr = d3d->CreateDevice(adapter.ordinal, dev.deviceType, focusWindow,
                                   mode.behavior | D3DCREATE_MULTITHREADED, &presentParams, &device);
    if (SUCCEEDED(hr))
    {
        // The style change may have altered the frame, so the window gets back its recorded place
        // and size and is taken out of the topmost group.
        if (windowed)
            SetWindowPos(mainWindow, HWND_NOTOPMOST, windowRect.left, windowRect.top,
                         windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                         SWP_SHOWWINDOW);
        device->GetDeviceCaps(&caps);
        behaviorFlags = mode.behavior;
        const DWORD bias = D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
        // 1 needs both capability bits; a card with just one of them gives -1. Since -1 also
        // counts as true in C++, test for the sign or the exact value.
        depthBiasSupport = (caps.RasterCaps & bias) == bias ? 1 : -1;

        IDirect3DSurface9* backBuffer = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        {
            backBuffer->GetDesc(&backBufferDesc);
            // GetBackBuffer adds a reference. Keeping it would make a later Reset of the device
            // fail.
            backBuffer->Release();
        }
        ApplyDeviceCursor();

        // The order matters: InitDeviceObjects runs once per device, RestoreDeviceObjects again
        // after each reset. active is set only when both succeed.
        hr = InitDeviceObjects();
        if (SUCCEEDED(hr))
            hr = RestoreDeviceObjects();
        if (SUCCEEDED(hr))
        {
            active = TRUE;
            return S_OK;
        }
        // Both clean-up calls run even when InitDeviceObjects stopped half-way, so they have to
        // cope with objects that were never created.
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        device->Release();
        device = nullptr;
    }

    // The hardware device failed: fall back to the reference device of the first adapter,
    // which is listed only when the hardware device lacked the preferred resolution.
    if (dev.deviceType == D3DDEVTYPE_HAL && adapterCount > 0)
    {
        currentAdapter = 0;
        D3DAdapterInfo& first = adapters[0];
        for (DWORD d = 0; d < first.deviceCount; ++d)
        {
            if (first.devices[d].deviceType != D3DDEVTYPE_REF)
                continue;
            first.currentDevice = d;
            // The new device's own flag decides between window and full screen, and it must be in
            // place before AdjustWindowForChange reads it.
            windowed = first.devices[d].windowed;
            SetWindowPos(mainWindow, HWND_NOTOPMOST, windowRect.left, windowRect.top,
                         windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                         SWP_SHOWWINDOW);
            AdjustWindowForChange();
            DisplayErrorMsg(hr, MSGWARN_SWITCHEDTOREF);
            return Initialize3DEnvironment();
        }
    }
    return hr;
}

// ---------------------------------------------------------------------------------------
// Frames and the device lifecycle

HRESULT CD3DAppFramework::Reset3DEnvironment()
{
    // Resets the existing device with the present presentParams, so callers change size or format
    // there first. A failure at any step returns at once, without restoring the device objects.
    if (device == nullptr)
        return E_FAIL;
    // Direct3D 9 rejects Reset while default-pool resources are still held, so they must be let go
    // first.
    HRESULT hr = InvalidateDeviceObjects();
    if (FAILED(hr))
        return hr;
    hr = device->Reset(&presentParams);
    if (FAILED(hr))
        return hr;

    IDirect3DSurface9* backBuffer = nullptr;
    hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr))
        return hr;
    // Size or format may have changed with the reset, so the stored description is read anew
    // before the objects are restored.
    backBuffer->GetDesc(&backBufferDesc);
    backBuffer->Release();
    ApplyDeviceCursor();

    hr = RestoreDeviceObjects();
    if (FAILED(hr))
        return hr;

    // With time stopped, let exactly one frame move so the restored scene is drawn.
    if (!frameMoving)
    {
        singleStep = TRUE;
        AppTimer(TIMER_START);
        AppTimer(TIMER_STOP);
    }
    return S_OK;
}

void CD3DAppFramework::CheckLostDuringShutdown()
{
    if (shutdownCountdown && g_pGameApp != nullptr)
        g_pGameApp->FatalClose(
            "Your connection to the server has been lost. The game will now be terminated.");
}

HRESULT CD3DAppFramework::Render3DEnvironment()
{
    // Draws one frame, or finds out why it cannot. A lost device and a skipped frame both return
    // S_OK; a failure code makes Run close the main window, so it is kept for errors the program
    // cannot go on from.
    if (device == nullptr)
        return E_FAIL;

    HRESULT hr = device->TestCooperativeLevel();
    if (FAILED(hr))
    {
        if (hr == D3DERR_DEVICELOST)
        {
            // Not an error: frames stop until the device can be reset.
            deviceLost = TRUE;
            if (webWindowShown)
                HideWebWindow();
            CheckLostDuringShutdown();
            return S_OK;
        }
        if (hr == D3DERR_DEVICENOTRESET)
        {
            // The desktop format may have changed while the device was lost, and a windowed back
            // buffer has to match it. Full-screen parameters stay as they were.
            if (windowed)
            {
                D3DAdapterInfo& adapter = CurrentAdapter();
                d3d->GetAdapterDisplayMode(adapter.ordinal, &adapter.desktopMode);
                presentParams.BackBufferFormat = adapter.desktopMode.Format;
            }
            // No frame is drawn in this pass. deviceLost stays set until the next pass finds the
            // device working.
            return Reset3DEnvironment();
        }
        return hr;
    }

    if (webWindowShown && webWindow != nullptr)
        ShowWindow(webWindow, SW_SHOW);
    deviceLost = FALSE;

    const double time = AppTimer(TIMER_GETAPPTIME);
    const double elapsed = AppTimer(TIMER_GETELAPSEDTIME);
    // With no time passed there is nothing to move, so the whole frame is skipped. While time is
    // stopped the scene is still rendered, just not moved.
    if (elapsed == 0.0 && frameMoving)
        return S_OK;

    if (frameMoving || singleStep)
    {
        appTime = static_cast<float>(time);
        elapsedTime = static_cast<float>(elapsed);
        hr = FrameMove();
        if (FAILED(hr))
            return hr;
        // Cleared only after FrameMove succeeded; from then on a stopped scene stands still again.
        singleStep = FALSE;
    }
    hr = Render();
    if (FAILED(hr))
        return hr;

    ++frameCount;
    const double now = AppTimer(TIMER_GETABSOLUTETIME);
    if (now - lastFpsTime > 1.0)
    {
        // The rate is averaged over the real interval, which is a little more than a second: 75
        // frames in 1.25 seconds give 60. Count and start time are then reset together.
        framesPerSecond = static_cast<float>(frameCount / (now - lastFpsTime));
        lastFpsTime = now;
        frameCount = 0;
    }

    // A loss may show up only here. The frame still counts as handled, and Run sees deviceLost and
    // waits before the next attempt.
    if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
    {
        deviceLost = TRUE;
        CheckLostDuringShutdown();
    }
    return S_OK;
}

void CD3DAppFramework::Release3DEnvironment()
{
    // The flags go down first so that neither Run nor the message handlers take the device for
    // usable during the teardown. Its objects go before the device, and the device before
    // Direct3D. A repeated call skips the released pointers but runs FinalCleanup again.
    active = FALSE;
    ready = FALSE;
    if (device != nullptr)
    {
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        device->Release();
        device = nullptr;
    }
    if (d3d != nullptr)
    {
        d3d->Release();
        d3d = nullptr;
    }
    FinalCleanup();
}

// ---------------------------------------------------------------------------------------
// Main loop and messages

INT CD3DAppFramework::Run()
{
    // The program carries no accelerator table; the lookup keeps the loop's shape.
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(113));

    WNDCLASSA webClass{};
    webClass.lpfnWndProc = WebWindowProc;
    webClass.hInstance = instance;
    webClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    webClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    webClass.lpszClassName = kWebWindowClass;
    // Only the class is registered here; the loop's end destroys a web window if one was created
    // in the meantime.
    RegisterClassOnce(webClass);

    MSG msg{};
    msg.message = WM_NULL;
    while (msg.message != WM_QUIT)
    {
        bool gotMessage;
        // While active, PeekMessageA returns at once and leaves idle time for frames. While
        // inactive, GetMessageA blocks, so a minimized program uses no processor time in this
        // loop.
        if (active)
            gotMessage = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
        else
            gotMessage = GetMessageA(&msg, nullptr, 0, 0) > 0;
        if (msg.message == WM_QUIT)
            break;

        if (gotMessage)
        {
            if (accelerators == nullptr || !TranslateAcceleratorA(mainWindow, accelerators, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // The queue is emptied before the next frame, so input is handled ahead of drawing.
            continue;
        }
        if (deviceLost)
        {
            // A lost device is tried again about ten times a second, not in a busy loop.
            // BackgroundTick runs on each of these rounds, when FrameMove may not be reached.
            Sleep(100);
            BackgroundTick();
        }
        // SendMessageA returns after WM_CLOSE has been handled: the device is gone, active is off,
        // and the posted WM_QUIT ends the loop on the next round.
        if (active && ready && FAILED(Render3DEnvironment()) && mainWindow != nullptr)
            SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    }

    if (webWindow != nullptr)
    {
        // Destroyed directly, because WebWindowProc ignores WM_CLOSE.
        DestroyWindow(webWindow);
        webWindow = nullptr;
    }
    return static_cast<INT>(msg.wParam);
}

void CD3DAppFramework::Pause(bool pause)
{
    // Pauses nest: after two calls with true, the first false lowers the count from 2 to 1 and
    // ready stays off; the second reaches 0 and drawing resumes. A surplus false leaves the count
    // at 0.
    if (pause)
        ++pauseCount;
    else if (pauseCount > 0)
        --pauseCount;
    ready = pauseCount == 0;

    // The timer stops only on the step from 0 to 1, so a nested pause does not stop it a second
    // time.
    if (pause && pauseCount == 1 && frameMoving)
        AppTimer(TIMER_STOP);
    if (pauseCount == 0 && frameMoving)
        AppTimer(TIMER_START);
}

LRESULT CD3DAppFramework::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cases that end in break go on to the default procedure after their own work; those that
    // return have answered the message completely.
    switch (message)
    {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE)
        {
            // The clip is lifted so that the mouse is free for the rest of the desktop while the
            // program is minimized.
            if (clipCursorWhenFullscreen && !windowed)
                ClipCursor(nullptr);
            active = FALSE;
            AppTimer(TIMER_STOP);
        }
        else
        {
            active = TRUE;
            AppTimer(TIMER_START);
        }
        break;

    case WM_PAINT:
        // While ready is set, Run redraws all the time and no paint work is needed. This covers a
        // paused window, which would otherwise lose its picture when uncovered.
        if (device != nullptr && !ready && windowed)
        {
            Render();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        break;

    case WM_CLOSE:
        if (textDC != nullptr)
        {
            DeleteDC(textDC);
            textDC = nullptr;
        }
        // The device is released while its window still exists, and only then is the window
        // destroyed.
        Release3DEnvironment();
        DestroyWindow(window);
        // Run and DisplayErrorMsg test this pointer before sending another WM_CLOSE, and the
        // destructor before destroying the window.
        if (window == mainWindow)
            mainWindow = nullptr;
        PostQuitMessage(0);
        return 0;

    case WM_ACTIVATEAPP:
        hasFocus = static_cast<BOOL>(wParam);
        break;

    case WM_SETCURSOR:
        // In full-screen display the device draws the cursor.
        if (active && ready && !windowed)
        {
            // Hides the Windows cursor so that there are not two. Returning TRUE keeps the default
            // procedure from setting the class cursor again.
            SetCursor(nullptr);
            return TRUE;
        }
        break;

    case WM_GETMINMAXINFO:
        // A lower limit for dragging, so a resize cannot shrink the window to nothing and ask for
        // an empty back buffer.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = 100;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.y = 100;
        break;

    case WM_SYSCOMMAND:
    {
        // Windows uses the low four bits itself: dragging the caption sends 0xF012, which masks to
        // SC_MOVE, 0xF010.
        const WPARAM command = wParam & 0xFFF0;
        // The Alt key and Alt+F4 do nothing; the system menu used with the mouse still works.
        if ((command == SC_KEYMENU || command == SC_CLOSE) && lParam == 0)
            return 0;
        // In full-screen display the window must not be moved or resized, and the monitor must not
        // be switched off by power saving.
        if (!windowed && (command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE ||
                          command == SC_KEYMENU || command == SC_MONITORPOWER))
            return 1;
        break;
    }

    case WM_NCHITTEST:
        // Calling every point client area leaves no caption or border to grab in full-screen
        // display.
        if (!windowed)
            return HTCLIENT;
        break;

    case WM_MOUSEMOVE:
        if (active && ready && device != nullptr)
        {
            POINT point;
            // The position is in screen coordinates. A window needs it relative to its client
            // area; in full-screen display it is stored as it is.
            GetCursorPos(&point);
            if (windowed)
                ScreenToClient(window, &point);
            mouseX = point.x;
            mouseY = point.y;
        }
        break;

    case WM_ENTERMENULOOP:
        // Each entry message pairs with an exit message that calls Pause(false), which keeps the
        // pause count balanced.
        Pause(true);
        break;
    case WM_EXITMENULOOP:
        Pause(false);
        break;
    case WM_ENTERSIZEMOVE:
        Pause(true);
        break;

    case WM_EXITSIZEMOVE:
        Pause(false);
        if (active && windowed && device != nullptr)
        {
            // A plain move leaves the client size equal and needs no reset. Only a changed width
            // or height is worth the cost of rebuilding the device's buffers.
            const RECT old = clientRect;
            GetClientRect(window, &clientRect);
            if (old.right - old.left != clientRect.right - clientRect.left ||
                old.bottom - old.top != clientRect.bottom - clientRect.top)
            {
                ready = FALSE;
                // The new size has to be in presentParams before Reset3DEnvironment, which passes
                // them to the device unchanged.
                presentParams.BackBufferWidth = static_cast<UINT>(clientRect.right - clientRect.left);
                presentParams.BackBufferHeight = static_cast<UINT>(clientRect.bottom - clientRect.top);
                if (FAILED(Reset3DEnvironment()))
                    DisplayErrorMsg(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
                ready = TRUE;
            }
        }
        break;

    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND)
            return TRUE;
        if (wParam == PBT_APMRESUMESUSPEND)
        {
            // The device's contents may not survive a suspend, so it is reset at once on waking.
            // Without a device there is nothing to do.
            if (device != nullptr && FAILED(Reset3DEnvironment()))
                DisplayErrorMsg(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
            return TRUE;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Messages, web window and overlay states

HRESULT CD3DAppFramework::DisplayErrorMsg(HRESULT code, int kind)
{
    // Shows the text for a code and hands the same code back, so callers can report and return in
    // one statement. The kind decides the icon, the added sentence and whether the program closes.
    std::string text = ErrorText(code);
    UINT icon = MB_ICONWARNING;
    if (kind == MSGERR_APPMUSTEXIT)
    {
        text += "\n\nQuorvan will now exit.";
        icon = MB_ICONERROR;
    }
    else if (kind == MSGWARN_SWITCHEDTOREF)
    {
        text += "\n\nSwitching to the reference rasterizer,\na software device that implements "
                "the entire\nDirect3D feature set, but runs very slowly.";
    }
    MessageBoxA(nullptr, text.c_str(), windowTitle, icon | MB_OK);
    // Sent, not posted: the whole WM_CLOSE teardown has run by the time this returns. Before the
    // window exists, the message box is all that happens.
    if (kind == MSGERR_APPMUSTEXIT && mainWindow != nullptr && IsWindow(mainWindow))
        SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    return code;
}

void CD3DAppFramework::HideWebWindow()
{
    // Clearing webWindowShown matters as much as hiding the window, because Render3DEnvironment
    // shows it again on each frame while the flag is set. After a device loss it therefore stays
    // hidden until something sets the flag anew.
    if (device != nullptr)
        device->SetDialogBoxMode(FALSE);
    if (webWindow != nullptr)
        ShowWindow(webWindow, SW_HIDE);
    webWindowShown = FALSE;
}

void CD3DAppFramework::SetAlphaBlendStates(BYTE alpha)
{
    // Makes a whole textured overlay fade by one value: the texture's alpha is multiplied by the
    // alpha byte of the texture factor. ResetAlphaBlendStates ends the effect.
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    // The alpha sits in the top byte over white: 128 gives 0x80FFFFFF, so a fully opaque texel is
    // drawn at about half strength and a half-transparent one at about a quarter.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, (static_cast<DWORD>(alpha) << 24) | 0x00FFFFFFu);
}

void CD3DAppFramework::ResetAlphaBlendStates()
{
    if (device == nullptr)
        return;
    // Turns blending off and takes the alpha from the texture alone, so the texture factor, which
    // keeps its last value, no longer affects it. The blend factors stay at the usual source-alpha
    // pair for code that merely enables blending.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}
