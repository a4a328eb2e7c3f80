// Binds the input-context functions that the system's imm32 library exports only
// by name. The library is taken from the system folder, never searched for, so a
// stray copy beside the program cannot be picked up.
#pragma once

#include "core/services/WindowsHeaders.h"
#include <imm.h>

class CImmLoader {
 public:
  CImmLoader();
  ~CImmLoader();
  CImmLoader(const CImmLoader&) = delete;
  CImmLoader& operator=(const CImmLoader&) = delete;

  // Loads "<system folder>\imm32.dll" and looks up the four entry points;
  // nonzero when the last one was found.
  BOOL Load();
  void Unload();

  // Each wrapper returns 0 (or does nothing) when its entry point is missing.
  void* LockIMC(HIMC context);
  BOOL UnlockIMC(HIMC context);
  void* LockIMCC(HIMCC component);
  BOOL UnlockIMCC(HIMCC component);

  HMODULE GetModule() const { return library; }

 private:
  typedef void*(WINAPI* LockIMCFn)(HIMC);
  typedef BOOL(WINAPI* UnlockIMCFn)(HIMC);
  typedef void*(WINAPI* LockIMCCFn)(HIMCC);
  typedef BOOL(WINAPI* UnlockIMCCFn)(HIMCC);

  HMODULE library;
  LockIMCFn lockIMC;
  UnlockIMCFn unlockIMC;
  LockIMCCFn lockIMCC;
  UnlockIMCCFn unlockIMCC;
};

extern CImmLoader g_immLoader;
