#include "FrameStepTestSupport.h"

#include "core/services/KeySettings.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/PacketKey.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// A window procedure is a plain function and gets no object, so the application is reached through
// this global. It holds one pointer, so only one harness can be live at a time.
CGameApp* g_harnessApp = nullptr;

LRESULT CALLBACK HarnessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Close and destroy stay with the default handling, so the application does not react to the
    // end of the test's window.
    if (g_harnessApp != nullptr && message != WM_CLOSE && message != WM_DESTROY)
        return g_harnessApp->MsgProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

bool StandinRun::Start(const std::string& name, std::string* why)
{
    CKeySettings keys;
    if (!keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini") || !LoadPacketKeyTable(keys))
    {
        *why = "keys.ini of the repository could not be loaded";
        return false;
    }
    StandinSetup setup;
    setup.folder = StandinFolder::Kept;
    // The lifetime ends a server that a crashed test left behind.
    setup.arguments = "--lifetime-ms 240000";
    if (!launcher_.Start(TestEnv("YVEX_BINARY_DIR") + "/core/" + name, setup, why))
        return false;
    work = launcher_.work;
    log_ = work + "/standin.log";
    fieldPort = launcher_.fieldPort;
    imPort = launcher_.imPort;
    return true;
}

void StandinRun::Stop() { launcher_.Stop(); }

size_t StandinRun::Mark() const
{
    // Opening at the end makes tellg the file size. A log that does not exist yet counts as 0, so
    // a later read starts at its beginning.
    std::ifstream in(log_, std::ios::binary | std::ios::ate);
    return in ? static_cast<size_t>(in.tellg()) : 0;
}

std::vector<std::string> StandinRun::LinesSince(size_t mark, const std::string& needle) const
{
    std::vector<std::string> lines;
    std::ifstream in(log_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(mark));
    std::string line;
    while (std::getline(in, line))
        if (needle.empty() || line.find(needle) != std::string::npos)
            lines.push_back(line);
    return lines;
}

void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    // The body runs before the time is checked, so even 0 milliseconds drains the queue once. The
    // unsigned subtraction stays right when the tick count wraps.
    do
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

AppHarness::AppHarness()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HarnessWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "YvexAppHarness";
    RegisterClassA(&windowClass);
    window = CreateWindowA("YvexAppHarness", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                           nullptr);
    app.mainWindow = window;
    // Set only after CreateWindowA, so messages sent during creation go to DefWindowProcA.
    g_harnessApp = &app;
}

AppHarness::~AppHarness()
{
    // Cleared before DestroyWindow, which sends messages synchronously; they must not reach the
    // application any more.
    g_harnessApp = nullptr;
    app.mainWindow = nullptr;
    if (window != nullptr)
        DestroyWindow(window);
}

bool AppHarness::Connect(const StandinRun& standin, bool field, bool im)
{
    app.fieldSocket = new CFieldWinSocket(window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    app.imSocket = new CIMWinSocket(window, WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    if (field && app.fieldSocket->Connect("127.0.0.1", standin.fieldPort) != 1)
        return false;
    if (im && app.imSocket->Connect("127.0.0.1", standin.imPort) != 1)
        return false;
    // A result of 1 from Connect is not yet taken as connected: messages are pumped for up to 5
    // seconds until the sockets report it. A socket that was not asked for counts as ready.
    return PumpUntil([&] { return (!field || app.fieldSocket->IsConnected()) && (!im || app.imSocket->IsConnected()); },
                     5000);
}

std::vector<std::vector<uint8_t>> LoggedBodies(const std::vector<std::string>& lines)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const std::string& line : lines)
    {
        // The last ": " is used, so earlier ones in the line do no harm. Lines without one are
        // skipped, so the result can have fewer entries than `lines`.
        const size_t colon = line.rfind(": ");
        if (colon == std::string::npos)
            continue;
        const std::string hex = line.substr(colon + 2);
        std::vector<uint8_t> bytes;
        // Two digits make one byte, so "4D00" gives 0x4D, 0x00; an odd last character is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
        bodies.push_back(bytes);
    }
    return bodies;
}
