// The real YvexClient program started as the launcher would: accepted and refused
// argument counts, and the single-instance rule.
#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnboundHookCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The clients connect to the command line's servers at start-up: listeners on both ports
// let them connect and stay up. The ports are free ones of this run: a fixed pair would be
// shared with the same test of another build tree on the machine, whose listeners close
// while this run's clients still talk to them.
class ServerPortsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        field_ = new LoopbackListener();
        im_ = new LoopbackListener();
        ASSERT_NE(0, field_->port);
        ASSERT_NE(0, im_->port);
    }
    void TearDown() override
    {
        delete field_;
        delete im_;
    }
    std::string Servers() const
    {
        return "127.0.0.1 " + std::to_string(field_->port) + " 127.0.0.1 " + std::to_string(im_->port);
    }

private:
    LoopbackListener* field_ = nullptr;
    LoopbackListener* im_ = nullptr;
};
ServerPortsEnvironment* const g_serverPorts =
    static_cast<ServerPortsEnvironment*>(testing::AddGlobalTestEnvironment(new ServerPortsEnvironment));

// The launcher's ten fields: the servers, the account, the resolution.
std::string TenFields()
{
    return g_serverPorts->Servers() + " pilot sample 0 800 600 1";
}
constexpr DWORD kStartTimeoutMs = 60000;

// The client started with the given arguments in the given folder; at the end of the test
// its trace holds no unbound hook that the list does not hold.
class ClientProcess : public ChildProcess
{
public:
    ClientProcess(const std::string& arguments, const std::string& folder)
    {
        const char* exe = std::getenv("YVEX_CLIENT_EXE");
        if (exe == nullptr)
            return;
        std::string commandLine = "\"" + WindowsPathOf(exe) + "\"";
        if (!arguments.empty())
            commandLine += " " + arguments;
        Start(commandLine, folder);
    }

private:
    UnboundHookCheck hooks_{UnboundHookCheck::Source::ClientTrace};
};

// The client's main window, when it belongs to `process`.
HWND WaitForClientWindow(ClientProcess& process)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kStartTimeoutMs && process.Running())
    {
        HWND window = FindWindowA("Quorvan_R", "Quorvan_R");
        DWORD owner = 0;
        if (window != nullptr && GetWindowThreadProcessId(window, &owner) && owner == process.info.dwProcessId)
            return window;
        Sleep(50);
    }
    return nullptr;
}

// What a client that did not end is showing: the text of a message box of its own (a
// fatal ending shows one after the window has gone and waits for it), for the failure
// message of a wait that ran out.
std::string OpenBoxOf(ClientProcess& process)
{
    struct Search {
        DWORD process;
        std::string text;
    } search{process.info.dwProcessId, ""};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            Search& s = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            char kind[32] = "";
            GetWindowThreadProcessId(window, &owner);
            GetClassNameA(window, kind, sizeof kind);
            if (owner != s.process || std::string(kind) != "#32770")
                return TRUE;
            char text[256] = "";
            GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
            s.text = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text.empty() ? "no message box" : "message box \"" + search.text + "\"";
}

std::string Fields(int count)
{
    std::string out = TenFields();
    for (int i = 10; i < count; ++i)
        out += " extra" + std::to_string(i);
    return out;
}
}  // namespace

// Accepted counts (program name included) open the window; closing it ends with 0.
TEST(ClientProcess, AcceptedArgumentCountsStartTheClient)
{
    TempFolder folder;
    ASSERT_TRUE(PrepareClientFolder(folder.path()));
    for (int fields : {10, 13, 15})
    {
        SCOPED_TRACE(fields);
        ClientProcess client(Fields(fields), folder.path());
        ASSERT_TRUE(client.started);
        const HWND window = WaitForClientWindow(client);
        ASSERT_NE(nullptr, window);
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ("exit code 0", DescribeExit(client.WaitExit(kStartTimeoutMs))) << OpenBoxOf(client);
    }
}

// Every other count, eleven fields, and a field longer than its buffer end the process
// by themselves with exit code 0, before any window exists.
TEST(ClientProcess, RefusedCommandLinesEndSilentlyWithZero)
{
    TempFolder folder;
    ASSERT_TRUE(PrepareClientFolder(folder.path()));
    const std::string longAddress(16, '1');
    const std::string longAccount(20, 'a');
    const std::string cases[] = {
        "",
        "127.0.0.1",
        g_serverPorts->Servers() + " pilot sample 0 800 600",
        Fields(11),
        Fields(12),
        Fields(14),
        Fields(16),
        longAddress + " 6003 127.0.0.1 6004 pilot sample 0 800 600 1",
        g_serverPorts->Servers() + " " + longAccount + " sample 0 800 600 1",
        g_serverPorts->Servers() + " pilot " + longAccount + " 0 800 600 1",
    };
    for (const std::string& arguments : cases)
    {
        SCOPED_TRACE(arguments);
        ClientProcess client(arguments, folder.path());
        ASSERT_TRUE(client.started);
        EXPECT_EQ("exit code 0", DescribeExit(client.WaitExit(kStartTimeoutMs)));
    }
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
}

TEST(ClientProcess, ASecondInstanceExitsWithZeroAndLeavesTheFirstUntouched)
{
    TempFolder folder;
    ASSERT_TRUE(PrepareClientFolder(folder.path()));
    ClientProcess first(TenFields(), folder.path());
    ASSERT_TRUE(first.started);
    const HWND window = WaitForClientWindow(first);
    ASSERT_NE(nullptr, window);

    ClientProcess second(TenFields(), folder.path());
    ASSERT_TRUE(second.started);
    EXPECT_EQ("exit code 0", DescribeExit(second.WaitExit(kStartTimeoutMs)));

    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(window, FindWindowA("Quorvan_R", "Quorvan_R"));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ("exit code 0", DescribeExit(first.WaitExit(kStartTimeoutMs))) << OpenBoxOf(first);
}

// The resolution fields reach the framework: one that no adapter offers is refused with
// its message, before any window exists, and the process ends with 0 once it is answered.
TEST(ClientProcess, TheCommandLineResolutionIsTheOneTheFrameworkLooksFor)
{
    TempFolder folder;
    ASSERT_TRUE(PrepareClientFolder(folder.path()));
    ClientProcess client(g_serverPorts->Servers() + " pilot sample 0 1234 777 1", folder.path());
    ASSERT_TRUE(client.started);
    const HWND box = WaitForWindow("#32770", "Quorvan Online", kStartTimeoutMs);
    ASSERT_NE(nullptr, box);
    char text[256] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ("Game does not support your screen resolution.", text);
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R"));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ("exit code 0", DescribeExit(client.WaitExit(kStartTimeoutMs)));
}
