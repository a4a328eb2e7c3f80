// A window and a windowed Direct3D 9 device of the test's own, with a capture of
// the back buffer as 0x00RRGGBB pixels.
#pragma once

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdint>
#include <functional>
#include <vector>

// Opens a popup window and a software-vertex Direct3D 9 device on it, then reads drawn frames back
// as plain pixel arrays. Create must return true before Frame or Capture is called, since both use
// the device without checking it. Frame leaves the result in the back buffer and hands over to
// Capture, which copies it to system memory. Destroy undoes Create, including one that stopped
// halfway, because the pointers start null and are tested one by one.
class TestDevice {
 public:
  static constexpr UINT kWidth = 320;
  static constexpr UINT kHeight = 240;

  bool Create(const char* title) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "YvexTextTestWindow";
    RegisterClassA(&wc);
    window = CreateWindowA("YvexTextTestWindow", title, WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                           kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) return false;
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    // Capture's system-memory surface uses the same format and size, which GetRenderTargetData
    // requires. Change them together.
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.hDeviceWindow = window;
    return SUCCEEDED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
  }

  void Destroy() {
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
    device = nullptr;
    d3d = nullptr;
    window = nullptr;
  }

  // Clears to the colour (0x00RRGGBB), runs draw inside a scene and captures.
  std::vector<uint32_t> Frame(uint32_t clearColor, const std::function<void()>& draw) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0);
    device->BeginScene();
    draw();
    device->EndScene();
    // Captured without a Present, because the discard swap effect leaves the back buffer undefined
    // after one.
    return Capture();
  }

  std::vector<uint32_t> Capture() {
    std::vector<uint32_t> pixels;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return pixels;
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy))) {
      D3DLOCKED_RECT locked{};
      if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // Sized only once the lock has succeeded, so a failure at an earlier step returns an empty
        // vector.
        pixels.resize(kWidth * kHeight);
        for (UINT y = 0; y < kHeight; ++y) {
          // Pitch counts bytes and may exceed 320 * 4 = 1280, so the row start is computed on a
          // byte pointer.
          const auto* row = reinterpret_cast<const uint32_t*>(
              static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
          for (UINT x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = row[x] & 0xFFFFFF;
        }
        copy->UnlockRect();
      }
    }
    if (copy) copy->Release();
    back->Release();
    return pixels;
  }

  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
};
