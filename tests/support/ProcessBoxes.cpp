/*
 * Finds a process's dialogs by walking the top-level windows with a callback that filters them
 * into a list passed through the callback's parameter.
 */
#include "tests/support/ProcessBoxes.h"

#include <string>

namespace
{
struct BoxSearch
{
    DWORD processId;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM param)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (process == search->processId && std::string(className) == "#32770" && IsWindowVisible(window))
        search->boxes.push_back(window);
    // TRUE keeps the enumeration going, so later boxes are found too.
    return TRUE;
}
}  // namespace

std::vector<HWND> VisibleBoxesOf(DWORD processId)
{
    BoxSearch search{processId, {}};
    // EnumWindows returns after the last callback, so a pointer to the local search stays valid
    // throughout.
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}
