/*
 * Gives interface tests a real window and Direct3D 9 device, a way to read back what was drawn,
 * and helpers to judge the pixels. Create must succeed before Frame, Capture or Reset is used, and
 * it points the global interface context at members of the device object, so that object must stay
 * in place until Destroy unbinds it. Frame draws one scene and hands over to Capture, whose vector
 * feeds the counting and contrast functions. Those share ChannelDistance, which looks at the three
 * colour channels and ignores the top byte.
 */
#include "tests/interface/UiTestSupport.h"

#include "core/services/GameData.h"
#include "core/services/TextTexture.h"
#include "interface/UiContext.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/NativeTools.h"
#include "tests/support/TempFolders.h"
#include "tests/support/UnixShell.h"
#include "tools/databuilder/Painter.h"

#include <algorithm>
#include <cstdio>

namespace {

// Set by Create and cleared by Destroy; it lets CurrentMirror, which takes no arguments, reach the
// mirror member of the bound device.
MouseMirrorContext* g_mirror = nullptr;

MouseMirrorContext CurrentMirror()
{
    return g_mirror != nullptr ? *g_mirror : MouseMirrorContext{};
}

} // namespace

bool UiTestDevice::Create(bool withSharedSprite)
{
    withSprite = withSharedSprite;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "YvexUiTestWindow";
    // The result is not checked: a second Create in the same process finds the class already
    // registered, and the window can still be made from it.
    RegisterClassA(&wc);
    // A popup has no border or caption, so its client area is exactly the back buffer's size.
    window = CreateWindowA("YvexUiTestWindow", "Yvex interface test", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr)
        return false;
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr)
        return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.hDeviceWindow = window;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                 &device)))
        return false;
    backBuffer.Width = kWidth;
    backBuffer.Height = kHeight;
    if (withSprite && FAILED(D3DXCreateSprite(device, &sprite)))
        return false;
    memoryDC = CreateCompatibleDC(nullptr);
    CTextTexture::SetMemoryDC(memoryDC);
    g_mirror = &mirror;
    // The context gets addresses rather than values, so a sprite replaced by Reset is seen without
    // binding again. Without a shared sprite, the address leads to a null pointer.
    g_uiContext.device = &device;
    g_uiContext.sharedSprite = &sprite;
    g_uiContext.backBuffer = &backBuffer;
    g_uiContext.mainWindow = &window;
    g_uiContext.fontFace = "Tahoma";
    g_uiContext.frameTime = &frameTime;
    g_uiContext.mouseMirror = CurrentMirror;
    // Without a sample set the texture folder stays as it was, and Create still succeeds.
    if (!SampleFolder().empty())
        g_uiContext.textureFolder = SampleFolder() + "\\Res-Tex\\";
    return true;
}

// Also fits a Create that stopped halfway, since each handle is tested before release. The sprite
// goes before the device that made it, and the window last of the four.
void UiTestDevice::Destroy()
{
    if (sprite)
        sprite->Release();
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    if (window)
        DestroyWindow(window);
    sprite = nullptr;
    device = nullptr;
    d3d = nullptr;
    window = nullptr;
    g_uiContext = UiContext{};
    g_mirror = nullptr;
    // The text objects' context is withdrawn before the DC behind it is deleted.
    CTextTexture::SetMemoryDC(nullptr);
    if (memoryDC)
        DeleteDC(memoryDC);
    memoryDC = nullptr;
}

bool UiTestDevice::Reset()
{
    // Direct3D 9 refuses a reset while default-pool resources exist, and the sprite can hold such
    // resources, so it has to go first.
    if (sprite)
        sprite->Release();
    sprite = nullptr;
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.hDeviceWindow = window;
    if (FAILED(device->Reset(&pp)))
        return false;
    return !withSprite || SUCCEEDED(D3DXCreateSprite(device, &sprite));
}

std::vector<uint32_t> UiTestDevice::Frame(uint32_t clearColour, const std::function<void()>& draw)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 1.0f, 0);
    device->BeginScene();
    draw();
    device->EndScene();
    // The capture is taken with no Present in between, because the discard swap effect leaves the
    // back buffer undefined after one.
    return Capture();
}

// Copies the back buffer into a system-memory surface that the CPU can lock. Any failing step
// gives an empty vector, so callers should check the size before indexing.
std::vector<uint32_t> UiTestDevice::Capture()
{
    std::vector<uint32_t> pixels;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return pixels;
    // GetRenderTargetData needs a target of the same size and format as the back buffer, hence
    // X8R8G8B8 here as in Create and Reset.
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            pixels.resize(kWidth * kHeight);
            for (UINT y = 0; y < kHeight; ++y)
            {
                // Rows are stepped by the pitch in bytes, which may be larger than 800 * 4.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                    y * locked.Pitch);
                for (UINT x = 0; x < kWidth; ++x)
                    pixels[y * kWidth + x] = row[x] & 0xFFFFFF;
            }
            copy->UnlockRect();
        }
    }
    if (copy)
        copy->Release();
    // GetBackBuffer added a reference; keeping it would make a later Reset fail.
    back->Release();
    return pixels;
}

// Example: 0x80FF0000 over 0x0000FF with a white modulate has a = 128. Red becomes (255 * 128 +
// 127) / 255 = 128 and blue (255 * 127 + 127) / 255 = 127, giving 0x80007F. Adding 127 rounds the
// blend to nearest, while the modulating products truncate.
uint32_t Blend(uint32_t texel, uint32_t background, uint32_t modulate)
{
    const uint32_t a = ((texel >> 24) & 0xFF) * ((modulate >> 24) & 0xFF) / 255;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t s = ((texel >> shift) & 0xFF) * ((modulate >> shift) & 0xFF) / 255;
        const uint32_t d = (background >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

TextContrast MeasureTextContrast(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1,
                                 uint32_t textColour)
{
    // Neighbours beyond the screen count as not dark, so text at the edge can be tested. The box
    // itself is not clipped and must lie inside the frame.
    const auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= int(UiTestDevice::kWidth) || y >= int(UiTestDevice::kHeight))
            return false;
        const uint32_t c = PixelAt(frame, x, y);
        return ((c >> 16) & 0xFF) < 0x30 && ((c >> 8) & 0xFF) < 0x30 && (c & 0xFF) < 0x30;
    };
    TextContrast contrast;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (ChannelDistance(PixelAt(frame, x, y), textColour) > 0x20)
                continue;
            ++contrast.lit;
            bool rim = false;
            // Looks through the 3 x 3 block, diagonals included, and stops at the first dark pixel
            // so that a lit pixel is counted as rimmed once.
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx)
                    rim = dark(x + dx, y + dy);
            contrast.rimmed += rim ? 1 : 0;
        }
    return contrast;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        // The channels are made signed before subtracting, as an unsigned difference would wrap.
        // For 0x102030 and 0x182010 the differences are 8, 0 and 32, so the result is 32.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        worst = (d < 0 ? -d : d) > worst ? (d < 0 ? -d : d) : worst;
    }
    return worst;
}

int CountPixelsNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour,
                    int tolerance)
{
    // Boxes placed from the screen's edges may reach past it: only what the frame holds counts.
    const int width = static_cast<int>(UiTestDevice::kWidth);
    // Taken from the frame's size, so the empty vector of a failed capture has no rows and counts
    // 0.
    const int height = static_cast<int>(frame.size() / UiTestDevice::kWidth);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            n += ChannelDistance(PixelAt(frame, x, y), colour) <= tolerance;
    return n;
}

const std::string& SampleFolder()
{
    // Runs on the first call only; an empty result is kept too, so a failure is not retried.
    static std::string folder = [] {
        const std::string builder = NativeTool("tools/databuilder/yvex-databuilder");
        const std::string binary = TestEnv("YVEX_BINARY_DIR");
        if (builder.empty() || binary.empty() || GetFileAttributesA(builder.c_str()) == INVALID_FILE_ATTRIBUTES)
            return std::string();
        // One folder per test program: programs that run side by side must not copy the
        // set over each other's open archives.
        char module[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, module, MAX_PATH);
        std::string program = module;
        program = program.substr(program.find_last_of("\\/") + 1);
        program = program.substr(0, program.rfind('.'));
        const std::string out = binary + "/interface/ui-sample-" + program;
        if (!CopySampleSet(out))
            return std::string();
        return out;
    }();
    return folder;
}

bool EntryPixels(CGameData& archive, const char* name, int* width, int* height, std::vector<uint32_t>* pixels)
{
    CGameDataEntry* entry = archive.Find(name);
    // An unknown name gives false before the entry is read, leaving the outputs untouched.
    return entry != nullptr &&
           ReadDds(reinterpret_cast<const uint8_t*>(entry->data), entry->size, width, height, pixels);
}

std::string TestFolder(const char* prefix)
{
    return CreateTempFolder(prefix);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty vector skips fwrite, leaves an empty file and returns true, since 0 bytes were
    // asked for. A short write returns false.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return written == bytes.size();
}
