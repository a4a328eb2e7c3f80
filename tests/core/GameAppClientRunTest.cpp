// The client end to end against the native stand-in servers, as the run command starts
// it: it connects to both servers, stays connected while they run, and when they go
// away it closes its window and tells the player the connection was lost.
#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Starts a shell command line as a Unix process next to Wine.
bool StartUnix(const std::string& script)
{
    std::string command = "/bin/sh -c \"" + script + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits until the file holds `needle`; false after `timeoutMs`.
bool WaitForText(const std::string& path, const std::string& needle, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 100)
    {
        if (ReadText(path).find(needle) != std::string::npos)
            return true;
        Sleep(100);
    }
    return false;
}

struct FindBox
{
    DWORD process;
    HWND box;
};

BOOL CALLBACK FindProcessBox(HWND window, LPARAM param)
{
    FindBox* find = reinterpret_cast<FindBox*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (process == find->process && std::string(className) == "#32770" && IsWindowVisible(window))
    {
        find->box = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForBoxOf(DWORD process, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 100)
    {
        FindBox find{process, nullptr};
        EnumWindows(FindProcessBox, reinterpret_cast<LPARAM>(&find));
        if (find.box != nullptr)
            return find.box;
        Sleep(100);
    }
    return nullptr;
}
}  // namespace

TEST(ClientRun, ConnectsToTheStandinsStaysConnectedAndEndsWhenTheyGoAway)
{
    std::string native = Env("YVEX_NATIVE_BINARY_DIR");
    if (native.empty())
        native = Env("YVEX_BINARY_DIR") + "/../native";
    const std::string standin = native + "/tools/standin/yvex-standin";
    if (GetFileAttributesA(standin.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the native stand-in is not built: " << standin;

    const std::string work = Env("YVEX_BINARY_DIR") + "/core/gameapp-run";
    const std::string workWindows = WindowsPathOf(work);
    ASSERT_TRUE(StartUnix("rm -rf '" + work + "' && mkdir -p '" + work + "' && touch '" + work + "/made'"));
    bool made = false;
    for (int i = 0; i < 100 && !made; ++i, Sleep(100))
        made = GetFileAttributesA((workWindows + "\\made").c_str()) != INVALID_FILE_ATTRIBUTES;
    ASSERT_TRUE(made);
    ASSERT_TRUE(PrepareClientFolder(workWindows));

    // The servers run for a fixed time, then close both connections.
    ASSERT_TRUE(StartUnix("cd '" + work + "' && exec '" + standin + "' --field-port 0 --im-port 0 --keys '" +
                          Env("YVEX_SOURCE_DIR") + "/data/keys.ini' --log standin.log --lifetime-ms 12000 > ready.txt"));
    ASSERT_TRUE(WaitForText(work + "/ready.txt", "ready", 10000));
    int fieldPort = 0, imPort = 0;
    std::sscanf(ReadText(work + "/ready.txt").c_str(), "ready field=%d im=%d", &fieldPort, &imPort);
    ASSERT_GT(fieldPort, 0);
    ASSERT_GT(imPort, 0);

    std::string line = "\"" + WindowsPathOf(Env("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " + std::to_string(fieldPort) +
                       " 127.0.0.1 " + std::to_string(imPort) + " pilot sample 0 800 600 1";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION client{};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, workWindows.c_str(),
                               &startup, &client));
    CloseHandle(client.hThread);

    const std::string log = work + "/standin.log";
    EXPECT_NE(nullptr, WaitForWindow("Quorvan_R", "Quorvan_R", 20000));
    EXPECT_TRUE(WaitForText(log, "field#1 connected", 15000)) << ReadText(log);
    EXPECT_TRUE(WaitForText(log, "im#2 connected", 15000)) << ReadText(log);
    // Still there a while later: nothing ended the connections.
    Sleep(2000);
    EXPECT_NE(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
    EXPECT_EQ(std::string::npos, ReadText(log).find("closed"));

    // The servers go away: the window closes first, then the box tells why.
    EXPECT_TRUE(WaitForText(log, "stopped", 30000)) << ReadText(log);
    const HWND box = WaitForBoxOf(client.dwProcessId, 15000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ("Your connection to the server has been lost. The game will now be terminated.", text);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (WaitForSingleObject(client.hProcess, 15000) != WAIT_OBJECT_0)
    {
        ADD_FAILURE() << "the client did not end after its box";
        TerminateProcess(client.hProcess, 1);
    }
    CloseHandle(client.hProcess);
}
