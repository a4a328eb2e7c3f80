/*
 * Load drops any earlier binding, builds the library's full path and fills four function pointers
 * that the wrappers call through. Unload, also run by the destructor, clears them again. A wrapper
 * used before Load or after Unload therefore finds a null pointer and returns null or FALSE.
 */
#include "core/services/ImmLoader.h"

#include "core/services/ImeRules.h"

CImmLoader g_immLoader;

namespace {

template <class Fn>
Fn Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

CImmLoader::CImmLoader()
    : library(nullptr), lockIMC(nullptr), unlockIMC(nullptr), lockIMCC(nullptr),
      unlockIMCC(nullptr) {}

CImmLoader::~CImmLoader() { Unload(); }

BOOL CImmLoader::Load() {
  Unload();
  char systemDir[MAX_PATH];
  const UINT length = GetSystemDirectoryA(systemDir, sizeof(systemDir));
  // On failure the call returns 0, and for a buffer that is too small it returns the size needed,
  // so either result means systemDir holds no usable path.
  if (length == 0 || length >= sizeof(systemDir)) return FALSE;
  char path[MAX_PATH + 16];
  if (!ImeRules::BuildSystemLibraryPath(systemDir, "imm32.dll", path, sizeof(path)))
    return FALSE;
  library = LoadLibraryA(path);
  if (library == nullptr) return FALSE;
  lockIMC = Lookup<LockIMCFn>(library, "ImmLockIMC");
  unlockIMC = Lookup<UnlockIMCFn>(library, "ImmUnlockIMC");
  lockIMCC = Lookup<LockIMCCFn>(library, "ImmLockIMCC");
  unlockIMCC = Lookup<UnlockIMCCFn>(library, "ImmUnlockIMCC");
  return unlockIMCC != nullptr;
}

void CImmLoader::Unload() {
  // Cleared along with the library, since the addresses are valid only while it stays loaded.
  lockIMC = nullptr;
  unlockIMC = nullptr;
  lockIMCC = nullptr;
  unlockIMCC = nullptr;
  if (library != nullptr) {
    FreeLibrary(library);
    library = nullptr;
  }
}

void* CImmLoader::LockIMC(HIMC context) { return lockIMC ? lockIMC(context) : nullptr; }
BOOL CImmLoader::UnlockIMC(HIMC context) { return unlockIMC ? unlockIMC(context) : FALSE; }
void* CImmLoader::LockIMCC(HIMCC component) { return lockIMCC ? lockIMCC(component) : nullptr; }
BOOL CImmLoader::UnlockIMCC(HIMCC component) {
  return unlockIMCC ? unlockIMCC(component) : FALSE;
}
