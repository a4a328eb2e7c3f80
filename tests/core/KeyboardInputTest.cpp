// The keyboard reader with real key events: xdotool presses keys on the X display
// that Wine's window lives on, and DirectInput reports them.
#include "core/services/KeyboardInput.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kTitle = "yvex keyboard test";

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Reads frame after frame (as the game does) until the predicate holds or time is up.
template <class Pred>
bool ReadUntil(CKeyboardInput& keyboard, Pred pred, DWORD timeoutMs = 4000) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    Pump();
    keyboard.ReadState();
    if (pred()) return true;
    Sleep(16);
  }
  return false;
}

HWND MakeWindow(const char* title, int x) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "YvexKeyboardTestWindow";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("YvexKeyboardTestWindow", title, WS_OVERLAPPED | WS_VISIBLE, x, 0, 200,
                         150, nullptr, nullptr, wc.hInstance, nullptr);
  return w;
}

bool BringToFront(HWND w) {
  ShowWindow(w, SW_SHOW);
  SetForegroundWindow(w);
  SetActiveWindow(w);
  SetFocus(w);
  for (int i = 0; i < 50 && GetForegroundWindow() != w; ++i) {
    Pump();
    Sleep(20);
  }
  Pump();
  return GetForegroundWindow() == w;
}

bool AllUp(const CKeyboardInput& k) {
  for (int i = 0; i < 256; ++i)
    if (k.GetKeyState(i) != 0) return false;
  return true;
}

TEST(KeyboardInput, RealKeyPressesReachTheState) {
  HWND window = MakeWindow(kTitle, 0);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(BringToFront(window));
  CKeyboardInput keyboard;
  ASSERT_EQ(keyboard.Init(window), S_OK);
  ASSERT_TRUE(ReadUntil(keyboard, [&] { return AllUp(keyboard); }));

  // Hold F12: the state shows it down while held, up once released.
  const std::string focus = std::string("search --name \"") + kTitle + "\" windowfocus --sync ";
  ASSERT_TRUE(Xdotool(focus + "keydown F12"));
  EXPECT_TRUE(ReadUntil(keyboard, [&] { return (keyboard.GetKeyState(DIK_F12) & 0x80) != 0; }));
  EXPECT_EQ(keyboard.GetKeyState(0x58) & 0x80, 0x80);
  EXPECT_EQ(keyboard.GetKeyState(DIK_A), 0);

  // Another key at the same time.
  ASSERT_TRUE(Xdotool(focus + "keydown a"));
  EXPECT_TRUE(ReadUntil(keyboard, [&] { return (keyboard.GetKeyState(DIK_A) & 0x80) != 0; }));
  EXPECT_EQ(keyboard.GetKeyState(DIK_F12) & 0x80, 0x80);

  // The window goes to the background: the read fails and every key reads as up,
  // although both are still held.
  HWND other = MakeWindow("yvex other window", 300);
  ASSERT_NE(other, nullptr);
  if (BringToFront(other)) {
    EXPECT_TRUE(ReadUntil(keyboard, [&] { return AllUp(keyboard); }));
    keyboard.ReadState();
    EXPECT_TRUE(AllUp(keyboard));
    // Back in front: the device is acquired again and key presses come through.
    ASSERT_TRUE(BringToFront(window));
    ASSERT_TRUE(Xdotool(focus + "keydown b"));
    EXPECT_TRUE(ReadUntil(keyboard, [&] { return (keyboard.GetKeyState(DIK_B) & 0x80) != 0; }));
    ASSERT_TRUE(Xdotool(focus + "keyup b"));
  } else {
    ADD_FAILURE() << "could not bring the second window to the front";
  }

  ASSERT_TRUE(Xdotool(focus + "keyup a keyup F12"));
  EXPECT_TRUE(ReadUntil(keyboard, [&] { return AllUp(keyboard); }));
  keyboard.Release();
  DestroyWindow(other);
  DestroyWindow(window);
}

// A keyboard device that stays lost: every read and every acquisition fails.
class LostKeyboard : public IDirectInputDevice8A {
 public:
  int acquires = 0;
  int reads = 0;
  ULONG refs = 1;
  HRESULT acquireResult = DIERR_INPUTLOST;
  HRESULT readResult = DIERR_INPUTLOST;

  STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetCapabilities)(LPDIDEVCAPS) override { return E_NOTIMPL; }
  STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
  STDMETHOD(SetProperty)(REFGUID, LPCDIPROPHEADER) override { return E_NOTIMPL; }
  STDMETHOD(Acquire)() override {
    ++acquires;
    return acquireResult;
  }
  STDMETHOD(Unacquire)() override { return S_OK; }
  STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
    ++reads;
    // A failing read that leaves rubbish behind must not show keys as down.
    std::memset(data, 0x80, size);
    return readResult;
  }
  STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT) override { return S_OK; }
  STDMETHOD(SetEventNotification)(HANDLE) override { return E_NOTIMPL; }
  STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return S_OK; }
  STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA) override { return E_NOTIMPL; }
  STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override { return E_NOTIMPL; }
  STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return E_NOTIMPL; }
  STDMETHOD(SendForceFeedbackCommand)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }
  STDMETHOD(Poll)() override { return S_OK; }
  STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override {
    return E_NOTIMPL;
  }
  STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA) override { return E_NOTIMPL; }
};

// Gives the test the reader with a device of its own.
class KeyboardWithDevice : public CKeyboardInput {
 public:
  void Attach(IDirectInputDevice8A* device) { keyboard = device; }
  void Detach() { keyboard = nullptr; }
};

TEST(KeyboardInput, LostDeviceIsAcquiredOncePerFrame) {
  LostKeyboard device;
  KeyboardWithDevice reader;
  reader.Attach(&device);
  for (int frame = 1; frame <= 5; ++frame) {
    EXPECT_EQ(reader.ReadState(), 0);
    EXPECT_TRUE(AllUp(reader)) << frame;
    // One attempt per frame, however often the device reports input lost.
    EXPECT_EQ(device.acquires, frame);
    EXPECT_EQ(device.reads, frame);
  }
  // Once the device reads again, the keys are there.
  device.readResult = DI_OK;
  reader.ReadState();
  EXPECT_EQ(reader.GetKeyState(DIK_F12), 0x80);
  EXPECT_EQ(device.acquires, 5);
  reader.Detach();
}

TEST(KeyboardInput, WithoutDeviceKeysKeepTheirState) {
  CKeyboardInput keyboard;
  EXPECT_EQ(keyboard.ReadState(), 0);
  EXPECT_TRUE(AllUp(keyboard));
  keyboard.Release();  // nothing to release: no crash
}

}  // namespace
