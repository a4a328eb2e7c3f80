#include "tests/support/ClientTraceWindow.h"

#include "core/services/WindowsHeaders.h"

#include <cstdlib>
#include <mutex>

namespace
{
const char kClass[] = "Client DebugOut Window";
const char kTitle[] = "Client DebugOutput 20020805";

// What the window's thread and the test's thread share.
struct Lines {
    std::mutex lock;
    std::vector<std::string> taken;
};

Lines& Taken()
{
    // Never destroyed: the window's thread may still take a line while the program ends.
    static Lines* lines = new Lines;
    return *lines;
}

LRESULT CALLBACK TraceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data != nullptr && data->lpData != nullptr) {
            // The sender counts the terminating zero; a line without one is taken whole.
            const char* text = static_cast<const char*>(data->lpData);
            std::string line(text, strnlen(text, data->cbData));
            Lines& lines = Taken();
            std::lock_guard<std::mutex> hold(lines.lock);
            lines.taken.push_back(std::move(line));
        }
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Opening {
    HANDLE ready = nullptr;
    bool opened = false;
};

// The window's thread, ended before the program ends (see EndTraceWindow).
HANDLE g_thread = nullptr;
DWORD g_threadId = 0;

DWORD WINAPI TraceWindowThread(void* parameter)
{
    Opening* opening = static_cast<Opening*>(parameter);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = TraceWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    const bool registered = RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    // Top level and hidden: FindWindow does not see message-only windows.
    HWND window = registered ? CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                               windowClass.hInstance, nullptr)
                             : nullptr;
    opening->opened = window != nullptr;
    SetEvent(opening->ready);
    if (window == nullptr)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(window);
    return 0;
}

// At the program's end the window goes with its thread, so that no line another
// program is sending is left half taken while the process ends.
void EndTraceWindow()
{
    if (g_thread == nullptr)
        return;
    PostThreadMessageA(g_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(g_thread, 2000);
    CloseHandle(g_thread);
    g_thread = nullptr;
}
}  // namespace

ClientTraceWindow* ClientTraceWindow::Shared()
{
    static ClientTraceWindow* shared = [] {
        ClientTraceWindow* made = new ClientTraceWindow;
        if (!made->Open()) {
            delete made;
            return static_cast<ClientTraceWindow*>(nullptr);
        }
        return made;
    }();
    return shared;
}

bool ClientTraceWindow::Open()
{
    Opening opening;
    opening.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (opening.ready == nullptr)
        return false;
    // The thread runs until the program ends.
    HANDLE thread = CreateThread(nullptr, 0, TraceWindowThread, &opening, 0, &g_threadId);
    if (thread != nullptr) {
        WaitForSingleObject(opening.ready, INFINITE);
        g_thread = thread;
        std::atexit(EndTraceWindow);
    }
    CloseHandle(opening.ready);
    return thread != nullptr && opening.opened;
}

size_t ClientTraceWindow::LineCount() const
{
    Lines& lines = Taken();
    std::lock_guard<std::mutex> hold(lines.lock);
    return lines.taken.size();
}

std::vector<std::string> ClientTraceWindow::LinesFrom(size_t first) const
{
    Lines& lines = Taken();
    std::lock_guard<std::mutex> hold(lines.lock);
    if (first >= lines.taken.size())
        return {};
    return std::vector<std::string>(lines.taken.begin() + first, lines.taken.end());
}
