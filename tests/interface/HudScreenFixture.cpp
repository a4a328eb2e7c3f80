/*
 * Starts the main interface on a real window and Direct3D device over the sample archive, and
 * takes it down after each test. SetUp goes from the working folder through device, archive and
 * canvas factory to the interface; TearDown deletes the interface before the device it draws on.
 * The remaining helpers pump messages and read back pixels for comparison with captured frames.
 */
#include "tests/interface/HudScreenFixture.h"

#include "interface/HudImageCanvas.h"

namespace {

// At file level because a window procedure is a plain function that gets no fixture pointer. Null
// means no procedure is routed.
WNDPROC g_previousProc = nullptr;

} // namespace

LRESULT HudScreenFixture::CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(g_previousProc, window, message, wParam, lParam);
}

void HudScreenFixture::SetUp()
{
    ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
    GetCurrentDirectoryA(MAX_PATH, previous);
    // The archive path below is relative, so the working folder has to change first.
    ASSERT_TRUE(SetCurrentDirectoryA(SampleFolder().c_str()));
    ASSERT_TRUE(device.Create()) << "no Direct3D device";
    ASSERT_EQ(1, archive.SetFile(".\\Res-Tex\\interface.tex", 0, nullptr, 0, 1));
    g_hudCanvasFactory = CHudImageCanvas::Make;
    hud = std::make_unique<CMainInterface>();
    hud->host.elapsed = [this] { return device.frameTime; };
    BindHost(hud->host);
    ASSERT_EQ(0, hud->InitDeviceObjects());
    ASSERT_NE(nullptr, hud->canvas) << "interface.tex did not open";
    ASSERT_EQ(0, hud->RestoreDeviceObjects());
}

void HudScreenFixture::TearDown()
{
    if (g_previousProc != nullptr && device.window != nullptr)
        SetWindowLongPtrA(device.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousProc));
    g_previousProc = nullptr;
    // Null when SetUp stopped at an assertion before making the interface.
    if (hud)
        hud->DeleteDeviceObjects();
    hud.reset();
    g_hudCanvasFactory = nullptr;
    device.Destroy();
    SetCurrentDirectoryA(previous);
}

bool HudScreenFixture::RouteWindowMessages(WNDPROC proc)
{
    g_previousProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(device.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    return g_previousProc != nullptr;
}

void HudScreenFixture::Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<uint32_t> HudScreenFixture::Entry(const char* name, int* w, int* h)
{
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(EntryPixels(archive, name, w, h, &pixels)) << name;
    return pixels;
}

uint32_t HudScreenFixture::Texel(const char* name, int tx, int ty)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> p = Entry(name, &w, &h);
    // Rows lie one after another: (1, 20) in an entry 64 wide is index 20 * 64 + 1 = 1281.
    return p.empty() ? 0 : p[size_t(ty) * w + tx];
}

int HudScreenFixture::CountNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour,
                                int tolerance)
{
    return CountPixelsNear(frame, x0, y0, x1, y1, colour, tolerance);
}
