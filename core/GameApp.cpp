/*
 * Sets up the application object, accepts or refuses a device, draws an empty frame and ends the
 * game on a fatal text. The constructor makes the critical section that Render holds and the
 * destructor deletes it, so no frame may run outside that span. FatalClose only stores the text
 * and posts a close.
 */
#include "core/GameApp.h"

#include <cstring>
#include <ctime>
#include <cstdlib>

CGameApp* g_pGameApp = nullptr;

CGameApp::CGameApp()
{
    g_pGameApp = this;
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    windowTitle = "Quorvan_R";
    windowWidth = 800;
    windowHeight = 600;
    useDepthBuffer = TRUE;
    cursorResource = 101;
    iconResource = 102;
    setDeviceCursor = TRUE;

    InitializeCriticalSection(&lock);
}

CGameApp::~CGameApp()
{
    DeleteCriticalSection(&lock);
    if (g_pGameApp == this)
        g_pGameApp = nullptr;
}

// Only software vertex processing is accepted: every behaviour whose low byte is 0x40 or
// more (hardware, pure hardware, mixed) is refused.
HRESULT CGameApp::ConfirmDevice(D3DCAPS9*, DWORD behavior, D3DFORMAT)
{
    return (behavior & 0xFF) >= 0x40 ? E_FAIL : S_OK;
}

HRESULT CGameApp::OneTimeSceneInit()
{
    // The game always runs full-screen at the preferred resolution.
    if (!SelectFullscreenMode())
        return E_FAIL;
    return S_OK;
}

HRESULT CGameApp::Render()
{
    if (device == nullptr)
        return E_FAIL;
    EnterCriticalSection(&lock);
    const DWORD targets = D3DCLEAR_TARGET | (useDepthBuffer ? D3DCLEAR_ZBUFFER : 0);
    HRESULT hr = device->Clear(0, nullptr, targets, clearColor, 1.0f, 0);
    if (SUCCEEDED(hr) && SUCCEEDED(device->BeginScene()))
        device->EndScene();
    LeaveCriticalSection(&lock);
    return hr;
}

void CGameApp::FatalClose(const char* text)
{
    fatalPending = TRUE;
    // At most 99 characters are taken so the terminator still fits: a text of 150 gives length 99
    // and the zero goes to fatalText[99]. A null text stores an empty one.
    const size_t length = text != nullptr ? strnlen(text, kFatalTextSize - 1) : 0;
    if (length > 0)
        std::memcpy(fatalText, text, length);
    fatalText[length] = '\0';
    if (mainWindow != nullptr)
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}
