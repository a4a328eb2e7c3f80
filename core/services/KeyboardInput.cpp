#include "core/services/KeyboardInput.h"

#include "world/LifecycleTrace.h"

#include <cstring>

CKeyboardInput::CKeyboardInput() : keyState{}, directInput(nullptr), keyboard(nullptr) {
  TraceLifecycle("CKeyboardInput", "construct");
}

CKeyboardInput::~CKeyboardInput() {
  TraceLifecycle("CKeyboardInput", "destroy");
  Release();
}

HRESULT CKeyboardInput::Init(HWND window) {
  Release();
  HRESULT hr = DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                  IID_IDirectInput8A, reinterpret_cast<void**>(&directInput),
                                  nullptr);
  if (FAILED(hr)) return hr;
  hr = directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr);
  if (FAILED(hr)) return hr;
  hr = keyboard->SetDataFormat(&c_dfDIKeyboard);
  if (FAILED(hr)) return hr;
  // Without the foreground the device is simply not acquired yet; ReadState
  // acquires it once the window comes to the front.
  keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  keyboard->Acquire();
  return S_OK;
}

int CKeyboardInput::ReadState() {
  if (keyboard == nullptr) return 0;
  std::memset(keyState, 0, sizeof(keyState));
  if (FAILED(keyboard->GetDeviceState(sizeof(keyState), keyState))) {
    // A failed read may have written part of the buffer: this frame every key is up.
    std::memset(keyState, 0, sizeof(keyState));
    // One attempt per frame: while another program holds the keyboard or the
    // window is in the background, acquiring keeps failing, and looping here
    // would freeze the game.
    keyboard->Acquire();
  }
  return 0;
}

void CKeyboardInput::Release() {
  if (keyboard != nullptr) {
    keyboard->Unacquire();
    keyboard->Release();
    keyboard = nullptr;
  }
  if (directInput != nullptr) {
    directInput->Release();
    directInput = nullptr;
  }
}
