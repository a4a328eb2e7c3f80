// The client end to end against the native stand-in servers, as the run command starts
// it: it connects to both servers, stays connected while they run, and when they go
// away it closes its window and tells the player the connection was lost.
#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnboundHookCheck.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ProcessBoxes.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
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

HWND WaitForBoxOf(DWORD process, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 100)
    {
        const std::vector<HWND> boxes = VisibleBoxesOf(process);
        if (!boxes.empty())
            return boxes.front();
        Sleep(100);
    }
    return nullptr;
}
}  // namespace

TEST(ClientRun, ConnectsToTheStandinsStaysConnectedAndEndsWhenTheyGoAway)
{
    const std::string standin = NativeTool("tools/standin/yvex-standin");
    if (GetFileAttributesA(standin.c_str()) == INVALID_FILE_ATTRIBUTES)
        FAIL() << "the native stand-in is not built: " << standin;

    const std::string work = TestEnv("YVEX_BINARY_DIR") + "/core/gameapp-run";
    const std::string workWindows = WindowsPathOf(work);
    ASSERT_TRUE(StartUnix("rm -rf '" + work + "' && mkdir -p '" + work + "' && touch '" + work + "/made'"));
    bool made = false;
    for (int i = 0; i < 100 && !made; ++i, Sleep(100))
        made = GetFileAttributesA((workWindows + "\\made").c_str()) != INVALID_FILE_ATTRIBUTES;
    ASSERT_TRUE(made);
    ASSERT_TRUE(PrepareClientFolder(workWindows));

    // The servers run for a fixed time, then close both connections.
    ASSERT_TRUE(StartStandin(standin, work, "--lifetime-ms 12000"));
    int fieldPort = 0, imPort = 0;
    ASSERT_TRUE(WaitForStandinPorts(work + "/ready.txt", 10000, &fieldPort, &imPort));
    ASSERT_GT(fieldPort, 0);
    ASSERT_GT(imPort, 0);

    std::string line = "\"" + WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " + std::to_string(fieldPort) +
                       " 127.0.0.1 " + std::to_string(imPort) + " pilot sample 0 800 600 1";
    UnboundHookCheck hooks(UnboundHookCheck::Source::ClientTrace);
    ChildProcess client;
    ASSERT_TRUE(client.Start(line, workWindows));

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
    const HWND box = WaitForBoxOf(client.info.dwProcessId, 15000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ("Connection to the server has been closed. Client will be terminated. (FieldWinSocket WS_CLOSED)",
                 text);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const DWORD exitCode = client.WaitExit(15000);
    EXPECT_EQ("exit code 0", DescribeExit(exitCode)) << "the client did not end cleanly after its box";
    if (exitCode == STILL_ACTIVE)
        TerminateProcess(client.info.hProcess, 1);
}
