// The check of the tests that run the client: a hook deliberately left unbound sends one
// trace line to the test program's debug-trace window, however often it runs, and the
// check names it as not on the list.
#include "core/services/DebugTrace.h"
#include "tests/support/ClientTraceWindow.h"
#include "tests/support/UnboundHookCheck.h"
#include "world/Hook.h"
#include "world/UnboundHook.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The client's sink: the line goes out through the debug trace.
void TraceLine(const char* line)
{
    DbgOut("%s", line);
}

// A host with one hook the test leaves unbound on purpose.
struct TestHost {
    CHook<int()> deliberatelyUnbound{"TestHost.deliberatelyUnbound"};
};

class TraceCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        ForgetReportedUnboundHooks();
        SetUnboundHookSink(TraceLine);
    }
    void TearDown() override
    {
        SetUnboundHookSink(nullptr);
        ForgetReportedUnboundHooks();
    }
};

TEST_F(TraceCheck, AnUnboundHookSendsOneTraceLineAndTheCheckNamesIt)
{
    UnboundHookCheck check(UnboundHookCheck::Source::ClientTrace);
    ASSERT_TRUE(check.Ready());
    ClientTraceWindow* window = ClientTraceWindow::Shared();
    ASSERT_NE(nullptr, window);
    const size_t first = window->LineCount();

    // Asked on another thread, as the map loader would, and again on this one.
    TestHost host;
    int answers = 0;
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
            answers += host.deliberatelyUnbound ? host.deliberatelyUnbound() : 0;
    });
    loader.join();
    EXPECT_EQ(0, host.deliberatelyUnbound ? host.deliberatelyUnbound() : 0);
    EXPECT_EQ(0, answers);

    // Other programs' trace lines may come in between; the hook's line comes once.
    const std::vector<std::string> lines = window->LinesFrom(first);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "unbound hook: TestHost.deliberatelyUnbound"));
    EXPECT_EQ((std::vector<std::string>{"TestHost.deliberatelyUnbound"}), check.Reported());
    EXPECT_EQ((std::vector<std::string>{"TestHost.deliberatelyUnbound"}), check.Unlisted());

    // Taken as seen, so the check's own end does not fail this test.
    check.Accept();
    EXPECT_TRUE(check.Unlisted().empty());
}

TEST_F(TraceCheck, OtherTraceLinesAreNoHooks)
{
    UnboundHookCheck check(UnboundHookCheck::Source::ClientTrace);
    ASSERT_TRUE(check.Ready());
    DbgOut("keys.ini not loaded: %s", "no file");
    DbgOut("Connect %s:%d\r\n", "127.0.0.1", 15100);
    EXPECT_TRUE(check.Reported().empty());
}

TEST_F(TraceCheck, TheInProcessCheckReadsTheReportsOfThisProgram)
{
    UnboundHookCheck check(UnboundHookCheck::Source::ThisProcess);
    TestHost host;
    EXPECT_FALSE(static_cast<bool>(host.deliberatelyUnbound));
    EXPECT_EQ((std::vector<std::string>{"TestHost.deliberatelyUnbound"}), check.Unlisted());
    check.Accept();
    EXPECT_TRUE(check.Reported().empty());
}

}  // namespace
