#pragma once
// The message boxes a process shows, as tests that read and answer them find them.
#include "core/services/WindowsHeaders.h"

#include <vector>

// The visible top-level dialog windows (class "#32770") of a process, in the order the
// window list gives them.
std::vector<HWND> VisibleBoxesOf(DWORD processId);
