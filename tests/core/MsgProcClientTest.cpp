// The real YvexClient, started as the launcher would against the stand-in servers in a
// folder of sample game data: its main window's timer 1251 sends a keep-alive on each
// link 15 seconds after start-up, and the links stay up meanwhile.
#include "FrameStepTestSupport.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnboundHookCheck.h"
#include "tests/support/NativeTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Wine maps the Unix root to drive Z:.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

long LogTime(const std::string& line) { return std::strtol(line.c_str(), nullptr, 10); }

TEST(ClientKeepAlive, EachLinkGetsAKeepAliveFifteenSecondsAfterConnecting) {
    StandinRun standin;
    std::string why;
    ASSERT_TRUE(standin.Start("client-keepalive", &why)) << why;
    const std::string folder = standin.work + "/client";
    ASSERT_TRUE(MakeSampleFolder(folder));

    const size_t mark = standin.Mark();
    std::string commandLine = "\"" + WindowsPath(TestEnv("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " + std::to_string(standin.fieldPort) +
                              " 127.0.0.1 " + std::to_string(standin.imPort) + " pilot sample 0 800 600 1";
    UnboundHookCheck hooks(UnboundHookCheck::Source::ClientTrace);
    ChildProcess client;
    ASSERT_TRUE(client.Start(commandLine, WindowsPath(folder)));

    auto lines = [&](const char* needle) { return standin.LinesSince(mark, needle); };
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 30000 &&
           (lines("<- T_FC_CONNECT_ALIVE").empty() || lines("<- T_IC_CONNECT_ALIVE").empty()) &&
           client.Running())
        Sleep(200);
    Sleep(300);

    const auto fieldConnected = lines("field#");
    const auto imConnected = lines("im#");
    const auto fieldAlive = lines("<- T_FC_CONNECT_ALIVE (0x1203) 0 bytes: 0312");
    const auto imAlive = lines("<- T_IC_CONNECT_ALIVE (0x1603) 0 bytes: 0316");
    const auto closed = lines("closed");

    HWND window = FindWindowA("Quorvan_R", "Quorvan_R");
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
    const DWORD exitCode = client.WaitExit(15000);
    if (exitCode == STILL_ACTIVE) TerminateProcess(client.info.hProcess, 99);
    standin.Stop();

    // Closing the window ends the client cleanly: a crash in its shutdown is named here.
    EXPECT_NE(nullptr, window);
    EXPECT_EQ("exit code 0", DescribeExit(exitCode));

    ASSERT_FALSE(fieldConnected.empty());
    ASSERT_FALSE(imConnected.empty());
    ASSERT_EQ(fieldAlive.size(), 1u);
    ASSERT_EQ(imAlive.size(), 1u);
    EXPECT_TRUE(closed.empty()) << closed[0];
    // The timer starts before the connections: the first keep-alive comes at most 15 s
    // after connecting, and not much earlier.
    for (const auto& pair : {std::make_pair(fieldConnected[0], fieldAlive[0]), std::make_pair(imConnected[0], imAlive[0])}) {
        const long gap = LogTime(pair.second) - LogTime(pair.first);
        EXPECT_GT(gap, 11000) << pair.second;
        EXPECT_LE(gap, 15500) << pair.second;
    }
}

}  // namespace
