// Immediate view of the keyboard for the game logic: once per frame the state of
// all 256 keys is read through DirectInput 8, and flight controls, camera keys and
// hot keys then ask for single keys by their DirectInput key code (DIK_*). Typed
// text does not come through here; it arrives as window messages.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include "core/services/WindowsHeaders.h"
#include <dinput.h>

class CKeyboardInput {
 public:
  CKeyboardInput();
  virtual ~CKeyboardInput();

  // Creates DirectInput and the system keyboard for the window (non-exclusive,
  // foreground) and acquires it. Returns the failure of creation or data format.
  HRESULT Init(HWND window);
  // Reads the key state of this frame. When the read fails every key reads as up
  // for this frame and one acquisition is attempted; a device that is still lost
  // is tried again on the next frame, never in a loop here.
  int ReadState();
  BYTE GetKeyState(int keyCode) const { return keyState[keyCode & 0xFF]; }
  void Release();

 protected:
  BYTE keyState[256];
  IDirectInput8A* directInput;
  IDirectInputDevice8A* keyboard;
};
