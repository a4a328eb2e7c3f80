// Material, media-file lookup, textures from media files and the device cursor.
#include "core/services/D3DUtil.h"

#include "FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Restores the working folder at the end of a test.
class WorkingFolder
{
public:
    // The working folder belongs to the whole process, so the old one is saved before the change
    // and put back for later tests. Declare this after the TempFolder it points into: locals go in
    // reverse order, so the process leaves the folder before the TempFolder object is destroyed.
    explicit WorkingFolder(const std::string& path)
    {
        GetCurrentDirectoryA(MAX_PATH, m_saved);
        SetCurrentDirectoryA(path.c_str());
    }
    ~WorkingFolder() { SetCurrentDirectoryA(m_saved); }

private:
    char m_saved[MAX_PATH];
};

// A 24-bit bottom-up BMP of `width` x `height` whose pixel (x, y) is colour(x, y).
std::string MakeBmp(int width, int height, DWORD (*colour)(int, int))
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 8 gives 24 as it is, a width of 5
    // gives 15 rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    const int imageSize = stride * height;
    // 14 bytes of file header and 40 of info header come before the pixels. Header fields not
    // written below, compression among them, rely on the zero fill.
    std::string out(54 + imageSize, '\0');
    auto put16 = [&](int at, int v) { out[at] = char(v & 0xFF); out[at + 1] = char((v >> 8) & 0xFF); };
    auto put32 = [&](int at, int v) { put16(at, v & 0xFFFF); put16(at + 2, (v >> 16) & 0xFFFF); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<int>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, imageSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const DWORD c = colour(x, y);
            // Row 0 of the picture is stored last: at 8 x 4 the stride is 24, so pixel (0, 0)
            // lands at 54 + 3 * 24 = 126 and pixel (0, 3) at 54. The bytes go blue, green, red.
            const int at = 54 + (height - 1 - y) * stride + x * 3;
            out[at] = char(c & 0xFF);
            out[at + 1] = char((c >> 8) & 0xFF);
            out[at + 2] = char((c >> 16) & 0xFF);
        }
    return out;
}

// Gives each pixel of the 8 x 4 test picture its own colour, so a flipped or shifted load shows
// up. Pixel (7, 3) is 210 red, 180 green and 64 blue, or 0xD2B440. From x = 9 or y = 5 on, a
// product passes 255 and runs into the next channel.
DWORD TestColour(int x, int y)
{
    return static_cast<DWORD>((x * 30) << 16 | (y * 60) << 8 | 0x40);
}

// A plain windowed device for the helpers that need one.
class WindowedDevice
{
public:
    WindowedDevice()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "YvexD3DUtilTest";
        RegisterClassA(&wc);
        window = CreateWindowA("YvexD3DUtilTest", "d3dutil", WS_POPUP, 0, 0, 64, 64, nullptr,
                               nullptr, wc.hInstance, nullptr);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        // The constructor reports no error: when a step fails, device stays null, and tests must
        // check it before use.
        if (d3d == nullptr || window == nullptr)
            return;
        D3DPRESENT_PARAMETERS pp{};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.hDeviceWindow = window;
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
    }
    ~WindowedDevice()
    {
        if (device != nullptr)
            device->Release();
        if (d3d != nullptr)
            d3d->Release();
        if (window != nullptr)
            DestroyWindow(window);
    }
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};
}  // namespace

TEST(D3DUtil, InitMaterialSetsDiffuseAndAmbientAndClearsTheRest)
{
    D3DMATERIAL9 m;
    // A non-zero pattern, so that a field InitMaterial leaves alone fails the checks below instead
    // of passing by luck.
    std::memset(&m, 0x5A, sizeof m);
    InitMaterial(m, 0.25f, 0.5f, 0.75f, 1.0f);
    for (const D3DCOLORVALUE& c : {m.Diffuse, m.Ambient})
    {
        EXPECT_EQ(0.25f, c.r);
        EXPECT_EQ(0.5f, c.g);
        EXPECT_EQ(0.75f, c.b);
        EXPECT_EQ(1.0f, c.a);
    }
    for (const D3DCOLORVALUE& c : {m.Specular, m.Emissive})
        EXPECT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f);
    EXPECT_EQ(0.0f, m.Power);
}

TEST(D3DUtil, FindMediaFileLooksAtTheFullPathThenTheBareNameInTheWorkingFolder)
{
    TempFolder folder;
    CreateDirectoryA(folder.File("sub").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(folder.File("media.bmp"), "m"));
    ASSERT_TRUE(WriteFileBytes(folder.File("sub\\inner.bmp"), "i"));
    WorkingFolder cwd(folder.path());
    char path[MAX_PATH];

    // The name as a full path.
    ASSERT_EQ(S_OK, FindMediaFile(path, MAX_PATH, "sub\\inner.bmp"));
    EXPECT_STREQ(folder.File("sub\\inner.bmp").c_str(), path);

    // Folders that do not exist: the bare file name in the working folder.
    ASSERT_EQ(S_OK, FindMediaFile(path, MAX_PATH, "no\\such\\folders\\media.bmp"));
    EXPECT_STREQ("media.bmp", path);

    // Absent: the given name back and "file not found".
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), FindMediaFile(path, MAX_PATH, "sub\\absent.bmp"));
    EXPECT_STREQ("sub\\absent.bmp", path);

    EXPECT_EQ(E_INVALIDARG, FindMediaFile(nullptr, MAX_PATH, "media.bmp"));
    EXPECT_EQ(E_INVALIDARG, FindMediaFile(path, MAX_PATH, nullptr));
    EXPECT_EQ(E_INVALIDARG, FindMediaFile(path, 0, "media.bmp"));
    // A full path that does not fit the buffer.
    char small[8];
    // Even the bare name needs 10 bytes with its zero, so it cannot fit in 8 either. The result is
    // E_FAIL, not the not-found code, because the file exists.
    EXPECT_EQ(E_FAIL, FindMediaFile(small, sizeof small, "media.bmp"));
}

// Another program's registry entry naming a media folder is never searched.
TEST(D3DUtil, FindMediaFileIgnoresMediaFoldersNamedInTheRegistry)
{
    TempFolder work;
    TempFolder sdk;
    CreateDirectoryA(sdk.File("Media").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(sdk.File("Media\\elsewhere.bmp"), "x"));

    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise. Writing under HKEY_LOCAL_MACHINE
    // normally takes administrator rights; without them the test stops here.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX SDK", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const std::string value = sdk.path();
    RegSetValueExA(key, "DX9SDK Samples Path", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));

    WorkingFolder cwd(work.path());
    char path[MAX_PATH];
    // The file does exist in the Media folder under the registered path, so a lookup that followed
    // the registry would return S_OK and a longer path.
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), FindMediaFile(path, MAX_PATH, "elsewhere.bmp"));
    EXPECT_STREQ("elsewhere.bmp", path);

    RegDeleteValueA(key, "DX9SDK Samples Path");
    RegCloseKey(key);
}

TEST(D3DUtil, TexturesComeFromMediaFilesAndAMissingFileLeavesTheTextureUntouched)
{
    WindowedDevice d;
    ASSERT_NE(nullptr, d.device);
    TempFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("tex.bmp"), MakeBmp(8, 4, TestColour)));
    WorkingFolder cwd(folder.path());

    IDirect3DTexture9* texture = nullptr;
    // The working folder has no Res-Tex folder, so this load also depends on the fallback to the
    // bare file name.
    CreateTextureFromMediaFile(d.device, "Res-Tex\\tex.bmp", &texture, D3DFMT_A8R8G8B8);
    ASSERT_NE(nullptr, texture);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(8u, desc.Width);
    EXPECT_EQ(4u, desc.Height);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(S_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Pitch is the distance between rows in bytes and may exceed 8 * 4, so the row is
            // stepped on a byte pointer before the cast to pixels.
            const DWORD pixel = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
            EXPECT_EQ(0xFF000000u | TestColour(x, y), pixel) << x << "," << y;
        }
    texture->UnlockRect(0);
    texture->Release();

    // A made-up address that is only compared, not dereferenced. Being non-null, it tells a
    // pointer left alone from one reset to null.
    IDirect3DTexture9* const sentinel = reinterpret_cast<IDirect3DTexture9*>(0x1234);
    IDirect3DTexture9* untouched = sentinel;
    CreateTextureFromMediaFile(d.device, "absent.bmp", &untouched, D3DFMT_A8R8G8B8);
    EXPECT_EQ(sentinel, untouched);
}

TEST(D3DUtil, DeviceCursorPixelsAreTransparentUnderTheMaskAndCarryTheMark)
{
    const UINT w = 16, h = 6;
    std::vector<DWORD> andMask(w * h, 0), image(w * h, 0x00204060);
    andMask[5 * w + 15] = 0x00FFFFFF;   // bottom-right: transparent
    image[5 * w + 0] = 0x00FFFFFF;      // bottom-left: white
    std::vector<DWORD> out(w * h);

    BuildDeviceCursorPixels(andMask.data(), image.data(), w, h, FALSE, out.data());
    EXPECT_EQ(0u, out[5 * w + 15]);
    EXPECT_EQ(0xFFFFFFFFu, out[5 * w + 0]);
    EXPECT_EQ(0xFF204060u, out[0]);

    BuildDeviceCursorPixels(andMask.data(), image.data(), w, h, TRUE, out.data());
    // One word per row of the mark, with bit 15 as column 0: 0xCCC0 sets columns 0, 1, 4, 5, 8 and
    // 9. The low four bits are clear in all five rows, so the mark stays within 12 columns.
    static const WORD kRows[5] = {0xCCC0, 0xA2A0, 0xA4A0, 0xA2A0, 0xCCC0};
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
        {
            const bool marked = y < 5 && x < 12 && (kRows[y] & (1u << (15 - x))) != 0;
            const DWORD plain = (y == 5 && x == 15) ? 0u : (y == 5 && x == 0) ? 0xFFFFFFFFu : 0xFF204060u;
            // The mark is ORed onto the pixel, not painted over it: 0xFF204060 becomes 0xFFA0C0E0.
            // Row 5 lies below the mark, so its transparent and white pixels must come out
            // unchanged.
            EXPECT_EQ(marked ? (plain | 0xFF808080u) : plain, out[y * w + x]) << x << "," << y;
        }
}

TEST(D3DUtil, SetDeviceCursorTakesMonochromeAndColourCursors)
{
    WindowedDevice d;
    ASSERT_NE(nullptr, d.device);
    // A 32 x 32 monochrome cursor: left half white, right half transparent.
    BYTE andPlane[32 * 4], xorPlane[32 * 4];
    for (int y = 0; y < 32; ++y)
        for (int b = 0; b < 4; ++b)
        {
            // Four bytes make one 32-pixel row, so b < 2 is the left 16 pixels. AND 0 with XOR 1
            // gives white; AND 1 with XOR 0 lets the screen show through.
            andPlane[y * 4 + b] = b < 2 ? 0x00 : 0xFF;
            xorPlane[y * 4 + b] = b < 2 ? 0xFF : 0x00;
        }
    HCURSOR mono = CreateCursor(GetModuleHandleA(nullptr), 3, 4, 32, 32, andPlane, xorPlane);
    ASSERT_NE(nullptr, mono);
    EXPECT_EQ(S_OK, SetDeviceCursor(d.device, mono, TRUE));
    DestroyCursor(mono);

    EXPECT_EQ(S_OK, SetDeviceCursor(d.device, LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), FALSE));
    EXPECT_EQ(E_FAIL, SetDeviceCursor(d.device, nullptr, TRUE));
}
