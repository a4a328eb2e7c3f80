#include "FrameStepTestSupport.h"

#include "core/KeySettings.h"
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
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

CGameApp* g_harnessApp = nullptr;

LRESULT CALLBACK HarnessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_harnessApp != nullptr && message != WM_CLOSE && message != WM_DESTROY)
        return g_harnessApp->MsgProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

bool StandinRun::Start(const std::string& name, std::string* why)
{
    const std::string binary = TestEnv("YVEX_BINARY_DIR");
    const std::string standin = NativeTool("tools/standin/yvex-standin");
    if (!Exists(standin))
    {
        *why = "the native stand-in is not built: " + standin;
        return false;
    }
    CKeySettings keys;
    if (!keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini") || !LoadPacketKeyTable(keys))
    {
        *why = "keys.ini of the repository could not be loaded";
        return false;
    }
    work = binary + "/core/" + name;
    log_ = work + "/standin.log";
    CreateDirectoryA(work.c_str(), nullptr);
    DeleteFileA(log_.c_str());
    DeleteFileA((work + "/ready.txt").c_str());
    // The lifetime ends a server that a crashed test left behind.
    started_ = StartStandin(standin, work, "--lifetime-ms 240000");
    if (!started_)
    {
        *why = "the stand-in could not be started";
        return false;
    }
    WaitForStandinPorts(work + "/ready.txt", 10000, &fieldPort, &imPort);
    if (fieldPort <= 0 || imPort <= 0)
    {
        *why = "the stand-in did not report its ports";
        return false;
    }
    return true;
}

void StandinRun::Stop()
{
    if (started_)
        StartUnix("kill $(cat '" + work + "/standin.pid')");
    started_ = false;
}

size_t StandinRun::Mark() const
{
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
    g_harnessApp = &app;
}

AppHarness::~AppHarness()
{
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
    return PumpUntil([&] { return (!field || app.fieldSocket->IsConnected()) && (!im || app.imSocket->IsConnected()); },
                     5000);
}

std::vector<std::vector<uint8_t>> LoggedBodies(const std::vector<std::string>& lines)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const std::string& line : lines)
    {
        const size_t colon = line.rfind(": ");
        if (colon == std::string::npos)
            continue;
        const std::string hex = line.substr(colon + 2);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
        bodies.push_back(bytes);
    }
    return bodies;
}
