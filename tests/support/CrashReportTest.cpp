// A program that crashes under the test environment ends at once, with the crash named;
// Wine's debugger never holds it (or the test waiting for it) until a timeout.
#include "tests/support/ChildProcess.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include "core/services/WindowsHeaders.h"
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Far beyond the time a crashing program needs to end, far below the test's timeout: a
// program held by a debugger shows as still running.
constexpr DWORD kEndWithinMs = 30000;

std::string WindowsPath(std::string path)
{
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a process of that name runs in this Wine session.
bool ProcessRuns(const char* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        found = _stricmp(entry.szExeFile, exeName) == 0;
    CloseHandle(snapshot);
    return found;
}

TEST(CrashReport, ExitsAreDescribedInWords)
{
    struct Case { DWORD code; const char* text; } cases[] = {
        {0, "exit code 0"},
        {3, "exit code 3"},
        {STILL_ACTIVE, "still running"},
        {0xC0000005, "crashed: access violation (0xC0000005)"},
        {0xC0000374, "crashed: heap corruption (0xC0000374)"},
        {0xC00000FD, "crashed: stack overflow (0xC00000FD)"},
        {0xC0001234, "crashed: exception 0xC0001234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, DescribeExit(c.code)) << c.code;
}

TEST(CrashReport, ACrashingChildEndsAtOnceWithItsCrashNamed)
{
    const std::string crasher = TestEnv("YVEX_CRASHING_PROGRAM");
    ASSERT_FALSE(crasher.empty());
    ChildProcess child;
    ASSERT_TRUE(child.Start("\"" + WindowsPath(crasher) + "\"", ""));
    const DWORD code = child.WaitExit(kEndWithinMs);
    EXPECT_EQ("crashed: access violation (0xC0000005)", DescribeExit(code));
    EXPECT_FALSE(ProcessRuns("winedbg.exe")) << "Wine's debugger was started";
}

// As the test command runs a test program: through the emulator script, from Unix.
TEST(CrashReport, ACrashingTestProgramFailsWithTheCrashOnItsErrorOutput)
{
    const std::string crasher = TestEnv("YVEX_CRASHING_PROGRAM");
    const std::string source = TestEnv("YVEX_SOURCE_DIR");
    const std::string work = TestEnv("YVEX_BINARY_DIR") + "/tests/support/crash-report";
    ASSERT_FALSE(crasher.empty());
    ASSERT_FALSE(source.empty());
    const int status = RunUnix("rm -rf '" + work + "' && mkdir -p '" + work + "' && '" + source +
                                   "/scripts/wine-exec.sh' '" + crasher + "' > '" + work + "/out.txt' 2> '" + work +
                                   "/err.txt'",
                               work + ".status");
    // -1: the program did not end within RunUnix's minute.
    EXPECT_NE(-1, status);
    EXPECT_NE(0, status);
    const std::string errors = ReadText(work + "/err.txt");
    EXPECT_NE(std::string::npos, errors.find("crashing on purpose")) << errors;
    EXPECT_NE(std::string::npos, errors.find("Unhandled page fault on write access to 0000000000000010")) << errors;
    EXPECT_FALSE(ProcessRuns("winedbg.exe")) << "Wine's debugger was started";
}

}  // namespace
